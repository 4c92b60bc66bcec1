#pragma once
// The program-wide pairing table and channel-scan result: the pairing
// dialogs and wizards work on the table, the scan dialogs copy the result,
// and the device link fills both from the replies (through its host).
#include "link/LinkTables.h"

#include <span>

inline constexpr int kPairingEntryMax = 82; // 41 receivers x 2 channels

// Values of PairingEntry::state.
namespace pairing {
inline constexpr int kIdle = 0;
inline constexpr int kScanFailed = 1;
inline constexpr int kScanning = 2;
inline constexpr int kScanTimedOut = 4;
inline constexpr int kDetected = 5;
inline constexpr int kSelectFailed = 7;
inline constexpr int kSelectAccepted = 8;
inline constexpr int kStillPairing = 9;
inline constexpr int kPairingFailed = 10;
inline constexpr int kRemoteOn = 11;
inline constexpr int kInformationFailed = 13;
inline constexpr int kInformationRead = 14;
inline constexpr int kCheckFailed = 16;
inline constexpr int kPaired = 18;
} // namespace pairing

// The channel record's RF remote state byte.
namespace rfremote {
inline constexpr std::uint8_t kOff = 0;
inline constexpr std::uint8_t kOn = 1;
inline constexpr std::uint8_t kPairingScan = 2;
} // namespace rfremote

extern PairingEntry g_pairingEntries[kPairingEntryMax];
extern int g_pairingEntryCount;
extern ScanResult g_scanResult;

// Every entry zero and none in use.
void ClearPairingTable();
// The entries in use.
std::span<PairingEntry> PairingEntriesInUse();
// Drops the first entry of the receiver (a settings file dropped it); the later ones move up.
void RemovePairingEntry(std::uint32_t address);
