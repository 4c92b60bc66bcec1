/*
 * Judges from the block records alone whether a file's custom channel plans can be used in the
 * given region. Both checks read the header, return early when it counts no custom blocks, then
 * work out where the blocks start and have walkBlocks step from record to record. A walk that does
 * not end in AllOfRegion becomes the verdict OtherRegion, but an adviser file first gets a second
 * walk from the older layout's offset.
 */
#include "files/CustomFileChecks.h"

#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"

#include <QIODevice>
#include <cstring>

namespace {

enum class BlockWalk { AllOfRegion, OtherRegion, PastEnd };

// Reads `count` blocks from `offset`: each record whole, then steps over its
// TV entries and groups. Stops at the first record of another region.
BlockWalk walkBlocks(QIODevice& file, std::int64_t offset, std::int64_t count, int location)
{
    const std::int64_t size = file.size();
    std::int64_t position = offset;
    for (std::int64_t k = 0; k < count; ++k) {
        CustomChannelPlanRecord record;
        InitCustomChannelPlanRecord(record);
        if (position < 0 || position + std::int64_t(sizeof record) > size || !file.seek(position)
            || file.read(reinterpret_cast<char*>(&record), sizeof record) != qint64(sizeof record))
            return BlockWalk::PastEnd;
        if (record.region != location)
            return BlockWalk::OtherRegion;
        // The products are made in 64 bits. With two groups and four TV entries the position moves
        // 50 x 2 + 3 x 4 = 112 bytes past the record.
        position += std::int64_t(sizeof record) + 50 * std::int64_t(record.groupCount)
            + 3 * std::int64_t(record.tvChannelCount);
        // The entries and groups are stepped over unread, so a block cut off inside them shows
        // only here.
        if (position > size)
            return BlockWalk::PastEnd;
    }
    // Leaves the file at the end of the last block, which CheckCpaFileBlocks compares with the
    // file size.
    file.seek(position);
    return BlockWalk::AllOfRegion;
}

} // namespace

CustomFileVerdict CheckSettingsFileBlocks(QIODevice& file, int location)
{
    SettingsFileHeader header;
    // If the file is shorter than the header, the fields that were not read stay zero, and a zero
    // block count means not customized.
    std::memset(&header, 0, sizeof header);
    file.seek(0);
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    if (header.customBlockCount == 0)
        return CustomFileVerdict::NotCustomized;
    const std::int64_t offset = SettingsFileCustomBlockOffset(header);
    if (offset < 0 || header.customBlockCount < 0)
        return CustomFileVerdict::OtherRegion;
    return walkBlocks(file, offset, header.customBlockCount, location) == BlockWalk::AllOfRegion
        ? CustomFileVerdict::Usable
        : CustomFileVerdict::OtherRegion;
}

CustomFileVerdict CheckCpaFileBlocks(QIODevice& file, int location, bool& currentLayout)
{
    CpaFileHeader header;
    InitCpaFileHeader(header, location);
    file.seek(0);
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    const std::int64_t count = header.customBlockCount;
    if (count == 0)
        return CustomFileVerdict::NotCustomized;

    // Current layout: after the user list and the name blocks, up to the end of the file.
    if (walkBlocks(file, CpaFileCustomBlockOffset(header, true), count, location) == BlockWalk::AllOfRegion
        && file.pos() == file.size())
        return CustomFileVerdict::Usable;

    // Older layout: directly after the sections.
    if (walkBlocks(file, CpaFileCustomBlockOffset(header, false), count, location) != BlockWalk::AllOfRegion)
        return CustomFileVerdict::OtherRegion;
    currentLayout = false;
    return CustomFileVerdict::Usable;
}
