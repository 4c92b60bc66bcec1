/*
 * Turns the mark bits in the device records into property-list columns. Two constant tables pair
 * marks with columns, and one helper tests a receiver entry against the record's mark bytes for
 * both receiver queries. A base unit's 16-bit mark word is split into two bytes and tested
 * directly. The records are only read.
 */
#include "model/NotAppliedMarks.h"

#include "model/DeviceCodes.h"

namespace {

using namespace rxmark;

// Group and Channel share one entry, so both together give column 27 once. Columns 29 and 30 have
// two entries each and can come out twice. CustomCheck has no entry and marks no column.
constexpr MarkColumn kReceiverColumns[] = {
    {false, kNoResponse, 0xFF, 1},
    {false, kUnit1, rxmark::ModelCode, 14},
    {false, kUnit1, Destination, 15},
    {false, kUnit1, ReceiverName, 16},
    {false, kUnit1, BandBlock, 17, false},
    {false, kUnit1, UnitBand, 18, false},
    {false, kUnit1, AntAttA, 19},
    {false, kUnit1, AntAttB, 20},
    {false, kUnit1, AntDcOutput, 21, false},
    {false, kUnit2, SyncSource, 22, false},
    {false, kUnit2, DelayAdjust, 23},
    {false, kUnit2, AlertFunctions, 24, false},
    {false, kUnit2, QlSensitivity, 25, false},
    {true, 0, ChBand, 26},
    {true, 0, Group | Channel, 27},
    {true, 0, EncryptionMode, 29},
    // The password has no column of its own: it is part of the channel's encryption.
    {true, 0, Password, 29},
    {true, 0, CodecMode, 30},
    {true, 0, BalOutLevel, 31, false},
    {true, 0, UnbalOut, 32, false},
    {true, 1, GroundLift, 33, false},
    {true, 1, AfOutput, 34},
    {true, 2, RfRemote, 47},
    {true, 3, TxType, 35},
    {true, 3, TxName, 36},
    {true, 3, TxPowerSave, 37},
    {true, 3, TxRfPower, 38},
    {true, 3, TxInputLevel, 39},
    {true, 3, TxAtt, 40},
    {true, 3, TxLcf, 41},
    {true, 3, TxPhantom, 42},
    {true, 4, TxTime, 43},
    {true, 4, TxInternalSg, 44},
    {true, 4, TxPowerLock, 45},
    {true, 4, TxCodecMode, 30},
};

// Byte 1 is the high half of the word, so its bit 0x40 is QlSensitivity, 0x4000. ModelCode and the
// three slot marks have no entry.
constexpr MarkColumn kBaseUnitColumns[] = {
    {false, 0, 0x01, 2},
    {false, 0, 0x04, 5},
    {false, 0, 0x08, 6},
    {false, 0, 0x10, 7},
    {false, 0, 0x20, 8},
    {false, 0, 0x40, 9},
    {false, 0, 0x80, 10},
    {false, 1, 0x01, 11},
    {false, 1, 0x02, 4},
    {false, 1, 0x04, 12},
    {false, 1, 0x40, 13},
};

} // namespace

std::span<const MarkColumn> receiverMarkColumns() { return kReceiverColumns; }
std::span<const MarkColumn> baseUnitMarkColumns() { return kBaseUnitColumns; }

namespace {

// A unit entry ignores the channel. A channel entry is offset by it: byte 3 of channel 2 is mark
// byte 3 + 5 + 3 = 11.
bool marks(const ReceiverRecord& receiver, const MarkColumn& m, int channel)
{
    if (receiver.modelCode == kModelDezH07CK && !m.onPortable)
        return false;
    const int at = m.perChannel ? channelByte(channel, m.byte) : m.byte;
    return (receiver.compareMarks[at] & m.bits) != 0;
}

} // namespace

bool hasSettingMarkOnACell(const ReceiverRecord& receiver)
{
    for (const MarkColumn& m : kReceiverColumns) {
        // Channel mark bytes 3 and 4 are the transmitter's.
        if (m.perChannel && m.byte > 2)
            continue;
        // Unit entries give the same answer for both channels, so only channel entries are tested
        // again for channel 2.
        if (marks(receiver, m, 1) || (m.perChannel && marks(receiver, m, 2)))
            return true;
    }
    return false;
}

std::vector<int> notAppliedColumns(const ReceiverRecord& receiver, const BaseUnitRecord* baseUnit, int channel)
{
    std::vector<int> out;
    if (baseUnit) {
        // Low byte first, to match the table: 0x0200 splits into 0x00 and 0x02, which gives column
        // 4.
        const std::uint8_t bytes[2] = {std::uint8_t(baseUnit->compareMarks & 0xFF),
                                       std::uint8_t(baseUnit->compareMarks >> 8)};
        for (const MarkColumn& m : kBaseUnitColumns)
            if (bytes[m.byte] & m.bits)
                out.push_back(m.column);
    }
    for (const MarkColumn& m : kReceiverColumns)
        if (marks(receiver, m, channel))
            out.push_back(m.column);
    return out;
}
