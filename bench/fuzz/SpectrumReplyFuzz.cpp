// libFuzzer target over the decoder of channel-scan replies. Whatever the
// reply says, no level is read beyond the bytes received or the points the
// scan window asked for, and every point lies on the group's raster or plan.
// Input: byte 0 the scan dialog's interval (bit 0: 25, else 125), byte 1 the
// window's requested count (0: unknown); the rest is the reply.
#include "chplan/SpectrumReply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int interval = (data[0] & 1) ? 25 : 125;
    const int requested = data[1] == 0 ? -1 : data[1];
    const std::span<const std::uint8_t> packet(data + 2, size - 2);
    const auto reply = DecodeSpectrumReply(packet);
    if (!reply)
        return 0;
    const SpectrumScanWindow window{reply->bandCode, reply->group, requested};
    SpectrumPointSource source;
    source.groupStartKHz = [](quint8, quint8 group) { return group == 0 ? 0u : 470000u; };
    source.channelMHz = [](quint8, quint8, int i) { return i % 7 == 3 ? 500.0 + i * 0.025 : 0.0; };
    const auto points = SpectrumReplyPoints(*reply, window, interval, source);
    const int last = SpectrumLastIndex(*reply, reply->bandCode, SpectrumInterval(reply->bandCode, interval), requested);
    if (static_cast<int>(points.size()) > last + 1 || (requested >= 0 && static_cast<int>(points.size()) > requested))
        std::abort();
    // Level-0 points are kept: the analyzer and the adviser each decide about them.
    for (const SpectrumPoint& p : points)
        if (p.kHz < 470000u)
            std::abort();
    return 0;
}
