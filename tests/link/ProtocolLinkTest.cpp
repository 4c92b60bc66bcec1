// The socket window with the program's own packet builder and reply parser:
// what the emulator reports lands in the records, and the parser's flags
// steer the polling.
#include "LinkFixture.h"

#include <cstring>

namespace linktest {
namespace {

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 5);

class WithProtocol : public LinkTest {
protected:
    CMMSocket& addModel4Receiver()
    {
        CMMSocket& s = addReceiver(kRx, 4);
        dm.Devices().FindReceiver(net(kRx))->modelCode = 4;
        return s;
    }
};

TEST_F(WithProtocol, StatusPollsFillTheRecordsAndAModel4ReceiverIsAskedForBothChannels)
{
    CMMSocket& s = addModel4Receiver();
    Recorder listener;
    platform::sendMessage(s.handle(), linkmsg::WM_REGISTER_LISTENER, listener.handle());
    ASSERT_TRUE(emu.start());
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 8).size() >= 2; }));
    const auto reads = emu.frames(kRx, 8);
    EXPECT_EQ(reads[0].bytes[2], 1); // CH1
    EXPECT_EQ(reads[1].bytes[2], 2); // CH2
    // The reads come after the first poll and before the third.
    const auto frames = emu.frames(kRx);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0].bytes[4], 16);
    EXPECT_EQ(frames[1].bytes[4], 16);
    EXPECT_EQ(frames[2].bytes[4], 8);
    EXPECT_EQ(frames[3].bytes[4], 8);

    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 16).size() >= 4; }));
    const ReceiverRecord* rx = dm.Devices().FindReceiver(net(kRx));
    EXPECT_EQ(std::string(rx->receiverBlock.name, strnlen(rx->receiverBlock.name, 16)), "RX2");
    EXPECT_FALSE(listener.of(linkmsg::WM_CHANNEL_STATUS_CHANGED).empty());
    EXPECT_EQ(emu.frames(kRx, 8).size(), 2u); // codec modes unchanged since
}

TEST_F(WithProtocol, AFailedCustomPlanCheckEndsThePollingAfterOneMorePoll)
{
    CMMSocket& s = addModel4Receiver();
    ASSERT_TRUE(emu.start());
    host.linkFlags.customPlanActive = true;
    send(s, request(kRx, 26));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone}); // a rejected payload is reported as done
    EXPECT_EQ(s.state.customSettingOk, 0);
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] { return s.pollState() == 0; })); // ended by the poll's reply
    pumpFor(400);
    EXPECT_EQ(emu.frames(kRx, 16).size(), 1u);
}

TEST_F(WithProtocol, BaseUnitIsPolledAtItsIntervalAndAnnouncedLostAndBack)
{
    g_statusIntervalZq = 100;
    emu.addBaseUnit(kZq);
    dm.Devices().RegisterBaseUnit(net(kZq));
    useTestClock();
    CMMSocket& s = addWindow(kKindBaseUnit, kZq);
    ASSERT_TRUE(emu.start());
    std::vector<std::uint32_t> polls;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_ZQ, 1);
    ASSERT_TRUE(runClock([&] { return polls.size() >= 4; }, 2000, noteSends(s, polls)));
    EXPECT_EQ(polls[3] - polls[2], 100u); // on the link's own clock
    EXPECT_GE(host.baseUnitStatus.size(), 3u);
    EXPECT_EQ(host.baseUnitStatus[0], net(kZq));

    g_retryCount = 1;
    emu.setBehaviour(kZq, {.silent = true});
    ASSERT_TRUE(runClock([&] { return !host.connections.empty(); }, 5000));
    EXPECT_EQ(host.connectionsOf(kKindBaseUnit), std::vector<bool>{true});
    EXPECT_EQ(host.eventCodes(), std::vector<int>{0});

    emu.setBehaviour(kZq, {});
    loading = true;
    send(s, request(kZq, 16, kKindBaseUnit));
    ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 5000));
    EXPECT_EQ(host.connectionsOf(kKindBaseUnit), (std::vector<bool>{true, false}));
    // Back while settings load: the alert ends quietly.
    EXPECT_EQ(host.eventCodes(), std::vector<int>{0});
}

TEST_F(WithProtocol, SetsCarryTheRecordsValuesAndTheDeviceKeepsThem)
{
    CMMSocket& s = addModel4Receiver();
    ASSERT_TRUE(emu.start());
    loading = true;
    ChannelRecord* ch2 = dm.Devices().FindChannel(dm.Devices().FindReceiver(net(kRx))->channelIds[1]);
    ch2->transmitterSettings.rfPower = 0x2C0A;
    send(s, request(kRx, 82, kKindReceiver, 1, 2));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
    const auto sets = emu.frames(kRx, 82);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bytes, (std::vector<std::uint8_t>{1, 0, 2, 1, 82, 0, 2, 0x20, 0x0A, 0xFF, 0x7E}));
    std::lock_guard lock(emu.find(kRx)->mutex());
    EXPECT_EQ(static_cast<devsim::ReceiverModel*>(emu.find(kRx))->rfPower(1), 0x200A);
}

} // namespace
} // namespace linktest

namespace linktest {
namespace {

constexpr std::uint32_t kZav = ipv4(127, 0, 0, 9);

TEST_F(WithProtocol, RemoteUnitIsPolledAndReportsItsOwnEvents)
{
    g_retryCount = 0;
    emu.addRemoteUnit(kZav);
    dm.Devices().RegisterRemoteUnit(net(kZav));
    CMMSocket& s = addWindow(kKindRemoteUnit, kZav);
    ASSERT_TRUE(emu.start());

    // In plain online mode a request to a remote unit waits in the queue.
    send(s, request(kZav, 2, kKindRemoteUnit));
    pumpFor(100);
    EXPECT_TRUE(emu.frames(kZav).empty());
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kZav)), 1);

    platform::sendMessage(s.handle(), linkmsg::WM_POLL_ZAV, 1);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kZav, 16).size() == 1; }));
    emu.setBehaviour(kZav, {.silent = true});
    ASSERT_TRUE(waitFor([&] { return !host.connections.empty(); }, 5000));
    EXPECT_EQ(host.connectionsOf(kKindRemoteUnit), std::vector<bool>{true});
    EXPECT_EQ(host.eventCodes(), std::vector<int>{1});
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkTimeout}); // the waiting request, answered once

    emu.setBehaviour(kZav, {});
    loading = true; // remote-unit events are reported even while settings load
    send(s, request(kZav, 16, kKindRemoteUnit));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 2; }));
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{1, 18}));
    EXPECT_EQ(host.connectionsOf(kKindRemoteUnit), (std::vector<bool>{true, false}));
}

TEST_F(WithProtocol, StopCutsOffARunningRequestWithOneReply)
{
    CMMSocket& s = addModel4Receiver();
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.delayMs = 300});
    send(s, request(kRx, 2));
    send(s, request(kRx, 7)); // waits behind it
    emu.setBehaviour(kRx, {.delayMs = 10});
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kRx).empty(); }));
    platform::sendMessage(s.handle(), linkmsg::WM_SOCKET_STOP);
    // Online: the connection and the waiting request stay; the cut-off one is answered.
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkTimeout});
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kRx)), 1);
    pumpFor(400);
    EXPECT_EQ(requester.replies().size(), 1u);
    // The next request finds nothing running: the queue is served again, oldest first.
    send(s, request(kRx, 1));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 3; }));
    EXPECT_EQ(requester.replies(), (std::vector<int>{kLinkTimeout, kLinkDone, kLinkDone}));
    EXPECT_EQ(emu.frames(kRx).back().bytes[4], 1);
    EXPECT_EQ(emu.frames(kRx)[emu.frames(kRx).size() - 2].bytes[4], 7);
    send(s, request(kRx, 2));
    platform::sendMessage(s.handle(), linkmsg::WM_SOCKET_CLOSE);
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kRx)), 0);
    EXPECT_FALSE(s.hasTcpConnection());
}

} // namespace
} // namespace linktest
