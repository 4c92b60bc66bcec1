/*
 * Keeps a copy in memory of the rows that three database tables hold for each source's band block,
 * and writes one source's copy back on request. Load fills the snapshot in full or leaves it
 * empty, and Restore refuses to work without a complete one. Restore replaces rows table by table
 * through rewriteTable, which deletes and inserts within one transaction. Database errors leave
 * the helpers as exceptions; Load and Restore catch them, close the database and then report to
 * the host.
 */
#include "files/SavedPlanRows.h"

#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChpDbError.h"
#include "platform/Database.h"

#include <functional>

namespace {

// Waiting messages are handled every so many inserted rows, so the windows
// stay drawn while a large band block is written.
constexpr std::size_t kRowsBetweenPumps = 256;

// Runs one query and copies each row with all its fields. The fields stay in the order the query
// returns them, which the inserts in rewriteTable rely on because they name no columns.
std::vector<QVariantList> readRows(const platform::DatabaseConnection& connection, const QString& sql,
                                   const QVariantList& params)
{
    platform::DatabaseRecordSet rs(connection);
    rs.open(sql, params);
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives the callers a reference even when the database has no such connection: a null pointer is
// replaced by one shared connection that is not opened here.
platform::DatabaseConnection& need(platform::DatabaseConnection* connection)
{
    static platform::DatabaseConnection closed;
    return connection ? *connection : closed;
}

// One table of a source: its delete and its inserts in one transaction.
void rewriteTable(platform::DatabaseConnection& connection, const QString& table, const QString& where,
                  const QVariantList& whereParams, const std::vector<QVariantList>& rows,
                  const std::function<void()>& afterDelete)
{
    // Stands outside the try block, so a transaction that could not be started is not rolled back;
    // the error goes straight to the caller.
    connection.beginTransaction();
    try {
        // The delete comes first so that the saved rows do not meet the ones they replace. With no
        // saved rows the loop below does nothing, and the block ends up empty in this table.
        connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), whereParams);
        afterDelete();
        QString insert;
        qsizetype columns = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QVariantList& row = rows[i];
            // The count starts at -1, so the first row builds the statement, and later rows reuse
            // it while their width stays the same. Three values give "VALUES(?,?,?)".
            if (row.size() != columns) {
                columns = row.size();
                QStringList marks;
                for (qsizetype c = 0; c < columns; ++c)
                    marks << QStringLiteral("?");
                insert = QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(table, marks.join(QLatin1Char(',')));
            }
            connection.execute(insert, row);
            // Counts from 1, so messages are handled after rows 256, 512 and so on, while the
            // transaction is still open.
            if ((i + 1) % kRowsBetweenPumps == 0)
                PumpMessages();
        }
        connection.commitTransaction();
    } catch (const platform::DatabaseError&) {
        (void)platform::catchDatabaseError([&] { connection.rollbackTransaction(); });
        // An error during the rollback is caught and dropped above, so the caller gets the one
        // that stopped the writing.
        throw;
    }
}

} // namespace

bool SavedPlanRows::Load(ChannelPlanDatabase& database, const ModelHost& host)
{
    // The old snapshot goes first, so that after a failed reading Restore cannot write back rows
    // from an earlier one.
    m_sources.clear();
    m_complete = false;
    if (!database.Open(true, true))
        return false;
    // Rows are gathered in a local list and moved to the member only after every query has
    // succeeded; a partly read snapshot is never kept.
    std::vector<SourceRows> sources(database.sourceCount);
    const auto error = platform::catchDatabaseError([&] {
        // Every source's channel-plan rows first, then the adviser's, then the TV channels.
        for (int i = 0; i < database.sourceCount; ++i)
            sources[std::size_t(i)].channelPlan = readRows(
                need(database.channelPlanConnection()),
                QStringLiteral("SELECT * FROM CHP_format WHERE (BAND_BLOCK_CODE = ?) ORDER BY SIMUKE_INDEX, "
                               "BAND_BLOCK_INDEX, BAND_INDEX, GROUP_INDEX, CHANNEL_INDEX"),
                {database.sourceCodes[i]});
        for (int i = 0; i < database.sourceCount; ++i)
            sources[std::size_t(i)].adviser = readRows(
                need(database.adviserConnection()),
                QStringLiteral("SELECT * FROM CPA_format WHERE (BAND_BLOCK_CODE = ?) ORDER BY BAND_INDEX, "
                               "CPA_GROUP_INDEX, CHANNEL_INDEX"),
                {database.sourceCodes[i]});
        for (int i = 0; i < database.sourceCount; ++i)
            sources[std::size_t(i)].tvChannels = readRows(
                need(database.tvChannelConnection()),
                QStringLiteral("SELECT * FROM TV_CHANNEL WHERE (LOCATION_CODE = ?) AND (BAND_BLOCK_CODE = ?) ORDER "
                               "BY TV_INDEX"),
                {g_location, database.sourceCodes[i]});
    });
    // Closed on success and on failure alike, before the host is told of an error.
    database.Close();
    if (error) {
        ChpDbReportError(host, *error);
        return false;
    }
    m_sources = std::move(sources);
    m_complete = true;
    return true;
}

bool SavedPlanRows::Restore(ChannelPlanDatabase& database, const ModelHost& host, int source, double base,
                            double step) const
{
    // Checked before the database is opened: an incomplete snapshot or an index outside the saved
    // sources changes nothing.
    if (!m_complete || source < 0 || std::size_t(source) >= m_sources.size())
        return false;
    if (!database.Open(true, true))
        return false;
    const SourceRows& rows = m_sources[std::size_t(source)];
    const QVariant code = database.sourceCodes[source];
    // The result is cut to a whole number: base 50 and step 0.5 give 67 for k = 35.
    auto progress = [&](int k) { database.SetProgress(int(base + k * step)); };
    // The first error leaves this function at once, so the tables after the failing one are not
    // touched.
    const auto error = platform::catchDatabaseError([&] {
        const QString byBlock = QStringLiteral("(BAND_BLOCK_CODE = ?)");
        rewriteTable(need(database.channelPlanConnection()), QStringLiteral("CHP_format"), byBlock, {code},
                     rows.channelPlan, [&] { progress(16); });
        progress(35);
        rewriteTable(need(database.adviserConnection()), QStringLiteral("CPA_format"), byBlock, {code}, rows.adviser,
                     [&] { progress(51); });
        progress(68);
        // Uses the same two conditions as the query in Load. Deleting by block code alone would
        // also remove rows of other locations, which the snapshot does not hold.
        rewriteTable(need(database.tvChannelConnection()), QStringLiteral("TV_CHANNEL"),
                     QStringLiteral("(LOCATION_CODE = ?) AND (BAND_BLOCK_CODE = ?)"), {g_location, code},
                     rows.tvChannels, [&] { progress(84); });
    });
    database.Close();
    if (error) {
        ChpDbReportError(host, *error);
        return false;
    }
    return true;
}
