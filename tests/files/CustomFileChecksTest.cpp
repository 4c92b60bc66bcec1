// The checks of settings and adviser files before their custom blocks are exported.
#include "CustomFileBytes.h"

#include "files/CustomFileChecks.h"

#include <QBuffer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Region and TV channel count are what the cases vary; the band block code stays 6. Both arguments
// are narrowed to eight bits, so a value outside 0 to 255 would wrap without notice.
QByteArray block(int region, int tvCount = 2)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = std::uint8_t(region);
    image.header.bandBlockCode = 6;
    image.header.tvChannelCount = std::uint8_t(tvCount);
    return customfiles::block(image);
}

// Two sections of 8-byte records, one user frequency and the name blocks in the current layout.
QByteArray cpaFile(int customBlocks, const QByteArray& blocks, bool currentLayout)
{
    CpaFileHeader h;
    // Initialise first and set the counts afterwards, so that the written header carries the
    // counts given here.
    InitCpaFileHeader(h, 1);
    h.bandCount = 1;
    h.channelCount = 1;
    h.userFrequencyCount = 1;
    h.customBlockCount = std::uint32_t(customBlocks);
    QByteArray bytes(reinterpret_cast<const char*>(&h), sizeof h);
    // One band and one channel record of 8 bytes each, 16 in all. This length has to follow the
    // two counts above.
    bytes.append(QByteArray(16, '\x11'));
    // 8 bytes for the one user frequency and 64 for the names. The header is the same with or
    // without them, so a check can tell the two layouts apart only by where the blocks lie.
    if (currentLayout)
        bytes.append(QByteArray(8 + 64, '\x22'));
    return bytes + blocks;
}

CustomFileVerdict checkSettings(QByteArray bytes)
{
    // QBuffer works on the array it is pointed at, so the by-value parameter keeps the bytes alive
    // until the check returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CheckSettingsFileBlocks(buffer, 1);
}

CustomFileVerdict checkCpa(QByteArray bytes, bool& currentLayout)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Starts as true, so a false seen by the caller was set by the check itself.
    currentLayout = true;
    return CheckCpaFileBlocks(buffer, 1, currentLayout);
}

} // namespace

TEST(CustomFileChecks, SettingsFiles)
{
    // The second block has no TV channels, so the blocks of one file differ in more than their
    // position.
    const QByteArray two = block(1) + block(1, 0);
    struct Case {
        const char* what;
        QByteArray file;
        CustomFileVerdict verdict;
    };
    // Blocks that are missing, cut short or negative in number count as another region, not as an
    // uncustomized file. The header cut to 30 bytes ends before the block count at offset 36, so
    // nothing says that blocks exist and the verdict is NotCustomized.
    const Case cases[] = {
        {"two blocks of the region", customfiles::settingsFileBytes(2, two), CustomFileVerdict::Usable},
        {"blocks followed by more sections", customfiles::settingsFileBytes(2, two + QByteArray(40, '\0')), CustomFileVerdict::Usable},
        {"no custom block", customfiles::settingsFileBytes(0, two), CustomFileVerdict::NotCustomized},
        {"a block of another region", customfiles::settingsFileBytes(2, block(1) + block(3)), CustomFileVerdict::OtherRegion},
        {"fewer blocks than counted", customfiles::settingsFileBytes(3, two), CustomFileVerdict::OtherRegion},
        {"a block cut short", customfiles::settingsFileBytes(1, block(1).left(300)), CustomFileVerdict::OtherRegion},
        {"a negative count", customfiles::settingsFileBytes(-1, two), CustomFileVerdict::OtherRegion},
        {"a header cut short", customfiles::settingsFileBytes(2, two).left(30), CustomFileVerdict::NotCustomized},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSettings(c.file), c.verdict) << c.what;
}

TEST(CustomFileChecks, AdviserFilesAndTheirLayouts)
{
    const QByteArray two = block(1) + block(1, 3);
    struct Case {
        const char* what;
        QByteArray file;
        CustomFileVerdict verdict;
        bool currentLayout;
    };
    // The flag turns false only where the older layout was found usable. The older files that
    // fail, with a foreign region or a count of 3 over two blocks, still report true.
    const Case cases[] = {
        {"current layout up to the end", cpaFile(2, two, true), CustomFileVerdict::Usable, true},
        {"blocks right after the sections", cpaFile(2, two, false), CustomFileVerdict::Usable, false},
        // Bytes after the blocks of the current layout do not fit it; read as the older layout
        // they are the user list and name blocks, which hold no record of this region.
        {"current layout with trailing bytes", cpaFile(2, two + QByteArray(4, '\0'), true),
         CustomFileVerdict::OtherRegion, true},
        {"no custom block", cpaFile(0, two, true), CustomFileVerdict::NotCustomized, true},
        {"a block of another region", cpaFile(2, block(1) + block(2), false), CustomFileVerdict::OtherRegion, true},
        {"fewer blocks than counted", cpaFile(3, two, false), CustomFileVerdict::OtherRegion, true},
        {"a header cut short", cpaFile(2, two, true).left(40), CustomFileVerdict::NotCustomized, true},
    };
    for (const Case& c : cases) {
        bool currentLayout = true;
        EXPECT_EQ(checkCpa(c.file, currentLayout), c.verdict) << c.what;
        // Compared for failing files too, since the flag's value after a refusal is part of what
        // is expected.
        EXPECT_EQ(currentLayout, c.currentLayout) << c.what;
    }
}
