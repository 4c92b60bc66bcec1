#pragma once
// The commands the program sends, by device kind: code, whether it is sent
// as a get, as a set, or both. The packet builder and the emulator's tests
// walk this table; payloads are the builder's business.
#include <cstdint>
#include <span>

namespace cmd {
constexpr std::uint8_t ModelCode = 1;
constexpr std::uint8_t Version = 2;
constexpr std::uint8_t LoadEngine3 = 3;
constexpr std::uint8_t SlotAddresses = 4;
constexpr std::uint8_t Destination = 7;
constexpr std::uint8_t ChannelRead = 8;
constexpr std::uint8_t Search = 10;
constexpr std::uint8_t Connect = 11;
constexpr std::uint8_t PreConnect = 12;
constexpr std::uint8_t Status = 16;
constexpr std::uint8_t Band = 18;
constexpr std::uint8_t AntAtt = 19;
constexpr std::uint8_t AntDcOutput = 20;
constexpr std::uint8_t SyncSource = 21;
constexpr std::uint8_t ReceiverName = 22;
constexpr std::uint8_t DelayAdjust = 23;
constexpr std::uint8_t AlertFunctions = 25;
constexpr std::uint8_t CustomPlanCheck = 26;
constexpr std::uint8_t BandBlock = 27;
constexpr std::uint8_t CustomListHeader = 28;
constexpr std::uint8_t CustomListEntry = 29;
constexpr std::uint8_t QlSensitivity = 30;
constexpr std::uint8_t GroupChannel = 32;
constexpr std::uint8_t EncryptionMode = 33;
constexpr std::uint8_t EncryptionPassword = 34;
constexpr std::uint8_t SecureKey = 35;
constexpr std::uint8_t BalOutLevel = 36;
constexpr std::uint8_t Scan = 37;
constexpr std::uint8_t SecureKeyStatus = 38;
constexpr std::uint8_t UnbalOutAtt = 40;
constexpr std::uint8_t GroundLift = 41;
constexpr std::uint8_t CodecMode = 42;
constexpr std::uint8_t AfOutput = 43;
constexpr std::uint8_t RfRemote = 48;
constexpr std::uint8_t PairingList = 49;
constexpr std::uint8_t TransmitterInfo = 50;
constexpr std::uint8_t PairingSelect = 51;
constexpr std::uint8_t TxPowerSave = 81;
constexpr std::uint8_t TxRfPower = 82;
constexpr std::uint8_t TxLcf = 84;
constexpr std::uint8_t TxPhantom = 85;
constexpr std::uint8_t TxAtt = 87;
constexpr std::uint8_t TxSendGroupChannel = 88;
constexpr std::uint8_t TxGroupChannelResult = 89;
constexpr std::uint8_t TxCommand90 = 90;
constexpr std::uint8_t TxName = 91;
constexpr std::uint8_t TxInputLevel = 92;
constexpr std::uint8_t TxTimeReset = 93;
constexpr std::uint8_t TxInternalSg = 94;
constexpr std::uint8_t TxPowerLock = 95;
constexpr std::uint8_t TxSendCodecMode = 96;
constexpr std::uint8_t TxCodecResult = 97;

// Base units (kind 6) reuse some codes with other meanings.
namespace zq {
constexpr std::uint8_t AntAtt = 17;
constexpr std::uint8_t AntDcOutput = 18;
constexpr std::uint8_t AnalogOutLevel = 19;
constexpr std::uint8_t AesEbuLevel = 20;
constexpr std::uint8_t SyncSource = 21;
constexpr std::uint8_t PhonesOutput = 22;
constexpr std::uint8_t Name = 23;
constexpr std::uint8_t AlertFunctions = 24;
constexpr std::uint8_t Setting25 = 25;
constexpr std::uint8_t QlSensitivity = 26;
} // namespace zq

// Sub-codes of command 37.
namespace scan {
constexpr std::uint8_t ClearChannel = 1;
constexpr std::uint8_t ActiveChannel = 2;
constexpr std::uint8_t Spectrum = 3;
constexpr std::uint8_t Stop = 4;
constexpr std::uint8_t Five = 5;
constexpr std::uint8_t SpectrumData = 255;
} // namespace scan
} // namespace cmd

struct CommandRow {
    std::uint8_t kind;
    std::uint8_t code;
    bool get;
    bool set;
    bool udp;          // sent by datagram (connect, pre-connect)
    const char* role;
};

// Every row of the three command tables, receivers first, then base units,
// then remote units.
std::span<const CommandRow> commandTable();
const CommandRow* findCommand(std::uint8_t kind, std::uint8_t code);
