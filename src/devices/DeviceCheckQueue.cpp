/*
 * Keeps track of which device a check is at. The registered and found plans step an index through
 * the global address tables or a list of their own, while the one-device plan holds the current
 * address directly and moves it from a base unit to its slot receivers. The target stays on the
 * base unit meanwhile, so further slots can still be looked up.
 */
#include "devices/DeviceCheckQueue.h"

#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"

#include <utility>

void DeviceCheckQueue::StartRegistered(std::uint8_t kind)
{
    m_plan = Plan::Registered;
    m_kind = kind;
    m_index = 0;
}

void DeviceCheckQueue::StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses)
{
    m_plan = Plan::Found;
    m_found = std::move(addresses);
    m_kind = kind;
    m_index = 0;
}

void DeviceCheckQueue::StartOne(std::uint32_t address, const BaseUnitRecord* workingCopy)
{
    m_plan = Plan::One;
    m_index = 0;
    m_slot = -1;
    m_baseUnitMode = false;
    m_target = m_current = address;
    if (workingCopy)
        m_working = *workingCopy;
    else
        m_working.reset();
}

void DeviceCheckQueue::StartKind(std::uint8_t kind)
{
    m_kind = kind;
    m_index = 0;
}

int DeviceCheckQueue::Count() const
{
    switch (m_plan) {
    case Plan::Found: return int(m_found.size());
    case Plan::One: return 1;
    case Plan::Registered: break;
    }
    // Read from the global counts on each call, so a change in the registered list shows at once.
    return m_kind == kKindBaseUnit ? g_baseUnitCount : m_kind == kKindRemoteUnit ? g_remoteUnitCount : g_receiverCount;
}

// Gives 0 when the index is past the end, as with an empty list.
std::uint32_t DeviceCheckQueue::Address() const
{
    switch (m_plan) {
    case Plan::Found: return m_index < int(m_found.size()) ? m_found[std::size_t(m_index)] : 0;
    case Plan::One: return m_current;
    case Plan::Registered: break;
    }
    switch (m_kind) {
    case kKindBaseUnit: return m_index < g_baseUnitCount ? g_baseUnitIps[m_index] : 0;
    case kKindRemoteUnit: return m_index < g_remoteUnitCount ? g_remoteUnitIps[m_index] : 0;
    default: return m_index < g_receiverCount ? g_receiverIps[m_index] : 0;
    }
}

void DeviceCheckQueue::TakeBaseUnit(std::uint32_t address)
{
    m_kind = kKindBaseUnit;
    m_baseUnitMode = true;
    m_target = m_current = address;
}

// With slots 0 and 2 used, starting from -1 gives 0, then 2, then -1.
int DeviceCheckQueue::NextUsedSlot(const CDataManager& data, int after) const
{
    const BaseUnitRecord* unit = data.Devices().FindBaseUnit(m_target);
    if (!unit)
        return -1;
    for (int i = after + 1; i < 3; ++i)
        if (unit->slotUsed[i])
            return i;
    return -1;
}

void DeviceCheckQueue::EnterSlot(const CDataManager& data, int slot)
{
    m_slot = slot;
    // The base unit must still be registered; its record is used without a null check.
    m_current = data.Devices().FindBaseUnit(m_target)->slotAddresses[slot];
    m_kind = kKindReceiver;
}

void DeviceCheckQueue::CompareWithWorkingCopy(CDataManager& data) const
{
    if (!m_working)
        return;
    // Against the slots the operator entered: the add command reports a difference.
    if (BaseUnitRecord* record = data.Devices().FindBaseUnit(m_target)) {
        // Slots are compared by position, so the same two receivers in swapped slots count as a
        // difference.
        bool same = true;
        for (int i = 0; i < 3; ++i)
            same = same && record->slotUsed[i] == m_working->slotUsed[i]
                   && record->slotAddresses[i] == m_working->slotAddresses[i];
        record->slotsChanged = same ? 0 : 1;
    }
}
