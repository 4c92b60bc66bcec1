// libFuzzer target over the frame decoder on its own, with buffer sizes the
// reply parser never uses: a decoded frame must encode back into the bytes
// it came from. Build and run as README.md "Fuzz targets" says.
// Input: bytes 0-1 the buffer size (big-endian), the rest what was received.
#include "link/DevicePacket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t bufferSize = std::size_t(data[0]) << 8 | data[1];
    const std::span<const std::uint8_t> received(data + 2, size - 2);
    DevicePacket packet;
    const FrameError error = DevicePacket::decode(received, packet, bufferSize);
    if (error != checkFrame(received, bufferSize)) {
        std::fprintf(stderr, "fuzz: decode and checkFrame disagree\n");
        std::abort();
    }
    if (error != FrameError::None)
        return 0;
    const std::vector<std::uint8_t> frame = packet.encode();
    if (frame.size() > received.size() || frame.size() != announcedFrameLength(received)
        || std::memcmp(frame.data(), received.data(), frame.size()) != 0) {
        std::fprintf(stderr, "fuzz: a decoded frame does not encode back into its bytes\n");
        std::abort();
    }
    return 0;
}
