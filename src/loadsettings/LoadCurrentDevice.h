#pragma once
// The device a load run works on: the receiver at the run's position with
// its two channels, or the base unit, and their settings kept aside while
// the run reads the device back, then put back or compared.
#include "loadsettings/LoadRecords.h"

class CDataManager;
class LoadSettingsFrame;
struct ChannelRecord;
struct LoadPosition;
struct ReceiverRecord;

// The settings a run keeps aside while it reads a device back, and the
// pictures of a device before and after a single load.
struct LoadBackups {
    ReceiverSettingsBackup receiver{};
    // A single load's settings from before the load (the backup is reused by its read-back).
    ReceiverSettingsBackup preLoad{};
    ReceiverSnapshot snapshotBefore{};
    ReceiverSnapshot snapshotAfter{};
    BaseUnitRecord baseUnit{};
    BaseUnitRecord baseUnitBefore{};
    BaseUnitRecord baseUnitAfter{};
    std::uint8_t valid = 0; // `receiver` holds a backup
};

class LoadCurrentDevice {
public:
    LoadCurrentDevice(CDataManager& data, LoadPosition& at, const LoadSettingsFrame& frame);

    // The receiver and its channels by the run's current index.
    bool SelectCurrentReceiver();
    void BackupCurrentReceiver();
    void RestoreCurrentReceiver();
    // The single load's target receiver (g_loadTargetAddress).
    void BackupReceiverSettings();
    void BackupTransmitterLoadSettings();
    void RestoreReceiverSettings();
    void RestoreReceiverSettingsAndModel();
    void BackupCurrentBaseUnit();
    void BackupBaseUnit();
    void RestoreBaseUnitKeepMarks();
    void RestoreBaseUnitSlots();
    // The fields a single load changed, marked from the before and after pictures.
    void MarkReceiverDifferences(ReceiverRecord& receiver);
    void MarkBaseUnitDifferences(BaseUnitRecord& baseUnit);

    // --- State the sequences share ---
    LoadBackups m_saved;
    ReceiverRecord* m_currentReceiver = nullptr;
    ChannelRecord* m_ch1 = nullptr;
    ChannelRecord* m_ch2 = nullptr;
    BaseUnitRecord* m_currentBaseUnit = nullptr;

private:
    CDataManager& m_data;
    LoadPosition& m_at;
    const LoadSettingsFrame& m_frame;
};
