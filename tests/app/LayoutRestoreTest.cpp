#include "EmulatedSystemFixture.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "common/SmallDisk.h"

#include "app/DockPane.h"
#include "app/FramePanes.h"
#include "app/LayoutRestoreGuard.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"

#include <QApplication>

namespace {

const int kClosablePanes[] = {pane::DeviceList, pane::MessageLog, pane::PropertyList, pane::ZuRadavOrevize,
                              pane::ReDodevEduvadad, pane::SpectrumAnalyzer, pane::SimpleStatusViewer};

// Where the first dock area's index sits in the frame's state: after the
// version marker, the version, the dock section's marker and the area count.
constexpr int kFirstAreaIndex = 13;

} // namespace

class LayoutRestoreTest : public EmulatedSystemTest {
protected:
    // The program started and closed with `closed` panes closed; the state it saved.
    QByteArray savedState(std::initializer_list<int> closed)
    {
        startProgram();
        for (int id : closed)
            frame->panes().ClosePane(id);
        frame->lifecycle().SetForcedClose(true);
        EXPECT_TRUE(frame->close());
        frame.reset();
        QFile file(path(CMainFrame::kNormalLayout));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return ReadDockingLayout(file).value_or(QByteArray());
    }
    void writeLayout(const char* name, const QByteArray& state)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(DockingLayoutFile(state));
    }
    int layoutNotices() const
    {
        int n = 0;
        for (const auto& m : script->messages())
            n += m.text == QLatin1String(FramePanes::kLayoutRestoreFailedText) ? 1 : 0;
        return n;
    }
};

TEST_F(LayoutRestoreTest, ADamagedStateUnderItsOwnHashStartsWithTheDefaultLayoutTwiceInARow)
{
    theme::applyDarkTheme(*qApp);
    QByteArray state = savedState({pane::PropertyList});
    ASSERT_GT(state.size(), kFirstAreaIndex);
    // The area index 0x7f000000: the window's own restore indexes its four areas with it.
    state[kFirstAreaIndex] = char(0x7f);
    for (int start = 0; start < 2; ++start) {
        // The file is still there, as after a start that ended without saving.
        writeLayout(CMainFrame::kNormalLayout, state);
        CMainFrame& f = startProgram();
        for (int id : kClosablePanes)
            EXPECT_TRUE(f.panes().IsPaneOpen(id)) << "start " << start << " pane " << id;
        EXPECT_FALSE(f.panes().dock(pane::ToolBar)->isFloating());
        if (start == 1 && QTest::qWaitForWindowExposed(&f))
            saveScreenshot(f, QStringLiteral("layout-damaged-state-default"));
        f.lifecycle().SetForcedClose(true);
        f.close();
        frame.reset();
    }
    EXPECT_EQ(layoutNotices(), 0);
}

TEST_F(LayoutRestoreTest, AStartAfterARestoreThatNeverEndedUsesTheDefaultLayoutAndSaysSoOnce)
{
    // DefaultLayout.xml without the spectrum analyzer; NormalLayout.xml without the property list.
    writeLayout(CMainFrame::kDefaultLayout, savedState({pane::SpectrumAnalyzer}));
    const QByteArray normal = savedState({pane::PropertyList});
    ASSERT_FALSE(normal.isEmpty());
    // The last start died inside the restore of that normal layout.
    platform::AppProfile().writeString(QString::fromLatin1(kProfileLayoutRestoreSection), QStringLiteral("Restoring"),
                                       QString::fromLatin1(DockingStateHash(normal)));
    const auto answerBoxes = answer;
    answer = [answerBoxes](QDialog& d) {
        if (d.property("dezText").toString() == QLatin1String(FramePanes::kLayoutRestoreFailedText))
            saveScreenshot(d, QStringLiteral("layout-restore-notice"));
        return answerBoxes(d);
    };
    for (int start = 0; start < 2; ++start) {
        writeLayout(CMainFrame::kNormalLayout, normal);
        CMainFrame& f = startProgram();
        EXPECT_TRUE(f.panes().IsPaneOpen(pane::PropertyList)) << start;
        EXPECT_FALSE(f.panes().IsPaneOpen(pane::SpectrumAnalyzer)) << start;
        EXPECT_EQ(layoutNotices(), 1) << start;
        f.lifecycle().SetForcedClose(true);
        f.close();
        frame.reset();
    }
    EXPECT_FALSE(LayoutRestoreGuard::TakeInterrupted());

    // Another arrangement saved since is restored as usual.
    writeLayout(CMainFrame::kNormalLayout, savedState({pane::MessageLog}));
    CMainFrame& f = startProgram();
    EXPECT_FALSE(f.panes().IsPaneOpen(pane::MessageLog));
    EXPECT_EQ(layoutNotices(), 1);
}

// A profile that cannot be written cannot hold the restore's mark: no saved
// layout is restored (a restore that took the program down would run again at
// every start), and no start shows the box, even with a mark left from before.
TEST_F(LayoutRestoreTest, AReadOnlyProfileRestoresNoLayoutAndShowsNoBox)
{
    const QByteArray normal = savedState({pane::PropertyList});
    ASSERT_FALSE(normal.isEmpty());
    for (const bool markLeft : {false, true}) {
        SCOPED_TRACE(markLeft ? "a mark left from before" : "no mark");
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        platform::AppProfile::setLocationOverride(disk.path(QStringLiteral("profile")));
        if (markLeft) {
            ASSERT_TRUE(platform::AppProfile().writeString(QString::fromLatin1(kProfileLayoutRestoreSection),
                                                           QStringLiteral("Restoring"),
                                                           QString::fromLatin1(DockingStateHash(normal))));
        }
        ASSERT_TRUE(disk.makeReadOnly());
        for (int start = 0; start < 2; ++start) {
            LogCapture log("dez.app");
            writeLayout(CMainFrame::kNormalLayout, normal);
            CMainFrame& f = startProgram();
            EXPECT_TRUE(f.panes().IsPaneOpen(pane::PropertyList)) << start;
            EXPECT_EQ(layoutNotices(), 0) << start;
            EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("the profile cannot be written")))
                << log.lines().join(QLatin1Char('\n')).toStdString();
            if (markLeft && start == 1)
                saveScreenshot(f, QStringLiteral("layout-read-only-profile"));
            f.lifecycle().SetForcedClose(true);
            f.close();
            frame.reset();
        }
    }
    platform::AppProfile::setLocationOverride(dir.filePath(QStringLiteral("profile")));
}
