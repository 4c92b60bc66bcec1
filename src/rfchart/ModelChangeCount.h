#pragma once
// How often a list's rows, or one role of their values, may have changed: a
// count that moves on every such change, whatever made it. A reader keeps the
// count it last saw; while the count stands still what it read stays true.
#include <QList>
#include <QMetaObject>

#include <cstdint>

class QAbstractItemModel;

class ModelChangeCount {
public:
    ModelChangeCount(const QAbstractItemModel& rows, int role);
    ~ModelChangeCount();
    ModelChangeCount(const ModelChangeCount&) = delete;
    ModelChangeCount& operator=(const ModelChangeCount&) = delete;

    std::uint64_t count() const { return m_count; }

private:
    std::uint64_t m_count = 0;
    QList<QMetaObject::Connection> m_connections;
};
