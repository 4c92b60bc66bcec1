// ".src" export and import with their checks and messages.
#include "CustomPlanFixture.h"

#include "common/LogCapture.h"

#include <QDir>
#include <QFileInfo>

using namespace cpfixture;

namespace {

// The texts are compared whole, so the line breaks inside them count. These three boxes are titled
// "Import", the one for unusable channels "Custom Setting".
const QString kBroken = QStringLiteral("Cannot import because it includes those broken in your\nselected files.");
const QString kDuplicate = QStringLiteral("It is not able to import the multiple files for one receiver\nmodel.");
const QString kOtherRegion =
    QStringLiteral("Cannot import because it includes files for other region in\nyour selected files.");
const QString kAllUnusable = QStringLiteral("Cannot import because all channels in all band blocks are not able to use");

} // namespace

// src writes a file whose closing sum is right. Tests that need a damaged file change the bytes
// themselves and call writeSrc.
class SrcFileTest : public Fixture {
protected:
    QString src(const QString& name, const CustomPlanImage& image)
    {
        return writeSrc(db.path(name), BuildSrcFileBytes(image));
    }
    // Gives 1 for an import that went through and 0 for a refused one. The database object ends
    // with the call, so a test that looks at unusable or importedPaths has to create its own.
    int import(const QStringList& paths)
    {
        ChannelPlanDatabase d(*data);
        d.importPaths = paths;
        const int result = d.ImportSrcFiles();
        d.Reset();
        return result;
    }
};

TEST_F(SrcFileTest, ExportWritesTheNamedSizedAndSummedFile)
{
    std::vector<PlanRow> rows = standardPlan();
    // Channel "# 24" ends up in slot 23, as slots count from 0.
    rows.push_back(userRow(6, 5, 2, 1, QStringLiteral("# 24"), 470.025));
    std::vector<TvRow> tv = standardTv();
    // 0.05 MHz is two steps of 0.025 MHz, so the file holds 2. The entry is the third of three
    // bytes each and the upper guard its last byte: 2 * 3 + 2 = 8 bytes past 256.
    tv[2].guardU = 0.05;
    build(1, {}, tv, rows);
    ChannelPlanDatabase d(*data);
    d.CollectCustomModels();
    ASSERT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("ABC")), 1);
    const QString path = db.path(QStringLiteral("B1_ABC_090307140509.src"));
    EXPECT_EQ(d.exportedPaths[0], path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 860 + 3 * 3);
    // Read as unsigned bytes: plain char may be signed, and values from 128 on would then lower
    // the sum.
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    std::uint32_t sum = 0;
    for (int i = 0; i < bytes.size() - 4; ++i)
        sum += b[i];
    // The sum covers everything before its own four bytes and is stored most significant byte
    // first, unlike the channel values.
    EXPECT_EQ(ReadBigEndian32(b + bytes.size() - 4), sum);
    // The text given to the export is padded with blanks to eight characters.
    EXPECT_EQ(QByteArray(bytes.constData() + 16, 8), QByteArray("ABC     "));
    EXPECT_EQ(b[32], 1);     // region
    EXPECT_EQ(b[33], 6);     // band block
    EXPECT_EQ(b[34], 0);     // standard channels on
    EXPECT_EQ(b[35], 3);     // TV channels
    EXPECT_EQ(b[256 + 8], 2); // upper guard of the third TV channel
    // Group C01, slot 23: 470.025 MHz as 18801, least significant byte first.
    EXPECT_EQ(b[256 + 9], 1);
    EXPECT_EQ(b[256 + 9 + 1], 5);
    // A group is an in-use byte, a band byte and 24 two-byte channels, so slot 23 begins at 2 + 23
    // * 2 = 48. The value is 470.025 * 40 = 18801.
    EXPECT_EQ(b[256 + 9 + 2 + 46] | b[256 + 9 + 2 + 47] << 8, 18801);
}

TEST_F(SrcFileTest, ExportedPlanImportsBackToTheSameRows)
{
    build();
    CustomPlanImage image = plan6(1);
    ASSERT_EQ(import({src(QStringLiteral("in.src"), image)}), 1);
    // Joins the fields of a row into one text, so that two states of the table can be compared as
    // sorted lists.
    const QStringList userRows = chp(QStringLiteral("SELECT GROUP_NAME || CHANNEL_NAME || FREQUENCY FROM CHP_format "
                                                    "WHERE PRESET_TYPE = 1 ORDER BY 1"));
    ASSERT_EQ(userRows.size(), 6); // 4 in band block 6, the 2 of band 3 also in band block 3
    ChannelPlanDatabase d(*data);
    d.CollectCustomModels();
    ASSERT_EQ(d.ExportSrcFiles(db.folder(), QStringLiteral("X")), 1);
    ChannelPlanDatabase again(*data);
    // Imported over the user rows that are already there. The same six rows afterwards show that
    // an import replaces a source's user channels and does not add to them.
    ASSERT_EQ(again.ImportOneSrcFile(d.exportedPaths[0]), 1);
    EXPECT_EQ(chp(QStringLiteral("SELECT GROUP_NAME || CHANNEL_NAME || FREQUENCY FROM CHP_format WHERE PRESET_TYPE = 1 "
                                 "ORDER BY 1")),
              userRows);
    EXPECT_EQ(again.importedCount, 1);
    EXPECT_EQ(again.importedSourcePositions[0], 0);
    EXPECT_TRUE(boxes().empty());
}

// The cases depart from one good plan. A refusal has to give result 0, one more box, one log line
// and an unchanged database.
TEST_F(SrcFileTest, RefusedImportsShowTheirBoxAndWriteNothing)
{
    build();
    const QStringList before = dumpAll();
    const CustomPlanImage good = plan6(1);
    const QByteArray goodBytes = BuildSrcFileBytes(good);

    QByteArray littleEndian = goodBytes;
    // Turns the four sum bytes round; the content stays valid, so the byte order of the sum is the
    // sole reason for the refusal.
    std::reverse(littleEndian.end() - 4, littleEndian.end());
    CustomPlanImage otherRegion = good;
    otherRegion.header.region = 2;
    CustomPlanImage badVersion = good;
    badVersion.header.formatVersion = 2;
    CustomPlanImage wrongTvCount = good;
    wrongTvCount.header.tvChannelCount = 2;
    CustomPlanImage notASource = good;
    // Block 3 occurs in the plan but is not among the custom sources.
    notASource.header.bandBlockCode = 3;
    // Counts from another installation that would not fit the image.
    QByteArray thirteenGroups = goodBytes;
    // Byte 36 is the number of groups, of which 12 fit. The sum is not renewed after the change,
    // yet the log names the counts, which shows that they are tested before the checksum.
    thirteenGroups[36] = char(13);
    QByteArray wideGroups = goodBytes;
    // Byte 37 is the number of channels in a group, of which 24 fit.
    wideGroups[37] = char(25);

    // The box says only that a file is broken; the log says why.
    struct Case { const char* what; QStringList files; QString text; const char* logged; };
    // The last two cases pair a bad file with a good one, and the good one must not be written
    // either. For the duplicate the log names file 2, because the first is acceptable until a
    // second claims the same band block.
    const Case cases[] = {
        {"little-endian sum", {writeSrc(db.path("le.src"), littleEndian)}, kBroken,
         "import: file 1 of 1: the checksum does not match"},
        {"version 2", {src("v2.src", badVersion)}, kBroken, "import: file 1 of 1: unknown format version or region"},
        {"TV count", {src("tv.src", wrongTvCount)}, kBroken,
         "import: file 1 of 1: not a source of the region, or counts that do not fit"},
        {"not a source", {src("b3.src", notASource)}, kBroken,
         "import: file 1 of 1: not a source of the region, or counts that do not fit"},
        {"13 groups", {writeSrc(db.path("g13.src"), thirteenGroups)}, kBroken,
         "import: file 1 of 1: not a source of the region, or counts that do not fit"},
        {"25 channels", {writeSrc(db.path("c25.src"), wideGroups)}, kBroken,
         "import: file 1 of 1: not a source of the region, or counts that do not fit"},
        {"missing file", {db.path("none.src")}, kBroken, "import: a file cannot be opened"},
        {"duplicate", {src("a.src", good), src("b.src", good)}, kDuplicate,
         "import: file 2 of 2: a second file of one band block"},
        {"other region", {src("r2.src", otherRegion), src("ok.src", good)}, kOtherRegion,
         "import: file 1 of 2: of another region"},
    };
    for (const Case& c : cases) {
        // Boxes add up over the cases, so the count is taken anew before each import.
        const std::size_t shown = boxes().size();
        LogCapture log("dez.model");
        EXPECT_EQ(import(c.files), 0) << c.what;
        ASSERT_EQ(boxes().size(), shown + 1) << c.what;
        EXPECT_EQ(boxes().back().first, c.text) << c.what;
        EXPECT_EQ(boxes().back().second, QStringLiteral("Import")) << c.what;
        EXPECT_EQ(log.lines(), QStringList{QString::fromLatin1(c.logged)}) << c.what;
        EXPECT_EQ(dumpAll(), before) << c.what;
    }
}

// An import that would leave no usable source is refused, and the flag it had changed is set back.
TEST_F(SrcFileTest, BlockingTheLastUsableSourceIsRefused)
{
    build();
    setSources({{6, QStringLiteral("Plan6")}, {101, QStringLiteral("Dead")}});
    const QStringList before = dumpAll();
    CustomPlanImage blocked = plan6(1);
    // With its three TV channels off, block 6 has no usable channel left.
    for (int i = 0; i < 3; ++i)
        blocked.tv[i].use = 0;
    ChannelPlanDatabase d(*data);
    // The second source has to be unusable from the start; otherwise one source would remain and
    // the import would be let through.
    ASSERT_EQ(d.unusable[1], 1);
    d.importPaths = {src(QStringLiteral("blocked.src"), blocked)};
    EXPECT_EQ(d.ImportSrcFiles(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, kAllUnusable);
    EXPECT_EQ(boxes()[0].second, QStringLiteral("Custom Setting"));
    // Back to usable after the refusal, in contrast to a file refused for its checksum, where the
    // flag stays set.
    EXPECT_EQ(d.unusable[0], 0);
    EXPECT_EQ(d.unusable[1], 1);
    d.Reset();
    EXPECT_EQ(dumpAll(), before);
}

TEST_F(SrcFileTest, AllUnusableReplacesTheBrokenBox)
{
    build();
    setSources({{6, QStringLiteral("Plan6")}, {101, QStringLiteral("Dead")}});
    CustomPlanImage blocked = plan6(1);
    for (int i = 0; i < 3; ++i)
        blocked.tv[i].use = 0;
    QByteArray bytes = BuildSrcFileBytes(blocked);
    // Changes the lowest byte of the sum, so the file is broken as well as blocking the last
    // usable source. One box appears, the one about the channels.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] + 1);
    EXPECT_EQ(import({writeSrc(db.path("bad.src"), bytes)}), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, kAllUnusable);
}

TEST_F(SrcFileTest, ExportIntoAFolderThatCannotTakeTheFileFails)
{
    build();
    ChannelPlanDatabase d(*data);
    d.CollectCustomModels();
    // The export does not create missing folders; it shows one box and returns 0.
    EXPECT_EQ(d.ExportSrcFiles(db.path(QStringLiteral("missing/folder")), QStringLiteral("ABC")), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, QStringLiteral("File Open Error"));
    EXPECT_EQ(boxes()[0].second, QStringLiteral("Dezodazizevedar"));
}

TEST_F(SrcFileTest, ImportReportsItsProgress)
{
    struct Recorder : CustomPlanProgress {
        std::vector<int>* positions;
        void SetPosition(int p) override { positions->push_back(p); }
    };
    build();
    // Declared before d and kept outside the recorder, because the recorder is handed over to d
    // and can no longer be reached from here.
    std::vector<int> positions;
    ChannelPlanDatabase d(*data);
    auto recorder = std::make_unique<Recorder>();
    recorder->positions = &positions;
    d.SetProgressWindow(std::move(recorder));
    d.importPaths = {src(QStringLiteral("p.src"), plan6(1))};
    ASSERT_EQ(d.ImportSrcFiles(), 1);
    // The positions reported for a list of one file, ending at 100.
    EXPECT_EQ(positions, (std::vector<int>{5, 10, 100}));
    EXPECT_EQ(d.progressPosition, 100);
}

TEST_F(SrcFileTest, UnusableIsSetBeforeTheChecksumIsTested)
{
    build();
    CustomPlanImage blocked = plan6(1);
    for (int i = 0; i < 3; ++i)
        blocked.tv[i].use = 0;
    QByteArray bytes = BuildSrcFileBytes(blocked);
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] + 1);
    ChannelPlanDatabase d(*data);
    d.importPaths = {writeSrc(db.path("bad.src"), bytes)};
    // The boxes differ from the test with the dead source: here the broken text appears, since
    // block 6 is not the last usable source.
    EXPECT_EQ(d.ImportSrcFiles(), 0);
    EXPECT_EQ(d.unusable[0], 1);
    EXPECT_EQ(boxes().back().first, kBroken);
}

TEST_F(SrcFileTest, PlanWithBlockedPresetsKeepsUsableUserChannels)
{
    build();
    CustomPlanImage image = plan6(1);
    // Turns the block's standard channels off as a whole. User channels are judged one by one
    // against the TV channels.
    image.header.presetsDisabled = 1;
    image.tv[0] = {1, 0, 0};
    image.tv[1] = {0, 0, 0};
    image.tv[2] = {0, 0, 0};
    ChannelPlanDatabase d(*data);
    d.importPaths = {src(QStringLiteral("p.src"), image)};
    ASSERT_EQ(d.ImportSrcFiles(), 1);
    EXPECT_EQ(d.unusable[0], 0); // 470.100 MHz of C01 lies in a TV channel in use
    // Paths are kept by source position, here 0 for the first source.
    EXPECT_EQ(d.importedPaths[0], db.path(QStringLiteral("p.src")));
    // The standard channels of band block 6 are off; the user channels stay on
    // where no blocked TV channel covers them.
    EXPECT_EQ(chp(QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE BAND_BLOCK_CODE = 6 AND PRESET_TYPE = 0 AND "
                                 "ENABLED = 1")),
              QStringList{QStringLiteral("0")});
    // Sorted by frequency and compared as text, without trailing zeros. The block's other user
    // channels lie under the two blocked TV channels and are off.
    EXPECT_EQ(chp(QStringLiteral("SELECT FREQUENCY FROM CHP_format WHERE BAND_BLOCK_CODE = 6 AND PRESET_TYPE = 1 AND "
                                 "ENABLED = 1 ORDER BY 1")),
              (QStringList{QStringLiteral("470.1"), QStringLiteral("475")}));
}
