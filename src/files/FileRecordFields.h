#pragma once
// What the settings file's receiver records and the single-device files
// share: little-endian words, switch bits, and the transmitter fields that
// both carry under the same names.
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace filerec {

// The file's tables hold at most three RF power and sixteen LCF entries.
inline constexpr int kMaxRfPowerEntries = 3;
inline constexpr int kMaxLcfEntries = 16;

inline void put16(std::uint8_t (&to)[2], std::uint16_t value)
{
    to[0] = std::uint8_t(value & 0xFF);
    to[1] = std::uint8_t(value >> 8);
}

inline std::uint16_t get16(const std::uint8_t (&from)[2]) { return std::uint16_t(from[0] | from[1] << 8); }

inline bool isPortable(std::uint8_t model) { return model == kModelDezH07CK; }

inline void setBit(std::uint8_t& byte, int bit, bool on)
{
    byte = std::uint8_t(on ? byte | (1 << bit) : byte & ~(1 << bit));
}

// The transmitter's type tables and settings of a file record into a
// channel; `name` is the record's transmitter name field.
template <class Record>
void applyTransmitterFields(const Record& r, const char (&name)[16], ChannelRecord& ch)
{
    TransmitterTypeBlock& type = ch.transmitterType;
    TransmitterSettingsBlock& t = ch.transmitterSettings;
    type.band = r.transmitterBand;
    // A damaged count never reaches past the file's three and sixteen entries.
    type.rfPowerCount = std::min<std::uint8_t>(r.rfPowerCount, kMaxRfPowerEntries);
    type.rfPowerEntries.clear();
    for (int i = 0; i < type.rfPowerCount; ++i)
        type.rfPowerEntries.push_back(get16(r.rfPowerTable[i]));
    type.inputLevel = r.inputLevelTable;
    type.attStep = r.attStep;
    type.attMax = r.attMax;
    type.attMin = r.attMin;
    type.lcfCount = std::min<std::uint8_t>(r.lcfCount, kMaxLcfEntries);
    type.lcfEntries.assign(r.lcfTable, r.lcfTable + type.lcfCount);
    type.phantom = r.phantomTable;
    t.transmitterModel = r.transmitterModel;
    std::memcpy(t.transmitterName, name, sizeof t.transmitterName);
    t.powerSave = r.powerSave;
    t.rfPower = get16(r.rfPower);
    t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | (r.inputLevel & 0xF0));
    t.att = r.att;
    t.lcf = r.lcf;
    t.phantomSwitch = std::uint8_t((t.phantomSwitch & 0x0F) | (r.phantom & 0xF0));
    t.status5[0] = r.transmitterExtra[0];
    t.status5[1] = r.transmitterExtra[1];
    setBit(t.switches, 2, r.internalSg != 0);
    setBit(t.switches, 1, r.powerSwitchLock != 0);
    setBit(t.switches, 0, r.powerSwitch != 0);
}

} // namespace filerec
