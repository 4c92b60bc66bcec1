#include "rfchart/ChannelRowIndex.h"

#include <QAbstractItemModel>

ChannelRowIndex::ChannelRowIndex(const QAbstractItemModel& rows, int valueRole, std::uintptr_t errorValue)
    : m_rows(rows), m_valueRole(valueRole), m_errorValue(errorValue)
{
    const auto stale = [this] { m_stale = true; };
    m_connections = {
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, stale),
        QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, stale),
        QObject::connect(&rows, &QAbstractItemModel::rowsMoved, stale),
        QObject::connect(&rows, &QAbstractItemModel::modelReset, stale),
        QObject::connect(&rows, &QAbstractItemModel::layoutChanged, stale),
        QObject::connect(&rows, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             if (roles.isEmpty() || roles.contains(m_valueRole))
                                 m_stale = true;
                         }),
    };
}

// Before the list's own teardown, which still changes the rows.
ChannelRowIndex::~ChannelRowIndex()
{
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
}

int ChannelRowIndex::Find(const ChannelRecord* channel)
{
    if (!channel)
        return -1;
    if (m_stale)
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
    m_stale = false;
}
