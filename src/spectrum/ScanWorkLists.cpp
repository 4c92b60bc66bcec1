/*
 * Sorts the requested scan windows into rounds in which each receiver appears at most once, and
 * lists the receivers whose settings the power-save step needs. SetRequested stores the input and
 * Build derives everything else from it and from the connections of the moment, so Build has to
 * run again when either changes. The accessors return references to the lists that Build clears
 * and refills.
 */
#include "spectrum/ScanWorkLists.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "spectrum/ScanReceivers.h"
#include "spectrum/ScanTargets.h"

#include <algorithm>
#include <map>

// A receiver needs a socket and must not be marked as disconnected. Without a socket manager
// nothing is reachable and the lists come out empty.
bool ScanWorkLists::reachable(std::uint32_t address) const
{
    CMSocketManager* sockets = m_receivers.frame().GetSocketManager();
    return sockets && sockets->FindReceiverSocket(address) && !m_receivers.IsDisconnected(address);
}

void ScanWorkLists::Build()
{
    // This list takes each reachable receiver that has a record, whether or not a scan was
    // requested of it.
    m_powerSaveTargets.clear();
    for (int i = 0; i < g_receiverCount; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        if (!reachable(address))
            continue;
        const ReceiverRecord* rx = m_receivers.receiverOf(address);
        if (!rx)
            continue;
        const ChannelRecord* ch1 = m_receivers.channelOf(rx, 1);
        const ChannelRecord* ch2 = m_receivers.channelOf(rx, 2);
        ScanTargetEntry e;
        e.address = address;
        SaveReceiverSettings(e, *rx, ch1, ch2);
        e.receiverChannel = 1;
        m_powerSaveTargets.push_back(e);
    }

    // Works on a copy, so the request survives and Build can be called again with it.
    std::vector<ScanTargetEntry> rest = m_requested;
    m_scanTargets.clear();
    m_scanReceivers.clear();
    std::map<int, int> estimates; // round -> its largest estimate
    int round = 0;
    // Each pass ends with fewer entries: the round is still empty when the first entry is looked
    // at, so that entry is either moved or dropped.
    while (!rest.empty()) {
        const std::size_t roundStart = m_scanTargets.size();
        bool moved = false;
        for (auto it = rest.begin(); it != rest.end();) {
            // Only the entries added since roundStart are searched. Requests A1, A2, B1 for
            // receivers A and B give a first round of A1 and B1 and a second of A2.
            const bool inRound = std::any_of(m_scanTargets.begin() + std::ptrdiff_t(roundStart), m_scanTargets.end(),
                                             [&](const ScanTargetEntry& t) { return t.address == it->address; });
            if (inRound) {
                ++it;
                continue;
            }
            if (!reachable(it->address)) {
                it = rest.erase(it);
                continue;
            }
            ScanTargetEntry e = *it;
            it = rest.erase(it);
            const ReceiverRecord* rx = m_receivers.receiverOf(e.address);
            const bool portable = rx && rx->modelCode == kModelDezH07CK;
            e.roundEnd = 0;
            if (m_receivers.lacksChannel1(rx))
                e.receiverChannel = 2;
            // A receiver appears only once in a round, so the first round alone gives the
            // addresses without duplicates.
            if (round == 0)
                m_scanReceivers.push_back(e.address);
            // For last channel 191 this gives int(721.98) = 721 for the portable model and
            // int(213.92) = 213 for the others.
            const int estimate = portable ? int(double(e.lastChannel) * 3 * 1.26) : int(double(e.lastChannel) * 1.12);
            estimates[round] = std::max(estimates[round], estimate);
            m_scanTargets.push_back(e);
            moved = true;
        }
        // Exactly the last entry of a round carries the mark, since each entry had its own cleared
        // when it was moved.
        if (!m_scanTargets.empty())
            m_scanTargets.back().roundEnd = 1;
        if (moved)
            ++round;
    }
    int sum = 0;
    for (const auto& [r, value] : estimates)
        sum += value;
    // Rounds of 721 and 213 sum to 934, which gives 46.7 + 2 = 48.7. With no targets the estimate
    // is 2, so it never reaches zero.
    m_passEstimate = float(sum) / 20.0f + 2.0f;
}
