// What an import writes into the tables: user groups, the standard channels'
// flag, the TV-channel rules per region, and the reset to the standard plan.
#include "CustomPlanFixture.h"

using namespace cpfixture;

class CustomPlanWriterTest : public Fixture {
protected:
    QStringList enabledAt(const QString& table, double mhz)
    {
        const QString file = table == QLatin1String("CHP_format") ? QStringLiteral("ChpDB_T_Custom.mdb")
                                                                  : QStringLiteral("CpaDB_T_Custom.mdb");
        return column(file,
                      QStringLiteral("SELECT ENABLED FROM %1 WHERE PRESET_TYPE = 0 AND ABS(FREQUENCY - ?) < 0.0001 "
                                     "ORDER BY BAND_BLOCK_CODE")
                          .arg(table),
                      {mhz});
    }
};

// TV channel 476-482 MHz of band block 6 blocked whole or by its guard bands;
// the rows at and beside its edges in band blocks 6 and 3 (the clauses have
// no band-block condition).
TEST_F(CustomPlanWriterTest, TvChannelEdgesFollowTheRegionRules)
{
    struct Case {
        int region;
        TvChannelUseEntry entry;
        // ENABLED at 476.000 (blocks 3 and 6), 476.050, 478.000, 481.950, 482.000 (blocks 3 and 6)
        QStringList at476, at47605, at478, at48195, at482;
    };
    const QStringList on{QStringLiteral("1")}, off{QStringLiteral("0")};
    const QStringList on2{QStringLiteral("1"), QStringLiteral("1")}, off2{QStringLiteral("0"), QStringLiteral("0")};
    const Case cases[] = {
        // Region 3 excludes START_FREQ and includes END_FREQ.
        {3, {0, 0, 0}, on2, off, off, off, off2},
        // Region 1, band block 6: includes START_FREQ, excludes END_FREQ.
        {1, {0, 0, 0}, off2, off, off, off, on2},
        // Region 2 includes both.
        {2, {0, 0, 0}, off2, off, off, off, off2},
        // Guard bands of 2 units, region 3: (s, s + l) and (e - w, e].
        {3, {1, 2, 2}, on2, on, on, on, off2},
        // The same in region 1 block 6: [s, s + l) and (e - w, e).
        {1, {1, 2, 2}, off2, on, on, on, on2},
        // In use without guard bands: nothing blocked.
        {2, {1, 0, 0}, on2, on, on, on, on2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "region " << c.region << " use " << int(c.entry.use) << " guards "
                                        << int(c.entry.lowerGuard));
        db.exec(QStringLiteral("ChpDB_T_Custom.mdb"), QStringLiteral("DROP TABLE IF EXISTS CHP_format"));
        db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("DROP TABLE IF EXISTS CPA_format"));
        db.exec(QStringLiteral("CpaTvChannel_Custom.mdb"), QStringLiteral("DROP TABLE IF EXISTS TV_CHANNEL"));
        build(c.region);
        CustomPlanImage image = plan6(c.region);
        image.tv[1] = c.entry;
        ASSERT_EQ(importPlan(image), 1);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 476.000), c.at476);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 476.050), c.at47605);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 478.000), c.at478);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 481.950), c.at48195);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 482.000), c.at482);
        EXPECT_EQ(enabledAt(QStringLiteral("CPA_format"), 482.000), c.at482);
        // The neighbours stay usable.
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 475.950), on);
        EXPECT_EQ(enabledAt(QStringLiteral("CHP_format"), 482.050), on);
        EXPECT_EQ(column(QStringLiteral("CpaTvChannel_Custom.mdb"),
                         QStringLiteral("SELECT printf('%d/%.3f/%.3f', USE, GUARD_BAND_L, GUARD_BAND_U) FROM "
                                        "TV_CHANNEL WHERE TV_INDEX = 1")),
                  QStringList{QString::asprintf("%d/%.3f/%.3f", c.entry.use, c.entry.lowerGuard * 0.025,
                                                c.entry.upperGuard * 0.025)});
    }
}

TEST_F(CustomPlanWriterTest, BandBlock6AlsoWritesBand3GroupsIntoBandBlock3)
{
    std::vector<PlanRow> rows = standardPlan();
    rows.push_back(userRow(3, 3, 7, 5, QStringLiteral("# 01"), 479.5));
    build(1, {}, standardTv(), rows);
    CustomPlanImage image = plan6(1);
    image.groups[0].setChannel(2, 19120); // 478.000 MHz: a standard frequency with display type 1
    ASSERT_EQ(importPlan(image), 1);
    // Band block 6: both groups, GROUP_INDEX after the band's highest.
    EXPECT_EQ(chp(QStringLiteral("SELECT GROUP_NAME || '/' || BAND_CODE || '/' || GROUP_INDEX || '/' || CHANNEL_NAME || "
                                 "'/' || CHANNEL_INDEX || '/' || FREQUENCY || '/' || CH_NAME_DISP_TYPE || '/' || "
                                 "SIMUKE_CODE || '/' || BAND_BLOCK_NAME FROM CHP_format WHERE BAND_BLOCK_CODE = 6 AND "
                                 "PRESET_TYPE = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("C01/5/2/# 01/0/470.1/0/17/B1"), QStringLiteral("C01/5/2/# 02/1/475.0/0/17/B1"),
                           QStringLiteral("C01/5/2/# 03/2/478.0/1/17/B1"), QStringLiteral("C02/3/2/# 01/0/477.0/0/17/B1"),
                           QStringLiteral("C02/3/2/# 24/23/481.0/0/17/B1")}));
    // Band block 3: only the band 3 group, band information from its own rows;
    // its earlier user group is gone.
    EXPECT_EQ(chp(QStringLiteral("SELECT GROUP_NAME || '/' || BAND_INDEX || '/' || BAND_BLOCK_INDEX || '/' || "
                                 "BAND_BLOCK_NAME || '/' || FREQUENCY FROM CHP_format WHERE BAND_BLOCK_CODE = 3 AND "
                                 "PRESET_TYPE = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("C02/1/1/B3/477.0"), QStringLiteral("C02/1/1/B3/481.0")}));
    // The adviser table gets the same rows with the next adviser group index.
    EXPECT_EQ(column(QStringLiteral("CpaDB_T_Custom.mdb"),
                     QStringLiteral("SELECT DISTINCT BAND_BLOCK_CODE || '/' || GROUP_NAME || '/' || CPA_GROUP_INDEX FROM "
                                    "CPA_format WHERE PRESET_TYPE = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("3/C02/3"), QStringLiteral("6/C01/2"), QStringLiteral("6/C02/2")}));
}

TEST_F(CustomPlanWriterTest, NamesWithApostrophesImport)
{
    Names names;
    names.simuke = QStringLiteral("J'P");
    names.block6 = QStringLiteral("B'1");
    names.block3 = QStringLiteral("B'3");
    names.band5 = QStringLiteral("O'Band");
    names.band3 = QStringLiteral("'; DROP TABLE CHP_format; --");
    build(1, names);
    ASSERT_EQ(importPlan(plan6(1)), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(chp(QStringLiteral("SELECT DISTINCT SIMUKE_NAME || '|' || BAND_BLOCK_NAME || '|' || BAND_NAME FROM "
                                 "CHP_format WHERE PRESET_TYPE = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("J'P|B'1|'; DROP TABLE CHP_format; --"), QStringLiteral("J'P|B'1|O'Band"),
                           QStringLiteral("J'P|B'3|'; DROP TABLE CHP_format; --")}));
}

TEST_F(CustomPlanWriterTest, ResetPutsTheBandBlockBackToItsStandardPlan)
{
    build();
    CustomPlanImage image = plan6(1);
    image.header.presetsDisabled = 1;
    image.tv[0] = {0, 0, 0};
    image.tv[2] = {1, 4, 8};
    ASSERT_EQ(importPlan(image), 1);
    ASSERT_NE(chp(QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE ENABLED = 0")), QStringList{QStringLiteral("0")});

    ChannelPlanDatabase d(*data);
    ASSERT_EQ(d.ResetBandBlockToDefault(6), 1);
    EXPECT_FALSE(d.channelPlanConnection()->isOpen());
    EXPECT_EQ(chp(QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE PRESET_TYPE = 1 AND BAND_BLOCK_CODE IN (3, 6)")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(chp(QStringLiteral("SELECT DISTINCT ENABLED FROM CHP_format WHERE BAND_BLOCK_CODE IN (3, 6)")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(QStringLiteral("CpaDB_T_Custom.mdb"),
                     QStringLiteral("SELECT COUNT(*) FROM CPA_format WHERE BAND_BLOCK_CODE IN (3, 6) AND "
                                    "(PRESET_TYPE = 1 OR ENABLED = 0)")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(QStringLiteral("CpaTvChannel_Custom.mdb"),
                     QStringLiteral("SELECT DISTINCT USE || '/' || GUARD_BAND_L || '/' || GUARD_BAND_U FROM TV_CHANNEL "
                                    "WHERE CUSTOM_SIMUKE_CODE = 6")),
              QStringList{QStringLiteral("1/0.0/0.0")});
}

TEST_F(CustomPlanWriterTest, WriteFailureKeepsWhatWasWrittenAndSaysSo)
{
    build();
    // No adviser row of band 3: the group on band 3 cannot be written there.
    db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("DELETE FROM CPA_format WHERE BAND_CODE = 3"));
    EXPECT_EQ(importPlan(plan6(1)), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, QStringLiteral("Cannot import. Probably the mdb file seems to be broken."));
    EXPECT_EQ(boxes()[0].second, QStringLiteral("Import"));
    // Group C01 (band 5) was written before the failure and stays.
    EXPECT_EQ(chp(QStringLiteral("SELECT DISTINCT GROUP_NAME FROM CHP_format WHERE PRESET_TYPE = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("C01"), QStringLiteral("C02")}));
    EXPECT_EQ(column(QStringLiteral("CpaDB_T_Custom.mdb"),
                     QStringLiteral("SELECT DISTINCT GROUP_NAME FROM CPA_format WHERE PRESET_TYPE = 1")),
              QStringList{QStringLiteral("C01")});
}
