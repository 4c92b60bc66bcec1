/*
 * Checks what a row holds once a channel is bound to it: texts, drop-down choices, enabled cells
 * and the copy kept by the form's model, for four receiver models. The records are set up first,
 * because bind fills the cells from what they hold at that moment. Offline, a value changed later
 * shows after another bind; online, binding the channel that a row already holds leaves the row
 * alone. Columns are addressed by number throughout, so moving a column means changing these
 * tests.
 */
#include "PropertyListFixture.h"
#include "common/Screenshot.h"

using namespace proptest;

namespace {

const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNoData = QStringLiteral("NO DATA");

} // namespace

TEST_F(PropertyListTest, EmptyRowsAndRowPositions)
{
    ReceiverRecord& rx = addReceiver(2, kModelDezM07C);
    makeForm();
    // The page has 82 rows, enough for 41 receivers with two channels each, and before any bind
    // none of them holds a record.
    for (int r = 0; r < 82; ++r)
        EXPECT_EQ(form->GetRowRecord(r), nullptr);
    EXPECT_EQ(grid().GetCell(0, 0)->backColor, 0x5B5B5Bu);

    // Rows count from 0 while the first column counts from 1, so the last row, 81, reads 82.
    bind(rx, 0, 81);
    EXPECT_EQ(form->GetRowRecord(81), &channel(rx, 0));
    EXPECT_EQ(text(81, 0), QStringLiteral("82"));
    EXPECT_EQ(text(81, 1), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(form->RowNeedsFullRefresh(81));

    // These are the first positions past either end of the page, and a bind to them must leave the
    // rows empty. Row 81 is not checked because it still holds the channel bound above.
    for (int row : {82, -1}) {
        bind(rx, 1, row);
        for (int r = 0; r < 81; ++r)
            EXPECT_EQ(form->GetRowRecord(r), nullptr) << row;
    }
}

// The three receiver models, offline from their records and online with
// connected socket windows.
TEST_F(PropertyListTest, CellsByModelOfflineAndOnline)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Each pass registers the same addresses again, so everything from the pass before has to
        // go, base units included.
        ClearDeviceAddresses();
        frame.sockets.RemoveAllReceiverSockets();
        frame.data.Devices().ClearReceivers();
        frame.data.Devices().ClearChannels();
        frame.data.Devices().ClearBaseUnits();
        setOnline(online);
        ReceiverRecord& h07 = addReceiver(2, kModelDezH07CK);
        std::memcpy(h07.version, "1.20    ", 8);
        h07.receiverBlock.channelPresence = 3;
        channel(h07, 0).channelStatus.band = 11; // A1
        BaseUnitRecord& bu = addBaseUnit(9, 2);
        std::memcpy(bu.baseUnitBlock.name, "STAGE", 5);
        bu.baseUnitBlock.antAttA = 2;
        ReceiverRecord& m07 = addReceiver(3, kModelDezM07C);
        ReceiverRecord& m08 = addReceiver(4, kModelDezM08C);
        // Not a valid sensitivity, on purpose: offline the bind puts 0 into the record itself, and
        // the cell reads HIGH.
        m08.receiverBlock.qlAlertSensitivity = 9;
        channel(m08, 0).channelStatus.unbalOutAtt = 4;
        channel(m08, 0).channelStatus.groundLift = 1;
        makeForm();
        bind(h07, 0, 0);
        bind(m07, 0, 1);
        bind(m08, 0, 2);

        // Portable receiver: the base unit's cells, no unit-level band, bands per channel.
        EXPECT_EQ(text(0, 2), QStringLiteral("10.0.0.9"));
        EXPECT_EQ(text(0, 3), QStringLiteral("ZQ-51"));
        EXPECT_EQ(text(0, 4), QStringLiteral("STAGE"));
        EXPECT_EQ(text(0, 5), QStringLiteral("10dB"));
        for (int c : {17, 18, 21, 22, 24, 25, 31})
            EXPECT_EQ(text(0, c), kNoFunction) << c;
        EXPECT_FALSE(choices(0, 26).isEmpty());
        EXPECT_EQ(text(0, 26), QStringLiteral("A1"));
        EXPECT_EQ(text(0, 14), QStringLiteral("DEZ-H07CK"));

        // DEZ-M07C: no base unit, a unit band, nothing per channel.
        for (int c = 2; c <= 13; ++c)
            EXPECT_EQ(text(1, c), kNoFunction) << c;
        for (int c : {17, 26, 30, 32, 33})
            EXPECT_EQ(text(1, c), kNoFunction) << c;
        EXPECT_FALSE(choices(1, 18).isEmpty());
        EXPECT_EQ(text(1, 15), QStringLiteral("JP"));

        // DEZ-M08C: UNBAL spin 0-21 dB in steps of 3, GROUND/LIFT.
        const XListCellData* unbal = grid().GetCell(2, 32);
        EXPECT_EQ(unbal->spinMin, 0);
        EXPECT_EQ(unbal->spinMax, 21);
        EXPECT_EQ(unbal->spinStep, 3);
        EXPECT_EQ(unbal->spinValue, 12);
        EXPECT_EQ(text(2, 32), QStringLiteral("12dB"));
        EXPECT_EQ(choices(2, 33), (QStringList{QStringLiteral("GROUND"), QStringLiteral("LIFT")}));
        EXPECT_EQ(text(2, 33), QStringLiteral("LIFT"));
        // The copy keeps the device's code and not decibels: code 4 at 3 dB a step gives the 12 in
        // the spin box.
        EXPECT_EQ(form->model().copy(2).unbalOutAtt, 4);
        if (!online) { // offline the QL sensitivity is editable and normalised
            EXPECT_EQ(m08.receiverBlock.qlAlertSensitivity, 0);
            EXPECT_EQ(text(2, 25), QStringLiteral("HIGH"));
        }
        // Destroyed while its records still exist, since the next pass clears them.
        form.reset();
    }
}

TEST_F(PropertyListTest, TransmitterCells)
{
    ReceiverRecord& rx = addReceiver(2, kModelDezM08CK);
    ChannelRecord& a = channel(rx, 0);
    ChannelRecord& b = channel(rx, 1);
    // The byte 0xF6 is 246 unsigned and 246 - 256 = -10 signed. The copy keeps it as -10dB, while
    // the cell's spin box stands at 0.
    a.transmitterSettings.att = 0xF6;
    makeForm();
    bind(rx, 0, 0);

    const XListCellData* att = grid().GetCell(0, 40);
    EXPECT_EQ(att->spinValue, 0);
    EXPECT_EQ(text(0, 40), QStringLiteral("0dB"));
    EXPECT_EQ(form->model().copy(0).att, QStringLiteral("-10dB"));

    // A "ZOV" type offers only MIC.
    b.transmitterSettings.transmitterModel = kTransmitterZov31;
    bind(rx, 1, 1);
    EXPECT_TRUE(text(1, 35).contains(QStringLiteral("ZOV"))) << text(1, 35).toStdString();
    EXPECT_EQ(choices(1, 39), QStringList{QStringLiteral("MIC")});
    // The choices belong to the row: the type bound to row 1 must not narrow the list of row 0.
    EXPECT_EQ(choices(0, 39), (QStringList{QStringLiteral("MIC"), QStringLiteral("LINE")}));
}

TEST_F(PropertyListTest, RfPowerChoice)
{
    ReceiverRecord& rx = addReceiver(2, kModelDezM08CK);
    makeForm();
    // The first and the last word share the leading digit 4 and differ only in the low byte, 0x32
    // (50) against 0x0A (10), yet they pick entries 2 and 1. The leading digit alone therefore
    // does not settle the choice.
    struct Case {
        std::uint16_t word;
        int index;
    } cases[] = {{0x4032, 2}, {0x2019, 1}, {0x1001, 0}, {0x400A, 1}};
    for (const Case& c : cases) {
        ChannelRecord& ch = channel(rx, 0);
        ch.transmitterSettings.rfPower = c.word;
        bind(rx, 0, 0);
        const QStringList list = choices(0, 38);
        ASSERT_FALSE(list.isEmpty());
        // A type may offer fewer than three powers, and then the last one is expected: index 2
        // with two entries becomes 1.
        const int expected = std::min(c.index, int(list.size()) - 1);
        EXPECT_EQ(text(0, 38), list[expected]) << std::hex << c.word;
        // The same channel is bound four times and its list must be held once, not added again
        // with each bind.
        ASSERT_EQ(form->model().rfPowerChoices().size(), 1u);
        EXPECT_EQ(form->model().rfPowerChoices().front().texts, list);
    }
    // The two directions treat bad input differently: code 3 has no name and gives an empty text,
    // whereas an unknown text falls back to code 1.
    EXPECT_EQ(RfPowerLevelText(4), QStringLiteral("High"));
    EXPECT_EQ(RfPowerLevelText(3), QString());
    EXPECT_EQ(RfPowerLevelCode(QStringLiteral("Mid")), 2);
    EXPECT_EQ(RfPowerLevelCode(QStringLiteral("x")), 1);
}

// Values from a device or a file that no table row holds are shown as
// "NO DATA" and select nothing.
TEST_F(PropertyListTest, UnknownValuesShowNoData)
{
    ReceiverRecord& rx = addReceiver(2, kModelDezM08CK);
    ChannelRecord& ch = channel(rx, 0);
    // The pointers lead into the live records, so one loop can reach the channel status, the
    // receiver block and the transmitter status. The records must stay in place while it runs.
    struct Case {
        int column;
        std::uint8_t* field;
        std::uint8_t value;
    } cases[] = {
        {29, &ch.channelStatus.encryptionMode, 0},   {29, &ch.channelStatus.encryptionMode, 7},
        {34, &ch.channelStatus.afOutput, 1},         {19, &rx.receiverBlock.antAttA, 3},
        {23, &rx.receiverBlock.delayAdjust, 200},    {47, &ch.transmitterStatus.rfRemoteState, 9},
    };
    makeForm();
    for (const Case& c : cases) {
        // Each value is put back before the next case, so only one field is wrong at a time.
        const std::uint8_t saved = *c.field;
        *c.field = c.value;
        bind(rx, 0, 0);
        EXPECT_EQ(text(0, c.column), kNoData) << c.column << " " << int(c.value);
        *c.field = saved;
    }
    // With the saved values back, the known texts must return: NO DATA does not stick to a row.
    bind(rx, 0, 0);
    EXPECT_EQ(text(0, 29), QStringLiteral("OFF"));
    EXPECT_EQ(text(0, 34), QStringLiteral("UNMUTING"));
}

TEST_F(PropertyListTest, RecommendedBandsOnlyWithTheDisplaySetting)
{
    Recommend only;
    only.bands = {11}; // A1
    frame.data.ChannelPlan().SetRecommendation(&only);
    ReceiverRecord& rx = addReceiver(2, kModelDezM07C);
    rx.receiverBlock.band = 12; // A2
    makeForm();
    bind(rx, 0, 0);
    // A2 is in use but not recommended, so the cell shows it in brackets and the list offers only
    // A1.
    EXPECT_EQ(text(0, 18), QStringLiteral("(A2)"));
    EXPECT_EQ(choices(0, 18), QStringList{QStringLiteral("A1")});
    // The bracketed text must still lead back to band code 12, or the band in use could not be
    // found from its own cell.
    EXPECT_EQ(form->model().planLists().FindBandCode(QStringLiteral("(A2)")), 12);

    // The plan was given a pointer to a local object and outlives it, so the pointer is taken back
    // before the test ends. The same record then shows its band without brackets in a new form.
    frame.data.ChannelPlan().SetRecommendation(nullptr);
    makeForm();
    bind(rx, 0, 0);
    EXPECT_EQ(text(0, 18), QStringLiteral("A2"));
}

TEST_F(PropertyListTest, DisconnectedReceiverOnlineIsGreyFromColumnThree)
{
    setOnline(true);
    ReceiverRecord& lost = addReceiver(2, kModelDezM08CK, false);
    ReceiverRecord& fine = addReceiver(3, kModelDezM08CK, true);
    makeForm();
    ASSERT_TRUE(form->model().unlocked());
    bind(lost, 0, 0);
    bind(fine, 0, 1);
    // The receiver on row 0 has a socket window whose link is lost. Row 1 has the same model with
    // a working link, so the difference between the rows comes from the connection.
    for (int c = 3; c < 48; ++c)
        EXPECT_FALSE(enabled(0, c)) << c;
    EXPECT_TRUE(enabled(1, 16));
    EXPECT_TRUE(enabled(1, 19));
    EXPECT_FALSE(enabled(1, 14)); // the model is set offline only

    // Online, a second bind of the channel the row holds changes nothing.
    grid().SetItemText(1, 16, QStringLiteral("kept"));
    // The text was written to the grid and not to the record, so its survival shows that the row
    // was not rebuilt.
    bind(fine, 0, 1);
    EXPECT_EQ(text(1, 16), QStringLiteral("kept"));
    // Another channel on that row first empties it.
    fine.receiverBlock.name[0] = 'X';
    // The name in the record is now X, so finding X in the cell shows that it was filled again and
    // the text written by hand is gone.
    bind(fine, 1, 1);
    EXPECT_EQ(form->GetRowRecord(1), &channel(fine, 1));
    EXPECT_EQ(text(1, 16), QStringLiteral("X"));
}

// A full page: 41 receivers of every model, portable ones in base units.
// With DEZ_SCREENSHOT_DIR set the page is saved there, left and right half.
TEST_F(PropertyListTest, FullPageOfMixedModels)
{
    const std::uint8_t models[] = {kModelDezM07C, kModelDezM08C, kModelDezM08CK, kModelDezH07CK};
    std::vector<ReceiverRecord*> receivers;
    // Models take turns, so every fourth receiver, from r = 3 to r = 39, is portable and gets a
    // base unit. Receivers use addresses 10 to 50 and base units 103 to 139, so the two ranges do
    // not meet.
    for (int r = 0; r < 41; ++r) {
        ReceiverRecord& rx = addReceiver(10 + r, models[r % 4]);
        rx.receiverBlock.channelPresence = 3;
        if (rx.modelCode == kModelDezH07CK)
            addBaseUnit(100 + r, 10 + r);
        // These pointers are used after further receivers have been registered, which relies on
        // the records not moving.
        receivers.push_back(&rx);
    }
    makeForm(1600);
    // Receiver r takes rows 2r and 2r + 1; the last one, r = 40, takes 80 and 81 and so completes
    // the page.
    for (int r = 0; r < 41; ++r)
        for (int ch = 0; ch < 2; ++ch)
            bind(*receivers[std::size_t(r)], ch, r * 2 + ch);
    for (int row = 0; row < 82; ++row) {
        ASSERT_NE(form->GetRowRecord(row), nullptr) << row;
        EXPECT_EQ(text(row, 0), QString::number(row + 1));
        const bool portable = receivers[std::size_t(row / 2)]->modelCode == kModelDezH07CK;
        // Column 2 shows the base unit's address, so it must say NO FUNCTION for exactly those
        // receivers that are not portable.
        EXPECT_EQ(text(row, 2) == kNoFunction, !portable) << row;
    }
    if (saveScreenshot(*form, QStringLiteral("proplist-rows"))) {
        // The last column is scrolled into view for the second picture, and only if the first one
        // was saved.
        grid().scrollTo(grid().model()->index(0, 47));
        saveScreenshot(*form, QStringLiteral("proplist-rows-right"));
    }
}

TEST_F(PropertyListTest, OfflineEnableRulesByModel)
{
    const std::uint8_t models[] = {kModelDezM07C, kModelDezM08C, kModelDezM08CK, kModelDezH07CK};
    std::vector<ReceiverRecord*> receivers;
    for (int i = 0; i < 4; ++i) {
        receivers.push_back(&addReceiver(2 + i, models[i]));
        if (models[i] == kModelDezH07CK)
            addBaseUnit(20, 2 + i);
    }
    // The fixture starts offline, and the rules below hold for that state only: column 14 is
    // enabled here for all four models, but not online.
    makeForm();
    for (int i = 0; i < 4; ++i)
        bind(*receivers[std::size_t(i)], 0, i);
    // Rows: M07C, M08C, M08CK, H07CK.
    const struct {
        int column;
        bool on[4];
    } rules[] = {
        {1, {false, false, false, false}},  {3, {false, false, false, true}},   {5, {false, false, false, true}},
        {13, {false, false, false, true}},  {14, {true, true, true, true}},     {17, {false, false, true, false}},
        {18, {true, true, false, false}},   {21, {true, true, true, false}},    {24, {true, true, true, false}},
        {25, {true, true, true, false}},    {28, {false, false, false, false}}, {30, {false, false, true, true}},
        {32, {false, true, false, false}},  {33, {false, true, true, false}},   {35, {true, true, true, true}},
        {43, {false, false, false, false}}, {46, {false, false, false, false}}, {47, {true, true, true, true}},
    };
    // Entry i of a rule belongs to row i, so both have to keep the order of the models array.
    // Column 18, for example, has true, true, false, false: the unit band can be edited on rows 0
    // and 1, but not on rows 2 and 3.
    for (const auto& r : rules)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(enabled(i, r.column), r.on[i]) << "column " << r.column << " model " << int(models[i]);
}
