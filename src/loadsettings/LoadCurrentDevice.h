#pragma once
// The device a load run works on: the receiver at the run's position with
// its two channels, or the base unit, and their settings kept aside while
// the run reads the device back, then put back or compared.
#include "loadsettings/LoadRecords.h"

class CDataManager;
class LoadSettingsFrame;
struct ChannelRecord;
class LoadPosition;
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

    // The device taken: null while there is none.
    ReceiverRecord* Receiver() const { return m_currentReceiver; }
    ChannelRecord* Ch1() const { return m_ch1; }
    ChannelRecord* Ch2() const { return m_ch2; }
    BaseUnitRecord* BaseUnit() const { return m_currentBaseUnit; }
    void SetCurrentBaseUnit(BaseUnitRecord* baseUnit) { m_currentBaseUnit = baseUnit; }

    // The receiver backup: whether one is held, and what it holds.
    bool HasBackup() const { return m_saved.valid != 0; }
    void ForgetBackup() { m_saved.valid = 0; }
    const ReceiverSettingsBackup& Backup() const { return m_saved.receiver; }
    // A power-save mode restored on the device is what the backup puts back.
    void SetBackedUpPowerSave(int channel, std::uint8_t value);
    // A single load keeps the backup from before the file was written into the
    // records, and goes back to it once its read-back has been compared.
    void KeepPreLoadBackup() { m_saved.preLoad = m_saved.receiver; }
    void ReturnToPreLoadBackup() { m_saved.receiver = m_saved.preLoad; }

    // The base unit as the records held it before the device was read back.
    const BaseUnitRecord& StoredBaseUnit() const { return m_saved.baseUnit; }
    void KeepBaseUnitAsStored(const BaseUnitRecord& baseUnit) { m_saved.baseUnit = baseUnit; }
    // The pictures the differences are marked from (with the current channels).
    void PictureReceiverBefore(const ReceiverRecord& receiver);
    void PictureReceiverAfter(const ReceiverRecord& receiver);
    void PictureBaseUnitBefore(const BaseUnitRecord& baseUnit) { m_saved.baseUnitBefore = baseUnit; }
    void PictureBaseUnitAfter(const BaseUnitRecord& baseUnit) { m_saved.baseUnitAfter = baseUnit; }

private:
    LoadBackups m_saved;
    ReceiverRecord* m_currentReceiver = nullptr;
    ChannelRecord* m_ch1 = nullptr;
    ChannelRecord* m_ch2 = nullptr;
    BaseUnitRecord* m_currentBaseUnit = nullptr;
    CDataManager& m_data;
    LoadPosition& m_position;
    const LoadSettingsFrame& m_frame;
};
