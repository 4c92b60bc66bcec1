// Windows of a fixed size on a small screen, opened in the program's own
// frame as its user opens them: the receiver's and the base unit's property
// windows, a receiver's single-setting view and the system version list
// come up whole in the work area with every control in reach, and Escape
// closes the property windows; "Scan parameter..." opens at the same place
// each time. Built for a 1280 x 720 screen and a 1366 x 768 notebook screen.
#include "LayoutJourney.h"

#include "app/DialogDriver.h"
#include "common/DeviceListClicks.h"
#include "devconfig/QKVProPertyDlg.h"
#include "status/StatusTransmitterWatch.h"
#include "status/StatusViewForm.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QString screenName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QRect globalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// What of `w` its window shows: its rectangle clipped by every parent.
QRect shownPart(const QWidget& w)
{
    QRect shown = globalRect(w);
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        shown &= globalRect(*p);
        if (p->isWindow())
            break;
    }
    return shown;
}

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

} // namespace

class WindowFitJourney : public LayoutJourney {
protected:
    // The controls `window` shows now (the page shown), by their ids.
    static std::vector<QWidget*> controls(QWidget& window)
    {
        std::vector<QWidget*> out;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (isControl(w) && w->isVisibleTo(&window) && !w->objectName().isEmpty()
                && !qobject_cast<QLineEdit*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())
                && !qobject_cast<QComboBox*>(w->parentWidget()))
                out.push_back(w);
        return out;
    }
    // Every control is shown whole inside the work area, at the top of the
    // window's scroll range or at its end, as the user scrolls there. With a
    // `shot` name, pictures of both.
    static void expectEveryControlInReach(QWidget& window, const QRect& area, const QString& shot = QString())
    {
        const auto* scroll = window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        QScrollBar* bar = scroll && scroll->verticalScrollBar()->isVisible() ? scroll->verticalScrollBar() : nullptr;
        std::set<QString> reached;
        std::vector<QWidget*> all = controls(window);
        for (int end = 0; end < (bar ? 2 : 1); ++end) {
            if (bar) {
                QTest::keyClick(bar, end ? Qt::Key_End : Qt::Key_Home);
                ASSERT_EQ(bar->value(), end ? bar->maximum() : bar->minimum());
            }
            QCoreApplication::processEvents();
            for (QWidget* w : all)
                if (shownPart(*w) == globalRect(*w) && area.contains(globalRect(*w)))
                    reached.insert(w->objectName());
            if (!shot.isEmpty())
                saveScreenshot(window, shot + (end ? QStringLiteral("-scrolled-to-the-end") : QString()));
        }
        for (QWidget* w : all)
            EXPECT_TRUE(reached.count(w->objectName())) << "control " << w->objectName().toStdString() << " out of reach";
        if (bar)
            QTest::keyClick(bar, Qt::Key_Home);
    }
    // The whole window in the work area, once a window manager that framed
    // it with another border than expected had it placed again.
    static void expectWholeOnceFramed(QWidget& window, const char* what)
    {
        waitFor([&] { return platform::workAreaOf(window.frameGeometry()).contains(window.frameGeometry()); }, 2000);
        expectWhole(window, what);
    }
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_TRUE(waitFor([&] { return polls(kRx[0]) >= 2; }, 10000));
        // Once every band is known the status viewer lays out its rows again
        // and clears the selection in every pane; a user's click comes after.
        const auto* viewer = dynamic_cast<const CStatusViewForm*>(frame->GetStatusViewer());
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(waitFor([&] { return !viewer->hasTimer(StatusTransmitterWatch::kTimerBandCheck); }, 10000));
    }
};

// The receiver's and the base unit's property windows, opened with the
// device list's Property button: the whole window is in the work area, the
// Close button on the screen, every control of each page in reach; Escape
// in a name edit gives the name back, Escape elsewhere closes the window as
// Close does.
TEST_F(WindowFitJourney, ThePropertyWindowsFitTheScreenAndEscapeClosesThem)
{
    start();
    goOnline();
    const struct {
        const char* what;
        std::uint32_t host;
        int escapeFrom; // the control that has the focus at Escape
    } cases[] = {{"receiver", kRx[0], 50004}, {"base unit", kZq, 2046}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false, closedByEscape = false;
        drivers.push_back(DriveDialog<CQKVProPertyDlg>([&](CQKVProPertyDlg& window) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            expectWholeOnceFramed(window, c.what);
            const QRect area = platform::workAreaOf(window.frameGeometry());
            auto* close = window.findChild<QPushButton*>(QStringLiteral("1803"));
            ASSERT_NE(close, nullptr);
            EXPECT_TRUE(close->isVisible());
            EXPECT_TRUE(area.contains(globalRect(*close)) && shownPart(*close) == globalRect(*close))
                << "Close at " << globalRect(*close).y() << " below a work area ending at " << area.bottom();
            const QString shot = QStringLiteral("fit-property-window-%1-%2")
                                     .arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-')))
                                     .arg(screenName());
            for (int page : {CQKVProPertyDlg::kPageUtility, CQKVProPertyDlg::kPageCh1, CQKVProPertyDlg::kPageCh2}) {
                QTest::mouseClick(window.findChild<QPushButton*>(QString::number(page)), Qt::LeftButton);
                expectEveryControlInReach(window, area, page == CQKVProPertyDlg::kPageCh1 ? shot : QString());
            }

            // The name edit keeps Escape: it gives the name back.
            QTest::mouseClick(window.findChild<QPushButton*>(QString::number(CQKVProPertyDlg::kPageUtility)),
                              Qt::LeftButton);
            auto* name = window.findChild<QLineEdit*>(QStringLiteral("50002"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("ZZZ"));
            QTest::keyClick(name, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(name->text().contains(QStringLiteral("ZZZ"))) << name->text().toStdString();

            QWidget* focus = window.findChild<QWidget*>(QString::number(c.escapeFrom));
            ASSERT_NE(focus, nullptr);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            closedByEscape = QTest::qWaitFor([&] { return !window.isVisible(); }, 1000);
            if (!closedByEscape)
                QTest::mouseClick(close, Qt::LeftButton);
        }, &opened));
        clickPropertyButtonOf(*frame, linktest::net(c.host));
        EXPECT_TRUE(opened);
        EXPECT_TRUE(closedByEscape);
    }
}

// The other windows taller than such a screen holds, opened as a user opens
// them: a receiver's single-setting view (Save Single Settings from the
// device list's menu) and the system version list. The whole window is in
// the work area and every control in reach.
TEST_F(WindowFitJourney, TheOtherTallWindowsFitTheScreen)
{
    start();
    goOnline();
    int seen = 0;
    const auto check = [&](QDialog& d, const char* what) {
        ++seen;
        SCOPED_TRACE(what);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        expectWholeOnceFramed(d, what);
        expectEveryControlInReach(d, platform::workAreaOf(d.frameGeometry()),
                                  QStringLiteral("fit-%1-%2").arg(QLatin1String(what), screenName()));
        return int(QDialog::Rejected);
    };
    drivers.push_back([&](QDialog& d) { return check(d, "single-setting-view"); });
    chooseFromDeviceMenu(kRx[0], 39015);
    // The query's progress runs for real; its answer is the list.
    drivers.push_back([&](QDialog& d) { return check(d, "system-version"); });
    menu(CMainFrame::kCommandSystemVersion);
    EXPECT_EQ(seen, 2);
}

// "Scan parameter..." closed and opened again stands where it stood, whole
// in the work area.
TEST_F(WindowFitJourney, TheScanParameterDialogOpensAtTheSamePlaceEachTime)
{
    start();
    CSpectrumAnalyzerForm& form = analyzer();
    auto* open = form.findChild<QPushButton*>(QStringLiteral("1852"));
    ASSERT_NE(open, nullptr);
    CSAScanParameter& dialog = form.scanParameterDialog();
    QRect first;
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(waitFor([&] { return open->isEnabled(); }, 2000));
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        expectWholeOnceFramed(dialog, "scan parameter");
        const QRect whole = dialog.frameGeometry();
        if (time == 1)
            first = whole;
        EXPECT_EQ(whole, first) << whole.x() << "," << whole.y() << " the first time at " << first.x() << ","
                                << first.y();
        if (time == 2)
            saveScreenshot(dialog, QStringLiteral("fit-scan-parameter-opened-again-%1").arg(screenName()));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1837")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 2000));
    }
}
