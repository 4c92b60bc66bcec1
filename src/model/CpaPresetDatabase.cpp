/*
 * Reads the enabled rows of CPA_format into nested lists of entries, bands, groups and channels,
 * each indexed by numbers derived from the row, with gaps marked empty. The channel-plan tree must
 * be filled before Load, because its bandSequenceMap supplies the entry number. Lookups turn a
 * code and band code into an entry, then a band, then index down to the group. SelectBandEntry and
 * SelectBand share currentEntry and currentBand and work in that order. The tree's address is kept
 * for later lookups, so the tree has to outlive this object.
 */
#include "model/CpaPresetDatabase.h"

#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"

namespace {

CpaFormatRow readRow(const platform::DatabaseRecordSet& rs)
{
    auto u8 = [&](const char* c) { return rs.getUInt8(QLatin1String(c)); };
    CpaFormatRow r;
    r.receiverType = u8("RECEIVER_TYPE");
    r.simukeName = rs.getText(QStringLiteral("SIMUKE_NAME"));
    r.simukeCode = u8("SIMUKE_CODE");
    r.simukeIndex = u8("SIMUKE_INDEX");
    r.bandBlockName = rs.getText(QStringLiteral("BAND_BLOCK_NAME"));
    r.bandBlockCode = u8("BAND_BLOCK_CODE");
    r.bandBlockIndex = u8("BAND_BLOCK_INDEX");
    r.bandName = rs.getText(QStringLiteral("BAND_NAME"));
    r.bandCode = u8("BAND_CODE");
    r.bandIndex = u8("BAND_INDEX");
    r.groupName = rs.getText(QStringLiteral("GROUP_NAME"));
    r.groupIndex = u8("GROUP_INDEX");
    r.cpaGroupIndex = u8("CPA_GROUP_INDEX");
    r.groupMemo = rs.getText(QStringLiteral("GROUP_MEMO"));
    r.channelName = rs.getText(QStringLiteral("CHANNEL_NAME"));
    // Kept as a signed 16-bit value and cast back to unsigned wherever it serves as an index:
    // 40000 is held as -25536 and becomes 40000 again.
    r.channelIndex = static_cast<qint16>(rs.getUInt16(QStringLiteral("CHANNEL_INDEX")));
    r.frequency = rs.getFloat(QStringLiteral("FREQUENCY"));
    r.frequencyKHz = CpaFrequencyKHz(r.frequency);
    r.presetType = u8("PRESET_TYPE");
    r.chNameDispType = u8("CH_NAME_DISP_TYPE");
    return r;
}

// Keeps the address of `row`, so callers must pass the copy stored in rowsByFrequency and not the
// loop's local row.
CpaChannelEntry channelOf(const CpaFormatRow& row)
{
    CpaChannelEntry c;
    c.empty = 0;
    c.channelIndex = static_cast<quint16>(row.channelIndex);
    c.channelName = row.channelName;
    c.frequencyKHz = row.frequencyKHz;
    c.chNameDispType = row.chNameDispType;
    c.row = &row;
    return c;
}

// Grows the list to reach i and leaves default entries in the gap, which the callers recognise by
// their empty flag. Growing may move the elements, so a reference obtained earlier from the same
// list must not be used afterwards.
template <typename T>
T& slot(std::vector<T>& v, size_t i)
{
    if (v.size() <= i)
        v.resize(i + 1);
    return v[i];
}

} // namespace

CpaPresetDatabase::CpaPresetDatabase(const ModelHost& host) : m_host(host) {}

namespace {

// The adviser group of `row` in its band, made on its first row.
CpaGroupEntry& groupOf(CpaBandEntry& band, const CpaFormatRow& row)
{
    CpaGroupEntry& group = slot(band.groups, row.cpaGroupIndex);
    // The first row fixes the name, memo and preset type; later rows of the group do not alter
    // them.
    if (group.empty) {
        group.empty = 0;
        group.cpaGroupIndex = row.cpaGroupIndex;
        group.groupName = row.groupName;
        group.groupMemo = row.groupMemo;
        group.presetType = row.presetType;
        // One more than the highest index seen, not the number of filled groups: groups 0 and 3
        // alone give 4.
        band.groupCount = std::max<quint8>(band.groupCount, static_cast<quint8>(row.cpaGroupIndex + 1));
        // The preset type is tested before the memo, so a group of type 1 with the memo "DO" is
        // listed as custom only.
        if (row.presetType == 1) {
            band.customGroups.push_back(row.cpaGroupIndex);
            ++band.customCount;
        } else if (row.groupMemo == QLatin1String("DO")) {
            band.doGroups.push_back(row.cpaGroupIndex);
            ++band.doCount;
        } else if (row.groupMemo == QLatin1String("WA")) {
            band.waGroups.push_back(row.cpaGroupIndex);
            ++band.waCount;
        }
    }
    return group;
}

// The channel of `stored` in its group.
void placeChannel(CpaGroupEntry& group, const CpaFormatRow& stored)
{
    const size_t n = static_cast<quint16>(stored.channelIndex);
    if (stored.presetType == 1 || stored.cpaGroupIndex == stored.groupIndex) {
        CpaChannelEntry& c = slot(group.channels, n);
        // The first row of a slot wins; a later one with the same channel index does not replace
        // it.
        if (c.empty) {
            c = channelOf(stored);
            group.channelCount = std::max<quint16>(group.channelCount, static_cast<quint16>(n + 1));
        }
    } else {
        // Two plan groups make one adviser group: channel n takes slots
        // 2n and 2n + 1, lower frequency first.
        const size_t c = 2 * n;
        // Both slots must exist before the two references are taken, as growing the list later
        // would leave them dangling.
        slot(group.channels, c + 1);
        CpaChannelEntry& low = group.channels[c];
        CpaChannelEntry& high = group.channels[c + 1];
        const auto count = [&](size_t atLeast) {
            group.channelCount = static_cast<quint16>(std::min<size_t>(
                0xFFFF, std::max<size_t>(group.channelCount, atLeast)));
        };
        // A lone row fills both slots but counts only the lower. Channel 3 uses slots 6 and 7: the
        // count becomes at least 7 after its first row and 8 after its second.
        if (low.empty) {
            low = channelOf(stored);
            high = low;
            count(c + 1);
        } else {
            // With 470125 stored first and 470000 arriving second, the first moves up to the high
            // slot and the second becomes low. On equal frequencies the newcomer also takes the
            // low slot.
            if (low.frequencyKHz < stored.frequencyKHz) {
                high = channelOf(stored);
            } else {
                high = low;
                low = channelOf(stored);
            }
            count(c + 2);
        }
    }
}

} // namespace

int CpaPresetDatabase::Load(const ChannelPlanTree& tree, const QString& programFolder, const QString& cpaDbPath)
{
    // Set before the database is touched, so the lookups that need only the tree work even if the
    // load fails. Nothing is cleared here: rows are added to what the object already holds.
    m_tree = &tree;
    try {
        ChpDbRequireName(programFolder, cpaDbPath);
        platform::DatabaseConnection connection;
        connection.openConnectionString(ChpDbConnectionString(programFolder, cpaDbPath));
        platform::DatabaseRecordSet rs(connection);
        // The order matters below: rows are judged in runs of one BAND_CODE, so the rows of a band
        // have to arrive together.
        rs.open(QStringLiteral("SELECT * FROM CPA_format WHERE (ENABLED=1) ORDER BY SIMUKE_INDEX, BAND_BLOCK_INDEX, "
                               "BAND_BLOCK_NAME, BAND_INDEX, CPA_GROUP_INDEX, CHANNEL_INDEX"));
        if (rs.recordCount() < 1)
            return rs.recordCount();

        QHash<quint16, quint8> taken;
        int previousBand = -1;
        bool taking = false;
        for (; !rs.eof(); rs.moveNext()) {
            const CpaFormatRow row = readRow(rs);
            const quint16 pair = ChannelPlanKey(row.simukeCode, row.bandCode);
            // A run begins where BAND_CODE changes, and the pair of its first row decides whether
            // the run is taken. With one SIMUKE_CODE and band codes 1, 1, 2, 1, the first three
            // rows are taken and the last is skipped, since its pair was already seen.
            if (row.bandCode != previousBand) {
                previousBand = row.bandCode;
                taking = !taken.contains(pair);
                if (taking)
                    taken.insert(pair, row.bandBlockCode);
            }
            if (!taking)
                continue;
            // A pair the channel plan does not hold among its enabled rows
            // has no entry number: the row is left out.
            const auto sequence = tree.Codes().bandSequenceMap.constFind(pair);
            if (sequence == tree.Codes().bandSequenceMap.cend())
                continue;

            ++rowCount;
            // Rows of equal frequency are all kept. Later insertions do not move stored rows, so
            // the channel entries can point at them.
            const CpaFormatRow& stored = rowsByFrequency.emplace(row.frequencyKHz, row)->second;
            const quint8 b = *sequence;

            // This reference and the band and group references below it are fetched anew for each
            // row, because the next row may grow the lists.
            CpaDestinationBandEntry& e = slot(entries, b);
            if (e.empty) {
                e.empty = 0;
                e.destinationCode = row.simukeCode;
                e.simukeIndex = row.simukeIndex;
                e.simukeName = row.simukeName;
                e.bandBlockCode = row.bandBlockCode;
                e.bandSequence = b;
                e.bandBlockName = row.bandBlockName;
                pairToEntry.insert(pair, b);
            }
            highestEntry = std::max(highestEntry, static_cast<int>(b));

            CpaBandEntry& band = slot(e.bands, row.bandIndex);
            if (band.empty) {
                band.empty = 0;
                band.bandCode = row.bandCode;
                band.bandIndex = row.bandIndex;
                band.bandName = row.bandName;
                // Lets SelectBand get from the code pair to the band's position within this entry.
                e.bandMap.insert(pair, row.bandIndex);
            }
            e.bandCount = std::max<quint8>(e.bandCount, static_cast<quint8>(row.bandIndex + 1));

            CpaGroupEntry& group = groupOf(band, row);
            placeChannel(group, stored);
        }
        for (CpaDestinationBandEntry& e : entries)
            for (CpaBandEntry& band : e.bands)
                for (CpaGroupEntry& group : band.groups) {
                    // Cuts each list to its counted length. This also drops the duplicate high
                    // slot when the last channel of a paired group had only one row.
                    group.channels.resize(group.channelCount);
                    group.channels.shrink_to_fit();
                }
    } catch (const platform::DatabaseError& error) {
        // Rows placed before the error stay in the lists, and the returned rowCount includes them.
        ChpDbReportError(m_host, error);
    }
    return rowCount;
}

// 255 stands for a pair without an entry. The result is remembered for the SelectBand call that
// follows.
quint8 CpaPresetDatabase::SelectBandEntry(int code, int bandCode)
{
    currentEntry = pairToEntry.value(ChannelPlanKey(code, bandCode), 255);
    return currentEntry;
}

quint8 CpaPresetDatabase::SelectBand(int code, int bandCode)
{
    // Searches only the entry chosen last, so SelectBandEntry must have been called with the same
    // pair.
    const CpaDestinationBandEntry* e = entry(currentEntry);
    currentBand = e ? e->bandMap.value(ChannelPlanKey(code, bandCode), 255) : 255;
    return currentBand;
}

const CpaDestinationBandEntry* CpaPresetDatabase::entry(int bandSequence) const
{
    if (bandSequence < 0 || static_cast<size_t>(bandSequence) >= entries.size())
        return nullptr;
    const CpaDestinationBandEntry& e = entries[static_cast<size_t>(bandSequence)];
    return e.empty ? nullptr : &e;
}

// Checks range and empty flag at each level, so a gap in the numbering gives null just as an index
// past the end does.
const CpaGroupEntry* CpaPresetDatabase::group(int bandSequence, int bandIndex, int cpaGroupIndex) const
{
    const CpaDestinationBandEntry* e = entry(bandSequence);
    if (!e || bandIndex < 0 || static_cast<size_t>(bandIndex) >= e->bands.size())
        return nullptr;
    const CpaBandEntry& band = e->bands[static_cast<size_t>(bandIndex)];
    if (band.empty || cpaGroupIndex < 0 || static_cast<size_t>(cpaGroupIndex) >= band.groups.size())
        return nullptr;
    const CpaGroupEntry& g = band.groups[static_cast<size_t>(cpaGroupIndex)];
    return g.empty ? nullptr : &g;
}

// Changes the current selection as a side effect. The returned list belongs to this object and may
// contain empty entries where a channel index had no row.
const std::vector<CpaChannelEntry>* CpaPresetDatabase::GetGroupChannels(int bandCode, int code, int groupPosition)
{
    SelectBandEntry(code, bandCode);
    SelectBand(code, bandCode);
    const CpaGroupEntry* g = group(currentEntry, currentBand, groupPosition);
    return g ? &g->channels : nullptr;
}

const CpaFormatRow* CpaPresetDatabase::GetChannelValue(int bandCode, int code, int groupPosition, int groupIndex,
                                                       int channel)
{
    SelectBandEntry(code, bandCode);
    SelectBand(code, bandCode);
    const CpaGroupEntry* g = group(currentEntry, currentBand, groupPosition);
    if (!g || channel < 0)
        return nullptr;
    // Finds the slot that placeChannel used. In a paired group an odd groupIndex reads the upper
    // slot: channel 3 with groupPosition 2 and groupIndex 5 gives 2 * 3 + 1 = 7. When the two
    // group numbers are equal, or the preset type is not 0, the channel number is the slot.
    const size_t slotIndex = g->presetType == 0 && groupPosition != groupIndex
        ? 2 * static_cast<size_t>(channel) + (groupIndex & 1)
        : static_cast<size_t>(channel);
    if (slotIndex >= g->channels.size() || g->channels[slotIndex].empty)
        return nullptr;
    return g->channels[slotIndex].row;
}

// Goes through the tree's map instead of SelectBandEntry, so the current selection stays as it
// was. Before Load, or for an unknown pair, the name is empty.
QString CpaPresetDatabase::GetGroupName(int code, int bandCode, int bandPosition, int groupPosition) const
{
    if (!m_tree)
        return {};
    const auto sequence = m_tree->Codes().bandSequenceMap.constFind(ChannelPlanKey(code, bandCode));
    if (sequence == m_tree->Codes().bandSequenceMap.cend())
        return {};
    const CpaGroupEntry* g = group(*sequence, bandPosition, groupPosition);
    return g ? g->groupName : QString();
}

int CpaPresetDatabase::MapCodeA(int code, int bandCode) const
{
    if (!m_tree)
        return 0;
    const auto it = m_tree->Codes().bandBlockOfBandAll.constFind(ChannelPlanKey(code, bandCode));
    // Keeps the low byte only, so 0x0203 would give 3. A result of 0 can also mean that the pair
    // is unknown or that no tree is set.
    return it == m_tree->Codes().bandBlockOfBandAll.cend() ? 0 : (*it & 0xFF);
}

// Works like MapCodeA but asks bandBlockOfBandEnabled, so the two can differ for the same pair.
int CpaPresetDatabase::MapCodeB(int code, int bandCode) const
{
    if (!m_tree)
        return 0;
    const auto it = m_tree->Codes().bandBlockOfBandEnabled.constFind(ChannelPlanKey(code, bandCode));
    return it == m_tree->Codes().bandBlockOfBandEnabled.cend() ? 0 : (*it & 0xFF);
}
