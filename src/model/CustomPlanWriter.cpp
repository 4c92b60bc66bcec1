// Writing custom plans into the databases (members of ChannelPlanDatabase).
#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/CustomPlanRules.h"
#include "platform/Database.h"
#include "platform/DebugOutput.h"

namespace {

platform::DatabaseConnection& need(platform::DatabaseConnection* connection)
{
    static platform::DatabaseConnection closed;
    return connection ? *connection : closed;
}

struct TvRow {
    double start = 0;
    double end = 0;
    int tvIndex = 0;
    int bandCode = 0;
};

std::vector<TvRow> readTvRows(platform::DatabaseConnection& tv, const QString& keyColumn, std::uint8_t code)
{
    platform::DatabaseRecordSet rs(tv);
    rs.open(QStringLiteral("SELECT TV_INDEX, START_FREQ, END_FREQ, BAND_CODE FROM TV_CHANNEL WHERE (%1 = ?) "
                           "ORDER BY TV_INDEX")
                .arg(keyColumn),
            {code});
    std::vector<TvRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.getDouble(QStringLiteral("START_FREQ")), rs.getDouble(QStringLiteral("END_FREQ")),
                        rs.getInt32(QStringLiteral("TV_INDEX")), rs.getInt32(QStringLiteral("BAND_CODE"))});
    return rows;
}

int programRegion()
{
    return regionKeyIndex(g_location);
}

} // namespace

int ChannelPlanDatabase::writeBothPlanTables(const QString& sql, std::uint8_t code)
{
    if (auto error = platform::catchDatabaseError([&] {
            write(need(m_chp.get()), sql.arg(QStringLiteral("CHP_format")), {code});
            write(need(m_cpa.get()), sql.arg(QStringLiteral("CPA_format")), {code});
        })) {
        report(*error);
        return 0;
    }
    return 1;
}

int ChannelPlanDatabase::DeleteUserGroups(std::uint8_t code)
{
    const QString both = QStringLiteral("DELETE FROM %1 WHERE ((BAND_BLOCK_CODE = 3) OR (BAND_BLOCK_CODE = ?) ) AND "
                                        "(PRESET_TYPE = 1)");
    const QString one = QStringLiteral("DELETE FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 1)");
    return writeBothPlanTables(code == 6 ? both : one, code);
}

int ChannelPlanDatabase::EnableAllChannels(std::uint8_t code)
{
    const QString both = QStringLiteral("UPDATE %1 SET ENABLED = 1 WHERE (BAND_BLOCK_CODE = 3) OR (BAND_BLOCK_CODE = ?)");
    const QString one = QStringLiteral("UPDATE %1 SET ENABLED = 1 WHERE BAND_BLOCK_CODE = ?");
    return writeBothPlanTables(code == 6 ? both : one, code);
}

int ChannelPlanDatabase::WriteUserGroups(int k)
{
    const std::uint8_t code = importImages[std::size_t(k)]->header.bandBlockCode;
    if (!DeleteUserGroups(code))
        return 0;
    for (int g = 0; g < kCustomPlanGroupCount; ++g)
        if (!InsertUserGroup(k, g, code))
            return 0;
    if (code == 6) {
        if (!DeleteUserGroups(3))
            return 0;
        for (int g = 0; g < kCustomPlanGroupCount; ++g)
            if (!InsertUserGroup(k, g, 3))
                return 0;
    }
    return 1;
}

int ChannelPlanDatabase::InsertUserGroup(int k, int g, std::uint8_t block)
{
    const CustomPlanImage& image = *importImages[std::size_t(k)];
    const CustomGroupEntry& group = image.groups[g];
    if (group.inUse == 0)
        return 1;
    const std::uint8_t bandCode = group.bandCode;
    if (!LoadBandInfo(block, bandCode))
        return 0;
    if (block == 3 && bandCode != 3)
        return 1;
    const ChannelPlanTree* tree = &m_tree;
    const BandInfo band = bandInfoMap.value(bandCode);
    const QString groupName = QStringLiteral("C%1").arg(g + 1, 2, 10, QLatin1Char('0'));
    const int groupIndex = band.maxGroupIndex + 1;
    const int channels = image.header.channelsPerGroup < kCustomPlanChannelsPerGroup ? image.header.channelsPerGroup
                                                                                     : kCustomPlanChannelsPerGroup;
    int cpaGroupIndex = -1;
    const std::vector<quint8> destinations = tree->bandBlockDestinations.value(block);

    const auto error = platform::catchDatabaseError([&] {
        for (const quint8 d : destinations) {
            const int receiverType = tree->codeToReceiverType.value(d);
            const QString simukeName = tree->codeToSimukeName.value(d);
            const int simukeIndex = tree->codeToSimukeIndex.value(d);
            const int bandBlockIndex = tree->bandBlockIndexMap.value(ChannelPlanKey(block, d), 255);
            // The name under the destination's region (the first region when
            // the destination has none), else the name of any row.
            QString bandBlockName;
            bool named = false;
            for (const ChannelPlanBandBlock& bb : tree->GetRegion(d).bandBlocks)
                if (bb.bandBlockCode == block) {
                    bandBlockName = bb.bandBlockName;
                    named = true;
                    break;
                }
            if (!named)
                bandBlockName = tree->bandBlockCodeToNameAll.value(block);

            std::vector<std::pair<int, int>> inserted; // slot, display type
            for (int j = 0; j < channels; ++j) {
                const std::uint16_t v = group.channel(j);
                if (v == kCustomPlanEmptySlot)
                    continue;
                const double frequency = ThreeDecimals(v * 0.025);
                int dispType = 0; // a frequency no row has gets 0
                {
                    platform::DatabaseRecordSet rs(need(m_chp.get()));
                    rs.open(QStringLiteral("SELECT CH_NAME_DISP_TYPE FROM CHP_format WHERE (FREQUENCY = ?)"), {frequency});
                    if (!rs.eof())
                        dispType = rs.getUInt8(QStringLiteral("CH_NAME_DISP_TYPE"));
                }
                PumpMessages();
                inserted.emplace_back(j, dispType);
                need(m_chp.get()).execute(
                    QStringLiteral("INSERT INTO CHP_format VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NA', ?, ?, "
                                   "?, 1, 1, ?)"),
                    {g_location, receiverType, simukeName, d, simukeIndex, bandBlockName, block, bandBlockIndex,
                     band.bandName, bandCode, band.bandIndex, groupName, groupIndex,
                     QStringLiteral("# %1").arg(j + 1, 2, 10, QLatin1Char('0')), j, frequency, dispType});
                PumpMessages();
            }
            if (cpaGroupIndex < 0) {
                cpaGroupIndex = GetMaxCpaGroupIndex(bandCode);
                if (cpaGroupIndex < 0)
                    return;
            }
            for (const auto& [j, dispType] : inserted) {
                need(m_cpa.get()).execute(
                    QStringLiteral("INSERT INTO CPA_format VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NA', ?, "
                                   "?, ?, 1, 1, ?)"),
                    {g_location, receiverType, simukeName, d, simukeIndex, bandBlockName, block, bandBlockIndex,
                     band.bandName, bandCode, band.bandIndex, groupName, groupIndex, cpaGroupIndex + 1,
                     QStringLiteral("# %1").arg(j + 1, 2, 10, QLatin1Char('0')), j,
                     ThreeDecimals(group.channel(j) * 0.025), dispType});
                PumpMessages();
            }
        }
    });
    if (error) {
        report(*error);
        return 0;
    }
    return destinations.empty() || cpaGroupIndex >= 0 ? 1 : 0;
}

int ChannelPlanDatabase::ApplyTvChannelRules(int k)
{
    CustomPlanImage& image = *importImages[std::size_t(k)];
    std::uint8_t code = image.header.bandBlockCode;
    const int enabled = image.header.presetsDisabled == 0 ? 1 : 0;
    const auto error = platform::catchDatabaseError([&] {
        write(need(m_chp.get()),
              QStringLiteral("UPDATE CHP_format SET ENABLED = ? WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 0)"),
              {enabled, code});
        write(need(m_cpa.get()),
              QStringLiteral("UPDATE CPA_format SET ENABLED = ? WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 0)"),
              {enabled, code});
        // Band block 3 follows the TV channels of band block 6.
        if (code == 3) {
            image.header.bandBlockCode = 6;
            code = 6;
        }
        const std::vector<TvRow> rows = readTvRows(need(m_tv.get()), QStringLiteral("CUSTOM_SIMUKE_CODE"), code);
        for (std::size_t i = 0; i < rows.size() && i < std::size_t(kCustomPlanMaxTvChannels); ++i) {
            const TvChannelUseEntry& entry = image.tv[i];
            QVariantList params;
            const QString clause =
                TvRuleClause(TvChannelBlockedRanges(programRegion(), code, rows[i].start, rows[i].end, entry), params);
            if (!clause.isEmpty()) {
                write(need(m_chp.get()), QStringLiteral("UPDATE CHP_format ") + clause, params);
                write(need(m_cpa.get()), QStringLiteral("UPDATE CPA_format ") + clause, params);
            }
            // The row is the one read above: TV_INDEX alone need not be unique in the file.
            write(need(m_tv.get()),
                  QStringLiteral("UPDATE TV_CHANNEL SET USE = ?, GUARD_BAND_L = ?, GUARD_BAND_U = ? WHERE TV_INDEX = ? "
                                 "AND CUSTOM_SIMUKE_CODE = ?"),
                  {int(entry.use), SixDecimals(entry.lowerGuard * 0.025), SixDecimals(entry.upperGuard * 0.025),
                   rows[i].tvIndex, code});
        }
    });
    if (error) {
        report(*error);
        return 0;
    }
    return 1;
}

int ChannelPlanDatabase::ResetBandBlockToDefault(std::uint8_t code)
{
    if (!Open(1, 1)) {
        Close();
        return 0;
    }
    if (!DeleteUserGroups(code) || !EnableAllChannels(code)) {
        Close();
        return 0;
    }
    if (auto error = platform::catchDatabaseError([&] {
            write(need(m_tv.get()),
                  QStringLiteral("UPDATE TV_CHANNEL SET USE = 1, GUARD_BAND_L = 0, GUARD_BAND_U = 0 WHERE "
                                 "CUSTOM_SIMUKE_CODE = ?"),
                  {code});
        })) {
        report(*error);
        Close();
        return 0;
    }
    Close();
    return 1;
}

int ChannelPlanDatabase::IsFrequencyUsable(int k, double mhz)
{
    const CustomPlanImage& image = *importImages[std::size_t(k)];
    const std::uint8_t code = image.header.bandBlockCode;
    // The frequency as the row would hold it, compared with the bounds as the clauses print them.
    const double f = ThreeDecimals(mhz);
    std::vector<TvRow> rows;
    if (auto error = platform::catchDatabaseError(
            [&] { rows = readTvRows(need(m_tv.get()), QStringLiteral("BAND_BLOCK_CODE"), code); })) {
        report(*error);
        return 0;
    }
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(kCustomPlanMaxTvChannels); ++i)
        for (const TvBlockedRange& range :
             TvChannelBlockedRanges(programRegion(), code, rows[i].start, rows[i].end, image.tv[i]))
            if (range.contains(f))
                return 0;
    return 1;
}
