/*
 * Writes recorded slots to chart files, reads them back and compares bytes, samples, alerts and
 * marks, and feeds the reader damaged files to see that it refuses them and leaves the rows alone.
 * The fixture keeps two lists: recordings are made in `list`, while reads go into `viewer`, so a
 * loaded value cannot come from the recording itself. RecordingForm is the target ReadChartFile
 * reports to, and keeps what it was told. Hand-made files come from craft(), whose matching
 * checksum lets a test reach the parsing of the body.
 */
#include "RecorderFixture.h"
#include "common/HostileFiles.h"
#include "common/SmallDisk.h"

#include "controls/MessageBox.h"
#include "platform/ModalSeam.h"
#include "rfchart/ChartFile.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFileTarget.h"
#include "rfchart/ChartWindowCounts.h"
#include "rfchart/MyTime.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/XListBox.h"

#include <QFile>
#include <QTemporaryDir>

using platform::ModalSeam;

namespace {

const QString kRefused = QStringLiteral("RE Dodev Eduvadad was not able to open this file.\n");

// Takes the form's place during a load. The -1 defaults tell a callback that never came from one
// that brought a value, as the holds arrive as unsigned bytes. Event texts come from the `frame`
// member.
struct RecordingForm : ChartFileTarget {
    QString GetEventMessageText(int code) const override { return frame.GetEventMessageText(code); }
    void NotifySlotChanged(int slot) override { changedSlots.push_back(slot); }
    void SetHoldReadouts(std::uint8_t max, std::uint8_t min) override
    {
        holdMax = max;
        holdMin = min;
    }
    void FinishChartFileLoad(int row, int slot, int count) override
    {
        finished = {row, slot, count};
    }

    StandaloneRecorderFrame frame;
    std::vector<int> changedSlots;
    int holdMax = -1, holdMin = -1;
    std::array<int, 3> finished{-1, -1, -1};
};

// A file that cannot be opened reads as empty, so size 0 stands for a missing file as well as an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate drops longer earlier contents, which matters for names such as bad.srd2 that are
// written again and again. The file closes on return, before a test reads it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

std::uint16_t sumOf(const QByteArray& bytes)
{
    return ChartFileChecksum({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

// A header (version byte `version`, start time `start`), the body, the checksum.
QByteArray craft(const QByteArray& body, std::uint8_t version = 2, const SystemTime& start = at(2024, 3, 31, 1, 59, 58))
{
    const SrdHeader h = ChartFileHeader(start, version);
    QByteArray out(reinterpret_cast<const char*>(&h), sizeof h);
    out += body;
    // The checksum covers header and body and goes out low byte first: 0x1234 is appended as 34
    // 12. An empty body gives 128 + 2 = 130 bytes, the shortest file the reader accepts.
    const std::uint16_t sum = sumOf(out);
    out.append(char(sum & 0xFF)).append(char(sum >> 8));
    return out;
}

// Copies the word in the machine's byte order, so the expected bytes are right on a little-endian
// machine.
QByteArray word(std::uint16_t w) { return QByteArray(reinterpret_cast<const char*>(&w), 2); }

// Raw image of a record, padding included. It fits only records whose layout in memory is also the
// layout in the file.
template <class Record>
QByteArray bytesOf(const Record& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// Twelve bytes: flags, three groups of average, maximum and minimum, and a 16-bit quality value.
// The first group spreads by 5 and the last by 9, so a test can tell which one a result came from:
// level 40 gives 45 and 35 in the first, 49 and 31 in the last. Levels below 9 or above 246 would
// wrap.
SrSample sample(std::uint8_t flags, std::uint8_t level)
{
    return {flags, level, std::uint8_t(level + 5), std::uint8_t(level - 5), level, level, level,
            level, std::uint8_t(level + 9), std::uint8_t(level - 9), std::uint16_t(4000 + level)};
}

class ChartFiles : public RecorderFixture {
protected:
    ChartFiles() : list(manager), viewer(manager) {}

    QString path(const QString& name) const { return dir.filePath(name); }

    // A recorded row in slot 0 of `list`.
    CSRData& recorded(int samples)
    {
        list.AddFileRow(QStringLiteral("live"), 1, QStringLiteral("live"), 0);
        // Counts on the new row getting slot 0, so a test that records twice clears the rows in
        // between.
        CSRData& d = list.SlotData(0);
        d.Samples().setStart(at(2024, 5, 1, 12, 0, 0));
        // One sample in seven, first at index 3, is a no-data one, so recordings of up to three
        // samples have no gap. The levels stay within 20 to 99, where sample() cannot wrap.
        for (int i = 0; i < samples; ++i)
            d.Samples().push(i % 7 == 3 ? kSrNoDataSample : sample(SrData, std::uint8_t(20 + i % 80)));
        return d;
    }

    bool read(const QString& file, const QString& name, bool addRow = true, int index = -1)
    {
        // A negative index means the end of the list, so a read appends by default. With addRow
        // false the index names the row to replace.
        return ReadChartFile(form, viewer, file, name, addRow, index < 0 ? viewer.count() : index);
    }

    QTemporaryDir dir;
    CXListBox list;
    CXListBox viewer;
    RecordingForm form;
};

} // namespace

// Pins the layout: 128 header bytes, a marker and a sample of 12 bytes, seven more markers and the
// checksum make 128 + 14 + 14 + 2 = 158.
TEST_F(ChartFiles, OneSampleMakesA158ByteFileInMarkerOrder)
{
    recorded(1);
    ASSERT_TRUE(WriteChartFile(list, path("one.srd2"), 0));
    const QByteArray f = readAll(path("one.srd2"));
    ASSERT_EQ(f.size(), 158);

    // Header bytes that carry no field are 0xFF. Longer fields go low byte first: the year 2024 is
    // 0x07E8, written E8 07, and the interval 1000 fills four bytes as E8 03 00 00.
    QByteArray header(128, char(0xFF));
    header.replace(0, 9, "StatusLog");
    header[16] = 2;
    header[17] = 0;
    const char time[] = {char(0xE8), 0x07, 5, 1, 12, 0, 0};
    header.replace(32, 7, QByteArray(time, 7));
    const char interval[] = {char(0xE8), 0x03, 0, 0};
    header.replace(40, 4, QByteArray(interval, 4));
    EXPECT_EQ(f.left(128).toHex(), header.toHex());

    const SrSample s = sample(SrData, 20);
    QByteArray body = word(0xFFFF) + bytesOf(s);
    // The markers form pairs around a section and are written even when it is empty: 0xFFFF and
    // 0xFFFE for samples, 0xFFFD and 0xFFFC for alerts, 0xFFFB and 0xFFFA for own marks, 0xFFEF
    // and 0xFFEE for marks of kind SrMarkAll.
    for (std::uint16_t m : {0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB, 0xFFFA, 0xFFEF, 0xFFEE})
        body += word(m);
    EXPECT_EQ(f.mid(128, 28).toHex(), body.toHex());
    EXPECT_EQ(f.right(2), word(sumOf(f.left(156))));
}

// Raises each of the 158 bytes by one in turn, 0xFF wrapping to 0, and tries the result both as a
// new row and in place of row 0. The two checksum bytes are among them.
TEST_F(ChartFiles, AnyChangedByteIsRefusedWithTheErrorBoxAndChangesNothing)
{
    recorded(1);
    ASSERT_TRUE(WriteChartFile(list, path("one.srd2"), 0));
    const QByteArray good = readAll(path("one.srd2"));
    ASSERT_TRUE(read(path("one.srd2"), QStringLiteral("shown")));
    const int slot = viewer.GetRowSlot(0);
    ASSERT_EQ(viewer.SlotData(slot).Samples().size(), 1);

    // Answers the boxes in place of a user and keeps their text, caption and icon for the checks
    // below.
    ModalSeam::Script script([](QDialog&) { return 1; });
    for (int i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] + 1);
        ASSERT_TRUE(writeAll(path("bad.srd2"), bad));
        EXPECT_FALSE(read(path("bad.srd2"), QStringLiteral("bad name"))) << i;
        EXPECT_FALSE(read(path("bad.srd2"), QStringLiteral("bad name"), false, 0)) << i;
    }
    // Two refused reads per byte make 2 * 158 = 316 boxes, so no refusal was silent and none was
    // reported twice.
    ASSERT_EQ(script.messages().size(), std::size_t(2 * good.size()));
    EXPECT_EQ(script.messages().front().text, kRefused + QStringLiteral("bad name"));
    EXPECT_EQ(script.messages().front().caption, QStringLiteral("RE Dodev Eduvadad"));
    EXPECT_EQ(script.messages().front().icon, MsgIconError);
    EXPECT_EQ(viewer.count(), 1);
    // Row 0 still names the good file and has its sample, so a failed replacement does not clear
    // the old row first.
    EXPECT_EQ(viewer.GetRowFileName(0), path("one.srd2"));
    EXPECT_EQ(viewer.SlotData(slot).Samples().size(), 1);

    EXPECT_FALSE(read(path("missing.srd2"), QStringLiteral("gone")));
    EXPECT_EQ(script.messages().back().text, kRefused + QStringLiteral("gone"));
}

// The checksums match, so it is the structure of the body that gets these files refused. The
// exception is the first, cut to 129 bytes, one short of header plus checksum.
TEST_F(ChartFiles, CraftedBrokenFilesAreRefused)
{
    SrdMarkRecord longName{};
    longName.state = 1;
    // One above the limit. The file does hold all 65 name bytes, so the length itself is refused
    // and not a missing tail.
    longName.nameLength = 65;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cuts leave part of a unit behind: 7 of a sample's 12 bytes, 5 of an alert's 8, 3 of the
    // 10 name bytes the mark announces, and one byte where two would make a marker.
    const Case cases[] = {
        {"shorter than header and checksum", craft(QByteArray()).left(129)},
        {"a mark name above 64 bytes", craft(word(0xFFFB) + bytesOf(longName) + QByteArray(65, 'n'))},
        {"a sample cut by the end", craft(word(0xFFFF) + bytesOf(sample(1, 40)).left(7))},
        {"an alert cut by the end", craft(word(0xFFFD) + QByteArray(5, 1))},
        {"a name cut by the end", craft(word(0xFFEF) + bytesOf(SrdMarkRecord{0, 1, 2024, 1, 1, 0, 0, 0, 10, 0}) + "abc")},
        {"a lone byte before the checksum", craft(word(0xFFFF) + QByteArray(1, 0))},
    };
    ModalSeam::Script script([](QDialog&) { return 1; });
    for (const Case& c : cases) {
        ASSERT_TRUE(writeAll(path("broken.srd2"), c.bytes));
        EXPECT_FALSE(read(path("broken.srd2"), QStringLiteral("x"))) << c.what;
    }
    EXPECT_EQ(script.messages().size(), std::size(cases));
    EXPECT_EQ(viewer.count(), 0);

    // A file larger than a day of recording (1 GB, sparse) and a named pipe
    // are refused unread.
    expectHostileFilesRefused(path("huge.srd2"), craft(QByteArray()), [&] {
        // Counted afresh, because the cases above have already left their boxes in the script.
        const std::size_t shown = script.messages().size();
        EXPECT_FALSE(read(path("huge.srd2"), QStringLiteral("huge")));
        ASSERT_EQ(script.messages().size(), shown + 1);
        EXPECT_EQ(script.messages().back().text, kRefused + QStringLiteral("huge"));
        EXPECT_EQ(viewer.count(), 0);
    });

    // Header and checksum alone are a file without data.
    ASSERT_TRUE(writeAll(path("empty.srd2"), craft(QByteArray())));
    EXPECT_TRUE(read(path("empty.srd2"), QStringLiteral("empty")));
    EXPECT_EQ(viewer.SlotData(viewer.GetRowSlot(0)).Samples().size(), 0);
}

TEST_F(ChartFiles, AlertCodesAreMappedBothWays)
{
    const int pairs[][2] = {{1, 13}, {10, 14}, {12, 11}, {13, 10}, {34, 17}, {35, 18}};
    for (const auto& p : pairs) {
        EXPECT_EQ(ConvertAlertCode(p[0], MemoryToFile), p[1]);
        EXPECT_EQ(ConvertAlertCode(p[1], FileToMemory), p[0]);
    }
    // Only the low byte of a code counts: 12 + 256 = 268 maps like 12, to 11. The other codes here
    // have no counterpart and become 0, and so does 12 read as a file code, though it is a valid
    // code in memory.
    for (int other : {0, 16, 36, 255, 12 + 256})
        EXPECT_EQ(ConvertAlertCode(other, MemoryToFile), other == 12 + 256 ? 11 : 0) << other;
    EXPECT_EQ(ConvertAlertCode(12, FileToMemory), 0);

    recorded(2);
    for (int code : {12, 16}) {
        SrAlertRecord a;
        a.year = 2024, a.month = 5, a.day = 1, a.hour = 12, a.minute = 0, a.second = 1;
        a.code = std::uint8_t(code);
        list.slotStore().AddAlert(0, a);
    }
    ASSERT_TRUE(WriteChartFile(list, path("alerts.srd2"), 0));
    const QByteArray f = readAll(path("alerts.srd2"));
    // Header, opening marker, two samples and the two markers between the sections: 128 + 2 + 24 +
    // 4 = 158. A record has 8 bytes: year, month, day, hour, minute, second and file code. Code 12
    // therefore ends in 0b, which is 11.
    const qsizetype alerts = 128 + 2 + 24 + 4;
    EXPECT_EQ(f.mid(alerts, 8).toHex(), QByteArray("e80705010c00010b"));
    EXPECT_EQ(f.mid(alerts + 8, 8).toHex(), QByteArray("e80705010c000100"));

    ASSERT_TRUE(read(path("alerts.srd2"), QStringLiteral("a")));
    const auto& got = viewer.SlotAlerts(viewer.GetRowSlot(0)).alerts();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 12);
    EXPECT_EQ(got[0].eventText, QStringLiteral("Quality level is low."));
    EXPECT_EQ(got[0].timeText, QStringLiteral("2024/05/01  12:00:01"));
    EXPECT_TRUE(sameSecond(got[0].time, at(2024, 5, 1, 12, 0, 1)));
    // 16 went into the file as 0 and cannot be recovered. The alert is still listed, with no text.
    EXPECT_EQ(got[1].code, 0);
    EXPECT_TRUE(got[1].eventText.isEmpty());
}

// The flag moves the clock from its own sample on. After a start at 01:59:58, sample 1 would be
// 01:59:59; it becomes 02:59:59 when daylight time begins and 00:59:59 when it ends. Samples 2 and
// 3 keep the shift, and the no-data sample still takes up its second.
TEST_F(ChartFiles, DaylightFlagsShiftThatSampleAndEveryLaterOne)
{
    struct Case {
        std::uint8_t flags;
        int hours;
    };
    for (const Case& c : {Case{SrDataDstBegan, 1}, Case{SrDataDstEnded, -1}}) {
        const QByteArray body = word(0xFFFF) + bytesOf(sample(SrData, 40)) + bytesOf(sample(c.flags, 41))
                              + bytesOf(kSrNoDataSample) + bytesOf(sample(SrData, 42)) + word(0xFFFE);
        const QString file = path(QStringLiteral("dst%1.srd2").arg(c.flags));
        ASSERT_TRUE(writeAll(file, craft(body)));
        ASSERT_TRUE(read(file, QStringLiteral("dst")));
        const SrSampleRing& s = viewer.SlotData(viewer.GetRowSlot(viewer.count() - 1)).Samples();
        ASSERT_EQ(s.size(), 4);
        const std::int64_t t0 = timeToSeconds(at(2024, 3, 31, 1, 59, 58));
        EXPECT_EQ(s.secondsAt(0), t0);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(s.secondsAt(i), t0 + i + c.hours * 3600) << i;
    }
    // The holds come from the last group of sample(): 42 + 9 = 51 and 40 - 9 = 31. The first group
    // would give 47 and 35.
    EXPECT_EQ(form.holdMax, 42 + 9);
    EXPECT_EQ(form.holdMin, 40 - 9) << "no-data samples leave the holds";
}

TEST_F(ChartFiles, WriteReadWriteGivesTheSameBytes)
{
    // Three samples leave room for the flagged one. A full ring does not, which covers writing a
    // ring whose oldest sample is no longer the first one pushed.
    for (int samples : {3, SrSampleRing::kCapacity}) {
        // Both passes use slot 0, and leftover alerts or marks would spoil the expected size.
        list.ClearAllRows();
        list.slotStore().ClearAlerts(0);
        list.slotStore().ClearMarks(0);
        CSRData& d = recorded(samples);
        // The flag must come back out as the same byte, although reading it also shifts the times.
        SrSample flagged = sample(SrDataDstBegan, 60);
        d.Samples().push(flagged); // a full day drops its oldest for it
        for (int i = 0; i < 3; ++i) {
            SrAlertRecord a;
            a.year = 2024, a.month = 5, a.day = 1, a.hour = 12, a.second = std::uint8_t(i);
            a.code = std::uint8_t(i == 0 ? 1 : 34);
            list.slotStore().AddAlert(0, a);
        }
        SrMark own;
        own.time = at(2024, 5, 1, 12, 0, 2);
        own.time.milliseconds = 345;
        std::strcpy(own.name, "cue 1");
        list.slotStore().AddMark(0, own);
        SrMark gone = own;
        std::strcpy(gone.name, "deleted");
        list.slotStore().AddMark(0, gone);
        // Index 1 counts among the own marks, where `gone` follows `own`.
        list.SlotMarks(0).DeleteMark(list.SlotMarks(0).FindMark(1, SrMarkOwn));
        SrMark all = own;
        all.kind = SrMarkAll;
        std::memset(all.name, 'x', kSrMarkNameBytes); // the longest name
        list.slotStore().AddMark(0, all);

        const QString first = path(QStringLiteral("first%1.srd2").arg(samples));
        const QString second = path(QStringLiteral("second%1.srd2").arg(samples));
        ASSERT_TRUE(WriteChartFile(list, first, 0));
        ASSERT_TRUE(read(first, QStringLiteral("r")));
        const int row = viewer.count() - 1;
        const int slot = viewer.GetRowSlot(row);
        EXPECT_EQ(viewer.SlotMarks(slot).marks().size(), 2u) << "the deleted mark is not written";
        // Written from the loaded slot, so equal bytes mean that reading lost nothing the writer
        // stores.
        ASSERT_TRUE(WriteChartFile(viewer, second, slot));
        const QByteArray a = readAll(first), b = readAll(second);
        // For 3 samples: 128 header, 16 for eight markers, 2 checksum, 4 * 12 samples, 3 * 8
        // alerts, 12 + 5 and 12 + 64 for the marks, 311 bytes in all.
        EXPECT_EQ(a.size(), 128 + 16 + 2 + 12 * std::min(samples + 1, SrSampleRing::kCapacity) + 3 * 8 + 12 + 5 + 12 + 64);
        EXPECT_TRUE(a == b) << samples;
        EXPECT_EQ(form.finished, (std::array<int, 3>{row, slot, std::min(samples + 1, SrSampleRing::kCapacity)}));
    }
}

// Version 1 stores own marks as fixed 28-byte records with a 16-byte name, version 2 as a 12-byte
// record followed by nameLength bytes. Marks of kind SrMarkAll have the second form in a version 1
// file too.
TEST_F(ChartFiles, MarkFormFollowsTheVersionByte)
{
    SrdOldMarkRecord old{};
    old.state = 1;
    old.year = 2024, old.month = 5, old.day = 1, old.hour = 12, old.second = 3;
    old.milliseconds = 7;
    // The name fills its 16 bytes and leaves no terminating zero in the file.
    std::memcpy(old.name, "sixteen bytes ok", 16);
    SrdOldMarkRecord deleted = old;
    // State 0 means deleted: the record takes up its 28 bytes but is skipped on reading.
    deleted.state = 0;
    SrdMarkRecord modern{0, 1, 2024, 5, 1, 12, 0, 4, 3, 0};
    const QByteArray oldBody = word(0xFFFF) + bytesOf(sample(SrData, 40)) + word(0xFFFE) + word(0xFFFB)
                             + bytesOf(old) + bytesOf(deleted) + word(0xFFFA) + word(0xFFEF) + bytesOf(modern) + "abc"
                             + word(0xFFEE);
    ASSERT_TRUE(writeAll(path("old.srd"), craft(oldBody, 1)));
    ASSERT_TRUE(read(path("old.srd"), QStringLiteral("old")));
    const CSRMark& marks = viewer.SlotMarks(viewer.GetRowSlot(0));
    ASSERT_EQ(marks.marks().size(), 2u);
    EXPECT_EQ(std::string(marks.marks()[0].name), "sixteen bytes ok");
    EXPECT_EQ(marks.marks()[0].kind, SrMarkOwn);
    EXPECT_EQ(marks.marks()[0].time.milliseconds, 7);
    EXPECT_EQ(std::string(marks.marks()[1].name), "abc");
    EXPECT_EQ(marks.marks()[1].kind, SrMarkAll);

    // The same own mark in the new form only reads as such with version 2.
    SrdMarkRecord own{0, 1, 2024, 5, 1, 12, 0, 3, 4, 7};
    const QByteArray newBody = word(0xFFFB) + bytesOf(own) + "name" + word(0xFFFA);
    ASSERT_TRUE(writeAll(path("new.srd2"), craft(newBody, 2)));
    ASSERT_TRUE(read(path("new.srd2"), QStringLiteral("new")));
    EXPECT_EQ(std::string(viewer.SlotMarks(viewer.GetRowSlot(1)).marks().at(0).name), "name");
    ModalSeam::Script script([](QDialog&) { return 1; });
    // After the opening marker come 12 + 4 + 2 = 18 bytes, fewer than one old record needs.
    ASSERT_TRUE(writeAll(path("new.srd"), craft(newBody, 1)));
    EXPECT_FALSE(read(path("new.srd"), QStringLiteral("cut"))) << "28-byte records run past the end";
}

// A path ending in .srd is written to the same path with a 2 added, and `written` tells where the
// data went.
TEST_F(ChartFiles, OldPathsAreWrittenBesideAsSrd2)
{
    recorded(1);
    ASSERT_TRUE(writeAll(path("take.srd"), "old contents"));
    QString written;
    ASSERT_TRUE(WriteChartFile(list, path("take.srd"), 0, -1, &written));
    EXPECT_EQ(written, path("take.srd2"));
    EXPECT_EQ(readAll(path("take.srd")), QByteArray("old contents"));
    EXPECT_EQ(readAll(path("take.srd2")).size(), 158);
    // Needs a file system that tells take.SRD from take.srd, since readAll gives nothing only for
    // a file that is not there.
    EXPECT_EQ(readAll(path("take.SRD")).size(), 0);
    ASSERT_TRUE(WriteChartFile(list, path("take.SRD"), 0, -1, &written));
    EXPECT_EQ(written, path("take.SRD")) << "the suffix is compared case-sensitively";

    EXPECT_FALSE(WriteChartFile(list, path("no/such/folder/x.srd2"), 0)) << "a failure is reported";
    EXPECT_FALSE(WriteChartFile(list, path("unused.srd2"), 5)) << "no samples, no start time";
    // take.srd2 exists from the save above, so a failed save has an old file to keep.
    expectFailedSavesKeepTheOldFile(QStringLiteral("take.srd2"),
                                    [this](const QString& target) { return WriteChartFile(list, target, 0); });
}

TEST_F(ChartFiles, LiveNamesShowOnTwoLinesAndTheRowIsLoaded)
{
    recorded(5);
    // The count of 3 limits what is written of the five samples; the default of -1 writes them
    // all.
    ASSERT_TRUE(WriteChartFile(list, path("f.srd2"), 0, 3));
    const QString name = QStringLiteral("1_Rx[CH-1]_606.500MHz_Tx&Co_120000.srd2");
    // The name breaks behind MHz_ and keeps its single ampersand. The row's file name is the path
    // that was read, not this name.
    ASSERT_TRUE(read(path("f.srd2"), name));
    EXPECT_EQ(viewer.GetDisplayedText(0), QStringLiteral("1_Rx[CH-1]_606.500MHz_\nTx&Co_120000.srd2"));
    EXPECT_EQ(viewer.GetRowName(0), QStringLiteral("1_Rx[CH-1]_606.500MHz_\nTx&Co_120000.srd2"));
    EXPECT_EQ(viewer.GetRowFileName(0), path("f.srd2"));
    EXPECT_EQ(viewer.GetItemHeight(0), 40);
    EXPECT_EQ(viewer.currentRow(), 0);
    EXPECT_EQ(viewer.GetRowState(0), SrRowCapturing);
    EXPECT_EQ(viewer.SlotData(0).Samples().size(), 3) << "the common count was written";
    EXPECT_EQ(form.changedSlots, std::vector<int>{0});

    // Replacing a row keeps its slot; an index of 82 or more changes nothing.
    ASSERT_TRUE(read(path("f.srd2"), QStringLiteral("again"), false, 0));
    EXPECT_EQ(viewer.count(), 1);
    EXPECT_EQ(viewer.GetRowSlot(0), 0);
    ModalSeam::Script script([](QDialog&) { return 1; });
    // Both reads fail for their place in the list and not for the file: 82 is past the limit, and
    // there is no row 1 to replace. Unlike a bad file, this shows no box.
    EXPECT_FALSE(read(path("f.srd2"), QStringLiteral("far"), true, 82));
    EXPECT_FALSE(read(path("f.srd2"), QStringLiteral("none"), false, 1));
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(viewer.count(), 1);
}

// The reader stops taking samples once the ring is full. Pushing on would drop the oldest three,
// move the start by three seconds and leave the level 90 sample last. The missing closing marker
// does not get the file refused.
TEST_F(ChartFiles, MoreThanADayOfSamplesKeepsTheFirstDay)
{
    QByteArray body = word(0xFFFF);
    const QByteArray record = bytesOf(sample(SrData, 30));
    body.reserve(12 * (SrSampleRing::kCapacity + 3) + 4);
    for (int i = 0; i < SrSampleRing::kCapacity + 2; ++i)
        body += record;
    body += bytesOf(sample(SrData, 90));
    ASSERT_TRUE(writeAll(path("long.srd2"), craft(body)));
    ASSERT_TRUE(read(path("long.srd2"), QStringLiteral("long")));
    const SrSampleRing& s = viewer.SlotData(0).Samples();
    EXPECT_EQ(s.size(), SrSampleRing::kCapacity);
    EXPECT_EQ(s.last().avgA, 30);
    EXPECT_TRUE(sameSecond(s.timeAt(0), at(2024, 3, 31, 1, 59, 58)));
}

// A screen is 61 samples here. The first load sets the four counts alike and returns true. Later
// loads keep the state before them in the previous counts, unless that state fitted on one screen.
TEST(ChartWindow, LoadedCountsFollowTheWindow)
{
    ChartWindowCounts w;
    EXPECT_TRUE(w.applyLoadedCount(500, 61));
    EXPECT_EQ((std::array<int, 4>{w.total, w.end, w.previousTotal, w.previousEnd}), (std::array<int, 4>{500, 500, 500, 500}));
    // 250 is half of 500, and the end expected after loading 1000 samples is again half, 500.
    w.end = 250;
    EXPECT_FALSE(w.applyLoadedCount(1000, 61));
    EXPECT_EQ((std::array<int, 4>{w.total, w.end, w.previousTotal, w.previousEnd}), (std::array<int, 4>{1000, 500, 500, 250}));
    EXPECT_FALSE(w.applyLoadedCount(40, 61));
    EXPECT_EQ(w.end, 40) << "a screen holds the whole file";
    EXPECT_EQ(w.previousTotal, 1000);
    EXPECT_FALSE(w.applyLoadedCount(100, 61));
    EXPECT_EQ(w.previousTotal, 1000) << "kept while the screen held everything";
}
