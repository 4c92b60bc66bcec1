#pragma once
// Byte images the load engine keeps of a receiver, and the not-applied
// marks it leaves in the device records for the property list.
#include "model/DeviceRecords.h"
#include "model/NotAppliedMarks.h"

#include <cstdint>
#include <span>

#pragma pack(push, 1)
// A receiver's stored settings, saved before the engine overwrites them.
struct ReceiverSettingsBackup {
    ReceiverBlock receiver;
    ChannelStatusBlock ch1Status;
    TransmitterStatusBlock ch1Transmitter;
    TransmitterSettingsBlock ch1Settings;
    ChannelStatusBlock ch2Status;
    TransmitterStatusBlock ch2Transmitter;
    TransmitterSettingsBlock ch2Settings;
    std::uint8_t modelCode;
    std::uint8_t destinationCode;
};
static_assert(sizeof(ReceiverSettingsBackup) == 282);
static_assert(offsetof(ReceiverSettingsBackup, ch1Status) == 52 && offsetof(ReceiverSettingsBackup, ch1Transmitter) == 96
              && offsetof(ReceiverSettingsBackup, ch1Settings) == 122 && offsetof(ReceiverSettingsBackup, ch2Status) == 166
              && offsetof(ReceiverSettingsBackup, ch2Transmitter) == 210
              && offsetof(ReceiverSettingsBackup, ch2Settings) == 236 && offsetof(ReceiverSettingsBackup, modelCode) == 280);
static_assert(offsetof(ReceiverSettingsBackup, ch1Settings) + offsetof(TransmitterSettingsBlock, powerSave) == 164
              && offsetof(ReceiverSettingsBackup, ch2Settings) + offsetof(TransmitterSettingsBlock, powerSave) == 278);

// What the comparison looks at: taken before a receiver's settings are sent
// and after its read-back.
struct ReceiverSnapshot {
    ReceiverBlock receiver;
    ChannelStatusBlock ch1Status;
    std::uint8_t ch1Transmitter[3];
    ChannelStatusBlock ch2Status;
    std::uint8_t ch2Transmitter[3];
};
static_assert(sizeof(ReceiverSnapshot) == 146);
static_assert(offsetof(ReceiverSnapshot, ch1Status) == 52 && offsetof(ReceiverSnapshot, ch1Transmitter) == 96
              && offsetof(ReceiverSnapshot, ch2Status) == 99 && offsetof(ReceiverSnapshot, ch2Transmitter) == 143);
#pragma pack(pop)

void TakeReceiverSnapshot(ReceiverSnapshot& snapshot, const ReceiverRecord& receiver, const ChannelRecord* ch1,
                          const ChannelRecord* ch2);

// Marks what the snapshot after reports differently from the snapshot
// before; only adds marks. `model` the receiver's model code.
void MarkReceiverDifferences(const ReceiverSnapshot& before, const ReceiverSnapshot& after, ReceiverRecord& target,
                             int model, int loadMode, bool qlSupported);
// `qlSupported`: the base unit of the snapshot after takes the QL sensitivity.
void MarkBaseUnitDifferences(const BaseUnitRecord& before, const BaseUnitRecord& after, BaseUnitRecord& target,
                             bool qlSupported);
// Any mark except the transmitter ones (channel mark bytes 3 and 4) that
// colours a cell: the load claims a failure only where the list shows one.
bool HasSettingMarks(const ReceiverRecord& receiver);
