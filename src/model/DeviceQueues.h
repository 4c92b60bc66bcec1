#pragma once
// What waits while devices talk: the requests queued for the socket windows
// (one queue; each window serves its own address, oldest first), the alert
// viewer's events, and the addresses the search found in conflict.
#include "model/DeviceRecords.h"

#include <deque>
#include <vector>

class DeviceQueues {
public:
    void AddPendingRequest(const PendingRequest& request);
    const PendingRequest* FirstPendingRequest(std::uint32_t address) const;
    int CountPendingRequests(std::uint32_t address) const;
    void RemovePendingRequest(std::uint32_t address);
    // Removes and returns every queued request of one device, oldest first.
    std::vector<PendingRequest> TakePendingRequests(std::uint32_t address);
    void ClearPendingRequests() { m_pendingRequests.clear(); }

    std::deque<AlertEvent>& AlertEvents() { return m_alertEvents; }

    // The address's position in the list, appended when new.
    int AddConflictAddress(std::uint32_t address);
    void ClearConflictAddresses() { m_conflictAddresses.clear(); }
    const std::vector<std::uint32_t>& ConflictAddresses() const { return m_conflictAddresses; }

private:
    std::deque<PendingRequest> m_pendingRequests;
    std::deque<AlertEvent> m_alertEvents;
    std::vector<std::uint32_t> m_conflictAddresses;
};
