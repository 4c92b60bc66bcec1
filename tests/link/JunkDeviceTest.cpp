// Devices that answer with bytes no reply can be read from. Each try fails,
// the device is reported lost after the retries as a silent one is, and
// nothing it sends writes a record or shows it back; a whole refusal of the
// request itself still counts as an answer.
#include "LinkFixture.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace linktest {
namespace {

using devsim::Junk;

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 8);
constexpr std::uint32_t kZav = ipv4(127, 0, 0, 9);

struct JunkCase {
    const char* name;
    Junk junk;
    bool silent;         // the reference: a device that never answers
    bool closesEachTry;  // what it sent leaves the stream out of step
};

const JunkCase kCases[] = {
    {"never answers", Junk::None, true, false},
    {"1 MiB of random bytes", Junk::RandomBytes, false, true},
    {"a length field past the buffer", Junk::LengthPastBuffer, false, true},
    {"too short for a header", Junk::TooShort, false, true},
    // Whole frames with their checksum that ask for nothing: dropped while
    // the exchange waits for its own reply, on the same connection.
    {"a refusal naming another kind", Junk::OtherKind, false, false},
    {"a refusal naming another channel", Junk::OtherChannel, false, false},
    {"a refusal naming another command", Junk::OtherCommand, false, false},
};

template <class T> std::vector<std::uint8_t> bytesOf(const T& block)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* at = reinterpret_cast<const std::uint8_t*>(&block);
    return {at, at + sizeof block};
}

class JunkDevice : public LinkTest {
protected:
    std::uint8_t kind = kKindReceiver;
    std::uint32_t address = kRx;
    platform::MessageId pollMessage = linkmsg::WM_POLL_RECEIVER;

    void SetUp() override
    {
        LinkTest::SetUp();
        useTestClock();
        g_statusIntervalZq = 100;
    }

    void use(std::uint8_t deviceKind)
    {
        kind = deviceKind;
        if (kind == kKindBaseUnit) {
            address = kZq;
            pollMessage = linkmsg::WM_POLL_ZQ;
            emu.addBaseUnit(kZq);
        } else if (kind == kKindRemoteUnit) {
            address = kZav;
            pollMessage = linkmsg::WM_POLL_ZAV;
            emu.addRemoteUnit(kZav);
        } else {
            emu.addReceiver(kRx);
        }
        ASSERT_TRUE(emu.start());
    }

    // A registered device and its window, polled until its record is filled.
    CMMSocket& freshWindow()
    {
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZqSockets();
        sockets.RemoveAllZavSockets();
        dm.Devices().ClearReceivers();
        dm.Devices().ClearBaseUnits();
        dm.Devices().ClearRemoteUnits();
        if (kind == kKindReceiver)
            dm.RegisterReceiver(net(address), g_nextChannelId);
        else if (kind == kKindBaseUnit)
            dm.Devices().RegisterBaseUnit(net(address));
        else
            dm.Devices().RegisterRemoteUnit(net(address));
        CMMSocket& s = addWindow(kind, address);
        emu.setBehaviourAndClearLog(address, {});
        platform::sendMessage(s.handle(), pollMessage, 1);
        EXPECT_TRUE(runClock([&] { return emu.frames(address, cmd::Status).size() >= 2; }, 8000));
        return s;
    }

    // What a status reply writes into the device's record.
    std::vector<std::uint8_t> polledState() const
    {
        const DeviceLists& devices = dm.Devices();
        if (kind == kKindBaseUnit)
            return bytesOf(devices.FindBaseUnit(net(address))->baseUnitBlock);
        if (kind == kKindRemoteUnit)
            return bytesOf(*devices.FindRemoteUnit(net(address)));
        const ReceiverRecord* rx = devices.FindReceiver(net(address));
        std::vector<std::uint8_t> out = bytesOf(rx->receiverBlock);
        for (int i = 0; i < 2; ++i) {
            const ChannelRecord* ch = devices.FindChannel(rx->channelIds[i]);
            for (const auto& part : {bytesOf(ch->channelStatus), bytesOf(ch->transmitterStatus)})
                out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // Every junk case against the polls of the device kind, then requests to
    // the lost device; each measured against the device that never answers.
    void pollJunk(std::uint8_t deviceKind)
    {
        use(deviceKind);
        std::optional<std::uint32_t> silentLostAfter;
        for (const JunkCase& c : kCases) {
            SCOPED_TRACE(c.name);
            CMMSocket& s = freshWindow();
            const std::vector<std::uint8_t> before = polledState();
            host.connections.clear();
            requester.messages.clear();
            emu.setBehaviourAndClearLog(address, {.silent = c.silent, .junk = c.junk}); // connections counted afresh
            const std::uint32_t start = clock.now();
            ASSERT_TRUE(runClock([&] { return !host.connections.empty(); }, 30000)) << "never reported lost";
            const std::uint32_t lostAfter = clock.now() - start;
            if (!silentLostAfter)
                silentLostAfter = lostAfter;
            EXPECT_LE(lostAfter, *silentLostAfter) << "no later than a device that never answers";
            const std::size_t tries = std::size_t(g_retryCount + 1);
            ASSERT_TRUE(waitFor([&] { return emu.drained(); }));
            EXPECT_EQ(emu.frames(address, cmd::Status).size(), tries);
            // The first try goes on the connection the good polls left open.
            EXPECT_EQ(emu.acceptCount(address), c.closesEachTry ? int(tries) - 1 : 0)
                << (c.closesEachTry ? "one connection a try" : "the connection is kept");
            EXPECT_EQ(host.connectionsOf(kind), std::vector<bool>{true});
            EXPECT_TRUE(s.state.linkLost);

            // Polling has stopped; nothing it sends shows it back.
            runClock([] { return false; }, 3000);
            EXPECT_EQ(emu.frames(address, cmd::Status).size(), tries);
            loading = true; // a mode in which a lost device is still asked
            send(s, request(address, cmd::Status, kind));
            ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 30000));
            loading = false;
            const int result = requester.replies().front();
            EXPECT_NE(result, kLinkDone);
            EXPECT_NE(result, kLinkRefused);
            EXPECT_TRUE(s.state.linkLost);
            const std::vector<bool> announced = host.connectionsOf(kind);
            EXPECT_EQ(std::count(announced.begin(), announced.end(), false), 0) << "never back";
            EXPECT_EQ(polledState(), before) << "the record as the last good poll left it";
        }

        // A whole refusal of the poll itself is an answer: never lost.
        CMMSocket& s = freshWindow();
        host.connections.clear();
        emu.setBehaviourAndClearLog(address, {});
        const std::size_t refusals = std::size_t(g_retryCount + 2); // more than a loss takes
        emu.find(address)->injectFault(devsim::ReplyFault::Refuse, int(refusals));
        ASSERT_TRUE(runClock([&] { return emu.frames(address, cmd::Status).size() > refusals; }, 30000));
        EXPECT_TRUE(host.connections.empty());
        EXPECT_FALSE(s.state.linkLost);
    }
};

TEST_F(JunkDevice, ReceiverSendingJunkIsLostAfterItsRetriesAndNeverShownBack) { pollJunk(kKindReceiver); }

TEST_F(JunkDevice, BaseUnitSendingJunkIsLostAfterItsRetriesAndNeverShownBack) { pollJunk(kKindBaseUnit); }

// Its failed polls are 2 s apart.
TEST_F(JunkDevice, RemoteUnitSendingJunkIsLostAfterItsRetriesAndNeverShownBack) { pollJunk(kKindRemoteUnit); }

// A request to a junk device fails as one to a silent device does, while a
// whole refusal of it still ends it as refused.
TEST_F(JunkDevice, RequestsToAJunkReceiverFailAfterTheirTriesAndARefusalStaysAnAnswer)
{
    use(kKindReceiver);
    loading = true;
    struct Case {
        const char* name;
        std::function<void()> inject;
        int result;
    };
    const Case cases[] = {
        {"1 MiB of random bytes", [&] { emu.setBehaviour(kRx, {.junk = Junk::RandomBytes}); }, kLinkFailed},
        {"a length field past the buffer", [&] { emu.setBehaviour(kRx, {.junk = Junk::LengthPastBuffer}); }, kLinkFailed},
        {"a refusal naming another command", [&] { emu.setBehaviour(kRx, {.junk = Junk::OtherCommand}); }, kLinkTimeout},
        {"its own refusal", [&] { emu.find(kRx)->injectFault(devsim::ReplyFault::Refuse); }, kLinkRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sockets.RemoveAllReceiverSockets();
        dm.Devices().ClearReceivers();
        dm.RegisterReceiver(net(kRx), g_nextChannelId);
        CMMSocket& s = addWindow(kKindReceiver, kRx);
        emu.setBehaviourAndClearLog(kRx, {});
        c.inject();
        host.connections.clear();
        requester.messages.clear();
        send(s, request(kRx, 2));
        ASSERT_TRUE(runClock([&] { return !requester.replies().empty(); }, 30000));
        EXPECT_EQ(requester.replies(), std::vector<int>{c.result});
        ASSERT_TRUE(waitFor([&] { return emu.drained(); }));
        const bool refused = c.result == kLinkRefused;
        EXPECT_EQ(emu.frames(kRx, 2).size(), refused ? 1u : std::size_t(g_retryCount + 1));
        EXPECT_EQ(s.state.linkLost, !refused);
        EXPECT_EQ(host.connectionsOf(kKindReceiver), refused ? std::vector<bool>{} : std::vector<bool>{true});
    }
}

// As the devices meet the program: junk receivers beside answering ones, on
// the real clock. Each junk receiver is given one connection a try and then
// left alone; the others are polled all along.
TEST_F(JunkDevice, JunkReceiversAreLostBesideAnsweringOnesThatArePolledOn)
{
    windowClock = &platform::TimerService::real();
    const Junk junk[] = {Junk::RandomBytes, Junk::LengthPastBuffer, Junk::TooShort, Junk::OtherCommand};
    std::vector<CMMSocket*> windows;
    for (std::uint8_t i = 0; i < 8; ++i) {
        const std::uint32_t a = ipv4(127, 0, 0, std::uint8_t(2 + i));
        emu.addReceiver(a);
        dm.RegisterReceiver(net(a), g_nextChannelId);
        windows.push_back(&addWindow(kKindReceiver, a));
    }
    ASSERT_TRUE(emu.start());
    for (std::size_t i = 0; i < std::size(junk); ++i)
        emu.setBehaviour(ipv4(127, 0, 0, std::uint8_t(6 + i)), {.junk = junk[i]});
    for (CMMSocket* s : windows)
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
    ASSERT_TRUE(waitFor([&] { return host.connections.size() == std::size(junk); }, 15000));
    pumpFor(1000);
    ASSERT_TRUE(waitFor([&] { return emu.drained(); }));
    for (std::uint8_t i = 0; i < 8; ++i) {
        const std::uint32_t a = ipv4(127, 0, 0, std::uint8_t(2 + i));
        SCOPED_TRACE(a & 0xFF);
        const bool junky = i >= 4;
        EXPECT_EQ(windows[i]->state.linkLost, junky);
        if (junky) {
            EXPECT_EQ(emu.frames(a, cmd::Status).size(), std::size_t(g_retryCount + 1));
            EXPECT_LE(emu.acceptCount(a), g_retryCount + 1);
        } else {
            EXPECT_GT(emu.frames(a, cmd::Status).size(), 20u);
            EXPECT_EQ(emu.acceptCount(a), 1);
        }
    }
}

} // namespace
} // namespace linktest
