// The frame's answers and switches over the registered devices' socket
// windows, against emulated devices: polling stopped and resumed, a device
// that goes silent reported disconnected, and a base unit's connections
// closed with its slot receivers'.
#include "ShellFixture.h"

#include "app/ProgramPaneFactory.h"
#include "common/OfflineAddCaller.h"
#include "controls/PaneMessages.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"

#include "devices/DeviceRegistration.h"
#include "devices/ProcedureFlags.h"
#include "devices/SystemVersionResult.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::pumpFor;
using linktest::waitFor;

// Checks how the frame's device services treat registered devices as their connections come, stop
// and fail. Each test starts the emulator, builds a frame, registers devices while offline and
// then sets g_online and clears the link-lost flag through connect where it needs live links. What
// happens next is read from three sides: the emulator's log and open connections, the sockets'
// state, and the images in the device list. Frames travel asynchronously, so the tests wait for a
// condition or let the emulator drain before they compare counts.
constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kLostRx = ipv4(127, 0, 0, 3);
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 10);
constexpr std::uint32_t kSlot1 = ipv4(127, 0, 0, 11);
constexpr std::uint32_t kSlot2 = ipv4(127, 0, 0, 12);

class DeviceStateTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
    }
    void TearDown() override
    {
        // The frame is inherited, so it would outlive emu and caller, which are members of this
        // class and are destroyed earlier. Resetting it here ends its sockets while both still
        // exist.
        frame.reset();
        emu.stop();
        ShellTest::TearDown();
    }

    // Registered offline, as the operator adds them.
    void registerReceiver(std::uint32_t host, bool housed = false)
    {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(DeviceRegistration(frame->devices(), caller)
                        .RegisterReceiver(net(host), housed, kModelDezM08CK));
    }
    void registerBaseUnit(std::uint32_t host, const BaseUnitSlotEntry (&entries)[3])
    {
        ASSERT_TRUE(DeviceRegistration(frame->devices(), caller)
                        .RegisterBaseUnit(net(host), entries));
    }
    // What a successful connect leaves.
    CMMSocket* connect(CMMSocket* socket)
    {
        // Null is passed through, so a lookup's result can be handed in directly; a test that goes
        // on to use the socket checks it itself.
        if (socket)
            socket->SetLinkLost(false);
        return socket;
    }
    // Counts the Status frames logged for the host over the whole test, so a test compares counts
    // taken at two moments.
    int polls(std::uint32_t host) const { return int(emu.frames(host, cmd::Status).size()); }
    // The program's panes, with the real device list.
    CMainFrame& makeProgramFrame() { return makeFrame(true, std::make_unique<ProgramPaneFactory>()); }
    // The cast needs the real device list, so image() is for tests that built their frame with
    // makeProgramFrame.
    CTreeDeviceForm* deviceList() const { return dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    int image(std::uint32_t host) const
    {
        return CViewTree::ItemImage(deviceList()->FindItemByData(net(host)));
    }

    devsim::NetEmulator emu;
    OfflineAddCaller caller;
};

const BaseUnitSlotEntry kNoSlots[3] = {};

} // namespace

TEST_F(DeviceStateTest, StatusPollingStopsEveryPollAndResumesAllButTheLostDevices)
{
    emu.addReceiver(kRx);
    emu.addReceiver(kLostRx);
    emu.addBaseUnit(kZq);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    CMainFrame& f = makeFrame();
    registerReceiver(kRx);
    registerReceiver(kLostRx);
    registerBaseUnit(kZq, kNoSlots);
    g_online = 1;
    CMSocketManager& sockets = *f.devices().GetSocketManager();
    // kLostRx gets no connect, so its link still counts as lost when polling starts; the last
    // check of this test relies on that.
    connect(sockets.FindReceiverSocket(net(kRx)));
    connect(sockets.FindZqSocket(net(kZq)));

    f.devices().SetStatusPolling(1);
    ASSERT_TRUE(waitFor([&] { return polls(kRx) >= 3 && polls(kZq) >= 1; }));

    f.devices().SetStatusPolling(0);
    // A poll already on its way could otherwise be logged after the counts are taken and look like
    // one sent after the stop.
    ASSERT_TRUE(waitFor([&] { return emu.drained(); })); // the last polls are in the log
    const int rx = polls(kRx), zq = polls(kZq);
    pumpFor(g_statusIntervalZq + 300); // longer than either interval
    EXPECT_EQ(polls(kRx), rx);
    EXPECT_EQ(polls(kZq), zq);

    // Sent while polling is off, so an unchanged count shows that the value 2 doesn't switch it
    // on.
    f.devices().SetStatusPolling(2); // no such switch
    pumpFor(200);
    EXPECT_EQ(polls(kRx), rx);

    f.devices().SetStatusPolling(1);
    // Measured from the counts at the stop: had rx been 4, the wait would end at 7 logged polls,
    // three of them new.
    EXPECT_TRUE(waitFor([&] { return polls(kRx) >= rx + 3 && polls(kZq) > zq; }));
    // The log covers both polling periods, so zero means the lost receiver was skipped in the
    // first one too.
    EXPECT_EQ(polls(kLostRx), 0);
}

TEST_F(DeviceStateTest, AReceiverIsDisconnectedOfflineWithoutAWindowAndOnceItWentSilent)
{
    emu.addReceiver(kRx);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    CMainFrame& f = makeProgramFrame();
    registerReceiver(kRx);
    CMMSocket* socket = connect(f.devices().GetSocketManager()->FindReceiverSocket(net(kRx)));
    ASSERT_NE(socket, nullptr);
    const ModelHost& model = f.devices().GetDataManager()->host();
    LinkHost& link = f.devices().GetSocketManager()->host();

    // Offline every device answers disconnected, and its link is flagged lost.
    EXPECT_TRUE(f.devices().IsReceiverDisconnected(net(kRx)));
    EXPECT_TRUE(socket->state.linkLost);

    g_online = 1;
    // The offline query above has a side effect: it flagged the link lost. The flag must be
    // cleared again, as polling passes over lost devices.
    connect(socket);
    f.devices().SetStatusPolling(1);
    // Waits for the confirmed custom setting as well, because customSettingState is expected to be
    // true below.
    ASSERT_TRUE(waitFor([&] { return polls(kRx) >= 2 && socket->customSettingConfirmed(); }));
    // The same answer has to come by three routes: the device services, the data manager's host
    // and the socket manager's host.
    EXPECT_FALSE(f.devices().IsReceiverDisconnected(net(kRx)));
    EXPECT_FALSE(model.isReceiverDisconnected(net(kRx)));
    EXPECT_FALSE(link.isDisconnected(kKindReceiver, net(kRx)));
    EXPECT_TRUE(model.customSettingState(net(kRx)));

    // The receiver goes silent after it has answered polls, so the loss must be noticed on a
    // working link.
    devsim::NetBehaviour silent;
    silent.silent = true;
    emu.setBehaviour(kRx, silent);
    g_networkTimeout = testnet::kSilentDeviceTimeoutMs; // the one device is silent: given up after short tries
    // The loss shows only after the tries have timed out, hence the limit of 10 seconds.
    EXPECT_TRUE(waitFor([&] { return f.devices().IsReceiverDisconnected(net(kRx)); }, 10000));
    EXPECT_TRUE(model.isReceiverDisconnected(net(kRx)));
    EXPECT_TRUE(link.isDisconnected(kKindReceiver, net(kRx)));
    EXPECT_EQ(image(kRx), CTreeDeviceForm::kImageReceiverLost);

    // Devices without a socket window, of every kind.
    EXPECT_TRUE(f.devices().IsReceiverDisconnected(net(kLostRx)));
    EXPECT_TRUE(f.devices().IsZqDisconnected(net(kZq)));
    // kRx is registered as a receiver, so asking for it as another kind finds no window: the kind
    // counts as well as the address.
    EXPECT_TRUE(f.devices().IsZavDisconnected(net(kRx)));
    EXPECT_FALSE(model.customSettingState(net(kLostRx)));
}

TEST_F(DeviceStateTest, ClosingABaseUnitClosesItsSlotReceiversAndShowsThemLost)
{
    emu.addBaseUnit(kZq, {kSlot1, kSlot2, 0});
    emu.addReceiver(kRx);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    CMainFrame& f = makeProgramFrame();
    // The two slot receivers are registered as housed and before the base unit whose entries name
    // them. kRx stands alone and serves as the control.
    registerReceiver(kSlot1, true);
    registerReceiver(kSlot2, true);
    registerReceiver(kRx);
    // Slot addresses are plain host values here, while registration calls and lookups take them
    // through net().
    const BaseUnitSlotEntry entries[3] = {{true, kSlot1}, {true, kSlot2}, {false, 0}};
    registerBaseUnit(kZq, entries);
    g_online = 1;
    CMSocketManager& sockets = *f.devices().GetSocketManager();
    const std::uint32_t all[] = {kSlot1, kSlot2, kZq, kRx};
    for (std::uint32_t host : all)
        connect(host == kZq ? sockets.FindZqSocket(net(host)) : sockets.FindReceiverSocket(net(host)));
    // Setting g_online directly notifies nobody, so the device list is told of the online state by
    // message.
    platform::sendMessage(f.devices().GetDeviceListWnd(), WM_ONLINE_STATE_CHANGED, 1);
    f.devices().SetStatusPolling(1);
    // Every device must have its one connection open first; otherwise the zero counts after the
    // close would prove nothing.
    ASSERT_TRUE(waitFor([&] {
        for (std::uint32_t host : all)
            if (emu.openConnections(host) != 1)
                return false;
        return true;
    }));

    // Only the base unit's address is given; its slot receivers have to be found from it.
    f.devices().CloseDeviceSockets(net(kZq));
    EXPECT_TRUE(waitFor([&] {
        return emu.openConnections(kSlot1) == 0 && emu.openConnections(kSlot2) == 0 && emu.openConnections(kZq) == 0;
    }));
    EXPECT_EQ(image(kSlot1), CTreeDeviceForm::kImageReceiverLost);
    EXPECT_EQ(image(kSlot2), CTreeDeviceForm::kImageReceiverLost);
    EXPECT_EQ(image(kZq), CTreeDeviceForm::kImageZqLost);
    // The receiver outside the unit keeps its image, its connection and its link.
    EXPECT_EQ(image(kRx), CTreeDeviceForm::kImageReceiver);
    EXPECT_TRUE(sockets.FindReceiverSocket(net(kSlot1))->state.linkLost);
    EXPECT_TRUE(sockets.FindZqSocket(net(kZq))->state.linkLost);
    EXPECT_EQ(emu.openConnections(kRx), 1);
    EXPECT_FALSE(sockets.FindReceiverSocket(net(kRx))->state.linkLost);

    // A receiver alone.
    f.devices().CloseDeviceSockets(net(kRx));
    EXPECT_TRUE(waitFor([&] { return emu.openConnections(kRx) == 0; }));
    EXPECT_EQ(image(kRx), CTreeDeviceForm::kImageReceiverLost);
}

TEST_F(DeviceStateTest, TheSystemVersionCommandRunsTheQueryOnlineOnly)
{
    emu.addReceiver(kRx);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    CMainFrame& f = makeFrame();
    registerReceiver(kRx);
    std::vector<std::string> shown;
    std::uint8_t runningDuringQuery = 0;
    // Records the dialogs in the order they come. The result dialog is answered without being run,
    // and the running flag is read at that moment; the others run normally.
    answer = [&](QDialog& d) {
        shown.push_back(d.objectName().toStdString());
        if (dynamic_cast<CSystemVersionResult*>(&d)) {
            runningDuringQuery = g_versionInfoRunning;
            return 1;
        }
        return d.exec();
    };

    f.OnCommand(CMainFrame::kCommandSystemVersion);
    EXPECT_TRUE(shown.empty());

    g_online = 1;
    f.OnCommand(CMainFrame::kCommandSystemVersion);
    EXPECT_EQ(shown, (std::vector<std::string>{"407", "408"}));
    // The variable starts at 0, so 1 shows both that the result dialog came and that the flag was
    // set at the time.
    EXPECT_EQ(runningDuringQuery, 1);
    EXPECT_EQ(g_versionInfoRunning, 0);
    EXPECT_EQ(g_deviceProcessRunning, 0);
    EXPECT_EQ(emu.frames(kRx, cmd::ModelCode).size(), 1u);
    // No channel plan beside this program: the destination is unknown, so the
    // receiver's connection is closed rather than polled again.
    EXPECT_TRUE(f.devices().IsReceiverDisconnected(net(kRx)));
    ASSERT_TRUE(waitFor([&] { return emu.drained(); }));
    pumpFor(300);
    // One Status frame in all: after the drain and another 300 ms, no further poll has followed.
    EXPECT_EQ(polls(kRx), 1);
}
