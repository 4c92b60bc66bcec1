#pragma once
// The adviser's stored configuration (g_cpaConfig), the settings block that
// settings files carry (g_settingsBlock) with the image copies of the
// configuration's arrays, and the copies between the two.
#include "model/CpaRecords.h"

#include <vector>

class ModelHost;
struct CpaChannelEntry;

// A saved trace of the spectrum analyzer: 38 bytes of values, whose uint32
// at offset 34 counts the owned sub-list of 8-byte entries.
struct CpaTraceEntry {
    CpaByteImage<38> values;
    std::vector<CpaSectionRecord> subList;
    static constexpr size_t kSubListCountOffset = 34;
};

using ScanReceiverChoice = CpaByteImage<16>;

struct CpaConfiguration {
    quint8 present = 0;
    quint32 mode = 0; // 0 Basic, 1 Advanced
    std::vector<TargetBandRow> bandSnapshot;
    std::vector<quint8> groupChoices;
    std::vector<const CpaFormatRow*> availableChannels;
    std::vector<const CpaFormatRow*> unavailableChannels;
    std::vector<quint32> availableFirstIndex;
    CpaFileHeader header{};
    std::vector<CpaSectionRecord> bands;
    std::vector<CpaSectionRecord> tvChannels;
    std::vector<CpaSectionRecord> otherDevices;
    std::vector<CpaSectionRecord> scanPeaks;
    std::vector<CpaSectionRecord> channels;
    std::array<quint8, 32> nameBlock1{};
    std::array<quint8, 32> nameBlock2{};
    std::vector<CpaSectionRecord> userFrequencies;
    std::vector<ScanReceiverChoice> receiverChoices;
    // The spectrum analyzer's saved state.
    CpaByteImage<80> scanConditions;
    std::vector<CpaTraceEntry> traceArrayA;
    std::vector<CpaTraceEntry> traceArrayB;
    std::vector<CpaByteImage<16>> scanParameterEntries;
    quint8 displayMode = 1; // GP/CH display: 1 all, 2 only recommended
};

extern CpaConfiguration g_cpaConfig;

// Back to the initial values (present 0, lists freed, header defaults with
// the region, scan conditions 1, 1, 125, display mode 1).
void ResetCpaConfiguration(quint8 region);

// ---- Settings block and image ------------------------------------------------

using CpaSettingsBlock = CpaByteImage<408>;
extern CpaSettingsBlock g_settingsBlock;

// The image copies of the configuration's arrays, beside the block.
struct CpaConfigImage {
    std::vector<CpaSectionRecord> bands;
    std::vector<CpaSectionRecord> tvChannels;
    std::vector<CpaSectionRecord> otherDevices;
    std::vector<CpaSectionRecord> scanPeaks;
    std::vector<CpaSectionRecord> channels;
    std::vector<CpaSectionRecord> userFrequencies;
    std::vector<CpaTraceEntry> traceArrayA;
    std::vector<CpaTraceEntry> traceArrayB;
    std::vector<CpaByteImage<16>> scanParameterEntries;
};
extern CpaConfigImage g_cpaConfigImage;

namespace CpaBlock {
enum Offset : size_t {
    FileFlag = 16,
    DisplayMode = 32,
    HeaderRegionWritten = 64,
    BandCount = 72,
    TvCount = 76,
    OtherDeviceCount = 80,
    PeakCount = 84,
    ChannelCount = 88,
    LoadedFileFlag = 96,
    UserFrequencyCount = 100,
    NameBlock1 = 112,
    NameBlock2 = 144,
    SectionFlags = 176,
    AdviserPart = 176, // to 259
    HeaderRegion = 276,
    TraceCountA = 284,
    TraceCountB = 288,
    ScanParameterCount = 292,
    ScanConditions = 324,
};
}

void InitGlobalSettingsBlock();
// The host takes the analyzer's snapshot first.
void CpaConfigToFileImage(const ModelHost& host);
void FileImageToCpaConfig();
// Copies the arrays and name blocks into the live configuration, then tells
// the host the analyzer's spectrum changed and the GP/CH display setting.
// Every positive count needs both copies with room for it; when one lacks
// it the call changes nothing and returns false.
bool ApplyCpaArraysFromFileImage(const ModelHost& host);
void ResizeCpaArrayPairA(int n); // channel list
void ResizeCpaArrayPairB(int n); // user frequencies
void ResizeCpaGroupArrayPairA(int n);
void ResizeCpaGroupArrayPairB(int n);
void ResizeCpaArrayPairC(int n); // 16-byte entries
