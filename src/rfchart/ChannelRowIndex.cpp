#include "rfchart/ChannelRowIndex.h"

#include <QAbstractItemModel>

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
    const auto found = m_rowOf.find(channel);
    return found == m_rowOf.end() ? -1 : found->second;
}

void ChannelRowIndex::rebuild()
{
    m_rowOf.clear();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const auto value = std::uintptr_t(m_rows.index(row, 0).data(m_valueRole).value<quintptr>());
        if (value != 0 && value != m_errorValue)
            m_rowOf.try_emplace(reinterpret_cast<const ChannelRecord*>(value), row);
    }
    m_builtAt = m_changes.count();
}
