/*
 * Holds the global pairing table, whose entries in use sit without gaps at the front, and the scan
 * result.
 */
#include "devconfig/PairingTable.h"

#include <algorithm>

PairingEntry g_pairingEntries[kPairingEntryMax];
int g_pairingEntryCount = 0;
ScanResult g_scanResult;

void ClearPairingTable()
{
    std::fill(std::begin(g_pairingEntries), std::end(g_pairingEntries), PairingEntry{});
    g_pairingEntryCount = 0;
}

std::span<PairingEntry> PairingEntriesInUse()
{
    return {g_pairingEntries, std::size_t(std::clamp(g_pairingEntryCount, 0, kPairingEntryMax))};
}

void RemovePairingEntry(std::uint32_t address)
{
    std::span<PairingEntry> used = PairingEntriesInUse();
    auto it = std::find_if(used.begin(), used.end(),
                           [address](const PairingEntry& e) { return std::uint32_t(e.address) == address; });
    if (it == used.end())
        return;
    // Removing entry 1 of 4 moves entries 2 and 3 to 1 and 2, then zeroes slot 3.
    std::move(it + 1, used.end(), it);
    used.back() = PairingEntry{};
    --g_pairingEntryCount;
}
