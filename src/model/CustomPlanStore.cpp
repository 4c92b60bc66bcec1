/*
 * Reads custom channel plans from three databases into the shared CustomPlanState, compares plans
 * with the stored rows and writes changes back. Open comes first: it connects what the caller asks
 * for plus the TV database. BuildWorkImage then fills the work image in steps (groups, TV entries,
 * header), while compareGroups checks given groups against the same tables. A write runs in its
 * own transaction or joins the batch between beginBatch and endBatch. Most queries report database
 * errors to the host; compareGroups and write pass them to the caller.
 */
#include "model/CustomPlanStore.h"

#include "config/Config.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChpDbError.h"
#include "platform/Database.h"
#include "platform/DebugOutput.h"
#include "platform/Paths.h"

#include <cstring>

namespace {

// 25 kHz units of a FREQUENCY read as single precision, as the plan images keep them.
std::uint16_t slotValue(float mhz)
{
    // The added 1 lifts the result by 0.1 kHz, so that a float just below a whole kHz is not cut
    // to the one beneath. 606.1 is held as about 606.09998: with the 1 it gives 606100 and then
    // 24244, without it 606099 and 24243.
    const auto khz = static_cast<std::int64_t>((double(mhz) * 10000.0 + 1.0) / 10.0);
    return static_cast<std::uint16_t>(khz / 25);
}

// The slot of a CHANNEL_NAME "# nn" (0-based), -1 when the name has none.
int slotOfChannelName(const QString& name)
{
    // The prefix must match with its space: "# 01" gives 0 and "# 24" gives 23, while "#01" and "#
    // 0" give -1. There is no upper limit here; groupRowOf drops slots that are too high.
    if (!name.startsWith(QLatin1String("# ")))
        return -1;
    bool ok = false;
    const int number = name.mid(2).trimmed().toInt(&ok);
    return ok && number >= 1 ? number - 1 : -1;
}

QString tableName(PlanTable table)
{
    return table == PlanTable::Adviser ? QStringLiteral("CPA_format") : QStringLiteral("CHP_format");
}

platform::DatabaseConnection& need(platform::DatabaseConnection* connection)
{
    // One unopened connection is shared by all absent ones. Callers must not open it, or every
    // absent connection would seem open.
    static platform::DatabaseConnection closed;
    return connection ? *connection : closed;
}

} // namespace

// Only references are kept, so the state and the host must outlive the store.
CustomPlanStore::CustomPlanStore(CustomPlanState& state, const ModelHost& host) : m_state(state), m_host(host) {}

CustomPlanStore::~CustomPlanStore() = default;

PlanTable CustomPlanStore::tableOf(bool useChannelPlan, bool useAdviser)
{
    return !useChannelPlan && useAdviser ? PlanTable::Adviser : PlanTable::ChannelPlan;
}

void CustomPlanStore::report(const platform::DatabaseError& error) const
{
    ChpDbReportError(m_host, error);
}

platform::DatabaseConnection& CustomPlanStore::chp() const { return need(m_chp.get()); }
platform::DatabaseConnection& CustomPlanStore::cpa() const { return need(m_cpa.get()); }
platform::DatabaseConnection& CustomPlanStore::tv() const { return need(m_tv.get()); }

platform::DatabaseConnection& CustomPlanStore::connectionOf(PlanTable table) const
{
    return table == PlanTable::Adviser ? cpa() : chp();
}

// True only when this call opened the connection; Open relies on that to count the TV channels
// once per opening. Close keeps the connection object, which is opened again here, so references
// to it stay valid.
bool CustomPlanStore::openConnection(std::unique_ptr<platform::DatabaseConnection>& connection,
                                     const QString& connectionString)
{
    if (connection && connection->isOpen())
        return false;
    if (!connection)
        connection = std::make_unique<platform::DatabaseConnection>();
    connection->openConnectionString(ChannelPlanConnections::ApplyCustomRule(connectionString));
    return true;
}

// Can be called again before each query, as GetBandBlockName does: open connections are kept, and
// a false flag closes nothing.
bool CustomPlanStore::Open(bool useChannelPlan, bool useAdviser)
{
    const QString folder = platform::programFolder();
    try {
        if (useChannelPlan) {
            ChpDbRequireName(folder, g_chpDbPath);
            openConnection(m_chp, ChpDbConnectionString(folder, g_chpDbPath));
        }
        if (useAdviser) {
            ChpDbRequireName(folder, g_cpaDbPath);
            openConnection(m_cpa, ChpDbConnectionString(folder, g_cpaDbPath));
        }
        ChpDbRequireName(folder, g_cpaTvChannelDbPath);
        // The count reads sourceCodes, so the sources must be in the state before the TV database
        // is opened. If they change later, CountTvChannelsOfSources has to run again.
        if (openConnection(m_tv, ChpDbConnectionString(folder, g_cpaTvChannelDbPath)))
            CountTvChannelsOfSources();
    } catch (const platform::DatabaseError& error) {
        report(error);
        Close();
        return false;
    }
    return true;
}

void CustomPlanStore::Close()
{
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            connection->close();
    // Nothing is committed here, and with the flag cleared a later endBatch returns true without a
    // commit. End a batch before closing.
    m_batch = false;
}

QString CustomPlanStore::GetBandBlockName(std::uint8_t code)
{
    if (!Open(true, true))
        return {};
    try {
        platform::DatabaseRecordSet rs(chp());
        rs.open(QStringLiteral("SELECT BAND_BLOCK_NAME FROM CHP_format WHERE (BAND_BLOCK_CODE = ?)"), {code});
        return rs.recordCount() > 0 ? rs.getText(QStringLiteral("BAND_BLOCK_NAME")) : QString();
    } catch (const platform::DatabaseError& error) {
        report(error);
        return {};
    }
}

int CustomPlanStore::CountEnabledChannels(std::uint8_t code)
{
    if (!Open(true, true))
        return 0;
    try {
        platform::DatabaseRecordSet rs(chp());
        rs.open(QStringLiteral("SELECT PRESET_TYPE FROM CHP_format WHERE (BAND_BLOCK_CODE = ?) AND (ENABLED = 1)  "),
                {code});
        const int count = rs.recordCount();
        // No enabled row becomes -1, since 0 already means that Open failed; callers should test
        // for a value above 0.
        return count >= 1 ? count : -1;
    } catch (const platform::DatabaseError& error) {
        report(error);
        return -1;
    }
}

bool CustomPlanStore::LoadBandInfo(std::uint8_t blockCode, std::uint8_t bandCode)
{
    try {
        platform::DatabaseRecordSet rs(chp());
        // For band 3, blocks 3 and 6 look only at their own rows; other pairs take the band's rows
        // from all blocks. The descending order makes the first row the one with the highest
        // GROUP_INDEX.
        if (bandCode == 3 && (blockCode == 3 || blockCode == 6))
            rs.open(QStringLiteral("SELECT BAND_NAME, BAND_INDEX, GROUP_INDEX FROM CHP_format WHERE (BAND_CODE = ?)  "
                                   "AND (BAND_BLOCK_CODE = ?)ORDER BY GROUP_INDEX DESC"),
                    {3, blockCode});
        else
            rs.open(QStringLiteral("SELECT BAND_NAME, BAND_INDEX, GROUP_INDEX FROM CHP_format WHERE (BAND_CODE = ?) "
                                   "ORDER BY GROUP_INDEX DESC"),
                    {bandCode});
        if (rs.recordCount() < 1)
            return false;
        CustomPlanBandInfo info;
        info.bandName = rs.getText(QStringLiteral("BAND_NAME"));
        info.bandIndex = rs.getUInt8(QStringLiteral("BAND_INDEX"));
        info.maxGroupIndex = rs.getUInt8(QStringLiteral("GROUP_INDEX"));
        // Keyed by band code alone: loading band 3 for block 3 and then for block 6 leaves the
        // values of block 6.
        m_state.bandInfoMap[bandCode] = info;
        return true;
    } catch (const platform::DatabaseError& error) {
        report(error);
        return false;
    }
}

int CustomPlanStore::GetMaxCpaGroupIndex(std::uint8_t bandCode)
{
    try {
        platform::DatabaseRecordSet rs(cpa());
        rs.open(QStringLiteral("SELECT CPA_GROUP_INDEX FROM CPA_format WHERE (BAND_CODE = ?) ORDER BY CPA_GROUP_INDEX DESC"),
                {bandCode});
        if (rs.recordCount() < 1)
            return -1;
        return rs.getUInt8(QStringLiteral("CPA_GROUP_INDEX"));
    } catch (const platform::DatabaseError& error) {
        report(error);
        return -1;
    }
}

bool CustomPlanStore::CountTvChannelsOfSources()
{
    m_state.tvCountMap.clear();
    try {
        for (int i = 0; i < m_state.sourceCount; ++i) {
            const std::uint8_t code = m_state.sourceCodes[i];
            platform::DatabaseRecordSet rs(tv());
            rs.open(QStringLiteral("SELECT TV_CHANNEL_NAME FROM TV_CHANNEL WHERE (CUSTOM_SIMUKE_CODE = ?)"), {code});
            const int count = rs.recordCount();
            // Capped, not just cast: 260 rows would wrap to 4 and pass the limit of 16 in
            // BuildWorkImage, while 255 is refused.
            m_state.tvCountMap[code] = std::uint8_t(count > 255 ? 255 : count);
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return false;
    }
    return true;
}

int CustomPlanStore::CountTvChannelsOfBand(std::uint8_t bandCode)
{
    // Without a source no connection is open: no TV channel is counted.
    int count = 0;
    try {
        for (int i = 0; i < m_state.sourceCount; ++i) {
            platform::DatabaseRecordSet rs(tv());
            rs.open(QStringLiteral("SELECT GROUP_INDEX FROM TV_CHANNEL WHERE (BAND_CODE = ?)"), {bandCode});
            // Assigned, not summed: the query does not depend on the source, so three sources and
            // 5 rows still give 5.
            count = rs.recordCount();
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return 0;
    }
    return count;
}

std::vector<CustomPlanStore::GroupRow> CustomPlanStore::readGroupRows(PlanTable table, std::uint8_t code, int g,
                                                                      bool ordered)
{
    platform::DatabaseRecordSet rs(connectionOf(table));
    QString sql = QStringLiteral("SELECT BAND_CODE, CHANNEL_NAME, FREQUENCY FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND "
                                 "(GROUP_NAME = ?)")
                      .arg(tableName(table));
    if (ordered)
        sql += QStringLiteral(" ORDER BY CHANNEL_INDEX");
    rs.open(sql, {code, QStringLiteral("C%1").arg(g, 2, 10, QLatin1Char('0'))});
    std::vector<GroupRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(groupRowOf(rs));
    return rows;
}

CustomPlanStore::GroupRow CustomPlanStore::groupRowOf(platform::DatabaseRecordSet& rs)
{
    GroupRow row;
    row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
    row.slot = slotOfChannelName(rs.getText(QStringLiteral("CHANNEL_NAME")));
    // A number outside 1..24 has no slot in the image: skipped.
    if (row.slot >= kCustomPlanChannelsPerGroup)
        row.slot = -1;
    // Rows without a usable slot keep value 0 but still count as rows of their group and carry its
    // band code.
    if (row.slot >= 0)
        row.value = slotValue(rs.getFloat(QStringLiteral("FREQUENCY")));
    return row;
}

std::array<std::vector<CustomPlanStore::GroupRow>, kCustomPlanGroupCount>
CustomPlanStore::readAllGroupRows(PlanTable table, std::uint8_t code)
{
    platform::DatabaseRecordSet rs(connectionOf(table));
    rs.open(QStringLiteral("SELECT GROUP_NAME, BAND_CODE, CHANNEL_NAME, FREQUENCY FROM %1 WHERE (BAND_BLOCK_CODE = ?)")
                .arg(tableName(table)),
            {code});
    std::array<std::vector<GroupRow>, kCustomPlanGroupCount> groups;
    for (; !rs.eof(); rs.moveNext()) {
        // Only the names "C01".."C12" are user groups.
        const QString name = rs.getText(QStringLiteral("GROUP_NAME"));
        bool number = false;
        // toInt also takes signs and spaces, so "C+5" would pass as 5; the isDigit test below
        // keeps it out. "C07" gives 7, while "C00" and "C13" fall outside the range.
        const int g = name.size() == 3 && name.startsWith(QLatin1Char('C')) ? name.mid(1).toInt(&number) : 0;
        if (number && g >= 1 && g <= kCustomPlanGroupCount && name.at(1).isDigit())
            groups[std::size_t(g - 1)].push_back(groupRowOf(rs));
    }
    return groups;
}

EnabledChannels CustomPlanStore::ReadGroupsFromDatabase(std::uint8_t code, bool fillGroups, bool useChannelPlan,
                                                        bool useAdviser, bool presetsOnly)
{
    const PlanTable table = tableOf(useChannelPlan, useAdviser);
    CustomPlanImage& image = m_state.workImage;
    // Done before the queries and even when fillGroups is false, so each call wipes the groups of
    // the previous plan. Slots that no row fills keep the 0xFF bytes.
    std::memset(image.groups, 0xFF, sizeof image.groups);
    EnabledChannels result = EnabledChannels::None;
    try {
        {
            platform::DatabaseRecordSet rs(connectionOf(table));
            // The result rests on this query alone. The filling below takes rows whether enabled
            // or not, so groups can be filled and the result still be None.
            const QString sql = presetsOnly
                ? QStringLiteral("SELECT CHANNEL_NAME FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 0) AND "
                                 "(ENABLED = 1)")
                : QStringLiteral("SELECT CHANNEL_NAME FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (ENABLED = 1)");
            rs.open(sql.arg(tableName(table)), {code});
            result = rs.recordCount() > 0 ? EnabledChannels::Found : EnabledChannels::None;
        }
        if (!fillGroups)
            return result;
        const auto all = readAllGroupRows(table, code);
        for (int g = 1; g <= kCustomPlanGroupCount; ++g) {
            CustomGroupEntry& group = image.groups[g - 1];
            const std::vector<GroupRow>& rows = all[std::size_t(g - 1)];
            if (rows.empty()) {
                // compareGroups takes any nonzero inUse as a used group, so the 0xFF bytes must
                // not stay here.
                group.inUse = 0;
                group.bandCode = 0;
                continue;
            }
            group.inUse = 1;
            group.bandCode = std::uint8_t(rows.front().bandCode);
            for (const GroupRow& row : rows)
                if (row.slot >= 0)
                    group.setChannel(row.slot, row.value);
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return EnabledChannels::DatabaseError;
    }
    return result;
}

bool CustomPlanStore::ReadTvChannelUse(std::uint8_t code)
{
    for (auto& entry : m_state.workImage.tv)
        InitTvChannelUseEntry(entry);
    try {
        platform::DatabaseRecordSet rs(tv());
        rs.open(QStringLiteral("SELECT USE, GUARD_BAND_L, GUARD_BAND_U FROM TV_CHANNEL WHERE (CUSTOM_SIMUKE_CODE = ?) "
                               "ORDER BY TV_INDEX"),
                {code});
        // Rows past the sixteenth have no entry in the image.
        for (int i = 0; !rs.eof() && i < kCustomPlanMaxTvChannels; rs.moveNext(), ++i) {
            TvChannelUseEntry& entry = m_state.workImage.tv[i];
            entry.use = rs.getUInt8(QStringLiteral("USE"));
            // Guard bands become whole steps of 0.025 with the fraction cut off: 0.5 gives 20. A
            // byte holds up to 255 steps, that is 6.375.
            entry.lowerGuard = std::uint8_t(std::int64_t(rs.getDouble(QStringLiteral("GUARD_BAND_L")) / 0.025));
            entry.upperGuard = std::uint8_t(std::int64_t(rs.getDouble(QStringLiteral("GUARD_BAND_U")) / 0.025));
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return false;
    }
    return true;
}

bool CustomPlanStore::BuildWorkImage(std::uint8_t code, const QString& customName, bool useChannelPlan,
                                     bool useAdviser)
{
    // The groups are replaced first and the header last. After false the image can hold new groups
    // under an old header, so it must not be used.
    const EnabledChannels presets = ReadGroupsFromDatabase(code, true, useChannelPlan, useAdviser, true);
    if (presets == EnabledChannels::DatabaseError)
        return false;
    if (!ReadTvChannelUse(code))
        return false;
    // A code missing from the map gives 0, so the sources must have been counted before; Open does
    // this when it opens the TV database.
    const int tvCount = m_state.tvCountMap.value(code);
    if (tvCount > kCustomPlanMaxTvChannels) {
        // The image holds 16 TV channels: a block of more would be broken.
        platform::debugOutput(QStringLiteral("ChannelPlanDatabase: more than 16 TV channels for band block %1")
                                  .arg(code));
        return false;
    }
    CustomChannelPlanRecord& header = m_state.workImage.header;
    InitCustomChannelPlanRecord(header);
    SetCustomName(header, customName);
    header.region = std::uint8_t(g_location);
    header.bandBlockCode = code;
    // The result was counted with presetsOnly, so 1 means that no enabled row has PRESET_TYPE 0,
    // even if other rows are enabled.
    header.presetsDisabled = presets == EnabledChannels::None ? 1 : 0;
    header.tvChannelCount = std::uint8_t(tvCount);
    header.groupCount = kCustomPlanGroupCount;
    header.channelsPerGroup = kCustomPlanChannelsPerGroup;
    return true;
}

PlanComparison CustomPlanStore::compareGroups(const CustomGroupEntry* groups, PlanTable table, std::uint8_t code,
                                              bool device, bool band3Only)
{
    for (int g = 1; g <= kCustomPlanGroupCount; ++g) {
        const CustomGroupEntry& group = groups[g - 1];
        // Goes by the band in the given plan: an unused group whose band code is not 3 is skipped
        // too, whatever rows the database has for it.
        if (band3Only && group.bandCode != 3)
            continue;
        const std::vector<GroupRow> rows = readGroupRows(table, code, g, device);
        if (group.inUse == 0) {
            if (!rows.empty())
                return PlanComparison::Different;
            continue;
        }
        if (rows.empty())
            return PlanComparison::Different;
        std::uint16_t stored[kCustomPlanChannelsPerGroup] = {};
        for (const GroupRow& row : rows) {
            if (row.bandCode != group.bandCode)
                return PlanComparison::Different;
            // If two rows name the same slot, the last one read wins; a device's rows come by
            // CHANNEL_INDEX, so there the highest index counts.
            if (row.slot >= 0)
                stored[row.slot] = row.value;
        }
        for (int j = 0; j < kCustomPlanChannelsPerGroup; ++j) {
            const std::uint16_t value = group.channel(j);
            // A stored 0 stands for a slot without a row, and an empty plan slot matches only
            // that. 24244 agrees with a stored 24244 but not with 0. A plan value of 0 equals an
            // unfilled slot for a file, yet is a difference for a device.
            if (value == kCustomPlanEmptySlot) {
                if (stored[j] != 0)
                    return PlanComparison::Different;
            } else if (value != stored[j] || (device && stored[j] == 0)) {
                return PlanComparison::Different;
            }
        }
    }
    return PlanComparison::Same;
}

void CustomPlanStore::write(platform::DatabaseConnection& connection, const QString& sql, const QVariantList& params)
{
    // In a batch an error goes to the caller with the batch still open; endBatch then commits the
    // statements that worked.
    if (m_batch) {
        // A failed statement changes nothing; the ones before it stay.
        connection.execute(sql, params);
        return;
    }
    connection.beginTransaction();
    try {
        connection.execute(sql, params);
        connection.commitTransaction();
    } catch (const platform::DatabaseError&) {
        // A failed rollback is only logged, so that the rethrow below passes on the error that led
        // to it.
        if (auto rollback = platform::catchDatabaseError([&] { connection.rollbackTransaction(); }))
            platform::debugOutput(rollback->description);
        throw;
    }
}

bool CustomPlanStore::writeBothPlanTables(const QString& sql, std::uint8_t code)
{
    // Two databases mean two transactions: outside a batch the CHP_format change is already
    // committed when the CPA_format statement runs, so false does not mean that nothing changed.
    if (auto error = platform::catchDatabaseError([&] {
            write(chp(), sql.arg(QStringLiteral("CHP_format")), {code});
            write(cpa(), sql.arg(QStringLiteral("CPA_format")), {code});
        })) {
        report(*error);
        return false;
    }
    return true;
}

// Batches do not nest: a second call does nothing, and the first endBatch commits everything. Only
// connections open now get a transaction, so Open must come first.
void CustomPlanStore::beginBatch()
{
    if (m_batch)
        return;
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            connection->beginTransaction();
    m_batch = true;
}

bool CustomPlanStore::endBatch()
{
    if (!m_batch)
        return true;
    m_batch = false;
    bool ok = true;
    // Each connection is committed on its own. After one fails the others are still tried, so
    // false can mean that part of the batch was kept.
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            if (auto error = platform::catchDatabaseError([&] { connection->commitTransaction(); })) {
                report(*error);
                ok = false;
            }
    return ok;
}
