#include "EmulatedSystemFixture.h"
#include "common/HostileLayouts.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "common/SmallDisk.h"

#include "app/ChildView.h"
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
    void writeLayout(const char* name, const QByteArray& state) { writeBytes(name, DockingLayoutFile(state)); }
    void writeBytes(const char* name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void quit()
    {
        frame->lifecycle().SetForcedClose(true);
        EXPECT_TRUE(frame->close());
        frame.reset();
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
    const auto answerBoxes = answer;
    answer = [answerBoxes](QDialog& d) {
        if (d.property("dezText").toString() == QLatin1String(FramePanes::kLayoutRestoreFailedText))
            saveScreenshot(d, QStringLiteral("layout-restore-notice"));
        return answerBoxes(d);
    };
    // Its mark names the file when the start ended while it read or
    // restored it; a mark of an earlier start names the state.
    const QString section = QString::fromLatin1(kProfileLayoutRestoreSection);
    int notices = 0;
    for (const QByteArray& mark : {DockingStateHash(normal), DockingStateHash(DockingLayoutFile(normal))}) {
        platform::AppProfile().writeString(section, QStringLiteral("Failed"), QString());
        platform::AppProfile().writeString(section, QStringLiteral("Restoring"), QString::fromLatin1(mark));
        ++notices;
        for (int start = 0; start < 2; ++start) {
            writeLayout(CMainFrame::kNormalLayout, normal);
            CMainFrame& f = startProgram();
            EXPECT_TRUE(f.panes().IsPaneOpen(pane::PropertyList)) << start;
            EXPECT_FALSE(f.panes().IsPaneOpen(pane::SpectrumAnalyzer)) << start;
            EXPECT_EQ(layoutNotices(), notices) << start;
            quit();
        }
        EXPECT_FALSE(LayoutRestoreGuard::TakeInterrupted());
    }

    // Another arrangement saved since is restored as usual.
    writeLayout(CMainFrame::kNormalLayout, savedState({pane::MessageLog}));
    CMainFrame& f = startProgram();
    EXPECT_FALSE(f.panes().IsPaneOpen(pane::MessageLog));
    EXPECT_EQ(layoutNotices(), notices);
}

// A profile that cannot be written cannot hold the restore's mark: no saved
// layout is restored (a restore that took the program down would run again at
// every start), and no start shows the box, even with a mark left from before.
// The quit leaves the layout file as it was.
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
            quit();
            // The user's arrangement stays for a start that can restore it.
            EXPECT_EQ(readFile(CMainFrame::kNormalLayout), QString::fromLatin1(DockingLayoutFile(normal))) << start;
        }
    }
    platform::AppProfile::setLocationOverride(dir.filePath(QStringLiteral("profile")));
}

// Layout files that once held up a start for minutes: as NormalLayout.xml at
// the start, as BackupLayout.xml at the Detail button and as
// DefaultLayout.xml at View > Default Size and Layout. Each is refused: the
// start and Default Size and Layout give the created arrangement, Detail the
// one left in Simple; the quit writes the frame's own file.
TEST_F(LayoutRestoreTest, HostileLayoutFilesAreRefusedWhereverTheyAreRead)
{
    startSystem();
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"1 MB deeply nested", hostile::deeplyNestedLayout(1'000'000)},
        {"90,000 attributes", hostile::manyAttributesLayout(90'000)},
        {"60 KB deeply nested", hostile::deeplyNestedLayout(60'000)},
        {"5,000 attributes", hostile::manyAttributesLayout(5'000)},
    };
    bool shot = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(CMainFrame::kNormalLayout, c.file);
        writeBytes(CMainFrame::kDefaultLayout, c.file);
        CMainFrame& f = startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (int id : kClosablePanes)
            EXPECT_TRUE(f.panes().IsPaneOpen(id)) << "at the start, pane " << id;
        EXPECT_EQ(f.dockWidgetArea(f.panes().dock(pane::ToolBar)), Qt::TopDockWidgetArea);

        f.panes().ClosePane(pane::PropertyList);
        click(CXToolBar::kSimple);
        ASSERT_EQ(g_mainDisplay, 1);
        writeBytes(CMainFrame::kBackupLayout, c.file);
        click(CXToolBar::kDetail);
        EXPECT_EQ(g_mainDisplay, 0);
        EXPECT_FALSE(f.panes().IsPaneOpen(pane::PropertyList));
        EXPECT_TRUE(f.panes().IsPaneOpen(pane::SimpleStatusViewer));
        EXPECT_TRUE(f.GetChildView()->isVisible());

        menu(CMainFrame::kCmdDefaultSizeAndLayout);
        for (int id : kClosablePanes)
            EXPECT_TRUE(f.panes().IsPaneOpen(id)) << "after Default Size and Layout, pane " << id;
        if (!std::exchange(shot, true))
            saveScreenshot(f, QStringLiteral("layout-hostile-file-default"));
        quit();
        QFile written(path(CMainFrame::kNormalLayout));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ReadDockingLayout(written));
    }
}

// A state with the tool bar in the left tab group, under its own hash, as
// random states put it there: the start keeps the tool bar at the top, where
// its buttons are in view, and the quit does not write that state back.
TEST_F(LayoutRestoreTest, AToolBarInATabGroupIsNotRestoredThereNorWrittenBack)
{
    startSystem();
    CMainFrame& made = startProgram();
    made.tabifyDockWidget(made.panes().dock(pane::DeviceList), made.panes().dock(pane::ToolBar));
    ASSERT_EQ(made.dockWidgetArea(made.panes().dock(pane::ToolBar)), Qt::LeftDockWidgetArea);
    const QByteArray tabbed = DockingLayoutFile(made.saveState(kDockingStateVersion));
    quit();
    writeBytes(CMainFrame::kNormalLayout, tabbed);
    for (int start = 0; start < 2; ++start) {
        CMainFrame& f = startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        DockPane* toolBar = f.panes().dock(pane::ToolBar);
        EXPECT_EQ(f.dockWidgetArea(toolBar), Qt::TopDockWidgetArea) << start;
        EXPECT_TRUE(f.tabifiedDockWidgets(toolBar).isEmpty()) << start;
        EXPECT_TRUE(f.GetToolBar()->isVisible()) << start;
        if (start == 0)
            saveScreenshot(f, QStringLiteral("layout-tool-bar-kept-at-the-top"));
        quit();
        EXPECT_NE(readFile(CMainFrame::kNormalLayout), QString::fromLatin1(tabbed)) << start;
    }
}
