#pragma once
// The not-applied marks a settings load leaves in the device records, and
// which property-list column each of them marks. One table for the load
// engine, which sets the bits, and the property list, which shows them.
#include "model/DeviceRecords.h"

#include <cstdint>
#include <span>
#include <vector>

// Receiver mark bytes (ReceiverRecord::compareMarks): 0 no response, 1 and 2
// the unit, then five per channel.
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
constexpr std::uint8_t TxTime = 0x01, TxInternalSg = 0x02, TxPowerLock = 0x04, TxCodecMode = 0x08;
} // namespace rxmark

// Base-unit marks: compareMarks bit (8 x byte + bit).
namespace zqmark {
constexpr std::uint16_t NoResponse = 0x0001, ModelCode = 0x0002, AntAttA = 0x0004, AntAttB = 0x0008,
                        AntDcOutput = 0x0010, AnalogOutLevel = 0x0020, AesEbuLevel = 0x0040, SyncSource = 0x0080,
                        PhonesOutput = 0x0100, Name = 0x0200, AlertFunction = 0x0400, Slot1 = 0x0800,
                        Slot2 = 0x1000, Slot3 = 0x2000, QlSensitivity = 0x4000;
} // namespace zqmark

// A mark and the property-list column it marks. `perChannel`: the byte is
// channel mark byte k of the row's channel. `bits`: any of them marks.
// `onPortable`: a portable receiver's row has the cell (else it reads "NO FUNCTION").
struct MarkColumn {
    bool perChannel;
    int byte;          // mark byte (receiver) or 0/1 (base unit)
    std::uint8_t bits;
    int column;
    bool onPortable = true;
};
std::span<const MarkColumn> receiverMarkColumns();
std::span<const MarkColumn> baseUnitMarkColumns();

// The columns the marks of a receiver's channel (1 or 2) and of its base
// unit (null when none) mark, in table order; a column may repeat.
std::vector<int> notAppliedColumns(const ReceiverRecord& receiver, const BaseUnitRecord* baseUnit, int channel);
// Whether the receiver's marks other than the transmitter ones (mark bytes
// 0-5 and 8-10) colour any cell of its rows: a mark with no column, or on a
// setting its kind has no cell for, colours none.
bool hasSettingMarkOnACell(const ReceiverRecord& receiver);
