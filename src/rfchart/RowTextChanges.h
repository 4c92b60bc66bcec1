#pragma once
// How often the texts of a list's rows may have changed: a count that moves
// on every change of a row's text and of the rows themselves, whatever made
// it. Every status compares its channel's row text with the list's; while
// the count stands still a text found equal stays equal, so it is not read
// again.
#include <QList>
#include <QMetaObject>

#include <cstdint>

class QAbstractItemModel;

class RowTextChanges {
public:
    explicit RowTextChanges(const QAbstractItemModel& rows);
    ~RowTextChanges();
    RowTextChanges(const RowTextChanges&) = delete;
    RowTextChanges& operator=(const RowTextChanges&) = delete;

    std::uint64_t count() const { return m_count; }

private:
    std::uint64_t m_count = 0;
    QList<QMetaObject::Connection> m_connections;
};
