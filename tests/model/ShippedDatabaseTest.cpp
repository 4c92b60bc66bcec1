// Custom plans on copies of the shipped custom databases, taken as they are.
#include "CustomPlanFixture.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

using namespace cpfixture;

namespace {

// What the tests expect of one region's shipped files. Together, sources and bandRows have to
// equal the distinct source codes of the region's rows in the TV file; plans are imported for
// sources alone.
struct ShippedRegion {
    int region;
    const char* tag;
    std::vector<int> sources; // band-block codes of the region's custom sources
    std::vector<int> bandRows; // band-block codes of bands that only a row of their own carries
};

// FullPlanImportsAndExportsBack takes its region by index 3, so the order counts. No code may
// appear under two regions.
const ShippedRegion kRegions[] = {
    {1, "Japan", {101, 105, 110}, {114}},
    {2, "NorthAmerica", {21, 22, 23}, {24}},
    {3, "Europe", {31, 32, 33}, {34}},
    {4, "China", {1, 2}, {}},
};

// The shipped files are expected beside the test program. Qt needs a QCoreApplication object to
// exist before it can name that folder.
QString shipped(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QString chpFile(const ShippedRegion& r)
{
    return QStringLiteral("ChpDB_%1_Custom.mdb").arg(QLatin1String(r.tag));
}

QString cpaFile(const ShippedRegion& r)
{
    return QStringLiteral("CpaDB_%1_Custom.mdb").arg(QLatin1String(r.tag));
}

// One file serves the regions together; LOCATION_CODE tells their rows apart.
const QString kTvFile = QStringLiteral("CpaTvChannel_Custom.mdb");

// Lets tests change the shipped data freely by working on copies. install can be called again in
// the same test to move on to the next region.
class ShippedDatabaseTest : public Fixture {
protected:
    // Copies of the region's custom files (the build output stays as it is),
    // the region's sources, named so that they export, and the tree.
    void install(const ShippedRegion& r)
    {
        // QFile::copy does not overwrite, so a copy left by the region before is removed first.
        // This also brings the shared TV file back to its shipped rows, and the later check for
        // blocked channels depends on that.
        for (const QString& name : {chpFile(r), cpaFile(r), kTvFile}) {
            QFile::remove(db.path(name));
            // ASSERT_TRUE returns without a value, so install has to stay a void function.
            ASSERT_TRUE(QFile::copy(shipped(name), db.path(name))) << name.toStdString();
        }
        g_location = r.region;
        // The globals name the region's files without the _Custom part, while the tree below is
        // loaded from the custom file.
        g_chpDbPath = QStringLiteral("\\ChpDB_%1.mdb").arg(QLatin1String(r.tag));
        g_cpaDbPath = QStringLiteral("\\CpaDB_%1.mdb").arg(QLatin1String(r.tag));
        // The order of r.sources is kept, and the export test relies on it when it pairs exported
        // files with images by index.
        std::vector<std::pair<int, QString>> sources;
        for (int code : r.sources)
            sources.emplace_back(code, QStringLiteral("S%1").arg(code));
        setSources(sources);
        loadTree(chpFile(r));
    }
};

// The custom plan's queries on the shared TV-channel file carry no region
// condition: the rows of one source, and each TV_INDEX, must be one region's.
TEST_F(ShippedDatabaseTest, TvChannelsAreKeyedByTheirRegionsBandBlocks)
{
    // install is not used here: the queries need the files but no loaded tree, so the files are
    // copied just before they are read.
    ASSERT_TRUE(QFile::copy(shipped(kTvFile), db.path(kTvFile)));
    auto tv = [&](const QString& sql, const QVariantList& params = {}) { return column(kTvFile, sql, params); };
    // The difference is 0 when no TV_INDEX repeats. A null would show up too, since
    // COUNT(DISTINCT) leaves nulls out.
    EXPECT_EQ(tv(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT TV_INDEX) FROM TV_CHANNEL")), QStringList{"0"});
    EXPECT_EQ(tv(QStringLiteral("SELECT COUNT(*) FROM TV_CHANNEL WHERE CUSTOM_SIMUKE_CODE <> BAND_BLOCK_CODE")),
              QStringList{"0"});
    // Lists sources that are spread over several regions or have more than 16 TV channels, the
    // limit the import test also asserts. An empty list means there are none.
    EXPECT_EQ(tv(QStringLiteral("SELECT CUSTOM_SIMUKE_CODE FROM TV_CHANNEL GROUP BY CUSTOM_SIMUKE_CODE "
                                "HAVING COUNT(DISTINCT LOCATION_CODE) > 1 OR COUNT(*) > 16")),
              QStringList{});

    // Holds the block codes of the regions already visited. A region's own codes are added after
    // its check, so it cannot clash with itself, and two regions are compared once.
    QSet<QString> blocksOfOtherRegions;
    for (const ShippedRegion& r : kRegions) {
        QStringList expected;
        for (int code : r.sources)
            expected << QString::number(code);
        for (int code : r.bandRows)
            expected << QString::number(code);
        // Both lists are sorted as text because the query gives no order; the numeric order of the
        // table would not do for codes of different length.
        std::sort(expected.begin(), expected.end());
        QStringList codes = tv(QStringLiteral("SELECT DISTINCT CUSTOM_SIMUKE_CODE FROM TV_CHANNEL WHERE LOCATION_CODE = ?"),
                               {r.region});
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, expected) << r.region;

        // Every TV channel lies in a band of its band block in the region's plan,
        // and no band-block code of the plan is another region's.
        ASSERT_TRUE(QFile::copy(shipped(chpFile(r)), db.path(chpFile(r))));
        // The slash keeps pairs apart that would otherwise read the same: block 1 with band 12 and
        // block 11 with band 2 would both give 112.
        const QString pair = QStringLiteral("SELECT DISTINCT BAND_BLOCK_CODE || '/' || BAND_CODE FROM %1");
        const QStringList planPairs = column(chpFile(r), pair.arg(QStringLiteral("CHP_format")));
        // The placeholder takes a table name together with its condition, so one SELECT serves
        // both files while the region stays a bound parameter.
        for (const QString& p : tv(pair.arg(QStringLiteral("TV_CHANNEL WHERE LOCATION_CODE = ?")), {r.region}))
            EXPECT_TRUE(planPairs.contains(p)) << r.region << ' ' << p.toStdString();
        const QStringList blocks = column(chpFile(r), QStringLiteral("SELECT DISTINCT BAND_BLOCK_CODE FROM CHP_format"));
        for (const QString& b : blocks)
            EXPECT_FALSE(blocksOfOtherRegions.contains(b)) << r.region << ' ' << b.toStdString();
        blocksOfOtherRegions.unite(QSet<QString>(blocks.begin(), blocks.end()));
    }
}

// Per region: a plan for every source (one TV channel blocked, one with guard
// bands, a user group) imported at once, then exported back unchanged.
TEST_F(ShippedDatabaseTest, EveryRegionsSourcesImportAndExportBack)
{
    for (const ShippedRegion& r : kRegions) {
        SCOPED_TRACE(r.region);
        install(r);
        std::vector<CustomPlanImage> images;
        {
            // The importing object lives in a block of its own. It is gone before the rows are
            // read and a new object exports, so the export has to come from what was stored.
            ChannelPlanDatabase d(*data);
            QStringList paths;
            for (int code : r.sources) {
                // A source without TV rows gives 0 here and stops at the next line.
                const int n = d.tvCountMap.value(std::uint8_t(code));
                ASSERT_GE(n, 1) << code;
                ASSERT_LE(n, 16) << code;
                CustomPlanImage image;
                InitCustomPlanImage(image);
                image.header.region = std::uint8_t(r.region);
                image.header.bandBlockCode = std::uint8_t(code);
                // The count has to match the source's TV rows, or the import refuses the file as
                // broken.
                image.header.tvChannelCount = std::uint8_t(n);
                for (int i = 0; i < n; ++i)
                    image.tv[i] = {1, 0, 0};
                image.tv[0] = {0, 0, 0};
                // With a single TV channel, first and last are the same entry, and writing the
                // guard bands would undo the blocking.
                if (n > 1)
                    image.tv[n - 1] = {1, 4, 2};
                // The group's channels are standard channels of the band block.
                platform::DatabaseConnection c;
                c.open(db.path(chpFile(r)));
                platform::DatabaseRecordSet rs(c);
                // Sorted downwards, so the one record read is the block's highest standard
                // channel.
                rs.open(QStringLiteral("SELECT BAND_CODE, FREQUENCY FROM CHP_format WHERE BAND_BLOCK_CODE = ? "
                                       "AND PRESET_TYPE = 0 ORDER BY FREQUENCY DESC"),
                        {code});
                ASSERT_FALSE(rs.eof()) << code;
                image.groups[0].inUse = 1;
                image.groups[0].bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
                // Frequencies are stored in steps of 0.025 MHz, 40 to the MHz: 470.025 becomes
                // 18801. qRound is needed because the product may come out slightly below the
                // whole number, and a plain cast would cut it to 18800.
                image.groups[0].setChannel(0, std::uint16_t(qRound(rs.getDouble(QStringLiteral("FREQUENCY")) * 40)));
                images.push_back(image);
                paths << writeSrc(db.path(QStringLiteral("in%1.src").arg(code)), BuildSrcFileBytes(image));
            }
            d.importPaths = paths;
            ASSERT_EQ(d.ImportSrcFiles(), 1);
            d.Reset();
        }
        EXPECT_TRUE(boxes().empty());

        // Only this region's TV channels changed, one blocked per source.
        EXPECT_EQ(column(kTvFile, QStringLiteral("SELECT LOCATION_CODE FROM TV_CHANNEL WHERE USE = 0")),
                  QStringList(qsizetype(r.sources.size()), QString::number(r.region)));
        // User rows have PRESET_TYPE 1. As many blocks as sources means that the single user
        // channel of a plan did not spread into further blocks.
        QStringList userBlocks =
            column(chpFile(r), QStringLiteral("SELECT DISTINCT BAND_BLOCK_CODE FROM CHP_format WHERE PRESET_TYPE = 1"));
        EXPECT_EQ(userBlocks.size(), qsizetype(r.sources.size()));

        ChannelPlanDatabase d(*data);
        d.CollectCustomModels();
        ASSERT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("BACK")), 1);
        for (std::size_t p = 0; p < r.sources.size(); ++p) {
            QFile f(d.exportedPaths[p]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.sources[p];
            const QByteArray exported = f.readAll();
            const int n = images[p].header.tvChannelCount;
            // 256 header bytes, 3 for each TV channel, 12 groups of 2 + 24 * 2 = 50 bytes and a
            // 4-byte sum: 256 + 600 + 4 = 860, plus 3 * n.
            ASSERT_EQ(exported.size(), 860 + 3 * n);
            // Compared are bytes 32 to 37, from the region to the group and channel counts, and
            // the body from 256 on. The name field at 16 holds the text given to the export, so it
            // and the closing sum may differ from the image.
            EXPECT_EQ(exported.mid(32, 6), BuildSrcFileBytes(images[p]).mid(32, 6)) << r.sources[p];
            EXPECT_EQ(exported.mid(256, 3 * n + 600), BuildSrcFileBytes(images[p]).mid(256, 3 * n + 600))
                << r.sources[p];
        }
        d.Reset();
    }
}

// Uses the plan to the full: 12 groups of 24 channels make 288 user channels, which must come
// through import and export without loss.
TEST_F(ShippedDatabaseTest, FullPlanImportsAndExportsBack)
{
    install(kRegions[3]);
    // Replaces the sources set by install, so that block 2 is the one source and its file is
    // exportedPaths[0].
    setSources({{2, QStringLiteral("Full")}});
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
        image.groups[g].bandCode = g < 6 ? 15 : 16;
        // Neighbouring channels are 2 steps or 0.05 MHz apart and groups start 70 steps or 1.75
        // MHz apart. A group spans 46 steps, so no frequency occurs twice. The first value is 606
        // * 40 + 1 = 24241 or 606.025 MHz, the last 26557 or 663.925 MHz, well below the blocked
        // 694 MHz.
        for (int j = 0; j < 24; ++j)
            image.groups[g].setChannel(j, std::uint16_t((g < 6 ? 606 : 654) * 40 + 1 + (g % 6) * 70 + j * 2));
    }
    ChannelPlanDatabase d(*data);
    ASSERT_EQ(d.tvCountMap.value(2), 12);
    ASSERT_EQ(d.ImportOneSrcFile(writeSrc(db.path(QStringLiteral("full.src")), BuildSrcFileBytes(image))), 1);
    EXPECT_TRUE(boxes().empty());
    // A user channel is stored once for each destination of its block, so the expected row count
    // is a multiple of this. With 0 destinations the count below would be met by an import that
    // wrote nothing.
    const int destinations = int(data->ChannelPlan().Codes().bandBlockDestinations.value(2).size());
    ASSERT_GT(destinations, 0);
    EXPECT_EQ(column(chpFile(kRegions[3]), QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE PRESET_TYPE = 1")),
              QStringList{QString::number(288 * destinations)});
    EXPECT_EQ(column(chpFile(kRegions[3]), QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE BAND_BLOCK_CODE = 2 "
                                                         "AND PRESET_TYPE = 0 AND ENABLED = 1 AND FREQUENCY >= 694 "
                                                         "AND FREQUENCY < 702")),
              QStringList{QStringLiteral("0")});

    // Exported again, the plan is the one imported.
    d.CollectCustomModels();
    ASSERT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("FULL")), 1);
    QFile f(d.exportedPaths[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray exported = f.readAll();
    ASSERT_EQ(exported.size(), 860 + 36);
    // 36 bytes are the 12 TV entries, 600 the groups.
    EXPECT_EQ(exported.mid(256, 36 + 600), BuildSrcFileBytes(image).mid(256, 36 + 600));
}

} // namespace
