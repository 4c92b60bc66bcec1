/*
 * Checks the blink phases first alone, with hand-fed tick values, and then through the frame's own
 * timers, followed by the tool bar's states and the timers that act after start-up. The frame and
 * its bar work from globals such as g_online, g_receiverCount and g_loadMode, which the tests set
 * directly. A bare assignment notifies nobody, so a test then calls UpdateBlinkTick, sends
 * WM_ONLINE_STATE_CHANGED or lets a timer run before it looks at the result. Time comes from a
 * manual clock where exact intervals matter.
 */
#include "ShellFixture.h"

#include "app/BlinkPhases.h"
#include "app/ProgramPaneFactory.h"
#include "app/ShellMessages.h"
#include "app/XToolBar.h"
#include "platform/TimerService.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

TEST(BlinkPhases, AdvanceAtMostOncePer500Ms)
{
    BlinkPhases b;
    b.reset(1000);
    // Phases 1, 2 and 3 count the same advances modulo 2, 3 and 4. The last step is the fifth
    // advance, hence 1, 2 and 1. A late tick still advances once: 2600 comes 600 ms after 2000 and
    // moves each phase by one, not more.
    const struct {
        std::uint32_t now;
        bool advances;
        int p1, p2, p3;
    } steps[] = {
        {1020, false, 0, 0, 0}, {1499, false, 0, 0, 0}, {1500, true, 1, 1, 1}, {1999, false, 1, 1, 1},
        {2000, true, 0, 2, 2},  {2600, true, 1, 0, 3},  {3200, true, 0, 1, 0},
        {100, false, 0, 1, 0},  // the tick wrapped: start again from here
        {600, true, 1, 2, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(b.onTimer(s.now), s.advances);
        // Phase 0 is the steady one: it stays 0 through every advance.
        EXPECT_EQ(b.phase(0), 0);
        EXPECT_EQ(b.phase(1), s.p1);
        EXPECT_EQ(b.phase(2), s.p2);
        EXPECT_EQ(b.phase(3), s.p3);
    }
}

TEST_F(ShellTest, BlinkPhasesIgnoreHowManyTimersFire)
{
    // The clock is a local of the test while the frame belongs to the fixture, so the frame would
    // outlive it without the reset at the end.
    platform::ManualTimerService clock(5000);
    CMainFrame& f = makeFrame(false);
    f.setTimerService(clock);
    ASSERT_TRUE(f.Create());
    g_online = 1; // only live rows blink
    f.statusShell().UpdateBlinkTick();
    EXPECT_TRUE(f.hasTimer(CMainFrame::kTimerTick));
    // Extra frame timers firing every few ms do not speed the blinking up.
    f.setTimer(CMainFrame::kTimerRefresh, 3);
    f.setTimer(CMainFrame::kTimerScreenSaver, 7);
    clock.advance(2010);
    // From 5000 to 7010 there are four whole steps of 500 ms, with 10 ms to spare. Counting timer
    // calls instead would give hundreds.
    EXPECT_EQ(f.statusShell().blinkPhases().advances(), 4);
    g_online = 0;
    frame.reset(); // before its clock
}

// Nothing blinks with both status viewers closed or offline: the frame's
// 20 ms tick stops, and opening either viewer online starts it again.
TEST_F(ShellTest, TheBlinkTickRunsOnlyWhileAStatusViewerCanBeSeen)
{
    g_startupExeFixed = 1;
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // OnViewPane toggles a pane, so the current state is asked first; an unconditional call could
    // open the viewer that has to start closed.
    if (f.panes().PaneVisibleFlag(pane::SimpleStatusViewer))
        f.panes().OnViewPane(pane::SimpleStatusViewer);
    if (!f.panes().PaneVisibleFlag(pane::DeviceList))
        f.panes().OnViewPane(pane::DeviceList);
    const auto ticking = [&] {
        // Pending events run first, so that a pane's show or hide has reached the frame before its
        // timer is looked at.
        QCoreApplication::processEvents();
        return f.hasTimer(CMainFrame::kTimerTick);
    };
    EXPECT_FALSE(ticking()); // offline
    g_online = 1;
    f.statusShell().UpdateBlinkTick();
    EXPECT_TRUE(ticking());

    // The main status viewer closes while the simple one is closed too, so no viewer is left to
    // blink.
    f.panes().OnViewStatusViewer();
    ASSERT_FALSE(f.panes().PaneVisibleFlag(pane::StatusViewer));
    EXPECT_FALSE(ticking());
    f.panes().OnViewPane(pane::SimpleStatusViewer);
    EXPECT_TRUE(ticking());
    // Each viewer is opened and closed by itself, which shows that either one is enough to keep
    // the tick alive.
    f.panes().OnViewPane(pane::SimpleStatusViewer);
    EXPECT_FALSE(ticking());
    f.panes().OnViewStatusViewer();
    EXPECT_TRUE(ticking());
    g_online = 0;
    f.statusShell().UpdateBlinkTick();
    EXPECT_FALSE(ticking());
}

TEST_F(ShellTest, ToolBarLoadListFollowsTheRegion)
{
    const struct {
        int location;
        QStringList texts;
    } cases[] = {
        {1, {"All ZQs and RXs", "All ZQs, RXs and TXs", "Select ZQs, RXs and TXs"}},
        {2, {"All RXs", "All RXs and TXs", "Select RXs and TXs"}},
        {4, {"All RXs", "All RXs and TXs", "Select RXs and TXs"}},
    };
    for (const auto& c : cases) {
        // The region has to be set before the frame is made, since each case reads the list of a
        // newly built tool bar.
        g_location = c.location;
        CMainFrame& f = makeFrame();
        QComboBox* list = f.GetToolBar()->loadScope();
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        EXPECT_EQ(texts, c.texts) << c.location;
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEnabled());
    }
}

TEST_F(ShellTest, ToolBarButtonsFollowTheDeviceCountAndTheModes)
{
    CMainFrame& f = makeFrame();
    f.show();
    CXToolBar* bar = f.GetToolBar();
    auto image = [&](int id) { return CXToolBar::imageOf(bar->button(id)); };
    EXPECT_EQ(image(CXToolBar::kDetail), CXToolBar::kImageCurrent);
    EXPECT_EQ(image(CXToolBar::kSimple), CXToolBar::kImageOther);
    EXPECT_EQ(image(CXToolBar::kOffline), CXToolBar::kImageCurrent);
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageOther);
    EXPECT_FALSE(bar->button(CXToolBar::kLoadSettings)->isEnabled());
    EXPECT_TRUE(bar->button(CXToolBar::kDisplaySettings)->isEnabled());
    // Both buttons keep a fixed distance from the right edge, Offline 64 pixels to the left of
    // Online.
    EXPECT_EQ(bar->button(CXToolBar::kOnline)->x(), bar->width() - 72);
    EXPECT_EQ(bar->button(CXToolBar::kOffline)->x(), bar->width() - 136);

    // A registered device enables loading at the next offline notice; removing it disables again.
    g_receiverCount = 1;
    // The bar looks at the device counts when a notice arrives, so each change of a count below is
    // followed by one.
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0);
    EXPECT_TRUE(bar->button(CXToolBar::kLoadSettings)->isEnabled());
    EXPECT_TRUE(bar->loadScope()->isEnabled());
    g_receiverCount = 0;
    // A base unit alone is enough; no receiver has to be registered.
    g_baseUnitCount = 1;
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0);
    EXPECT_TRUE(bar->button(CXToolBar::kLoadSettings)->isEnabled());
    g_baseUnitCount = 0;
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0);
    EXPECT_FALSE(bar->button(CXToolBar::kLoadSettings)->isEnabled());
    g_receiverCount = 2;
    // Two receivers are registered here, yet loading is disabled: being online outweighs the
    // count.
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 1);
    EXPECT_FALSE(bar->button(CXToolBar::kLoadSettings)->isEnabled());
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageCurrent);
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 2); // switching: nothing changes
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageCurrent);
    // Back to offline, so that the clicks below start from the Online button not being current.
    platform::sendMessage(bar->handle(), WM_ONLINE_STATE_CHANGED, 0);

    // Online while a device procedure runs: nothing happens.
    services->calls.clear();
    g_busy = 1;
    bar->button(CXToolBar::kOnline)->click();
    EXPECT_TRUE(services->calls.isEmpty());
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageOther);
    g_busy = 0;
    bar->button(CXToolBar::kOnline)->click();
    EXPECT_EQ(g_online, 1);
    EXPECT_EQ(services->calls, QStringList{"RunDeviceSearch 0"});
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageCurrent);
    bar->button(CXToolBar::kOnline)->click(); // already online: nothing
    EXPECT_EQ(services->calls.size(), 1);
    bar->button(CXToolBar::kOffline)->click();
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(image(CXToolBar::kOnline), CXToolBar::kImageOther);

    // Detail while the status viewer already is the main display: nothing.
    bar->button(CXToolBar::kDetail)->click();
    EXPECT_EQ(g_mainDisplay, 0);
    EXPECT_FALSE(QFile::exists(path(CMainFrame::kBackupLayout)));

    // Load settings by the chosen scope: its confirmation, then the load.
    const char* expected[] = {"Are you sure you want to send all settings to all devices?",
                              "Are you sure you want to send all settings to all devices?",
                              "Are you sure you want to send all settings to your select devices?"};
    // Loading is possible here because the bar is offline again and g_receiverCount is still 2.
    // The first two scopes ask the same question, so g_loadMode is what tells them apart.
    for (int i = 0; i < 3; ++i) {
        services->calls.clear();
        bar->loadScope()->setCurrentIndex(i);
        bar->OnLoadScopeChanged(i);
        EXPECT_EQ(g_loadMode, i);
        const int dialogs = script->dialogCount();
        bar->button(CXToolBar::kLoadSettings)->click();
        EXPECT_EQ(script->messages().back().text, QString::fromLatin1(expected[i]));
        // The selection dialog, the question and the load dialog; or the question and the load.
        EXPECT_EQ(script->dialogCount() - dialogs, i == 2 ? 3 : 2);
        // The load leaves the chosen scope in place and has cleared its running flag by the time
        // the click returns.
        EXPECT_EQ(g_loadMode, i);
        EXPECT_EQ(g_loadingSettings, 0);
    }
    bar->button(CXToolBar::kDisplaySettings)->click();
    EXPECT_EQ(services->calls.last(), QStringLiteral("OnDisplaySettings"));
}

TEST_F(ShellTest, StartUpTimersWaitForTheirConditions)
{
    platform::ManualTimerService clock;
    // These are set before Create, so that the frame finds them when it sets up its start-up
    // timers.
    g_openFileAtStart = 1;
    g_startupVevFixed = 1;
    g_startupVevMode = 2;
    CMainFrame& f = makeFrame(false);
    f.setTimerService(clock);
    ASSERT_TRUE(f.Create());

    // Auto load waits for the end of start-up, looking again every 100 ms.
    const auto loads = [this] {
        // Counts how often the load question was shown, which stands for the number of loads
        // started.
        int n = 0;
        for (const platform::ShownMessage& m : script->messages())
            n += m.text == "Are you sure you want to send all settings to all devices?";
        return n;
    };
    // Many 100 ms looks pass here without a load, and the timer has to survive them all.
    clock.advance(1000);
    EXPECT_EQ(loads(), 0);
    EXPECT_TRUE(f.hasTimer(CMainFrame::kTimerAutoLoad));
    g_startupDone = 1;
    // One more interval is enough once start-up is done. The timer is then gone, so the load
    // cannot repeat.
    clock.advance(100);
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(g_loadMode, 1); // with transmitters
    EXPECT_FALSE(f.hasTimer(CMainFrame::kTimerAutoLoad));

    // Go online after start.
    f.setOneShotTimer(CMainFrame::kTimerGoOnline, 1000);
    clock.advance(1000);
    EXPECT_EQ(g_online, 1);
    EXPECT_EQ(services->calls.count("RunDeviceSearch 0"), 1);

    // Going offline waits for the analyzer's scan to end.
    services->analyzerScanning = true;
    f.setOneShotTimer(CMainFrame::kTimerWaitScanEnd, 100);
    // The one-shot first fires after 100 ms, while the scan still runs. Going offline after the
    // scan ends therefore proves that it was set again.
    clock.advance(500);
    EXPECT_EQ(g_online, 1);
    services->analyzerScanning = false;
    clock.advance(100);
    EXPECT_EQ(g_online, 0);
    frame.reset(); // before its clock
}
