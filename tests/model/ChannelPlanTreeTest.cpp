/*
 * Builds small channel-plan databases in a temporary folder, loads them into a ChannelPlanTree and
 * checks what the load leaves behind and how the lookups answer. The loaded state has two sides:
 * regions built from enabled rows, and the code maps under Codes(), some of which also take
 * disabled rows. One hand-written plan serves several tests, and two of them alter it to provoke
 * an edge case. Failure tests load with a recording host and count the errors it received. The
 * last test repeats the load with the plans shipped for regions 1 to 4.
 */
#include "ChpDbFixture.h"
#include "common/RecordingModelHost.h"

#include "config/Config.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"
#include "model/CpaRecords.h"
#include "platform/DebugOutput.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <set>
#include <sys/stat.h>

using namespace chpfixture;

namespace {

// Derives the names from the numbers, so expected values can be read off the call: code 2 gives
// "D2", and channel 0 gives channelName "01" because the name counts from 1 while the index counts
// from 0. bandBlockIndex is set to the band block code, so these rows cannot tell the two apart.
PlanRow row(int type, int code, int simukeIndex, int bbCode, int bandCode, int bandIndex, int group, int channel,
            double mhz, int enabled = 1)
{
    PlanRow r;
    r.receiverType = type;
    r.simukeName = QStringLiteral("D%1").arg(code);
    r.simukeCode = code;
    r.simukeIndex = simukeIndex;
    r.bandBlockName = QStringLiteral("BB%1").arg(bbCode);
    r.bandBlockCode = bbCode;
    r.bandBlockIndex = bbCode;
    r.bandName = QStringLiteral("B%1").arg(bandCode);
    r.bandCode = bandCode;
    r.bandIndex = bandIndex;
    r.groupName = QStringLiteral("%1").arg(group, 2, 10, QLatin1Char('0'));
    r.groupIndex = group;
    r.channelName = QStringLiteral("%1").arg(channel + 1, 2, 10, QLatin1Char('0'));
    r.channelIndex = channel;
    r.frequency = mhz;
    r.enabled = enabled;
    return r;
}

// A plan that shows the edges: destination 2 only disabled; type 1 only
// disabled; SIMUKE_INDEX 3 shared by types 2 and 3; base frequency 470.025
// in band 1 group 1 of two destinations.
std::vector<PlanRow> edgePlan()
{
    // The positions used by the tests follow from these rows: region 0 is destination 1, with
    // bands 1 and 2 in band block 1 and band 3 in band block 2; region 1 joins codes 33 and 49.
    // Adding or moving a row shifts the expected positions and can change which row comes first
    // for a group.
    return {
        row(0, 1, 1, 1, 1, 1, 1, 0, 470.025),
        row(0, 1, 1, 1, 1, 1, 1, 1, 470.500),
        row(0, 1, 1, 1, 1, 1, 2, 0, 471.000),
        row(0, 1, 1, 1, 2, 2, 1, 0, 480.000),
        row(0, 1, 1, 2, 3, 1, 1, 0, 500.000),
        row(0, 2, 2, 1, 1, 1, 1, 0, 470.100, 0),
        row(0, 2, 2, 1, 4, 2, 1, 0, 490.000, 0),
        row(1, 17, 17, 1, 1, 1, 1, 0, 470.200, 0),
        row(2, 33, 3, 1, 1, 1, 1, 0, 470.300),
        row(3, 49, 3, 1, 1, 1, 1, 1, 470.400),
    };
}

// Answers from two sets that a test can refill between calls. Group 2 is the fixed favourite,
// while band blocks and channels all pass and so never sway a choice.
struct Recommend : ChannelPlanRecommendation {
    std::set<int> destinations, bands;
    bool IsRecommendedDestination(int c) const override { return destinations.count(c) > 0; }
    bool IsRecommendedBandBlock(int) const override { return true; }
    bool IsRecommendedBand(int c) const override { return bands.count(c) > 0; }
    bool IsRecommendedGroup(int, int g) const override { return g == 2; }
    bool IsRecommendedChannel(int, int, int) const override { return true; }
};

} // namespace

TEST(ChannelPlanTree, EdgePlanMapsAndTree)
{
    FixtureDb db;
    db.createChp(QStringLiteral("plan.mdb"), edgePlan());
    platform::DatabaseConnection c;
    c.open(db.path(QStringLiteral("plan.mdb")));
    ChannelPlanTree tree;
    const QStringList cleared = tree.LoadChannelPlan(c);

    // Type position 1 has only disabled rows: DEZ-M08CK alone goes.
    EXPECT_EQ(cleared, QStringList{QStringLiteral("DEZ-M08CK")});

    // Destination 2 is not in the tree but is in the all-rows maps.
    EXPECT_FALSE(tree.HasRegion(2));
    // These maps are filled from disabled rows too, so code 2 resolves to a name, an index and a
    // band block although no region exists for it.
    EXPECT_EQ(tree.Codes().codeToSimukeName.value(2), QStringLiteral("D2"));
    EXPECT_EQ(tree.Codes().codeToSimukeIndex.value(2), 2);
    EXPECT_EQ(tree.Codes().simukeNameToCode.value(QStringLiteral("D2")), 2);
    EXPECT_EQ(tree.Codes().destinationBandBlocks.value(2), std::vector<quint8>{1});
    // The key holds the destination in the low byte and the band code in the next one; << binds
    // tighter than |, so this is 2 | 1024 = 1026. Band 4 occurs only in a disabled row, which is
    // why the all-rows map has it and the two maps checked next do not.
    EXPECT_TRUE(tree.Codes().bandBlockOfBandAll.contains(2 | 4 << 8));
    EXPECT_FALSE(tree.Codes().bandSequenceMap.contains(2 | 4 << 8));
    EXPECT_FALSE(tree.Codes().bandCodeToName.contains(4));

    // Regions: destination 1 (type 0), then SIMUKE_INDEX 3 shared by types 2 and 3.
    ASSERT_EQ(tree.regionCount, 2);
    // The shared region takes the code of its first row, 33, and merges the channels of both
    // types: channel 0 at 470.300 from type 2 and channel 1 at 470.400 from type 3.
    EXPECT_EQ(tree.regions[1].destinationCode, 33);
    EXPECT_EQ(tree.regions[1].bandBlocks[0].bands[0].groups[0].channels.size(), 2u);
    EXPECT_EQ(tree.receiverTypes.size(), 4u);
    // Type 3 has its entry but lists no region, because its only row joined the region that type 2
    // had opened.
    EXPECT_EQ(tree.receiverTypes[3].regionPositions.size(), 0u);

    // 470.025 MHz read in single precision truncates to 470024 kHz; first row wins.
    EXPECT_EQ(tree.Codes().groupBaseFrequencies.value(1 | 1 << 8), 470024);
    // As a float, 470.025 is about 470.024994, which is why truncation gives 470024;
    // CpaFrequencyKHz gives 470025 for the same float. A value whose kHz count does not fit 32
    // bits (2.5e14 MHz is 2.5e17 kHz) and a NaN both give 0.
    EXPECT_EQ(CpaFrequencyKHz(static_cast<float>(470.025)), 470025);
    EXPECT_EQ(CpaFrequencyKHz(2.5e14f), 0);
    EXPECT_EQ(CpaFrequencyKHz(std::numeric_limits<float>::quiet_NaN()), 0);

    // Band sequence numbers and the code maps.
    EXPECT_EQ(tree.Codes().bandSequenceMap.value(1 | 1 << 8), 0);
    EXPECT_EQ(tree.Codes().bandSequenceMap.value(1 | 2 << 8), 1);
    // The sequence runs on across band blocks: bands 1 and 2 of block 1 take 0 and 1, then band 3
    // of block 2 takes 2.
    EXPECT_EQ(tree.Codes().bandSequenceMap.value(1 | 3 << 8), 2);
    EXPECT_EQ(tree.Codes().bandBlockOfBandEnabled.value(1 | 3 << 8), 2 | 2 << 8);
    // The bytes are the other way round from the band keys: band block 2 is in the low byte and
    // destination 1 in the high one, 2 | 256 = 258.
    EXPECT_EQ(tree.Codes().bandBlockIndexMap.value(2 | 1 << 8), 2);
}

TEST(ChannelPlanTree, Lookups)
{
    FixtureDb db;
    db.createChp(QStringLiteral("plan.mdb"), edgePlan());
    platform::DatabaseConnection c;
    c.open(db.path(QStringLiteral("plan.mdb")));
    ChannelPlanTree tree;
    tree.LoadChannelPlan(c);

    EXPECT_EQ(tree.FindRegionIndex(33), 1);
    // An unknown code gives 0, the same answer as for the first region, so a caller that must tell
    // a miss from a hit needs HasRegion.
    EXPECT_EQ(tree.FindRegionIndex(99), 0);
    EXPECT_EQ(tree.FindRegionIndexBySimukeIndex(3), 1);
    EXPECT_EQ(tree.GetFirstBandBlockCode(1), 1);
    EXPECT_EQ(tree.HasBandBlock(1, 2), 1);
    EXPECT_EQ(tree.HasBandBlock(1, 5), 0);
    // Ordinals count from 1, which leaves 0 free to mean absent.
    EXPECT_EQ(tree.GetBandBlockOrdinal(1, 2), 2);
    EXPECT_EQ(tree.GetBandBlockOrdinal(1, 7), 0);
    EXPECT_EQ(tree.GetBandBlockCodeOfBand(1, 3), 2);
    EXPECT_EQ(tree.GetBandBlockCodeOfBand(1, 9), 0);

    // Band code 255 means no band: -1 and band block 0 current.
    tree.ResolveBand(2, 0, 0);
    EXPECT_EQ(tree.currentBandBlock(), 1);
    EXPECT_EQ(tree.FindBandIndex(0, 255), -1);
    EXPECT_EQ(tree.currentBandBlock(), 0);
    // The lookup also moves state: band 3 sits in the block at position 1, so that block becomes
    // current, and the result 1 is the band's index inside it.
    EXPECT_EQ(tree.FindBandIndex(0, 3), 1);
    EXPECT_EQ(tree.currentBandBlock(), 1);
    EXPECT_EQ(tree.FindBandIndex(0, 9), -1);

    struct Case { int bbCode, bandIndex, expected, block; };
    // The order of the cases matters, because a bbCode of -1 keeps the current block: the last
    // case works in block 1 only because the case before it selected band block 2. A band index
    // the block does not hold falls back to its first band, so 0 and 7 both give 1 in block 0.
    for (const Case& k : {Case{0, 2, 2, 0}, Case{0, 0, 1, 0}, Case{0, 7, 1, 0}, Case{2, 1, 1, 1}, Case{-1, 5, 1, 1}}) {
        EXPECT_EQ(tree.ResolveBand(k.bbCode, 0, k.bandIndex), k.expected) << k.bbCode << " " << k.bandIndex;
        EXPECT_EQ(tree.currentBandBlock(), k.block);
    }

    // The loop left block 1 current, which holds band 3 only. GetBandCode is given no block, so
    // block 0 must be current again for index 2 to find band 2; the unknown index 9 falls back to
    // the first band, code 1.
    tree.ResolveBand(0, 0, 0);
    EXPECT_EQ(tree.GetBandCode(0, 2), 2);
    EXPECT_EQ(tree.GetBandCode(0, 9), 1);
    EXPECT_EQ(tree.FindBandPosition(0, 2), 1);
    EXPECT_EQ(tree.FindGroupPosition(0, 0, 2), 1);
    EXPECT_EQ(tree.FindGroupPosition(0, 0, 9), -1);
    EXPECT_EQ(tree.GetFirstGroup(1, 0), 1);
    EXPECT_EQ(tree.GetFirstChannel(1, 0, 1), 0);
    EXPECT_EQ(tree.GetFirstChannel(1, 0, 9), -1);
    EXPECT_EQ(tree.GetFirstChannelOfGroup(1, -1, 1), -1);
    EXPECT_FLOAT_EQ(tree.GetChannelNode(1, 0, 1, 1).frequency, 470.5f);
    EXPECT_EQ(tree.GetChannelNode(1, 0, 1, 1).groupName, QStringLiteral("01"));
    // A miss gives a node whose index is -1, so callers test the index before they use the other
    // fields.
    EXPECT_EQ(tree.GetChannelNode(1, 0, 1, 9).channelIndex, -1);
    EXPECT_EQ(tree.GetGroupNode(1, 0, 9).groupIndex, -1);
    EXPECT_EQ(tree.GetBandNode(9, 0).bandIndex, -1);
    // The last channel is taken across band blocks: it is the single channel of band 3 in block 2.
    EXPECT_FLOAT_EQ(tree.GetLastChannelNode(1).frequency, 500.0f);

    int group = 0, channel = 0;
    EXPECT_EQ(tree.GetDefaultGroupChannel(1, 1, group, channel), 1);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(channel, 0);
    // The return value is 1 here as well, so only group and channel, both -1, show that no band
    // was given.
    EXPECT_EQ(tree.GetDefaultGroupChannel(1, 255, group, channel), 1);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(channel, -1);

    // With the display setting on: first recommended, else first of the type.
    EXPECT_EQ(tree.GetDestinationCodeForReceiverType(5), 0);
    Recommend rec;
    rec.bands = {2};
    tree.SetRecommendation(&rec);
    EXPECT_EQ(tree.GetDestinationCodeForReceiverType(0), 1);
    // Band 1 comes first in the block, but band 2 is the recommended one and wins.
    EXPECT_EQ(tree.GetBandCodeFiltered(1, 1, 0), 2);
    EXPECT_EQ(tree.GetBandCodeFiltered(1, 1, 2), 3); // nothing recommended there: falls back
    EXPECT_EQ(tree.GetDefaultGroupChannel(1, 1, group, channel), 1);
    // The same call gave group 1 before; group 2 is now taken because it is the one that Recommend
    // accepts.
    EXPECT_EQ(group, 2);
    rec.destinations = {33};
    EXPECT_EQ(tree.GetDestinationCodeForReceiverType(2), 33);
}

TEST(ChannelPlanTree, MissingFileReportedOnceAndNeverCreated)
{
    FixtureDb db;
    RecordingModelHost host;
    platform::DebugCapture debug;
    ChannelPlanDbSettings s;
    s.programFolder = db.folder();
    s.chpDbPath = QStringLiteral("\\Missing.mdb");
    ChannelPlanConnections connections(s, host);
    ChannelPlanTree tree(host);
    EXPECT_TRUE(tree.LoadChannelPlan(connections).isEmpty());
    ASSERT_EQ(host.databaseErrors.size(), 1u);
    EXPECT_TRUE(ChpDbErrorText(host.databaseErrors.front()).startsWith(QStringLiteral("Error Code = 80004005(")));
    EXPECT_EQ(debug.lines().size(), 1);
    // A file created by the failed open would hide the missing plan from the next load.
    EXPECT_FALSE(QFileInfo::exists(db.path(QStringLiteral("Missing.mdb"))));
    EXPECT_EQ(tree.regionCount, 0);
}

// Without a configuration file (or its key) the plan has no name: the box
// names the configuration file and why, not the program folder the name
// would follow.
TEST(ChannelPlanTree, AnUnnamedPlanNamesTheConfigurationFile)
{
    FixtureDb db;
    const QString ini = configFilePathIn(db.folder());
    // Each case prepares the configuration file in its own way and gives the expected end of the
    // error text. An ASSERT that fails inside a lambda ends that lambda, not the test.
    const struct {
        const char* what;
        std::function<void()> make;
        QString said;
    } cases[] = {
        {"missing", [] {}, QStringLiteral("The configuration file \"%1\" does not exist.").arg(ini)},
        {"no key",
         [&] {
             QFile file(ini);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[General]\nLocation=1\n");
         },
         QStringLiteral("The configuration file \"%1\" names no database.").arg(ini)},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0); },
         QStringLiteral("The configuration file \"%1\" cannot be read: not a regular file.").arg(ini)},
        {"too large",
         [&] {
             QFile file(ini);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[General]\nLocation=1\n");
             // One byte over the limit, reached by setting the size instead of writing that much
             // data.
             ASSERT_TRUE(file.resize(platform::IniFile::kMaxFileBytes + 1));
         },
         QStringLiteral("The configuration file \"%1\" cannot be read: larger than such a file can be.").arg(ini)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case needs the file absent, and mkfifo fails on a path that exists. With the
        // pipe in place, a plain open for reading would wait for a writer, so the test would hang
        // if the load tried one.
        QFile::remove(ini);
        c.make();
        RecordingModelHost host;
        platform::DebugCapture debug;
        ChannelPlanDbSettings s;
        // chpDbPath is left unset, which is what makes the plan unnamed.
        s.programFolder = db.folder();
        ChannelPlanConnections connections(s, host);
        ChannelPlanTree tree(host);
        tree.LoadChannelPlan(connections);
        ASSERT_EQ(host.databaseErrors.size(), 1u);
        const QString text = ChpDbErrorText(host.databaseErrors.front());
        EXPECT_TRUE(text.endsWith(c.said)) << text.toStdString();
    }
    QFile::remove(ini);
}

TEST(ChannelPlanTree, BrokenTableKeepsWhatWasRead)
{
    FixtureDb db;
    std::vector<PlanRow> rows = edgePlan();
    db.createChp(QStringLiteral("plan.mdb"), rows);
    // A frequency that is text breaks the read at its row.
    db.exec(QStringLiteral("plan.mdb"), QStringLiteral("UPDATE CHP_format SET FREQUENCY = 'x' WHERE SIMUKE_CODE = 33"));
    RecordingModelHost host;
    platform::DatabaseConnection c;
    c.open(db.path(QStringLiteral("plan.mdb")));
    ChannelPlanTree tree(host);
    tree.LoadChannelPlan(c);
    EXPECT_EQ(host.databaseErrors.size(), 1u);
    EXPECT_EQ(tree.regionCount, 0); // keeps its previous value
    // The rows of destination 1 are read before the broken one, so its region exists while
    // regionCount is still 0. After a failed load, regions.size() therefore cannot stand in for
    // regionCount.
    EXPECT_EQ(tree.regions.size(), 1u); // what was built stays
}

TEST(ChannelPlanTree, FrequencyNoKHzCountHoldsGivesTheGroupNoBase)
{
    FixtureDb db;
    std::vector<PlanRow> rows = edgePlan();
    // This row gives band 1 group 1 its base in the unchanged plan.
    rows[0].frequency = 2.5e14;
    db.createChp(QStringLiteral("plan.mdb"), rows);
    platform::DatabaseConnection c;
    c.open(db.path(QStringLiteral("plan.mdb")));
    ChannelPlanTree tree;
    tree.LoadChannelPlan(c);
    // The next row of band 1 group 1 gives the base instead.
    EXPECT_EQ(tree.Codes().groupBaseFrequencies.value(1 | 1 << 8), 470100);
    // The base 470100 above comes from a disabled row of destination 2: the enabled row at 470.500
    // stands earlier in the plan but holds channel 1, not 0. Group 2 has its own key, 1 | 512 =
    // 513, and is not affected.
    EXPECT_EQ(tree.Codes().groupBaseFrequencies.value(1 | 2 << 8), 471000);
    EXPECT_EQ(tree.regions.size(), 2u);
}

class ShippedPlan : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPlan, LoadsWithEveryFrequencyInsideItsBand)
{
    const int region = GetParam();
    RecordingModelHost host;
    ChannelPlanDbSettings s;
    s.programFolder = programFolder();
    s.chpDbPath = shippedChp(region);
    s.location = region;
    ChannelPlanConnections connections(s, host);
    ChannelPlanTree tree(host);
    EXPECT_TRUE(tree.LoadChannelPlan(connections).isEmpty());
    EXPECT_TRUE(host.databaseErrors.empty());
    ASSERT_GT(tree.regionCount, 0);

    // Band edges from the target bands of the region.
    platform::DatabaseConnection t;
    t.open(programFolder() + QStringLiteral("/CpaTarget.mdb"));
    platform::DatabaseRecordSet rs(t);
    rs.open(QStringLiteral("SELECT * FROM TARGET_BAND WHERE LOCATION_CODE = ?"), {region});
    // Keyed by band code alone, so when several rows name a band, the last one read sets its
    // edges. The columns are in MHz and the edges in kHz: 470 becomes 470000.
    QHash<int, std::pair<int, int>> edges;
    for (; !rs.eof(); rs.moveNext())
        edges[rs.getUInt8(QStringLiteral("BAND_CODE"))] = {rs.getUInt16(QStringLiteral("START_FREQ")) * 1000,
                                                          rs.getUInt16(QStringLiteral("END_FREQ")) * 1000};

    int channels = 0;
    for (const ChannelPlanRegion& r : tree.regions) {
        ASSERT_FALSE(r.bandBlocks.empty());
        for (const ChannelPlanBandBlock& bb : r.bandBlocks) {
            ASSERT_FALSE(bb.bands.empty());
            for (const ChannelPlanBand& b : bb.bands) {
                // Checked before the edges are used, since QHash's operator[] would insert a pair
                // of zeros for an unknown band.
                ASSERT_TRUE(edges.contains(b.bandCode)) << b.bandCode;
                ASSERT_FALSE(b.groups.empty());
                for (const ChannelPlanGroup& g : b.groups) {
                    ASSERT_FALSE(g.channels.empty());
                    for (const auto& [index, ch] : g.channels) {
                        // The tree's truncated values would not do here: 470024 % 25 is 24 and
                        // fails the grid check, while 470025 passes.
                        const qint32 khz = CpaFrequencyKHz(ch.frequency);
                        EXPECT_EQ(khz % 25, 0) << ch.frequency;
                        EXPECT_GT(khz, edges[b.bandCode].first);
                        EXPECT_LT(khz, edges[b.bandCode].second);
                        EXPECT_GE(khz, 470000); // UHF
                        ++channels;
                    }
                }
            }
        }
    }
    // Keeps the loops from passing on a plan that is almost empty.
    EXPECT_GT(channels, 1000);
    // Every receiver type has a region in every shipped plan.
    EXPECT_EQ(tree.receiverTypes.size(), 3u);
    // Band 11, group 1: 11 | 256 = 267. The base shows the same truncation as in the small plan.
    EXPECT_EQ(tree.Codes().groupBaseFrequencies.value(11 | 1 << 8), 470024);
}

INSTANTIATE_TEST_SUITE_P(Regions, ShippedPlan, ::testing::Values(1, 2, 3, 4));
