/*
 * Steps one counter from the model's row, reset, layout and dataChanged signals, the last filtered
 * by role.
 */
#include "rfchart/ModelChangeCount.h"

#include <QAbstractItemModel>

ModelChangeCount::ModelChangeCount(const QAbstractItemModel& rows, int role)
{
    const auto changed = [this] { ++m_count; };
    m_connections = {
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, changed),
        QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, changed),
        QObject::connect(&rows, &QAbstractItemModel::rowsMoved, changed),
        QObject::connect(&rows, &QAbstractItemModel::modelReset, changed),
        QObject::connect(&rows, &QAbstractItemModel::layoutChanged, changed),
        QObject::connect(&rows, &QAbstractItemModel::dataChanged,
                         [this, role](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             // An empty role list is Qt's way of saying that any role may have
                             // changed.
                             if (roles.isEmpty() || roles.contains(role))
                                 ++m_count;
                         }),
    };
}

// Before the list's own teardown, which still changes the rows.
ModelChangeCount::~ModelChangeCount()
{
    // The connections have no receiver object, so Qt would not drop them with this one, and a
    // later signal would write to a destroyed counter.
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
}
