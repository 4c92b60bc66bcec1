// The socket window against the emulator: polling over the kept connection,
// requests between polls, retries, loss and return, connect by datagram.
#include "LinkFixture.h"
#include "link/CommandTable.h"
#include "link/StatusPolling.h"
#include "link/TcpExchange.h"

namespace linktest {
namespace {

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kRx2 = ipv4(127, 0, 0, 3);

class Socket : public LinkTest {
protected:
    // The name the receiver's status put into its record.
    std::string recordName(std::uint32_t hostAddress)
    {
        const char* name = dm.Devices().FindReceiver(net(hostAddress))->receiverBlock.name;
        return std::string(name, strnlen(name, 16));
    }
};

// Timing on the link's own clock, which only the test moves.
TEST_F(Socket, PollsTravelOverOneConnectionAndARequestGoesRightAfterAPoll)
{
    useTestClock();
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    std::vector<std::uint32_t> sends;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(runClock([&] { return sends.size() >= 12; }, 5000, noteSends(s, sends)));
    EXPECT_EQ(sends.front(), std::uint32_t(StatusPolling::kFirstPollDelayMs));
    // A poll timed from the previous reply's end, or waiting for a slow look,
    // would drift on every round.
    for (std::size_t i = 1; i < sends.size(); ++i)
        EXPECT_EQ(sends[i] - sends[i - 1], std::uint32_t(g_statusInterval)) << i;
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 16).size() == sends.size(); }));
    EXPECT_EQ(emu.acceptCount(kRx), 1);

    // Each poll exchange now takes 100 ms of the device's time and polls come
    // a second apart; a request sent while a poll is in flight leaves right
    // after its reply, long before the next poll would.
    g_statusInterval = 1000;
    emu.setBehaviour(kRx, {.delayMs = 100});
    while (!s.exchangeRunning())
        clock.advance(1);
    const std::uint32_t poll = s.lastSendTick();
    send(s, request(kRx, 7));
    EXPECT_TRUE(s.pendingFlag());
    ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 1000));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(s.lastSendTick() - poll, 1u);
    const auto frames = emu.frames(kRx);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.back().bytes[4], 7);
    EXPECT_EQ(frames[frames.size() - 2].bytes[4], 16);
    EXPECT_GE(frames.back().timeMs - frames[frames.size() - 2].timeMs, 95); // after the poll's reply
    // Polling resumes on the same connection.
    ASSERT_TRUE(runClock([&] { return emu.frames(kRx).back().bytes[4] == 16; }, 2000));
    EXPECT_EQ(emu.acceptCount(kRx), 1);
}

// A request that waited for a poll which then timed out must not take the
// poll's late reply for its own: the device would be lost and the user's
// setting never sent again.
TEST_F(Socket, APollsLateReplyIsNeverTakenForTheRequestAfterIt)
{
    useTestClock();
    devicesOnTestClock();
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    g_networkTimeout = 300;
    g_statusInterval = 1000;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(runClock([&] { return !emu.frames(kRx, 16).empty(); }, 1000));
    // Only the next poll's reply is late: it comes after the link gave up.
    emu.setBehaviour(kRx, {.delayMs = 500});
    ASSERT_TRUE(runClock([&] { return emu.frames(kRx, 16).size() == 2; }, 2000));
    const std::uint32_t lateDue = s.lastSendTick() + 500;
    emu.setBehaviour(kRx, {});
    send(s, request(kRx, 7));
    ASSERT_TRUE(s.pendingFlag());
    ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 1000));
    ASSERT_LT(clock.now(), lateDue);
    // Once the late reply has landed the next request still gets its own.
    ASSERT_TRUE(runClock([&] { return clock.now() > lateDue; }, 1000));
    send(s, request(kRx, 7));
    ASSERT_TRUE(runClock([&] { return requester.replies().size() == 2; }, 1000));
    EXPECT_EQ(requester.replies(), (std::vector<int>{kLinkDone, kLinkDone}));
    EXPECT_FALSE(s.state.linkLost);
}

// A retry takes its first try's late reply as its own and waits a while for
// the second; when that comes after the wait, another command that follows
// still gets its own reply.
TEST_F(Socket, AReplyStillOwedAfterItsRetryIsNeverTakenForAnotherCommand)
{
    useTestClock();
    devicesOnTestClock();
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    loading = true; // no polls between the requests
    g_networkTimeout = devlink::TcpExchange::kDrainMs + 200;
    const int late = g_networkTimeout + 300;
    emu.setBehaviour(kRx, {.delayMs = late});
    std::vector<std::uint32_t> sends;
    send(s, request(kRx, 7));
    ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 10000, noteSends(s, sends)));
    ASSERT_EQ(sends.size(), 2u);
    ASSERT_LT(clock.now(), sends[1] + late); // the second try's reply is still on its way
    emu.setBehaviour(kRx, {});
    ASSERT_TRUE(runClock([&] { return clock.now() > sends[1] + late; }, 2000));
    send(s, request(kRx, 16));
    ASSERT_TRUE(runClock([&] { return requester.replies().size() == 2; }, 1000));
    EXPECT_EQ(requester.replies(), (std::vector<int>{kLinkDone, kLinkDone}));
    EXPECT_EQ(recordName(kRx), "RX2");
}

// A device that answers every request later than the time-out (Timeout 1500,
// replies 2 s late): each try of a request is answered in turn, and a reply
// is taken only by the request that asked for it.
class LateDevice : public Socket {
protected:
    static constexpr int kLateMs = 2000;
    devsim::ReceiverModel* device = nullptr;

    CMMSocket& start(int lateMs = kLateMs)
    {
        useTestClock();
        devicesOnTestClock();
        CMMSocket& s = addReceiver(kRx);
        device = static_cast<devsim::ReceiverModel*>(emu.find(kRx));
        setDevicePowerSave(0, 2);
        setDevicePowerSave(1, 3);
        EXPECT_TRUE(emu.start());
        loading = true; // no polls between the requests
        g_networkTimeout = 1500;
        emu.setBehaviour(kRx, {.delayMs = lateMs});
        return s;
    }
    void setDevicePowerSave(int channel, std::uint8_t v)
    {
        std::lock_guard lock(device->mutex());
        device->channels[std::size_t(channel)].tx[devsim::layout::tx::PowerSave] = v;
    }
    std::uint8_t devicePowerSave(int channel)
    {
        std::lock_guard lock(device->mutex());
        return device->channels[std::size_t(channel)].tx[devsim::layout::tx::PowerSave];
    }
    ChannelRecord& channel(int i)
    {
        return *dm.Devices().FindChannel(dm.Devices().FindReceiver(net(kRx))->channelIds[i]);
    }
    static DeviceRequest powerSave(std::uint8_t channel, bool set)
    {
        return request(kRx, cmd::TxPowerSave, kKindReceiver, set ? 1 : 0, channel);
    }
    // Until every reply the device owes has come and gone.
    void runOutTheLateReplies(const CMMSocket& s)
    {
        const std::uint32_t last = s.lastSendTick();
        ASSERT_TRUE(runClock([&] { return clock.now() > last + kLateMs; }, 2 * kLateMs));
    }
};

TEST_F(LateDevice, GetsOfBothChannelsEachTakeTheirOwnChannelsReply)
{
    CMMSocket& s = start();
    Recorder ch1, ch2;
    send(s, powerSave(1, false), &ch1);
    send(s, powerSave(2, false), &ch2);
    ASSERT_TRUE(runClock([&] { return !ch1.replies().empty() && !ch2.replies().empty(); }, 20000));
    runOutTheLateReplies(s);
    EXPECT_EQ(ch1.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(ch2.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(channel(0).transmitterSettings.powerSave, 2);
    EXPECT_EQ(channel(1).transmitterSettings.powerSave, 3);
    EXPECT_FALSE(s.state.linkLost);
    // The bytes on the wire are the requests' own: CH1's get (and its retry), then CH2's.
    const devsim::Bytes get1 = DevicePacket{1, 0, 1, 0, cmd::TxPowerSave, {0xFF}}.encode();
    const devsim::Bytes get2 = DevicePacket{1, 0, 2, 0, cmd::TxPowerSave, {0xFF}}.encode();
    std::vector<devsim::Bytes> received;
    for (const devsim::ReceivedFrame& f : emu.frames(kRx))
        received.push_back(f.bytes);
    EXPECT_EQ(received, (std::vector<devsim::Bytes>{get1, get1, get2, get2}));
}

// The user's value goes into the record, then out with the set; the get's
// late reply (the old value) comes while the set waits and is not its reply.
TEST_F(LateDevice, GetThenSetOfOneSettingKeepsTheUsersValueAndHearsTheSetsOwnAnswer)
{
    struct Case {
        const char* name;
        int busyRefusals; // of the set
        int result;
        std::uint8_t deviceValue;
    };
    const Case cases[] = {
        {"accepted", 0, kLinkDone, 7},
        {"refused", 2, kLinkRefused, 2}, // both tries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMMSocket& s = start();
        Recorder getter, setter;
        send(s, powerSave(1, false), &getter);
        ASSERT_TRUE(runClock([&] { return !getter.replies().empty(); }, 10000));
        ASSERT_EQ(channel(0).transmitterSettings.powerSave, 2);
        {
            std::lock_guard lock(device->mutex());
            device->powerSaveBusyReplies = c.busyRefusals;
        }
        channel(0).transmitterSettings.powerSave = 7; // the user's value
        std::vector<std::uint32_t> sends;
        send(s, powerSave(1, true), &setter);
        ASSERT_TRUE(runClock([&] { return !setter.replies().empty(); }, 10000, noteSends(s, sends)));
        ASSERT_FALSE(sends.empty());
        EXPECT_EQ(setter.replies(), std::vector<int>{c.result});
        // Told only once the device's own answer to the set has come.
        EXPECT_GE(clock.now(), sends.front() + kLateMs);
        runOutTheLateReplies(s);
        EXPECT_EQ(channel(0).transmitterSettings.powerSave, 7);
        EXPECT_EQ(devicePowerSave(0), c.deviceValue);
        EXPECT_FALSE(s.state.linkLost);

        sockets.RemoveAllReceiverSockets();
        dm.Devices().ClearReceivers();
        emu.stop();
        emu.setBehaviour(kRx, {});
        emu.clearLog(kRx);
    }
}

// One reply for CH2 that no request asked for, while CH1's get waits.
TEST_F(LateDevice, AnUnaskedReplyChangesNoRecordAndTheLinkStaysInStep)
{
    CMMSocket& s = start(300);
    Recorder ch1, ch2;
    send(s, powerSave(1, false), &ch1);
    ASSERT_TRUE(runClock([&] { return clock.now() >= 100; }, 100));
    emu.sendUnasked(kRx, DevicePacket{1, 0, 2, kReplyAccepted, cmd::TxPowerSave, {9}}.encode());
    ASSERT_TRUE(runClock([&] { return !ch1.replies().empty(); }, 5000));
    EXPECT_EQ(ch1.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(channel(0).transmitterSettings.powerSave, 2);
    EXPECT_EQ(channel(1).transmitterSettings.powerSave, 1) << "as it was";

    // Each exchange that follows is answered with one frame, by its own reply.
    send(s, powerSave(2, false), &ch2);
    ASSERT_TRUE(runClock([&] { return !ch2.replies().empty(); }, 5000));
    setDevicePowerSave(0, 4);
    send(s, powerSave(1, false), &ch1);
    ASSERT_TRUE(runClock([&] { return ch1.replies().size() == 2; }, 5000));
    EXPECT_EQ(ch1.replies(), (std::vector<int>{kLinkDone, kLinkDone}));
    EXPECT_EQ(ch2.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(channel(1).transmitterSettings.powerSave, 3);
    EXPECT_EQ(channel(0).transmitterSettings.powerSave, 4);
    EXPECT_EQ(emu.frames(kRx).size(), 3u);
    EXPECT_FALSE(s.state.linkLost);
    EXPECT_TRUE(host.connections.empty());
}

TEST_F(Socket, ReplyInPiecesIsReadWholeAndParsed)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.splitPieces = 3, .splitGapMs = 30});
    send(s, request(kRx, 16));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(recordName(kRx), "RX2"); // the parser takes only a whole frame with its checksum
    EXPECT_EQ(host.labels.size(), 1u);
    EXPECT_EQ(emu.frames(kRx, 16).size(), 1u); // no retry
}

// Each try waits out the time-out on the link's own clock, which only the
// test moves, so a slow machine cannot stretch or shorten it.
TEST_F(Socket, SilentDeviceIsTriedSixTimesThenLostUntilAnExchangeSucceeds)
{
    useTestClock();
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    std::vector<std::uint32_t> sends;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(runClock([&] { return sends.size() >= 2; }, 2000, noteSends(s, sends)));
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 16).size() == 2; }));
    emu.setBehaviourAndClearLog(kRx, {.silent = true});
    sends.clear();
    ASSERT_TRUE(runClock([&] { return !host.connections.empty(); }, 10000, noteSends(s, sends)));
    ASSERT_EQ(sends.size(), 6u);
    for (std::size_t i = 1; i < sends.size(); ++i)
        EXPECT_EQ(sends[i] - sends[i - 1], std::uint32_t(g_networkTimeout) + 1) << i;
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx).size() == 6; }));
    const auto tries = emu.frames(kRx);
    for (const auto& t : tries)
        EXPECT_EQ(t.bytes, tries[0].bytes);
    EXPECT_EQ(host.connectionsOf(kKindReceiver), std::vector<bool>{true});
    EXPECT_EQ(host.eventCodes(), std::vector<int>{1});
    EXPECT_TRUE(s.state.linkLost);
    runClock([] { return false; }, 2000);
    pumpFor(100);
    EXPECT_EQ(emu.frames(kRx).size(), 6u); // polling stopped

    // A request to the silent device: six tries, then 5.
    emu.clearLog(kRx);
    loading = true; // not plain online mode, so the lost device is still asked
    send(s, request(kRx, 2));
    ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 10000));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkTimeout});
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 2).size() >= 6; }));
    EXPECT_EQ(emu.frames(kRx, 2).size(), 6u);

    // It answers again: the next successful exchange announces it back.
    emu.setBehaviour(kRx, {});
    send(s, request(kRx, 2));
    ASSERT_TRUE(runClock([&] { return requester.replies().size() == 2; }, 5000));
    EXPECT_EQ(requester.replies()[1], kLinkDone);
    EXPECT_FALSE(s.state.linkLost);
    const std::vector<bool> connection = host.connectionsOf(kKindReceiver);
    ASSERT_GE(connection.size(), 2u);
    EXPECT_FALSE(connection.back());
}

// The exchanges of all windows share one deadline timer: a device that
// answers keeps arming it for later deadlines, and the silent one's earlier
// deadline must still end each of its tries on time.
TEST_F(Socket, SilentDeviceTimesOutOnTimeWhileAnotherKeepsAnswering)
{
    useTestClock();
    CMMSocket& silent = addReceiver(kRx);
    CMMSocket& answering = addReceiver(kRx2);
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.silent = true});
    std::vector<std::uint32_t> tries, polls;
    const auto noteTries = noteSends(silent, tries);
    const auto notePolls = noteSends(answering, polls);
    const auto note = [&] {
        noteTries();
        notePolls();
    };
    platform::sendMessage(answering.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(runClock([&] { return polls.size() >= 2; }, 2000, note));
    platform::sendMessage(silent.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(runClock([&] { return !host.connections.empty(); }, 10000, note));
    ASSERT_EQ(tries.size(), 6u);
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_EQ(tries[i] - tries[i - 1], std::uint32_t(g_networkTimeout) + 1) << i;
    EXPECT_TRUE(silent.state.linkLost);
    // Polled all along, every interval.
    const auto during = std::count_if(polls.begin(), polls.end(), [&](std::uint32_t t) { return t > tries.front(); });
    EXPECT_GE(during, std::ptrdiff_t((tries.back() - tries.front()) / std::uint32_t(g_statusInterval)));
    EXPECT_FALSE(answering.state.linkLost);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx).size() == 6; }));
}

TEST_F(Socket, LostDeviceRefusesRequestsInPlainOnlineMode)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    s.SetLinkLost(true);
    send(s, request(kRx, 2));
    pumpFor(100);
    EXPECT_TRUE(requester.replies().empty());
    EXPECT_TRUE(emu.frames(kRx).empty());
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kRx)), 0);
}

TEST_F(Socket, OfflineRequestsAreAnsweredFiveWithoutTrafficAndLeaveTheQueue)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    online = false;
    send(s, request(kRx, 2));
    send(s, request(kRx, 7));
    EXPECT_EQ(requester.replies(), (std::vector<int>{kLinkTimeout, kLinkTimeout}));
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kRx)), 0);
    pumpFor(50);
    EXPECT_TRUE(emu.frames(kRx).empty());
    // Loading settings counts as a mode that talks to devices.
    loading = true;
    send(s, request(kRx, 2));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 3; }));
    EXPECT_EQ(requester.replies()[2], kLinkDone);
}

TEST_F(Socket, ConnectGoesByDatagramAndLeavesTheDeviceLostUntilATcpExchange)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    devicesConnected = true; // the connect procedure; events are reported
    send(s, request(kRx, 11, 1, 1));
    EXPECT_TRUE(s.connectBusy());
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
    const auto frames = emu.frames(kRx);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].transport, devsim::Transport::Udp);
    EXPECT_EQ(emu.acceptCount(kRx), 0);
    EXPECT_EQ(dm.Devices().FindReceiver(net(kRx))->inUse, 1); // the connect reply was parsed
    EXPECT_TRUE(s.state.linkLost);
    EXPECT_TRUE(host.connections.empty());

    send(s, request(kRx, 1));
    ASSERT_TRUE(waitFor([&] { return requester.replies().size() == 2; }));
    EXPECT_FALSE(s.state.linkLost);
    EXPECT_EQ(host.connectionsOf(kKindReceiver), std::vector<bool>{false});
    EXPECT_EQ(host.eventCodes(), std::vector<int>{18});
}

TEST_F(Socket, FailedConnectIsRetriedThenReportsFiveAndLost)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.silent = true});
    loading = true;
    send(s, request(kRx, 12));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }, 8000));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkTimeout});
    EXPECT_EQ(emu.frames(kRx, 12).size(), std::size_t(g_retryCount + 1));
    EXPECT_FALSE(s.connectBusy());
    EXPECT_EQ(host.connectionsOf(kKindReceiver), std::vector<bool>{true});
}

TEST_F(Socket, OneFailingDeviceLeavesAnotherDevicesRequestsAlone)
{
    CMMSocket& a = addReceiver(kRx);
    CMMSocket& b = addReceiver(kRx2);
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.silent = true});
    g_retryCount = 2;
    Recorder requesterA, requesterB;
    send(a, request(kRx, 2), &requesterA);
    send(a, request(kRx, 7), &requesterA); // queued behind the first
    send(b, request(kRx2, 2), &requesterB);
    ASSERT_TRUE(waitFor([&] { return requesterB.replies().size() == 1; }, 300));
    send(b, request(kRx2, 7), &requesterB);
    ASSERT_TRUE(waitFor([&] { return requesterA.replies().size() == 2; }, 5000));
    // Both of A's requests get exactly one reply each; B is untouched.
    EXPECT_EQ(requesterA.replies(), (std::vector<int>{kLinkTimeout, kLinkTimeout}));
    ASSERT_TRUE(waitFor([&] { return requesterB.replies().size() == 2; }));
    pumpFor(200);
    EXPECT_EQ(requesterB.replies(), (std::vector<int>{kLinkDone, kLinkDone}));
    EXPECT_EQ(requesterA.replies().size(), 2u);
    EXPECT_FALSE(b.state.linkLost);
    EXPECT_EQ(dm.Queues().CountPendingRequests(net(kRx2)), 0);
}

// Faults of one exchange and what the requester hears.
TEST_F(Socket, ReplyFaultsGiveTheirResults)
{
    struct Case {
        const char* name;
        std::function<void()> inject;
        int result;
        std::size_t frames;
    };
    g_retryCount = 2;
    const Case cases[] = {
        {"refusal", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::Refuse); }, kLinkRefused, 1},
        {"bad checksum once", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::BadChecksum); }, kLinkDone, 2},
        {"bad checksum always", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::BadChecksum, 3); }, kLinkFailed, 3},
        // Not the request's reply: dropped, and the request waits for its own.
        {"other command once", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::OtherCommand); }, kLinkDone, 2},
        {"other command always", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::OtherCommand, 3); }, kLinkTimeout, 3},
        {"connection closed", [&] { emu.setBehaviour(kRx, {.closeOnRequests = 3}); }, kLinkReceiveFailed, 3},
        {"device gone", [&] { emu.setGone(kRx, true); }, kLinkTimeout, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMMSocket& s = addReceiver(kRx);
        ASSERT_TRUE(emu.start());
        c.inject();
        loading = true;
        requester.messages.clear();
        const std::int64_t start = devsim::steadyMs();
        send(s, request(kRx, 2));
        ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }, 5000));
        EXPECT_EQ(requester.replies(), std::vector<int>{c.result});
        EXPECT_EQ(emu.frames(kRx).size(), c.frames);
        if (c.result == kLinkTimeout) { // a refused connection is a failed try, spaced like one
            EXPECT_GE(devsim::steadyMs() - start, 2 * 500 - 20);
        }
        sockets.RemoveAllReceiverSockets();
        dm.Devices().ClearReceivers();
        emu.setGone(kRx, false);
        emu.setBehaviour(kRx, {});
        emu.clearLog(kRx);
    }
}

TEST_F(Socket, AcceptedReplyAfterFailedTriesIsTheOneParsed)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    loading = true;
    emu.find(kRx)->injectFault(devsim::ReplyFault::Silent, 1);
    send(s, request(kRx, 16));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }, 5000));
    EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
    EXPECT_EQ(recordName(kRx), "RX2");
    EXPECT_EQ(emu.frames(kRx, 16).size(), 2u);
}

TEST_F(Socket, RemovingAWindowWhileItsWorkerRunsIsSafe)
{
    CMMSocket& s = addReceiver(kRx);
    addReceiver(kRx2);
    ASSERT_TRUE(emu.start());
    emu.setBehaviour(kRx, {.delayMs = 400});
    send(s, request(kRx, 16));
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kRx).empty(); }));
    sockets.RemoveReceiverSocket(net(kRx)); // with the reply still on its way
    EXPECT_EQ(sockets.FindReceiverSocket(net(kRx)), nullptr);
    pumpFor(500);
    EXPECT_TRUE(requester.replies().empty());

    // From inside a reply handler of the window being removed.
    CMMSocket* other = sockets.FindReceiverSocket(net(kRx2));
    ASSERT_NE(other, nullptr);
    requester.onReceive = [&](const Received& r) {
        if (r.id == linkmsg::WM_DEVICE_REPLY)
            sockets.RemoveReceiverSocket(net(kRx2));
    };
    platform::sendMessage(other->handle(), linkmsg::WM_POLL_RECEIVER, 1);
    send(*other, request(kRx2, 2));
    ASSERT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
    pumpFor(200);
    EXPECT_EQ(sockets.FindReceiverSocket(net(kRx2)), nullptr);
}

TEST_F(Socket, StopWhileOfflineClosesAndEmptiesButOnlineKeepsTheConnection)
{
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    g_statusInterval = 200;
    Recorder listener;
    platform::sendMessage(s.handle(), linkmsg::WM_REGISTER_LISTENER, listener.handle());
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    // Between two polls: no exchange is in flight.
    ASSERT_TRUE(waitFor([&] { return listener.of(linkmsg::WM_CHANNEL_STATUS_CHANGED).size() >= 2; }));
    platform::sendMessage(s.handle(), linkmsg::WM_SOCKET_STOP);
    EXPECT_EQ(s.pollState(), -1);
    EXPECT_TRUE(s.hasTcpConnection());
    const std::size_t polls = emu.frames(kRx, 16).size();
    pumpFor(300);
    EXPECT_EQ(emu.frames(kRx, 16).size(), polls);

    online = false;
    platform::sendMessage(s.handle(), linkmsg::WM_SOCKET_STOP);
    EXPECT_FALSE(s.hasTcpConnection());
    online = true;
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, 16).size() > polls; }));
    platform::sendMessage(s.handle(), linkmsg::WM_SOCKET_CLOSE);
    EXPECT_FALSE(s.hasTcpConnection());
    EXPECT_EQ(emu.acceptCount(kRx), 2);
}

// The devsim program and the benchmarks serve for hours: their emulator
// keeps none of the frames it receives, and answers every one as before.
TEST_F(Socket, AnEmulatorThatKeepsNoLogAnswersEveryPoll)
{
    emu.keepNoLog();
    CMMSocket& s = addReceiver(kRx);
    ASSERT_TRUE(emu.start());
    Recorder listener;
    platform::sendMessage(s.handle(), linkmsg::WM_REGISTER_LISTENER, listener.handle());
    platform::sendMessage(s.handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] { return listener.of(linkmsg::WM_CHANNEL_STATUS_CHANGED).size() >= 3; }));
    EXPECT_EQ(recordName(kRx), "RX2");
    EXPECT_EQ(emu.totalFrames(), 0u);
    EXPECT_TRUE(emu.frames(kRx).empty());
}

// A poll in flight is given up by closing its connection, never by waiting
// for a reply that may not come.
TEST_F(Socket, StoppingThePollsOfSilentDevicesNeverWaitsForTheirReplies)
{
    g_networkTimeout = 3000; // what one poll waiting for its reply would take
    std::vector<std::uint32_t> devices;
    std::vector<CMMSocket*> windows;
    for (int i = 0; i < 41; ++i) {
        devices.push_back(ipv4(127, 0, 1, std::uint8_t(i + 2)));
        windows.push_back(&addReceiver(devices.back()));
        emu.setBehaviour(devices.back(), {.silent = true});
    }
    ASSERT_TRUE(emu.start());
    for (CMMSocket* s : windows)
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(devices.begin(), devices.end(), [&](std::uint32_t a) {
            return emu.frames(a, 16).size() == 1 && emu.openConnections(a) == 1;
        });
    }));

    for (CMMSocket* s : windows)
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 0);

    EXPECT_TRUE(waitFor([&] {
        return std::all_of(devices.begin(), devices.end(), [&](std::uint32_t a) { return emu.openConnections(a) == 0; });
    }));
    for (CMMSocket* s : windows) {
        EXPECT_EQ(s->pollState(), 0);
        EXPECT_FALSE(s->hasTcpConnection());
    }
    pumpFor(200);
    EXPECT_EQ(emu.totalFrames(), devices.size()); // no poll was tried again
    EXPECT_TRUE(host.connections.empty());
}

} // namespace
} // namespace linktest
