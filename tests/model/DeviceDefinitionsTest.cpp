/*
 * Runs the reader of the XML definition files on files that each test writes into a temporary
 * folder. Type files (.ruv) fill the manager's type list, or the tables of one channel; model
 * files (.zq for base units, .dez for receivers) and the online table (.oqb) fill global tables.
 * The region set beforehand decides which files are accepted. A well-formed file with missing
 * elements shows up as a debugger line, which DebugCapture collects, while a file that is absent
 * or cannot be parsed is passed over silently.
 */
#include "ModelFixture.h"

#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <cstring>

namespace {

// Compared byte for byte with the file the program writes, so even the single line break after the
// XML declaration counts. It lists regions 1 to 3 and leaves all tables empty.
const char kUnknownRuv[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOTDOC><Location>0x01, 0x02, 0x03</Location>"
    "<TYPE_NAME>Unknown</TYPE_NAME><RF_POWER_TABLE_RANGE/><RF_POWER_TABLE/><INPUT_LEVEL_TABLE/><ATT_STEP/>"
    "<ATT_MAX/><ATT_MIN/><LCF_TABLE_RANGE/><LCF_TABLE/><PHANTOM_TABLE/></ROOTDOC>";

class DeviceDefinitionsTest : public ModelFixture {
protected:
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Location sits one level deeper than the other elements, so the reader has to find it below
    // the root's direct children.
    void writeModel(const QString& name, const char* location, const char* code, const char* typeName)
    {
        write(name, QByteArray("<?xml version=\"1.0\"?><A><B><Location>") + location + "</Location></B><MODEL_CODE>"
                        + code + "</MODEL_CODE><TYPE_NAME>" + typeName + "</TYPE_NAME></A>");
    }
    // A type file; elements given as name/text pairs, in order.
    void writeRuv(const QString& name, std::initializer_list<std::pair<const char*, const char*>> elements)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOTDOC>";
        // The text goes in unescaped and must therefore be valid XML content already.
        for (auto [element, text] : elements)
            xml += QByteArray("<") + element + ">" + text + "</" + element + ">";
        write(name, xml + "</ROOTDOC>");
    }
    // Writes every element a complete read needs. The defaults give an RF table whose range of 2
    // matches its two values; tests override single arguments to bring the two apart.
    void writeFullRuv(const QString& name, const char* location, const char* typeName, const char* rfRange = "2",
                      const char* rfTable = "0x1001, 0x2005", const char* phantom = "2")
    {
        writeRuv(name, {{"Location", location}, {"TYPE_NAME", typeName}, {"RF_POWER_TABLE_RANGE", rfRange},
                        {"RF_POWER_TABLE", rfTable}, {"INPUT_LEVEL_TABLE", "0x30"}, {"ATT_STEP", "3"},
                        {"ATT_MAX", "21"}, {"ATT_MIN", "0"}, {"LCF_TABLE_RANGE", "3"},
                        {"LCF_TABLE", "0, 16, 24"}, {"PHANTOM_TABLE", phantom}});
    }
    QStringList typeNames() const { return typeNames(dm); }
    // Static with the manager as a parameter, because several tests build a second manager and
    // list that one.
    static QStringList typeNames(const CDataManager& manager)
    {
        QStringList names;
        // The loop ends at the null pointer returned for the first index past the list.
        for (int i = 0; const TransmitterTypeRecord* t = manager.TransmitterTypes().GetTransmitterTypeAt(i); ++i)
            names << QString::fromLatin1(t->typeName);
        return names;
    }
    // The title is the file name without its extension. A failed read gives no result of its own
    // and shows only in fields that keep their initial values.
    ChannelRecord channelOfType(const char* title)
    {
        ChannelRecord ch;
        std::strcpy(ch.transmitterType.typeFileName, title);
        defs.ReadRuvFile(ch);
        return ch;
    }

    // The order of these members matters: defs is built from dm and the folder path, so both must
    // exist before it and outlive it.
    QTemporaryDir dir;
    CDataManager dm{host};
    DeviceDefinitions defs{dm, dir.path()};
};

} // namespace

TEST_F(DeviceDefinitionsTest, FolderWithoutRegionTypeGetsUnknownRuvWithExactContent)
{
    for (int region : {1, 4}) {
        reset();
        setRegion(region);
        // The first round leaves this file behind; without the removal the second round would not
        // start from a folder that lacks it.
        QFile::remove(dir.filePath(QStringLiteral("Unknown.ruv")));
        CDataManager manager(host);
        DeviceDefinitions definitions(manager, dir.path());
        // This type is valid only in regions 2 and 3, so neither region 1 nor region 4 finds a
        // type of its own and the loader has to write Unknown.ruv.
        writeFullRuv(QStringLiteral("Other.ruv"), "0x02, 0x03", "OTHER");
        definitions.LoadRuvDefinitions();

        QFile f(dir.filePath(QStringLiteral("Unknown.ruv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << region;
        EXPECT_EQ(f.readAll().toStdString(), std::string(kUnknownRuv)) << region;
        // The written file becomes a type even in region 4, which its Location does not list.
        ASSERT_EQ(manager.TransmitterTypes().TransmitterTypeCount(), 1);
        EXPECT_STREQ(manager.TransmitterTypes().GetTransmitterTypeAt(0)->typeName, "Unknown");
        EXPECT_STREQ(manager.TransmitterTypes().GetTransmitterTypeAt(0)->fileName, "Unknown");
    }
    // Region 4 is not listed in the written file: the next start writes it again.
    CDataManager manager(host);
    DeviceDefinitions definitions(manager, dir.path());
    definitions.LoadRuvDefinitions();
    EXPECT_EQ(manager.TransmitterTypes().TransmitterTypeCount(), 1);
}

TEST_F(DeviceDefinitionsTest, UnknownTypeReadsAsZerosWithoutDebuggerLines)
{
    ASSERT_TRUE(defs.CreateRuvFile(dir.filePath(QStringLiteral("Unknown.ruv"))));
    platform::DebugCapture capture;
    ChannelRecord ch = channelOfType("Unknown");
    // Empty elements count as present and read as 0, so the read runs to its end without a
    // complaint; only absent elements stop it.
    EXPECT_TRUE(capture.lines().isEmpty());
    EXPECT_STREQ(ch.transmitterType.typeName, "Unknown");
    EXPECT_EQ(ch.transmitterType.locationCodes[2], 3);
    EXPECT_EQ(ch.transmitterType.rfPowerCount, 0);
    EXPECT_TRUE(ch.transmitterType.rfPowerEntries.empty());
    EXPECT_EQ(ch.transmitterType.phantom, 0);
    EXPECT_EQ(ch.transmitterSettings.phantomSwitch, 0x01);

    // Registration gives new channels the default type and reads it at once.
    ReceiverRecord* r = dm.RegisterReceiver(ip(1), g_nextChannelId, "Unknown", &defs);
    // Looks at the second channel, which shows that the type was read for both and not just for
    // the first.
    EXPECT_STREQ(dm.Devices().FindChannel(r->channelIds[1])->transmitterType.typeName, "Unknown");
    // Registration also stamps the connect time, so the year is no longer 0.
    EXPECT_NE(+r->connectTime.year, 0);
}

TEST_F(DeviceDefinitionsTest, RegionOneRefusesTheTenMilliwattFilesAsTypesButReadsTheirTables)
{
    // Both _10 files list region 1 and would pass the region check, so it is their name that keeps
    // them out of the type list there.
    writeFullRuv(QStringLiteral("RUV-F07K_10.ruv"), "1, 2", "RUV-F07K", "3", "0x1002, 0x200A, 0x4019");
    writeFullRuv(QStringLiteral("ZOV-32K_10.ruv"), "1", "ZOV-32K", "5", "0x1001, 0x2002, 0x4003, 0x4004");
    writeFullRuv(QStringLiteral("RUV-F07K_50.ruv"), "1", "RUV-F07K 50", "0", "");
    writeFullRuv(QStringLiteral("RUV-F07.ruv"), "1", "RUV-F07");
    defs.LoadRuvDefinitions();

    EXPECT_EQ(typeNames(), (QStringList{"RUV-F07", "RUV-F07K 50"}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Unknown.ruv"))));

    struct Case { const char* file; int count; std::uint16_t e0, e1, e2; };
    // The count is the range from the file, not the number of entries held: ZOV-32K_10 states 5,
    // lists four values and keeps three. A range of 0 with an empty table gives count 0, yet three
    // entries are still present that do not come from the file.
    const Case cases[] = {
        {"RUV-F07K_10.ruv", 3, 0x1002, 0x200A, 0x4019},
        {"ZOV-32K_10.ruv", 5, 0x1001, 0x2002, 0x4003}, // only three kept
        {"RUV-F07K_50.ruv", 0, 0x1001, 0x400A, 0x1000},
    };
    for (const Case& c : cases) {
        const RfPowerTable* t = dm.TransmitterTypes().FindDefaultRfPowerTable(c.file);
        ASSERT_TRUE(t) << c.file;
        EXPECT_EQ(t->count, c.count) << c.file;
        EXPECT_EQ(t->entries[0], c.e0) << c.file;
        EXPECT_EQ(t->entries[1], c.e1) << c.file;
        EXPECT_EQ(t->entries[2], c.e2) << c.file;
    }
    EXPECT_EQ(dm.TransmitterTypes().FindDefaultRfPowerTable("ZOV-32K_50.ruv"), nullptr); // absent file: no table

    // In region 2 the same files are ordinary types.
    reset();
    setRegion(2);
    CDataManager manager(host);
    DeviceDefinitions definitions(manager, dir.path());
    // Outside region 1 only Location decides: the first file lists "1, 2" and is accepted, the
    // second lists only 1 and is refused.
    EXPECT_TRUE(definitions.CheckRuvFile(QStringLiteral("RUV-F07K_10")));
    EXPECT_FALSE(definitions.CheckRuvFile(QStringLiteral("ZOV-32K_10")));
}

TEST_F(DeviceDefinitionsTest, TypeChecksByRegionCaseAndEmptyName)
{
    struct Case { const char* location; int region; bool accepted; };
    // Region codes may be decimal or hexadecimal, with a small or capital x, and with or without a
    // space after the comma. An empty list accepts no region.
    for (const Case& c : {Case{"0x01, 0x02, 0x03", 3, true}, Case{"0x01, 0x02, 0x03", 4, false}, Case{"1,4", 4, true},
                          Case{"1,4", 2, false}, Case{"0X04", 4, true}, Case{"", 1, false}}) {
        setRegion(c.region);
        writeFullRuv(QStringLiteral("T.ruv"), c.location, "T");
        EXPECT_EQ(defs.CheckRuvFile(QStringLiteral("T")), c.accepted) << c.location << ' ' << c.region;
    }

    // Starts over with an empty type list, because the type T accepted above would spoil the
    // count.
    reset();
    CDataManager manager(host);
    DeviceDefinitions definitions(manager, dir.path());
    writeFullRuv(QStringLiteral("First.ruv"), "1", "Mic");
    writeFullRuv(QStringLiteral("Second.ruv"), "1", "MIC");
    writeFullRuv(QStringLiteral("Blank.ruv"), "1", "");
    EXPECT_TRUE(definitions.CheckRuvFile(QStringLiteral("First")));
    EXPECT_TRUE(definitions.CheckRuvFile(QStringLiteral("Second")));
    EXPECT_TRUE(definitions.CheckRuvFile(QStringLiteral("Blank")));
    // Three files are accepted but only two types are listed: "MIC" equals "Mic" when case is
    // ignored, so the first file keeps the entry, and the blank name is listed as "Unknown".
    ASSERT_EQ(manager.TransmitterTypes().TransmitterTypeCount(), 2);
    EXPECT_STREQ(manager.TransmitterTypes().FindTransmitterType("mic")->fileName, "First");
    EXPECT_STREQ(manager.TransmitterTypes().FindTransmitterType("Unknown")->fileName, "Blank");
    ChannelRecord ch;
    std::strcpy(ch.transmitterType.typeFileName, "Blank");
    definitions.ReadRuvFile(ch);
    EXPECT_EQ(ch.transmitterType.typeName[0], 0); // the channel keeps the empty name
}

TEST_F(DeviceDefinitionsTest, ChannelTypeTablesFromTheFile)
{
    struct Case { const char* range; const char* table; std::vector<std::uint16_t> entries; };
    // The range decides how many entries a channel gets: two values with range 3 are filled up
    // with 0x1000, four values with range 2 are cut to two, and range 0 gives none. 0x104 keeps
    // only its low byte, which is 4.
    const Case cases[] = {
        {"3", "0x1001, 0x2005", {0x1001, 0x2005, 0x1000}},
        {"2", "0x1001, 0x2005, 0x4001, 0x4002", {0x1001, 0x2005}},
        {"0", "0x1001", {}},
        {"0x104", "1,2,3,4", {1, 2, 3, 4}}, // count cut to 8 bits
    };
    for (const Case& c : cases) {
        writeFullRuv(QStringLiteral("T.ruv"), "0x01, 0x02, 0x03, 0x04, 0x05", "Type T", c.range, c.table, "0x13");
        ChannelRecord ch = channelOfType("T");
        const TransmitterTypeBlock& t = ch.transmitterType;
        EXPECT_EQ(t.rfPowerEntries, c.entries) << c.range << ' ' << c.table;
        // Unlike the default tables, a channel's count always agrees with the entries it holds.
        EXPECT_EQ(t.rfPowerCount, c.entries.size());
        EXPECT_EQ(t.locationCodes[3], 4);
        EXPECT_STREQ(t.typeName, "Type T");
        EXPECT_EQ(t.inputLevel, 0x30);
        EXPECT_EQ(t.attStep, 3);
        EXPECT_EQ(t.attMax, 21);
        EXPECT_EQ(t.lcfEntries, (std::vector<std::uint8_t>{0, 16, 24}));
        EXPECT_EQ(t.phantom, 0x13);
        // Phantom 0x13 turns into the switch value 0x31: its low half, 3, becomes the high half.
        // The low half is 1, as it also is for phantom 0, which gives 0x01.
        EXPECT_EQ(ch.transmitterSettings.phantomSwitch, 0x31);
    }
}

TEST_F(DeviceDefinitionsTest, MissingElementsStopTheReadWithOneDebuggerLine)
{
    // The file ends after LCF_TABLE_RANGE, so LCF_TABLE and PHANTOM_TABLE are absent.
    writeRuv(QStringLiteral("NoPhantom.ruv"),
             {{"Location", "1"}, {"TYPE_NAME", "NP"}, {"RF_POWER_TABLE_RANGE", "1"}, {"RF_POWER_TABLE", "0x4005"},
              {"INPUT_LEVEL_TABLE", "1"}, {"ATT_STEP", "2"}, {"ATT_MAX", "3"}, {"ATT_MIN", "4"},
              {"LCF_TABLE_RANGE", "0"}});
    platform::DebugCapture capture;
    ChannelRecord ch;
    // A value the read would replace if it got as far as the phantom element; finding it unchanged
    // proves that it stopped earlier.
    ch.transmitterSettings.phantomSwitch = 0x25;
    std::strcpy(ch.transmitterType.typeFileName, "NoPhantom");
    defs.ReadRuvFile(ch);
    EXPECT_EQ(capture.lines(), QStringList{"CMainFrame::ReadRuvFile() error "});
    // Elements are applied as they are read, so the channel keeps what came before the gap instead
    // of being rolled back.
    EXPECT_EQ(ch.transmitterType.rfPowerEntries, std::vector<std::uint16_t>{0x4005});
    EXPECT_EQ(ch.transmitterType.attMin, 4);
    EXPECT_EQ(ch.transmitterSettings.phantomSwitch, 0x25);

    // Each of these files is well-formed but lacks one thing: the type name, the model code, the
    // region list or the table of names.
    writeRuv(QStringLiteral("NoName.ruv"), {{"Location", "1"}});
    write(QStringLiteral("NoCode.zq"), "<R><Location>1</Location><TYPE_NAME>Z</TYPE_NAME></R>");
    write(QStringLiteral("NoCode.dez"), "<R><Location>1</Location><TYPE_NAME>Z</TYPE_NAME></R>");
    writeRuv(QStringLiteral("OqbLess.ruv"), {{"TYPE_NAME", "x"}});
    write(QStringLiteral("Online_RUV_Table.oqb"), "<R><TRANSMITTER_TYPE_RANGE>2</TRANSMITTER_TYPE_RANGE></R>");
    capture.clear();
    EXPECT_FALSE(defs.CheckRuvFile(QStringLiteral("NoName")));
    EXPECT_FALSE(defs.CheckRuvFile(QStringLiteral("OqbLess")));
    EXPECT_FALSE(defs.CheckZqFile(QStringLiteral("NoCode")));
    EXPECT_FALSE(defs.CheckDezFile(QStringLiteral("NoCode")));
    defs.ReadOqbFile();
    // This overload takes the full file name and reads a default RF power table, not a channel.
    defs.ReadRuvFile(QStringLiteral("NoName.ruv"));
    // Six calls give six lines in call order. The texts are matched exactly, including the blank
    // at the end of most of them.
    EXPECT_EQ(capture.lines(),
              (QStringList{"CDeviceAdd::CheckRuvFile() error ", "CDeviceAdd::CheckRuvFile() error ",
                           "CMainFrame::CheckZqFile() error ", "CMainFrame::CheckDezFile() error ",
                           "CMainFrame::ReadOqbFile() error.", "CMainFrame::ReadRuvFile() error "}));
    EXPECT_TRUE(g_onlineTransmitterTypes.empty());
    EXPECT_EQ(dm.TransmitterTypes().FindDefaultRfPowerTable("NoName.ruv"), nullptr);
    EXPECT_EQ(dm.TransmitterTypes().TransmitterTypeCount(), 0);
}

TEST_F(DeviceDefinitionsTest, BrokenOrMissingFilesChangeNothing)
{
    // An empty file, plain text, a root element that is never closed, and ten zero bytes.
    const QByteArray broken[] = {"", "not xml at all", "<ROOTDOC><Location>1</Location>", QByteArray(10, '\0')};
    platform::DebugCapture capture;
    for (const QByteArray& content : broken) {
        for (const char* name : {"B.ruv", "B.zq", "B.dez", "Online_RUV_Table.oqb", "RUV-F07K_50.ruv"})
            write(QString::fromLatin1(name), content);
        EXPECT_FALSE(defs.CheckRuvFile(QStringLiteral("B")));
        EXPECT_FALSE(defs.CheckZqFile(QStringLiteral("B")));
        EXPECT_FALSE(defs.CheckDezFile(QStringLiteral("B")));
        // A copy is kept so that the whole type block can be compared, not just single fields.
        ChannelRecord before;
        std::strcpy(before.transmitterType.typeFileName, "B");
        ChannelRecord ch = before;
        defs.ReadRuvFile(ch);
        EXPECT_TRUE(ch.transmitterType == before.transmitterType);
        defs.ReadOqbFile();
        defs.ReadRuvFile(QStringLiteral("RUV-F07K_50.ruv"));
    }
    EXPECT_FALSE(defs.CheckRuvFile(QStringLiteral("Absent")));
    // None of the broken files nor the absent one writes a debugger line, in contrast to
    // well-formed files with elements missing.
    EXPECT_TRUE(capture.lines().isEmpty());
    EXPECT_TRUE(g_onlineTransmitterTypes.empty());
    EXPECT_EQ(dm.TransmitterTypes().FindDefaultRfPowerTable("RUV-F07K_50.ruv"), nullptr);
    EXPECT_EQ(dm.TransmitterTypes().TransmitterTypeCount(), 0);
    EXPECT_EQ(g_baseUnitModels[0].available, 0);
}

TEST_F(DeviceDefinitionsTest, TypeFileNameNeverLeavesTheProgramFolder)
{
    // A stored type name such as "../Outside" must not reach a file beside the folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("program")));
    // The definitions work in a subfolder, so Outside.ruv, written one level above it, exists and
    // would be found if the path were followed.
    DeviceDefinitions program(dm, dir.filePath(QStringLiteral("program")));
    writeFullRuv(QStringLiteral("Outside.ruv"), "1", "Outside");
    // Both separators are tried, because a backslash also divides folders on Windows.
    for (const char* title : {"../Outside", "..\\Outside"}) {
        ChannelRecord ch;
        std::strcpy(ch.transmitterType.typeFileName, title);
        program.ReadRuvFile(ch);
        EXPECT_EQ(ch.transmitterType.typeName[0], 0) << title;
    }
}

TEST_F(DeviceDefinitionsTest, ModelFilesMarkRowsAvailable)
{
    // A file is accepted only if its code suits its kind: a .zq file with 5 passes and one with 3
    // is refused, while .dez files pass with 4 and 6 but not with 5. c.dez fails on its region
    // alone.
    writeModel(QStringLiteral("a.zq"), "1,2", "5", "ZQ-51 Base");
    writeModel(QStringLiteral("b.zq"), "1", "3", "Wrong");
    writeModel(QStringLiteral("a.dez"), "0x01", "4", "DEZ-M08CK");
    writeModel(QStringLiteral("b.dez"), "1", "5", "Wrong");
    writeModel(QStringLiteral("c.dez"), "2", "1", "Other region");
    writeModel(QStringLiteral("d.dez"), "1", "6", "Portable A");
    writeModel(QStringLiteral("e.dez"), "1", "6", "Portable B");
    defs.LoadZqDefinitions();
    defs.LoadDezDefinitions();
    EXPECT_EQ(GetModelName(5), QStringLiteral("ZQ-51 Base"));
    EXPECT_EQ(GetModelName(4), QStringLiteral("DEZ-M08CK"));
    EXPECT_EQ(GetModelName(6), QStringLiteral("Portable B")); // the last file processed names the row
    EXPECT_EQ(GetModelName(1), QString());
    EXPECT_EQ(GetModelName(3), QString());
    // This row has a name that no file here supplied, while codes 1 and 3 still read as empty: a
    // name in the table is not enough for a model to be reported.
    EXPECT_EQ(g_receiverModels[0].modelName, QStringLiteral("DEZ-M07C"));
    EXPECT_FALSE(defs.CheckZqFile(QStringLiteral("b")));
    EXPECT_FALSE(defs.CheckDezFile(QStringLiteral("b")));
}

TEST_F(DeviceDefinitionsTest, OnlineTableRangeAndNames)
{
    // mismatchLines is the number of debugger lines expected, and lastCount the count stored in
    // the last entry.
    struct Case { const char* range; const char* names; int mismatchLines; std::vector<const char*> entries; int lastCount; };
    // Each name beyond the range costs one line and is dropped: four names with range 3 give one
    // line, with range 2 two lines. Too few names give no line; the list is filled up with an
    // empty entry whose count stays 0. Blanks around a name are removed.
    const Case cases[] = {
        {"3", "RUV-F07, RUV-J07 ,ZOV-31, EXTRA", 1, {"RUV-F07", "RUV-J07", "ZOV-31"}, 3},
        {"3", " A , B", 0, {"A", "B", ""}, 0},
        {"0x2", "A,B,C,D", 2, {"A", "B"}, 2},
    };
    for (const Case& c : cases) {
        // The table is global and would otherwise still hold the entries of the previous case.
        g_onlineTransmitterTypes.clear();
        write(QStringLiteral("Online_RUV_Table.oqb"), QByteArray("<T><TRANSMITTER_TYPE_RANGE>") + c.range
                                                          + "</TRANSMITTER_TYPE_RANGE><TRANSMITTER_TYPE_TABLE>" + c.names
                                                          + "</TRANSMITTER_TYPE_TABLE></T>");
        platform::DebugCapture capture;
        defs.ReadOqbFile();
        // The list constructor repeats the text mismatchLines times, so 0 stands for no output at
        // all.
        EXPECT_EQ(capture.lines(),
                  QStringList(c.mismatchLines,
                              QStringLiteral("CMainFrame::ReadOqbFile() range and type name's number not equal.")));
        ASSERT_EQ(g_onlineTransmitterTypes.size(), c.entries.size()) << c.names;
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_STREQ(g_onlineTransmitterTypes[i].name, c.entries[i]);
        EXPECT_EQ(g_onlineTransmitterTypes.front().count, c.entries.size());
        EXPECT_EQ(g_onlineTransmitterTypes.back().count, c.lastCount);
    }
    // The last case left A and B in the table, so index 2 lies past its end and gives "Unknown".
    EXPECT_EQ(OnlineTransmitterTypeName(1), QStringLiteral("B"));
    EXPECT_EQ(OnlineTransmitterTypeName(2), QStringLiteral("Unknown"));

    // A zero range leaves the table as it was; a range outside 1..255 is a broken file.
    write(QStringLiteral("Online_RUV_Table.oqb"),
          "<T><TRANSMITTER_TYPE_RANGE>0</TRANSMITTER_TYPE_RANGE><TRANSMITTER_TYPE_TABLE>X</TRANSMITTER_TYPE_TABLE></T>");
    defs.ReadOqbFile();
    EXPECT_EQ(g_onlineTransmitterTypes.size(), 2u);
    write(QStringLiteral("Online_RUV_Table.oqb"), "<T><TRANSMITTER_TYPE_RANGE>2000000000</TRANSMITTER_TYPE_RANGE>"
                                                  "<TRANSMITTER_TYPE_TABLE>X</TRANSMITTER_TYPE_TABLE></T>");
    platform::DebugCapture capture;
    defs.ReadOqbFile();
    // Unlike a range of 0, the refused range does not keep the two old entries: the table is
    // emptied.
    EXPECT_TRUE(g_onlineTransmitterTypes.empty());
    EXPECT_EQ(capture.lines(), QStringList{"CMainFrame::ReadOqbFile() error."});
}

TEST_F(DeviceDefinitionsTest, NumberEncodings)
{
    struct Case { const char* text; long long value; };
    // Leading blanks and a sign are accepted, and digits are read up to the first character that
    // does not fit, so "+7x" gives 7 and "4 5" gives 4. Text without digits gives 0, even after a
    // 0x prefix.
    for (const Case& c : {Case{"12", 12}, Case{"  0x1A", 26}, Case{"0XfF", 255}, Case{"-3", -3}, Case{"+7x", 7},
                          Case{"", 0}, Case{"abc", 0}, Case{"0x", 0}, Case{" 0x01", 1}, Case{"4 5", 4},
                          // A file may hold any digits: the edges of the range read without overflow.
                          Case{"-9223372036854775808", LLONG_MIN}, Case{"-9223372036854775807", -LLONG_MAX},
                          Case{"9223372036854775807", LLONG_MAX}}) {
        EXPECT_EQ(ParseDefinitionNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
}

// The definition files the program ships are copied beside every program of the build.
TEST_F(DeviceDefinitionsTest, ShippedDefinitionsCoverEveryModelInEveryRegion)
{
    const QDir shipped(QCoreApplication::applicationDirPath());
    const QStringList files =
        shipped.entryList({"*.ruv", "*.dez", "*.zq", "Online_RUV_Table.oqb"}, QDir::Files | QDir::CaseSensitive);
    // Without this check an empty folder would make the copy loop do nothing, and the failures
    // further down would hide the cause.
    ASSERT_GE(files.size(), 6) << "definition files missing beside " << shipped.path().toStdString();
    // The tests work on copies because loading may write Unknown.ruv into its folder.
    for (const QString& name : files)
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), dir.filePath(name)));

    // The comparison includes the order, which is the list's case-sensitive sorting; "Unknown"
    // stands between the RUV and ZOV names because U comes before Z.
    const QStringList transmitterTypes = {"RUV-F07", "RUV-F07G", "RUV-F07K", "RUV-J07", "RUV-J07G", "RUV-J07K",
                                          "Unknown", "ZOV-31",   "ZOV-32",   "ZOV-32K", "ZOV-33K"};
    for (int region = 1; region <= 4; ++region) {
        // Models and types found for one region must not carry over into the next, so the state is
        // reset and a new manager is built in each round.
        reset();
        setRegion(region);
        CDataManager manager(host);
        DeviceDefinitions definitions(manager, dir.path());
        platform::DebugCapture capture;
        definitions.LoadZqDefinitions();
        definitions.LoadDezDefinitions();
        definitions.LoadRuvDefinitions();
        definitions.ReadOqbFile();
        EXPECT_TRUE(capture.lines().isEmpty()) << region;
        for (int code : {1, 3, 4, 5, 6})
            EXPECT_FALSE(GetModelName(code).isEmpty()) << region << ' ' << code;
        EXPECT_EQ(typeNames(manager).join(' ').toStdString(), transmitterTypes.join(' ').toStdString()) << region;
        // The position of a name in the online table must equal the model code of that name. A
        // shipped table with two names exchanged would fail here.
        for (int code = 0; code <= 10; ++code)
            EXPECT_EQ(TransmitterModelCode(OnlineTransmitterTypeName(code)), code);

        // Every type file reads completely into a channel.
        for (int i = 0; const TransmitterTypeRecord* t = manager.TransmitterTypes().GetTransmitterTypeAt(i); ++i) {
            ChannelRecord ch;
            // Copies the whole field, including its terminating zero.
            std::memcpy(ch.transmitterType.typeFileName, t->fileName, sizeof t->fileName);
            definitions.ReadRuvFile(ch);
            EXPECT_STREQ(ch.transmitterType.typeName, t->typeName);
            // A range in a shipped file that disagreed with its table would show here or as a
            // debugger line.
            EXPECT_EQ(ch.transmitterType.rfPowerCount, ch.transmitterType.rfPowerEntries.size());
        }
        EXPECT_TRUE(capture.lines().isEmpty()) << region;
    }
    // These power variants are not in the type list above, so a missing one would not be noticed
    // there.
    for (const char* name : {"RUV-F07K_10.ruv", "ZOV-32K_10.ruv", "RUV-F07K_50.ruv", "ZOV-32K_50.ruv"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
}
