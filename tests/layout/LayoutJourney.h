#pragma once
// The program's own frame and panes beside the emulated system, as a user
// arranges them: panes dragged, floated and closed, File > Exit and the next
// start on the files the quit left.
#include "app/EmulatedSystemFixture.h"
#include "common/Screenshot.h"
#include "link/LinkFixture.h"

#include "app/ChildView.h"
#include "app/DezodazizevedarApp.h"
#include "app/WindowPlacement.h"
#include "platform/AppProfile.h"
#include "platform/IniFile.h"
#include "platform/ScreenFit.h"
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
#include <optional>
#include <set>

namespace layouttest {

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

inline std::ostream& operator<<(std::ostream& os, const PanePlace& p)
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

} // namespace layouttest

using layouttest::PanePlace;
using linktest::waitFor;
using layouttest::kPanes;

class LayoutJourney : public EmulatedSystemTest {
protected:
    void TearDown() override
    {
        app.reset(); // its frame's socket windows close before the emulator stops
        g_mainDisplay = 0;
        g_ssvMaximize = 0;
        EmulatedSystemTest::TearDown();
    }

    // The program as its entry starts it: the stored placement, or the
    // created size, beside the emulated system.
    CMainFrame& startApp()
    {
        if (!systemStarted) {
            startSystem();
            installShippedFiles();
            for (const char* key : {"FlgStartupEXE", "FlgStartupVEV"})
                EXPECT_TRUE(platform::IniFile::writeString(path("DOD_AD.ini"), "General", key, "1"));
            systemStarted = true;
        }
        app = std::make_unique<CDezodazizevedarApp>();
        app->SetInstanceName(QStringLiteral("VEV-GUI APPLICATION layout %1 %2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        EXPECT_TRUE(app->InitInstance(QString()));
        EXPECT_NE(app->mainFrame(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app->mainFrame()));
        return *app->mainFrame();
    }
    // A command of the started program's menus.
    void appMenu(int command)
    {
        QAction* action = app->mainFrame()->GetMainMenu()->action(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // File > Exit of the started program, then its next start.
    CMainFrame& exitAndStartApp()
    {
        appMenu(CMainFrame::kCmdExit);
        EXPECT_TRUE(app->mainFrame()->lifecycle().IsDestroyed());
        app.reset();
        return startApp();
    }
    // File > Exit of the started program: the placement it stores is `placed`.
    void exitAndExpectStored(const QRect& placed)
    {
        appMenu(CMainFrame::kCmdExit);
        app.reset();
        const auto stored = storedPlacement();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->normal, placed) << stored->normal.x() << "," << stored->normal.y() << " "
                                          << stored->normal.width() << "x" << stored->normal.height();
    }
    static void storePlacement(const QRect& normal, int showCmd = WindowPlacement::kShowNormal)
    {
        WindowPlacement p;
        p.normal = normal;
        p.showCmd = showCmd;
        platform::AppProfile().writeBinary("Settings", "Window Position", p.toBytes());
    }
    static std::optional<WindowPlacement> storedPlacement()
    {
        const auto bytes = platform::AppProfile().getBinary("Settings", "Window Position");
        return bytes ? WindowPlacement::fromBytes(*bytes) : std::nullopt;
    }
    // The whole window, its frame included, is inside a work area.
    static void expectWhole(const QWidget& w, const char* what)
    {
        const QRect whole = w.frameGeometry();
        EXPECT_TRUE(platform::workAreaOf(whole).contains(whole))
            << what << ": " << whole.x() << "," << whole.y() << " " << whole.width() << "x" << whole.height();
    }

    std::unique_ptr<CDezodazizevedarApp> app;
    bool systemStarted = false;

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
        int outside = 0;
        ASSERT_TRUE(waitFor([&] {
            for (int id : kPanes) {
                DockPane* d = frame->dock(id);
                if (!d->isVisible() || d->isFloating() || inside(d))
                    continue;
                const QList<QDockWidget*> mates = frame->tabifiedDockWidgets(d);
                if (std::none_of(mates.begin(), mates.end(), inside)) {
                    outside = id;
                    return false;
                }
            }
            return true;
        }, 2000)) << "pane " << outside << " at " << dock(outside).x() << "," << dock(outside).y() << " "
                  << dock(outside).width() << "x" << dock(outside).height() << " in a frame of " << frame->width()
                  << "x" << frame->height();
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
    // File > Exit alone: what it left is read by the next start.
    void quit()
    {
        menu(CMainFrame::kCmdExit);
        frame.reset();
    }
    void startAgain()
    {
        restartProgram(QSize(1024, 640));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    QAbstractButton* floatButton(int id) const
    {
        return dock(id).findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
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

