/*
 * Checks the parameter tables behind the spectrum scan at three levels: the scan conditions as raw
 * bytes, the tables built from the fixture's database, and the scan windows of four shipped
 * regions. The database tests follow one path: SetSources names the tables and the host that
 * collects errors, then Load runs by number and fills the public fields that the checks read. The
 * shipped-region test joins two sources, matching each scan window to a group of the channel plan
 * tree and recomputing its frequencies point by point.
 */
#include "chplan/AdviserFixture.h"
#include "common/RecordingModelHost.h"
#include "spectrum/SpectrumParameterDatabase.h"

#include <QByteArray>
#include <QSet>
#include <cstring>
#include <gtest/gtest.h>

using namespace adviserfixture;

// The conditions are read as bytes at fixed offsets rather than by field name, so a moved, resized
// or repacked field fails here even when its default value is still right.
TEST(SpectrumParameterDatabase, ScanConditionsDefaults)
{
    SpectrumParameterDatabase p;
    const auto* b = reinterpret_cast<const quint8*>(&p.conditions);
    // Sixteen bytes are compared: "spa", the padding spaces and the closing zero, so the padding
    // counts as well as the text.
    EXPECT_EQ(0, std::memcmp(b, "spa            \0", 16));
    struct Field { size_t at; int width; unsigned value; };
    for (const Field& f : {Field{29, 1, 1}, Field{30, 1, 1}, Field{31, 2, 125}, Field{33, 1, 0}, Field{34, 1, 0},
                           Field{35, 1, 2}, Field{36, 1, 1}, Field{37, 2, 250}, Field{39, 1, 1}, Field{40, 2, 500},
                           Field{42, 1, 1}, Field{43, 2, 125}, Field{45, 1, 20}, Field{139, 1, 0}}) {
        unsigned v = b[f.at];
        // Two-byte fields are low byte first: 500 at offset 40 is F4 01, read as 0xF4 | 0x01 << 8.
        if (f.width == 2)
            v |= unsigned(b[f.at + 1]) << 8;
        EXPECT_EQ(v, f.value) << f.at;
    }
    EXPECT_EQ(p.stepKHz, 25);
    // One column per 25 kHz step gives 1000 / 25 = 40 columns in a MHz.
    EXPECT_EQ(p.columnsPerMHz, 40);
    EXPECT_EQ(p.marginColumns, 40);
}

TEST(SpectrumParameterDatabase, FixtureGridTvAndIntervals)
{
    Adviser a; // its parameter tables, read by the analyzer's twin
    SpectrumParameterDatabase p;
    RecordingModelHost host;
    p.SetSources(&a.presets, &a.tree, nullptr, a.settings(), &host);
    EXPECT_EQ(p.Load(0), 2);
    EXPECT_EQ(p.Load(1), 40);
    EXPECT_EQ(p.Load(3), 2);
    EXPECT_TRUE(host.databaseErrors.empty());

    EXPECT_EQ(p.firstMHz, 470);
    EXPECT_EQ(p.lastMHz, 714);
    // (714 - 470) MHz x 40 columns + 1 = 9761, so the column at the last frequency itself is
    // included.
    EXPECT_EQ(p.columnCount, 9761);
    // 9842 is 81 more than columnCount: 40 margin columns for each of two sides, and one more.
    EXPECT_EQ(p.availability.size(), 9842u);
    // 470-476 MHz marks 240 columns; the last column holds the TV count.
    EXPECT_EQ(std::count(p.columnTv.begin(), p.columnTv.begin() + 480, 0), 240);
    // Index 239 is the last column below 476 MHz (6 x 40 = 240 columns from 0), so the position
    // changes exactly at 240.
    EXPECT_EQ(p.columnTv[239], 0);
    EXPECT_EQ(p.columnTv[240], 1);
    EXPECT_EQ(p.columnTv.back(), 40);
    // The 40 TV channels are followed by one closing entry, which has width 0 and carries the
    // summed width in axisStart.
    ASSERT_EQ(p.tvChannels.size(), 41u);
    EXPECT_EQ(p.tvChannels.back().axisStart, 240); // the widths of the 40 channels
    EXPECT_EQ(p.tvChannels.back().width, 0);
    EXPECT_EQ(p.tvChannels.back().startFreq, 710);
    EXPECT_EQ(p.tvChannels.back().selectEnable, 1);
    EXPECT_EQ(p.intervals, (std::vector<quint8>{25, 125}));
    EXPECT_EQ(+p.conditions.intervalKHz, 125);
    // The key packs two codes into one integer, the first in the high byte: 1 << 8 | 25 = 281.
    EXPECT_EQ(p.scanBands.value(1 << 8 | 25), 11);
    EXPECT_EQ(p.bandDestinations.value(12).codes, std::vector<quint8>{1});
    for (const SpectrumTraceMap* map : {p.liveMap.get(), p.data1Map.get(), p.data2Map.get()})
        EXPECT_EQ(map->tvFirstColumn.size(), 41u);
    EXPECT_EQ(p.tvOtherDevices.size(), 41u);

    // The address is in network order: stored low byte first, 0x0200007f is 7f 00 00 02, which is
    // 127.0.0.2. With no name given, the list shows that address in angle brackets.
    CpaReceiverSource nameless{0x0200007f, 9, {}};
    EXPECT_EQ(p.BuildReceiverList({nameless}), 1);
    EXPECT_EQ(p.receivers[0].name, QStringLiteral("<127.0.0.2>"));
    EXPECT_EQ(p.receivers[0].destinationPosition, 255);
}

TEST(SpectrumParameterDatabase, MissingFileReportedAndTablesStayEmpty)
{
    SpectrumParameterDatabase p;
    RecordingModelHost host;
    p.SetSources(nullptr, nullptr, nullptr, {QStringLiteral("/nowhere"), QStringLiteral("/x.mdb"),
                                             QStringLiteral("/x.mdb"), QStringLiteral("/x.mdb"), 1},
                 &host);
    // A file that cannot be opened gives a count of 0 and one error at the host; the column grid
    // is not set up.
    EXPECT_EQ(p.Load(0), 0);
    EXPECT_EQ(p.columnCount, 0);
    EXPECT_EQ(host.databaseErrors.size(), 1u);
}

using ShippedScanWindows = ShippedRegionTest;

// Every scan window, read point by point as the scan data are (the plan's
// channel i of the window's band and group, or base + i x interval where the
// plan has none), gives ascending frequencies on its interval inside its band;
// and no band code is one the scans or the devices treat specially.
TEST_P(ShippedScanWindows, AscendOnTheirIntervalInsideTheirBand)
{
    const int region = GetParam();
    SpectrumParameterDatabase p;
    p.SetSources(nullptr, &tree, nullptr, chpfixture::shippedParameterTables(region), &host);
    p.Load(0);
    p.Load(1);
    p.Load(3);
    ASSERT_TRUE(host.databaseErrors.empty());
    ASSERT_FALSE(p.scanParameters.empty());

    // These codes must not turn up as ordinary bands. They are checked in all three places a band
    // code comes from: the target bands, the channel plan and the scan windows.
    const QSet<int> excluded{1, 2, 3, 65, 66, 68, 72, 106, 107, 108, 109, 255};
    QHash<int, std::pair<qint64, qint64>> edges;
    for (const TargetBandRow& b : p.targetBands) {
        EXPECT_FALSE(excluded.contains(b.bandCode)) << b.bandCode;
        // Band edges are given in MHz and kept in kHz, the unit of the point frequencies compared
        // with them below.
        edges[b.bandCode] = {qint64(b.startFreq) * 1000, qint64(b.endFreq) * 1000};
    }
    for (const ChannelPlanRegion& r : tree.regions)
        for (const ChannelPlanBandBlock& bb : r.bandBlocks)
            for (const ChannelPlanBand& b : bb.bands)
                EXPECT_FALSE(excluded.contains(b.bandCode)) << b.bandCode;

    int windows = 0;
    for (const ScanParameterRow& w : p.scanParameters) {
        EXPECT_FALSE(excluded.contains(w.bandCode)) << w.bandCode;
        // The group is found by destination, band block, band and group index together; a window
        // without a matching group leaves the pointer null and ends the test.
        const ChannelPlanGroup* group = nullptr;
        for (const ChannelPlanRegion& r : tree.regions)
            if (r.destinationCode == w.simukeCode)
                for (const ChannelPlanBandBlock& bb : r.bandBlocks)
                    for (const ChannelPlanBand& b : bb.bands)
                        for (const ChannelPlanGroup& g : b.groups)
                            if (bb.bandBlockCode == w.bandBlockCode && b.bandCode == w.bandCode
                                && g.groupIndex == w.groupIndex)
                                group = &g;
        ASSERT_NE(group, nullptr) << w.simukeCode << "/" << int(w.bandBlockCode) << "/" << int(w.bandCode) << "/"
                                  << int(w.groupIndex);
        // Checked before the lookup below, because operator[] would insert edges of 0 and 0 for an
        // unknown band.
        ASSERT_TRUE(edges.contains(w.bandCode));
        // Returns 0 for an index the plan does not list, which the loop below takes as the signal
        // to compute the frequency.
        const auto channelKHz = [&](int i) -> qint64 {
            for (const auto& [index, ch] : group->channels)
                if (index == i)
                    return MhzToKhz(ch.frequency);
            return 0;
        };
        // Channel 0 must exist: it is the start of every computed point and the origin of the
        // interval grid.
        const qint64 base = channelKHz(0);
        ASSERT_GT(base, 0);
        // The interval is a divisor below, so zero has to be stopped here.
        ASSERT_GT(w.interval, 0);
        qint64 previous = 0;
        // Points are counted from 0 and include both ends: startCh 0 and endCh 23 give 24 points.
        for (int i = 0; i <= w.endCh - w.startCh; ++i) {
            qint64 f = channelKHz(i);
            // With a base of 470000 kHz and an interval of 125, a missing channel 3 becomes 470000
            // + 3 x 125 = 470375.
            if (f == 0)
                f = base + qint64(i) * w.interval;
            EXPECT_GT(f, previous) << w.groupName.toStdString() << " point " << i;
            EXPECT_EQ((f - base) % w.interval, 0) << f;
            EXPECT_GE(f, edges[w.bandCode].first);
            EXPECT_LE(f, edges[w.bandCode].second);
            previous = f;
        }
        ++windows;
    }
    // Without this count the test would also pass if hardly any windows had been loaded.
    EXPECT_GT(windows, 10);
}

INSTANTIATE_TEST_SUITE_P(Regions, ShippedScanWindows, ::testing::Values(1, 2, 3, 4));
