// The link's transports against the emulator on the loopback.
#include "devsim/NetEmulator.h"
#include "link/DatagramSocket.h"
#include "link/DevicePacket.h"
#include "link/TcpConnection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>

namespace {

using devsim::ipv4;
using devlink::IoStatus;

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kRx2 = ipv4(127, 0, 0, 3);

// `kind` fills the frame's first field. The fifth, 16, is the command that emu.frames(kRx, 16)
// later selects by.
std::vector<std::uint8_t> statusGet(std::uint8_t kind = 1)
{
    return DevicePacket{kind, 0, 0, 0, 16, {0xFF}}.encode();
}

// Connects as the socket window does: start, wait until writable, finish.
IoStatus connectTo(devlink::TcpConnection& tcp, std::uint32_t address, std::uint16_t port)
{
    bool inProgress = false;
    if (tcp.startOpen(htonl(address), port, inProgress) != IoStatus::Ok)
        return IoStatus::Failed;
    // A connect that completes at once leaves inProgress false and skips the wait. POLLOUT also
    // fires when a connect fails, so writability alone proves nothing and finishOpen() gives the
    // verdict.
    if (inProgress && devlink::waitFor(tcp.fd(), POLLOUT, devlink::steadyNowMs() + 500) != 1)
        return IoStatus::TimedOut;
    return tcp.finishOpen();
}

// Reads as the socket window does, with poll() standing in for its notifier:
// until a whole frame has arrived, the peer ends, or the time is up.
IoStatus readFrame(devlink::TcpConnection& tcp, std::span<std::uint8_t> buffer, int timeoutMs, std::size_t& got)
{
    got = 0;
    // Fixed once, so a frame trickling in piece by piece cannot stretch the total wait beyond
    // timeoutMs.
    const std::int64_t deadline = devlink::steadyNowMs() + timeoutMs;
    for (;;) {
        // Asked before polling: an earlier read may have taken several frames off the socket, and
        // poll() would not report bytes that have already left the kernel's queue.
        if (tcp.takeFrame(buffer, got))
            return IoStatus::Ok;
        if (devlink::waitFor(tcp.fd(), POLLIN, deadline) != 1) {
            got = tcp.takePartial(buffer); // what arrived of a frame
            return IoStatus::TimedOut;
        }
        const IoStatus r = tcp.readAvailable();
        // The read that meets the end of the stream may still leave a whole frame buffered, so
        // that frame is delivered before the ending is reported.
        if (r != IoStatus::Ok)
            return tcp.takeFrame(buffer, got) ? IoStatus::Ok : r;
    }
}

// One datagram exchange on a socket of its own, as a connect attempt is.
IoStatus udpExchange(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> frame,
                     std::span<std::uint8_t> reply, int waitMs, std::size_t& received)
{
    // Cleared first, so a failed open or send also reports zero bytes.
    received = 0;
    devlink::DatagramSocket socket;
    if (!socket.open())
        return IoStatus::Failed;
    const IoStatus sent = socket.sendTo(htonl(address), port, frame);
    return sent != IoStatus::Ok ? sent : socket.receive(reply, waitMs, received);
}

// Bytes waiting in the connection's receive queue.
int queuedBytes(const devlink::TcpConnection& tcp)
{
    int n = 0;
    return ::ioctl(tcp.fd(), FIONREAD, &n) == 0 ? n : -1;
}

TEST(Transport, TcpReplyInPiecesIsReadWholeOverOneConnection)
{
    devsim::NetEmulator emu;
    emu.addReceiver(kRx, 4);
    ASSERT_TRUE(emu.start());
    devsim::NetBehaviour split;
    split.splitPieces = 3;
    emu.setBehaviour(kRx, split);

    devlink::TcpConnection tcp;
    ASSERT_EQ(connectTo(tcp, kRx, 51000), IoStatus::Ok);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(tcp.sendNow(statusGet()), IoStatus::Ok);
        std::uint8_t buf[kPacketBufferSize];
        std::size_t got = 0;
        ASSERT_EQ(readFrame(tcp, buf, 500, got), IoStatus::Ok);
        // A 280-byte payload plus 9 bytes of overhead makes 289, however the three pieces were
        // split across reads.
        EXPECT_EQ(got, 280u + kPacketOverhead);
        EXPECT_EQ(checkFrame({buf, got}), FrameError::None);
    }
    // One accept against three recorded requests shows that no round reconnected.
    EXPECT_EQ(emu.acceptCount(kRx), 1);
    EXPECT_EQ(emu.frames(kRx, 16).size(), 3u);
}

TEST(Transport, FramesArrivingTogetherAreReadOneAtATime)
{
    devsim::NetEmulator emu;
    emu.addReceiver(kRx, 4);
    ASSERT_TRUE(emu.start());
    devlink::TcpConnection tcp;
    ASSERT_EQ(connectTo(tcp, kRx, 51000), IoStatus::Ok);
    ASSERT_EQ(tcp.sendNow(DevicePacket{1, 0, 0, 0, 1, {0xFF}}.encode()), IoStatus::Ok);
    ASSERT_EQ(tcp.sendNow(DevicePacket{1, 0, 0, 0, 7, {0xFF}}.encode()), IoStatus::Ok);
    // Both replies (10 bytes each) wait in the stream before the first read.
    const int bothReplies = 2 * int(kPacketOverhead + 1);
    // Waits at most about 2 s (1000 rounds of 2 ms) for 2 * (9 + 1) = 20 bytes. Nothing may call
    // readAvailable() before this, or the count would fall short; the final equality also rejects
    // surplus bytes.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 1000 && queuedBytes(tcp) < bothReplies; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return queuedBytes(tcp) == bothReplies;
    }());
    for (std::uint8_t command : {1, 7}) {
        std::uint8_t buf[kPacketBufferSize];
        std::size_t got = 0;
        ASSERT_EQ(readFrame(tcp, buf, 500, got), IoStatus::Ok);
        ASSERT_EQ(checkFrame({buf, got}), FrameError::None);
        // Must be 10, one frame's length, and not the 20 bytes that were waiting; the second pass
        // then gets the other reply, in request order.
        EXPECT_EQ(got, announcedFrameLength({buf, got}));
        EXPECT_EQ(buf[4], command);
    }
}

// The phases share one connection and depend on their order: a time-out must leave it usable for
// the next request, and only the closing phase ends it.
TEST(Transport, TcpReadEndsAtTimeOutClosureAndRefusedConnection)
{
    devsim::NetEmulator emu;
    emu.addReceiver(kRx, 4);
    ASSERT_TRUE(emu.start());
    std::uint8_t buf[kPacketBufferSize];
    std::size_t got = 0;

    devlink::TcpConnection tcp;
    ASSERT_EQ(connectTo(tcp, kRx, 51000), IoStatus::Ok);
    emu.setBehaviour(kRx, {.silent = true});
    ASSERT_EQ(tcp.sendNow(statusGet()), IoStatus::Ok);
    EXPECT_EQ(readFrame(tcp, buf, 100, got), IoStatus::TimedOut);

    // A length field announcing more than ever comes: no whole frame in time.
    emu.setBehaviour(kRx, {});
    emu.find(kRx)->injectFault(devsim::ReplyFault::LengthTooLarge);
    ASSERT_EQ(tcp.sendNow(statusGet()), IoStatus::Ok);
    EXPECT_EQ(readFrame(tcp, buf, 150, got), IoStatus::TimedOut);
    EXPECT_GT(got, 0u);
    // The partial bytes handed out on time-out are enough for checkFrame() to tell a frame cut
    // short from plain silence.
    EXPECT_EQ(checkFrame({buf, got}), FrameError::LengthBeyondReceived);

    emu.setBehaviour(kRx, {.closeOnRequests = 1});
    ASSERT_EQ(tcp.sendNow(statusGet()), IoStatus::Ok);
    EXPECT_EQ(readFrame(tcp, buf, 500, got), IoStatus::Closed);
    tcp.close();

    emu.setGone(kRx, true);
    // Failed, not TimedOut: the refusal must be noticed within connectTo()'s 500 ms wait. The same
    // object must then open again once the device is back.
    EXPECT_EQ(connectTo(tcp, kRx, 51000), IoStatus::Failed);
    emu.setGone(kRx, false);
    EXPECT_EQ(connectTo(tcp, kRx, 51000), IoStatus::Ok);
}

TEST(Transport, UdpConnectUsesTheKindsPortAndOneSocketPerAttempt)
{
    devsim::NetEmulator emu;
    emu.addReceiver(kRx, 4);
    emu.addBaseUnit(kRx2);
    ASSERT_TRUE(emu.start());
    struct Case { std::uint32_t address; std::uint8_t kind; std::uint16_t port; };
    for (const Case c : {Case{kRx, 1, 51010}, Case{kRx2, 6, 51012}}) {
        const auto frame = DevicePacket{c.kind, 0, 0, 1, 11, {0xFF}}.encode();
        // Exactly one reply's size: 9 bytes of overhead plus a 4-byte payload.
        std::uint8_t reply[13];
        std::size_t got = 0;
        ASSERT_EQ(udpExchange(c.address, c.port, frame, reply, 500, got), IoStatus::Ok);
        EXPECT_EQ(got, 13u);
        EXPECT_EQ(checkFrame({reply, got}), FrameError::None);
        // A single recorded frame shows that the request was not repeated within the attempt.
        EXPECT_EQ(emu.frames(c.address, 11).size(), 1u);
        EXPECT_EQ(emu.frames(c.address, 11)[0].transport, devsim::Transport::Udp);
    }
    // Nothing listening on the wrong kind's port answers.
    std::uint8_t reply[13];
    std::size_t got = 0;
    EXPECT_EQ(udpExchange(kRx, 51011, DevicePacket{2, 0, 0, 1, 11, {0xFF}}.encode(), reply, 100, got),
              IoStatus::TimedOut);
}

TEST(Transport, DirectedBroadcastOnLoopbackReachesEveryDeviceOfTheKind)
{
    devsim::NetEmulator emu;
    emu.addReceiver(kRx, 4);
    emu.addReceiver(kRx2, 3);
    emu.addRemoteUnit(ipv4(127, 0, 0, 4));
    ASSERT_TRUE(emu.start());
    devlink::DatagramSocket s;
    ASSERT_TRUE(s.open(true));
    ASSERT_EQ(s.sendTo(htonl(ipv4(127, 255, 255, 255)), 51010, DevicePacket{1, 0, 0, 1, 10, {0xFF}}.encode()),
              IoStatus::Ok);
    std::vector<std::uint32_t> found;
    // The number of answers is not known beforehand, so the loop ends at the first 300 ms without
    // one; each reply starts a fresh wait.
    for (;;) {
        std::uint8_t buf[100];
        std::size_t got = 0;
        if (s.receive(buf, 300, got) != IoStatus::Ok)
            break;
        DevicePacket p;
        ASSERT_EQ(DevicePacket::decode({buf, got}, p), FrameError::None);
        ASSERT_GE(p.payload.size(), 4u);
        // The payload's first four bytes are the device's address, most significant part first, so
        // ipv4() yields a value comparable with kRx.
        found.push_back(ipv4(p.payload[0], p.payload[1], p.payload[2], p.payload[3]));
    }
    // Replies may arrive in any order. Comparing the whole sorted list also catches a device that
    // answers twice.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::uint32_t>{kRx, kRx2}));
    // The remote unit must not even have recorded the request, which is stricter than its not
    // having replied.
    EXPECT_TRUE(emu.frames(ipv4(127, 0, 0, 4)).empty());
}

} // namespace
