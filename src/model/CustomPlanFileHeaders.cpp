/*
 * Works out from the counts in a settings or adviser file header where the custom channel-plan
 * blocks begin, and fills a new adviser header with defaults. The caller reads the fixed-size
 * header first, then seeks to the returned offset.
 */
#include "model/CustomPlanFileHeaders.h"

#include <cstring>

std::int64_t SettingsFileCustomBlockOffset(const SettingsFileHeader& h)
{
    // A negative count would pull the offset back over earlier data. With one receiver and two
    // labels the result is 64 + 596 + 62 = 722.
    if (h.receiverCount < 0 || h.remoteUnitCount < 0 || h.statusPageCount < 0 || h.omitListCount < 0
        || h.channelLabelCount < 0)
        return -1;
    return std::int64_t(sizeof(SettingsFileHeader)) + h.receiverCount * kSettingsReceiverRecordSize
        + h.statusPageCount * kSettingsStatusPageSize + h.channelLabelCount * kSettingsChannelLabelSize
        + h.remoteUnitCount * kSettingsRemoteUnitRecordSize + h.omitListCount * kSettingsOmitEntrySize;
}

void InitCpaFileHeader(CpaFileHeader& h, int region)
{
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, "cpa", 3);
    std::memset(h.blanks, ' ', sizeof h.blanks);
    h.region = std::uint8_t(region);
    h.scanRepeatCount = 1;
    h.scanIntervalKhz = 125;
    h.detectThreshold = 20;
    h.stabilityCondition = 2;
    h.useTvChannels = 1;
    h.tvGuardKhz = 250;
    h.useOtherDevices = 1;
    h.otherDeviceGuardKhz = 500;
    h.useSpectrum = 1;
    h.spectrumGuardKhz = 125;
    h.groupTypePlusOne = 1;
}

std::int64_t CpaFileCustomBlockOffset(const CpaFileHeader& h, bool withUserList)
{
    // Widening the first count makes the whole sum 64-bit, so large 32-bit counts cannot wrap.
    std::int64_t offset = std::int64_t(sizeof(CpaFileHeader))
        + kCpaSectionRecordSize
            * (std::int64_t(h.bandCount) + h.tvCount + h.otherDeviceCount + h.peakCount + h.channelCount);
    if (withUserList)
        offset += kCpaSectionRecordSize * std::int64_t(h.userFrequencyCount) + kCpaNameBlocksSize;
    return offset;
}
