#pragma once
// Byte images the load engine keeps of a receiver, and the not-applied
// marks it leaves in the device records for the property list.
#include "model/DeviceRecords.h"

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

// Receiver mark bytes: 0 no response, 1 and 2 the unit, then five per channel.
namespace rxmark {
constexpr int kNoResponse = 0;
constexpr int kUnit1 = 1;
constexpr int kUnit2 = 2;
constexpr int kPerChannel = 5;
constexpr int kUsedBytes = 13; // compareMarks keeps two more, unused here
// Mark byte of channel mark byte k of channel 1 or 2.
constexpr int channelByte(int channel, int k) { return 3 + kPerChannel * (channel - 1) + k; }

// Byte 1.
constexpr std::uint8_t ModelCode = 0x01, Destination = 0x02, ReceiverName = 0x04, BandBlock = 0x08,
                       UnitBand = 0x10, AntAttA = 0x20, AntAttB = 0x40, AntDcOutput = 0x80;
// Byte 2.
constexpr std::uint8_t SyncSource = 0x01, DelayAdjust = 0x02, AlertFunctions = 0x04, CustomCheck = 0x08,
                       QlSensitivity = 0x10;
// Channel byte 0.
constexpr std::uint8_t ChBand = 0x01, Group = 0x02, Channel = 0x04, EncryptionMode = 0x08, Password = 0x10,
                       CodecMode = 0x20, BalOutLevel = 0x40, UnbalOut = 0x80;
// Channel byte 1.
constexpr std::uint8_t GroundLift = 0x01, AfOutput = 0x02;
// Channel byte 2.
constexpr std::uint8_t RfRemote = 0x01;
// Channel byte 3.
constexpr std::uint8_t TxType = 0x01, TxName = 0x02, TxPowerSave = 0x04, TxRfPower = 0x08, TxInputLevel = 0x10,
                       TxAtt = 0x20, TxLcf = 0x40, TxPhantom = 0x80;
// Channel byte 4.
constexpr std::uint8_t TxInternalSg = 0x02, TxPowerLock = 0x04, TxCodecMode = 0x08;
} // namespace rxmark

// Base-unit marks: compareMarks bit (8 x byte + bit).
namespace zqmark {
constexpr std::uint16_t NoResponse = 0x0001, ModelCode = 0x0002, AntAttA = 0x0004, AntAttB = 0x0008,
                        AntDcOutput = 0x0010, AnalogOutLevel = 0x0020, AesEbuLevel = 0x0040, SyncSource = 0x0080,
                        PhonesOutput = 0x0100, Name = 0x0200, AlertFunction = 0x0400, Slot1 = 0x0800,
                        Slot2 = 0x1000, Slot3 = 0x2000, QlSensitivity = 0x4000;
} // namespace zqmark

// A property-list column that shows a mark; `channelByte` set: the byte is
// channel mark byte k, for the row's channel.
struct MarkColumn {
    bool perChannel;
    int byte;          // mark byte (receiver) or 0/1 (base unit)
    std::uint8_t bit;
    const char* column;
};
std::span<const MarkColumn> receiverMarkColumns();
std::span<const MarkColumn> baseUnitMarkColumns();

void TakeReceiverSnapshot(ReceiverSnapshot& snapshot, const ReceiverRecord& receiver, const ChannelRecord* ch1,
                          const ChannelRecord* ch2);

// Marks what the snapshot after reports differently from the snapshot
// before; only adds marks. `model` the receiver's model code.
void MarkReceiverDifferences(const ReceiverSnapshot& before, const ReceiverSnapshot& after, ReceiverRecord& target,
                             int model, int loadMode, bool qlSupported);
// `qlSupported`: the base unit of the snapshot after takes the QL sensitivity.
void MarkBaseUnitDifferences(const BaseUnitRecord& before, const BaseUnitRecord& after, BaseUnitRecord& target,
                             bool qlSupported);
// Any mark except the transmitter ones (channel mark bytes 3 and 4).
bool HasSettingMarks(const ReceiverRecord& receiver);
