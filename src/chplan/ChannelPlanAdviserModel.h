#pragma once
// The adviser's working configuration without a window: the selections of
// every step, the other-device and peak maps, the channel lists of step 7,
// the name blocks and user frequencies, the working header (inside the
// parameter database) and the availability map built from them. It copies
// itself to and from the stored configuration and to and from ".cpa" files.
// The wizard's pages show it and write their inputs into `pages`.
#include "chplan/CpaAvailabilityMap.h"
#include "chplan/CpaChangeCheck.h"
#include "model/CpaConfig.h"
#include "model/CpaParameterDatabase.h"
#include "model/CustomPlanFileHeaders.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

class CpaPresetDatabase;
class QIODevice;

// 16-bit checksum of a byte range: one's complement of the folded sum.
quint16 CpaChecksum(const void* bytes, size_t n);

// What the pages show and the header refresh reads back.
struct CpaPageInputs {
    quint32 mode = 0; // step 1: 0 Basic, 1 Advanced
    int currentStep = 0;
    std::vector<bool> bandTicks; // step 2, per TARGET_BAND row
    std::vector<bool> tvTicks; // step 3, per TV_CHANNEL row
    // Step 5.
    quint8 repeatCount = 1;
    std::vector<quint16> intervalItems{25, 125};
    int intervalIndex = 1;
    quint8 thresholdDbuv = 20; // always dBuVemf here; the page shows dBm when asked
    bool sleepTransmitters = false;
    std::vector<ScanReceiverChoice> receiverChoices;
    // Step 6.
    int stabilityIndex = 1;
    bool tvCheck = true;
    quint16 tvGuard = 250;
    bool otherDeviceCheck = true;
    quint16 otherDeviceGuard = 500;
    bool spectrumCheck = true;
    quint16 spectrumGuard = 125;
    // Step 7.
    int groupType = 0; // 0..4
    QString userListFileName;
    std::vector<quint32> userList; // kHz
};

// What a ".cpa" read reports (the interface's numbers).
enum CpaReadResult : int {
    CpaReadOk = 0,
    CpaReadShort = -1,
    CpaReadBadMagic = -2,
    CpaReadOtherRegion = -3,
    CpaReadDeclined = -4,
    CpaReadTooLarge = -5, // refused unread
};


class ChannelPlanAdviserModel {
public:
    // The custom blocks of a ".cpa" file: written from and compared with the
    // program's custom databases. Without them a file carries none.
    struct CustomBlocks {
        std::function<int()> modelCount; // receiver models of the region
        std::function<bool(QIODevice&)> write;
        // Reads one block at the file's position: false on a mismatch; sets
        // `custom` when the block carries custom settings.
        std::function<bool(QIODevice&, int index, bool& custom)> read;
    };
    struct Services {
        bool customPlanActive = false;
        CustomBlocks customBlocks;
        // The question of a custom mismatch: true to go on without the plan.
        std::function<bool(const QString& text)> askYesNo = [](const QString&) { return false; };
        // The spectrum analyzer's band list, for a commit with snapshot.
        std::function<std::vector<TargetBandRow>()> analyzerBands;
        quint8 rfLevelUnit = 0; // 1: dBm
    };

    ChannelPlanAdviserModel(CpaParameterDatabase& params, CpaPresetDatabase* presets);
    ChannelPlanAdviserModel(CpaParameterDatabase& params, CpaPresetDatabase* presets, Services services);

    CpaParameterDatabase& params() { return m_params; }
    CpaFileHeader& header() { return m_params.header; }
    const CpaFileHeader& header() const { return m_params.header; }
    Services& services() { return m_services; }

    // ---- Configuration ----------------------------------------------------
    int CommitConfiguration(CpaConfiguration& target, bool takeSnapshot);
    int RestoreConfiguration(const CpaConfiguration& source);
    void RefreshAllPages();
    void CollectSelectedBands();
    void CollectSelectedTvChannels();
    void ApplyStabilityConditions();
    void ApplyGroupType();
    void InvalidateDependentSteps(int kind, bool redraw);
    bool IsHeaderUnchanged();
    bool AreSectionsUnchanged() const;
    bool IsConfigurationChanged() { return !IsHeaderUnchanged() || !AreSectionsUnchanged(); }
    // The checksums as last saved, loaded or restored ("Clear" takes the header's anew).
    void TakeHeaderChecksum();

    // ---- Availability map -------------------------------------------------
    // The map from the selections (TargetBandRow list and TV rows).
    void ComputeAvailabilityMap();

    // ---- Step 7 lists -----------------------------------------------------
    bool step7HasData() const { return m_params.header.channelsFlag != 0; }
    // Files the channel records by band code into the loaded-plan index
    // (stored type 2) or the user-list index (3); unresolved ones are dropped.
    void BuildLoadedChannelIndex();
    // The channel records the writer and the commit take for the current type.
    std::vector<CpaSectionRecord> PlanChannelRecords() const;

    // ---- ".cpa" files -----------------------------------------------------
    // Refreshes the header and writes the file; false when a write failed.
    bool WriteCpaFile(QIODevice& file);
    int ReadCpaFile(QIODevice& file);
    bool TryReadCustomBlocks(quint32 count, QIODevice& file, bool& custom);

    // ---- Working configuration --------------------------------------------
    CpaPageInputs pages;
    std::vector<TargetBandRow> selectedBands;
    std::vector<quint16> bandKeys; // SIMUKE_CODE << 8 | BAND_CODE
    std::vector<quint8> groupChoices;
    std::vector<quint8> selectedTvIndexes;
    std::vector<int> selectedTvRows;
    CpaAvailabilityMap availability;
    std::vector<CpaSectionRecord> channelRecords;
    std::multimap<quint8, const CpaFormatRow*> loadedPlanChannels; // by band code
    std::multimap<quint8, const CpaFormatRow*> userListChannels;
    std::vector<const CpaFormatRow*> allChannels; // of the chosen groups
    std::vector<const CpaFormatRow*> availableChannels;
    std::vector<const CpaFormatRow*> unavailableChannels;
    std::vector<qint32> availableFirstIndex;
    std::vector<qint32> unavailableFirstIndex;
    CpaNameBlock nameBlock1{};
    CpaNameBlock nameBlock2{};
    std::vector<CpaSectionRecord> userFrequencies;
    QString fileName;
    QString title;

    // The step marks, by step index 0..9.
    std::array<bool, 10> marks{};
    bool step5Dirty = false;
    bool step7Rebuild = false;
    bool step8Rebuild = true; // set when the wizard is built
    int graphRedraws = 0;

private:
    enum class RefreshPurpose { Commit, Write, Compare };
    void refreshHeaderFromPages(RefreshPurpose purpose);
    void showStep5FromHeader();
    void applyBandRecords(const std::vector<CpaSectionRecord>& records);
    void enterOtherDevices(const std::vector<CpaSectionRecord>& records);
    void enterPeaks(const std::vector<CpaSectionRecord>& records);
    quint32 planChannelCount() const;

    CpaParameterDatabase& m_params;
    CpaPresetDatabase* m_presets = nullptr;
    Services m_services;
    CpaChangeCheck m_changes;
};

// After a settings file was read: the stored available and unavailable
// channels and the available first-index table, rebuilt from the stored
// channel records against the preset database and the configuration's map
// (an entry the database no longer has is dropped).
void RebuildStoredChannelLists(CpaConfiguration& config, CpaParameterDatabase& params, CpaPresetDatabase* presets);
