/*
 * Tests how the transmitter data of a receiver's channel is judged, shown and changed: columns
 * without data, RF power lists, type names, type files and requests for several rows at once. The
 * fixture registers one receiver with a data manager, and tests write into its first channel
 * record as a device would. The host object answers for region, online state and connection, so a
 * test sets these before it calls the code. Name tables are global and are put back to their start
 * state around the tests by ModelFixture.
 */
#include "ModelFixture.h"

#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/GroupControlRequest.h"
#include "controls/TransmitterTypeCombo.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <set>

namespace {

// Gives a test a registered receiver and its first channel. Both pointers refer to records held by
// dm and are set anew for each test.
class Transmitter : public ModelFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it empties the global tables and sets g_nextChannelId to 0, which the
        // registration then uses.
        ModelFixture::SetUp();
        receiver = dm.RegisterReceiver(ip(1), g_nextChannelId);
        ch1 = dm.Devices().FindChannel(receiver->channelIds[0]);
    }
    void setConnected(bool connected)
    {
        // The address is ignored, so the answer holds for every receiver. The flag is copied into
        // the function and outlives this call.
        host.disconnected = [connected](std::uint32_t) { return !connected; };
    }
    // The position in the list is the transmitter model code, so "RUV-F07K" in eighth place
    // belongs to code 7. Each entry also carries the length of the whole table.
    void setOnlineTable(std::initializer_list<const char*> names)
    {
        g_onlineTransmitterTypes.assign(names.size(), OnlineTransmitterTypeEntry{});
        int i = 0;
        for (const char* name : names) {
            g_onlineTransmitterTypes[std::size_t(i)].count = std::uint8_t(names.size());
            // Copied without a length check, so a name with its closing zero has to fit the field.
            // The index moves on here, after both fields of the entry are set.
            std::strcpy(g_onlineTransmitterTypes[std::size_t(i++)].name, name);
        }
    }
    // Columns 35 to 46 are the ones that can lack data; the columns on either side report 0.
    std::vector<int> noDataColumns() const
    {
        std::vector<int> columns;
        for (int c = 35; c <= 46; ++c)
            if (dm.Transmitters().IsTransmitterItemNoData(*ch1, c))
                columns.push_back(c);
        return columns;
    }

    // Constructed before SetUp runs. reset assigns a new state to the same host object, so the
    // manager goes on seeing the host that the tests change.
    CDataManager dm{host};
    ReceiverRecord* receiver = nullptr;
    ChannelRecord* ch1 = nullptr;
};

} // namespace

TEST_F(Transmitter, NoDataColumnsOfAConnectedReceiver)
{
    setConnected(true);
    struct Case { int batteryValid; int switches; std::vector<int> columns; };
    // Without a valid battery reading, all columns but 36 and 37 lack data. With reading 1 the
    // switches decide about 44 to 46: 63 has no bit from 64 upwards and leaves them empty, 64 and
    // 128 fill them. Reading 2 fills them even with switches 0.
    const Case cases[] = {
        {0, 0, {35, 38, 39, 40, 41, 42, 43, 44, 45, 46}},
        {1, 63, {44, 45, 46}},
        {1, 64, {}},
        {1, 128, {}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        ch1->transmitterSettings.batteryValid = std::uint8_t(c.batteryValid);
        ch1->transmitterSettings.switches = std::uint8_t(c.switches);
        EXPECT_EQ(noDataColumns(), c.columns) << c.batteryValid << ' ' << c.switches;
    }
    EXPECT_EQ(dm.Transmitters().IsTransmitterItemNoData(*ch1, 34), 0);
    EXPECT_EQ(dm.Transmitters().IsTransmitterItemNoData(*ch1, 47), 0);
}

TEST_F(Transmitter, NoDataBitsKeepTheLastConnectedStateAndClearOffline)
{
    setOnline(true);
    setConnected(true);
    // The upper four bits do not belong to the columns and have to survive. Bit 1, for column 36,
    // is stale and has to go.
    ch1->noDataBits = 0xF002;
    ch1->transmitterSettings.batteryValid = 0;
    dm.Transmitters().UpdateTransmitterNoDataBits(*ch1);
    // Bit 0 stands for column 35 and bit 11 for column 46. Columns 35 and 38 to 46 give 0x001 +
    // 0xFF8 = 0xFF9.
    EXPECT_EQ(ch1->noDataBits, 0xF000 | 0x0FF9);

    // Link lost while online: the stored bits are rewritten unchanged.
    setConnected(false);
    ch1->transmitterSettings.batteryValid = 1;
    // With a connection these settings would clear the bits. They must not count while the link is
    // down.
    ch1->transmitterSettings.switches = 64;
    dm.Transmitters().UpdateTransmitterNoDataBits(*ch1);
    EXPECT_EQ(ch1->noDataBits, 0xF000 | 0x0FF9);
    EXPECT_EQ(dm.Transmitters().IsTransmitterItemNoData(*ch1, 38), 1);
    EXPECT_EQ(dm.Transmitters().IsTransmitterItemNoData(*ch1, 36), 0);

    // Offline: cleared, and the disconnected reading returns the cleared bits.
    setOnline(false);
    dm.Transmitters().UpdateTransmitterNoDataBits(*ch1);
    EXPECT_EQ(ch1->noDataBits, 0xF000);
    // While disconnected the columns are read from the stored bits, so clearing those empties the
    // list.
    EXPECT_TRUE(noDataColumns().empty());
}

TEST_F(Transmitter, RegionOneDefaultRfListsByReceiverBandAndMode)
{
    // The first entry tells which list was used: 0x4005 from this one, 0x1032 from the next,
    // 0x400A from the channel's own record.
    RfPowerTable ten{3, {0x4005, 0x2032, 0x1001}};
    RfPowerTable fifty{2, {0x1032, 0x4032, 0}};
    dm.TransmitterTypes().SetDefaultRfPowerTable("RUV-F07K_10.ruv", ten);
    dm.TransmitterTypes().SetDefaultRfPowerTable("RUV-F07K_50.ruv", fifty);
    ch1->transmitterType.rfPowerCount = 1;
    ch1->transmitterType.rfPowerEntries = {0x400A};

    struct Case { int region; int rxModel; int rxBand; int chBand; int txModel; bool online; std::uint16_t first; int count; };
    // The default lists apply in region 1 to transmitter model 7. Receiver model 1 goes by the
    // receiver's band, models 4 and 6 by the channel's, as the differing bands in their rows show.
    // Band 3 takes the first list, online or not. Band 5 takes the second list, but for receiver
    // model 1 online the channel's own list stays. Receiver model 3, transmitter models 8 and 9
    // and region 2 keep the own list as well.
    const Case cases[] = {
        {1, 1, 3, 9, 7, false, 0x4005, 3}, {1, 1, 5, 3, 7, true, 0x400A, 1}, {1, 1, 5, 3, 7, false, 0x1032, 2},
        {1, 4, 9, 3, 7, true, 0x4005, 3},  {1, 6, 3, 5, 7, false, 0x1032, 2}, {1, 3, 3, 3, 7, false, 0x400A, 1},
        {1, 1, 3, 3, 9, false, 0x400A, 1}, {2, 1, 3, 3, 7, false, 0x400A, 1}, {1, 1, 3, 3, 8, false, 0x400A, 1},
    };
    for (const Case& c : cases) {
        setRegion(c.region);
        setOnline(c.online);
        receiver->modelCode = std::uint8_t(c.rxModel);
        receiver->receiverBlock.band = std::uint8_t(c.rxBand);
        ch1->channelStatus.band = std::uint8_t(c.chBand);
        ch1->transmitterSettings.transmitterModel = std::uint8_t(c.txModel);
        // ApplyRfPowerTable writes to the channel too, so the record is put back after each case;
        // the next one would otherwise find a default list as the channel's own.
        ChannelRecord saved = *ch1;
        RfPowerTable out;
        dm.Transmitters().ApplyRfPowerTable(*ch1, out);
        EXPECT_EQ(out.count, c.count) << c.region << ' ' << c.rxModel << ' ' << c.rxBand << ' ' << c.txModel;
        EXPECT_EQ(out.entries[0], c.first) << c.region << ' ' << c.rxModel << ' ' << c.rxBand << ' ' << c.txModel;
        *ch1 = saved;
    }
}

TEST_F(Transmitter, RfPowerWordFollowsTheDefaultList)
{
    dm.TransmitterTypes().SetDefaultRfPowerTable("RUV-F07K_10.ruv", RfPowerTable{2, {0x4005, 0x2032, 0}});
    // Band 3 with transmitter model 7 selects the list loaded above.
    receiver->receiverBlock.band = 3;
    ch1->transmitterSettings.transmitterModel = 7;
    struct Case { std::uint16_t before, after; };
    // The word moves to a list entry that agrees with it in part: 0x1005 shares the low byte of
    // 0x4005, 0x2007 the top digit of 0x2032. 0x1007 shares neither and stays.
    for (const Case& c : {Case{0x1005, 0x4005}, Case{0x2007, 0x2032}, Case{0x1007, 0x1007}}) {
        ch1->transmitterSettings.rfPower = c.before;
        RfPowerTable out;
        dm.Transmitters().ApplyRfPowerTable(*ch1, out);
        // The plus makes a plain integer value, so EXPECT_EQ refers to a temporary and not to the
        // field inside the record.
        EXPECT_EQ(+ch1->transmitterSettings.rfPower, c.after) << std::hex << c.before;
        // The default list also replaces the one in the channel record, with the unused third
        // place left out.
        EXPECT_EQ(ch1->transmitterType.rfPowerEntries, (std::vector<std::uint16_t>{0x4005, 0x2032}));
        EXPECT_EQ(ch1->transmitterType.rfPowerCount, 2);
    }
}

TEST_F(Transmitter, RfPowerListNeverExceedsTheCallersRoom)
{
    // A type file may give up to 255 entries; callers have room for three.
    ch1->transmitterType.rfPowerCount = 200;
    ch1->transmitterType.rfPowerEntries.assign(200, 0x1001);
    RfPowerTable out;
    dm.Transmitters().ApplyRfPowerTable(*ch1, out);
    EXPECT_EQ(out.count, 3);
    // The limit applies to the copy handed out; the record keeps its full list.
    EXPECT_EQ(ch1->transmitterType.rfPowerEntries.size(), 200u);

    // A count of 9 for three places has to be cut when the table is read.
    dm.TransmitterTypes().SetDefaultRfPowerTable("RUV-F07K_10.ruv", RfPowerTable{9, {0x1001, 0x2002, 0x4003}});
    RfPowerTable table;
    EXPECT_TRUE(dm.Transmitters().GetDefaultRfPowerTable(7, 3, table));
    EXPECT_EQ(table.count, 3);
    EXPECT_FALSE(dm.Transmitters().GetDefaultRfPowerTable(8, 3, table)); // never loaded
    EXPECT_FALSE(dm.Transmitters().GetDefaultRfPowerTable(9, 3, table));

    // The record's count may say more than its table holds: only held entries are copied.
    ch1->transmitterType.rfPowerCount = 3;
    ch1->transmitterType.rfPowerEntries = {0x1001};
    dm.Transmitters().ApplyRfPowerTable(*ch1, out);
    EXPECT_EQ(out.count, 1);
}

TEST_F(Transmitter, TypeNameShownForAChannel)
{
    setOnlineTable({"Unknown", "RUV-F07", "RUV-J07", "RUV-F07G", "RUV-J07G", "ZOV-31", "ZOV-32", "RUV-F07K",
                    "ZOV-32K", "ZOV-33K", "RUV-J07K"});
    // Captured by reference, so changing the variable between cases changes the host's answer. It
    // ends with the test body; reset then replaces the host.
    bool custom = true;
    host.customSetting = [&custom](std::uint32_t) { return custom; };
    struct Case { bool custom; int batteryValid; int switches; int model; const char* name; };
    // With custom setting, a battery reading other than 1 gives "NO DATA", and switches below 64
    // give "Unknown". Without it neither is looked at and the code goes straight to the table,
    // where 11 is one past the last entry, 10.
    const Case cases[] = {
        {true, 1, 64, 7, "RUV-F07K"}, {true, 1, 63, 7, "Unknown"}, {true, 0, 64, 7, "NO DATA"},
        {true, 2, 64, 7, "NO DATA"},  {false, 0, 0, 2, "RUV-J07"}, {false, 0, 0, 11, "Unknown"},
    };
    for (const Case& c : cases) {
        custom = c.custom;
        ch1->transmitterSettings.batteryValid = std::uint8_t(c.batteryValid);
        ch1->transmitterSettings.switches = std::uint8_t(c.switches);
        ch1->transmitterSettings.transmitterModel = std::uint8_t(c.model);
        EXPECT_EQ(TransmitterTypeName(*ch1, dm), QString::fromLatin1(c.name)) << c.model;
    }
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    QString kept;
    // Still set up as in the last case, model 11. The old item has to go, leaving the resolved
    // name as the single entry, and the same name is returned in kept.
    FillTransmitterTypeCombo(*ch1, dm, combo, kept);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Unknown"));
    EXPECT_EQ(kept, QStringLiteral("Unknown"));

    g_onlineTransmitterTypes.clear();
    custom = false;
    ch1->transmitterSettings.transmitterModel = 0;
    // Code 0 is looked up in an empty table here, which must give the fallback name without
    // reading an entry.
    EXPECT_EQ(TransmitterTypeName(*ch1, dm), QStringLiteral("Unknown"));
}

TEST_F(Transmitter, ResolvingATypeReadsItsFileAndKeepsAChosenPhantomSetting)
{
    QTemporaryDir dir;
    // Bound to dm, for which no type file is loaded. The later steps of the test depend on its
    // type list being empty.
    DeviceDefinitions defs(dm, dir.path());
    // Writes a small type file in which just the phantom value varies.
    auto writeType = [&](const char* file, const char* phantom) {
        QFile f(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<R><Location>1</Location><TYPE_NAME>ZOV-32K</TYPE_NAME><RF_POWER_TABLE_RANGE>1"
                           "</RF_POWER_TABLE_RANGE><RF_POWER_TABLE>0x2019</RF_POWER_TABLE><INPUT_LEVEL_TABLE>1"
                           "</INPUT_LEVEL_TABLE><ATT_STEP>1</ATT_STEP><ATT_MAX>1</ATT_MAX><ATT_MIN>0</ATT_MIN>"
                           "<LCF_TABLE_RANGE>0</LCF_TABLE_RANGE><PHANTOM_TABLE>")
                + phantom + "</PHANTOM_TABLE></R>");
    };
    setOnlineTable({"Unknown", "RUV-F07", "RUV-J07", "RUV-F07G", "RUV-J07G", "ZOV-31", "ZOV-32", "RUV-F07K",
                    "ZOV-32K", "ZOV-33K", "RUV-J07K"});

    struct Case { int oldBits; const char* newPhantom; int resultBits; };
    // A chosen setting of 2 stays when the file offers 3, a setting of 0 takes over the file's 3,
    // and a file with 0 clears the 2. The setting sits above the low four bits, so 2 is stored as
    // 0x25 and the lower 5 has to stay untouched.
    for (const Case& c : {Case{2, "3", 2}, Case{0, "3", 3}, Case{2, "0", 0}}) {
        writeType("ZOV32K.ruv", c.newPhantom);
        // A new manager for each case starts without loaded types, so the file written just above
        // is the one that counts.
        CDataManager manager(host);
        ReceiverRecord* r = manager.RegisterReceiver(ip(2), g_nextChannelId);
        ChannelRecord* ch = manager.Devices().FindChannel(r->channelIds[0]);
        DeviceDefinitions definitions(manager, dir.path());
        // Puts the type into the manager's list. Without this step the resolver would know the
        // name but no file, as in the case of "RUV-F07G" below.
        ASSERT_TRUE(definitions.CheckRuvFile(QStringLiteral("ZOV32K")));
        ch->transmitterSettings.transmitterModel = 8;
        ch->transmitterSettings.phantomSwitch = std::uint8_t(c.oldBits << 4 | 0x05);
        EXPECT_EQ(ResolveTransmitterType(*ch, manager, definitions), QStringLiteral("ZOV-32K"));
        EXPECT_STREQ(ch->transmitterType.typeFileName, "ZOV32K");
        EXPECT_EQ(ch->transmitterType.rfPowerEntries, std::vector<std::uint16_t>{0x2019});
        EXPECT_EQ(ch->transmitterSettings.phantomSwitch, c.resultBits << 4 | 0x05) << c.oldBits << ' ' << c.newPhantom;
        EXPECT_EQ(ch->transmitterSettings.transmitterModel, 8);
    }

    // Already that type (stored name padded with blanks): nothing is rewritten.
    std::memset(ch1->transmitterType.typeName, 0, sizeof ch1->transmitterType.typeName);
    // Copies ten characters without a closing zero, which is why the field is zeroed first.
    std::memcpy(ch1->transmitterType.typeName, "RUV-J07   ", 10);
    ch1->transmitterSettings.transmitterModel = 2;
    EXPECT_EQ(ResolveTransmitterType(*ch1, dm, defs), QStringLiteral("RUV-J07"));
    // The padding blanks are still there, so the name was recognised without being written again.
    EXPECT_EQ(std::memcmp(ch1->transmitterType.typeName, "RUV-J07   ", 10), 0);

    // Not in the type list: only the name and the model code change.
    ch1->transmitterSettings.transmitterModel = 3;
    EXPECT_EQ(ResolveTransmitterType(*ch1, dm, defs), QStringLiteral("RUV-F07G"));
    EXPECT_STREQ(ch1->transmitterType.typeName, "RUV-F07G");
    // No type file is known for this name, so the file name stays empty.
    EXPECT_EQ(ch1->transmitterType.typeFileName[0], 0);

    // Outside the table: "Unknown", nothing changed.
    ch1->transmitterSettings.transmitterModel = 11;
    EXPECT_EQ(ResolveTransmitterType(*ch1, dm, defs), QStringLiteral("Unknown"));
    EXPECT_STREQ(ch1->transmitterType.typeName, "RUV-F07G");
    EXPECT_EQ(ch1->transmitterSettings.transmitterModel, 11);
}

TEST_F(Transmitter, ModelNamesAndCodes)
{
    EXPECT_EQ(TransmitterModelCode(QStringLiteral("RUV-F07K")), 7);
    // Names are matched with upper and lower case told apart. An unknown name gives 0, the same
    // code as "Unknown".
    EXPECT_EQ(TransmitterModelCode(QStringLiteral("ruv-f07k")), 0);
    EXPECT_EQ(TransmitterModelCode(QStringLiteral("RUV-J07K")), 10);
    EXPECT_EQ(TransmitterModelCode(QStringLiteral("Unknown")), 0);
    EXPECT_EQ(ReceiverModelCode(QStringLiteral("DEZ-M08CK")), 4); // availability not consulted
    EXPECT_EQ(ReceiverModelCode(QStringLiteral("ZQ-51")), 0);
    EXPECT_EQ(GetReceiverTypeOfModel(6), 2);
    EXPECT_EQ(GetReceiverTypeOfModel(4), 1);
    // 255 is the answer for a model without a receiver type.
    EXPECT_EQ(GetReceiverTypeOfModel(2), 255);
    EXPECT_EQ(GetModelName(6), QString());
    // A name is given out once its model is marked available; entry 3 is model 6. The table is
    // global, and ResetModelTables runs again in TearDown.
    g_receiverModels[3].available = 1;
    EXPECT_EQ(GetModelName(6), QStringLiteral("DEZ-H07CK"));
    EXPECT_EQ(GetModelName(2), QString());
}

TEST_F(Transmitter, DefaultRfPowerWordByRegionAndModel)
{
    struct Case { int region; int model; std::uint16_t before, after; };
    // The low byte becomes 0x0A and the top digit 2 or 4, while the bits between them survive:
    // 0x0C00 turns into 0x2C0A. Region 1 gives 2 for models 8 and 9 but 4 for model 2, regions 2
    // and 3 give 2 and region 4 gives 4. Region 5 leaves the word alone.
    const Case cases[] = {
        {1, 8, 0x0000, 0x200A}, {1, 2, 0x0000, 0x400A}, {1, 9, 0x0C00, 0x2C0A}, {2, 2, 0x0000, 0x200A},
        {3, 7, 0x0000, 0x200A}, {4, 8, 0x0400, 0x440A}, {5, 1, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        ChannelRecord ch;
        ch.transmitterSettings.transmitterModel = std::uint8_t(c.model);
        ch.transmitterSettings.rfPower = c.before;
        SetDefaultRfPower(ch, c.region);
        EXPECT_EQ(+ch.transmitterSettings.rfPower, c.after) << c.region << ' ' << c.model;
    }
}

namespace {

// A grid of rows 0 to 9 in which column 38 alone can be edited. The two sets take single rows out,
// either as not belonging to a channel or as disabled.
class FakeGrid : public GroupControlGrid {
public:
    int rows = 10;
    std::set<int> notChannel;
    std::set<int> disabled;
    int rowCount() const override { return rows; }
    bool rowRefersToChannel(int row) const override { return !notChannel.count(row); }
    bool isCellEnabled(int row, int column) const override { return column == 38 && !disabled.count(row); }
};

} // namespace

TEST_F(Transmitter, GroupControlRequestTakesEnabledRowsInChannelOrder)
{
    // A second receiver makes four channels, so that the order is tested across receivers.
    dm.RegisterReceiver(ip(2), g_nextChannelId);
    const int slot = 4;
    // -1 means no row on this page, and 12 lies beyond the grid's ten rows; both are left out. 7
    // and 3 remain in channel order, not sorted by row.
    const int rowsByChannel[] = {7, -1, 3, 12}; // CH1, CH2 of receiver 1, then of receiver 2
    for (int i = 0; i < 4; ++i)
        dm.Devices().Channels()[std::size_t(i)]->pageRows[slot] = rowsByChannel[i];
    // A row on another page, which must not get into the request for slot 4.
    dm.Devices().Channels()[0]->pageRows[0] = 1;

    FakeGrid grid;
    GroupControlRequest request;
    dm.BuildGroupControlRequest(request, slot, 38, grid);
    EXPECT_EQ(request.rowCount, 2);
    EXPECT_EQ(request.rows[0], 7);
    EXPECT_EQ(request.rows[1], 3);
    EXPECT_EQ(request.rows[2], -1);
    EXPECT_EQ(request.firstRow, 7);
    // The request gathers rows but leaves the column open, although 38 was asked for; editor kind
    // and unit are empty as well.
    EXPECT_EQ(request.column, -1);
    EXPECT_EQ(request.kind, CellEditorKind::None);
    EXPECT_TRUE(request.unit.isEmpty());

    // The two remaining rows drop out for different reasons. The request object is used again, so
    // rows from the call before must be cleared.
    grid.disabled = {7};
    grid.notChannel = {3};
    dm.BuildGroupControlRequest(request, slot, 38, grid);
    EXPECT_EQ(request.rowCount, 0);
    EXPECT_EQ(request.firstRow, -1);

    grid.disabled.clear();
    grid.notChannel.clear();
    dm.BuildGroupControlRequest(request, slot, 41, grid); // column disabled everywhere
    EXPECT_EQ(request.rowCount, 0);
    // A slot outside the pages gives an empty request.
    dm.BuildGroupControlRequest(request, 17, 38, grid);  // no such page
    EXPECT_EQ(request.rowCount, 0);
}
