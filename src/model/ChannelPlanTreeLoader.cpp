/*
 * Turns the sorted channel-plan rows into the tree and its code maps in a single pass. Each row
 * first goes through indexAll, and an enabled row is then placed in the tree by way of its region,
 * band block, band and group. A new node starts when an index differs from the one remembered from
 * earlier rows. The two stages remember their own last indexes, since disabled rows reach just the
 * first. The tree stage reuses the region code, names and type position that indexAll left in
 * members, so their order matters.
 */
#include "model/ChannelPlanTreeLoader.h"

#include "model/ChannelPlanTree.h"

#include <optional>

namespace {

template <typename T>
T* at(std::vector<T>& v, int i)
{
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

// MHz to whole kHz, truncated as the device tables expect; a frequency no
// kHz count can hold (a damaged file) has none.
std::optional<qint32> kHz(float mhz)
{
    const double khz = static_cast<double>(mhz) * 1000.0;
    // The negated range test also rejects NaN, for which both comparisons are false. It must
    // precede the cast, because converting a value outside the qint32 range is undefined.
    if (!(khz > -2147483648.0 && khz < 2147483648.0))
        return std::nullopt;
    // The cut acts on the value the float really holds: 76.1 is stored as about 76.0999985 and
    // gives 76099.
    return static_cast<qint32>(khz);
}

} // namespace

void ChannelPlanTreeLoader::Load(platform::DatabaseRecordSet& rs)
{
    for (; !rs.eof(); rs.moveNext()) {
        const Row row = readRow(rs);
        indexAll(rs, row);
        // A disabled row still leaves its codes and names in the maps. A region, block, band or
        // group without an enabled row never gets a node in the tree.
        if (row.enabled != 0)
            addToTree(rs, row);
    }
    // Set after the last row, so searches bounded by regionCount do not see a half-read plan. The
    // quint8 can count up to 255 regions.
    m_tree.regionCount = static_cast<quint8>(m_regionCount);
}

// Leaves the name columns to the steps that start a node or add a channel, so they are not fetched
// for rows that do not need them.
ChannelPlanTreeLoader::Row ChannelPlanTreeLoader::readRow(platform::DatabaseRecordSet& rs)
{
    Row row;
    row.enabled = rs.getUInt8(QStringLiteral("ENABLED"));
    row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
    row.groupIndex = rs.getUInt8(QStringLiteral("GROUP_INDEX"));
    row.channelIndex = rs.getInt32(QStringLiteral("CHANNEL_INDEX"));
    row.frequency = rs.getFloat(QStringLiteral("FREQUENCY"));
    row.receiverType = rs.getInt32(QStringLiteral("RECEIVER_TYPE"));
    row.simukeIndex = rs.getInt32(QStringLiteral("SIMUKE_INDEX"));
    row.bandBlockIndex = rs.getInt32(QStringLiteral("BAND_BLOCK_INDEX"));
    row.bandIndex = rs.getInt32(QStringLiteral("BAND_INDEX"));
    return row;
}

void ChannelPlanTreeLoader::indexAll(platform::DatabaseRecordSet& rs, const Row& row)
{
    ChannelPlanTree& t = m_tree;
    ChannelPlanCodeMaps& codes = m_tree.Codes();
    // Channel 0 supplies the base frequency of its group. The first one that converts is kept, so
    // a later region with the same band code and group index does not change it.
    if (row.channelIndex == 0) {
        const quint16 key = ChannelPlanKey(row.bandCode, row.groupIndex);
        const std::optional<qint32> base = kHz(row.frequency);
        if (base && !codes.groupBaseFrequencies.contains(key))
            codes.groupBaseFrequencies.insert(key, *base);
    }
    // The type is listed even when its rows are all disabled. Its regionPositions then stay empty,
    // which is how LoadChannelPlan finds the models to clear.
    if (row.receiverType != m_lastReceiverType) {
        m_lastReceiverType = row.receiverType;
        ChannelPlanReceiverType type;
        type.receiverType = row.receiverType;
        t.receiverTypes.push_back(type);
        m_typePosition = static_cast<int>(t.receiverTypes.size()) - 1;
    }
    if (row.simukeIndex != m_allSimukeIndex) {
        m_allSimukeIndex = row.simukeIndex;
        m_code = static_cast<quint8>(rs.getInt32(QStringLiteral("SIMUKE_CODE")));
        m_simukeName = rs.getText(QStringLiteral("SIMUKE_NAME"));
        codes.codeToReceiverType.insert(m_code, static_cast<quint8>(row.receiverType));
        codes.simukeNameToCode.insert(m_simukeName, m_code);
        codes.codeToSimukeName.insert(m_code, m_simukeName);
        codes.codeToSimukeIndex.insert(m_code, static_cast<quint8>(row.simukeIndex));
        codes.simukeIndexToCode.insert(static_cast<quint8>(row.simukeIndex), m_code);
        // Makes the next test see a new block even if this region starts with the index the last
        // one ended on. Without it, a region starting at block 1 after another ended at block 1
        // would miss its map entries.
        m_allBandBlockIndex = -1;
    }
    if (row.bandBlockIndex != m_allBandBlockIndex) {
        m_allBandBlockIndex = row.bandBlockIndex;
        m_bandBlockCode = rs.getInt32(QStringLiteral("BAND_BLOCK_CODE"));
        const quint8 bb = static_cast<quint8>(m_bandBlockCode);
        // Both directions are filled in load order, and GetBandBlockOrdinal derives its ordinal
        // from the order of this first list.
        codes.destinationBandBlocks[m_code].push_back(bb);
        codes.bandBlockDestinations[bb].push_back(m_code);
        codes.bandBlockIndexMap.insert(ChannelPlanKey(bb, m_code), static_cast<quint8>(row.bandBlockIndex));
        m_bandBlockName = rs.getText(QStringLiteral("BAND_BLOCK_NAME"));
        codes.bandBlockCodeToNameAll.insert(bb, m_bandBlockName);
        // The same reset one level down: band 1 of a new block counts as a new band.
        m_allBandIndex = -1;
    }
    if (row.bandIndex != m_allBandIndex) {
        m_allBandIndex = row.bandIndex;
        // The value pairs the block code with BAND_BLOCK_INDEX, unlike bandBlockOfBandEnabled,
        // whose second part is a band sequence number.
        codes.bandBlockOfBandAll.insert(ChannelPlanKey(m_code, row.bandCode),
                                        ChannelPlanKey(m_bandBlockCode, row.bandBlockIndex));
    }
}

// Each step returns a pointer into its parent's vector. It stays valid for this row because the
// later steps append only to vectors deeper down. It must not be kept for the next row, where a
// push_back can move the nodes.
void ChannelPlanTreeLoader::addToTree(platform::DatabaseRecordSet& rs, const Row& row)
{
    ChannelPlanRegion* r = region(row);
    ChannelPlanBandBlock* block = r ? bandBlock(rs, *r, row) : nullptr;
    ChannelPlanBand* b = block ? band(rs, *r, *block, row) : nullptr;
    ChannelPlanGroup* g = b ? group(rs, *b, row) : nullptr;
    if (!g)
        return;
    ChannelPlanChannel channel;
    channel.channelIndex = row.channelIndex;
    channel.channelName = rs.getText(QStringLiteral("CHANNEL_NAME"));
    channel.frequency = row.frequency;
    channel.chNameDispType = rs.getUInt8(QStringLiteral("CH_NAME_DISP_TYPE"));
    // Copied in because a channel has no link back to its group.
    channel.groupName = g->groupName;
    g->channels.emplace_back(row.channelIndex, std::move(channel));
}

ChannelPlanRegion* ChannelPlanTreeLoader::region(const Row& row)
{
    // Compares the tree's own last index, not m_allSimukeIndex. If a region's first row is
    // disabled, indexAll has already moved on to that region, and comparing with its index would
    // leave the region out of the tree.
    if (row.simukeIndex != m_treeSimukeIndex) {
        ChannelPlanRegion region;
        region.receiverType = static_cast<quint8>(row.receiverType);
        region.simukeIndex = row.simukeIndex;
        region.destinationCode = m_code;
        region.simukeName = m_simukeName;
        m_tree.regions.push_back(std::move(region));
        ++m_regionCount;
        if (ChannelPlanReceiverType* type = at(m_tree.receiverTypes, m_typePosition)) {
            type->simukeIndexes.push_back(row.simukeIndex);
            type->destinationCodes.push_back(m_code);
            // The count already includes the new region, so its position is one less.
            type->regionPositions.push_back(m_regionCount - 1);
        }
        m_treeSimukeIndex = row.simukeIndex;
        m_treeBandBlockIndex = m_treeBandIndex = m_treeGroupIndex = -1;
        // With -1 here, the first child's increment gives position 0. The indexes above are reset
        // so that an equal index in the new region still starts a node.
        m_blockPosition = m_bandPosition = m_groupPosition = -1;
    }
    return at(m_tree.regions, m_regionCount - 1);
}

ChannelPlanBandBlock* ChannelPlanTreeLoader::bandBlock(platform::DatabaseRecordSet& rs, ChannelPlanRegion& region,
                                                       const Row& row)
{
    if (row.bandBlockIndex != m_treeBandBlockIndex) {
        ChannelPlanBandBlock block;
        block.bandBlockIndex = row.bandBlockIndex;
        block.bandBlockCode = rs.getInt32(QStringLiteral("BAND_BLOCK_CODE"));
        block.bandBlockName = m_bandBlockName;
        ChannelPlanCodeMaps& codes = m_tree.Codes();
        // These two maps are filled here, so they know just the blocks with an enabled row,
        // whereas bandBlockCodeToNameAll also covers disabled ones.
        codes.bandBlockNameToCode.insert(block.bandBlockName, static_cast<quint8>(block.bandBlockCode));
        codes.bandBlockCodeToName.insert(static_cast<quint8>(block.bandBlockCode), block.bandBlockName);
        region.bandBlocks.push_back(std::move(block));
        ++m_blockPosition;
        m_treeBandBlockIndex = row.bandBlockIndex;
        m_treeBandIndex = m_treeGroupIndex = -1;
        m_bandPosition = m_groupPosition = -1;
    }
    return at(region.bandBlocks, m_blockPosition);
}

ChannelPlanBand* ChannelPlanTreeLoader::band(platform::DatabaseRecordSet& rs, ChannelPlanRegion& region,
                                             ChannelPlanBandBlock& block, const Row& row)
{
    if (row.bandIndex != m_treeBandIndex) {
        ChannelPlanBand band;
        band.bandIndex = row.bandIndex;
        band.bandCode = row.bandCode;
        band.bandName = rs.getText(QStringLiteral("BAND_NAME"));
        ChannelPlanCodeMaps& codes = m_tree.Codes();
        codes.bandCodeToName.insert(row.bandCode, band.bandName);
        codes.bandNameToCode.insert(band.bandName, row.bandCode);
        block.bands.push_back(std::move(band));
        ++m_bandPosition;
        // Stores the block's vector position, not BAND_BLOCK_INDEX, because the tree's lookups
        // index bandBlocks with it. bandBlock() has already set m_blockPosition for this row.
        region.bandMap.emplace_back(row.bandCode, static_cast<quint8>(m_blockPosition));
        const quint16 pair = ChannelPlanKey(m_code, row.bandCode);
        // A pair of region code and band code is numbered once, and the numbering runs on across
        // regions: after number 2 the next new pair gets 3. A band met again in another block of
        // the region keeps its number.
        if (!codes.bandSequenceMap.contains(pair))
            codes.bandSequenceMap.insert(pair, static_cast<quint8>(++m_bandSequence));
        codes.bandBlockOfBandEnabled.insert(pair,
                                            ChannelPlanKey(block.bandBlockCode, codes.bandSequenceMap.value(pair)));
        m_treeBandIndex = row.bandIndex;
        m_treeGroupIndex = -1;
        m_groupPosition = -1;
    }
    return at(block.bands, m_bandPosition);
}

ChannelPlanGroup* ChannelPlanTreeLoader::group(platform::DatabaseRecordSet& rs, ChannelPlanBand& band, const Row& row)
{
    // The index identifies a group only within its band; band() resets m_treeGroupIndex, so group
    // 1 of the next band becomes a node of its own.
    if (row.groupIndex != m_treeGroupIndex) {
        ChannelPlanGroup group;
        group.groupIndex = row.groupIndex;
        group.groupName = rs.getText(QStringLiteral("GROUP_NAME"));
        group.groupMemo = rs.getText(QStringLiteral("GROUP_MEMO"));
        band.groups.push_back(std::move(group));
        ++m_groupPosition;
        m_treeGroupIndex = row.groupIndex;
    }
    return at(band.groups, m_groupPosition);
}
