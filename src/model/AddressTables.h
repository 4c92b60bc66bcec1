#pragma once
// Program-wide tables of registered addresses (network order), in the order
// of the device list and of every per-device loop. 256 entries each; the
// registration limits keep them far from full.
#include <cstdint>

constexpr int kAddressTableSize = 256;
// Registration limits.
constexpr int kMaxReceivers = 41;
constexpr int kMaxBaseUnits = 14;
constexpr int kMaxRemoteUnits = 9;

// Kinds of the address tables (and of CDataManager::GetDeviceVersionText);
// GetDeviceAddressCount counts receivers under either receiver kind.
enum DeviceAddressKind {
    kAddressReceiver = 0,
    kAddressRemoteUnit = 1,
    kAddressBaseUnit = 2,
    kAddressReceiverToo = 3,
};

extern std::uint32_t g_receiverIps[kAddressTableSize];
extern int g_receiverCount;
// Each table ascending by the addresses' host-order values.
extern std::uint32_t g_baseUnitIps[kAddressTableSize];
extern int g_baseUnitCount;
extern std::uint32_t g_remoteUnitIps[kAddressTableSize];
extern int g_remoteUnitCount;
extern std::uint32_t g_omitIps[kAddressTableSize];       // the search skips these
extern int g_omitIpCount;

// Id of the next new channel record; back to 0 only when all devices are cleared.
extern std::int32_t g_nextChannelId;

// Appends to the table of the kind; false when the table is full or the kind unknown.
bool AddDeviceAddress(int kind, std::uint32_t address);
// Removes the first occurrence; returns its position, or the count when absent.
int RemoveDeviceAddress(int kind, std::uint32_t address);
// The count of the kind's table; 0 for other kinds.
int GetDeviceAddressCount(int kind);
// Ascending by host-order value (192.168.0.9 before 192.168.0.10); equal
// addresses keep no particular order.
void SortIpAddresses(std::uint32_t* ips, int count);
void SortBaseUnitAddresses();
bool IsOmitAddress(std::uint32_t address);
// Empties all four tables (all devices cleared).
void ClearDeviceAddresses();
