#pragma once
// The result of a query on a DatabaseConnection. All rows are read into
// memory when it opens, so the record count is exact and moveFirst() works.
// Every failure throws DatabaseError (see DatabaseError.h).
//
// Typed reads convert the stored value: integers must fit the type read
// (a real value is rounded to the nearest integer first, ties to even); a
// float read narrows the stored double to single precision; a null value,
// a text that is not a number, or a value out of range is a
// ConversionFailed error. Column names are case-insensitive.
#include "platform/DatabaseConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class DatabaseRecordSet {
public:
    // The record set queries `connection` as it is at open(): closed or
    // destroyed meanwhile gives a NotOpen error, never a dangling reference.
    // Reads need no connection.
    explicit DatabaseRecordSet(const DatabaseConnection& connection);

    // Runs the query, reads every row and stands on the first one (eof()
    // at once when there are none). Reopening discards the earlier rows.
    void open(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const;
    bool eof() const;
    void moveNext(); // harmless at end of file
    void moveFirst();

    int fieldCount() const;
    QString fieldName(int position) const;
    bool isNull(const QString& column) const;
    bool isNull(int position) const;

    // The stored value as it is (for copying rows by position).
    QVariant value(const QString& column) const;
    QVariant value(int position) const;

    std::uint8_t getUInt8(const QString& column) const;
    std::uint8_t getUInt8(int position) const;
    std::int8_t getInt8(const QString& column) const;
    std::int8_t getInt8(int position) const;
    std::uint16_t getUInt16(const QString& column) const;
    std::uint16_t getUInt16(int position) const;
    std::int32_t getInt32(const QString& column) const;
    std::int32_t getInt32(int position) const;
    float getFloat(const QString& column) const;
    float getFloat(int position) const;
    double getDouble(const QString& column) const;
    double getDouble(int position) const;
    QString getText(const QString& column) const;
    QString getText(int position) const;

private:
    int columnIndex(const QString& column) const;
    const QVariant& current(int position) const;
    std::int64_t integer(int position, std::int64_t min, std::int64_t max, const char* type) const;
    double real(int position) const;

    std::weak_ptr<const QString> m_connectionName;
    bool m_open = false;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    std::size_t m_row = 0;
};

} // namespace platform
