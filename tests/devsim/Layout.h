#pragma once
// Byte offsets of the blocks a device reports, as the device keeps them
// (16-bit words big-endian, as on the wire).
#include <cstddef>

namespace devsim::layout {

// Receiver as a unit (52 bytes).
namespace unit {
constexpr std::size_t Size = 52;
constexpr std::size_t HardwareAlerts = 1;
constexpr std::size_t SyncSource = 2;
constexpr std::size_t AntAttA = 3;
constexpr std::size_t AntAttB = 4;
constexpr std::size_t AntDcOutput = 5;
constexpr std::size_t Band = 6;
constexpr std::size_t DelayAdjust = 7;
constexpr std::size_t Name = 8;
constexpr std::size_t AlertFunctions = 24;
constexpr std::size_t WordSyncStatus = 44;
constexpr std::size_t BandBlock = 45;
constexpr std::size_t ChannelPresence = 46;
constexpr std::size_t QlSensitivity = 47;
constexpr std::size_t ShortSize = 24;
} // namespace unit

// One channel's status (44 bytes).
namespace status {
constexpr std::size_t Size = 44;
constexpr std::size_t PllStatus = 1;
constexpr std::size_t OperatingMode = 2;  // 4 normal operation, else a scan runs
constexpr std::size_t RfLevelA = 5;
constexpr std::size_t RfLevelB = 6;
constexpr std::size_t MeterWord = 7;      // BE16: the quality-level word
constexpr std::size_t AfLevel = 9;
constexpr std::size_t Group = 10;
constexpr std::size_t ChannelNumber = 11; // BE16
constexpr std::size_t EncryptionMode = 13;
constexpr std::size_t Password = 14;
constexpr std::size_t BalOutLevel = 22;
// Extended status only: the diversity level, then the receiver's extremes over
// its measuring interval (diversity, a-branch, b-branch; maximum, minimum).
constexpr std::size_t AfPeak = 23;
constexpr std::size_t RfLevelDiversity = 24;
constexpr std::size_t RfMaxDiversity = 25;
constexpr std::size_t RfMinDiversity = 26;
constexpr std::size_t RfMaxA = 27;
constexpr std::size_t RfMinA = 28;
constexpr std::size_t RfMaxB = 29;
constexpr std::size_t RfMinB = 30;
constexpr std::size_t UnbalOutAtt = 34;
constexpr std::size_t GroundLift = 35;
constexpr std::size_t ChannelAlerts = 36;
constexpr std::size_t CodecMode = 37;
constexpr std::size_t Band = 38;
constexpr std::size_t AfOutput = 39;
constexpr std::size_t ShortSize = 23;
} // namespace status

// The paired transmitter's link state (26 bytes).
namespace txstatus {
constexpr std::size_t Size = 26;
constexpr std::size_t LinkQuality = 1;
constexpr std::size_t RfRemoteState = 2;
constexpr std::size_t Present = 3;
constexpr std::size_t NameValid = 4;
constexpr std::size_t Label = 5;
constexpr std::size_t LinkLevelA = 24;
constexpr std::size_t LinkLevelB = 25;
constexpr std::size_t ShortSize = 3;
} // namespace txstatus

// The paired transmitter's settings (44 bytes).
namespace tx {
constexpr std::size_t Size = 44;
constexpr std::size_t InputLevel = 0;
constexpr std::size_t Battery = 1;
constexpr std::size_t Lcf = 4;
constexpr std::size_t Att = 7;
constexpr std::size_t Switches = 8;
constexpr std::size_t Model = 9;
constexpr std::size_t PhantomSwitch = 11;
constexpr std::size_t Name = 16;
constexpr std::size_t Version = 36;
constexpr std::size_t RfPower = 40;       // BE16
constexpr std::size_t PowerSave = 42;
constexpr std::size_t BatteryValid = 43;
} // namespace tx

// Base unit (64 bytes).
namespace zq {
constexpr std::size_t Size = 64;
constexpr std::size_t HardwareAlerts = 1;
constexpr std::size_t AntAttA = 2;
constexpr std::size_t AntAttB = 3;
constexpr std::size_t AntDcOutput = 4;
constexpr std::size_t AnalogOutLevel = 5;
constexpr std::size_t AesEbuLevel = 6;
constexpr std::size_t SyncSource = 7;
constexpr std::size_t PhonesOutput = 8;
constexpr std::size_t Name = 9;
constexpr std::size_t AlertFunctions = 25;
constexpr std::size_t Setting25 = 45;
constexpr std::size_t QlSensitivity = 47;
} // namespace zq

} // namespace devsim::layout
