/*
 * Keeps pairs of channel address and row in one sorted vector and answers lookups by binary
 * search. A lookup first compares the list's change count with the one taken at the last build and
 * refills the vector when they differ.
 */
#include "rfchart/ChannelRowIndex.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <functional>

ChannelRowIndex::ChannelRowIndex(const QAbstractItemModel& rows, int valueRole, std::uintptr_t errorValue)
    : m_rows(rows), m_valueRole(valueRole), m_errorValue(errorValue), m_changes(rows, valueRole)
{
}

int ChannelRowIndex::Find(const ChannelRecord* channel)
{
    if (!channel)
        return -1;
    if (m_builtAt != m_changes.count())
        rebuild();
    // std::less gives pointers to unrelated records a total order, which plain < does not promise;
    // the sort in rebuild must use the same order.
    const auto found = std::lower_bound(m_rowOf.begin(), m_rowOf.end(), channel, [](const auto& entry, auto* c) {
        return std::less<>()(entry.first, c);
    });
    return found == m_rowOf.end() || found->first != channel ? -1 : found->second;
}

void ChannelRowIndex::rebuild()
{
    m_rowOf.clear();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const auto value = std::uintptr_t(m_rows.index(row, 0).data(m_valueRole).value<quintptr>());
        // Rows without a channel are left out, so the vector may be shorter than the list.
        if (value != 0 && value != m_errorValue)
            m_rowOf.emplace_back(reinterpret_cast<const ChannelRecord*>(value), row);
    }
    // The first row of a channel stays first among its equals.
    std::stable_sort(m_rowOf.begin(), m_rowOf.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    m_builtAt = m_changes.count();
}
