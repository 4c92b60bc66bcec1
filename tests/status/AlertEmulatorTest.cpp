// Alerts from emulated receivers through the real link into the message log
// and the alert viewer; the viewer's hold and drain run on simulated time.
#include "AlertLogFixture.h"

#include "link/LinkFixture.h"

namespace alertlog {
namespace {

using linktest::ipv4;
using linktest::net;
using linktest::waitFor;

// The link's two copies of every alert, as the program's host sends them.
class RoutingLinkHost : public FakeLinkHost {
public:
    // Not owned. While it is null, alerts are recorded by the base class but not passed on to the
    // windows.
    CMessageFrame* frame = nullptr;
    void alertEvent(std::uint8_t kind, const AlertEvent& e) override
    {
        FakeLinkHost::alertEvent(kind, e);
        if (!frame)
            return;
        // Each window gets a payload of its own, made anew for each message, so the two do not
        // share one event.
        for (platform::Handle to : {frame->MessageLogHandle(), frame->AlertViewerHandle()})
            platform::sendMessage(to, platform::Message(linkmsg::WM_ALERT_EVENT, kind, 0,
                                                        platform::makePayload<AlertEvent>(e)));
    }
};

// Joins the real link, talking to emulated devices in real time, to the log and viewer windows,
// whose timers the tests advance by hand. Waiting for an event therefore does not move the viewer;
// only timers.advance does.
class AlertsFromDevices : public AlertLogTest {
protected:
    // Declared before the socket manager that is built on it, so it is destroyed after it.
    RoutingLinkHost link;
    std::unique_ptr<CMSocketManager> linkSockets;
    devsim::NetEmulator emu;
    std::vector<std::uint32_t> receivers; // host order

    void SetUp() override
    {
        // The base comes first because it provides the frame and host that are linked up below.
        AlertLogTest::SetUp();
        link.linkFlags.online = true;
        link.frame = frame.get();
        linkSockets = std::make_unique<CMSocketManager>(link);
        host.sockets = linkSockets.get();
        goOnline();
    }
    void TearDown() override
    {
        // Cut first, so that an alert raised while the sockets close no longer reaches windows
        // that are about to go. The sockets then go before the emulator stops, and the base, which
        // owns the frame, comes last.
        link.frame = nullptr;
        linkSockets->RemoveAllReceiverSockets();
        emu.stop();
        AlertLogTest::TearDown();
    }

    void startReceivers(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t a = ipv4(127, 0, 0, 2 + i);
            emu.addReceiver(a, kModelDezM08CK);
            dm.RegisterReceiver(net(a), g_nextChannelId)->modelCode = kModelDezM08CK;
            AddDeviceAddress(kAddressReceiver, net(a));
            auto s = std::make_unique<CMMSocket>(dm, link, net(a));
            s->SetLinkLost(false);
            linkSockets->AddReceiverSocket(std::move(s));
            receivers.push_back(a);
        }
        ASSERT_TRUE(emu.start());
        // Polling starts only after the emulator is running, so the first requests find a device
        // to answer them.
        for (std::uint32_t a : receivers)
            platform::sendMessage(linkSockets->FindReceiverSocket(net(a))->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        ASSERT_TRUE(waitFor([&] {
            for (std::uint32_t a : receivers)
                if (emu.frames(a, 16).empty())
                    return false;
            return true;
        }));
    }
    std::size_t eventsOf(int code) const
    {
        return std::size_t(std::count_if(link.events.begin(), link.events.end(),
                                         [code](const auto& e) { return e.second.eventCode == code; }));
    }
    void drainViewer()
    {
        // One release check, then 100 ms for each queued event and 100 ms to spare: with one event
        // queued, the check plus 200 ms.
        timers.advance(CAlertViewerForm::kReleaseCheckMs + 100 * (dm.Queues().AlertEvents().size() + 1));
    }
};

TEST_F(AlertsFromDevices, RfLowOnCh2IsLoggedListedAndHeldAfterItsEnd)
{
    startReceivers(1);
    constexpr std::uint8_t kRfLowBit = 0x04;
    // Channels count from 0 here, so index 1 is the one listed as CH-2.
    emu.setChannelAlerts(receivers, 1, kRfLowBit);
    ASSERT_TRUE(waitFor([&] { return eventsOf(13) == 1; }));
    const std::vector<std::string> row{"T|RX2[CH-2]|Rf level is low."};
    EXPECT_EQ(rowsOf(logList()), row);
    EXPECT_EQ(host.recorder.got.size(), 1u);
    drainViewer();
    EXPECT_EQ(rowsOf(viewerList()), row);

    emu.setChannelAlerts(receivers, 1, 0);
    // The end of an alert has the code of its start plus 17, here 30.
    ASSERT_TRUE(waitFor([&] { return eventsOf(13 + 17) == 1; }));
    drainViewer();
    // The two advances lie either side of the hold time: 2 s short of it the row must still be
    // there, and 1 s past it the row must be gone.
    timers.advance(CAlertViewerForm::kReleaseHoldMs - 2000);
    EXPECT_EQ(rowsOf(viewerList()), row);
    timers.advance(3000);
    EXPECT_TRUE(rowsOf(viewerList()).empty());
    EXPECT_EQ(rowsOf(logList()), row) << "the end is not logged";
}

TEST_F(AlertsFromDevices, AVanishedReceiverLeavesOneTimeOutRow)
{
    // With no retries, the time-out follows the first unanswered request.
    g_retryCount = 0;
    startReceivers(1);
    emu.setChannelAlerts(receivers, 0, 0x04);
    ASSERT_TRUE(waitFor([&] { return eventsOf(13) == 1; }));
    drainViewer();
    // Emptied so that the entries counted below come from the time-out alone.
    host.recorder.got.clear();
    emu.setGone(receivers[0], true);
    ASSERT_TRUE(waitFor([&] { return eventsOf(1) == 1; }, 10000));
    drainViewer();
    EXPECT_EQ(rowsOf(viewerList()), std::vector<std::string>{"T|RX2|Communication time-out occurred."});
    EXPECT_EQ(rowsOf(logList()).back(), "T|RX2|Communication time-out occurred.");
    const ReceiverRecord* rx = dm.Devices().FindReceiver(net(receivers[0]));
    const std::int32_t ch1 = rx->channelIds[0], ch2 = rx->channelIds[1];
    // The recorder gets one entry for each of the two channels, while the viewer shows a single
    // row for the receiver, which also takes the place of the earlier RF row.
    ASSERT_EQ(host.recorder.got.size(), 2u);
    EXPECT_EQ(host.recorder.got[0].event.channelId, ch1);
    EXPECT_EQ(host.recorder.got[1].event.channelId, ch2);
}

TEST_F(AlertsFromDevices, ABurstOf30AlertsAppearsOneRowPer100Ms)
{
    startReceivers(30);
    emu.setChannelAlerts(receivers, 0, 0x04);
    ASSERT_TRUE(waitFor([&] { return eventsOf(13) == 30; }, 10000));
    EXPECT_EQ(rowsOf(logList()).size(), 30u);
    // No simulated time has passed yet, so the whole burst is still queued although the log
    // already shows every row.
    ASSERT_EQ(dm.Queues().AlertEvents().size(), 30u);
    timers.advance(CAlertViewerForm::kReleaseCheckMs);
    for (std::size_t n = 1; n <= 30; ++n) {
        // Each drain period must add exactly one row; two at once or none would fail at that n.
        timers.advance(CAlertViewerForm::kDrainMs);
        ASSERT_EQ(rowsOf(viewerList()).size(), n);
    }
    goOffline();
    // Going offline empties the viewer once its offline timer has run.
    timers.advance(CAlertViewerForm::kOfflineMs);
    EXPECT_TRUE(rowsOf(viewerList()).empty());
}

} // namespace
} // namespace alertlog
