// The emulator's device models answer raw frames as a device would.
#include "devsim/BaseUnitModel.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"

#include <gtest/gtest.h>

namespace {

using devsim::Bytes;
using devsim::ReplyFault;
namespace L = devsim::layout;

// Checks the device models with no socket in between: encoded request frames go straight into
// handle(), and the returned bytes are decoded or compared. Each test builds its own models, so
// settings, meters, request logs and queued faults start afresh. An empty result means the device
// stays silent, so tests that expect silence call handle() directly and not through exchange().
constexpr std::uint32_t kRx = devsim::ipv4(127, 0, 0, 2);

// A failed decode is reported but does not stop the test, so the caller's own checks still run on
// whatever packet is left.
DevicePacket exchange(devsim::DeviceModel& d, const DevicePacket& request)
{
    const Bytes reply = d.handle(request.encode());
    DevicePacket out;
    EXPECT_EQ(DevicePacket::decode(reply, out), FrameError::None);
    return out;
}

TEST(Emulator, StatusLayoutFollowsModelAndVersion)
{
    struct Case { std::uint8_t model; const char* version; std::size_t payload; };
    // Model 1 is tried on both sides of a version step: 1.10 gives 164 bytes, 1.11 gives 280.
    // Model 3 gives 280 even at 1.00, so the version alone does not decide.
    const Case cases[] = {{1, "1.10", 164}, {1, "1.11", 280}, {3, "1.00", 280}, {4, "", 280}, {6, "", 280}};
    for (const Case& c : cases) {
        devsim::ReceiverModel rx(kRx, c.model, c.version);
        const DevicePacket reply = exchange(rx, {1, 0, 0, 0, cmd::Status, {0xFF}});
        EXPECT_EQ(reply.mode, kReplyAccepted);
        EXPECT_EQ(reply.payload.size(), c.payload) << int(c.model) << " " << c.version;
    }
}

TEST(Emulator, KeepsSettingsAndMovesMeters)
{
    devsim::ReceiverModel rx(kRx, 4);
    EXPECT_EQ(exchange(rx, {1, 0, 2, 1, cmd::TxRfPower, {0x40, 0x0A}}).payload, (Bytes{0x40, 0x0A}));
    // Channel 2 in the packet is index 1 here, and the high byte comes first: 0x40, 0x0A reads as
    // 0x400A.
    EXPECT_EQ(rx.rfPower(1), 0x400A);
    EXPECT_EQ(exchange(rx, {1, 0, 2, 0, cmd::TxRfPower, {0xFF}}).payload, (Bytes{0x40, 0x0A}));

    const Bytes first = exchange(rx, {1, 0, 0, 0, cmd::Status, {0xFF}}).payload;
    const Bytes second = exchange(rx, {1, 0, 0, 0, cmd::Status, {0xFF}}).payload;
    // The unit block comes first in the payload, so its size is the offset of the first channel's
    // block.
    const std::size_t ch1 = L::unit::Size;
    EXPECT_NE(first[ch1 + L::status::RfLevelA], second[ch1 + L::status::RfLevelA]);
    EXPECT_NE(first[ch1 + L::status::AfLevel], second[ch1 + L::status::AfLevel]);
    EXPECT_EQ(rx.statusPolls(), 2);
}

TEST(Emulator, RefusesWhatItDoesNotKnowAndIgnoresCorruptFrames)
{
    devsim::ReceiverModel rx(kRx, 1);
    EXPECT_NE(exchange(rx, {1, 0, 0, 0, 99, {0xFF}}).mode, kReplyAccepted);
    EXPECT_NE(exchange(rx, {1, 0, 1, 1, cmd::TxRfPower, {0x40}}).mode, kReplyAccepted) << "short set payload";
    Bytes corrupt = DevicePacket{1, 0, 0, 0, cmd::Status, {0xFF}}.encode();
    corrupt.back() ^= 1;
    EXPECT_TRUE(rx.handle(corrupt).empty());
    EXPECT_TRUE(rx.handle(DevicePacket{6, 0, 0, 0, cmd::Status, {0xFF}}.encode()).empty()) << "other kind";
    // Two refused, one corrupt and one of another kind: unanswered frames are logged too, the
    // corrupt one unchanged at index 2.
    EXPECT_EQ(rx.requests().size(), 4u);
    EXPECT_EQ(rx.requests()[2], corrupt);
}

TEST(Emulator, InjectedFaultsShapeTheNextReplies)
{
    devsim::ReceiverModel rx(kRx, 1);
    const Bytes get = DevicePacket{1, 0, 0, 0, cmd::ModelCode, {0xFF}}.encode();
    // Faults queue up and each handle() call uses one, in this order; the sixth call finds none
    // left and is answered normally.
    rx.injectFault(ReplyFault::Refuse);
    rx.injectFault(ReplyFault::BadChecksum);
    rx.injectFault(ReplyFault::OtherCommand);
    rx.injectFault(ReplyFault::Silent);
    rx.injectFault(ReplyFault::LengthTooLarge);
    DevicePacket p;
    ASSERT_EQ(DevicePacket::decode(rx.handle(get), p), FrameError::None);
    EXPECT_NE(p.mode, kReplyAccepted);
    EXPECT_EQ(checkFrame(rx.handle(get)), FrameError::BadChecksum);
    ASSERT_EQ(DevicePacket::decode(rx.handle(get), p), FrameError::None);
    EXPECT_EQ(p.command, cmd::ModelCode + 1);
    EXPECT_TRUE(rx.handle(get).empty());
    EXPECT_EQ(checkFrame(rx.handle(get)), FrameError::LengthBeyondReceived);
    ASSERT_EQ(DevicePacket::decode(rx.handle(get), p), FrameError::None);
    EXPECT_EQ(p.payload, Bytes{1});
}

TEST(Emulator, DatagramRepliesHaveTheExpectedLengths)
{
    // The link reads at most 13 bytes for a connect and 10 for a pre-connect.
    devsim::ReceiverModel rx(kRx, 6);
    const Bytes connect = rx.handle(DevicePacket{1, 0, 0, 1, cmd::Connect, {1}}.encode());
    EXPECT_EQ(connect.size(), 13u);
    // The address fills bytes 7 to 10, first part first, with two bytes after it: 7 + 4 + 2 = 13.
    EXPECT_EQ(Bytes(connect.begin() + 7, connect.begin() + 11), (Bytes{127, 0, 0, 2}));
    const Bytes pre = rx.handle(DevicePacket{1, 0, 0, 0, cmd::PreConnect, {0xFF}}.encode());
    EXPECT_EQ(pre, DevicePacket({1, 0, 0, kReplyAccepted, cmd::PreConnect, {6}}).encode());
}

TEST(Emulator, BaseUnitReportsItsSlots)
{
    devsim::BaseUnitModel zq(devsim::ipv4(127, 0, 0, 10), {devsim::ipv4(127, 0, 0, 11), 0, devsim::ipv4(127, 0, 0, 13)});
    ASSERT_NE(zq.slot(0), nullptr);
    EXPECT_EQ(zq.slot(0)->modelCode(), 6);
    EXPECT_EQ(zq.slot(1), nullptr);
    const DevicePacket reply = exchange(zq, {6, 0, 0, 0, cmd::SlotAddresses, {0xFF}});
    // A slot count, then five bytes a slot: 1 + 3 * 5 = 16. The empty slot keeps its place as five
    // zeros.
    EXPECT_EQ(reply.payload, (Bytes{3, 1, 127, 0, 0, 11, 0, 0, 0, 0, 0, 1, 127, 0, 0, 13}));
    EXPECT_EQ(exchange(zq, {6, 0, 0, 0, cmd::Status, {0xFF}}).payload.size(), 64u);
}

} // namespace
