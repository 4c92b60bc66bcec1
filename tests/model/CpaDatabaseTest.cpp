/*
 * Checks the adviser's preset rows, which are arranged into slots with the help of a loaded
 * channel plan, and its parameter tables for target bands, TV channels and scan intervals. Each
 * fixture writes its databases and loads the ChannelPlanTree first, because the preset and
 * parameter classes look up bands and destination names in it. Small tables cover pairing,
 * duplicates and absent bands with exact numbers. The final test runs the same path over the
 * shipped databases of regions 1 to 4.
 */
#include "ChpDbFixture.h"

#include "model/ChannelPlanTree.h"
#include "model/CpaParameterDatabase.h"
#include "model/CpaPresetDatabase.h"
#include "common/RecordingModelHost.h"

#include <gtest/gtest.h>

using namespace chpfixture;

namespace {

// The plan the adviser's rows are indexed through: destination 1 with
// bands 1 and 2 enabled, band 3 only in disabled rows.
struct PresetFixture {
    FixtureDb db;
    ChannelPlanTree tree;
    CpaPresetDatabase presets;

    // The tree is loaded before the presets because Load reads the adviser's rows against it. The
    // disabled row puts band 3 in band block 2, so the plan knows the band without having it
    // enabled.
    explicit PresetFixture(const std::vector<PlanRow>& cpaRows)
    {
        PlanRow disabled = cpaRow(1, 3, 2, 1, 1, 0, 500.0);
        disabled.enabled = 0;
        disabled.bandBlockCode = 2;
        disabled.bandBlockIndex = 1;
        db.createChp(QStringLiteral("chp.mdb"),
                     {cpaRow(1, 1, 0, 1, 1, 0, 470.1), cpaRow(1, 2, 1, 1, 1, 0, 480.0), disabled});
        db.createChp(QStringLiteral("cpa.mdb"), cpaRows, true);
        platform::DatabaseConnection c;
        c.open(db.path(QStringLiteral("chp.mdb")));
        tree.LoadChannelPlan(c);
        presets.Load(tree, db.folder(), QStringLiteral("/cpa.mdb"));
    }
};

// Turns a missing row into -1, so that misses and hits fit into one table of expected frequencies.
float mhzOf(const CpaFormatRow* row)
{
    return row ? row->frequency : -1.0f;
}

} // namespace

TEST(CpaPresetDatabase, PairedSlotsWhateverTheRowOrder)
{
    // Adviser group 3 joins plan groups 1 and 2; the rows tie in the query
    // order, so their insertion order decides which comes first.
    for (bool group2First : {false, true}) {
        // Both rows are channel 0 of adviser group 3 and differ only in plan group and frequency.
        // Whichever is inserted first, plan group 1 must get slot 0 and plan group 2 slot 1.
        std::vector<PlanRow> rows{cpaRow(1, 1, 0, 3, 1, 0, 470.100), cpaRow(1, 1, 0, 3, 2, 0, 470.125)};
        if (group2First)
            std::swap(rows[0], rows[1]);
        PresetFixture f(rows);
        const std::vector<CpaChannelEntry>* channels = f.presets.GetGroupChannels(1, 1, 3);
        ASSERT_TRUE(channels);
        ASSERT_EQ(channels->size(), 2u);
        EXPECT_EQ((*channels)[0].frequencyKHz, 470100) << group2First;
        EXPECT_EQ((*channels)[1].frequencyKHz, 470125) << group2First;
    }
}

TEST(CpaPresetDatabase, SlotsClassesAndCodeMaps)
{
    PresetFixture f({
        // Group 3 pairs plan groups 4 and 5: channel 0 and 1 both, channel 2 once.
        cpaRow(1, 1, 0, 3, 4, 0, 470.200), cpaRow(1, 1, 0, 3, 5, 0, 470.300),
        cpaRow(1, 1, 0, 3, 4, 1, 471.200), cpaRow(1, 1, 0, 3, 5, 1, 471.300),
        cpaRow(1, 1, 0, 3, 4, 2, 472.200),
        // A custom group marked "DO": the custom list only; the second row
        // of a slot is ignored.
        cpaRow(1, 1, 0, 6, 1, 0, 470.025, 1, "DO"), cpaRow(1, 1, 0, 6, 1, 0, 470.050, 1, "DO"),
        cpaRow(1, 1, 0, 7, 7, 0, 475.000, 0, "DO"),
        // A band the plan holds only in disabled rows: no entry, left out.
        cpaRow(1, 3, 2, 1, 1, 0, 500.000),
    });
    CpaPresetDatabase& p = f.presets;
    // Nine rows were written. The one of band 3 is not counted, but the ignored second row of
    // group 6 is.
    EXPECT_EQ(p.rowCount, 8);

    struct Case { int g, d, n; float mhz; };
    // The fields are adviser group, plan group, number and frequency. In group 3 a channel takes
    // slots 2n and 2n + 1: plan group 4 with n = 1 reads slot 2 (471.200), plan group 5 with n = 1
    // slot 3 (471.300), and plan group 5 with n = 2 finds slot 5 missing. When the second number
    // is the adviser group itself, n is the slot: {3, 3, 1} reads slot 1, 470.300.
    for (const Case& c : {Case{3, 3, 1, 470.300f}, Case{3, 4, 1, 471.200f}, Case{3, 5, 1, 471.300f},
                          Case{3, 3, 0, 470.200f}, Case{3, 5, 2, -1.0f}, Case{3, 4, 2, 472.200f},
                          Case{6, 9, 0, 470.025f}, Case{9, 9, 0, -1.0f}, Case{3, 3, 99, -1.0f}})
        EXPECT_FLOAT_EQ(mhzOf(p.GetChannelValue(1, 1, c.g, c.d, c.n)), c.mhz) << c.g << " " << c.d << " " << c.n;

    // Paired group: the single row of channel 2 keeps slot 4 only after trimming.
    EXPECT_EQ(p.GetGroupChannels(1, 1, 3)->size(), 5u);
    // 470.025 MHz is 470025 kHz here (470024 in the tree).
    EXPECT_EQ(p.GetGroupChannels(1, 1, 6)->at(0).frequencyKHz, 470025);

    const CpaBandEntry& band = p.entries.at(0).bands.at(0);
    // Preset type 1 makes group 6 custom and outranks its "DO" mark, which puts only group 7 in
    // doGroups. Group 3 is in waGroups through the default memo of cpaRow.
    EXPECT_EQ(band.customGroups, std::vector<quint8>{6});
    EXPECT_EQ(band.doGroups, std::vector<quint8>{7});
    EXPECT_EQ(band.waGroups, std::vector<quint8>{3});
    // Groups are counted by index, so this is the highest group plus one, 7 + 1, including the
    // indexes no row uses.
    EXPECT_EQ(band.groupCount, 8);

    // 255 means that there is no such entry: band 3 has a row in the adviser's table but no
    // enabled one in the plan.
    EXPECT_EQ(p.SelectBandEntry(1, 3), 255);
    EXPECT_EQ(p.SelectBand(1, 3), 255);
    EXPECT_EQ(p.GetGroupChannels(3, 1, 1), nullptr);
    // Band 3 is in the plan in a disabled row only: MapCodeA still answers 2 for it, while
    // MapCodeB gives 0.
    EXPECT_EQ(p.MapCodeA(1, 3), 2);
    EXPECT_EQ(p.MapCodeB(1, 3), 0);
    EXPECT_EQ(p.MapCodeB(1, 1), 1);
    // The name comes from the rows, whose plan group is 1, so adviser group 6 is called "G1" and
    // not "G6".
    EXPECT_EQ(p.GetGroupName(1, 1, 0, 6), QStringLiteral("G1"));
    EXPECT_EQ(p.GetGroupName(1, 1, 0, 99), QString());
    // The container is ordered by kHz, so its first key is the lowest frequency.
    EXPECT_EQ(p.rowsByFrequency.begin()->first, 470025);
}

TEST(CpaPresetDatabase, MissingFileReportedKeepsEmpty)
{
    RecordingModelHost host;
    FixtureDb db;
    ChannelPlanTree tree;
    CpaPresetDatabase p(host);
    EXPECT_EQ(p.Load(tree, db.folder(), QStringLiteral("\\none.mdb")), 0);
    EXPECT_EQ(host.databaseErrors.size(), 1u);
    // After a failed load, lookups answer null instead of reaching into empty tables.
    EXPECT_EQ(p.GetChannelValue(1, 1, 0, 0, 0), nullptr);
}

namespace {

struct ParameterFixture {
    FixtureDb db;
    ChannelPlanTree tree;

    ParameterFixture()
    {
        // The plan knows destinations 2 and 5 only; a test can use any other code to get a
        // destination without a name.
        db.createChp(QStringLiteral("chp.mdb"), {cpaRow(2, 1, 0, 1, 1, 0, 470.1), cpaRow(5, 1, 0, 1, 1, 0, 470.1)});
        platform::DatabaseConnection c;
        c.open(db.path(QStringLiteral("chp.mdb")));
        tree.LoadChannelPlan(c);
        db.exec(QStringLiteral("p.mdb"), kCreateTargetBand);
        db.exec(QStringLiteral("p.mdb"), kCreateTvChannel);
        db.exec(QStringLiteral("p.mdb"),
                QStringLiteral("CREATE TABLE SCAN_PARAMETER (LOCATION_CODE INTEGER, RECEIVER_TYPE INTEGER, "
                               "SIMUKE_CODE INTEGER, BAND_BLOCK_CODE INTEGER, BAND_CODE INTEGER, SCAN_INDEX INTEGER, "
                               "GROUP_INDEX INTEGER, INTERVAL INTEGER, START_CH INTEGER, END_CH INTEGER, BAND_NAME "
                               "TEXT, GROUP_NAME TEXT)"));
    }
    void target(int code, int bandCode, int bandIndex, int start, int end)
    {
        db.exec(QStringLiteral("p.mdb"), QStringLiteral("INSERT INTO TARGET_BAND VALUES (1,?,?,?,'x',?,25,?,0)"),
                {code, bandCode, bandIndex, start, end});
    }
    // Start and end are in MHz. The width is their difference and the start doubles as FIRST_FREQ:
    // tv(0, 470, 476) stores a width of 6.
    void tv(int index, int start, int end)
    {
        db.exec(QStringLiteral("p.mdb"),
                QStringLiteral("INSERT INTO TV_CHANNEL VALUES (?, 'TV', ?, ?, ?, 1, 1, 1, 1, 1, ?, 25, 0, 470, 1, 0, "
                               "0, 1)"),
                {index, start, end, end - start, start});
    }
    void scan(int code, int interval)
    {
        db.exec(QStringLiteral("p.mdb"),
                QStringLiteral("INSERT INTO SCAN_PARAMETER VALUES (1, 0, ?, 1, 3, 0, 1, ?, 0, 23, 'B', 'G')"),
                {code, interval});
    }
    CpaParameterDbSettings settings() const
    {
        const QString p = QStringLiteral("/p.mdb");
        return {db.folder(), p, p, p, 1};
    }
};

} // namespace

TEST(CpaParameterDatabase, TargetBandsGridAndTvChannels)
{
    ParameterFixture f;
    f.target(2, 3, 0, 470, 600);
    f.target(5, 3, 0, 470, 600);
    f.target(7, 3, 0, 470, 600);
    f.target(2, 4, 1, 600, 710);
    f.tv(0, 470, 476);
    f.tv(1, 476, 482);
    f.tv(2, 800, 806); // outside the target bands: marks nothing
    CpaParameterDatabase p(nullptr, &f.tree, f.settings());
    p.Reset(CpaParameterKind::TargetBand);
    // One entry for each band, taken from its first destination: band 3 is listed by three
    // destinations and keeps code 2, while bandDestinations holds all three. Destination 7 is not
    // in the plan, so its name is empty.
    ASSERT_EQ(p.targetBands.size(), 2u);
    EXPECT_EQ(p.targetBands[0].simukeCode, 2);
    EXPECT_EQ(p.bandDestinations.value(3).codes, (std::vector<quint8>{2, 5, 7}));
    EXPECT_EQ(p.bandDestinations.value(3).names, (QStringList{"D2", "D5", ""}));
    // The bands span 470 to 710 MHz with 40 points to a MHz, both ends included: 240 * 40 + 1 =
    // 9601.
    EXPECT_EQ(p.gridPoints, 9601);
    EXPECT_EQ(p.availabilityMap.size(), 9682u);

    // The marker shows which points the next Reset writes. That step uses the grid sized by the
    // target bands, so they are read first. A channel of 6 MHz covers 6 * 40 = 240 points: channel
    // 0 has 0 to 239, channel 1 has 240 to 479, and point 480 keeps the marker.
    std::fill(p.gridMap.begin(), p.gridMap.end(), 0xEE);
    p.Reset(CpaParameterKind::TvChannel);
    EXPECT_EQ(p.tvChannelCount, 3);
    EXPECT_EQ(p.gridMap[0], 0);
    EXPECT_EQ(p.gridMap[239], 0);
    EXPECT_EQ(p.gridMap[240], 1);
    EXPECT_EQ(p.gridMap[479], 1);
    EXPECT_EQ(p.gridMap[480], 0xEE);
    EXPECT_EQ(p.gridMap.back(), 3);
    EXPECT_EQ(p.tvChannels.size(), 4u);
    // Side by side on the axis by their widths, the closing row after them.
    EXPECT_EQ(p.tvChannels[1].axisStart, 6);
    // The axis ignores gaps in frequency: channel 2 starts at 800 MHz but follows directly at 6 +
    // 6 = 12. The closing row begins where it ends, at 18 and 806 MHz.
    EXPECT_EQ(p.tvChannels[2].axisStart, 12);
    EXPECT_EQ(p.tvChannels[3].axisStart, 18);
    EXPECT_EQ(p.tvChannels[3].startFreq, 806);
    EXPECT_EQ(p.tvChannels[3].width, 0);
    EXPECT_EQ(p.peakSlots.size(), 4u);
}

TEST(CpaParameterDatabase, ScanIntervals)
{
    struct Case { std::vector<int> intervals; std::vector<quint8> list; int header; };
    // Zeros and repeats stay out of the list but still count as scan rows: 125, 0, 250, 125 gives
    // four rows and the list 125, 250. The header takes 250, not the 125 of the last row read;
    // with no usable interval it stays at 125.
    for (const Case& c : {Case{{125, 0, 250, 125}, {125, 250}, 250}, Case{{0, 0}, {}, 125}}) {
        ParameterFixture f;
        int code = 1;
        for (int interval : c.intervals)
            f.scan(code++, interval);
        CpaParameterDatabase p(nullptr, &f.tree, f.settings());
        p.Reset(CpaParameterKind::ScanParameter);
        EXPECT_EQ(p.scanParameters.size(), c.intervals.size());
        EXPECT_EQ(p.intervals, c.list);
        EXPECT_EQ(int(p.header.scanIntervalKhz), c.header);
    }
}

TEST(CpaParameterDatabase, ReceiverList)
{
    ParameterFixture f;
    CpaParameterDatabase p(nullptr, &f.tree, f.settings());
    CpaReceiverSource named{0x0300007f, 5, "Stage left"};
    // The address has its first byte lowest: 0x7f is printed first as 127 and 0x02 last as 2. That
    // text in angle brackets stands in for the empty name.
    CpaReceiverSource nameless{0x0200007f, 9, {}};
    EXPECT_EQ(p.BuildReceiverList({named, nameless}), 2);
    EXPECT_EQ(p.receivers[0].name, QStringLiteral("Stage left"));
    EXPECT_EQ(p.receivers[0].destinationPosition, 5);
    EXPECT_EQ(p.receivers[1].name, QStringLiteral("<127.0.0.2>"));
    EXPECT_EQ(p.receivers[1].destinationPosition, 255);
}

class ShippedAdviser : public ::testing::TestWithParam<int> {};

TEST_P(ShippedAdviser, LoadsPresetsAndParameters)
{
    const int region = GetParam();
    RecordingModelHost host;
    platform::DatabaseConnection c;
    // The connection is opened with a real path here, so the backslash of the configured name
    // becomes a slash; presets.Load below takes the name as configured.
    c.open(programFolder() + shippedChp(region).replace(QLatin1Char('\\'), QLatin1Char('/')));
    ChannelPlanTree tree(host);
    tree.LoadChannelPlan(c);
    CpaPresetDatabase presets(host);
    EXPECT_GT(presets.Load(tree, programFolder(), shippedCpa(region)), 1000);
    EXPECT_EQ(presets.rowsByFrequency.begin()->first, 470025); // 470024 in the tree

    // Every adviser group 7 pairs groups 4 and 5 with the lower one first.
    int paired = 0;
    for (const CpaDestinationBandEntry& e : presets.entries)
        for (const CpaBandEntry& b : e.bands)
            if (b.groups.size() > 7) {
                // Groups are indexed by adviser group, hence the size check before this access.
                // Each channel fills two neighbouring slots, so the size must be even, and every
                // even slot must hold plan group 4.
                const CpaGroupEntry& g = b.groups[7];
                EXPECT_EQ(b.doCount, 3);
                EXPECT_EQ(b.waCount, 4);
                ASSERT_EQ(g.channels.size() % 2, 0u);
                for (size_t i = 0; i < g.channels.size(); i += 2) {
                    EXPECT_LT(g.channels[i].frequencyKHz, g.channels[i + 1].frequencyKHz);
                    EXPECT_EQ(g.channels[i].row->groupIndex, 4);
                }
                ++paired;
            }
    // Without this, the loop would also pass if no band had a group 7.
    EXPECT_GT(paired, 0);

    const QString folder = programFolder();
    CpaParameterDatabase p(&presets, &tree,
                           {folder, QStringLiteral("\\CpaTarget.mdb"), QStringLiteral("\\CpaTvChannel.mdb"),
                            QStringLiteral("\\CpaScan.mdb"), region},
                           host);
    // Target bands come first because they set up the grid that the TV channels are marked in.
    p.Reset(CpaParameterKind::TargetBand);
    p.Reset(CpaParameterKind::TvChannel);
    p.Reset(CpaParameterKind::ScanParameter);
    EXPECT_TRUE(host.databaseErrors.empty());
    // TV channels, and a row for each band that holds none.
    const int tvCounts[] = {41, 24, 29, 24};
    EXPECT_EQ(p.tvChannelCount, tvCounts[region - 1]);
    EXPECT_EQ(p.firstMHz, 470);
    const int lastMHz[] = {714, 663, 832, 702};
    EXPECT_EQ(p.lastMHz, lastMHz[region - 1]);
    // For region 1 this is (714 - 470) * 40 + 1 = 9761 points.
    EXPECT_EQ(p.gridPoints, (p.lastMHz - 470) * 40 + 1);
    EXPECT_EQ(int(p.header.scanIntervalKhz), 25);
    EXPECT_FALSE(p.scanParameters.empty());
}

INSTANTIATE_TEST_SUITE_P(Regions, ShippedAdviser, ::testing::Values(1, 2, 3, 4));
