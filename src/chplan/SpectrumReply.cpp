/*
 * Turns the bytes of a scan reply into frequency and level pairs. DecodeSpectrumReply splits off
 * the header, and SpectrumReplyPoints then walks the levels up to SpectrumLastIndex, asking a
 * SpectrumPointSource for frequencies. PlanSpectrumPoints makes such a source from a channel plan.
 * SpectrumReplyPoints does not call forReceiver itself, so the caller has to do that first, or the
 * source has no region to look in.
 */
#include "chplan/SpectrumReply.h"

#include "model/CpaRecords.h"
#include "model/DataManager.h"

#include <memory>

#include <algorithm>

namespace {
constexpr quint8 kBandWideA = 0x41;
constexpr quint8 kBandWideB = 0x42;
constexpr quint8 kBandWideC = 0x44;
constexpr quint8 kBandWideD = 0x48;
constexpr quint8 kBandShort = 0x03;
constexpr quint8 kBandLimited = 0x6D;
} // namespace

std::optional<SpectrumReply> DecodeSpectrumReply(std::span<const std::uint8_t> packet)
{
    // A packet of exactly 13 bytes passes: `levels` is then empty, the last index becomes -1 and
    // no point follows.
    if (packet.size() < static_cast<size_t>(kSpectrumReplyLevelOffset))
        return std::nullopt;
    SpectrumReply r;
    r.bandCode = packet[7];
    r.group = packet[8];
    // High byte first: 0x01 0x2C gives 300.
    r.startChannel = static_cast<quint16>(packet[9] << 8 | packet[10]);
    r.lastIndex = static_cast<quint16>(packet[11] << 8 | packet[12]);
    // A view, not a copy: the packet's bytes must outlive the reply.
    r.levels = packet.subspan(kSpectrumReplyLevelOffset);
    return r;
}

int SpectrumInterval(quint8 bandCode, int dialogInterval)
{
    switch (bandCode) {
    case kBandWideA:
    case kBandWideB:
    case kBandWideC:
    case kBandWideD:
    case kBandShort:
        return 125;
    default:
        return dialogInterval;
    }
}

// Each limit can only lower the index. On the limited band at 25 kHz, a reported 200 with 100
// levels received and 80 points requested goes from 200 to 153, then 99, then 79.
int SpectrumLastIndex(const SpectrumReply& reply, quint8 bandCode, int interval, int requestedCount)
{
    int last = reply.lastIndex;
    if (bandCode == kBandLimited) {
        if (interval == 125)
            last = std::min(last, 29);
        else if (interval == 25)
            last = std::min(last, 153);
    } else if (bandCode == kBandShort) {
        last = std::min(last, 29);
    }
    // A reply never makes us read past what it carries or what was asked.
    last = std::min(last, static_cast<int>(reply.levels.size()) - 1);
    if (requestedCount >= 0)
        last = std::min(last, requestedCount - 1);
    return last;
}

std::vector<SpectrumPoint> SpectrumReplyPoints(const SpectrumReply& reply, const SpectrumScanWindow& window,
                                               int dialogInterval, const SpectrumPointSource& source)
{
    std::vector<SpectrumPoint> points;
    if (reply.startChannel >= kSpectrumNoStartChannel)
        return points;
    const quint8 band = window.bandCode;
    const quint8 group = window.group;
    const int interval = SpectrumInterval(band, dialogInterval);
    const quint32 base = source.groupStartKHz ? source.groupStartKHz(band, group) : 0;
    if (base == 0)
        return points;
    const int last = SpectrumLastIndex(reply, band, interval, window.requestedCount);
    for (int i = 0; i <= last; ++i) {
        const quint8 level = reply.levels[static_cast<size_t>(i)];
        const double mhz = source.channelMHz ? source.channelMHz(band, group, i) : 0.0;
        const qint64 planKHz = mhz > 0.0 ? MhzToKhz(mhz) : 0;
        // A channel without a plan frequency falls back to even spacing from the base: 470000 kHz,
        // index 4 and 125 kHz give 470500.
        const quint32 kHz = planKHz > 0 ? static_cast<quint32>(planKHz) : base + static_cast<quint32>(i * interval);
        points.push_back({kHz, level});
    }
    return points;
}

SpectrumPointSource PlanSpectrumPoints(ChannelPlanTree& plan, const CDataManager& data)
{
    // Shared, because the callbacks outlive this function and must see the code that forReceiver
    // stores. `plan` and `data` are held by reference and must outlive the returned source.
    auto destination = std::make_shared<int>(-1);
    const auto node = [&plan, destination](quint8 band, quint8 group, int index) -> double {
        const int region = plan.FindRegionIndex(*destination);
        const int bandIndex = region < 0 ? -1 : plan.FindBandIndex(region, band);
        if (bandIndex < 0)
            return 0.0;
        // A negative index, as groupStartKHz passes, means the group's first channel.
        if (index < 0)
            index = plan.GetFirstChannel(bandIndex, region, group);
        return double(plan.GetChannelNode(bandIndex, region, group, index).frequency);
    };
    SpectrumPointSource s;
    s.forReceiver = [&data, destination](quint32 address) {
        const ReceiverRecord* rx = data.Devices().FindReceiver(address);
        *destination = rx ? rx->destinationCode : -1;
    };
    s.groupStartKHz = [node](quint8 band, quint8 group) -> quint32 {
        const double mhz = node(band, group, -1);
        return mhz > 0.0 ? static_cast<quint32>(MhzToKhz(mhz)) : 0u;
    };
    s.channelMHz = [node](quint8 band, quint8 group, int index) { return node(band, group, index); };
    return s;
}
