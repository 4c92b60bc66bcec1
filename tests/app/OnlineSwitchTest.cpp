// The online switch and the device commands: against an emulated system
// through the tool bar's buttons, and with recording stand-ins for the
// dialogs of other subsystems (search, add, reports, setting lock).
#include "EmulatedSystemFixture.h"
#include "common/DeviceRequests.h"
#include "common/OfflineAddCaller.h"
#include "common/Screenshot.h"
#include "config/LockPassword.h"

#include "app/OptRecvChLabelSet.h"
#include "app/ProgramShellServices.h"
#include "controls/XListCtrlChPlan.h"
#include "controls/XListEditBox.h"
#include "devsim/ReceiverModel.h"
#include "devsim/Layout.h"
#include "app/XToolBar.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/DeviceRegistration.h"
#include "devices/OnlineProc.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <map>
#include <numeric>

namespace {

using linktest::net;
using linktest::pumpFor;
using linktest::waitFor;

// A search stand-in that leaves what a custom-plan check reports.
struct ReportingServices : RecordingShellServices {
    // Left empty, this list makes a search report no mismatch, so a test can go online first and
    // fill it just before the search it wants flagged.
    std::vector<CustomMismatchEntry> mismatches;
    bool RunDeviceSearch(CMainFrame& frame, int mode) override
    {
        // The recording base runs first, so the call is logged and its result is passed on
        // unchanged; a mismatch alters the report but not the success of the search.
        const bool ok = RecordingShellServices::RunDeviceSearch(frame, mode);
        DeviceProcessReport& report = frame.devices().GetDeviceProcessReport();
        report.m_customMismatchList = mismatches;
        report.m_customMismatchFound = mismatches.empty() ? 0 : 1;
        return ok;
    }
};

// Nearly everything here reads the frame, so a test makes its frame before calling registration(),
// image(), grab() or statusViewer(). Tests with real devices call startSystem() first, then the
// frame, then registerSystem() unless the program's own search is to find the devices.
class OnlineSwitchTest : public EmulatedSystemTest {
protected:
    // The program's panes; a recording stand-in searches unless services are given.
    CMainFrame& makeProgramFrame(std::unique_ptr<ShellServices> s = std::make_unique<RecordingShellServices>())
    {
        return startProgram(std::move(s));
    }
    // Registered offline, as the operator adds them.
    void registerSystem()
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void; a failure ends the registration and not the calling test.
        for (std::uint32_t a : kRx)
            ASSERT_TRUE(registration().RegisterReceiver(net(a), false, kModelDezM08C));
        for (std::uint32_t a : {kSlot1, kSlot2})
            ASSERT_TRUE(registration().RegisterReceiver(net(a)));
        // The slots name the two receivers registered just above by the same addresses, but
        // without net(), unlike the register calls. The third slot is left empty.
        const BaseUnitSlotEntry entries[3] = {{true, kSlot1}, {true, kSlot2}, {false, 0}};
        ASSERT_TRUE(registration().RegisterBaseUnit(net(kZq), entries));
        ASSERT_TRUE(registration().RegisterRemoteUnit(net(kZav)));
        // As after saving: the base unit's slots are not news.
        frame->devices().GetDataManager()->Devices().SnapshotBaseUnits();
    }
    // Each call builds a new object around the same devices and the same caller, so what is
    // registered stays in the frame's data and not in the returned object.
    DeviceRegistration registration()
    {
        return DeviceRegistration(frame->devices(), caller);
    }

    // Gives null when the pane is not the real device list. image(), remoteUnitImage() and grab()
    // dereference the result, so they belong to tests that use makeProgramFrame(); tests on
    // makeFrame() read the pane's recorded messages through form() instead.
    CTreeDeviceForm* deviceList() const { return dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    int image(std::uint32_t host) const
    {
        return CViewTree::ItemImage(deviceList()->deviceTree()->FindItemByData(net(host)));
    }
    int remoteUnitImage() const
    {
        return CViewTree::ItemImage(deviceList()->remoteUnitTree()->topLevelItem(0));
    }
    // Where a person looks at the window: beside the test program.
    void grab(const char* name) const
    {
        // The tree is unfolded and the pending events are handled before the picture is taken, so
        // that it shows the present state and not a layout still waiting to be drawn.
        deviceList()->deviceTree()->expandAll();
        QCoreApplication::processEvents();
        saveScreenshot(*frame, QString::fromLatin1(name));
    }
    PlaceholderPane* statusViewer() const { return dynamic_cast<PlaceholderPane*>(frame->GetStatusViewer()); }

    OfflineAddCaller caller;
};

} // namespace

TEST_F(OnlineSwitchTest, TheToolBarTakesTheSystemOnlineWhereItIsPolledAndOfflineWhereThePollsStop)
{
    startSystem();
    makeProgramFrame();
    registerSystem();
    grab("online-switch-before");

    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    // All three are expected to be 0 once the switch has returned, although the program is now
    // online, so none of them can be read as a sign of being online.
    EXPECT_EQ(g_devicesConnected, 0);
    EXPECT_EQ(g_onlineProcRunning, 0);
    EXPECT_EQ(g_deviceProcessRunning, 0);
    EXPECT_TRUE(services->calls.contains("RunDeviceSearch 0"));
    for (std::uint32_t a : kRx)
        EXPECT_EQ(image(a), CTreeDeviceForm::kImageReceiver) << a;
    EXPECT_EQ(image(kZq), CTreeDeviceForm::kImageZq);
    EXPECT_EQ(remoteUnitImage(), CTreeDeviceForm::kImageZav);
    EXPECT_EQ(CXToolBar::imageOf(bar()->button(CXToolBar::kOnline)), CXToolBar::kImageCurrent);

    // Every kind is polled: receivers often, portable ones too.
    ASSERT_TRUE(waitFor([&] {
        // The counts are minimums, reached at different rates by the different kinds, so the test
        // does not depend on exact timing. The wait ends as soon as the four conditions hold
        // together.
        return polls(kRx[3]) >= 10 && polls(kSlot2) >= 2 && polls(kZq) >= 1 && polls(kZav) >= 1;
    }, 10000));

    // A device that is gone turns lost; the others stay connected.
    emu.setGone(kRx[0], true);
    EXPECT_TRUE(waitFor([&] { return image(kRx[0]) == CTreeDeviceForm::kImageReceiverLost; }, 10000));
    EXPECT_EQ(image(kRx[1]), CTreeDeviceForm::kImageReceiver);
    grab("online-switch-after");

    click(CXToolBar::kOffline);
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(CXToolBar::imageOf(bar()->button(CXToolBar::kOffline)), CXToolBar::kImageCurrent);
    // Without this wait a poll sent just before the switch could reach the log after the count
    // below is taken, and would pass for a poll sent while offline.
    ASSERT_TRUE(waitFor([&] { return emu.drained(); })); // the last polls are in the log
    const int before = polls(kRx[3]);
    pumpFor(400);
    EXPECT_EQ(polls(kRx[3]), before);
    // The base units' sockets are not stopped by going offline.
    EXPECT_NE(frame->devices().GetSocketManager()->FindZqSocket(net(kZq)), nullptr);
}

// The running program's services search for real: going online with nothing
// registered finds, registers and connects the whole emulated system.
TEST_F(OnlineSwitchTest, TheProgramsSearchFindsTheSystemWhenItGoesOnline)
{
    startSystem();
    makeProgramFrame(std::make_unique<ProgramShellServices>());
    // The count starts from 0, so the six receivers expected below can only have come from the
    // search.
    ASSERT_EQ(g_receiverCount, 0);

    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    EXPECT_EQ(g_receiverCount, 6); // four receivers and the base unit's two portable ones
    EXPECT_EQ(g_baseUnitCount, 1);
    EXPECT_EQ(g_remoteUnitCount, 1);
    for (std::uint32_t a : kRx)
        EXPECT_EQ(image(a), CTreeDeviceForm::kImageReceiver) << a;
    EXPECT_TRUE(waitFor([&] { return polls(kRx[3]) >= 5 && polls(kSlot1) >= 1; }, 10000));
}

// More receivers answer the search than the program takes: the limit's box
// shows with the "Search devices" dialog off the screen, and the search ends
// with as many receivers as the program takes.
TEST_F(OnlineSwitchTest, TheReceiverLimitBoxShowsWithTheSearchSteppedAside)
{
    // The argument is the number of extra receivers. With a limit of 41 and the six receivers of
    // the usual system, 41 - 6 + 1 gives 36 extra ones, 42 in total and so exactly one too many.
    startSystem(kMaxReceivers - kReceivers + 1);
    makeProgramFrame(std::make_unique<ProgramShellServices>());
    QStringList limitBoxes, underneath;
    // The former hook is kept so that the replacement can still run each dialog for real; the new
    // one only looks on before passing the dialog along.
    const auto runForReal = answer;
    answer = [&](QDialog& d) {
        const QString text = d.property("dezText").toString();
        if (text.contains(QStringLiteral("up to 41"))) {
            limitBoxes << text;
            // The look at the open windows has to happen here, while the box is about to run,
            // because afterwards the search dialog may be back on the screen.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<DeviceProcessDialog*>(w) && w->isVisible())
                    underneath << w->windowTitle();
        }
        return runForReal(d);
    };
    click(CXToolBar::kOnline);

    // Comparing with a list of one entry checks the wording and also that the box came up once,
    // not again for each further receiver.
    EXPECT_EQ(limitBoxes, QStringList{QStringLiteral("Dezodazizevedar detected exceeded the maximum number of "
                                                     "receivers that can be registered up to 41.\nPlease delete "
                                                     "some receivers that is not necessary.")});
    EXPECT_TRUE(underneath.isEmpty()) << "under the box: " << underneath.join('|').toStdString();
    EXPECT_EQ(g_receiverCount, kMaxReceivers);
}

// Online, Offline, Online again: the second switch connects every registered
// device in the connect box, whose bar counts them; a DEZ-M08CK receiver's
// band blocks are checked one after another, as the search checks them.
TEST_F(OnlineSwitchTest, GoingOnlineAgainConnectsEveryDeviceWhileTheConnectBoxCountsThem)
{
    using Requests = std::vector<std::string>;
    const std::uint32_t kBandBlockRx[2] = {devsim::ipv4(127, 0, 0, 6), devsim::ipv4(127, 0, 0, 7)};
    for (std::uint32_t a : kBandBlockRx)
        emu.addReceiver(a, kModelDezM08CK).setName("IEM");
    startSystem();
    makeProgramFrame(std::make_unique<ProgramShellServices>());
    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    ASSERT_EQ(g_receiverCount, kReceivers + 2);
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    // The logs are cleared below so that they hold nothing of the first switch. A request still on
    // its way would land in a cleared log and spoil the comparison, hence the wait.
    ASSERT_TRUE(waitFor([&] { return emu.drained(); }));
    const std::vector<std::uint32_t> devices{kZq, kRx[0], kRx[1], kRx[2], kRx[3], kBandBlockRx[0],
                                             kBandBlockRx[1], kSlot1, kSlot2, kZav};
    for (std::uint32_t a : devices)
        emu.clearLog(a);

    // The connect box as it runs, and what each device received from it.
    std::vector<int> counted;
    int range = -1;
    bool pictured = false;
    std::map<std::uint32_t, Requests> received;
    std::map<std::uint32_t, std::pair<std::int64_t, std::int64_t>> firstAndLast; // ms
    const auto runForReal = answer;
    answer = [&](QDialog& d) {
        // Several dialogs can pass through this hook. Those that are not the connect box run as
        // before, and the rest of the hook deals with the connect box alone.
        auto* box = dynamic_cast<COnlineProc*>(&d);
        if (!box)
            return runForReal(d);
        // Connected before exec(), because the step to 0 is expected as the first value and would
        // otherwise be missed. The maximum is read at each change, so the last one read is what
        // gets checked.
        QObject::connect(box->progressBar(), &QProgressBar::valueChanged, [&](int v) {
            counted.push_back(v);
            range = box->progressBar()->maximum();
        });
        // exec() blocks until the box closes, so a timer running in its event loop watches the
        // text from within. It looks every millisecond because the text may stand only briefly,
        // and it ends with this function.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pictured && box->text().contains(QStringLiteral("DEZ-M08CK"))) {
                pictured = true;
                saveScreenshot(*box, QStringLiteral("online-again-connect-box"));
            }
        });
        watch.start(1);
        const int result = d.exec();
        // The logs are read here, before the hook returns, and not after the click: once the
        // switch is complete, the polling would add its own requests to them.
        EXPECT_TRUE(waitFor([&] { return emu.drained(); }));
        for (std::uint32_t a : devices) {
            received[a] = devtest::requestsOf(emu, a);
            const auto frames = emu.frames(a);
            // front() and back() must not be called on an empty list. A device that received
            // nothing gets no times, and its empty request list then fails the comparison below.
            if (!frames.empty())
                firstAndLast[a] = {frames.front().timeMs, frames.back().timeMs};
        }
        return result;
    };
    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    EXPECT_TRUE(pictured);

    // One base unit, eight receivers, one remote unit: counted one by one.
    EXPECT_EQ(range, 10);
    // Eleven values for ten devices: the bar is expected to show 0 first and then 1 to 10, without
    // a step left out or repeated.
    std::vector<int> oneByOne(11);
    std::iota(oneByOne.begin(), oneByOne.end(), 0);
    EXPECT_EQ(counted, oneByOne);

    // A base unit's link is not stopped offline: a poll of it may come before the connect.
    const Requests& zq = received[kZq];
    // Whatever precedes the first S11 is dropped. If there is no S11 at all, find() gives the end,
    // the list is empty and the comparison fails, so a missing connect is not hidden.
    EXPECT_EQ(Requests(std::find(zq.begin(), zq.end(), "S11"), zq.end()), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    // Both kinds of receiver end with the same three requests. They differ in the middle: one
    // plain G8 and one plain G26 here, against G8/1, G8/2 and one G26 with a value for each band
    // block below.
    const Requests tail{"G50/1", "G50/2", "G16"};
    Requests readMode{"S11", "G1", "G2", "G8", "G7", "G26"};
    readMode.insert(readMode.end(), tail.begin(), tail.end());
    EXPECT_EQ(received[kRx[0]], readMode);
    // Each band block of the destination as the value byte, one after another.
    const std::vector<quint8> blocks = frame->devices().GetDataManager()->ChannelPlan().Codes().destinationBandBlocks.value(
        receiver(kBandBlockRx[0]).destinationCode);
    // With a single block the test could not show that the blocks are checked one after another. A
    // destination without an entry gives an empty list and is stopped here too.
    ASSERT_GT(blocks.size(), 1u);
    Requests bandBlocks{"S11", "G1", "G2", "G8/1", "G8/2", "G7"};
    // to_string() turns the code into digits, not into a character: blocks with codes 3 and 5
    // would give G26=3 and then G26=5, in the order of the table.
    for (quint8 code : blocks)
        bandBlocks.push_back("G26=" + std::to_string(code));
    bandBlocks.insert(bandBlocks.end(), tail.begin(), tail.end());
    for (std::uint32_t a : kBandBlockRx)
        EXPECT_EQ(received[a], bandBlocks) << std::hex << a;
    EXPECT_EQ(received[kZav], (Requests{"S11", "G16"}));
    // Base units, then receivers, then remote units, each chain whole.
    EXPECT_LT(firstAndLast[kZq].second, firstAndLast[kRx[0]].first);
    // The times are whole milliseconds, so a remote unit that is connected directly after the last
    // receiver may share its millisecond; hence less or equal here.
    EXPECT_LE(firstAndLast[kBandBlockRx[1]].second, firstAndLast[kZav].first);
    EXPECT_EQ(frame->devices().GetDeviceProcessReport().m_customMismatchFound, 0);
}

TEST_F(OnlineSwitchTest, AReceiverSilentFromTheStartIsShownLostAndNotPolled)
{
    startSystem();
    // Silent before the switch, the receiver never gets connected. This differs from the first
    // test, where a device is connected and then disappears, and is found lost through the polls.
    emu.setBehaviour(kRx[1], {.silent = true});
    makeProgramFrame();
    registerSystem();

    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    EXPECT_EQ(image(kRx[1]), CTreeDeviceForm::kImageReceiverLost);
    // The neighbours' polls are waited for first, as a count of 0 would mean nothing before the
    // polling had had time to go round several times.
    ASSERT_TRUE(waitFor([&] { return polls(kRx[0]) >= 5 && polls(kRx[2]) >= 5; }, 10000));
    EXPECT_EQ(polls(kRx[1]), 0);
}

TEST_F(OnlineSwitchTest, GoingOfflineWhileTheAnalyzerScansAsksFirst)
{
    CMainFrame& f = makeFrame();
    f.devices().OnOnlineMonitoring();
    ASSERT_EQ(g_online, 1);
    auto* analyzer = form(pane::SpectrumAnalyzer);
    // The pane may not exist yet at this point. It is then shown, which creates it, and has to be
    // looked up again since the first look-up gave null.
    if (!analyzer) {
        f.panes().ShowPane(pane::SpectrumAnalyzer);
        analyzer = form(pane::SpectrumAnalyzer);
    }
    ASSERT_NE(analyzer, nullptr);
    services->analyzerScanning = true;

    // No: still online, the tool bar shows the online state again.
    reply = 2;
    bar()->button(CXToolBar::kOffline)->click();
    ASSERT_FALSE(script->messages().empty());
    const platform::ShownMessage& asked = script->messages().back();
    EXPECT_EQ(asked.text, QStringLiteral("There are scanning receivers. If you change to Offline\r\nmode, receivers' "
                                         "frequency setting are changed.\r\nDo you want to change to Offline mode?"));
    EXPECT_EQ(asked.caption, QStringLiteral("Spectrum Analyzer"));
    EXPECT_EQ(asked.icon, 32);
    EXPECT_EQ(g_online, 1);
    EXPECT_EQ(CXToolBar::imageOf(bar()->button(CXToolBar::kOnline)), CXToolBar::kImageCurrent);
    EXPECT_EQ(CXToolBar::imageOf(bar()->button(CXToolBar::kOffline)), CXToolBar::kImageOther);

    // Yes: the analyzer is told to stop; the switch waits until it has.
    reply = 1;
    bar()->button(CXToolBar::kOffline)->click();
    // The order matters here: the analyzer hears of the offline state, with 0 as the value, while
    // g_online is still 1.
    EXPECT_EQ(analyzer->last(WM_ONLINE_STATE_CHANGED)->wParam, 0);
    // For 350 ms the analyzer still claims to scan and the program must stay online. Clearing the
    // flag afterwards is enough to finish the switch; no second click is made.
    pumpFor(350);
    EXPECT_EQ(g_online, 1);
    services->analyzerScanning = false;
    EXPECT_TRUE(waitFor([] { return g_online == 0; }, 2000));
}

TEST_F(OnlineSwitchTest, AFailedSearchGoesOfflineAndEndsTheGaveUpState)
{
    CMainFrame& f = makeFrame();
    f.devices().OnOnlineMonitoring();
    ASSERT_EQ(g_online, 1);
    EXPECT_TRUE(f.online().IsDeviceCommandEnabled(CMainFrame::kCmdSearchDevices));
    // Going online may already have sent this message, so the check below compares with the count
    // taken here and not with a fixed number.
    const int restarts = statusViewer()->count(WM_RESTART_MONITORING);

    services->searchSucceeds = false;
    // Set by hand, so that the 0 expected after the failed search shows that the state was really
    // ended and not just never begun.
    g_deviceProcedureGaveUp = 1;
    f.OnCommand(CMainFrame::kCmdSearchDevices);
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(g_devicesConnected, 0);
    EXPECT_EQ(g_deviceProcedureGaveUp, 0);
    EXPECT_EQ(statusViewer()->count(WM_RESTART_MONITORING), restarts + 1);
    EXPECT_EQ(statusViewer()->last(WM_ONLINE_STATE_CHANGED)->wParam, 0);
    EXPECT_EQ(form(pane::DeviceList)->last(WM_ONLINE_STATE_CHANGED)->wParam, 0);
    EXPECT_TRUE(f.online().IsDeviceCommandEnabled(CMainFrame::kCmdOnline));
    EXPECT_TRUE(f.online().IsDeviceCommandEnabled(CMainFrame::kCmdAddDevice));

    // A search during the switch that fails leaves the program offline too.
    f.devices().OnOnlineMonitoring();
    EXPECT_EQ(g_online, 0);
    services->searchSucceeds = true;
    f.devices().OnOnlineMonitoring();
    EXPECT_EQ(g_online, 1);
    EXPECT_TRUE(f.online().IsDeviceCommandEnabled(CMainFrame::kCmdSearchDevices));
}

TEST_F(OnlineSwitchTest, TheCustomCheckReportStopsListsAndRemovesTheFlaggedReceivers)
{
    auto s = std::make_unique<ReportingServices>();
    // The plain pointer is taken before the services are moved into the frame, as the mismatches
    // are filled in later, when the frame already holds them.
    ReportingServices* reporting = s.get();
    makeProgramFrame(std::move(s));
    for (std::uint32_t a : {kRx[0], kRx[1], kRx[2]})
        ASSERT_TRUE(registration().RegisterReceiver(net(a), false, kModelDezM08C));
    answer = [](QDialog&) { return 1; }; // the connect procedure is answered, not run
    frame->devices().OnOnlineMonitoring();
    ASSERT_EQ(g_online, 1);

    // The number after the address decides the outcome. With 1, kRx[0] loses its record and its
    // socket; with 0, kRx[1] stays registered but is marked lost and unconfirmed. kRx[2] is not
    // listed and must come through untouched.
    reporting->mismatches = {{std::int32_t(net(kRx[0])), 1}, {std::int32_t(net(kRx[1])), 0}};
    CMSocketManager& sockets = *frame->devices().GetSocketManager();
    for (std::uint32_t a : {kRx[1], kRx[2]}) {
        // The connect procedure was not run, so the connected and confirmed state is set by hand.
        // It is the opposite of what is expected for kRx[1], so that the change made by the search
        // can be seen.
        sockets.FindReceiverSocket(net(a))->SetLinkLost(false);
        sockets.FindReceiverSocket(net(a))->ConfirmCustomSetting();
    }
    frame->online().OnSearchDevices();

    EXPECT_EQ(services->calls.last(), QStringLiteral("ShowCustomCheckReport 2"));
    EXPECT_EQ(frame->devices().GetDataManager()->Devices().FindReceiver(net(kRx[0])), nullptr);
    EXPECT_EQ(sockets.FindReceiverSocket(net(kRx[0])), nullptr);
    CMMSocket* kept = sockets.FindReceiverSocket(net(kRx[1]));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->state.linkLost);
    EXPECT_FALSE(kept->customSettingConfirmed());
    EXPECT_EQ(image(kRx[1]), CTreeDeviceForm::kImageReceiverLost);
    EXPECT_FALSE(sockets.FindReceiverSocket(net(kRx[2]))->state.linkLost);
}

TEST_F(OnlineSwitchTest, SettingLockWithAWrongPasswordOnlyTellsSo)
{
    CMainFrame& f = makeFrame();
    g_settingLockOn = 1;
    // The program is given a hash, never the password itself, so the right password has to be
    // recognised by hashing what was typed.
    g_settingLockPasswordHash = makeLockPasswordHash(QStringLiteral("open sesame"));

    services->lockAccessTyped = QStringLiteral("wrong");
    f.OnCommand(CMainFrame::kCmdSettingLock);
    ASSERT_FALSE(script->messages().empty());
    EXPECT_EQ(script->messages().back().text, QStringLiteral("Inserted Password is incorrect!"));
    EXPECT_EQ(script->messages().back().caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(script->messages().back().icon, 64);
    EXPECT_FALSE(services->calls.contains("RunSettingLock"));
    EXPECT_EQ(g_settingLockOn, 1);

    // Cancel asks nothing more; the right password opens the lock dialog.
    const std::size_t shown = script->messages().size();
    services->lockAccessAccepted = false;
    // The typed text is still the wrong password. If it were checked despite the cancel, the
    // message would appear again and the count would grow.
    f.OnCommand(CMainFrame::kCmdSettingLock);
    EXPECT_EQ(script->messages().size(), shown);
    services->lockAccessAccepted = true;
    services->lockAccessTyped = QStringLiteral("open sesame");
    f.OnCommand(CMainFrame::kCmdSettingLock);
    EXPECT_TRUE(services->calls.contains("RunSettingLock"));
}

TEST_F(OnlineSwitchTest, CommandsAreEnabledByModeBusyStateAndLock)
{
    CMainFrame& f = makeFrame();
    // A case sets the four globals and names the commands that must be enabled; any other command
    // in the list below must then be disabled.
    struct Case {
        int online, busy, lock, receivers;
        std::vector<int> enabled;
    };
    using M = CMainFrame;
    // The first two rows differ only in having a receiver, which adds the three load commands.
    // Being online takes these and the omit list away and brings search, pairing and system
    // version. Busy and locked together leave just the setting lock and the system version.
    const Case cases[] = {
        {0, 0, 0, 0, {M::kCmdOnline, M::kCmdAddDevice, M::kCmdOmitList, M::kCmdSettingLock, M::kCmdChannelPlanAdviser}},
        {0, 0, 0, 1,
         {M::kCmdOnline, M::kCmdAddDevice, M::kCmdOmitList, M::kCommandLoadAllReceivers, M::kCommandLoadAllWithTransmitters,
          M::kCommandLoadSelected, M::kCmdSettingLock, M::kCmdChannelPlanAdviser}},
        {1, 0, 0, 1,
         {M::kCmdOnline, M::kCmdSearchDevices, M::kCmdAddDevice, M::kCmdPairingWizard, M::kCmdSettingLock,
          M::kCommandSystemVersion, M::kCmdChannelPlanAdviser}},
        {1, 1, 1, 1, {M::kCmdSettingLock, M::kCommandSystemVersion}},
    };
    // Only commands listed here are tested. A new command has to be added here as well as to the
    // rows in which it is enabled.
    const int all[] = {M::kCmdOnline, M::kCmdSearchDevices, M::kCmdAddDevice, M::kCmdOmitList,
                       M::kCommandLoadAllReceivers, M::kCommandLoadAllWithTransmitters, M::kCommandLoadSelected,
                       M::kCmdPairingWizard, M::kCmdSettingLock, M::kCommandSystemVersion,
                       M::kCmdChannelPlanAdviser};
    for (const Case& c : cases) {
        // The globals are written directly and no one is told, so the answer must be worked out
        // from them at the moment of asking.
        g_online = c.online;
        g_busy = c.busy;
        g_settingLockOn = c.lock;
        g_receiverCount = c.receivers;
        for (int id : all)
            EXPECT_EQ(f.online().IsDeviceCommandEnabled(id),
                      std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end())
                << id << " online " << c.online << " busy " << c.busy;
    }
    g_online = 0;
    services->analyzerScanning = true;
    EXPECT_FALSE(f.online().IsDeviceCommandEnabled(M::kCmdChannelPlanAdviser));
    // These globals outlive the test body, so the values forced by the table are put back to 0.
    g_busy = 0;
    g_settingLockOn = 0;
    g_receiverCount = 0;
}

TEST_F(OnlineSwitchTest, CancelledConnectOrSlotQuestionLeavesTheProgramOfflineUntold)
{
    CMainFrame& f = makeFrame();
    PlaceholderPane* list = form(pane::DeviceList);

    // The connect procedure cancelled: offline, and no pane was told.
    answer = [](QDialog& d) { return dynamic_cast<DeviceProcessDialog*>(&d) ? 0 : 1; };
    f.devices().OnOnlineMonitoring();
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(g_devicesConnected, 0);
    EXPECT_EQ(list->count(WM_ONLINE_STATE_CHANGED), 0);
    EXPECT_FALSE(services->calls.contains("RunDeviceSearch 0"));

    // Region 1 with a base unit's slots changed since the snapshot: asked.
    ASSERT_TRUE(registration().RegisterReceiver(net(kSlot1)));
    const BaseUnitSlotEntry entries[3] = {{true, kSlot1}, {false, 0}, {false, 0}};
    // Unlike registerSystem(), no snapshot is taken afterwards, so the base unit counts as changed
    // and the question comes up at the next switch.
    ASSERT_TRUE(registration().RegisterBaseUnit(net(kZq), entries));
    // The replies do not follow the order of the buttons: Save is 1, Don't save is 0 and Cancel is
    // 2.
    struct Case {
        int reply; // to the save question
        int online;
    };
    // Cancel; Save whose Save As is cancelled; Don't save.
    for (const Case c : {Case{2, 0}, Case{1, 0}, Case{0, 1}}) {
        const std::size_t shown = script->messages().size();
        answer = [&](QDialog& d) {
            // The Save reply leads on to a file dialog, which is refused here. That must stop the
            // switch just as Cancel does, since the changes were not saved.
            if (qobject_cast<QFileDialog*>(&d))
                return int(QDialog::Rejected);
            return dynamic_cast<DeviceProcessDialog*>(&d) ? 1 : c.reply;
        };
        bar()->button(CXToolBar::kOnline)->click();
        // The size from before the click is the index of the first message this round shows. The
        // assertion makes sure that there is one before it is read.
        ASSERT_GT(script->messages().size(), shown);
        EXPECT_TRUE(script->messages()[shown].text.startsWith(QStringLiteral("ZQs' configurations have been changed.")));
        EXPECT_EQ(script->messages()[shown].buttons,
                  (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
        EXPECT_EQ(g_online, c.online) << c.reply;
        EXPECT_EQ(CXToolBar::imageOf(bar()->button(CXToolBar::kOnline)),
                  c.online ? CXToolBar::kImageCurrent : CXToolBar::kImageOther);
    }
}

TEST_F(OnlineSwitchTest, GoingOfflineRebindsAndStopsPastAReceiverWithoutSocketWindow)
{
    CMainFrame& f = makeFrame();
    ASSERT_TRUE(registration().RegisterReceiver(net(kRx[0]), false, kModelDezM08C));
    ASSERT_TRUE(registration().RegisterReceiver(net(kRx[1]), false, kModelDezM08C));
    f.devices().OnOnlineMonitoring();
    ASSERT_EQ(g_online, 1);

    CDataManager& data = *f.devices().GetDataManager();
    std::int32_t ids[2];
    // The ids are copied out as bytes, which asks nothing of the alignment of the field in the
    // record.
    std::memcpy(ids, data.Devices().FindReceiver(net(kRx[1]))->channelIds, sizeof ids);
    // The two channels are placed on different pages, 0 and 2, and in rows 4 and 9, so the two
    // bindings expected below can be told apart and both pages are seen to be gone through.
    data.Devices().FindChannel(ids[0])->pageRows[0] = 4;
    data.Devices().FindChannel(ids[1])->pageRows[2] = 9;
    // The receiver keeps its record and loses its socket. The switch must pass over it and still
    // do the work for kRx[1] and send its last messages, which the checks at the end look for.
    f.devices().GetSocketManager()->RemoveReceiverSocket(net(kRx[0]));
    auto* viewer = dynamic_cast<PlaceholderStatusViewer*>(f.GetStatusViewer());
    // Going online may have bound channels already; clearing the list leaves only what going
    // offline adds.
    viewer->bindings.clear();

    // The same command switches both ways: it went online above, and called while online it now
    // goes offline.
    f.devices().OnOnlineMonitoring();
    EXPECT_EQ(g_online, 0);
    ASSERT_EQ(viewer->bindings.size(), 2u);
    EXPECT_EQ(viewer->bindings[0].row, 4);
    EXPECT_EQ(viewer->bindings[0].channelId, ids[0]);
    EXPECT_EQ(viewer->bindings[1].row, 9);
    EXPECT_EQ(viewer->bindings[1].address, net(kRx[1]));
    // The later notifications were sent too.
    EXPECT_EQ(form(pane::DeviceList)->last(WM_ONLINE_STATE_CHANGED)->wParam, 0);
    EXPECT_EQ(viewer->count(WM_REDRAW_STATUS), 1);
}

TEST_F(OnlineSwitchTest, AddPausesTheAnalyzerAndResumesItWhateverTheOutcome)
{
    CMainFrame& f = makeFrame(true, std::make_unique<RecordingRecorderFactory>());
    // Both panes must be shown before they are looked up below, or the casts may have nothing to
    // work on.
    f.panes().ShowPane(pane::SpectrumAnalyzer);
    f.panes().ShowPane(pane::ZuRadavOrevize);
    auto* analyzer = dynamic_cast<PlaceholderSpectrumAnalyzer*>(f.paneWindow(pane::SpectrumAnalyzer));
    auto* chart = recordingRecorder(pane::ZuRadavOrevize);
    ASSERT_NE(analyzer, nullptr);
    ASSERT_NE(chart, nullptr);
    const int restarts = statusViewer()->count(WM_RESTART_MONITORING);

    services->addAccepted = false;
    f.OnCommand(CMainFrame::kCmdAddDevice);
    // Comparing the whole list checks that the analyzer was paused once and with true. A refused
    // add must still resume it, but sends nothing to the recorder and does not restart the
    // monitoring.
    EXPECT_EQ(analyzer->pauses, std::vector<bool>{true});
    EXPECT_EQ(analyzer->resumes, 1);
    EXPECT_EQ(chart->count(WM_RECORDER_DEVICES_ADDED), 0);
    EXPECT_EQ(statusViewer()->count(WM_RESTART_MONITORING), restarts);

    services->addAccepted = true;
    f.OnCommand(CMainFrame::kCmdAddDevice);
    // The counters run on from the refused add: two resumes in total, but one message to the
    // recorder and one restart, as these belong to the accepted add alone.
    EXPECT_EQ(analyzer->resumes, 2);
    EXPECT_EQ(chart->count(WM_RECORDER_DEVICES_ADDED), 1);
    EXPECT_EQ(statusViewer()->count(WM_RESTART_MONITORING), restarts + 1);
    EXPECT_EQ(services->calls.count("RunDeviceAdd"), 2);
}

namespace {

// The label dialog's rows: "number|receiver|CH|transmitter|label".
QStringList labelRows(const COptRecvChLabelSet& d)
{
    // The cells are read as they are displayed, so the padding counts too: a one-digit number is
    // expected with a space in front, as in " 9".
    QStringList rows;
    CXListCtrlChPlan* g = d.grid();
    for (int r = 0; r < g->GetItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << g->GetCellText(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

ChannelRecord& channelOf(CMainFrame& f, std::uint32_t host, int k)
{
    // The receiver must be registered and k must be 0 or 1, since a receiver has two channel ids.
    // The reference returned is the program's own record, so writing to it changes what the dialog
    // will see.
    const ReceiverRecord* r = f.devices().GetDataManager()->Devices().FindReceiver(net(host));
    std::int32_t ids[2];
    std::memcpy(ids, r->channelIds, sizeof ids);
    return *f.devices().GetDataManager()->Devices().FindChannel(ids[k]);
}

void setText(char* field, const char* text)
{
    // The field must have at least 16 bytes. "Vocal" leaves 11 zero bytes behind it, while a text
    // of 16 characters or more fills the field without a closing zero.
    std::memset(field, 0, 16);
    std::memcpy(field, text, std::min<std::size_t>(16, std::strlen(text)));
}

} // namespace

TEST_F(OnlineSwitchTest, ChannelLabelsListEveryChannelCopyTransmitterNamesAndStoreIntoTheFileBlock)
{
    makeProgramFrame();
    registerSystem();
    CMainFrame& f = *frame;
    // Only this receiver gets a name; the others are therefore expected to appear as their address
    // in angle brackets.
    setText(f.devices().GetDataManager()->Devices().FindReceiver(net(kRx[1]))->receiverBlock.name, "Stage left");
    int n = 0;
    for (std::uint32_t host : {kRx[0], kRx[1], kRx[2], kRx[3], kSlot1, kSlot2})
        for (int k = 0; k < 2; ++k) {
            ChannelRecord& c = channelOf(f, host, k);
            // Twelve channels get the rows 11 down to 0, and the dialog shows the row plus one,
            // from 12 to 1. Counting down keeps the number from agreeing with the position in the
            // list by chance.
            const std::int32_t row = 11 - n++;
            std::memcpy(&c.pageRows[0], &row, sizeof row);
        }
    setText(channelOf(f, kRx[0], 0).transmitterSettings.transmitterName, "Vocal");
    setText(channelOf(f, kRx[0], 1).transmitterSettings.transmitterName, "<SLEEP>");
    // The label starts at byte 6 of the file block. This channel also has the sleeping name, so
    // the copy below must leave its stored label alone.
    setText(reinterpret_cast<char*>(channelOf(f, kRx[0], 1).fileBlock) + 6, "kept");

    COptRecvChLabelSet d(f);
    d.show();
    saveScreenshot(d, QStringLiteral("channel-labels"));
    // Stand-alone receivers by address, then the base unit's slots in order.
    EXPECT_EQ(labelRows(d), QStringList({
                                "12|<127.0.0.2>|CH1|Vocal|",
                                "11|<127.0.0.2>|CH2|<SLEEP>|kept",
                                "10|Stage left|CH1|<NO DATA>|",
                                " 9|Stage left|CH2|<NO DATA>|",
                                " 8|<127.0.0.4>|CH1|<NO DATA>|",
                                " 7|<127.0.0.4>|CH2|<NO DATA>|",
                                " 6|<127.0.0.5>|CH1|<NO DATA>|",
                                " 5|<127.0.0.5>|CH2|<NO DATA>|",
                                " 4|<127.0.0.11>|CH1|<NO DATA>|",
                                " 3|<127.0.0.11>|CH2|<NO DATA>|",
                                " 2|<127.0.0.12>|CH1|<NO DATA>|",
                                " 1|<127.0.0.12>|CH2|<NO DATA>|",
                            }));

    // The copy skips sleeping and silent transmitters.
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1596")), Qt::LeftButton);
    EXPECT_EQ(d.grid()->GetCellText(0, 4), QStringLiteral("Vocal"));
    EXPECT_EQ(d.grid()->GetCellText(1, 4), QStringLiteral("kept"));
    EXPECT_EQ(d.grid()->GetCellText(2, 4), QString());

    // A label typed in place: no upper-casing, at most 16 characters.
    QRect cell;
    // The rectangle is in the coordinates of the viewport, which is why the click goes there and
    // not to the grid. The edit box opens some time after the click and has to be waited for.
    ASSERT_TRUE(d.grid()->GetCellRect(2, 4, &cell));
    QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.grid()->editors().shownEditBox() != nullptr; }, 5000));
    // Eighteen characters are typed, of which the first sixteen, "Lead vocal mic o", may be
    // stored.
    QTest::keyClicks(d.grid()->editors().shownEditBox(), QStringLiteral("Lead vocal mic one"));
    // The edit box is still open when this button is clicked, so the dialog has to take over the
    // unfinished text before it closes.
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // With two rows to a receiver, the row with index 2 edited above is the first channel of the
    // second receiver.
    const ChannelRecord& stage = channelOf(f, kRx[1], 0);
    const std::uint32_t owner = net(kRx[1]);
    // Storing a label also writes whose it is: bytes 1 to 4 hold the receiver's address, byte 5
    // the low byte of the channel id and bytes 6 to 21 the label.
    EXPECT_EQ(std::memcmp(stage.fileBlock + 1, &owner, 4), 0);
    EXPECT_EQ(stage.fileBlock[5], std::uint8_t(stage.id & 0xFF));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stage.fileBlock) + 6, 16), QByteArray("Lead vocal mic o"));
    // The sixteen bytes are compared with their zero padding, so leftovers behind a short label
    // would be noticed.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(channelOf(f, kRx[0], 0).fileBlock) + 6, 16),
              QByteArray("Vocal").leftJustified(16, '\0'));
    EXPECT_EQ(channelOf(f, kRx[0], 1).fileBlock[6], 'k');
}

TEST_F(OnlineSwitchTest, ChannelLabelsFollowTheTransmitterNamesWhileOnline)
{
    startSystem();
    makeProgramFrame();
    registerSystem();
    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    ASSERT_TRUE(waitFor([&] { return polls(kRx[1]) >= 2; }, 10000));

    COptRecvChLabelSet d(*frame);
    auto* rx = dynamic_cast<devsim::ReceiverModel*>(emu.find(kRx[1]));
    ASSERT_NE(rx, nullptr);
    {
        // The emulated receiver's data is changed under its own mutex. The block ends before the
        // wait below, because holding the lock there could keep the receiver from answering the
        // very poll that brings the new name.
        std::lock_guard lock(rx->mutex());
        auto& tx = rx->channels[0].tx;
        // The whole 16-byte name is cleared first, as "Guitar" covers six bytes and the end of a
        // longer old name would otherwise remain.
        std::fill(tx.begin() + devsim::layout::tx::Name, tx.begin() + devsim::layout::tx::Name + 16, 0);
        std::memcpy(tx.data() + devsim::layout::tx::Name, "Guitar", 6);
        tx[devsim::layout::tx::BatteryValid] = 1;
    }
    // Row 2 is the first channel of kRx[1] and column 3 its transmitter's name. The dialog is not
    // touched in between, so the new name must reach the grid by way of the polling.
    EXPECT_TRUE(waitFor([&] { return d.grid()->GetCellText(2, 3) == QLatin1String("Guitar"); }, 5000));
}
