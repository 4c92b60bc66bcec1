/*
 * Steps one counter from the model's structural signals and from dataChanged when it may concern
 * the display text.
 */
#include "rfchart/RowTextChanges.h"

#include <QAbstractItemModel>

RowTextChanges::RowTextChanges(const QAbstractItemModel& rows)
{
    const auto changed = [this] { ++m_count; };
    m_connections = {
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, changed),
        QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, changed),
        QObject::connect(&rows, &QAbstractItemModel::rowsMoved, changed),
        QObject::connect(&rows, &QAbstractItemModel::modelReset, changed),
        QObject::connect(&rows, &QAbstractItemModel::layoutChanged, changed),
        QObject::connect(&rows, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             // A change reported for Qt::CheckStateRole alone passes uncounted; an
                             // empty list may cover the text and counts.
                             if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                                 ++m_count;
                         }),
    };
}

// Before the list's own teardown, which still changes the rows.
RowTextChanges::~RowTextChanges()
{
    // The lambdas hold this object's address without a context object, so they must be unhooked
    // while it still exists.
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
}
