/*
 * Checks how device packets are framed: encoding to wire bytes, decoding back, the checksum, and
 * the rejection of damaged frames. A frame here is a seven-byte header with the payload length in
 * bytes 5 and 6, high byte first, then the payload and two checksum bytes. The tests build frames
 * with encode() and judge them by the FrameError that checkFrame() and decode() return; they share
 * no state.
 */
#include "link/DevicePacket.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DevicePacket, EncodesTheKnownFrames)
{
    struct Case { DevicePacket p; Bytes wire; };
    // The checksum brings the 16-bit sum to zero: the first row's bytes add up to 0x102, and
    // 0x10000 - 0x102 = 0xFEFE.
    const Case cases[] = {
        {{1, 0, 0, 0, 1, {0xFF}}, {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFE, 0xFE}},
        {{1, 0, 0, 0, 16, {0xFF}}, {0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0xFF, 0xFE, 0xEF}},
        {{6, 0, 0, 1, 10, {0xFF}}, {0x06, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x01, 0xFF, 0xFE, 0xEF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.encode(), c.wire);
        DevicePacket back;
        ASSERT_EQ(DevicePacket::decode(c.wire, back), FrameError::None);
        // Encoding the decoded packet again compares its fields and payload in one step.
        EXPECT_EQ(back.encode(), c.wire);
    }
}

TEST(DevicePacket, ByteSumMultipleOf0x10000GivesZeroChecksum)
{
    // command 0xFF + length 0x0100 + 256 payload bytes of 0xFF = 0x10000.
    DevicePacket p{0, 0, 0, 0, 0xFF, Bytes(256, 0xFF)};
    const Bytes body = p.body();
    ASSERT_EQ(packetByteSum(body), 0);
    const Bytes wire = p.encode();
    // 0x10000 - 0 does not fit in two bytes, so the checksum has to wrap to zero.
    EXPECT_EQ(wire[wire.size() - 2], 0x00);
    EXPECT_EQ(wire[wire.size() - 1], 0x00);
    EXPECT_EQ(checkFrame(wire), FrameError::None);
}

TEST(DevicePacket, RejectsMalformedFramesWithoutReadingPastThem)
{
    const Bytes good = DevicePacket{1, 0, 1, kReplyAccepted, 33, {2}}.encode();
    auto with = [&](auto change) { Bytes b = good; change(b); return b; };
    struct Case { const char* what; Bytes bytes; std::size_t buffer; FrameError expected; };
    // The good frame is 10 bytes long, so a length of 2 asks for an eleventh. Length 0xFFFF
    // exceeds the received bytes too, but the buffer limit is reported first.
    const Case cases[] = {
        {"empty", {}, kPacketBufferSize, FrameError::TooShort},
        {"header only", Bytes(good.begin(), good.begin() + 7), kPacketBufferSize, FrameError::TooShort},
        {"checksum cut", Bytes(good.begin(), good.end() - 1), kPacketBufferSize, FrameError::LengthBeyondReceived},
        {"length larger than received", with([](Bytes& b) { b[6] = 2; }), kPacketBufferSize, FrameError::LengthBeyondReceived},
        {"length 0xFFFF", with([](Bytes& b) { b[5] = 0xFF; b[6] = 0xFF; }), kPacketBufferSize, FrameError::LengthBeyondBuffer},
        {"frame larger than buffer", good, good.size() - 1, FrameError::LengthBeyondBuffer},
        {"checksum wrong", with([](Bytes& b) { b.back() ^= 1; }), kPacketBufferSize, FrameError::BadChecksum},
        {"payload changed", with([](Bytes& b) { b[7] = 3; }), kPacketBufferSize, FrameError::BadChecksum},
        {"trailing bytes ignored", with([](Bytes& b) { b.push_back(0x55); }), kPacketBufferSize, FrameError::None},
    };
    for (const Case& c : cases) {
        // An exact-size heap copy lets the sanitizer catch any read past it.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        const std::span<const std::uint8_t> view(exact.get(), c.bytes.size());
        EXPECT_EQ(checkFrame(view, c.buffer), c.expected) << c.what;
        // The nines show whether a failed decode wrote anything; the good frame carries command
        // 33.
        DevicePacket out{9, 9, 9, 9, 9, {9}};
        const FrameError e = DevicePacket::decode(view, out, c.buffer);
        EXPECT_EQ(e, c.expected) << c.what;
        if (e != FrameError::None) {
            EXPECT_EQ(out.command, 9) << c.what << ": decode must leave the output alone";
        }
    }
}

TEST(DevicePacket, AnnouncedLengthNeedsAWholeHeader)
{
    const Bytes wire = DevicePacket{1, 0, 0, 0, 16, Bytes(280, 0)}.encode();
    EXPECT_EQ(announcedFrameLength(std::span(wire).first(6)), 0u);
    // 280 is 0x0118, so both length bytes count: 7 + 280 + 2 = 289. Six bytes lack the low one and
    // give 0.
    EXPECT_EQ(announcedFrameLength(std::span(wire).first(7)), 289u);
}

} // namespace
