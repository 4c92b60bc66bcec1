// Rows brought up to date from changed records: which cells are written,
// open drop-downs left alone, and the values the refresh corrects.
#include "PropertyListFixture.h"

#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "platform/AnsiText.h"

using namespace proptest;

namespace {

const QString kNoFunction = QStringLiteral("NO FUNCTION");
const QString kNoData = QStringLiteral("NO DATA");

// Adds the two kinds of refresh notice and a write counter, so that a test can say how many cells
// one notice touched and not just what the cells show afterwards.
class RefreshTest : public PropertyListTest {
protected:
    // An incremental refresh (the status row's notice carries a change mask).
    void changed(const ChannelRecord& ch)
    {
        platform::sendMessage(form->handle(), WM_REFRESH_CHANNEL, platform::WParam(ch.id), 1);
    }
    // A zero last parameter carries no change mask and stands for the whole row. Even then a cell
    // whose value is unchanged is not written again.
    void fullRefresh(const ChannelRecord& ch)
    {
        platform::sendMessage(form->handle(), WM_REFRESH_CHANNEL, platform::WParam(ch.id), 0);
    }
    // Writes done by `run`.
    template <class F>
    long long writesOf(F run)
    {
        // Takes the difference of a running counter, so writes made earlier by bind do not count.
        // The form must not be replaced inside the call, or the two readings would come from
        // different models.
        const long long before = form->model().cellWrites();
        run();
        return form->model().cellWrites() - before;
    }
    ReceiverRecord& m08(int n, bool connected = true)
    {
        ReceiverRecord& rx = addReceiver(n, kModelDezM08C, connected);
        // Copies exactly eight characters, 1.20 and four spaces, without the terminating zero.
        std::memcpy(rx.version, "1.20    ", 8);
        rx.receiverBlock.band = 12; // A2
        return rx;
    }
    // Goes through the steps of opening a list: select the row, show the combo box in the cell,
    // then report it as dropped down. The ASSERT ends only this helper, so after a failure the
    // calling test still runs on.
    void dropDown(int row, int column)
    {
        grid().SelectRow(row, 1, 0);
        grid().editors().showComboBox(row, column, -1);
        grid().commits().comboBoxDropDown();
        ASSERT_TRUE(grid().IsComboDroppedAt(row, column));
    }
};

} // namespace

// A row refreshed with nothing changed writes no cell, online and offline;
// one changed setting writes exactly its cell.
TEST_F(RefreshTest, OnlyChangedCellsAreWritten)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        ClearDeviceAddresses();
        frame.sockets.RemoveAllReceiverSockets();
        frame.data.Devices().ClearReceivers();
        frame.data.Devices().ClearChannels();
        setOnline(online);
        ReceiverRecord& rx = m08(2);
        ChannelRecord& ch = channel(rx, 0);
        ch.transmitterSettings.batteryValid = 1;
        makeForm();
        bind(rx, 0, 5);
        // A bound row's first status refreshes it whole.
        fullRefresh(ch);

        EXPECT_EQ(writesOf([&] { changed(ch); }), 0);
        EXPECT_EQ(writesOf([&] { fullRefresh(ch); }), 0);

        // Code 2 reads PASSWORD. One changed field has to give one write, in column 29, and the
        // row's copy has to take over the new code.
        ch.channelStatus.encryptionMode = 2;
        EXPECT_EQ(writesOf([&] { changed(ch); }), 1);
        EXPECT_EQ(text(5, 29), QStringLiteral("PASSWORD"));
        EXPECT_EQ(form->model().copy(5).encryption, 2);

        // Levels are no settings.
        ch.channelStatus.rfLevelA = 77;
        ch.channelStatus.afLevel = 12;
        EXPECT_EQ(writesOf([&] { changed(ch); }), 0);

        // One value lies in the receiver's block and the other in the channel's status. The full
        // refresh finds both, which makes two writes, in columns 19 and 31.
        rx.receiverBlock.antAttA = 1;
        ch.channelStatus.balOutLevel = 1;
        EXPECT_EQ(writesOf([&] { fullRefresh(ch); }), 2);
        EXPECT_EQ(text(5, 19), TextOfValue(g_antAttTexts, 1));
        EXPECT_EQ(text(5, 31), TextOfValue(g_outLevelTexts, 1));
        // The form goes before the next pass clears the records that its rows refer to.
        form.reset();
    }
}

TEST_F(RefreshTest, RowsOffThePageAndBusyFlagsAreLeftAlone)
{
    setOnline(true);
    ReceiverRecord& rx = m08(2);
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 0);
    fullRefresh(ch);
    ChannelRecord& other = channel(rx, 1); // never bound
    other.channelStatus.encryptionMode = 2;
    EXPECT_EQ(writesOf([&] { changed(other); }), 0);

    ch.channelStatus.encryptionMode = 2;
    // Nothing is lost by the skipped notice: the new code stays in the record, so the first
    // refresh after the flag is cleared still finds the difference and writes that one cell. The
    // flag is global and has to be cleared before the test ends.
    g_deviceProcessRunning = 1;
    EXPECT_EQ(writesOf([&] { changed(ch); }), 0);
    g_deviceProcessRunning = 0;
    EXPECT_EQ(writesOf([&] { changed(ch); }), 1);
}

TEST_F(RefreshTest, OpenDropDownDefersUntilItCloses)
{
    setOnline(true);
    ReceiverRecord& rx = m08(2);
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 3);
    const QString before = text(3, 29);
    dropDown(3, 29);

    ch.channelStatus.encryptionMode = 2;
    // The row is marked as deferred instead of being written, so the text under the open list does
    // not change while the user is choosing.
    changed(ch);
    EXPECT_EQ(text(3, 29), before);
    EXPECT_TRUE(form->model().refreshDeferred(3));

    // Closing the list and removing the in-place control is enough to catch up; no further notice
    // is sent before the new text is expected.
    grid().commits().comboBoxCloseUp();
    grid().CloseInPlaceControls();
    EXPECT_FALSE(form->model().refreshDeferred(3));
    EXPECT_EQ(text(3, 29), QStringLiteral("PASSWORD"));
    // No full refresh was sent after the bind, so the row still asks for one.
    EXPECT_TRUE(form->RowNeedsFullRefresh(3));
}

TEST_F(RefreshTest, DisconnectedReceiverIsDisabledFromColumnThree)
{
    setOnline(true);
    ReceiverRecord& rx = m08(2);
    makeForm();
    bind(rx, 0, 0);
    // Shows that the cell was enabled while connected, so that the greyed cells below can be put
    // down to the lost link.
    ASSERT_TRUE(enabled(0, 29));
    frame.sockets.FindReceiverSocket(rx.address)->SetLinkLost(true);
    changed(channel(rx, 0));
    for (int c = 3; c < kPropertyListColumnCount; ++c)
        EXPECT_FALSE(enabled(0, c)) << c;
}

TEST_F(RefreshTest, BaseUnitChangeRefreshesEverySlotRowOnThePage)
{
    setOnline(true);
    ReceiverRecord& a = addReceiver(2, kModelDezH07CK);
    ReceiverRecord& b = addReceiver(3, kModelDezH07CK);
    ReceiverRecord& elsewhere = addReceiver(4, kModelDezH07CK);
    for (ReceiverRecord* rx : {&a, &b, &elsewhere}) {
        std::memcpy(rx->version, "1.20    ", 8);
        channel(*rx, 0).channelStatus.band = 11;
        channel(*rx, 1).channelStatus.band = 11;
    }
    BaseUnitRecord& bu = addBaseUnit(9, 2);
    bu.slotAddresses[1] = b.address;
    bu.slotUsed[1] = 1;
    BaseUnitRecord& other = addBaseUnit(10, 4);
    makeForm();
    bind(a, 0, 0);
    bind(a, 1, 1);
    bind(b, 0, 2);
    bind(elsewhere, 0, 3);
    for (int r = 0; r < 4; ++r)
        ASSERT_EQ(text(r, 11), TextOfValue(g_phonesOutputTexts, 0)) << r;

    // Both units change, but only the first one's address is sent. Rows 0 to 2 show its receivers,
    // two channels of one and one of the other, and must follow; row 3 belongs to the second unit
    // and keeps its old text although its record changed as well.
    bu.baseUnitBlock.phonesOutput = 1;
    other.baseUnitBlock.phonesOutput = 1;
    platform::sendMessage(form->handle(), linkmsg::WM_ZQ_STATUS_CHANGED, bu.address, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(text(r, 11), TextOfValue(g_phonesOutputTexts, 1)) << r;
    EXPECT_EQ(text(3, 11), TextOfValue(g_phonesOutputTexts, 0));
    EXPECT_EQ(platform::sendMessage(form->handle(), linkmsg::WM_ZQ_STATUS_CHANGED, address(77), 0), 0);
}

TEST_F(RefreshTest, OfflineTransmitterTypeChangeRebuildsItsColumns)
{
    ReceiverRecord& rx = m08(2);
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 0);
    const QString oldType = text(0, 35);
    QString newType;
    // Stops at the first type that has another name, a known model code (not negative) and a code
    // other than the channel's present one, so both the name and the model really change.
    for (int i = 0; i < frame.data.TransmitterTypes().TransmitterTypeCount() && newType.isEmpty(); ++i) {
        const QString t
            = platform::ansiFieldToString(frame.data.TransmitterTypes().GetTransmitterTypeAt(i)->typeName, 16);
        if (t != oldType && TransmitterModelCode(t) >= 0 && TransmitterModelCode(t) != ch.transmitterSettings.transmitterModel)
            newType = t;
    }
    ASSERT_FALSE(newType.isEmpty());
    // The field is zeroed first because the copy below brings no terminator; after a shorter name,
    // the end of the old one would otherwise remain.
    std::memset(ch.transmitterType.typeName, 0, sizeof ch.transmitterType.typeName);
    std::memcpy(ch.transmitterType.typeName, newType.toLatin1().constData(), std::size_t(newType.size()));
    // Name and model code have to agree before the definitions are read and the row is refreshed.
    ch.transmitterSettings.transmitterModel = std::uint8_t(TransmitterModelCode(newType));
    definitions->ReadRuvFile(ch);
    fullRefresh(ch);
    EXPECT_EQ(text(0, 35), newType);
    EXPECT_EQ(form->model().copy(0).transmitterModel, ch.transmitterSettings.transmitterModel);
}

// Values the tables do not know are shown as such and leave the copy; the
// refresh mends values out of their ranges in the records.
TEST_F(RefreshTest, UnknownAndOutOfRangeValues)
{
    ReceiverRecord& rx = m08(2);
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 0);
    const std::uint8_t att = form->model().copy(0).antAttA;

    // Two treatments meet here. Attenuator code 3 has no text, so the cell says NO DATA and the
    // copy keeps its old value. The output attenuation goes in steps of 3 dB up to 21, so code 9
    // would be 27 dB; it is set to 0 in the record itself, as is the ground lift code 5.
    rx.receiverBlock.antAttA = 3;
    ch.channelStatus.unbalOutAtt = 9;
    ch.channelStatus.groundLift = 5;
    ch.transmitterSettings.powerSave = 0;
    changed(ch);
    EXPECT_EQ(text(0, 19), kNoData);
    EXPECT_EQ(form->model().copy(0).antAttA, att);
    EXPECT_EQ(ch.channelStatus.unbalOutAtt, 0);
    EXPECT_EQ(text(0, 32), QStringLiteral("0dB"));
    EXPECT_EQ(ch.channelStatus.groundLift, 0);
    EXPECT_EQ(text(0, 33), QStringLiteral("GROUND"));
    EXPECT_EQ(ch.transmitterSettings.powerSave, 1); // offline

    // Unlike the 0 above, which became 1, a 7 is shown as NO DATA.
    ch.transmitterSettings.powerSave = 7;
    changed(ch);
    EXPECT_EQ(text(0, 37), kNoData);
}

// A closed list does no work for statuses; shown again, it shows the
// records' current values at once.
TEST_F(RefreshTest, AClosedListCatchesUpWhenShown)
{
    setOnline(true);
    ReceiverRecord& rx = m08(2);
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 3);
    fullRefresh(ch);

    paneVisible = false;
    form->hide();
    ch.channelStatus.encryptionMode = 2;
    rx.receiverBlock.antAttA = 1;
    EXPECT_EQ(writesOf([&] { changed(ch); }), 0);
    EXPECT_NE(text(3, 29), QStringLiteral("PASSWORD"));

    paneVisible = true;
    // Showing the form is enough: no notice is sent between this call and the checks, which cover
    // a channel value and a receiver value.
    form->show();
    EXPECT_EQ(text(3, 29), QStringLiteral("PASSWORD"));
    EXPECT_EQ(text(3, 19), TextOfValue(g_antAttTexts, 1));
    // Shown without having missed anything, it writes nothing.
    form->hide();
    EXPECT_EQ(writesOf([&] { form->show(); }), 0);
}
