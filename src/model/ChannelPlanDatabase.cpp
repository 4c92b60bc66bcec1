#include "model/ChannelPlanDatabase.h"

#include "config/Config.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChpDbError.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DebugOutput.h"
#include "platform/Paths.h"

#include <QFile>
#include <cstring>

int PumpMessages()
{
    platform::pumpMessages();
    return 0;
}

namespace {

// 25 kHz units of a FREQUENCY read as single precision, as the plan images keep them.
std::uint16_t slotValue(float mhz)
{
    const auto khz = static_cast<std::int64_t>((double(mhz) * 10000.0 + 1.0) / 10.0);
    return static_cast<std::uint16_t>(khz / 25);
}

// The slot of a CHANNEL_NAME "# nn" (0-based), -1 when the name has none.
int slotOfChannelName(const QString& name)
{
    if (!name.startsWith(QLatin1String("# ")))
        return -1;
    bool ok = false;
    const int number = name.mid(2).trimmed().toInt(&ok);
    return ok && number >= 1 ? number - 1 : -1;
}

} // namespace

ChannelPlanDatabase::ChannelPlanDatabase(const CDataManager& data) : m_host(data.host()), m_tree(data.ChannelPlan())
{
    InitCustomPlanImage(workImage);
    const int region = sourceRegion();
    const int count = g_sourceCodeCount < 0 ? 0 : g_sourceCodeCount;
    sourceCount = std::uint8_t(count < kCustomPlanMaxSources ? count : kCustomPlanMaxSources);
    for (int i = 0; i < sourceCount; ++i)
        sourceCodes[i] = g_sourceCodes[region][i + 1];
    for (int i = 0; i < sourceCount; ++i) {
        const std::uint8_t code = sourceCodes[i];
        bandBlockNames[i] = GetBandBlockName(code);
        sourceMap[code] = std::uint8_t(g_location);
        sourceNames[i] = g_sourceNames[region][i + 1];
        nameMap[code] = bandBlockNames[i];
        positionMap[code] = std::uint8_t(i);
    }
    for (int i = 0; i < sourceCount; ++i) {
        const int flag = CountEnabledChannels(sourceCodes[i]) < 1 && !g_sourceNames[region][i + 1].isEmpty() ? 1 : 0;
        unusable[i] = unusableAtStart[i] = unusableCandidate[i] = flag;
    }
}

ChannelPlanDatabase::~ChannelPlanDatabase()
{
    ClearFileList();
    CloseFiles();
    Close();
}

void ChannelPlanDatabase::Reset()
{
    ClearFileList();
    CloseFiles();
    Close();
}

void ChannelPlanDatabase::ClearFileList()
{
    importImages.clear();
}

void ChannelPlanDatabase::CloseFiles()
{
    for (auto& file : importFiles)
        if (file)
            file->close();
    importFiles.clear();
}

void ChannelPlanDatabase::showMessage(const QString& text, const QString& caption) const
{
    m_host.messageBox(text, caption, 16, 0);
}

void ChannelPlanDatabase::report(const platform::DatabaseError& error)
{
    ChpDbReportError(error);
}

bool ChannelPlanDatabase::openConnection(std::unique_ptr<platform::DatabaseConnection>& connection,
                                         const QString& connectionString)
{
    if (connection && connection->isOpen())
        return false;
    if (!connection)
        connection = std::make_unique<platform::DatabaseConnection>();
    connection->openConnectionString(ChannelPlanConnections::ApplyCustomRule(connectionString));
    return true;
}

int ChannelPlanDatabase::Open(int useChannelPlan, int useAdviser)
{
    const QString folder = platform::programFolder();
    try {
        if (useChannelPlan)
            openConnection(m_chp, ChpDbConnectionString(folder, g_chpDbPath));
        if (useAdviser)
            openConnection(m_cpa, ChpDbConnectionString(folder, g_cpaDbPath));
        if (openConnection(m_tv, ChpDbConnectionString(folder, g_cpaTvChannelDbPath)))
            CountTvChannelsOfSources();
    } catch (const platform::DatabaseError& error) {
        report(error);
        Close();
        return 0;
    }
    return 1;
}

void ChannelPlanDatabase::Close()
{
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            connection->close();
    m_batch = false;
}

void ChannelPlanDatabase::CollectCustomModels()
{
    exportCodes.clear();
    const int region = sourceRegion();
    for (int i = 0; i < sourceCount; ++i)
        if (!g_sourceNames[region][i + 1].isEmpty())
            exportCodes.push_back(sourceCodes[i]);
    exportCount = int(exportCodes.size());
}

int ChannelPlanDatabase::SourcePosition(std::uint8_t code) const
{
    const auto it = positionMap.constFind(code);
    return it == positionMap.cend() ? -1 : *it;
}

platform::DatabaseConnection* ChannelPlanDatabase::tableConnection(Table table) const
{
    return table == Table::Adviser ? m_cpa.get() : m_chp.get();
}

QString ChannelPlanDatabase::tableName(Table table)
{
    return table == Table::Adviser ? QStringLiteral("CPA_format") : QStringLiteral("CHP_format");
}

// A connection that is absent counts as closed: the facade's error says so.
static platform::DatabaseConnection& need(platform::DatabaseConnection* connection)
{
    static platform::DatabaseConnection closed;
    return connection ? *connection : closed;
}

QString ChannelPlanDatabase::GetBandBlockName(std::uint8_t code)
{
    if (!Open(1, 1))
        return {};
    try {
        platform::DatabaseRecordSet rs(need(m_chp.get()));
        rs.open(QStringLiteral("SELECT BAND_BLOCK_NAME FROM CHP_format WHERE (BAND_BLOCK_CODE = ?)"), {code});
        return rs.recordCount() > 0 ? rs.getText(QStringLiteral("BAND_BLOCK_NAME")) : QString();
    } catch (const platform::DatabaseError& error) {
        report(error);
        return {};
    }
}

int ChannelPlanDatabase::CountEnabledChannels(std::uint8_t code)
{
    if (!Open(1, 1))
        return 0;
    try {
        platform::DatabaseRecordSet rs(need(m_chp.get()));
        rs.open(QStringLiteral("SELECT PRESET_TYPE FROM CHP_format WHERE (BAND_BLOCK_CODE = ?) AND (ENABLED = 1)  "),
                {code});
        const int count = rs.recordCount();
        return count >= 1 ? count : -1;
    } catch (const platform::DatabaseError& error) {
        report(error);
        return -1;
    }
}

int ChannelPlanDatabase::LoadBandInfo(std::uint8_t blockCode, std::uint8_t bandCode)
{
    try {
        platform::DatabaseRecordSet rs(need(m_chp.get()));
        if (bandCode == 3 && (blockCode == 3 || blockCode == 6))
            rs.open(QStringLiteral("SELECT BAND_NAME, BAND_INDEX, GROUP_INDEX FROM CHP_format WHERE (BAND_CODE = ?)  "
                                   "AND (BAND_BLOCK_CODE = ?)ORDER BY GROUP_INDEX DESC"),
                    {3, blockCode});
        else
            rs.open(QStringLiteral("SELECT BAND_NAME, BAND_INDEX, GROUP_INDEX FROM CHP_format WHERE (BAND_CODE = ?) "
                                   "ORDER BY GROUP_INDEX DESC"),
                    {bandCode});
        if (rs.recordCount() < 1)
            return 0;
        BandInfo info;
        info.bandName = rs.getText(QStringLiteral("BAND_NAME"));
        info.bandIndex = rs.getUInt8(QStringLiteral("BAND_INDEX"));
        info.maxGroupIndex = rs.getUInt8(QStringLiteral("GROUP_INDEX"));
        bandInfoMap[bandCode] = info;
        return 1;
    } catch (const platform::DatabaseError& error) {
        report(error);
        return 0;
    }
}

int ChannelPlanDatabase::GetMaxCpaGroupIndex(std::uint8_t bandCode)
{
    try {
        platform::DatabaseRecordSet rs(need(m_cpa.get()));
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

int ChannelPlanDatabase::CountTvChannelsOfSources()
{
    tvCountMap.clear();
    try {
        for (int i = 0; i < sourceCount; ++i) {
            platform::DatabaseRecordSet rs(need(m_tv.get()));
            rs.open(QStringLiteral("SELECT TV_CHANNEL_NAME FROM TV_CHANNEL WHERE (CUSTOM_SIMUKE_CODE = ?)"),
                    {sourceCodes[i]});
            const int count = rs.recordCount();
            tvCountMap[sourceCodes[i]] = std::uint8_t(count > 255 ? 255 : count);
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return 0;
    }
    return 1;
}

int ChannelPlanDatabase::CountTvChannelsOfBand(std::uint8_t bandCode)
{
    // Without a source no connection is open: no TV channel is counted.
    int count = 0;
    try {
        for (int i = 0; i < sourceCount; ++i) {
            platform::DatabaseRecordSet rs(need(m_tv.get()));
            rs.open(QStringLiteral("SELECT GROUP_INDEX FROM TV_CHANNEL WHERE (BAND_CODE = ?)"), {bandCode});
            count = rs.recordCount();
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return 0;
    }
    return count;
}

std::vector<ChannelPlanDatabase::GroupRow> ChannelPlanDatabase::readGroupRows(Table table, std::uint8_t code, int g,
                                                                          bool ordered)
{
    platform::DatabaseRecordSet rs(need(tableConnection(table)));
    QString sql = QStringLiteral("SELECT BAND_CODE, CHANNEL_NAME, FREQUENCY FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND "
                                 "(GROUP_NAME = ?)")
                      .arg(tableName(table));
    if (ordered)
        sql += QStringLiteral(" ORDER BY CHANNEL_INDEX");
    rs.open(sql, {code, QStringLiteral("C%1").arg(g, 2, 10, QLatin1Char('0'))});
    std::vector<GroupRow> rows;
    for (; !rs.eof(); rs.moveNext()) {
        GroupRow row;
        row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
        row.slot = slotOfChannelName(rs.getText(QStringLiteral("CHANNEL_NAME")));
        // A number outside 1..24 has no slot in the image: skipped.
        if (row.slot >= kCustomPlanChannelsPerGroup)
            row.slot = -1;
        if (row.slot >= 0)
            row.value = slotValue(rs.getFloat(QStringLiteral("FREQUENCY")));
        rows.push_back(row);
    }
    return rows;
}

int ChannelPlanDatabase::ReadGroupsFromDatabase(std::uint8_t code, int fillGroups, int useChannelPlan, int useAdviser,
                                                int presetsOnly)
{
    const Table table = (useChannelPlan == 0 && useAdviser != 0) ? Table::Adviser : Table::ChannelPlan;
    std::memset(workImage.groups, 0xFF, sizeof workImage.groups);
    int result = 0;
    try {
        {
            platform::DatabaseRecordSet rs(need(tableConnection(table)));
            const QString sql = presetsOnly
                ? QStringLiteral("SELECT CHANNEL_NAME FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 0) AND "
                                 "(ENABLED = 1)")
                : QStringLiteral("SELECT CHANNEL_NAME FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (ENABLED = 1)");
            rs.open(sql.arg(tableName(table)), {code});
            result = rs.recordCount() > 0 ? 1 : 0;
        }
        if (!fillGroups)
            return result;
        for (int g = 1; g <= kCustomPlanGroupCount; ++g) {
            CustomGroupEntry& group = workImage.groups[g - 1];
            const std::vector<GroupRow> rows = readGroupRows(table, code, g, false);
            if (rows.empty()) {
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
        return -1;
    }
    return result;
}

int ChannelPlanDatabase::ReadTvChannelUse(std::uint8_t code)
{
    for (auto& tv : workImage.tv)
        InitTvChannelUseEntry(tv);
    try {
        platform::DatabaseRecordSet rs(need(m_tv.get()));
        rs.open(QStringLiteral("SELECT USE, GUARD_BAND_L, GUARD_BAND_U FROM TV_CHANNEL WHERE (CUSTOM_SIMUKE_CODE = ?) "
                               "ORDER BY TV_INDEX"),
                {code});
        // Rows past the sixteenth have no entry in the image.
        for (int i = 0; !rs.eof() && i < kCustomPlanMaxTvChannels; rs.moveNext(), ++i) {
            TvChannelUseEntry& tv = workImage.tv[i];
            tv.use = rs.getUInt8(QStringLiteral("USE"));
            tv.lowerGuard = std::uint8_t(std::int64_t(rs.getDouble(QStringLiteral("GUARD_BAND_L")) / 0.025));
            tv.upperGuard = std::uint8_t(std::int64_t(rs.getDouble(QStringLiteral("GUARD_BAND_U")) / 0.025));
        }
    } catch (const platform::DatabaseError& error) {
        report(error);
        return -1;
    }
    return 1;
}

void ChannelPlanDatabase::SetProgressWindow(std::unique_ptr<CustomPlanProgress> window)
{
    m_progress = std::move(window);
}

void ChannelPlanDatabase::SetProgress(int position)
{
    if (!m_progress)
        return;
    progressPosition = position;
    m_progress->SetPosition(position);
}

void ChannelPlanDatabase::write(platform::DatabaseConnection& connection, const QString& sql, const QVariantList& params)
{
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
        if (auto rollback = platform::catchDatabaseError([&] { connection.rollbackTransaction(); }))
            platform::debugOutput(rollback->description);
        throw;
    }
}

void ChannelPlanDatabase::beginBatch()
{
    if (m_batch)
        return;
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            connection->beginTransaction();
    m_batch = true;
}

bool ChannelPlanDatabase::endBatch()
{
    if (!m_batch)
        return true;
    m_batch = false;
    bool ok = true;
    for (auto* connection : {m_chp.get(), m_cpa.get(), m_tv.get()})
        if (connection && connection->isOpen())
            if (auto error = platform::catchDatabaseError([&] { connection->commitTransaction(); })) {
                report(*error);
                ok = false;
            }
    return ok;
}
