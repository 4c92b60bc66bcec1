// libFuzzer target over the reassembly of device frames from a TCP stream:
// the stream arrives in reads of any size (several frames in one, a frame
// in pieces, frames longer than the stream's buffer), and every frame taken
// is the next bytes of the stream, never more than the buffer it goes to.
// Input: byte 0 seeds the read sizes, byte 1 picks the frame buffer's size;
// the rest is the stream.
#include "link/DevicePacket.h"
#include "link/TcpConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

using devlink::FrameStream;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::uint32_t random = data[0] * 2654435761u + 1;
    // The reply and drain buffers of a link, a tiny one, one past the stream's.
    static const std::size_t kBuffers[] = {kPacketBufferSize, 9, 100, FrameStream::kCapacity + 7};
    std::vector<std::uint8_t> buffer(kBuffers[data[1] % 4]);
    const std::uint8_t* stream = data + 2;
    const std::size_t length = size - 2;

    static FrameStream in; // 4 KiB: kept, as a connection keeps it
    in.clear();
    std::deque<std::uint8_t> pending; // what the stream holds, as it should
    std::size_t read = 0;
    while (read < length || in.hasFrame()) {
        if (read < length) {
            random = random * 1103515245u + 12345u;
            const std::size_t want = 1 + (random >> 16) % 1500;
            const std::size_t n = std::min({want, length - read, in.room().size()});
            std::memcpy(in.room().data(), stream + read, n);
            in.grew(n);
            pending.insert(pending.end(), stream + read, stream + read + n);
            read += n;
        }
        if (in.size() != pending.size())
            fail("stream length differs from what was read");
        // A full stream always yields a frame: the reader never stalls.
        if (in.full() && !in.hasFrame())
            fail("full stream without a frame");
        while (in.hasFrame()) {
            std::vector<std::uint8_t> head(pending.begin(), pending.begin() + std::min<std::size_t>(7, pending.size()));
            const std::size_t announced = announcedFrameLength(head);
            std::size_t got = 0;
            if (!in.takeFrame(buffer, got))
                fail("hasFrame but no frame taken");
            if (got > buffer.size() || got > announced || got == 0)
                fail("frame longer than announced or than its buffer");
            if (!std::equal(buffer.begin(), buffer.begin() + std::ptrdiff_t(got), pending.begin()))
                fail("frame is not the stream's next bytes");
            // The whole frame leaves the stream, or all of it that came.
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(std::min(announced, pending.size())));
            if (in.size() != pending.size())
                fail("frame left the stream in the wrong length");
        }
        if (in.room().empty() && read < length)
            fail("no room and no frame");
    }
    std::vector<std::uint8_t> rest(FrameStream::kCapacity);
    if (in.takePartial(rest) != pending.size() || in.size() != 0)
        fail("partial frame lost bytes");
    return 0;
}
