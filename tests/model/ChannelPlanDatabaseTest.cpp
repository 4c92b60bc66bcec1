// The database object: sources, connections to the custom files, queries.
#include "CustomPlanFixture.h"

#include "common/LogCapture.h"

#include "platform/DebugOutput.h"

using namespace cpfixture;

using ChannelPlanDatabaseTest = Fixture;

// Builds small database files, constructs the database object on them and checks what it learned
// and what its queries answer. Construction reads the configured sources and, if there are some,
// opens the custom files, so files, sources and path settings must be ready beforehand. Later
// reads of groups and TV channels put their results into workImage, while band details go into a
// map. Failures appear as return values, boxes and log lines.
TEST_F(ChannelPlanDatabaseTest, ConstructionLearnsTheSourcesOfTheRegion)
{
    build();
    setSources({{6, QStringLiteral("Plan6")}, {101, QStringLiteral("Named")}, {3, QString()}});
    ChannelPlanDatabase d(*data);
    ASSERT_EQ(d.sourceCount, 3);
    EXPECT_EQ(d.sourceCodes[0], 6);
    EXPECT_EQ(d.bandBlockNames[0], QStringLiteral("B1"));
    // A source without a configured name still gets an entry, made from a default name, here B3
    // for code 3.
    EXPECT_EQ(d.nameMap.value(3), QStringLiteral("B3"));
    // Gives the place in configuration order, so 101 is at 1; an unknown code such as 7 gives -1,
    // which must not be used as an index.
    EXPECT_EQ(d.SourcePosition(101), 1);
    EXPECT_EQ(d.SourcePosition(7), -1);
    EXPECT_EQ(d.tvCountMap.value(6), 3);
    EXPECT_EQ(d.tvCountMap.value(101), 0);
    // 101 has no enabled channel and a name: unusable; 3 has none named: never.
    EXPECT_EQ(d.unusable[0], 0);
    EXPECT_EQ(d.unusable[1], 1);
    EXPECT_EQ(d.unusableAtStart[1], 1);
    EXPECT_EQ(d.unusable[2], 0);
    // Construction opened the custom twins of the configured files.
    ASSERT_TRUE(d.channelPlanConnection() && d.channelPlanConnection()->isOpen());
    EXPECT_TRUE(d.channelPlanConnection()->filePath().endsWith(QLatin1String("ChpDB_T_Custom.mdb")));
    EXPECT_TRUE(d.tvChannelConnection()->filePath().endsWith(QLatin1String("CpaTvChannel_Custom.mdb")));
    // A source with nothing enabled answers -1 and not 0, so a caller that tests for zero would
    // miss it.
    EXPECT_EQ(d.CountEnabledChannels(101), -1);
    EXPECT_EQ(d.CountEnabledChannels(6), 12);
}

TEST_F(ChannelPlanDatabaseTest, RegionWithoutSourcesOpensNothing)
{
    build();
    setSources({});
    ChannelPlanDatabase d(*data);
    EXPECT_EQ(d.sourceCount, 0);
    EXPECT_FALSE(d.channelPlanConnection());
    EXPECT_FALSE(d.tvChannelConnection());
    // Without a connection the query answers 0 and raises no box.
    EXPECT_EQ(d.CountTvChannelsOfBand(3), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ChannelPlanDatabaseTest, ConfiguredCustomNameIsOpenedUnchanged)
{
    build();
    // The copy must exist before the constructor runs, because that is where the files are opened.
    QFile::copy(db.path(QStringLiteral("ChpDB_T_Custom.mdb")), db.path(QStringLiteral("OtherCustom.mdb")));
    // The name already marks a custom file, so no second suffix is added. The leading backslash
    // ends up as a forward slash in the opened path.
    g_chpDbPath = QStringLiteral("\\OtherCustom.mdb");
    ChannelPlanDatabase d(*data);
    ASSERT_TRUE(d.channelPlanConnection());
    EXPECT_TRUE(d.channelPlanConnection()->filePath().endsWith(QLatin1String("/OtherCustom.mdb")));
}

TEST_F(ChannelPlanDatabaseTest, MissingDatabaseFailsOpenWithTheErrorBox)
{
    build();
    g_cpaTvChannelDbPath = QStringLiteral("\\Missing.mdb");
    // Both captures start before construction, so that messages from opening the files there are
    // caught too.
    platform::DebugCapture debug;
    LogCapture log("dez.model");
    ChannelPlanDatabase d(*data);
    EXPECT_EQ(d.Open(1, 1), 0);
    // The missing file is the TV channel one, yet the channel plan connection is not open either:
    // one missing file fails the pair.
    EXPECT_FALSE(d.channelPlanConnection()->isOpen());
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().front().second, QStringLiteral("Dezodazizevedar"));
    EXPECT_FALSE(debug.lines().isEmpty());
    // The category names the kind of error, never the configured file.
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_EQ(log.lines().front(), QStringLiteral("database error: file not found (Connection)"));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QLatin1String("Missing"))) << line.toStdString();
}

TEST_F(ChannelPlanDatabaseTest, GroupsAreReadIntoTheirSlots)
{
    std::vector<PlanRow> rows = standardPlan();
    // The number in the name chooses the slot, one less than the number: # 01 goes to slot 0 and #
    // 24 to slot 23. The group argument chooses the entry in the same way, so group 3 lands in
    // groups[2].
    auto user = [&](int group, const QString& name, double mhz, int band = 5) {
        rows.push_back(userRow(6, band, 10 + group, group, name, mhz));
    };
    user(1, QStringLiteral("# 01"), 470.000);
    user(1, QStringLiteral("# 24"), 470.025);
    user(1, QStringLiteral("# 25"), 471.000); // no slot in the image: skipped
    // Number 0 would mean slot -1, and the next name has no number at all; neither may touch a
    // slot.
    user(1, QStringLiteral("# 00"), 471.025);
    user(1, QStringLiteral("Other"), 471.050);
    user(3, QStringLiteral("# 02"), 477.000, 3);
    build(1, {}, standardTv(), rows);
    ChannelPlanDatabase d(*data);
    EXPECT_EQ(d.ReadGroupsFromDatabase(6, true, true, false, true), EnabledChannels::Found);
    const CustomGroupEntry& g1 = d.workImage.groups[0];
    EXPECT_EQ(g1.inUse, 1);
    EXPECT_EQ(g1.bandCode, 5);
    // Frequencies are stored in steps of 0.025 MHz: 470.000 / 0.025 = 18800, 470.025 gives 18801,
    // and 477.000 in group 3 gives 19080.
    EXPECT_EQ(g1.channel(0), 18800);
    EXPECT_EQ(g1.channel(23), 18801);
    // 0xFFFF marks an empty slot, so the three skipped rows have left nothing behind.
    for (int j = 1; j < 23; ++j)
        EXPECT_EQ(g1.channel(j), 0xFFFF) << j;
    // No row names group 2, so its entry stays unused with band 0 and empty slots.
    EXPECT_EQ(d.workImage.groups[1].inUse, 0);
    EXPECT_EQ(d.workImage.groups[1].bandCode, 0);
    EXPECT_EQ(d.workImage.groups[1].channel(0), 0xFFFF);
    EXPECT_EQ(d.workImage.groups[2].bandCode, 3);
    EXPECT_EQ(d.workImage.groups[2].channel(1), 19080);
    // The adviser table has no user groups; band block 101 has nothing enabled.
    EXPECT_EQ(d.ReadGroupsFromDatabase(101, true, false, true, false), EnabledChannels::None);
}

TEST_F(ChannelPlanDatabaseTest, GuardBandsAreTruncatedToWholeUnits)
{
    std::vector<TvRow> tv = standardTv();
    tv[0].use = 0;
    tv[1].guardL = 0.075; // 2.9999... units
    tv[1].guardU = 0.1;
    build(1, {}, tv);
    ChannelPlanDatabase d(*data);
    EXPECT_EQ(d.ReadTvChannelUse(6), 1);
    EXPECT_EQ(d.workImage.tv[0].use, 0);
    EXPECT_EQ(d.workImage.tv[1].use, 1);
    // Rounding would give 3 here. In floating point 0.075 / 0.025 falls just short of 3 and is cut
    // to 2, while 0.1 / 0.025 gives the full 4.
    EXPECT_EQ(d.workImage.tv[1].lowerGuard, 2);
    EXPECT_EQ(d.workImage.tv[1].upperGuard, 4);
}

TEST_F(ChannelPlanDatabaseTest, BandInfoAndAdviserGroupIndex)
{
    build();
    ChannelPlanDatabase d(*data);
    ASSERT_EQ(d.LoadBandInfo(3, 3), 1);
    EXPECT_EQ(d.bandInfoMap.value(3).bandIndex, 1);
    // The arguments are source and band, but the result is stored under the band alone, so it is
    // read back with 5 and not 6.
    EXPECT_EQ(d.LoadBandInfo(6, 5), 1);
    EXPECT_EQ(d.bandInfoMap.value(5).maxGroupIndex, 1);
    EXPECT_EQ(d.LoadBandInfo(6, 9), 0);
    EXPECT_EQ(d.GetMaxCpaGroupIndex(5), 1);
    // -1 means the band has no group; 0 could not say so, as it is a valid index.
    EXPECT_EQ(d.GetMaxCpaGroupIndex(9), -1);
    EXPECT_EQ(d.CountTvChannelsOfBand(3), 2);
}

TEST_F(ChannelPlanDatabaseTest, ExportCollectsOnlyNamedSources)
{
    build();
    setSources({{6, QString()}, {101, QString()}});
    ChannelPlanDatabase d(*data);
    d.CollectCustomModels();
    EXPECT_EQ(d.exportCount, 0);
    // With nothing collected the export returns 0 and leaves no .src file in the folder.
    EXPECT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("ABC")), 0);
    EXPECT_TRUE(QDir(db.folder()).entryList({QStringLiteral("*.src")}).isEmpty());
    // The current configuration counts, not the names copied at construction.
    g_sourceNames[1][2] = QStringLiteral("Now");
    d.CollectCustomModels();
    // Collecting again starts from the present names. The list is packed: 101 is the second source
    // but takes the first export place.
    ASSERT_EQ(d.exportCount, 1);
    EXPECT_EQ(d.exportCodes[0], 101);
}
