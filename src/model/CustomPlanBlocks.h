#pragma once
// The custom channel-plan block: the 256-byte record, the TV-channel entries
// and the group entries, as ".src" files, settings files, adviser files and
// the receivers' command-26 reply carry them. One definition for all of them.
//
// Byte layout as stored (every multi-byte value little-endian except the
// ".src" checksum, which is big-endian).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kCustomPlanMaxSources = 5;
inline constexpr int kCustomPlanMaxTvChannels = 16;
inline constexpr int kCustomPlanGroupCount = 12;
inline constexpr int kCustomPlanChannelsPerGroup = 24;
inline constexpr std::uint16_t kCustomPlanEmptySlot = 0xFFFF;

#pragma pack(push, 1)

struct CustomChannelPlanRecord {
    std::uint8_t formatVersion;     // 1
    std::uint8_t reserved1;         // 0
    std::uint8_t sourceInUse;       // 1 in ".src" files; custom blocks: the source carries a plan
    std::uint8_t reserved3[13];     // 0xFF
    char customName[8];             // ANSI, blank padded, no terminator inside
    std::uint8_t nameTerminator;    // 0
    std::uint8_t reserved25[7];     // 0xFF
    std::uint8_t region;            // 1..4
    std::uint8_t bandBlockCode;     // BAND_BLOCK_CODE / CUSTOM_SIMUKE_CODE of the source
    std::uint8_t presetsDisabled;   // 1: the band block's standard channels are off
    std::uint8_t tvChannelCount;    // n
    std::uint8_t groupCount;        // 12
    std::uint8_t channelsPerGroup;  // 24
    std::uint8_t reserved38[218];   // 0xFF
};
static_assert(sizeof(CustomChannelPlanRecord) == 256);
static_assert(offsetof(CustomChannelPlanRecord, customName) == 16);
static_assert(offsetof(CustomChannelPlanRecord, region) == 32);
static_assert(offsetof(CustomChannelPlanRecord, channelsPerGroup) == 37);

struct TvChannelUseEntry {
    std::uint8_t use;         // 0: the whole TV channel is blocked
    std::uint8_t lowerGuard;  // 25 kHz units blocked at the lower edge
    std::uint8_t upperGuard;  // 25 kHz units blocked at the upper edge
};
static_assert(sizeof(TvChannelUseEntry) == 3);

struct CustomGroupEntry {
    std::uint8_t inUse;
    std::uint8_t bandCode;
    std::uint8_t channelBytes[2 * kCustomPlanChannelsPerGroup]; // 24 x uint16 LE, 25 kHz units

    std::uint16_t channel(int slot) const
    {
        return std::uint16_t(channelBytes[2 * slot] | channelBytes[2 * slot + 1] << 8);
    }
    void setChannel(int slot, std::uint16_t value)
    {
        channelBytes[2 * slot] = std::uint8_t(value & 0xFF);
        channelBytes[2 * slot + 1] = std::uint8_t(value >> 8);
    }
};
static_assert(sizeof(CustomGroupEntry) == 50);

// The in-memory image of one plan, copied raw to and from files.
struct CustomPlanImage {
    CustomChannelPlanRecord header;
    TvChannelUseEntry tv[kCustomPlanMaxTvChannels];
    CustomGroupEntry groups[kCustomPlanGroupCount];
    std::uint32_t checksum; // running sum during an import; host order
};
static_assert(sizeof(CustomPlanImage) == 256 + 48 + 600 + 4);

#pragma pack(pop)

// The names the settings-file pieces use for the same bytes.
using CustomTvChannelEntry = TvChannelUseEntry;
using CustomGroupBlock = CustomGroupEntry;

inline constexpr std::size_t kCustomGroupBytes = sizeof(CustomGroupEntry) * kCustomPlanGroupCount; // 600

void InitCustomChannelPlanRecord(CustomChannelPlanRecord& record);
void InitTvChannelUseEntry(TvChannelUseEntry& entry);
void InitCustomGroupEntry(CustomGroupEntry& entry);
void InitCustomPlanImage(CustomPlanImage& image);

// Blank-padded ANSI name in bytes 16..23 (cut to 8 bytes), byte 24 = 0.
void SetCustomName(CustomChannelPlanRecord& record, const QString& name);

// The counts of a stored record fit the image: 12 groups of 24 channels and
// at most 16 TV channels. Stored files never hold anything else; a record
// that does is broken.
bool CustomPlanCountsFit(const CustomChannelPlanRecord& record);

// Bytes of a block as stored in settings and adviser files, after its
// 256-byte record: 3 x n TV bytes + 50 x group count.
std::int64_t CustomBlockBodySize(const CustomChannelPlanRecord& record);

// Sum of the bytes of a block as stored: the record, the first
// tvChannelCount TV entries and the 12 group entries.
std::uint32_t CustomPlanByteSum(const CustomPlanImage& image);

// A ".src" file: block + big-endian checksum; 860 + 3n bytes.
QByteArray BuildSrcFileBytes(const CustomPlanImage& image);
// A block as stored in settings and adviser files: record + 3n + 600.
QByteArray BuildCustomBlockBytes(const CustomPlanImage& image);

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes);
void WriteBigEndian32(std::uint32_t value, std::uint8_t* bytes);

// The command-26 reply payload (after the frame's 7 head bytes): band block,
// custom flag, presetsDisabled, n, group count, channels per group, 3n TV
// bytes, 600 group bytes.
struct Command26Plan {
    std::uint8_t bandBlockCode = 0;
    std::uint8_t customFlag = 0;
    std::uint8_t presetsDisabled = 0;
    std::uint8_t tvChannelCount = 0;
    std::uint8_t groupCount = 0;
    std::uint8_t channelsPerGroup = 0;
    TvChannelUseEntry tv[kCustomPlanMaxTvChannels] = {};
    CustomGroupEntry groups[kCustomPlanGroupCount] = {};
};
// False when the payload is shorter than its counts announce or its counts do
// not fit the image (then `out` holds only what was read).
bool ParseCommand26Plan(std::span<const std::uint8_t> payload, Command26Plan& out);
// The payload of a plan (for tests and the emulator).
QByteArray BuildCommand26Payload(const Command26Plan& plan);
