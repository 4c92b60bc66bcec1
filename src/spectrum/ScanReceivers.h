#pragma once
// The receivers a spectrum scan works on, as the frame knows them: their
// records and channels, the channel a scan uses (the portable receiver may
// lack its first one), and whether the frame still reaches them.
#include "model/CpaRecords.h"

#include <cstdint>
#include <vector>

class DeviceFrame;
struct ChannelRecord;
struct ReceiverRecord;

class ScanReceivers {
public:
    static constexpr std::uint8_t kScanStateRunning = 3;

    explicit ScanReceivers(DeviceFrame& frame) : m_frame(frame) {}

    DeviceFrame& frame() const { return m_frame; }
    bool IsOnline() const;
    bool IsDisconnected(std::uint32_t address) const;

    ReceiverRecord* receiverOf(std::uint32_t address) const;
    ChannelRecord* channelOf(const ReceiverRecord* rx, int channel) const; // 1 or 2
    // The channel that scans for `entry`: the second where the first is missing.
    ChannelRecord* scannedChannel(const ScanTargetEntry& entry) const;
    // The channel a request for `entry` names (c1).
    std::uint8_t requestChannel(const ScanTargetEntry& entry) const;
    bool lacksChannel1(const ReceiverRecord* rx) const;
    static bool transmitterReady(const ChannelRecord* channel);
    // The receiver of `entry` is gone, or (checkPresence) the portable
    // receiver no longer holds the channel it scans with.
    bool isLost(const ScanTargetEntry& entry, bool checkPresence) const;
    // No reachable receiver of `targets` from `from` on still scans.
    bool allScansFinished(const std::vector<ScanTargetEntry>& targets, std::size_t from) const;

private:
    DeviceFrame& m_frame;
};
