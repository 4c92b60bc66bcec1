// ".src" files taken out of the custom blocks of settings and adviser files.
#include "CustomPlanFixture.h"
#include "common/HostileFiles.h"

#include "model/CustomPlanFileHeaders.h"

#include <QBuffer>
#include <QDir>

using namespace cpfixture;

// Each test starts with one imported plan whose custom blocks have been written to memory. The
// tests wrap those bytes in made-up settings or adviser files, let ReadSourceFile take them out
// again, and compare the result with the saved bytes and database rows.
class ExtractionTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        build();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // filled blocks and rows.
        ASSERT_EQ(importPlan(plan6(1)), 1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ChannelPlanDatabase writer(*data);
        ASSERT_EQ(writer.WriteCustomBlocks(&buffer, QString(), true, false), BlockWriting::Written);
        customBlocks = buffer.data();
        // Saved before a test touches the database; later comparisons show either that an import
        // restored these rows or that a refused file left them alone.
        userRows = userGroupRows();
        ASSERT_FALSE(userRows.isEmpty());
        QDir(db.folder()).mkdir(QStringLiteral("out"));
        out = db.path(QStringLiteral("out"));
    }
    // Joins four columns into one text per row and sorts by that text, so two lists compare equal
    // whatever order the rows were inserted in.
    QStringList userGroupRows()
    {
        return chp(QStringLiteral("SELECT BAND_BLOCK_CODE || GROUP_NAME || CHANNEL_NAME || FREQUENCY FROM CHP_format "
                                  "WHERE PRESET_TYPE = 1 ORDER BY 1"));
    }
    // Builds header, filler, blocks and a 16-byte tail. blockCount goes into the header unchecked,
    // so a test can claim more blocks than it passes in. The files counter gives each file its own
    // name, which lets several exist side by side.
    QString settingsFile(const QByteArray& blocks, int blockCount = 2)
    {
        SettingsFileHeader h{};
        std::memcpy(h.magic, "RID2           ", 16);
        h.receiverCount = 1;
        h.remoteUnitCount = 1;
        h.statusPageCount = 1;
        h.omitListCount = 2;
        h.channelLabelCount = 2;
        h.customBlockCount = blockCount;
        h.layoutMark = 4;
        QByteArray bytes(reinterpret_cast<const char*>(&h), sizeof h);
        // 1498 bytes stand between the header and the blocks, and the reader has to step over
        // them. They are not zero, so a wrong offset lands on 0x5A bytes instead of on something
        // that looks empty. The length and the counts set above must be changed together.
        bytes.append(QByteArray(596 + 64 + 768 + 8 + 62, '\x5A'));
        bytes.append(blocks);
        bytes.append(QByteArray(16, '\0')); // what follows the blocks
        return writeSrc(db.path(QStringLiteral("setting%1.rid2").arg(++files)), bytes);
    }
    // Same idea for adviser files, with 96 filler bytes before the blocks. The region goes into
    // the file header, so a file can be foreign while its blocks are not.
    QString cpaFile(const QByteArray& blocks, int region = 1)
    {
        CpaFileHeader h;
        InitCpaFileHeader(h, region);
        h.bandCount = 1;
        h.channelCount = 2;
        h.userFrequencyCount = 1;
        h.customBlockCount = 2;
        QByteArray bytes(reinterpret_cast<const char*>(&h), sizeof h);
        bytes.append(QByteArray(8 * 3 + 64 + 8, '\x11'));
        bytes.append(blocks);
        return writeSrc(db.path(QStringLiteral("plan%1.cpa").arg(++files)), bytes);
    }
    QByteArray customBlocks;
    QStringList userRows;
    QString out;
    int files = 0;
};

TEST_F(ExtractionTest, SettingsFileBlocksBecomeSrcFilesThatImport)
{
    ChannelPlanDatabase d(*data);
    // The fourth argument ends up in the file name and, padded with spaces to eight characters, at
    // byte 16 of the written file.
    ASSERT_EQ(d.ReadSourceFile(SourceFileKind::SettingsFile, settingsFile(customBlocks), out, QStringLiteral("XYZ"), 0), 1);
    // The unnamed source's block carries no plan and gives no file.
    ASSERT_EQ(d.importPaths, QStringList{out + QStringLiteral("/B1_XYZ_090307140509.src")});
    EXPECT_EQ(d.exportedPaths[0], d.importPaths[0]);
    QFile f(d.importPaths[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray src = f.readAll();
    EXPECT_EQ(src.size(), 860 + 9);
    EXPECT_EQ(src.mid(16, 8), QByteArray("XYZ     "));
    // Bytes 256 to 864 must be carried over unchanged. The file is 869 bytes long, so its last
    // four are left out of this comparison.
    EXPECT_EQ(src.mid(256, 609), customBlocks.mid(256, 609));

    // The user rows must be gone first, otherwise the comparison after the import would pass even
    // if nothing had been imported.
    ASSERT_EQ(d.ResetBandBlockToDefault(6), 1);
    ASSERT_TRUE(userGroupRows().isEmpty());
    // Takes its list from importPaths, which ReadSourceFile filled, so both calls have to be made
    // on the same object.
    ASSERT_EQ(d.ImportSrcFiles(), 1);
    EXPECT_EQ(userGroupRows(), userRows);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ExtractionTest, AdviserFileBlocksFollowTheUserList)
{
    ChannelPlanDatabase d(*data);
    ASSERT_EQ(d.ReadSourceFile(SourceFileKind::AdviserFile, cpaFile(customBlocks), out, QStringLiteral("CPA"), 1), 1);
    ASSERT_EQ(d.importPaths, QStringList{out + QStringLiteral("/B1_CPA_090307140509.src")});
    // A kind that is neither of the two succeeds without needing a path, and it clears the list
    // left by the call before.
    EXPECT_EQ(d.ReadSourceFile(SourceFileKind(3), QString(), out, QString(), 0), 1);
    EXPECT_TRUE(d.importPaths.isEmpty());
}

TEST_F(ExtractionTest, APipeOrAHugeFileOfEachKindIsRefusedUnread)
{
    const struct {
        SourceFileKind kind;
        const char* name;
        QString text;
    } kinds[] = {
        {SourceFileKind::SettingsFile, "hostile.rid2", QStringLiteral("rid2 File Open Error")},
        {SourceFileKind::AdviserFile, "hostile.cpa", QStringLiteral("cpa File Open Error")},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        expectHostileFilesRefused(db.path(k.name), customBlocks, [&] {
            ChannelPlanDatabase d(*data);
            // Message boxes pile up over the whole test, so the count is taken before the call.
            // Exactly one more must appear, which also makes back() valid.
            const std::size_t shown = boxes().size();
            EXPECT_EQ(d.ReadSourceFile(k.kind, db.path(k.name), out, QStringLiteral("X"), 1), 0);
            ASSERT_EQ(boxes().size(), shown + 1);
            EXPECT_EQ(boxes().back().first, k.text);
            EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.src")}).isEmpty());
        });
    }
    // An import of a .src file that became a pipe or grew to 1 GB.
    expectHostileFilesRefused(db.path("hostile.src"), customBlocks.left(256), [&] {
        ChannelPlanDatabase d(*data);
        // Filled by hand to reach ImportSrcFiles without an extraction before it.
        d.importPaths = {db.path("hostile.src")};
        const std::size_t shown = boxes().size();
        EXPECT_EQ(d.ImportSrcFiles(), 0);
        ASSERT_EQ(boxes().size(), shown + 1);
        EXPECT_EQ(boxes().back().first,
                  QStringLiteral("Cannot import because it includes those broken in your\nselected files."));
    });
    EXPECT_EQ(userGroupRows(), userRows);
}

TEST_F(ExtractionTest, BadFilesAreRefusedWithTheirMessage)
{
    // Three copies with one changed byte each in the first block: 13 groups at byte 36, region 2
    // at byte 32, 200 TV channels at byte 35. Each refusal therefore has a single cause.
    QByteArray thirteen = customBlocks;
    thirteen[36] = 13;
    QByteArray otherRegionBlock = customBlocks;
    otherRegionBlock[32] = 2;
    QByteArray tooManyTv = customBlocks;
    tooManyTv[35] = char(200);
    const QString broken = QStringLiteral("Cannot import because it includes those broken in your\nselected files.");
    const QString wrongRegion = QStringLiteral("Your selected  file is for the other region. Please select a correct file.");
    struct Case { const char* what; SourceFileKind kind; QString path; QString text; QString caption; };
    constexpr SourceFileKind settings = SourceFileKind::SettingsFile;
    constexpr SourceFileKind adviser = SourceFileKind::AdviserFile;
    // The wrong-region message is reached in two ways: by a region 2 block inside a settings file,
    // and by an adviser file whose own header says region 3. The 1000-block case passes the usual
    // bytes and changes just the count in the header.
    const Case cases[] = {
        {"missing settings file", settings, db.path("none.rid2"), QStringLiteral("rid2 File Open Error"),
         QStringLiteral("Dezodazizevedar")},
        {"missing adviser file", adviser, db.path("none.cpa"), QStringLiteral("cpa File Open Error"),
         QStringLiteral("Dezodazizevedar")},
        {"13 groups", settings, settingsFile(thirteen), broken, QStringLiteral("Import")},
        {"200 TV channels", settings, settingsFile(tooManyTv), broken, QStringLiteral("Import")},
        {"more blocks than the file holds", settings, settingsFile(customBlocks, 1000), broken,
         QStringLiteral("Import")},
        {"block of another region", settings, settingsFile(otherRegionBlock), wrongRegion,
         QStringLiteral("Export -> Import")},
        {"adviser file of another region", adviser, cpaFile(customBlocks, 3), wrongRegion,
         QStringLiteral("Export -> Import")},
    };
    for (const Case& c : cases) {
        ChannelPlanDatabase d(*data);
        const std::size_t shown = boxes().size();
        EXPECT_EQ(d.ReadSourceFile(c.kind, c.path, out, QStringLiteral("X"), 1), 0) << c.what;
        ASSERT_EQ(boxes().size(), shown + 1) << c.what;
        EXPECT_EQ(boxes().back().first, c.text) << c.what;
        EXPECT_EQ(boxes().back().second, c.caption) << c.what;
        // Clears the folder so that one case's output can't be taken for the next one's. entryList
        // gives bare names, hence the folder in front.
        for (const QString& written : QDir(out).entryList({QStringLiteral("*.src")}))
            QFile::remove(out + QLatin1Char('/') + written);
    }
    EXPECT_EQ(userGroupRows(), userRows);
}
