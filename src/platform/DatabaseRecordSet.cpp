/*
 * Copies a whole query result into memory and reads it row by row with checked conversions. open()
 * runs the statement through DatabaseConnection::run(), fetches every row and then fills the
 * members, so the query is gone when it returns and the rows stay readable after the connection
 * closes. m_row is the cursor: moveNext() and moveFirst() move it, and current() is where value
 * reads pass the end-of-file and position checks. The typed getters go from there through
 * integer(), real() or toString(), and the by-name forms first turn the name into a position with
 * columnIndex().
 */
#include "platform/DatabaseRecordSet.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace platform {

namespace {

const QString kSource = QStringLiteral("RecordSet");

[[noreturn]] void fail(DatabaseError::Code code, const QString& description)
{
    throw DatabaseError(code, kSource, description);
}

} // namespace

DatabaseRecordSet::DatabaseRecordSet(const DatabaseConnection& connection)
    : m_connectionName(connection.m_name)
{
}

void DatabaseRecordSet::open(const QString& sql, const QVariantList& params)
{
    // From here until the members are filled at the end the set is closed, so an open that throws
    // leaves no half-read result.
    close();
    const std::shared_ptr<const QString> name = m_connectionName.lock();
    if (!name || name->isEmpty())
        fail(DatabaseError::Code::NotOpen, QStringLiteral("The connection is closed."));

    QSqlQuery query(QSqlDatabase::database(*name, false));
    QString error;
    if (!DatabaseConnection::run(query, sql, params, error))
        fail(DatabaseError::Code::StatementFailed, error);

    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.append(query.value(i));
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on an error in mid-read; this check tells a
    // complete result from a cut one.
    if (query.lastError().isValid())
        fail(DatabaseError::Code::StatementFailed, query.lastError().text().trimmed());

    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_row = 0;
    m_open = true;
}

void DatabaseRecordSet::close()
{
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_row = 0;
}

int DatabaseRecordSet::recordCount() const
{
    // A closed set throws instead of reporting 0, which would look like an empty result.
    if (!m_open)
        fail(DatabaseError::Code::NotOpen, QStringLiteral("The record set is closed."));
    return int(m_rows.size());
}

bool DatabaseRecordSet::eof() const
{
    return !m_open || m_row >= m_rows.size();
}

void DatabaseRecordSet::moveNext()
{
    // Stops one past the last row: with 3 rows m_row ends at 3, and further calls change nothing.
    if (m_row < m_rows.size())
        ++m_row;
}

void DatabaseRecordSet::moveFirst()
{
    m_row = 0;
}

int DatabaseRecordSet::fieldCount() const
{
    return int(m_columns.size());
}

QString DatabaseRecordSet::fieldName(int position) const
{
    if (position < 0 || position >= m_columns.size())
        fail(DatabaseError::Code::NoSuchColumn, QStringLiteral("The result has no column at position %1.").arg(position));
    return m_columns.at(position);
}

int DatabaseRecordSet::columnIndex(const QString& column) const
{
    // The first match wins, so of two columns with equal names the later is reachable by position
    // alone.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    fail(DatabaseError::Code::NoSuchColumn, QStringLiteral("The result has no column named \"%1\".").arg(column));
}

// The reference points into m_rows and is good until the next open() or close().
const QVariant& DatabaseRecordSet::current(int position) const
{
    if (eof())
        fail(DatabaseError::Code::NoCurrentRecord, QStringLiteral("There is no current record (end of file)."));
    const QVariantList& row = m_rows[m_row];
    if (position < 0 || position >= row.size())
        fail(DatabaseError::Code::NoSuchColumn, QStringLiteral("The result has no column at position %1.").arg(position));
    return row.at(position);
}

// Reads the current value as an integer from min to max, both included. The callers pass bounds of
// at most 32 bits, which a double holds exactly; the comparison in the real-number branch relies
// on that. `type` serves the error text only.
std::int64_t DatabaseRecordSet::integer(int position, std::int64_t min, std::int64_t max, const char* type) const
{
    const QVariant& v = current(position);
    const QString column = m_columns.at(position);
    // Does not return, as fail() throws; the code after each call counts on it.
    auto conversion = [&](const QString& why) {
        fail(DatabaseError::Code::ConversionFailed,
             QStringLiteral("The value of column \"%1\" cannot be read as %2: %3.").arg(column, QLatin1String(type), why));
    };
    if (v.isNull())
        conversion(QStringLiteral("it is null"));

    bool ok = false;
    std::int64_t result = 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        result = v.toLongLong(&ok);
        break;
    case QMetaType::ULongLong:
    case QMetaType::UInt: {
        const quint64 u = v.toULongLong(&ok);
        // A value above the signed maximum would turn negative in the cast; clearing ok sends it
        // to the out-of-range error.
        ok = ok && u <= quint64(std::numeric_limits<std::int64_t>::max());
        result = std::int64_t(u);
        break;
    }
    default: {
        // A real value, or a text holding a number: rounded to the nearest
        // integer (ties to even) and range-checked.
        double d = 0;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            d = v.toDouble(&ok);
        } else if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString().trimmed();
            // Whole-number text is read as such first, which keeps all its digits; "12.5" fails
            // here and goes on as a double.
            result = text.toLongLong(&ok);
            if (ok)
                break;
            d = text.toDouble(&ok);
        }
        if (!ok)
            conversion(QStringLiteral("it is not a number"));
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4; 255.4 still fits a uint8 as
        // 255, while 255.5 becomes 256 and is refused.
        const double r = std::nearbyint(d);
        // Checked before the cast, which is undefined for NaN, infinity or a value outside the
        // type. The 0 set on failure is never returned, as ok is false then.
        ok = std::isfinite(r) && r >= double(min) && r <= double(max);
        result = ok ? std::int64_t(r) : 0;
        break;
    }
    }
    if (!ok || result < min || result > max)
        conversion(QStringLiteral("it is out of range"));
    return result;
}

double DatabaseRecordSet::real(int position) const
{
    const QVariant& v = current(position);
    if (v.isNull())
        fail(DatabaseError::Code::ConversionFailed,
             QStringLiteral("The value of column \"%1\" cannot be read as a number: it is null.").arg(m_columns.at(position)));
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        d = v.toDouble(&ok);
        break;
    case QMetaType::QString:
        d = v.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(d))
        fail(DatabaseError::Code::ConversionFailed,
             QStringLiteral("The value of column \"%1\" cannot be read as a number.").arg(m_columns.at(position)));
    return d;
}

bool DatabaseRecordSet::isNull(int position) const { return current(position).isNull(); }
bool DatabaseRecordSet::isNull(const QString& column) const { return isNull(columnIndex(column)); }
QVariant DatabaseRecordSet::value(int position) const { return current(position); }
QVariant DatabaseRecordSet::value(const QString& column) const { return value(columnIndex(column)); }

std::uint8_t DatabaseRecordSet::getUInt8(int position) const
{
    // integer() has already refused what does not fit, so this cast and those in the other integer
    // getters lose nothing.
    return std::uint8_t(integer(position, 0, 0xFF, "uint8"));
}

std::int8_t DatabaseRecordSet::getInt8(int position) const
{
    return std::int8_t(integer(position, -128, 127, "int8"));
}

std::uint16_t DatabaseRecordSet::getUInt16(int position) const
{
    return std::uint16_t(integer(position, 0, 0xFFFF, "uint16"));
}

std::int32_t DatabaseRecordSet::getInt32(int position) const
{
    return std::int32_t(integer(position, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), "int32"));
}

float DatabaseRecordSet::getFloat(int position) const
{
    const double d = real(position);
    // A double beyond the float range must not reach the cast: 1e39 is refused, 3e38 passes.
    // Digits past float precision are rounded off.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        fail(DatabaseError::Code::ConversionFailed,
             QStringLiteral("The value of column \"%1\" cannot be read as float: it is out of range.").arg(m_columns.at(position)));
    return float(d);
}

double DatabaseRecordSet::getDouble(int position) const
{
    return real(position);
}

QString DatabaseRecordSet::getText(int position) const
{
    const QVariant& v = current(position);
    // A blob is refused, since toString() would read its bytes as text; numbers are accepted and
    // come back in written form, so 42 gives "42".
    if (v.isNull() || v.typeId() == QMetaType::QByteArray)
        fail(DatabaseError::Code::ConversionFailed,
             QStringLiteral("The value of column \"%1\" cannot be read as text.").arg(m_columns.at(position)));
    return v.toString();
}

// By name, the column is looked up first: at end of file an unknown name gives NoSuchColumn, a
// known one NoCurrentRecord. The search repeats on each call.
std::uint8_t DatabaseRecordSet::getUInt8(const QString& column) const { return getUInt8(columnIndex(column)); }
std::int8_t DatabaseRecordSet::getInt8(const QString& column) const { return getInt8(columnIndex(column)); }
std::uint16_t DatabaseRecordSet::getUInt16(const QString& column) const { return getUInt16(columnIndex(column)); }
std::int32_t DatabaseRecordSet::getInt32(const QString& column) const { return getInt32(columnIndex(column)); }
float DatabaseRecordSet::getFloat(const QString& column) const { return getFloat(columnIndex(column)); }
double DatabaseRecordSet::getDouble(const QString& column) const { return getDouble(columnIndex(column)); }
QString DatabaseRecordSet::getText(const QString& column) const { return getText(columnIndex(column)); }

} // namespace platform
