#pragma once
// The work lists of a spectrum scan: the receivers whose transmitters may
// sleep, the scan targets in rounds (one window per receiver a round, the
// last of a round marked) and the distinct receivers of the first round,
// with the estimate of one pass that the progress counts by.
#include "model/CpaRecords.h"

#include <cstdint>
#include <vector>

class ScanReceivers;

class ScanWorkLists {
public:
    explicit ScanWorkLists(const ScanReceivers& receivers) : m_receivers(receivers) {}

    // What the next scan is asked for (in band-row order).
    void SetRequested(std::vector<ScanTargetEntry> requested) { m_requested = std::move(requested); }
    // The lists from the requested targets and the receivers reachable now.
    void Build();

    const std::vector<ScanTargetEntry>& scanTargets() const { return m_scanTargets; }
    const std::vector<ScanTargetEntry>& powerSaveTargets() const { return m_powerSaveTargets; }
    const std::vector<std::uint32_t>& scanReceivers() const { return m_scanReceivers; }
    // The progress steps of one pass.
    float passEstimate() const { return m_passEstimate; }

private:
    bool reachable(std::uint32_t address) const;

    const ScanReceivers& m_receivers;
    std::vector<ScanTargetEntry> m_requested;
    std::vector<ScanTargetEntry> m_scanTargets;
    std::vector<ScanTargetEntry> m_powerSaveTargets;
    std::vector<std::uint32_t> m_scanReceivers;
    float m_passEstimate = 0.0f;
};
