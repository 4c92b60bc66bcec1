/*
 * Keeps four fixed arrays, each with its own count: the entries in use fill the front in order.
 * Adding only appends, with no check for duplicates and no sorting, so a table is ascending only
 * once a sort has run after the last addition. Removal closes the gap and keeps the order.
 */
#include "model/AddressTables.h"

#include <arpa/inet.h>

#include <utility>

std::uint32_t g_receiverIps[kAddressTableSize] = {};
int g_receiverCount = 0;
std::uint32_t g_baseUnitIps[kAddressTableSize] = {};
int g_baseUnitCount = 0;
std::uint32_t g_remoteUnitIps[kAddressTableSize] = {};
int g_remoteUnitCount = 0;
std::uint32_t g_omitIps[kAddressTableSize] = {};
int g_omitIpCount = 0;
std::int32_t g_nextChannelId = 0;

namespace {

// Hands out the count by pointer so that the caller can change it. The outputs are left untouched
// for a kind it doesn't know, which here includes kAddressReceiverToo.
bool table(int kind, std::uint32_t*& ips, int*& count)
{
    switch (kind) {
    case kAddressReceiver: ips = g_receiverIps; count = &g_receiverCount; return true;
    case kAddressRemoteUnit: ips = g_remoteUnitIps; count = &g_remoteUnitCount; return true;
    case kAddressBaseUnit: ips = g_baseUnitIps; count = &g_baseUnitCount; return true;
    default: return false;
    }
}

} // namespace

bool AddDeviceAddress(int kind, std::uint32_t address)
{
    std::uint32_t* ips = nullptr;
    int* count = nullptr;
    if (!table(kind, ips, count) || *count >= kAddressTableSize)
        return false;
    ips[(*count)++] = address;
    return true;
}

int RemoveDeviceAddress(int kind, std::uint32_t address)
{
    std::uint32_t* ips = nullptr;
    int* count = nullptr;
    if (!table(kind, ips, count))
        return 0;
    int pos = 0;
    while (pos < *count && ips[pos] != address)
        ++pos;
    if (pos == *count)
        return pos;
    // Removing B from A, B, C: pos is 1, C moves down to entry 1, entry 2 becomes 0 and the count
    // 2.
    for (int i = pos; i + 1 < *count; ++i)
        ips[i] = ips[i + 1];
    ips[*count - 1] = 0;
    --*count;
    return pos;
}

int GetDeviceAddressCount(int kind)
{
    switch (kind) {
    case kAddressReceiver:
    case kAddressReceiverToo: return g_receiverCount;
    case kAddressRemoteUnit: return g_remoteUnitCount;
    case kAddressBaseUnit: return g_baseUnitCount;
    default: return 0;
    }
}

void SortIpAddresses(std::uint32_t* ips, int count)
{
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (ntohl(ips[j]) < ntohl(ips[i]))
                std::swap(ips[i], ips[j]);
}

void SortBaseUnitAddresses()
{
    SortIpAddresses(g_baseUnitIps, g_baseUnitCount);
}

bool IsOmitAddress(std::uint32_t address)
{
    for (int i = 0; i < g_omitIpCount; ++i)
        if (g_omitIps[i] == address)
            return true;
    return false;
}

void ClearDeviceAddresses()
{
    for (auto* ips : {g_receiverIps, g_baseUnitIps, g_remoteUnitIps, g_omitIps})
        for (int i = 0; i < kAddressTableSize; ++i)
            ips[i] = 0;
    g_receiverCount = g_baseUnitCount = g_remoteUnitCount = g_omitIpCount = 0;
}
