/*
 * Loads the CHP_format rows into a tree of regions, band blocks, bands, groups and channels, then
 * answers lookups on it by position, code or index. ChannelPlanTreeLoader does the building;
 * afterwards receiver types that got no region lose their models' availability. Lookups below the
 * region share m_currentBandBlock: ResolveBand, FindBandIndex and GetBandCodeFiltered set it, and
 * the band, group and channel lookups read it. A caller therefore selects the block for a region
 * first and then asks about that same region. A miss gives -1, 0, a first entry or an empty node,
 * depending on the method.
 */
#include "model/ChannelPlanTree.h"

#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTreeLoader.h"
#include "model/ChpDbError.h"
#include "model/ModelTables.h"

#include <algorithm>

namespace {

template <typename T>
const T* at(const std::vector<T>& v, int i)
{
    // The sign is tested before the cast, so a -1 from a failed search can be passed straight in
    // and gives null.
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

template <typename T>
T* at(std::vector<T>& v, int i)
{
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

} // namespace

// The empty nodes keep their default members, so a missed node lookup hands out an index of -1.
// They are members because the lookups return references, which must live as long as the tree.
ChannelPlanTree::ChannelPlanTree(const ModelHost& host)
    : m_host(host), m_emptyRegion{}, m_emptyBand{}, m_emptyGroup{}, m_emptyChannel{}
{
}

// The position counts the entries of receiverTypes in load order; it is not a RECEIVER_TYPE value.
QStringList ChannelPlanTree::ModelsOfReceiverTypePosition(int position)
{
    switch (position) {
    case 0: return {QStringLiteral("DEZ-M07C"), QStringLiteral("DEZ-M08C")};
    case 1: return {QStringLiteral("DEZ-M08CK")};
    case 2: return {QStringLiteral("DEZ-H07CK")};
    default: return {};
    }
}

QStringList ChannelPlanTree::LoadChannelPlan(ChannelPlanConnections& connections)
{
    platform::DatabaseConnection* connection = connections.OpenChannelPlanConnection();
    // A connection that could not be opened was reported once already:
    // nothing is loaded and no second error follows.
    if (!connection || !connection->isOpen())
        return {};
    // Database errors are caught inside this call, so the connection is closed after a failed read
    // too.
    QStringList cleared = LoadChannelPlan(*connection);
    connections.CloseChannelPlanConnection();
    return cleared;
}

QStringList ChannelPlanTree::LoadChannelPlan(platform::DatabaseConnection& connection)
{
    try {
        platform::DatabaseRecordSet rs(connection);
        // The loader starts a new node when an index differs from the row before, so the rows of
        // one region, block, band and group must be adjacent. Without this order the same group
        // could appear several times.
        rs.open(QStringLiteral(
            "SELECT * FROM CHP_format ORDER BY RECEIVER_TYPE, SIMUKE_INDEX, BAND_BLOCK_INDEX, "
            "BAND_BLOCK_NAME, BAND_INDEX, GROUP_INDEX, CHANNEL_INDEX"));
        // Load sets regionCount after its last row. An error on the way keeps the rows already
        // added but leaves regionCount as it was, and findRegion stops at that count.
        ChannelPlanTreeLoader(*this).Load(rs);
    } catch (const platform::DatabaseError& error) {
        ChpDbReportError(m_host, error);
    }

    QStringList cleared;
    // Three positions, matching the cases of ModelsOfReceiverTypePosition. A type whose rows are
    // all disabled is listed without regions and is cleared; a position beyond receiverTypes gives
    // null and clears nothing. If just the second of three types has no region, DEZ-M08CK is
    // returned.
    for (int position = 0; position < 3; ++position) {
        const ChannelPlanReceiverType* type = at(receiverTypes, position);
        if (type && type->regionPositions.empty())
            cleared << ModelsOfReceiverTypePosition(position);
    }
    // The load only ever clears availability; the definition files set it.
    for (ModelTableEntry& model : g_receiverModels)
        if (cleared.contains(model.modelName))
            model.available = 0;
    return cleared;
}

// The member pointer lets one search serve both the destination code and the simuke index. The
// loop has two limits because regionCount is a separate public field and can be smaller than the
// vector.
int ChannelPlanTree::findRegion(int ChannelPlanRegion::*field, int value) const
{
    for (int i = 0; i < regionCount && i < static_cast<int>(regions.size()); ++i)
        if (regions[static_cast<size_t>(i)].*field == value)
            return i;
    return -1;
}

bool ChannelPlanTree::HasRegion(int code) const
{
    return findRegion(&ChannelPlanRegion::destinationCode, code) >= 0;
}

// An unknown code gives 0, the same as the first region; HasRegion tells the two apart. With no
// regions loaded, the 0 leads GetRegionAt to the empty region.
int ChannelPlanTree::FindRegionIndex(int code) const
{
    return std::max(0, findRegion(&ChannelPlanRegion::destinationCode, code));
}

int ChannelPlanTree::FindRegionIndexBySimukeIndex(int simukeIndex) const
{
    return std::max(0, findRegion(&ChannelPlanRegion::simukeIndex, simukeIndex));
}

const ChannelPlanRegion& ChannelPlanTree::GetRegionAt(int region) const
{
    const ChannelPlanRegion* r = at(regions, region);
    return r ? *r : m_emptyRegion;
}

const ChannelPlanRegion& ChannelPlanTree::GetRegion(int code) const
{
    return GetRegionAt(FindRegionIndex(code));
}

// Prefers the first recommended region of the type, then the type's first region in load order,
// then 0. For regions with codes 4, 7 and 9, of which 7 is recommended, the result is 7; with none
// recommended it is 4.
int ChannelPlanTree::GetDestinationCodeForReceiverType(int type) const
{
    int first = -1;
    for (int i = 0; i < regionCount && i < static_cast<int>(regions.size()); ++i) {
        const ChannelPlanRegion& r = regions[static_cast<size_t>(i)];
        if (r.receiverType != type)
            continue;
        if (m_recommended.Destination(r.destinationCode))
            return r.destinationCode;
        if (first < 0)
            first = r.destinationCode;
    }
    return first < 0 ? 0 : first;
}

int ChannelPlanTree::GetFirstBandBlockCode(int code) const
{
    const ChannelPlanRegion& r = GetRegion(code);
    return r.bandBlocks.empty() ? 0 : r.bandBlocks.front().bandBlockCode;
}

// Position 0 means either the first block or an unknown code, so ask HasBandBlock when the
// difference matters.
int ChannelPlanTree::FindBandBlockPosition(int region, int bandBlockCode) const
{
    const ChannelPlanRegion& r = GetRegionAt(region);
    for (size_t i = 0; i < r.bandBlocks.size(); ++i)
        if (r.bandBlocks[i].bandBlockCode == bandBlockCode)
            return static_cast<int>(i);
    return 0;
}

// For an unknown destination code the answer is about the first region, because GetRegion falls
// back to it.
bool ChannelPlanTree::HasBandBlock(int code, int bandBlockCode) const
{
    for (const ChannelPlanBandBlock& b : GetRegion(code).bandBlocks)
        if (b.bandBlockCode == bandBlockCode)
            return true;
    return false;
}

// Counts from 1 so that 0 can mean not found. The code map also lists blocks whose rows are all
// disabled, so the ordinal need not match FindBandBlockPosition. With blocks 5, 6 and 8 listed and
// 5 wholly disabled, block 8 has ordinal 3 but tree position 1.
int ChannelPlanTree::GetBandBlockOrdinal(int code, int bandBlockCode) const
{
    const auto it = m_codes.destinationBandBlocks.constFind(static_cast<quint8>(code));
    if (it == m_codes.destinationBandBlocks.cend())
        return 0;
    for (size_t i = 0; i < it->size(); ++i)
        if ((*it)[i] == bandBlockCode)
            return static_cast<int>(i) + 1;
    return 0;
}

// bandMap holds vector positions, which are turned into a block code here. The first entry decides
// when a band occurs in several blocks.
int ChannelPlanTree::GetBandBlockCodeOfBand(int code, int bandCode) const
{
    const ChannelPlanRegion& r = GetRegion(code);
    for (const auto& [band, position] : r.bandMap) {
        if (band == bandCode) {
            const ChannelPlanBandBlock* b = at(r.bandBlocks, position);
            return b ? b->bandBlockCode : 0;
        }
    }
    return 0;
}

// The stored position does not remember its region: it is applied to whichever region is passed. A
// position past that region's last block gives null.
const ChannelPlanBandBlock* ChannelPlanTree::currentBlock(int region) const
{
    return at(GetRegionAt(region).bandBlocks, m_currentBandBlock);
}

// Selects the block, then looks for the band in it. Code 0 picks the first block, a positive code
// is looked up, and a negative one keeps the current selection.
int ChannelPlanTree::ResolveBand(int bandBlockCode, int region, int bandIndex)
{
    if (bandBlockCode == 0)
        m_currentBandBlock = 0;
    else if (bandBlockCode > 0)
        m_currentBandBlock = FindBandBlockPosition(region, bandBlockCode);
    const ChannelPlanBandBlock* block = currentBlock(region);
    if (!block || block->bands.empty())
        return -1;
    // Index 0 asks for no particular band. An index the block lacks also ends at the first band:
    // with bands 1 and 3, asking for 2 gives 1.
    if (bandIndex != 0)
        for (const ChannelPlanBand& b : block->bands)
            if (b.bandIndex == bandIndex)
                return bandIndex;
    return block->bands.front().bandIndex;
}

// Also moves the current band block to the one holding the band, so group and channel lookups can
// follow with the returned index. A band code missing from bandMap leaves the first block
// selected.
int ChannelPlanTree::FindBandIndex(int region, int bandCode)
{
    m_currentBandBlock = 0;
    if (bandCode == 255)
        return -1;
    const ChannelPlanRegion& r = GetRegionAt(region);
    for (const auto& [band, position] : r.bandMap) {
        if (band != bandCode)
            continue;
        m_currentBandBlock = position;
        if (const ChannelPlanBandBlock* block = at(r.bandBlocks, position))
            for (const ChannelPlanBand& b : block->bands)
                if (b.bandCode == bandCode)
                    return b.bandIndex;
        // The first bandMap entry for the code is final; a later block with the same band is not
        // tried.
        return -1;
    }
    return -1;
}

// An index the block lacks yields the first band's code; -1 means there is no block or it has no
// bands.
int ChannelPlanTree::GetBandCode(int region, int bandIndex) const
{
    const ChannelPlanBandBlock* block = currentBlock(region);
    if (!block || block->bands.empty())
        return -1;
    for (const ChannelPlanBand& b : block->bands)
        if (b.bandIndex == bandIndex)
            return b.bandCode;
    return block->bands.front().bandCode;
}

// Tries a recommended band with the wanted index, then the first recommended band, then the plain
// ResolveBand answer, which ignores the recommendation. Block code 0 searches every block of the
// region.
int ChannelPlanTree::GetBandCodeFiltered(int code, int bandIndex, int bandBlockCode)
{
    const int region = FindRegionIndex(code);
    const ChannelPlanRegion& r = GetRegionAt(region);
    std::vector<const ChannelPlanBandBlock*> candidates;
    if (bandBlockCode == 0) {
        m_currentBandBlock = 0;
        for (const ChannelPlanBandBlock& b : r.bandBlocks)
            candidates.push_back(&b);
    } else {
        // An unknown block code gives position 0 here, so the first block becomes the candidate.
        m_currentBandBlock = FindBandBlockPosition(region, bandBlockCode);
        if (const ChannelPlanBandBlock* b = at(r.bandBlocks, m_currentBandBlock))
            candidates.push_back(b);
    }
    for (const ChannelPlanBandBlock* block : candidates)
        for (const ChannelPlanBand& b : block->bands)
            if (b.bandIndex == bandIndex && m_recommended.Band(b.bandCode))
                return b.bandCode;
    // Starts only after every candidate block failed the exact index. If bands 1 and 3 are
    // recommended but 2 is not, asking for 2 gives the code of band 1.
    for (const ChannelPlanBandBlock* block : candidates)
        for (const ChannelPlanBand& b : block->bands)
            if (m_recommended.Band(b.bandCode))
                return b.bandCode;
    const int idx = ResolveBand(bandBlockCode, region, bandIndex);
    return GetBandCode(region, idx);
}

// Band indexes can have gaps, since bands without an enabled row are not in the tree, so an index
// must be translated before it is used as a vector position.
int ChannelPlanTree::FindBandPosition(int region, int bandIndex) const
{
    const ChannelPlanBandBlock* block = currentBlock(region);
    if (!block)
        return -1;
    for (size_t i = 0; i < block->bands.size(); ++i)
        if (block->bands[i].bandIndex == bandIndex)
            return static_cast<int>(i);
    return -1;
}

// Takes a position from FindBandPosition, not a band index; a -1 passed on gives -1 again.
int ChannelPlanTree::FindGroupPosition(int region, int bandPosition, int groupIndex) const
{
    const ChannelPlanBandBlock* block = currentBlock(region);
    const ChannelPlanBand* band = block ? at(block->bands, bandPosition) : nullptr;
    if (!band)
        return -1;
    for (size_t i = 0; i < band->groups.size(); ++i)
        if (band->groups[i].groupIndex == groupIndex)
            return static_cast<int>(i);
    return -1;
}

const ChannelPlanBand* ChannelPlanTree::findBand(int bandIndex, int region) const
{
    const ChannelPlanBandBlock* block = currentBlock(region);
    return block ? at(block->bands, FindBandPosition(region, bandIndex)) : nullptr;
}

const ChannelPlanGroup* ChannelPlanTree::findGroup(int bandIndex, int region, int groupIndex) const
{
    const ChannelPlanBand* band = findBand(bandIndex, region);
    if (!band)
        return nullptr;
    for (const ChannelPlanGroup& g : band->groups)
        if (g.groupIndex == groupIndex)
            return &g;
    return nullptr;
}

int ChannelPlanTree::GetFirstGroup(int bandIndex, int region) const
{
    const ChannelPlanBand* band = findBand(bandIndex, region);
    return band && !band->groups.empty() ? band->groups.front().groupIndex : -1;
}

int ChannelPlanTree::GetFirstChannel(int bandIndex, int region, int groupIndex) const
{
    const ChannelPlanGroup* group = findGroup(bandIndex, region, groupIndex);
    return group && !group->channels.empty() ? group->channels.front().second.channelIndex : -1;
}

// The code is translated to a region only; the band block must already be selected for it.
int ChannelPlanTree::GetFirstChannelOfGroup(int code, int bandIndex, int groupIndex) const
{
    return bandIndex == -1 ? -1 : GetFirstChannel(bandIndex, FindRegionIndex(code), groupIndex);
}

int ChannelPlanTree::GetFirstRecommendedGroup(int bandIndex, int region) const
{
    if (bandIndex == -1)
        return -1;
    const ChannelPlanBand* band = findBand(bandIndex, region);
    if (!band)
        return -1;
    // The recommendation is asked by band code, although the caller identifies the band by index.
    // With no recommendation attached each group passes, so the first one is returned.
    for (const ChannelPlanGroup& g : band->groups)
        if (m_recommended.Group(band->bandCode, g.groupIndex))
            return g.groupIndex;
    return -1;
}

int ChannelPlanTree::GetFirstRecommendedChannel(int bandIndex, int region, int groupIndex) const
{
    if (bandIndex == -1)
        return -1;
    // The band is fetched besides the group because a group does not carry the band code that the
    // recommendation needs.
    const ChannelPlanBand* band = findBand(bandIndex, region);
    const ChannelPlanGroup* group = findGroup(bandIndex, region, groupIndex);
    if (!band || !group)
        return -1;
    for (const auto& entry : group->channels)
        if (m_recommended.Channel(band->bandCode, group->groupIndex, entry.second.channelIndex))
            return entry.second.channelIndex;
    return -1;
}

int ChannelPlanTree::GetDefaultGroupChannel(int code, int bandCode, int& group, int& channel)
{
    const int region = FindRegionIndex(code);
    // Has to come first: it selects the band block that the group and channel lookups below read.
    const int idx = FindBandIndex(region, bandCode);
    group = GetFirstRecommendedGroup(idx, region);
    // Only the first recommended group is tried. If it has no recommended channel it is dropped,
    // and both outputs are taken from the first group so that they still belong together.
    if (group != -1) {
        channel = GetFirstRecommendedChannel(idx, region, group);
        if (channel != -1)
            return 1;
    }
    // An unknown band sets both outputs to -1 while the return value is still 1, so callers have
    // to look at the outputs.
    group = idx == -1 ? -1 : GetFirstGroup(idx, region);
    channel = idx == -1 ? -1 : GetFirstChannel(idx, region, group);
    return 1;
}

// On a miss the result refers to the empty node, recognisable by bandIndex -1.
const ChannelPlanBand& ChannelPlanTree::GetBandNode(int bandIndex, int region) const
{
    const ChannelPlanBand* band = findBand(bandIndex, region);
    return band ? *band : m_emptyBand;
}

const ChannelPlanGroup& ChannelPlanTree::GetGroupNode(int bandIndex, int region, int groupIndex) const
{
    const ChannelPlanGroup* group = findGroup(bandIndex, region, groupIndex);
    return group ? *group : m_emptyGroup;
}

const ChannelPlanChannel& ChannelPlanTree::GetChannelNode(int bandIndex, int region, int groupIndex,
                                                          int channelIndex) const
{
    // The key is CHANNEL_INDEX, not a position in the list. A missing group and a missing channel
    // both end at the empty node.
    if (const ChannelPlanGroup* group = findGroup(bandIndex, region, groupIndex))
        for (const auto& entry : group->channels)
            if (entry.first == channelIndex)
                return entry.second;
    return m_emptyChannel;
}

// Follows the last entry of each level in load order and ignores the current band block. Each
// level is tested first because back() on an empty vector is undefined.
const ChannelPlanChannel& ChannelPlanTree::GetLastChannelNode(int code) const
{
    const ChannelPlanRegion& r = GetRegion(code);
    if (r.bandBlocks.empty() || r.bandBlocks.back().bands.empty())
        return m_emptyChannel;
    const ChannelPlanBand& band = r.bandBlocks.back().bands.back();
    if (band.groups.empty() || band.groups.back().channels.empty())
        return m_emptyChannel;
    return band.groups.back().channels.back().second;
}
