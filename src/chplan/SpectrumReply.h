#pragma once
// A channel-scan reply taken apart without any window: the adviser turns it
// into scan peaks, the spectrum analyzer into trace points.
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct SpectrumReply {
    quint8 bandCode = 0;
    quint8 group = 0;
    quint16 startChannel = 0;
    quint16 lastIndex = 0; // as the device reported it
    std::span<const std::uint8_t> levels; // the level bytes actually received
};

// The scan window the program wrote into the receiver: its band and group
// win over the reply's, and no more points are read than it asked for.
struct SpectrumScanWindow {
    quint8 bandCode = 0;
    quint8 group = 0;
    int requestedCount = -1; // points asked for; -1 when not known
};

struct SpectrumPoint {
    quint32 kHz = 0;
    quint8 level = 0;
};

inline constexpr int kSpectrumReplyLevelOffset = 13;
inline constexpr quint16 kSpectrumNoStartChannel = 255;

// Nothing when the reply is too short to hold its header.
std::optional<SpectrumReply> DecodeSpectrumReply(std::span<const std::uint8_t> packet);

// The point spacing in kHz: the scan dialog's interval, 125 for the bands
// scanned on the wide raster.
int SpectrumInterval(quint8 bandCode, int dialogInterval);

// The last point index to read: the band's own limit, then no further than
// the levels received and the points the window asked for. -1: none.
int SpectrumLastIndex(const SpectrumReply& reply, quint8 bandCode, int interval, int requestedCount);

struct SpectrumPointSource {
    // Start of (band, group) in kHz; 0 when the plan has none.
    std::function<quint32(quint8 bandCode, quint8 group)> groupStartKHz;
    // Channel i of (band, group) in MHz; 0 when the plan has none.
    std::function<double(quint8 bandCode, quint8 group, int index)> channelMHz;
    // Told the replying receiver first (its region picks the plan).
    std::function<void(quint32 address)> forReceiver;
};

class CDataManager;
class ChannelPlanTree;
// The points of a channel plan: channel i of (band, group) in the replying
// receiver's region (its destination code in `data`), the group's first
// channel as the base.
SpectrumPointSource PlanSpectrumPoints(ChannelPlanTree& plan, const CDataManager& data);

// Every point of a reply, level 0 included (the adviser drops those, the
// analyzer only with peak hold), in order. Empty when the start channel is
// 255 or more or the group has no start frequency.
std::vector<SpectrumPoint> SpectrumReplyPoints(const SpectrumReply& reply, const SpectrumScanWindow& window,
                                               int dialogInterval, const SpectrumPointSource& source);
