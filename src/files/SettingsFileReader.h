#pragma once
// Reading a settings file into memory: the ".rid2" layouts (reader kinds 2,
// 3 and 4) and the old ".vev" versions 10 and 11 (kinds 0 and 1). Nothing
// here touches the program's state; SettingsFileApplier builds the devices
// from what was read, so a refused file changes nothing.
#include "files/SettingsFileRecords.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/CpaConfig.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QIODevice;
class ChannelPlanTree;

inline constexpr int kOldSettingsFileV10 = 10;
inline constexpr int kOldSettingsFileV11 = 11;
inline constexpr int kSettingsFileFormat = 20;
inline constexpr char kOldSettingsFileMagic[16] = {'D', 'e', 'z', 'o', 'd', 'a', 'z', 'i',
                                                   'z', 'e', 'v', 'e', 'd', 'a', 'r', '\0'};
// Reader kinds of the old files (the ".rid2" kinds are SettingsFileKind).
enum OldSettingsFileKind : int { kOldFileKindV10 = 0, kOldFileKindV11 = 1 };

// Limits a file must stay within: the model's own, so a crafted count never
// indexes past a table.
inline constexpr int kMaxCustomBlocks = 5;
inline constexpr int kPageBufferSize = 768;
inline constexpr int kPageSlotCount = 82;

using SettingsPageBuffer = std::array<std::uint8_t, kPageBufferSize>;
using ChannelLabelBlock = std::array<std::uint8_t, 31>;

// A file as read; the `...Read` flags say which sections were whole.

struct SettingsFileContent {
    int kind = 0;
    int layoutMark = 0;
    std::uint8_t version[4] = {};
    bool versionRead = false;

    bool receiversRead = false;
    std::vector<ReceiverFileRecord> receivers;
    // Old files: the link-up byte (v11) and the rows on pages 1 to 6 per channel.
    std::vector<std::uint8_t> linkStates;
    std::vector<std::array<std::array<std::int32_t, 6>, 2>> oldPageRows;

    bool remoteUnitsRead = false;
    std::vector<RemoteUnitRecord> remoteUnits;

    int pageCount = 0;
    bool pagesRead = false;
    std::vector<SettingsPageBuffer> pages;
    bool omittedRead = false;
    std::vector<std::uint32_t> omitted;
    bool labelsRead = false;
    std::vector<ChannelLabelBlock> labels;

    bool loadSelectionRead = false;
    std::uint8_t loadSelectionHead[16] = {};
    std::vector<std::array<std::uint8_t, 4>> loadSelections;

    // The adviser and analyzer part (kind 4 with E not 1); `adviserFound`
    // also covers E = 1, where the defaults apply.
    bool adviserFound = false;
    bool adviserRead = false;
    CpaSettingsBlock block;
    CpaConfigImage image;

    bool baseUnitsRead = false;
    std::vector<ZqFileRecord> baseUnits;

    // Old files only.
    bool regionError = false;
};

// True when every section the file's kind has was read whole.
bool SettingsFileContentComplete(const SettingsFileContent& content);

// What Open learns of a file before anything is emptied.
struct SettingsFileProbe {
    int format = 0;      // 20, 10 or 11; 0 when the magic is unknown
    int kind = 0;        // the reader kind
    qint64 readPosition = 16;
    bool countsValid = false;
    // Every section the header's counts announce is there in full: a cut
    // file is refused before anything is emptied, and never saved over.
    bool complete = false;
    bool tooLarge = false; // larger than kMaxSettingsFileBytes: nothing else was looked at
    int customBlockCount = 0;
};

// Magic, format version, reader kind, the header's counts against the
// model's limits and whether the file holds every section they announce (a
// trial read). The file is left at an unspecified position.
SettingsFileProbe ProbeSettingsFile(QIODevice& file);

// 10 or 11 by the file's length (10 also when neither fits).
int DetectOldSettingFileVersion(QIODevice& file);

// The file positioned at 16. False when the header's counts are beyond the
// limits (nothing read then); short sections are dropped as the layouts say.
bool ReadSettingsFileContent(QIODevice& file, int kind, SettingsFileContent& out);

// An old file (10 or 11) from its start: the receivers converted to file
// records (band reset where their region is unknown), the remote units, the
// omit list. False when its counts are beyond the limits.
bool ReadOldSettingsFileContent(QIODevice& file, int version, ChannelPlanTree& plan, int location,
                                SettingsFileContent& out);

// The file positioned at 16: true when it has custom blocks and each matches
// the region's channel plan (also when the plan cannot be opened).
class CDataManager;
bool CompareSettingFileCustomBlocks(QIODevice& file, const CDataManager& data);

// Band replacement of a file record for a plan whose custom channels differ;
// a region without band blocks leaves the record as it was.
void ReplaceReceiverFileBands(ReceiverFileRecord& record, ChannelPlanTree& plan, int location);

// The old files' band reset on their raw parts (receiver part, CH1, CH2),
// and the old RF power word's region bits.
void ResetReceiverBandV10(std::uint8_t* ch2, std::uint8_t* receiver, std::uint8_t* ch1, ChannelPlanTree& plan,
                          int location);
void ResetReceiverBandV11(std::uint8_t* ch2, std::uint8_t* receiver, std::uint8_t* ch1, ChannelPlanTree& plan,
                          int location);
void SetRegionWordV10(std::uint8_t* channelPart, int location);
