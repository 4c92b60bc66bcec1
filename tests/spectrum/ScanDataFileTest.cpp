// ".scdat" files: their bytes, the region check, and broken files.
#include "spectrum/ScanDataFile.h"

#include "common/HostileFiles.h"
#include "common/SmallDisk.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The frequencies are neighbours on the 25 kHz grid, and the levels include 0 and 255, the two
// ends of a byte.
ScanTrace threePoints(quint8 region)
{
    ScanTrace t(region);
    t.points = {{470000, 20}, {470025, 255}, {470050, 0}};
    return t;
}

TEST(ScanDataFile, BytesOfAThreePointTrace)
{
    const QByteArray b = ScanTraceBytes(threePoints(2));
    // A head of 86 bytes and three points of 8 bytes each. The count fills the last four bytes of
    // the head, at 82, and point i starts at 86 + 8 * i, so the second one is at 94.
    ASSERT_EQ(b.size(), 110);
    // The length is given because the text ends in a zero byte, which a plain C string would lose.
    EXPECT_EQ(b.left(16), QByteArray("scdat          \0", 16));
    EXPECT_EQ(quint8(b[16]), 2);
    EXPECT_EQ(b.mid(17, 7), QByteArray(7, '\0'));
    EXPECT_EQ(b.mid(24, 4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(b.mid(28, 54), QByteArray(54, '\0'));
    EXPECT_EQ(b.mid(82, 4), QByteArray("\x03\x00\x00\x00", 4));
    // 470025 kHz = 0x00072C09, level 255, three zero bytes.
    EXPECT_EQ(b.mid(94, 8), QByteArray("\x09\x2C\x07\x00\xFF\x00\x00\x00", 8));
}

TEST(ScanDataFile, RoundTripThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan_101010.scdat"));
    ASSERT_TRUE(WriteScanDataFile(threePoints(1), path));
    ScanTrace back;
    ASSERT_EQ(ReadScanDataFile(path, 1, back), ScanFileRead::Ok);
    EXPECT_EQ(back.formatWord, 1);
    ASSERT_EQ(back.points.size(), 3u);
    EXPECT_EQ(back.points[1].kHz, 470025u);
    EXPECT_EQ(back.points[1].level, 255);
    // Comparing the written bytes covers the fields that are not checked one by one above.
    EXPECT_EQ(ScanTraceBytes(back), ScanTraceBytes(threePoints(1)));
}

TEST(ScanDataFile, ForeignAndBrokenFilesChangeNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        ScanFileRead expected;
    };
    const QByteArray good = ScanTraceBytes(threePoints(1));
    QByteArray otherMagic = good;
    otherMagic.replace(0, 5, "xxxxx");
    QByteArray hugeCount = good;
    // The count becomes 2147483647, about 17 GB of points, while the data still holds three. The
    // reader has to compare the count with what is there.
    hugeCount.replace(82, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    // The cut at 40 falls inside the head of 86 bytes, and the cut at 105 inside the third point,
    // which ends at 110. A wrong magic does not stop the reading, but a wrong region does.
    const Case cases[] = {
        {"another region", ScanTraceBytes(threePoints(3)), ScanFileRead::OtherRegion},
        {"a wrong magic is read", otherMagic, ScanFileRead::Ok},
        {"empty", QByteArray(), ScanFileRead::Short},
        {"head cut", good.left(40), ScanFileRead::Short},
        {"points cut", good.left(105), ScanFileRead::Short},
        {"count beyond the file", hugeCount, ScanFileRead::Short},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // Region 9 and a single point are used by none of the inputs, so any change made by a
        // refused read would show.
        ScanTrace out(9);
        out.points = {{1, 1}};
        EXPECT_EQ(ReadScanData(buffer, 1, out), c.expected) << c.what;
        if (c.expected != ScanFileRead::Ok) {
            EXPECT_EQ(out.region, 9) << c.what;
            EXPECT_EQ(out.points.size(), 1u) << c.what;
        }
    }
    ScanTrace out;
    // A missing file has its own result, apart from one that opens but is too short.
    EXPECT_EQ(ReadScanDataFile(QStringLiteral("/nonexistent/x.scdat"), 1, out), ScanFileRead::CannotOpen);
}

TEST(ScanDataFile, APipeOrAHugeFileIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.scdat"));
    // The head counts as many points as 1 GB holds: only the cap refuses it.
    QByteArray head = ScanTraceBytes(threePoints(1)).left(ScanTrace::kHeadSize);
    // Rounded down to 134217717 points, which with the head stay just within 1 GB, so the count
    // does not contradict the size.
    const quint32 count = quint32(((qint64(1) << 30) - ScanTrace::kHeadSize) / ScanTrace::kPointSize);
    head.replace(ScanTrace::kCountOffset, 4, QByteArray(reinterpret_cast<const char*>(&count), 4));
    expectHostileFilesRefused(path, head, [&] {
        // Made anew in each call, so that points from an earlier read cannot hide in the check
        // below.
        ScanTrace out;
        EXPECT_EQ(ReadScanDataFile(path, 1, out), ScanFileRead::CannotOpen);
        EXPECT_TRUE(out.points.empty());
    });
}

TEST(ScanDataFile, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.scdat"));
    ASSERT_TRUE(WriteScanDataFile(threePoints(1), path));
    // The folder "missing" does not exist, so the write has to report failure; the first file must
    // still hold its old bytes.
    EXPECT_FALSE(WriteScanDataFile(threePoints(1), dir.filePath(QStringLiteral("missing/b.scdat"))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ScanTraceBytes(threePoints(1)));

    // The same promise for the target itself: a save that fails on an existing file must leave
    // that file's content as it was.
    expectFailedSavesKeepTheOldFile(QStringLiteral("a.scdat"),
                                    [](const QString& target) { return WriteScanDataFile(threePoints(1), target); });
}

} // namespace
