/*
 * Compares the operator's choice with a transmitter record and writes it back, one setting at a
 * time. Both switches must use the same packing, or a setting just written would not be found
 * held.
 */
#include "devconfig/TransmitterChoice.h"

#include "model/DeviceRecords.h"

#include <cstring>

bool TransmitterChoice::HeldBy(Setting setting, const TransmitterSettingsBlock& tx) const
{
    switch (setting) {
    // Sixteen bytes are compared, padding included, so the name must be exactly that long to
    // match.
    case TxName: return QByteArray(tx.transmitterName, 16) == name;
    case TxPowerSave: return tx.powerSave == powerSave;
    // Bits 10 and 11 are not part of the choice: ignored here, kept by WriteTo.
    case TxRfPower: return (tx.rfPower & 0xF3FF) == (rfPower & 0xF3FF);
    case TxInput: return (tx.inputLevel >> 4) == input;
    case TxAtt: return std::int8_t(tx.att) == att;
    // The record counts in steps of five: a choice of 80 is stored as 16.
    case TxLcf: return tx.lcf * 5 == lcf;
    case TxPhantom: return (tx.phantomSwitch >> 4) == phantom;
    case TxTime: return tx.status5[0] == 0 && tx.status5[1] == 0;
    case TxSg: return ((tx.switches >> 2) & 1) == sg;
    case TxLock: return ((tx.switches >> 1) & 1) == lock;
    case TxCount: break;
    }
    // TxCount is no setting and counts as held.
    return true;
}

void TransmitterChoice::WriteTo(Setting setting, TransmitterSettingsBlock& tx) const
{
    switch (setting) {
    case TxName: std::memcpy(tx.transmitterName, name.constData(), 16); break;
    case TxPowerSave: tx.powerSave = std::uint8_t(powerSave); break;
    case TxRfPower: tx.rfPower = std::uint16_t((rfPower & 0xF3FF) | (tx.rfPower & 0x0C00)); break;
    case TxInput: tx.inputLevel = std::uint8_t((tx.inputLevel & 0x0F) | (input << 4)); break;
    case TxAtt: tx.att = std::uint8_t(att); break;
    case TxLcf: tx.lcf = std::uint8_t(lcf / 5); break;
    case TxPhantom: tx.phantomSwitch = std::uint8_t((tx.phantomSwitch & 0x0F) | (phantom << 4)); break;
    case TxTime: tx.status5[0] = tx.status5[1] = 0; break;
    case TxSg: tx.switches = std::uint8_t((tx.switches & ~0x04) | (sg << 2)); break;
    case TxLock: tx.switches = std::uint8_t((tx.switches & ~0x02) | (lock << 1)); break;
    case TxCount: break;
    }
}
