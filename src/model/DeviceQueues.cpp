/*
 * Keeps one arrival-ordered request queue shared by the devices and finds, counts or removes
 * entries by scanning it for an address. A second list holds conflict addresses without
 * duplicates.
 */
#include "model/DeviceQueues.h"

#include <algorithm>

namespace {

auto ofAddress(std::uint32_t address)
{
    return [address](const PendingRequest& p) { return p.request.address == address; };
}

} // namespace

void DeviceQueues::AddPendingRequest(const PendingRequest& request) { m_pendingRequests.push_back(request); }

const PendingRequest* DeviceQueues::FirstPendingRequest(std::uint32_t address) const
{
    auto it = std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(), ofAddress(address));
    // The pointer aims into the deque: adding at the back leaves it valid, but a removal can
    // invalidate it.
    return it == m_pendingRequests.end() ? nullptr : &*it;
}

int DeviceQueues::CountPendingRequests(std::uint32_t address) const
{
    return int(std::count_if(m_pendingRequests.begin(), m_pendingRequests.end(), ofAddress(address)));
}

void DeviceQueues::RemovePendingRequest(std::uint32_t address)
{
    auto it = std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(), ofAddress(address));
    if (it != m_pendingRequests.end())
        m_pendingRequests.erase(it);
}

std::vector<PendingRequest> DeviceQueues::TakePendingRequests(std::uint32_t address)
{
    std::vector<PendingRequest> taken;
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end();) {
        if (it->request.address == address) {
            taken.push_back(*it);
            // erase returns the entry after the removed one, so only the other branch steps
            // forward; a second step here would skip an entry.
            it = m_pendingRequests.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

int DeviceQueues::AddConflictAddress(std::uint32_t address)
{
    auto it = std::find(m_conflictAddresses.begin(), m_conflictAddresses.end(), address);
    if (it != m_conflictAddresses.end())
        return int(it - m_conflictAddresses.begin());
    m_conflictAddresses.push_back(address);
    // The first address gets 0, the second 1; a repeated address gets its earlier position until
    // the list is cleared.
    return int(m_conflictAddresses.size()) - 1;
}
