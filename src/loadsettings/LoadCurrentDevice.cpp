/*
 * Saves the records of the device being loaded, writes them back on request, and hands before and
 * after pictures on for marking differences. A backup looks the device up, by its position in the
 * address tables or by the load's target address, and keeps pointers to the live records. The
 * restores write through those pointers without a new lookup, so they act on whatever was selected
 * last, and a backup of that same device has to come first. The copies and pictures all live in
 * m_saved.
 */
#include "loadsettings/LoadCurrentDevice.h"

#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <cstring>

LoadCurrentDevice::LoadCurrentDevice(CDataManager& data, LoadPosition& at, const LoadSettingsFrame& frame)
    : m_data(data), m_position(at), m_frame(frame)
{
    // Fresh records' blocks, as the data manager makes them.
    InitReceiverStatusBlock(m_saved.receiver.receiver);
    InitChannelStatusBlock(m_saved.receiver.ch1Status);
    InitChannelTransmitterBlock(m_saved.receiver.ch1Transmitter);
    InitChannelReceiverBlock(m_saved.receiver.ch1Settings);
    InitChannelStatusBlock(m_saved.receiver.ch2Status);
    InitChannelTransmitterBlock(m_saved.receiver.ch2Transmitter);
    InitChannelReceiverBlock(m_saved.receiver.ch2Settings);
    InitBaseUnitRecord(m_saved.baseUnit);
    InitBaseUnitRecord(m_saved.baseUnitBefore);
    InitBaseUnitRecord(m_saved.baseUnitAfter);
}

namespace {

void copyInto(void* to, const void* from, std::size_t n) { std::memcpy(to, from, n); }

void fillBackup(ReceiverSettingsBackup& b, const ReceiverRecord& rx, const ChannelRecord* ch1, const ChannelRecord* ch2)
{
    // Clears the model and destination codes too, so a caller that wants them saved must store
    // them after this call. The blocks of a channel that wasn't found stay zero.
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    copyInto(&b.receiver, &rx.receiverBlock, sizeof b.receiver);
    if (ch1) {
        copyInto(&b.ch1Status, &ch1->channelStatus, sizeof b.ch1Status);
        copyInto(&b.ch1Transmitter, &ch1->transmitterStatus, sizeof b.ch1Transmitter);
        copyInto(&b.ch1Settings, &ch1->transmitterSettings, sizeof b.ch1Settings);
    }
    if (ch2) {
        copyInto(&b.ch2Status, &ch2->channelStatus, sizeof b.ch2Status);
        copyInto(&b.ch2Transmitter, &ch2->transmitterStatus, sizeof b.ch2Transmitter);
        copyInto(&b.ch2Settings, &ch2->transmitterSettings, sizeof b.ch2Settings);
    }
}

// Mirror of fillBackup: a block added to one must be added to the other. Null channels are
// skipped, so their zeroed blocks are never written to a record.
void restoreBackup(const ReceiverSettingsBackup& b, ReceiverRecord& rx, ChannelRecord* ch1, ChannelRecord* ch2)
{
    copyInto(&rx.receiverBlock, &b.receiver, sizeof b.receiver);
    if (ch1) {
        copyInto(&ch1->channelStatus, &b.ch1Status, sizeof b.ch1Status);
        copyInto(&ch1->transmitterStatus, &b.ch1Transmitter, sizeof b.ch1Transmitter);
        copyInto(&ch1->transmitterSettings, &b.ch1Settings, sizeof b.ch1Settings);
    }
    if (ch2) {
        copyInto(&ch2->channelStatus, &b.ch2Status, sizeof b.ch2Status);
        copyInto(&ch2->transmitterStatus, &b.ch2Transmitter, sizeof b.ch2Transmitter);
        copyInto(&ch2->transmitterSettings, &b.ch2Settings, sizeof b.ch2Settings);
    }
}

} // namespace

// Looks the receiver up by the load position. When the position is out of range or the address is
// unknown, all three pointers become null and the result is false, so nothing of an earlier
// receiver stays selected.
bool LoadCurrentDevice::SelectCurrentReceiver()
{
    m_currentReceiver = m_position.Receiver() >= 0 && m_position.Receiver() < g_receiverCount
                            ? m_data.Devices().FindReceiver(g_receiverIps[m_position.Receiver()])
                            : nullptr;
    m_ch1 = m_currentReceiver ? m_data.Devices().FindChannel(m_currentReceiver->channelIds[0]) : nullptr;
    m_ch2 = m_currentReceiver ? m_data.Devices().FindChannel(m_currentReceiver->channelIds[1]) : nullptr;
    return m_currentReceiver != nullptr;
}

void LoadCurrentDevice::BackupCurrentReceiver()
{
    // After a failed selection the old copy stays in m_saved, but the null m_currentReceiver keeps
    // the restores from writing it anywhere.
    if (!SelectCurrentReceiver())
        return;
    m_position.NoteModel(m_currentReceiver->modelCode);
    fillBackup(m_saved.receiver, *m_currentReceiver, m_ch1, m_ch2);
    m_saved.valid = 1;
}

void LoadCurrentDevice::RestoreCurrentReceiver()
{
    if (m_currentReceiver)
        restoreBackup(m_saved.receiver, *m_currentReceiver, m_ch1, m_ch2);
    // Cleared even when there was no receiver to write to.
    m_saved.valid = 0;
}

// Adds the model and destination codes to the transmitter load's backup. They are stored after
// that call because filling the backup zeroes them.
void LoadCurrentDevice::BackupReceiverSettings()
{
    BackupTransmitterLoadSettings();
    if (!m_currentReceiver)
        return;
    m_saved.receiver.modelCode = m_currentReceiver->modelCode;
    m_saved.receiver.destinationCode = m_currentReceiver->destinationCode;
    m_position.NoteModel(m_currentReceiver->modelCode);
}

// Selects by g_loadTargetAddress instead of the load position. The two codes are left at zero
// here, which RestoreReceiverSettingsAndModel takes as not saved.
void LoadCurrentDevice::BackupTransmitterLoadSettings()
{
    m_currentReceiver = m_data.Devices().FindReceiver(std::uint32_t(g_loadTargetAddress));
    m_ch1 = m_currentReceiver ? m_data.Devices().FindChannel(m_currentReceiver->channelIds[0]) : nullptr;
    m_ch2 = m_currentReceiver ? m_data.Devices().FindChannel(m_currentReceiver->channelIds[1]) : nullptr;
    if (m_currentReceiver)
        fillBackup(m_saved.receiver, *m_currentReceiver, m_ch1, m_ch2);
}

void LoadCurrentDevice::RestoreReceiverSettings()
{
    if (m_currentReceiver)
        restoreBackup(m_saved.receiver, *m_currentReceiver, m_ch1, m_ch2);
}

void LoadCurrentDevice::RestoreReceiverSettingsAndModel()
{
    if (!m_currentReceiver)
        return;
    // The codes go back only as a pair: if either was saved as 0, the record keeps both of its
    // present ones. The settings blocks are restored in either case.
    if (m_saved.receiver.modelCode != 0 && m_saved.receiver.destinationCode != 0) {
        m_currentReceiver->modelCode = m_saved.receiver.modelCode;
        m_currentReceiver->destinationCode = m_saved.receiver.destinationCode;
    }
    restoreBackup(m_saved.receiver, *m_currentReceiver, m_ch1, m_ch2);
}

void LoadCurrentDevice::BackupCurrentBaseUnit()
{
    if (m_position.BaseUnit() < 0 || m_position.BaseUnit() >= g_baseUnitCount)
        return;
    // Pointer and copy change together. If the unit isn't found, both still belong to the previous
    // one, so the copy never gets paired with another unit's record.
    if (BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(g_baseUnitIps[m_position.BaseUnit()])) {
        m_currentBaseUnit = zq;
        m_saved.baseUnit = *zq;
    }
}

void LoadCurrentDevice::BackupBaseUnit()
{
    if (BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(std::uint32_t(g_loadTargetAddress))) {
        m_currentBaseUnit = zq;
        m_saved.baseUnit = *zq;
    }
}

void LoadCurrentDevice::RestoreBaseUnitKeepMarks()
{
    if (!m_currentBaseUnit)
        return;
    // The assignment below replaces the whole record, so the marks set since the backup are
    // carried across it.
    const std::uint16_t marks = m_currentBaseUnit->compareMarks;
    *m_currentBaseUnit = m_saved.baseUnit;
    m_currentBaseUnit->compareMarks = marks;
}

// Puts back only the unit's address and its slot tables; all other fields keep their present
// values.
void LoadCurrentDevice::RestoreBaseUnitSlots()
{
    if (!m_currentBaseUnit)
        return;
    m_currentBaseUnit->address = m_saved.baseUnit.address;
    std::memcpy(m_currentBaseUnit->slotAddresses, m_saved.baseUnit.slotAddresses,
                sizeof m_saved.baseUnit.slotAddresses);
    std::memcpy(m_currentBaseUnit->slotUsed, m_saved.baseUnit.slotUsed, sizeof m_saved.baseUnit.slotUsed);
}

// Both pictures must have been taken before this call. The model comes from the load position, not
// from the record passed in. The leading :: is needed because the method's own name hides the free
// function.
void LoadCurrentDevice::MarkReceiverDifferences(ReceiverRecord& receiver)
{
    ::MarkReceiverDifferences(m_saved.snapshotBefore, m_saved.snapshotAfter, receiver, m_position.Model(),
                              m_frame.GetLoadMode(), m_data.IsQlAlertSensSupported(receiver.address));
}

// Version support is judged on the after record, not on the live one.
void LoadCurrentDevice::MarkBaseUnitDifferences(BaseUnitRecord& baseUnit)
{
    ::MarkBaseUnitDifferences(m_saved.baseUnitBefore, m_saved.baseUnitAfter, baseUnit,
                              IsBaseUnitVersionSupported(&m_saved.baseUnitAfter, m_data.host()));
}


// Changes the saved copy, not the live record: the value reaches the record with the next receiver
// restore, and a new backup made before that overwrites it. Any channel other than 1 means channel
// 2.
void LoadCurrentDevice::SetBackedUpPowerSave(int channel, std::uint8_t value)
{
    (channel == 1 ? m_saved.receiver.ch1Settings : m_saved.receiver.ch2Settings).powerSave = value;
}

// The channels come from the last selection, so the receiver passed in must be the selected one,
// or the picture would mix two devices.
void LoadCurrentDevice::PictureReceiverBefore(const ReceiverRecord& receiver)
{
    TakeReceiverSnapshot(m_saved.snapshotBefore, receiver, m_ch1, m_ch2);
}

void LoadCurrentDevice::PictureReceiverAfter(const ReceiverRecord& receiver)
{
    TakeReceiverSnapshot(m_saved.snapshotAfter, receiver, m_ch1, m_ch2);
}
