// What the program brings back of the user's arrangement: panes docked,
// tabbed, floating and closed after a quit and a start and after the simple
// main display and back, the simple status viewer's floating place and
// maximized state, the status viewer's room, and View > Default Size and
// Layout, in the program's own frame on a screen of 1280 x 720.
#include "app/EmulatedSystemFixture.h"
#include "common/Screenshot.h"
#include "link/LinkFixture.h"

#include "app/ChildView.h"
#include "app/DockPane.h"
#include "app/FramePanes.h"
#include "app/PaneIds.h"
#include "app/SimpleStatusViewFrame.h"
#include "controls/ThemeButton.h"
#include "controls/ThemeToolTip.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTabBar>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

namespace {

using linktest::waitFor;

constexpr int kPanes[] = {pane::DeviceList,      pane::MessageLog,       pane::PropertyList,
                          pane::ZuRadavOrevize,  pane::ReDodevEduvadad,  pane::SpectrumAnalyzer,
                          pane::SimpleStatusViewer};

// Where a pane is, as a user sees it.
struct PanePlace {
    bool open = false;
    bool floating = false;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea; // docked only
    std::set<int> tabMates;                          // docked only
    QRect floatingRect;                              // floating only
    bool operator==(const PanePlace&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PanePlace& p)
{
    os << (p.open ? "open" : "closed") << (p.floating ? ", floating at " : ", docked in area ");
    if (p.floating) {
        os << p.floatingRect.x() << "," << p.floatingRect.y() << " " << p.floatingRect.width() << "x"
           << p.floatingRect.height();
    } else {
        os << int(p.area) << " with";
        for (int id : p.tabMates)
            os << " " << id;
    }
    return os;
}

} // namespace

class LayoutJourney : public EmulatedSystemTest {
protected:
    void TearDown() override
    {
        g_mainDisplay = 0;
        g_ssvMaximize = 0;
        EmulatedSystemTest::TearDown();
    }

    // The program as `make run` starts it, beside the emulated system.
    void start(QSize size = QSize(1024, 640))
    {
        startSystem();
        startProgram(std::make_unique<ProgramShellServices>(), size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    DockPane& dock(int id) const { return *frame->dock(id); }
    std::map<int, PanePlace> arrangement() const
    {
        std::map<int, PanePlace> out;
        for (int id : kPanes) {
            DockPane& d = dock(id);
            PanePlace& p = out[id];
            p.open = !d.isHidden();
            p.floating = d.isFloating();
            if (p.floating) {
                p.floatingRect = d.geometry();
                continue;
            }
            p.area = frame->dockWidgetArea(&d);
            for (const QDockWidget* mate : frame->tabifiedDockWidgets(&d))
                p.tabMates.insert(mate->objectName().toInt());
        }
        return out;
    }
    void expectArrangement(const std::map<int, PanePlace>& expected, const char* when) const
    {
        SCOPED_TRACE(when);
        const auto now = arrangement();
        for (int id : kPanes)
            EXPECT_EQ(now.at(id), expected.at(id)) << "pane " << id;
    }

    // A click on the pane's tab, where it shares a tab group.
    void clickTab(int id)
    {
        const QString title = dock(id).windowTitle();
        for (QTabBar* bar : frame->findChildren<QTabBar*>())
            for (int i = 0; bar->isVisible() && i < bar->count(); ++i)
                if (bar->tabText(i) == title) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                    return;
                }
    }
    // The pane dragged by its caption and dropped at `target` (global): on
    // another pane it joins its tab group, at the frame's edge it docks there.
    void dragByCaption(int id, QPoint target)
    {
        DockPane& d = dock(id);
        if (d.visibleRegion().isEmpty())
            clickTab(id);
        const QPoint grab(d.width() / 2, 6);
        const QPoint from = d.mapToGlobal(grab);
        QTest::mousePress(&d, Qt::LeftButton, {}, grab);
        const auto grabber = [&]() -> QWidget* { return QWidget::mouseGrabber() ? QWidget::mouseGrabber() : &d; };
        for (int step = 1; step <= 20; ++step) {
            const QPoint at = from + (target - from) * step / 20;
            QTest::mouseMove(grabber(), grabber()->mapFromGlobal(at));
        }
        QTest::mouseRelease(grabber(), Qt::LeftButton, {}, grabber()->mapFromGlobal(target));
        ASSERT_TRUE(waitFor([&] { return !d.isFloating(); }, 2000)) << "pane " << id << " dropped";
        settle();
    }
    // The frame lays its docks out once the events of a change are through:
    // then each docked pane, or the tab of its group on top, is inside it.
    void settle() const
    {
        const auto inside = [&](QDockWidget* d) { return d->isVisible() && frame->rect().contains(d->geometry()); };
        ASSERT_TRUE(waitFor([&] {
            for (int id : kPanes) {
                DockPane* d = frame->dock(id);
                if (!d->isVisible() || d->isFloating() || inside(d))
                    continue;
                const QList<QDockWidget*> mates = frame->tabifiedDockWidgets(d);
                if (std::none_of(mates.begin(), mates.end(), inside))
                    return false;
            }
            return true;
        }, 2000));
    }
    QPoint centreOf(int id) const { return dock(id).mapToGlobal(dock(id).rect().center()); }
    // A double-click on a docked pane's caption floats it.
    void floatByCaption(int id)
    {
        DockPane& d = dock(id);
        if (d.visibleRegion().isEmpty())
            clickTab(id);
        QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(d.width() / 2, 6));
        ASSERT_TRUE(waitFor([&] { return d.isFloating(); }, 2000)) << "pane " << id;
        settle();
    }
    // The pane's own close button.
    void closeByButton(int id)
    {
        DockPane& d = dock(id);
        if (d.visibleRegion().isEmpty())
            clickTab(id);
        auto* close = d.findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(d.isHidden()) << "pane " << id;
        settle();
    }
    // File > Exit, then the next start on the files it left.
    void exitAndStart()
    {
        menu(CMainFrame::kCmdExit);
        restartProgram(QSize(1024, 640));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void simpleAndDetail()
    {
        click(CXToolBar::kSimple);
        ASSERT_EQ(g_mainDisplay, 1);
        click(CXToolBar::kDetail);
        ASSERT_EQ(g_mainDisplay, 0);
    }
    CSimpleStatusViewFrame& simpleViewer() const
    {
        return *dynamic_cast<CSimpleStatusViewFrame*>(frame->paneWindow(pane::SimpleStatusViewer));
    }
    QString ini() const { return readFile("DOD_AD.ini"); }
};

// The floating simple status viewer comes back where the user left it, after
// a round trip through the simple main display with the pane as a tab, and
// after one with the pane floating.
TEST_F(LayoutJourney, TheFloatingSimpleViewerComesBackWhereItWasLeft)
{
    start();

    // As a tab: the switch stores no place for a pane that does not float.
    simpleAndDetail();
    floatByCaption(pane::SimpleStatusViewer);
    const QRect first(300, 180, 640, 330);
    dock(pane::SimpleStatusViewer).setGeometry(first); // moved and sized by the window manager
    exitAndStart();
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isFloating());
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), first);
    EXPECT_TRUE(ini().contains("SSV_StartPoint=(300,180)")) << ini().toStdString();
    EXPECT_TRUE(ini().contains("SSV_EndPoint=(940,510)")) << ini().toStdString();

    // Floating through the round trip, then moved again before the quit.
    simpleAndDetail();
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), first);
    const QRect second(120, 260, 520, 300);
    dock(pane::SimpleStatusViewer).setGeometry(second);
    exitAndStart();
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), second);
    saveScreenshot(*frame, QStringLiteral("layout-floating-simple-viewer-back"));
}

// A maximized simple status viewer that is moved, sized or dragged away is
// no longer maximized at once, and the next start keeps it so.
TEST_F(LayoutJourney, AMaximizedViewerMovedOrSizedAwayIsNoLongerMaximized)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    DockPane& d = dock(pane::SimpleStatusViewer);
    d.setGeometry(200, 150, 600, 320);
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    const auto maximize = [&]() -> CThemeButton& { return simpleViewer().maximizeButton(); };
    const auto maximizeIt = [&] {
        QTest::mouseClick(&maximize(), Qt::LeftButton);
        ASSERT_EQ(d.geometry(), monitor);
        ASSERT_TRUE(simpleViewer().IsMaximizedState());
        ASSERT_EQ(g_ssvMaximize, 1);
    };
    const auto expectNotMaximized = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(simpleViewer().IsMaximizedState());
        EXPECT_EQ(maximize().themeToolTip()->text(), QStringLiteral("Maximize"));
        EXPECT_EQ(g_ssvMaximize, 0);
    };

    maximizeIt();
    d.move(d.pos() + QPoint(60, 40));
    expectNotMaximized("moved");
    maximizeIt();
    const QSize sized(700, 400);
    d.resize(sized);
    expectNotMaximized("sized");
    maximizeIt();
    // Dragged by its caption: the frame's own drag gives back the size it had.
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(300, 6));
    const QPoint to = d.mapToGlobal(QPoint(310, 6));
    QMouseEvent drag(QEvent::MouseMove, QPointF(frame->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drag);
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, frame->mapFromGlobal(to));
    expectNotMaximized("dragged");
    EXPECT_EQ(d.size(), sized);
    const QRect left = d.geometry();

    exitAndStart();
    expectNotMaximized("after a quit and a start");
    EXPECT_TRUE(ini().contains("SSV_MaximizeSetting=0"));
    // At the monitor's top, where a window frame may push it down a little.
    EXPECT_EQ(dock(pane::SimpleStatusViewer).size(), left.size());
    EXPECT_NEAR(dock(pane::SimpleStatusViewer).x(), left.x(), 2);
}

// Arrangements made with the mouse come back after a quit and a start, and
// after the simple main display and back: tab groups at either side, panes
// moved to another area, floating and closed.
TEST_F(LayoutJourney, LayoutsMadeWithTheMouseComeBack)
{
    start();
    // The Message Log on the Device List: a tab group at the left.
    dragByCaption(pane::MessageLog, centreOf(pane::DeviceList));
    // The Spectrum Analyzer to the frame's right edge, the RF Chart Grapher on it.
    const QWidget& client = *frame->GetChildView();
    dragByCaption(pane::SpectrumAnalyzer, client.mapToGlobal(QPoint(client.width() - 8, client.height() / 2)));
    dragByCaption(pane::ZuRadavOrevize, centreOf(pane::SpectrumAnalyzer));
    floatByCaption(pane::PropertyList);
    dock(pane::PropertyList).setGeometry(420, 200, 500, 300);
    closeByButton(pane::ReDodevEduvadad);
    const auto made = arrangement();
    ASSERT_EQ(made.at(pane::MessageLog).area, Qt::LeftDockWidgetArea);
    ASSERT_EQ(made.at(pane::MessageLog).tabMates, std::set<int>{pane::DeviceList});
    ASSERT_EQ(made.at(pane::ZuRadavOrevize).area, Qt::RightDockWidgetArea);
    ASSERT_EQ(made.at(pane::ZuRadavOrevize).tabMates, std::set<int>{pane::SpectrumAnalyzer});
    saveScreenshot(*frame, QStringLiteral("layout-made-with-the-mouse"));

    exitAndStart();
    expectArrangement(made, "after a quit and a start");
    simpleAndDetail();
    expectArrangement(made, "after the simple main display");
    // The detail main display comes back as it was, whatever was closed in the simple one.
    click(CXToolBar::kSimple);
    closeByButton(pane::DeviceList);
    click(CXToolBar::kDetail);
    expectArrangement(made, "after a pane was closed in the simple main display");
}

// A closed simple status viewer stays closed through the simple main display
// and back, and after a quit and a start.
TEST_F(LayoutJourney, AClosedSimpleViewerStaysClosed)
{
    start();
    closeByButton(pane::SimpleStatusViewer);
    const auto closed = arrangement();
    simpleAndDetail();
    expectArrangement(closed, "after the simple main display");
    EXPECT_FALSE(frame->panes().PaneVisibleFlag(pane::SimpleStatusViewer));
    exitAndStart();
    expectArrangement(closed, "after a quit and a start");
    // View > Simple Status Viewer opens it where it was.
    menu(39072); // View > Simple Status Viewer
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isVisible());
    EXPECT_EQ(frame->dockWidgetArea(&dock(pane::SimpleStatusViewer)), Qt::BottomDockWidgetArea);
}

// The status viewer hidden and shown again gets back the room it had, now
// and after a quit and a start.
TEST_F(LayoutJourney, TheStatusViewerShownAgainHasItsRoom)
{
    start();
    const QWidget& client = *frame->GetChildView();
    const QSize room = client.size();
    ASSERT_GT(room.height(), 200);
    menu(38014); // View > Status Viewer
    ASSERT_TRUE(client.isHidden());
    // The window is sized meanwhile (by the user or the window manager): the
    // docks fill it.
    frame->resize(frame->size() + QSize(0, 40));
    settle();
    frame->resize(frame->size() - QSize(0, 40));
    settle();
    menu(38014);
    ASSERT_TRUE(waitFor([&] { return client.isVisible() && client.size() == room; }, 2000))
        << client.width() << " x " << client.height();
    exitAndStart();
    ASSERT_TRUE(waitFor([&] { return frame->GetChildView()->size() == room; }, 2000))
        << frame->GetChildView()->width() << " x " << frame->GetChildView()->height();
}

// View > Default Size and Layout puts every pane where a first start puts it,
// whatever the user did, with the first start's sizes, and the whole window,
// its frame included, at the default size in the middle of the screen.
TEST_F(LayoutJourney, DefaultSizeAndLayoutPutsEveryPaneAsAtAFirstStart)
{
    start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect window(128, 0, 1024, 720); // 1024 x 768 at most, on the 1280 x 720 screen
    frame->resize(window.size().shrunkBy(frame->windowHandle()->frameMargins()));
    const QWidget& client = *frame->GetChildView();
    ASSERT_TRUE(waitFor([&] { return client.width() > 0 && frame->size() == window.size().shrunkBy(frame->windowHandle()->frameMargins()); }, 2000));
    const auto firstStart = arrangement();
    const auto sizes = [&] {
        return std::vector<QSize>{client.size(), dock(pane::DeviceList).size(), dock(pane::MessageLog).size()};
    };
    const auto firstSizes = sizes();

    // Floated, closed, moved, maximized and resized.
    floatByCaption(pane::PropertyList);
    closeByButton(pane::SpectrumAnalyzer);
    dragByCaption(pane::ZuRadavOrevize, client.mapToGlobal(QPoint(client.width() - 8, client.height() / 2)));
    floatByCaption(pane::SimpleStatusViewer);
    QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
    ASSERT_EQ(g_ssvMaximize, 1);
    // The bottom docks made tall with the separator above them.
    const QPoint separator = frame->mapFromGlobal(client.mapToGlobal(QPoint(client.width() / 2, client.height() + 2)));
    QTest::mousePress(frame.get(), Qt::LeftButton, {}, separator);
    QTest::mouseMove(frame.get(), separator - QPoint(0, 100));
    // The frame moves the separator on its next turn of the event loop.
    ASSERT_TRUE(waitFor([&] { return client.height() < firstSizes[0].height() - 50; }, 2000)) << client.height();
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, separator - QPoint(0, 100));
    frame->setGeometry(40, 30, 1100, 600);
    click(CXToolBar::kSimple);

    menu(CMainFrame::kCmdDefaultSizeAndLayout);
    ASSERT_TRUE(waitFor([&] { return sizes() == firstSizes; }, 2000))
        << client.height() << " " << dock(pane::DeviceList).width() << " " << dock(pane::MessageLog).height();
    expectArrangement(firstStart, "after Default Size and Layout");
    EXPECT_EQ(frame->frameGeometry(), window);
    EXPECT_TRUE(screen.contains(frame->frameGeometry()));
    EXPECT_EQ(g_mainDisplay, 0);
    EXPECT_FALSE(simpleViewer().IsMaximizedState());
    EXPECT_EQ(g_ssvMaximize, 0);
    EXPECT_TRUE(ini().contains("SSV_MaximizeSetting=0"));
    saveScreenshot(*frame, QStringLiteral("layout-default-size-and-layout"));
}
