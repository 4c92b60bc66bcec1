// "SettingList.csv": the header by region, a row per property-list channel
// with its alert fields, the remote units, quoting, and the day's file.
#include "common/HostileFiles.h"
#include "common/RecordingModelHost.h"
#include "common/SmallDisk.h"
#include "files/SettingListExport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>

namespace {

// Records hold addresses in network order, so 0x0A000001 is stored as the bytes 10, 0, 0, 1.
std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }

// Text that ends in a line break yields one empty last entry: a title and a column line come back
// as three lines.
QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    return lines;
}

// Works on a real data manager with a recording host. The address table and the channel id counter
// are globals that outlive a test, so they are reset here; otherwise receivers of one test would
// show up in the next. The host is declared before the manager that is built on it.
class SettingListExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearDeviceAddresses();
        g_nextChannelId = 0;
    }
    void TearDown() override { ClearDeviceAddresses(); }

    // Registers the receiver with the data manager and also lists it in the global address table.
    // The returned record stays owned by the manager. The model code is set by hand because the
    // alert columns are chosen by it.
    ReceiverRecord& addReceiver(std::uint32_t address, std::uint8_t model)
    {
        ReceiverRecord* r = data.RegisterReceiver(ip(address), g_nextChannelId);
        EXPECT_NE(r, nullptr);
        r->modelCode = model;
        AddDeviceAddress(kAddressReceiver, ip(address));
        return *r;
    }
    // k picks one of the receiver's channels, counted from 0; the record is looked up by its id.
    ChannelRecord* channel(const ReceiverRecord& r, int k) { return data.Devices().FindChannel(r.channelIds[k]); }

    // Rows whose cell texts name their column ("c7").
    SettingListSources sources(int location, std::vector<const ChannelRecord*> channels)
    {
        SettingListSources s;
        s.data = &data;
        s.location = location;
        for (const ChannelRecord* ch : channels)
            s.rows.push_back({ch, [](int column) { return QStringLiteral("c%1").arg(column); }});
        return s;
    }

    QTemporaryDir dir;
    RecordingModelHost host;
    CDataManager data{host};
};

TEST_F(SettingListExportTest, TheHeaderHasTheRegionsTitles)
{
    for (int location : {2, 3, 4}) {
        const QByteArray head = SettingListTitleAndHeader(location);
        const QStringList lines = linesOf(head);
        // Title, column names and the empty text after the last line break.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Receivers and Transmitters"));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("IP Address,Receiver Type,Receiver Model,")));
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",Power SW State,RF Remote")));
        // One less than the 43 fields of a data row, because a row ends with a comma and the
        // header does not.
        EXPECT_EQ(lines[1].split(QLatin1Char(',')).size(), 42);
        EXPECT_FALSE(head.contains('\0'));
    }
    const QStringList one = linesOf(SettingListTitleAndHeader(1));
    EXPECT_TRUE(one[1].startsWith(QStringLiteral("Rx IP Address,ZQ IP Address,Base Unit Type,")));
    // 19 more columns than elsewhere: ten of the base unit, its eight alert fields and one more
    // before the receiver's own.
    EXPECT_EQ(one[1].split(QLatin1Char(',')).size(), 61);
    EXPECT_TRUE(one[1].contains(QStringLiteral(",Rx ANT ATT-a,Rx ANT ATT-b,Rx ANT DC Output,Rx Sync Source,Delay Adjust,")));
    EXPECT_TRUE(one[1].contains(QStringLiteral(",Rx QL Alert SENS,Band(Receiver),")));
}

TEST_F(SettingListExportTest, RowsHoldTheCellsAndTheAlertFieldsByModel)
{
    // The first two models show flags of their own. The last two share a model and differ only in
    // that one sits in a base unit.
    ReceiverRecord& m1 = addReceiver(0x0A000001, kModelDezM07C);
    ReceiverRecord& m4 = addReceiver(0x0A000002, kModelDezM08CK);
    ReceiverRecord& loose = addReceiver(0x0A000003, kModelDezH07CK);
    ReceiverRecord& housed = addReceiver(0x0A000004, kModelDezH07CK);
    for (ReceiverRecord* r : {&m1, &m4})
        for (int i = 0; i < 8; ++i)
            r->receiverBlock.alertFunctions[i] = std::uint8_t(i % 2);
    BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(ip(0x0A000100));
    // The slot needs both the receiver's address and its used mark to count as holding it.
    unit->slotAddresses[0] = housed.address;
    unit->slotUsed[0] = 1;
    // First four on, last four off: a pattern unlike the receivers' alternating one, so flags
    // taken from the wrong record would show.
    for (int i = 0; i < 8; ++i)
        unit->baseUnitBlock.alertFunctions[i] = std::uint8_t(i < 4);

    // Columns 12 and 24 appear in no expected text: the eight alert fields stand in their places,
    // 12 for the base unit and 24 for the receiver.
    const QString cellsBefore = QStringLiteral("c14,c15,c16,c17,c18,c19,c20,c21,c22,c23,");
    const QString cellsAfter = QStringLiteral(
        "c25,c26,c27,c28,c29,c30,c31,c32,c33,c34,c35,c36,c37,c38,c39,c40,c41,c42,c43,c44,c45,c46,c47,");
    const QString noFunction8 = QStringLiteral("NO FUNCTION,").repeated(8);

    // Outside region 1: 42 fields and the empty one; a row without a channel is skipped.
    SettingListSources s = sources(2, {channel(m1, 0), nullptr, channel(m4, 1), channel(loose, 0)});
    QByteArray snapshot = SettingListSnapshot(s);
    EXPECT_FALSE(snapshot.contains('\0'));
    QStringList lines = linesOf(snapshot);
    // All eight flags were set alternately, so the last is 1, yet this model prints NO FUNCTION
    // for it; the next row's model prints ON.
    EXPECT_EQ(lines[0], QStringLiteral("c1,") + cellsBefore + QStringLiteral("OFF,ON,OFF,ON,OFF,ON,OFF,NO FUNCTION,")
                            + cellsAfter);
    EXPECT_EQ(lines[0].split(QLatin1Char(',')).size(), 43);
    EXPECT_EQ(lines[1], QStringLiteral("c1,") + cellsBefore + QStringLiteral("OFF,ON,OFF,ON,OFF,ON,OFF,ON,") + cellsAfter);
    EXPECT_EQ(lines[2], QStringLiteral("c1,") + cellsBefore + noFunction8 + cellsAfter);
    // Three rows are followed by three empty lines, which puts "Others" at index 6. Had the null
    // row left a line, it would stand one further down.
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Others"));

    // Region 1: the base unit's columns; its flags for the portable receiver it holds.
    const QString baseCells = QStringLiteral("c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,");
    lines = linesOf(SettingListSnapshot(sources(1, {channel(loose, 1), channel(housed, 0)})));
    EXPECT_EQ(lines[0], QStringLiteral("c1,") + baseCells + noFunction8 + QStringLiteral("c13,") + cellsBefore
                            + noFunction8 + cellsAfter);
    EXPECT_EQ(lines[0].split(QLatin1Char(',')).size(), 62);
    // The unit's flags go into the base unit columns only; the receiver's own eight fields stay
    // without function even when it is housed.
    EXPECT_EQ(lines[1], QStringLiteral("c1,") + baseCells + QStringLiteral("ON,ON,ON,ON,OFF,OFF,OFF,OFF,c13,")
                            + cellsBefore + noFunction8 + cellsAfter);
}

TEST_F(SettingListExportTest, GpChAndFrequencyComeFromAllTunersWhenAnotherPageIsShown)
{
    ReceiverRecord& r = addReceiver(0x0A000001, kModelDezM07C);
    SettingListSources s = sources(2, {channel(r, 0)});
    // With that page hidden, columns 27 and 28 are taken from the two callbacks in place of the
    // cell texts; their neighbours 26 and 29 still come from the row.
    s.allTunersVisible = false;
    // Putting the id into the text proves that the callback is asked about the row's own channel.
    s.allTunersGpCh = [](std::int32_t id) { return QStringLiteral("G%1/01").arg(id); };
    s.allTunersFrequency = [](std::int32_t) { return QStringLiteral("470.125MHz"); };
    const QString row = linesOf(SettingListSnapshot(s))[0];
    EXPECT_TRUE(row.contains(QStringLiteral(",c26,G%1/01,470.125MHz,c29,").arg(channel(r, 0)->id)));
}

TEST_F(SettingListExportTest, FieldsWithCommasOrQuotesAreQuotedAndAmpersandsGo)
{
    ReceiverRecord& r = addReceiver(0x0A000001, kModelDezM07C);
    SettingListSources s = sources(2, {channel(r, 0)});
    // Outside region 1 the columns run 1, 14, 15, 16, so the two empty fields before the quoted
    // one are 14 and 15.
    s.rows[0].cellText = [](int column) {
        switch (column) {
        case 1: return QStringLiteral("10.0.0.1");
        case 16: return QStringLiteral("Stage, left");
        case 40: return QStringLiteral("say \"hi\"");
        case 41: return QStringLiteral("R&&B");
        default: return QString();
        }
    };
    const QString row = linesOf(SettingListSnapshot(s))[0];
    EXPECT_TRUE(row.startsWith(QStringLiteral("10.0.0.1,,,\"Stage, left\",")));
    // Inner quotes are doubled and the field is wrapped in quotes. Both ampersands vanish, so
    // "R&&B" becomes "RB" and not "R&B".
    EXPECT_TRUE(row.contains(QStringLiteral(",\"say \"\"hi\"\"\",RB,")));
}

TEST_F(SettingListExportTest, RemoteUnitsAreListedWithTheirNames)
{
    RemoteUnitRecord* named = data.Devices().RegisterRemoteUnit(ip(0x0A000200));
    // Blanks on both sides, which the list must trim to "Desk".
    std::memcpy(named->name, "  Desk ", 7);
    AddDeviceAddress(kAddressRemoteUnit, ip(0x0A000200));
    RemoteUnitRecord* blank = data.Devices().RegisterRemoteUnit(ip(0x0A000201));
    // A name of nothing but blanks counts as no name, and the unit's address is printed in its
    // place.
    std::memset(blank->name, ' ', sizeof blank->name);
    AddDeviceAddress(kAddressRemoteUnit, ip(0x0A000201));
    // Without rows the snapshot starts directly with the three empty lines.
    const QByteArray snapshot = SettingListSnapshot(sources(3, {}));
    EXPECT_EQ(snapshot, QByteArray("\r\n\r\n\r\nOthers\r\nType,IP Address,Name\r\n"
                                   "ZAV-51,10.0.2.0,Desk,\r\nZAV-51,10.0.2.1,10.0.2.1,\r\n"));
}

TEST_F(SettingListExportTest, TwoClosesOnOneDayGiveOneHeaderAndTwoSnapshots)
{
    ReceiverRecord& r = addReceiver(0x0A000001, kModelDezM07C);
    const QString path = dir.filePath(QStringLiteral("SettingList.csv"));
    ASSERT_TRUE(ExportSettingListFile(path, sources(2, {channel(r, 0)})));
    // A header of another length in between must not overwrite the first rows.
    ASSERT_TRUE(ExportSettingListFile(path, sources(1, {channel(r, 1)})));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\0'));
    // The first save decides the header. The second, for region 1, appends its rows below without
    // a header of its own, so rows of 43 and 62 fields share the file.
    EXPECT_TRUE(bytes.startsWith(SettingListTitleAndHeader(2)));
    EXPECT_EQ(bytes.count("Receivers and Transmitters"), 1);
    EXPECT_EQ(bytes.count("IP Address,Receiver Type"), 1);
    EXPECT_EQ(bytes.count("\r\nOthers\r\n"), 2);
    const QStringList lines = linesOf(bytes);
    // The first row after the title and column lines, still whole after the second save.
    EXPECT_EQ(lines[2].split(QLatin1Char(',')).size(), 43);
    EXPECT_TRUE(bytes.endsWith("Type,IP Address,Name\r\n"));
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("c1,"))) {
            EXPECT_TRUE(line.endsWith(QLatin1Char(',')));
        }

    // A folder that is not there: nothing written, no file.
    EXPECT_FALSE(ExportSettingListFile(dir.filePath(QStringLiteral("none/SettingList.csv")), sources(2, {})));

    // A named pipe or a day's file of 1 GB: refused unread, nothing replaced.
    const QString hostile = dir.filePath(QStringLiteral("hostile/SettingList.csv"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hostile).path()));
    // The callback runs once per hostile file, the pipe first; clearing the flag at its end
    // switches the expected message to the size limit for the next run.
    bool pipe = true;
    expectHostileFilesRefused(hostile, SettingListTitleAndHeader(2), [&] {
        QString error;
        EXPECT_FALSE(ExportSettingListFile(hostile, sources(2, {channel(r, 0)}), &error));
        EXPECT_EQ(error, QStringLiteral("Cannot save \"%1\": %2")
                             .arg(hostile, pipe ? QStringLiteral("not a regular file")
                                                : QStringLiteral("larger than such a file can be")));
        // QDir::System is needed for the pipe to be listed, as QDir::Files alone covers regular
        // files. A count of one also shows that no temporary file was left beside it.
        EXPECT_EQ(QDir(QFileInfo(hostile).path()).entryList(QDir::Files | QDir::System).size(), 1);
        pipe = false;
    });

    // A full disk or a read-only folder: the day's file stays as it was.
    expectFailedSavesKeepTheOldFile(QStringLiteral("SettingList.csv"), [&](const QString& target) {
        QString error;
        const bool saved = ExportSettingListFile(target, sources(2, {channel(r, 0)}), &error);
        // A failed save must name the target in its message; the result goes back to the helper,
        // which compares the old file.
        EXPECT_TRUE(saved || error.contains(target)) << error.toStdString();
        return saved;
    });
}

} // namespace
