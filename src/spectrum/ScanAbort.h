#pragma once
// The stop of a running spectrum scan: the stop request to every scanning
// receiver the frame still reaches, then the wait until none of them scans
// any more, or until the wait's limit has passed.
#include "model/CpaRecords.h"

#include <cstdint>
#include <vector>

class ScanReceivers;
class ScanStepLink;

class ScanAbort {
public:
    // After an abort the wait for "no scan running" ends after this long.
    static constexpr std::uint32_t kWaitLimitMs = 30000;
    enum class Wait { Pending, Failed, Done };

    ScanAbort(ScanStepLink& link, const ScanReceivers& receivers) : m_link(link), m_receivers(receivers) {}

    void SetWaitLimit(std::uint32_t ms) { m_limitMs = ms; }
    // No stop is out (a scan begins).
    void Reset() { m_sent = false; }
    bool sent() const { return m_sent; }
    // The stop to each of `receivers` still reached; the wait's clock starts.
    void Send(const std::vector<std::uint32_t>& receivers);
    // Pending while a reply or a scan is still to end; Failed when the reply
    // failed and the run had not failed before; `current` is the receiver
    // whose lost link answers the reply.
    Wait Poll(std::uint32_t current, const std::vector<ScanTargetEntry>& targets, bool failedBefore);

private:
    ScanStepLink& m_link;
    const ScanReceivers& m_receivers;
    bool m_sent = false;
    std::uint32_t m_startedAt = 0;
    std::uint32_t m_limitMs = kWaitLimitMs;
};
