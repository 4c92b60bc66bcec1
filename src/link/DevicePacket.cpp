/*
 * Builds and checks device frames. encode() joins body() and appendChecksum(); decode() lets
 * checkFrame() bound the length field and verify the checksum before it copies anything out. Both
 * directions rest on packetByteSum(): the checksum word brings the 16-bit sum of a whole frame to
 * zero.
 */
#include "link/DevicePacket.h"

const char* frameErrorText(FrameError e)
{
    switch (e) {
    case FrameError::None: return "valid";
    case FrameError::TooShort: return "frame too short";
    case FrameError::LengthBeyondReceived: return "length field beyond the bytes received";
    case FrameError::LengthBeyondBuffer: return "length field beyond the receive buffer";
    case FrameError::BadChecksum: return "wrong checksum";
    }
    return "unknown";
}

std::uint16_t packetByteSum(std::span<const std::uint8_t> bytes)
{
    std::uint16_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = std::uint16_t(sum + b);
    return sum;
}

std::uint16_t packetChecksum(std::span<const std::uint8_t> bytesBeforeChecksum)
{
    // Bytes adding up to 0x0141 give 0xFEBF; a sum of 0 gives 0x10000, which the cast wraps to 0.
    return std::uint16_t(0x10000u - packetByteSum(bytesBeforeChecksum));
}

std::size_t announcedFrameLength(std::span<const std::uint8_t> received)
{
    if (received.size() < kPacketHeaderSize)
        return 0;
    // The length sits in bytes 5 and 6 and counts the payload alone: a length of 3 announces a
    // frame of 12 bytes.
    return readBe16(&received[5]) + kPacketOverhead;
}

FrameError checkFrame(std::span<const std::uint8_t> received, std::size_t bufferSize)
{
    if (received.size() < kPacketOverhead)
        return FrameError::TooShort;
    // The length field comes from the peer: bound it before summing.
    const std::size_t total = announcedFrameLength(received);
    // Tested first, so a length that can never fit is told apart from a frame still incomplete:
    // 2000 announces 2009 bytes, beyond a 1033-byte buffer however few have arrived.
    if (total > bufferSize)
        return FrameError::LengthBeyondBuffer;
    if (total > received.size())
        return FrameError::LengthBeyondReceived;
    // Bytes after the announced frame are left out of the sum, so trailing data doesn't spoil it.
    const std::size_t n = total - kPacketOverhead;
    const std::uint16_t sum = packetByteSum(received.first(kPacketHeaderSize + n));
    const std::uint16_t word = readBe16(&received[kPacketHeaderSize + n]);
    // The cast drops the carry: 0x0141 + 0xFEBF is 0x10000 as an int and 0 in 16 bits.
    if (std::uint16_t(sum + word) != 0)
        return FrameError::BadChecksum;
    return FrameError::None;
}

std::vector<std::uint8_t> DevicePacket::body() const
{
    std::vector<std::uint8_t> out;
    // Leaves room for the checksum, so encode() can append it without reallocating.
    out.reserve(payload.size() + kPacketOverhead);
    out.push_back(kind);
    out.push_back(reserved);
    out.push_back(channel);
    out.push_back(mode);
    out.push_back(command);
    // High byte first: 300 payload bytes are written as 0x01, 0x2C.
    out.push_back(std::uint8_t(payload.size() >> 8));
    out.push_back(std::uint8_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> DevicePacket::encode() const
{
    std::vector<std::uint8_t> out = body();
    appendChecksum(out);
    return out;
}

FrameError DevicePacket::decode(std::span<const std::uint8_t> received, DevicePacket& out, std::size_t bufferSize)
{
    const FrameError e = checkFrame(received, bufferSize);
    if (e != FrameError::None)
        return e;
    const std::size_t n = announcedFrameLength(received) - kPacketOverhead;
    out.kind = received[0];
    out.reserved = received[1];
    out.channel = received[2];
    out.mode = received[3];
    out.command = received[4];
    out.payload.assign(received.begin() + kPacketHeaderSize, received.begin() + kPacketHeaderSize + n);
    return FrameError::None;
}

void appendChecksum(std::vector<std::uint8_t>& frame)
{
    // Computed before either checksum byte is pushed, as it must cover only what precedes it.
    const std::uint16_t c = packetChecksum(frame);
    frame.push_back(std::uint8_t(c >> 8));
    frame.push_back(std::uint8_t(c));
}
