#include "ShellFixture.h"
#include "app/ProgramPaneFactory.h"
#include "common/Screenshot.h"
#include "devices/ProcedureFlags.h"

#include "app/ChildView.h"
#include "app/DockPane.h"
#include "model/GpChDisplaySetting.h"
#include "app/ShellMessages.h"
#include "app/XToolBar.h"
#include "controls/DarkTheme.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "platform/IniFile.h"
#include "proplist/SettingTableForm.h"

#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>

#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

const int kClosablePanes[] = {pane::DeviceList, pane::MessageLog, pane::PropertyList, pane::ZuRadavOrevize,
                              pane::ReDodevEduvadad, pane::SpectrumAnalyzer, pane::SimpleStatusViewer};

} // namespace

TEST_F(ShellTest, FrameCreatesItsPanesWithIdsTitlesAndTabGroup)
{
    CMainFrame& f = makeFrame();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(f.size(), QSize(1032, 768));
    EXPECT_EQ(f.minimumSize(), QSize(1024, 580));
    EXPECT_EQ(f.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Information"));

    const struct {
        int id;
        const char* title;
        Qt::DockWidgetArea area;
        QSize minimum;
    } expected[] = {
        {1520, "Message Log", Qt::BottomDockWidgetArea, {403, 228}},
        {1500, "Device List", Qt::LeftDockWidgetArea, {204, 343}},
        {1530, "Property List", Qt::BottomDockWidgetArea, {403, 228}},
        {1521, "ZU Radav Orevize", Qt::BottomDockWidgetArea, {403, 228}},
        {1523, "RE Dodev Eduvadad", Qt::BottomDockWidgetArea, {403, 228}},
        {1525, "Spectrum Analyzer", Qt::BottomDockWidgetArea, {403, 228}},
        {1982, "Simple Status Viewer", Qt::BottomDockWidgetArea, {433, 228}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        DockPane* d = f.dock(e.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), QString::number(e.id));
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(e.title));
        EXPECT_EQ(f.dockWidgetArea(d), e.area);
        EXPECT_FALSE(d->isAreaAllowed(Qt::TopDockWidgetArea)); // never docked at the top
        EXPECT_TRUE(f.panes().IsPaneOpen(e.id));
        EXPECT_TRUE(f.panes().PaneVisibleFlag(e.id));
        ASSERT_NE(f.paneWindow(e.id), nullptr);
        EXPECT_EQ(f.paneWindow(e.id)->minimumSize(), e.minimum);
    }
    QList<QDockWidget*> tabs = f.tabifiedDockWidgets(f.dock(1520));
    EXPECT_EQ(tabs.size(), 5);
    for (int id : {1530, 1521, 1523, 1525, 1982})
        EXPECT_TRUE(tabs.contains(f.dock(id))) << id;

    // The tool bar sits at the top and can be neither moved, closed nor floated.
    DockPane* bar = f.dock(1524);
    EXPECT_EQ(f.dockWidgetArea(bar), Qt::TopDockWidgetArea);
    EXPECT_EQ(bar->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_EQ(bar->widget(), f.GetToolBar());

    // The client view hosts the status viewer; the RF charts know their modes.
    ASSERT_NE(f.GetStatusViewer(), nullptr);
    EXPECT_EQ(f.GetStatusViewer()->parentWidget(), f.GetChildView());
    EXPECT_TRUE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_EQ(recordingRecorder(1521)->mode(), 1);
    EXPECT_EQ(recordingRecorder(1523)->mode(), 0);
}

TEST_F(ShellTest, CreationRunsTheLoadersAndSendsTheStoredDisplaySettings)
{
    g_displaySettings.deviceList = 3;
    g_displaySettings.propertyList = 0;
    g_displaySettings.setStatusViewer(0x1234);
    g_displaySettings.zuRadavOrevize = 1;
    g_displaySettings.setSimpleStatusViewer(377);
    CMainFrame& f = makeFrame();
    EXPECT_EQ(services->calls.mid(0, 1), QStringList({"RunStartupOptions 0"}));
    EXPECT_FALSE(f.hasTimer(CMainFrame::kTimerTick)) << "offline nothing blinks";

    const struct {
        int pane;
        platform::LParam value;
    } sent[] = {{1500, 3}, {pane::StatusViewer, 0x1234}, {1521, 1}, {1982, 377}};
    for (const auto& s : sent) {
        const auto* last = form(s.pane)->last(WM_DISPLAY_SETTING_PREVIEW);
        ASSERT_NE(last, nullptr) << s.pane;
        EXPECT_EQ(last->lParam, s.value) << s.pane;
    }
    // The definition loaders ran on the program folder: no type file there, so the default one.
    EXPECT_TRUE(QFile::exists(path("Unknown.ruv")));
    // Without its database the channel plan stays empty, after one error box.
    EXPECT_EQ(f.GetChannelPlan()->regionCount, 0);
    ASSERT_FALSE(script->messages().empty());
    EXPECT_EQ(script->messages()[0].caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_TRUE(script->messages()[0].text.startsWith(QStringLiteral("Error Code = 80004005(")));
}

TEST_F(ShellTest, StartsWithTheShippedDefinitionsAndPlans)
{
    installShippedFiles();
    for (int location : {1, 3}) {
        ASSERT_TRUE(platform::IniFile::writeString(path("DOD_AD.ini"), "General", "Location", QString::number(location)));
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        CMainFrame& f = makeFrame();
        EXPECT_TRUE(script->messages().empty()) << location;
        EXPECT_GT(f.GetChannelPlan()->regionCount, 0) << location;
        EXPECT_GT(f.channelPlan().GetCpaPresetDatabase()->rowCount, 0) << location;
        EXPECT_GT(f.devices().GetDataManager()->TransmitterTypes().TransmitterTypeCount(), 0) << location;
        EXPECT_EQ(g_customPlanActive, 0);
        EXPECT_FALSE(QFile::exists(path("Unknown.ruv")));
    }
}

TEST_F(ShellTest, TheChannelPlanFollowsTheFramesGpChDisplaySetting)
{
    installShippedFiles();
    loadConfiguration(path("DOD_AD.ini"));
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame();
    GpChDisplaySetting* display = f.channelPlan().GetGpChDisplaySet();
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->targetBandMap().isEmpty()); // from the region's adviser database

    ChannelPlanTree& tree = *f.GetChannelPlan();
    ASSERT_GT(tree.regionCount, 0);
    const ChannelPlanRegion& region = tree.regions[0];
    std::vector<const ChannelPlanBand*> bands;
    for (const ChannelPlanBandBlock& block : region.bandBlocks)
        for (const ChannelPlanBand& band : block.bands)
            bands.push_back(&band);
    ASSERT_GE(bands.size(), 2u);
    const ChannelPlanBand& first = *bands.front();
    const ChannelPlanBand& last = *bands.back();
    ASSERT_NE(first.bandCode, last.bandCode);
    EXPECT_EQ(tree.GetBandCodeFiltered(region.destinationCode, first.bandIndex, 0), first.bandCode);

    // Only the adviser's recommended band: the tree's lookup picks it.
    ResetCpaConfiguration(g_location);
    g_cpaConfig.channels.resize(1); // a committed plan
    CpaFormatRow recommended;
    recommended.bandCode = last.bandCode;
    display->RebuildRecommendedSets({&recommended});
    display->SetEnabled(1);
    EXPECT_EQ(tree.GetBandCodeFiltered(region.destinationCode, first.bandIndex, 0), last.bandCode);
    ResetCpaConfiguration(g_location);
}

TEST_F(ShellTest, StartupOptionsDecideTimersAndACancelClosesTheFrame)
{
    g_startupExeMode = 1;
    CMainFrame& f = makeFrame();
    EXPECT_TRUE(f.hasTimer(CMainFrame::kTimerGoOnline));
    EXPECT_FALSE(f.hasTimer(CMainFrame::kTimerAutoLoad));

    resetConfiguration();
    g_openFileAtStart = 1;
    g_startupVevFixed = 1; // no dialog
    g_startupVevMode = 2;
    CMainFrame& g = makeFrame();
    EXPECT_FALSE(services->calls.join(',').contains("RunStartupOptions"));
    EXPECT_TRUE(g.hasTimer(CMainFrame::kTimerAutoLoad));

    // A cancelled start-up dialog closes at once, asks nothing and keeps the stored layout.
    frame.reset();
    QFile::remove(path(CMainFrame::kNormalLayout));
    resetConfiguration();
    g_openFileAtStart = 0;
    CMainFrame& h = makeFrame(false);
    services->startupOptionsAccepted = false;
    EXPECT_TRUE(h.Create());
    EXPECT_EQ(g_abortStartup, 1);
    EXPECT_TRUE(h.lifecycle().IsDestroyed());
    EXPECT_EQ(saveQuestions(), 0);
    EXPECT_FALSE(QFile::exists(path(CMainFrame::kNormalLayout)));
}

TEST_F(ShellTest, NormalCloseWritesLayoutAndMainDisplayInOrder)
{
    // A read-only line stays as it was; the key is added.
    QFile ini(path("DOD_AD.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nLocation=2\r\n");
    ini.close();
    CMainFrame& f = makeFrame();
    g_mainDisplay = 0;
    g_omitIpCount = 1; // not a fresh configuration: the settings file is asked for
    answer = [](QDialog&) { return 0; };
    ASSERT_TRUE(f.close());
    EXPECT_TRUE(f.lifecycle().IsDestroyed());
    EXPECT_EQ(f.devices().GetDataManager(), nullptr);
    EXPECT_EQ(f.devices().GetSocketManager(), nullptr);
    EXPECT_EQ(f.paneWindow(1500), nullptr);
    EXPECT_EQ(f.GetStatusViewer(), nullptr);
    EXPECT_TRUE(QFile::exists(path(CMainFrame::kNormalLayout)));
    EXPECT_EQ(readFile("DOD_AD.ini"), QStringLiteral("[General]\r\nLocation=2\r\nMain display=0\r\n"));

    // The settings file was asked for, then the settings list written.
    EXPECT_EQ(saveQuestions(), 1);
    EXPECT_EQ(script->messages().back().text, QStringLiteral("Do you want to save current settings as a new file ?"));
    EXPECT_EQ(script->messages().back().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(services->calls.contains("ExportSettingList"));
    EXPECT_EQ(g_abortStartup, 1);
}

// The settings-list export reads the property list: on close it is filled
// with every channel first unless the "All tuners" page is the one shown.
TEST_F(ShellTest, CloseFillsThePropertyListBeforeTheSettingsListExport)
{
    struct Services : RecordingShellServices {
        CMainFrame* frame = nullptr;
        std::vector<bool> frozen;
        void ExportSettingList(CMainFrame& f) override
        {
            auto* list = dynamic_cast<CSettingTableForm*>(f.paneWindow(pane::PropertyList));
            frozen.push_back(list && list->model().redrawFrozen());
        }
    };
    for (int page : {0, 2}) {
        frame.reset();
        auto owned = std::make_unique<Services>();
        Services* s = owned.get();
        frame = std::make_unique<CMainFrame>(std::move(owned), std::make_unique<StandInPaneFactory>());
        ASSERT_TRUE(frame->Create());
        auto* viewer = dynamic_cast<PlaceholderStatusViewer*>(frame->GetStatusViewer());
        ASSERT_NE(viewer, nullptr);
        viewer->visiblePage = page;
        g_omitIpCount = 0;
        answer = [](QDialog&) { return 0; };
        ASSERT_TRUE(frame->close());
        EXPECT_EQ(s->frozen, std::vector<bool>{page != 0}) << page;
    }
}

TEST_F(ShellTest, RefusedCloseStaysOpenAndForcedCloseAsksNothing)
{
    CMainFrame& f = makeFrame();
    f.show();
    RecordingRecorderPane* live = recordingRecorder(1521);
    RecordingRecorderPane* files = recordingRecorder(1523);
    live->allowClose = false;
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.lifecycle().IsDestroyed());
    EXPECT_EQ(g_abortStartup, 0);
    EXPECT_EQ(files->closeModesAtQuery, std::vector<int>{0});
    EXPECT_EQ(live->closeModesAtQuery, std::vector<int>{2});
    EXPECT_EQ(live->closeMode(), 0);

    // Cancel on the settings file's question keeps the program too.
    g_omitIpCount = 1;
    answer = [](QDialog&) { return 2; };
    live->allowClose = true;
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.lifecycle().IsDestroyed());

    EXPECT_EQ(live->closeModesAtQuery.size(), 2u);
    // A procedure that gave up still leaves the save question to the user.
    services->calls.clear();
    g_busy = 1;
    g_deviceProcedureGaveUp = 1;
    EXPECT_FALSE(f.close());
    EXPECT_EQ(saveQuestions(), 2);
    answer = [](QDialog&) { return 0; }; // Don't save
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.lifecycle().IsDestroyed());
    EXPECT_EQ(saveQuestions(), 3);
    g_busy = 0;
    g_deviceProcedureGaveUp = 0;

    CMainFrame& g = makeFrame();
    g.lifecycle().SetForcedClose(true);
    EXPECT_TRUE(g.close());
    EXPECT_EQ(saveQuestions(), 3);
    g_omitIpCount = 0;
}

TEST_F(ShellTest, LayoutFilesNormalThenDefaultThenCreated)
{
    // First start: no layout files, created arrangement; the end writes NormalLayout.xml.
    makeFrame();
    frame->panes().ClosePane(pane::PropertyList);
    frame->panes().ClosePane(pane::SpectrumAnalyzer);
    frame->close();
    ASSERT_TRUE(QFile::exists(path(CMainFrame::kNormalLayout)));

    // The rearranged layout survives a restart.
    CMainFrame& second = makeFrame();
    EXPECT_FALSE(second.panes().IsPaneOpen(pane::PropertyList));
    EXPECT_FALSE(second.panes().PaneVisibleFlag(pane::PropertyList));
    EXPECT_FALSE(second.panes().IsPaneOpen(pane::SpectrumAnalyzer));
    EXPECT_TRUE(second.panes().IsPaneOpen(pane::DeviceList));
    second.close();

    // Without NormalLayout.xml the default layout is used.
    ASSERT_TRUE(QFile::rename(path(CMainFrame::kNormalLayout), path(CMainFrame::kDefaultLayout)));
    CMainFrame& third = makeFrame();
    EXPECT_FALSE(third.panes().IsPaneOpen(pane::PropertyList));
    third.lifecycle().SetForcedClose(true);
    frame.reset(); // destroy writes NormalLayout.xml again
    ASSERT_TRUE(QFile::remove(path(CMainFrame::kNormalLayout)));

    // A broken normal layout leaves the created arrangement (no fallback to the default).
    QFile broken(path(CMainFrame::kNormalLayout));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<DockingLayout><Common><State>not a state");
    broken.close();
    CMainFrame& fourth = makeFrame();
    EXPECT_TRUE(fourth.panes().IsPaneOpen(pane::PropertyList));
    frame.reset();

    // A damaged state under a check it no longer matches (one that takes the
    // window's restore out of bounds) is never restored: the created arrangement.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(R"(<DockingLayout version="1"><Common><State sha256="00">)"
                 "AAAA/wAAAAH9AAAABAEAAAAAAAAA/v//9/wCAAAAFBQUFP//AAAAEwD////7AAAACAAxAAAAAAAEAAAAAAAA"
                 "</State></Common></DockingLayout>");
    broken.close();
    CMainFrame& damaged = makeFrame();
    EXPECT_TRUE(damaged.panes().IsPaneOpen(pane::PropertyList));
    frame.reset();

    // Neither file: the created arrangement.
    QFile::remove(path(CMainFrame::kNormalLayout));
    QFile::remove(path(CMainFrame::kDefaultLayout));
    CMainFrame& fifth = makeFrame();
    for (int id : kClosablePanes)
        EXPECT_TRUE(fifth.panes().IsPaneOpen(id)) << id;
}

TEST_F(ShellTest, ClosingEveryPaneBringsTheStatusViewerBack)
{
    CMainFrame& f = makeFrame();
    f.show();
    // Hide the status viewer while other panes are shown: allowed.
    f.panes().OnViewStatusViewer();
    EXPECT_FALSE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_TRUE(f.GetChildView()->isHidden());

    for (int id : kClosablePanes)
        f.panes().ClosePane(id);
    EXPECT_TRUE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_FALSE(f.GetChildView()->isHidden());
    for (int id : kClosablePanes)
        EXPECT_FALSE(f.panes().PaneVisibleFlag(id)) << id;

    // Alt+2 with the status viewer as the only visible window leaves it visible.
    f.OnCommand(38014);
    EXPECT_TRUE(f.panes().PaneVisibleFlag(pane::StatusViewer));

    // Device list shown then hidden with the status viewer hidden brings the viewer back.
    f.OnCommand(38013);
    EXPECT_TRUE(f.panes().IsPaneOpen(pane::DeviceList));
    f.OnCommand(38014);
    EXPECT_FALSE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    f.OnCommand(38013);
    EXPECT_FALSE(f.panes().IsPaneOpen(pane::DeviceList));
    EXPECT_TRUE(f.panes().PaneVisibleFlag(pane::StatusViewer));

    // Showing the property list while the setting lock is on locks it again.
    auto* list = dynamic_cast<CSettingTableForm*>(f.paneWindow(pane::PropertyList));
    ASSERT_NE(list, nullptr);
    g_settingLockOn = 1;
    platform::sendMessage(list->handle(), WM_SETTING_LOCK_CHANGED);
    answer = [](QDialog& d) { return d.objectName() == QLatin1String("105") ? 1 : 0; }; // the right password
    list->findChild<QPushButton*>(QString::number(proplist::kIdLockButton))->click();
    answer = nullptr;
    ASSERT_TRUE(list->model().unlocked());
    f.OnCommand(38016);
    EXPECT_TRUE(f.panes().IsPaneOpen(pane::PropertyList));
    EXPECT_FALSE(list->model().unlocked());
    g_settingLockOn = 0;
}

TEST_F(ShellTest, MainDisplaySwitchesBetweenStatusViewerAndSimpleStatusViewer)
{
    CMainFrame& f = makeFrame();
    f.show();
    auto* ssv = dynamic_cast<PlaceholderSimpleStatusView*>(f.paneWindow(1982));
    ASSERT_NE(ssv, nullptr);

    f.GetToolBar()->OnSimple();
    EXPECT_EQ(g_mainDisplay, 1);
    EXPECT_TRUE(QFile::exists(path(CMainFrame::kBackupLayout)));
    EXPECT_EQ(ssv->parentWidget(), f.GetChildView());
    EXPECT_FALSE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_TRUE(f.dock(1982)->isHidden());
    EXPECT_EQ(ssv->saveCount(), 1);
    EXPECT_FALSE(ssv->titleDialogShown());
    // Alt+2 and Alt+8 do nothing while the simple status viewer is the main display.
    f.OnCommand(38014);
    f.OnCommand(39072);
    EXPECT_EQ(ssv->parentWidget(), f.GetChildView());

    f.GetToolBar()->OnDetail();
    EXPECT_EQ(g_mainDisplay, 0);
    EXPECT_EQ(f.dock(1982)->widget(), ssv);
    EXPECT_FALSE(f.dock(1982)->isHidden());
    EXPECT_TRUE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_EQ(f.dock(1982)->windowTitle(), QStringLiteral("Simple Status Viewer"));

    // "Main display" 1 survives the end and is applied at the next start.
    f.GetToolBar()->OnSimple();
    f.close();
    EXPECT_TRUE(readFile("DOD_AD.ini").contains("Main display=1"));
    g_mainDisplay = 1;
    CMainFrame& g = makeFrame();
    EXPECT_EQ(g.paneWindow(1982)->parentWidget(), g.GetChildView());
    EXPECT_EQ(CXToolBar::imageOf(g.GetToolBar()->button(CXToolBar::kSimple)), CXToolBar::kImageCurrent);
}

TEST_F(ShellTest, DeferredSettingFileReadReportsProgressAndTellsThePanes)
{
    CMainFrame& f = makeFrame();
    auto* progress = dynamic_cast<PlaceholderProgressWindow*>(f.SettingChangeProgress());
    ASSERT_NE(progress, nullptr);
    QFile file(path("show.rid2"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.settingFiles().WriteSettingFile(file));
    file.close();

    f.settingFiles().SetCurrentSettingFile(path("show.rid2"));
    f.settingFiles().ScheduleSettingFileRead(16, 4, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !progress->reports.empty() && progress->reports.back().finished; }, 5000));
    std::vector<int> percents;
    for (const auto& r : progress->reports) {
        percents.push_back(r.percent);
        EXPECT_EQ(r.title, QStringLiteral("File Open"));
        EXPECT_EQ(r.deviceName, QStringLiteral("Now loading"));
        EXPECT_EQ(r.item, QStringLiteral("RUV2_OPEN"));
    }
    // The pages' phase starts at 5 % and ends at 80 %.
    EXPECT_EQ(percents, (std::vector<int>{5, 80, 85, 90, 95, 100, 100}));
    EXPECT_FALSE(progress->reports[5].finished);
    EXPECT_EQ(form(1521)->count(WM_RECORDER_CLEAR_ALL), 1);
    EXPECT_EQ(form(1521)->count(WM_RESTART_MONITORING), 1);
    EXPECT_EQ(form(1500)->count(WM_REBUILD_DEVICE_TREE), 1);
    ASSERT_NE(form(1982)->last(WM_SSV_PAGE_COMMAND), nullptr);
    EXPECT_EQ(form(1982)->last(WM_SSV_PAGE_COMMAND)->wParam, 5u);

    // An unopenable file: the error box, then the finished report.
    const std::size_t shown = script->messages().size();
    progress->reports.clear();
    f.settingFiles().SetCurrentSettingFile(path("missing.rid2"));
    f.settingFiles().ScheduleSettingFileRead(0, 0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress->reports.size() == 1; }, 5000));
    ASSERT_EQ(script->messages().size(), shown + 1);
    EXPECT_EQ(script->messages().back().text, QStringLiteral("File Open Error"));
    EXPECT_EQ(script->messages().back().caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(script->messages().back().icon, 16);
    EXPECT_EQ(progress->reports[0].percent, 100);
    EXPECT_TRUE(progress->reports[0].finished);

    // While a device procedure runs nothing is reported.
    progress->reports.clear();
    g_busy = 1;
    f.settingFiles().SetCurrentSettingFile(path("show.rid2"));
    f.settingFiles().ScheduleSettingFileRead(16, 4, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form(1500)->count(WM_REBUILD_DEVICE_TREE) == 2; }, 5000));
    // The read runs to its end in the one timer callback.
    EXPECT_TRUE(progress->reports.empty());
    g_busy = 0;
}

TEST_F(ShellTest, SimpleStatusViewerTakesItsStoredPlaceAtStart)
{
    const struct {
        QString start, end;
        bool maximize;
        bool floating;
        bool storedFromKeys;
    } cases[] = {
        {"(100,50)", "(700,400)", false, false, true},
        {"(100,50)", "", false, false, false},      // one corner missing: the pane's own rectangle
        {"(100,50", "(700,400)", false, false, false}, // malformed
        {"(100,50)", "(700,400)", true, true, true},  // maximised: the keys keep the place to restore to
        {"(100,50)", "(700,400)", true, false, true}, // a docked pane is not maximised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + (c.maximize ? " maximised" : "") + (c.floating ? " floating" : ""));
        if (c.floating) {
            // A layout of the last start left the pane floating.
            CMainFrame& last = makeFrame(true, std::make_unique<ProgramPaneFactory>());
            last.dock(1982)->setFloating(true);
            ASSERT_TRUE(last.panes().SaveDockingLayout(false));
            frame.reset();
        }
        g_ssvStartPoint = c.start;
        g_ssvEndPoint = c.end;
        g_ssvMaximize = c.maximize ? 1 : 0;
        // The program's own viewer reads its keys.
        CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
        auto* ssv = dynamic_cast<SimpleStatusViewPane*>(f.paneWindow(1982));
        ASSERT_NE(ssv, nullptr);
        EXPECT_EQ(ssv->IsMaximizedState(), c.maximize && c.floating);
        if (c.storedFromKeys)
            EXPECT_EQ(ssv->StoredRect(), QRect(100, 50, 600, 350));
        else
            EXPECT_EQ(ssv->StoredRect(), f.dock(1982)->screenRect());
        frame.reset(); // its end saves the layout
        QFile::remove(path(CMainFrame::kNormalLayout));
    }
}

TEST_F(ShellTest, ClientViewKeepsTheStatusViewerFillingIt)
{
    // Any form will do: the view only keeps it filling the client area.
    struct FormFactory : StandInPaneFactory {
        QWidget* CreateStatusViewer(QWidget* parent) override { return new QWidget(parent); }
    } factory;
    QWidget frameStandIn;
    auto* viewPtr = new CChildView(factory, &frameStandIn);
    CChildView& view = *viewPtr;
    frameStandIn.show();
    view.resize(500, 300);
    ASSERT_NE(view.statusViewer(), nullptr);
    EXPECT_EQ(view.statusViewer()->geometry(), QRect(0, 0, 500, 300));
    // An empty client area (minimised frame) leaves the form as it was.
    view.resize(0, 0);
    EXPECT_EQ(view.statusViewer()->size(), QSize(500, 300));
    view.resize(640, 200);
    EXPECT_EQ(view.statusViewer()->size(), QSize(640, 200));
}

TEST_F(ShellTest, FloatingSimpleStatusViewerShowsItsTitleAndDragsOutOfTheMaximisedState)
{
    CMainFrame& f = makeFrame();
    f.show();
    auto* ssv = dynamic_cast<PlaceholderSimpleStatusView*>(f.paneWindow(1982));
    DockPane* d = f.dock(1982);
    d->setFloating(true);
    EXPECT_TRUE(ssv->titleDialogShown());

    // Maximised on its monitor: a press starts the frame's own drag.
    const int loads = ssv->loadCount();
    ssv->StoreRect(QRect(0, 0, 500, 300));
    ssv->SetMaximizedState(true);
    ASSERT_TRUE(f.panes().BeginSimpleStatusViewDrag(QPoint(400, 10)));
    EXPECT_TRUE(f.panes().IsSimpleStatusViewDragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(f.mapFromGlobal(QPoint(402, 10))), QPointF(402, 10),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &move);
    EXPECT_FALSE(f.panes().IsSimpleStatusViewDragging());
    EXPECT_FALSE(ssv->IsMaximizedState());
    EXPECT_EQ(d->size(), QSize(500, 300));
    EXPECT_EQ(ssv->loadCount(), loads + 1);

    // Not maximised: the docking framework drags as usual.
    EXPECT_FALSE(f.panes().BeginSimpleStatusViewDrag(QPoint(400, 10)));
    d->setFloating(false);
    EXPECT_FALSE(ssv->titleDialogShown());
}

TEST_F(ShellTest, SimpleStatusViewerDragRectangleStaysOnItsMonitor)
{
    const QRect monitor(1920, 0, 1280, 1024);
    const QRect stored(0, 0, 600, 300);
    const struct {
        QPoint cursor;
        QRect expected;
    } cases[] = {
        {{2560, 500}, {2260, 0, 600, 300}},  // centred under the cursor
        {{1930, 500}, {1920, 0, 600, 300}},  // pushed right onto the monitor
        {{3190, 500}, {2600, 0, 600, 300}},  // pushed left onto the monitor
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramePanes::SimpleStatusViewDragRect(stored, monitor, c.cursor), c.expected);
}

TEST_F(ShellTest, FrameScreenshot)
{
    theme::applyDarkTheme(*qApp);
    CMainFrame& f = makeFrame();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage shot = f.grab().toImage();
    EXPECT_EQ(shot.size(), f.size());
    saveScreenshot(shot, QStringLiteral("frame"));
}
