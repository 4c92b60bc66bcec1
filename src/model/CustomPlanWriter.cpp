/*
 * Turns the groups and TV settings of an imported image into SQL against the store's CHP, CPA and
 * TV connections. WriteUserGroups clears a band block's user rows and sends each group through
 * InsertUserGroup, which builds the shared columns per destination and hands them to
 * insertGroupRows. ApplyTvChannelRules and IsFrequencyUsable compute blocked ranges the same way,
 * one to update rows, the other to test a single frequency. Database errors caught here are
 * reported through the store and come back as false. Of these methods only ResetBandBlockToDefault
 * calls the store's Open and Close.
 */
#include "model/CustomPlanWriter.h"

#include "config/Config.h"
#include "model/ChannelPlanTree.h"
#include "model/CustomPlanRules.h"
#include "model/CustomPlanStore.h"
#include "platform/Clock.h"
#include "platform/Database.h"

#include <algorithm>

namespace {

struct TvRow {
    double start = 0;
    double end = 0;
    int tvIndex = 0;
    int bandCode = 0;
};

// Copies the rows out before returning, so callers can update TV_CHANNEL without this record set
// still open. The TV_INDEX order matters: callers pair row i with image.tv[i]. The key column goes
// into the SQL text because a column name cannot be a bound parameter.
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

// Slots count from 0 and names from 1, with two digits: slot 0 gives "# 01", slot 11 gives "# 12".
QString channelName(int slot)
{
    return QStringLiteral("# %1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

CustomPlanWriter::CustomPlanWriter(CustomPlanState& state, CustomPlanStore& store, const ChannelPlanTree& tree)
    : m_state(state), m_store(store), m_tree(tree)
{
}

// PRESET_TYPE = 1 marks the user rows, so the presets stay. Code 6 clears block 3 too, because
// WriteUserGroups writes both blocks for it. Both texts bind a single value, as block 3 is spelled
// out.
bool CustomPlanWriter::DeleteUserGroups(std::uint8_t code)
{
    const QString both = QStringLiteral("DELETE FROM %1 WHERE ((BAND_BLOCK_CODE = 3) OR (BAND_BLOCK_CODE = ?) ) AND "
                                        "(PRESET_TYPE = 1)");
    const QString one = QStringLiteral("DELETE FROM %1 WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 1)");
    return m_store.writeBothPlanTables(code == 6 ? both : one, code);
}

// Without a PRESET_TYPE condition this enables presets and user rows alike.
bool CustomPlanWriter::EnableAllChannels(std::uint8_t code)
{
    const QString both = QStringLiteral("UPDATE %1 SET ENABLED = 1 WHERE (BAND_BLOCK_CODE = 3) OR (BAND_BLOCK_CODE = ?)");
    const QString one = QStringLiteral("UPDATE %1 SET ENABLED = 1 WHERE BAND_BLOCK_CODE = ?");
    return m_store.writeBothPlanTables(code == 6 ? both : one, code);
}

// k has to be a position in importImages that holds an image, as it is dereferenced directly. Each
// block's user rows are deleted before the inserts, so writing a plan again replaces its groups
// instead of doubling them. The first failure ends the write with false.
bool CustomPlanWriter::WriteUserGroups(int k)
{
    auto writeBlock = [&](std::uint8_t block) {
        if (!DeleteUserGroups(block))
            return false;
        for (int g = 0; g < kCustomPlanGroupCount; ++g)
            if (!InsertUserGroup(k, g, block))
                return false;
        return true;
    };
    // For code 6 the order of the two blocks matters: the delete for block 6 also removes the user
    // rows of block 3, so writing block 3 first would lose its new rows.
    const std::uint8_t code = m_state.importImages[std::size_t(k)]->header.bandBlockCode;
    // Band block 6 carries the band-3 groups of band block 3 as well.
    return writeBlock(code) && (code != 6 || writeBlock(3));
}

// Returns 13 values, the last being the new group index, one past the band's maxGroupIndex. Both
// INSERT statements in insertGroupRows depend on this count and order, so a change here needs
// matching placeholders there.
QVariantList CustomPlanWriter::groupColumns(std::uint8_t d, std::uint8_t block, std::uint8_t bandCode, int g) const
{
    // The name under the destination's region (the first region when the
    // destination has none), else the name of any row.
    QString bandBlockName;
    bool named = false;
    for (const ChannelPlanBandBlock& bb : m_tree.GetRegion(d).bandBlocks)
        if (bb.bandBlockCode == block) {
            bandBlockName = bb.bandBlockName;
            named = true;
            break;
        }
    if (!named)
        bandBlockName = m_tree.Codes().bandBlockCodeToNameAll.value(block);
    const CustomPlanBandInfo band = m_state.bandInfoMap.value(bandCode);
    return {g_location,
            int(m_tree.Codes().codeToReceiverType.value(d)),
            m_tree.Codes().codeToSimukeName.value(d),
            d,
            int(m_tree.Codes().codeToSimukeIndex.value(d)),
            bandBlockName,
            block,
            int(m_tree.Codes().bandBlockIndexMap.value(ChannelPlanKey(block, d), 255)),
            band.bandName,
            bandCode,
            band.bandIndex,
            QStringLiteral("C%1").arg(g + 1, 2, 10, QLatin1Char('0')),
            band.maxGroupIndex + 1};
}

// cpaGroupIndex is shared by the calls for one group. Negative means not looked up yet; the first
// call fills it before its own CPA inserts, so the group keeps one number under each destination.
// If GetMaxCpaGroupIndex answers 4, the group's CPA rows all get 5.
bool CustomPlanWriter::insertGroupRows(const CustomGroupEntry& group, int channels, const QVariantList& columns,
                                       std::uint8_t bandCode, int& cpaGroupIndex)
{
    std::vector<std::pair<int, int>> inserted; // slot, display type
    for (int j = 0; j < channels; ++j) {
        const std::uint16_t v = group.channel(j);
        if (v == kCustomPlanEmptySlot)
            continue;
        // Channels count in steps of 0.025 MHz: 24001 gives 600.025. Rounding to three decimals
        // gives the equality test below the same value that the INSERT stores.
        const double frequency = ThreeDecimals(v * 0.025);
        int dispType = 0; // a frequency no row has gets 0
        {
            platform::DatabaseRecordSet rs(m_store.chp());
            rs.open(QStringLiteral("SELECT CH_NAME_DISP_TYPE FROM CHP_format WHERE (FREQUENCY = ?)"), {frequency});
            if (!rs.eof())
                dispType = rs.getUInt8(QStringLiteral("CH_NAME_DISP_TYPE"));
        }
        platform::pumpMessages();
        inserted.emplace_back(j, dispType);
        // The INSERT names no columns, so values land in table order: the 13 shared ones, 'NA',
        // then name, slot, frequency, two fixed values and the display type. The CPA statement has
        // one more before 'NA', its group index.
        m_store.chp().execute(
            QStringLiteral("INSERT INTO CHP_format VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NA', ?, ?, ?, 1, 1, "
                           "?)"),
            columns + QVariantList{channelName(j), j, frequency, dispType});
        platform::pumpMessages();
    }
    if (cpaGroupIndex < 0) {
        cpaGroupIndex = m_store.GetMaxCpaGroupIndex(bandCode);
        if (cpaGroupIndex < 0)
            return false;
    }
    for (const auto& [j, dispType] : inserted) {
        m_store.cpa().execute(
            QStringLiteral("INSERT INTO CPA_format VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NA', ?, ?, ?, 1, 1, "
                           "?)"),
            columns + QVariantList{cpaGroupIndex + 1, channelName(j), j, ThreeDecimals(group.channel(j) * 0.025),
                                   dispType});
        platform::pumpMessages();
    }
    return true;
}

// A group not in use, and in block 3 a group of another band, is skipped and counts as success.
bool CustomPlanWriter::InsertUserGroup(int k, int g, std::uint8_t block)
{
    const CustomPlanImage& image = *m_state.importImages[std::size_t(k)];
    const CustomGroupEntry& group = image.groups[g];
    if (group.inUse == 0)
        return true;
    const std::uint8_t bandCode = group.bandCode;
    if (!m_store.LoadBandInfo(block, bandCode))
        return false;
    if (block == 3 && bandCode != 3)
        return true;
    const int channels = std::min<int>(image.header.channelsPerGroup, kCustomPlanChannelsPerGroup);
    int cpaGroupIndex = -1;
    const std::vector<quint8> destinations = m_tree.Codes().bandBlockDestinations.value(block);
    const auto error = platform::catchDatabaseError([&] {
        for (const quint8 d : destinations)
            if (!insertGroupRows(group, channels, groupColumns(d, block, bandCode, g), bandCode, cpaGroupIndex))
                return;
    });
    if (error) {
        m_store.report(*error);
        return false;
    }
    // A failed index lookup leaves the lambda without a database error but with cpaGroupIndex
    // still negative, which this test turns into false. A block without destinations writes
    // nothing and succeeds.
    return destinations.empty() || cpaGroupIndex >= 0;
}

bool CustomPlanWriter::ApplyTvChannelRules(int k)
{
    CustomPlanImage& image = *m_state.importImages[std::size_t(k)];
    std::uint8_t code = image.header.bandBlockCode;
    const int enabled = image.header.presetsDisabled == 0 ? 1 : 0;
    const auto error = platform::catchDatabaseError([&] {
        // The presets' ENABLED value is set before the TV rules run; the other way round it would
        // overwrite what the rules had disabled.
        const QString presets = QStringLiteral("UPDATE %1 SET ENABLED = ? WHERE (BAND_BLOCK_CODE = ?) AND (PRESET_TYPE = 0)");
        m_store.write(m_store.chp(), presets.arg(QStringLiteral("CHP_format")), {enabled, code});
        m_store.write(m_store.cpa(), presets.arg(QStringLiteral("CPA_format")), {enabled, code});
        // Band block 3 follows the TV channels of band block 6.
        if (code == 3) {
            // This changes the stored image, not a copy, so later calls for the same k see band
            // block 6. The preset updates above still used 3.
            image.header.bandBlockCode = 6;
            code = 6;
        }
        const std::vector<TvRow> rows = readTvRows(m_store.tv(), QStringLiteral("CUSTOM_SIMUKE_CODE"), code);
        for (std::size_t i = 0; i < rows.size() && i < std::size_t(kCustomPlanMaxTvChannels); ++i) {
            const TvChannelUseEntry& entry = image.tv[i];
            QVariantList params;
            // TvRuleClause fills params together with the text, so the two belong together in both
            // updates. With an empty clause the plan tables are left alone, but the TV_CHANNEL row
            // is still written.
            const QString clause =
                TvRuleClause(TvChannelBlockedRanges(programRegion(), code, rows[i].start, rows[i].end, entry), params);
            if (!clause.isEmpty()) {
                m_store.write(m_store.chp(), QStringLiteral("UPDATE CHP_format ") + clause, params);
                m_store.write(m_store.cpa(), QStringLiteral("UPDATE CPA_format ") + clause, params);
            }
            // The row is the one read above: TV_INDEX alone need not be unique in the file.
            m_store.write(m_store.tv(),
                          QStringLiteral("UPDATE TV_CHANNEL SET USE = ?, GUARD_BAND_L = ?, GUARD_BAND_U = ? WHERE "
                                         "TV_INDEX = ? AND CUSTOM_SIMUKE_CODE = ?"),
                          {int(entry.use), SixDecimals(entry.lowerGuard * 0.025), SixDecimals(entry.upperGuard * 0.025),
                           rows[i].tvIndex, code});
        }
    });
    if (error) {
        m_store.report(*error);
        return false;
    }
    return true;
}

bool CustomPlanWriter::ResetBandBlockToDefault(std::uint8_t code)
{
    // The early exits stay inside this lambda so that Close follows each of them, also when Open
    // fails.
    const bool done = [&] {
        if (!m_store.Open(true, true) || !DeleteUserGroups(code) || !EnableAllChannels(code))
            return false;
        if (auto error = platform::catchDatabaseError([&] {
                m_store.write(m_store.tv(),
                              QStringLiteral("UPDATE TV_CHANNEL SET USE = 1, GUARD_BAND_L = 0, GUARD_BAND_U = 0 WHERE "
                                             "CUSTOM_SIMUKE_CODE = ?"),
                              {code});
            })) {
            m_store.report(*error);
            return false;
        }
        return true;
    }();
    m_store.Close();
    return done;
}

// A frequency in no blocked range is usable. A failed read is reported and answers false, just
// like a blocked frequency.
bool CustomPlanWriter::IsFrequencyUsable(int k, double mhz)
{
    const CustomPlanImage& image = *m_state.importImages[std::size_t(k)];
    const std::uint8_t code = image.header.bandBlockCode;
    // The frequency as the row would hold it, compared with the bounds as the clauses print them.
    const double f = ThreeDecimals(mhz);
    std::vector<TvRow> rows;
    if (auto error = platform::catchDatabaseError(
            [&] { rows = readTvRows(m_store.tv(), QStringLiteral("BAND_BLOCK_CODE"), code); })) {
        m_store.report(*error);
        return false;
    }
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(kCustomPlanMaxTvChannels); ++i)
        for (const TvBlockedRange& range :
             TvChannelBlockedRanges(programRegion(), code, rows[i].start, rows[i].end, image.tv[i]))
            if (range.contains(f))
                return false;
    return true;
}
