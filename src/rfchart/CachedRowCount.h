#pragma once
// A count over a list's rows, made again only after the rows or one role of
// their values changed: the chart counts its rows in its loops over them,
// many times a second while it captures.
#include "rfchart/ModelChangeCount.h"

#include <cstdint>

class CachedRowCount {
public:
    CachedRowCount(const QAbstractItemModel& rows, int role) : m_changes(rows, role) {}

    template <class Count>
    int get(Count count) const
    {
        if (m_countedAt != m_changes.count()) {
            m_value = count();
            m_countedAt = m_changes.count();
        }
        return m_value;
    }

private:
    ModelChangeCount m_changes;
    mutable std::uint64_t m_countedAt = ~std::uint64_t(0);
    mutable int m_value = 0;
};
