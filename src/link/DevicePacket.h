#pragma once
// The frame every device speaks, over TCP and UDP alike:
//   kind, 0, channel, mode, command, length (BE16), payload, checksum (BE16).
// Knows nothing of records, windows or sockets, so the emulator reuses it.
#include "model/DeviceCodes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t kPacketHeaderSize = 7;     // bytes before the payload
constexpr std::size_t kPacketOverhead = 9;       // header + checksum
constexpr std::size_t kPacketBufferSize = 1033;  // send and receive buffers of a device link
constexpr std::uint8_t kReplyAccepted = 0x41;    // mode byte of an accepted reply ('A')

enum class FrameError {
    None,
    TooShort,             // fewer than the 9 bytes of an empty frame
    LengthBeyondReceived, // the length field announces more than arrived
    LengthBeyondBuffer,   // the length field announces more than the buffer holds
    BadChecksum,
};

const char* frameErrorText(FrameError e);

// 16-bit words travel big-endian, in the header and in payloads alike.
inline std::uint16_t readBe16(const std::uint8_t* at) { return std::uint16_t((at[0] << 8) | at[1]); }
inline void writeBe16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = std::uint8_t(v >> 8);
    at[1] = std::uint8_t(v);
}

// 16-bit wrapping sum of the bytes.
std::uint16_t packetByteSum(std::span<const std::uint8_t> bytes);
// The checksum word that makes the sum of the bytes plus the word 0 mod 0x10000.
std::uint16_t packetChecksum(std::span<const std::uint8_t> bytesBeforeChecksum);

// Total frame length announced by the header (9 + n), or 0 while fewer than
// 7 bytes have arrived: lets a stream reader wait for a whole frame.
std::size_t announcedFrameLength(std::span<const std::uint8_t> received);

// Checks one frame at the start of `received` against what actually arrived
// and against `bufferSize`; never reads past received.size().
FrameError checkFrame(std::span<const std::uint8_t> received, std::size_t bufferSize = kPacketBufferSize);

struct DevicePacket {
    std::uint8_t kind = 0;
    std::uint8_t reserved = 0;
    std::uint8_t channel = 0;
    std::uint8_t mode = 0;     // request: 0 get, 1 set; reply: kReplyAccepted or a refusal
    std::uint8_t command = 0;
    std::vector<std::uint8_t> payload;

    bool accepted() const { return mode == kReplyAccepted; }

    // Header and payload, without the checksum (a resend appends the same one).
    std::vector<std::uint8_t> body() const;
    // The whole frame with its checksum.
    std::vector<std::uint8_t> encode() const;

    // Decodes a checked frame; `out` is left untouched on error.
    static FrameError decode(std::span<const std::uint8_t> received, DevicePacket& out,
                             std::size_t bufferSize = kPacketBufferSize);
};

// Appends the big-endian checksum of `frame` to it.
void appendChecksum(std::vector<std::uint8_t>& frame);
