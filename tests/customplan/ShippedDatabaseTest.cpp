// A full plan imported into copies of the shipped custom databases.
#include "CustomPlanFixture.h"

#include <QCoreApplication>

using namespace cpfixture;

namespace {

// Works on copies in the fixture's folder, so the shipped files stay as they are. The order in
// SetUp() matters: the copies must be in place before the TV rows are rewritten and before the
// tree is loaded from one of them.
class ShippedDatabaseTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        const QString shipped = QCoreApplication::applicationDirPath();
        for (const char* name : {"ChpDB_China_Custom.mdb", "CpaDB_China_Custom.mdb", "CpaTvChannel_Custom.mdb"})
            ASSERT_TRUE(QFile::copy(shipped + QLatin1Char('/') + QLatin1String(name), db.path(QLatin1String(name))))
                << name;
        // The shipped TV channels are keyed by destination; a source is a band block.
        db.exec(QStringLiteral("CpaTvChannel_Custom.mdb"),
                QStringLiteral("UPDATE TV_CHANNEL SET CUSTOM_SIMUKE_CODE = CASE WHEN LOCATION_CODE = 4 THEN "
                               "BAND_BLOCK_CODE ELSE 0 END"));
        g_location = 4;
        g_chpDbPath = QStringLiteral("\\ChpDB_China.mdb");
        g_cpaDbPath = QStringLiteral("\\CpaDB_China.mdb");
        setSources({{2, QStringLiteral("Full")}});
        tree = std::make_unique<ChannelPlanTree>();
        platform::DatabaseConnection c;
        c.open(db.path(QStringLiteral("ChpDB_China_Custom.mdb")));
        tree->LoadChannelPlan(c);
    }
};

TEST_F(ShippedDatabaseTest, FullPlanImportsAndExportsBack)
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = 4;
    image.header.bandBlockCode = 2;
    image.header.tvChannelCount = 12;
    for (int i = 0; i < 12; ++i)
        image.tv[i] = {1, 0, 0};
    image.tv[11] = {0, 0, 0}; // 694-702 MHz blocked
    for (int g = 0; g < 12; ++g) {
        image.groups[g].inUse = 1;
        image.groups[g].bandCode = g < 6 ? 5 : 6;
        // Frequencies count in steps of 1/40 MHz. Channels lie 2 steps apart, so a group spans 46,
        // and groups start 70 apart and do not overlap. Group 7, channel 3 is 654 * 40 + 1 + 70 +
        // 6 = 26237, or 655.925 MHz.
        for (int j = 0; j < 24; ++j)
            image.groups[g].setChannel(j, std::uint16_t((g < 6 ? 606 : 654) * 40 + 1 + (g % 6) * 70 + j * 2));
    }
    ChannelPlanDatabase d;
    ASSERT_EQ(d.tvCountMap.value(2), 12);
    ASSERT_EQ(d.ImportOneSrcFile(writeSrc(db.path(QStringLiteral("full.src")), BuildSrcFileBytes(image))), 1);
    EXPECT_TRUE(boxes().empty());
    const int destinations = int(tree->bandBlockDestinations.value(2).size());
    // Zero destinations would make the row count below match an empty import.
    ASSERT_GT(destinations, 0);
    // 12 groups of 24 channels are 288 rows for each destination of band block 2.
    EXPECT_EQ(column(QStringLiteral("ChpDB_China_Custom.mdb"), QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE PRESET_TYPE = 1")),
              QStringList{QString::number(288 * destinations)});
    // The blocked TV channel must leave no enabled channel of the band block in its range.
    EXPECT_EQ(column(QStringLiteral("ChpDB_China_Custom.mdb"), QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE BAND_BLOCK_CODE = 2 AND PRESET_TYPE = 0 "
                                 "AND ENABLED = 1 AND FREQUENCY >= 694 AND FREQUENCY < 702")),
              QStringList{QStringLiteral("0")});

    // Exported again, the plan is the one imported.
    d.CollectCustomModels();
    ASSERT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("FULL")), 1);
    QFile f(d.exportedPaths[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray exported = f.readAll();
    ASSERT_EQ(exported.size(), 860 + 36);
    // The comparison covers bytes 256 to 891; the first 256 and the last 4 of the 896 are left
    // out.
    EXPECT_EQ(exported.mid(256, 36 + 600), BuildSrcFileBytes(image).mid(256, 36 + 600));
}

} // namespace
