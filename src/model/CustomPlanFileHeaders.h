#pragma once
// The headers of the settings file (".rid2") and the adviser file (".cpa")
// with the counts that lead to their custom channel-plan blocks. One
// definition for the custom-plan extraction, the settings-file readers and
// writers, the adviser's file reader and writer and its stored
// configuration. Little-endian.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// The counted sections of a settings file at their limits take under 64 KB;
// its adviser part is bounded like an adviser file. A larger file is refused
// unread.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;
// The largest plan (every band, TV channel, scan peak and channel of a
// region, its custom blocks) stays well under 1 MB; a larger file is no plan.
inline constexpr qint64 kMaxCpaFileBytes = 8 * 1024 * 1024;

#pragma pack(push, 1)

// 64 bytes at offset 0 of a settings file.
struct SettingsFileHeader {
    char magic[16];                  // "RID2", eleven blanks, NUL
    std::int32_t receiverCount;      // R: records of 596 bytes
    std::int32_t remoteUnitCount;    // U: 64 bytes
    std::int32_t statusPageCount;    // P: 768 bytes
    std::int32_t omitListCount;      // O: 4 bytes
    std::int32_t channelLabelCount;  // L (2 x R): 31 bytes
    std::int32_t customBlockCount;   // N custom channel-plan blocks
    std::int32_t layoutMark;         // E: 4 now; 1 and 0 read too
    std::int32_t baseUnitCount;      // B: 80 bytes
    std::uint8_t zero[12];
    std::uint8_t programVersion[4];
};
static_assert(sizeof(SettingsFileHeader) == 64);
static_assert(offsetof(SettingsFileHeader, customBlockCount) == 36);

inline constexpr std::int64_t kSettingsReceiverRecordSize = 596;
inline constexpr std::int64_t kSettingsRemoteUnitRecordSize = 64;
inline constexpr std::int64_t kSettingsStatusPageSize = 768;
inline constexpr std::int64_t kSettingsOmitEntrySize = 4;
inline constexpr std::int64_t kSettingsChannelLabelSize = 31;

// Offset of the first custom block; -1 when a count is negative.
std::int64_t SettingsFileCustomBlockOffset(const SettingsFileHeader& header);

// 144 bytes at offset 0 of an adviser file.
struct CpaFileHeader {
    char magic[3];                   // "cpa"
    char blanks[12];
    std::uint8_t zero15;
    std::uint8_t region;             // 16
    std::uint8_t reserved17[7];
    std::uint32_t bandCount;         // 24
    std::uint32_t tvCount;           // 28
    std::uint32_t otherDeviceCount;  // 32
    std::uint32_t peakCount;         // 36
    std::uint32_t channelCount;      // 40
    std::uint32_t customBlockCount;  // 44
    std::uint32_t loadedFileFlag;    // 48
    std::uint32_t userFrequencyCount; // 52
    std::uint8_t reserved56[8];
    std::uint8_t bandsFlag;          // 64
    std::uint8_t tvFlag;
    std::uint8_t otherDeviceFlag;
    std::uint8_t scanFlag;
    std::uint8_t stabilityFlag;
    std::uint8_t channelsFlag;       // 69
    std::uint8_t reserved70[10];
    std::uint8_t scanRepeatCount;    // 80
    std::uint16_t scanIntervalKhz;   // 81
    std::uint8_t detectThreshold;    // 83
    std::uint8_t sleepWhileScanning; // 84
    std::uint8_t reserved85[11];
    std::uint8_t stabilityCondition; // 96
    std::uint8_t reserved97[15];
    std::uint8_t useTvChannels;      // 112
    std::uint16_t tvGuardKhz;        // 113
    std::uint8_t useOtherDevices;    // 115
    std::uint16_t otherDeviceGuardKhz; // 116
    std::uint8_t useSpectrum;        // 118
    std::uint16_t spectrumGuardKhz;  // 119
    std::uint8_t reserved121[7];
    std::uint8_t groupTypePlusOne;   // 128
    std::uint8_t reserved129[15];
};
static_assert(sizeof(CpaFileHeader) == 144);
static_assert(offsetof(CpaFileHeader, region) == 16);
static_assert(offsetof(CpaFileHeader, customBlockCount) == 44);
static_assert(offsetof(CpaFileHeader, userFrequencyCount) == 52);
static_assert(offsetof(CpaFileHeader, scanIntervalKhz) == 81);
static_assert(offsetof(CpaFileHeader, groupTypePlusOne) == 128);

#pragma pack(pop)

inline constexpr std::int64_t kCpaSectionRecordSize = 8;
inline constexpr std::int64_t kCpaNameBlocksSize = 64;

void InitCpaFileHeader(CpaFileHeader& header, int region);

// Offset of the first custom block: after the header and the five counted
// sections, and with `withUserList` also after the two name blocks and the
// user frequency records.
std::int64_t CpaFileCustomBlockOffset(const CpaFileHeader& header, bool withUserList);
