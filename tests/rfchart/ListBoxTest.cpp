/*
 * Checks the slot list box, in which a row is a place on the screen and its data lies in a
 * numbered slot that stays with the row when it moves. Most calls take a row, while SlotData and
 * TickRow take a slot, so the tests go from one to the other through GetRowSlot. They follow slots
 * as rows are added, deleted, rebuilt and cleared, and look at what happens when none is free. The
 * rest covers row texts, capture ticks, widths and drawing, and the Escape key.
 */
#include "RecorderFixture.h"

#include "platform/ModalSeam.h"
#include "rfchart/XListBox.h"
#include "rfchart/XListBoxDelegate.h"

#include <QDialog>
#include <QTest>

using platform::ModalSeam;

namespace {

// The manager and the clock belong to the base fixture, so they are built before the list and
// outlive it.
class SlotList : public RecorderFixture {
protected:
    SlotList() : list(manager, nullptr, clock) {}

    // The slots of rows 0..count-1, e.g. "0 2 1".
    std::string rowSlots() const
    {
        std::string s;
        for (int row = 0; row < list.count(); ++row)
            s += (row ? " " : "") + std::to_string(list.GetRowSlot(row));
        return s;
    }
    // Appends at the current end; on an empty list file i lands in row i and takes slot i.
    void addFiles(int n)
    {
        for (int i = 0; i < n; ++i)
            list.AddFileRow(QStringLiteral("/f/%1.srd2").arg(i), 1, QStringLiteral("file %1").arg(i), list.count());
    }

    CXListBox list;
};

} // namespace

TEST_F(SlotList, ADeletedRowFreesItsSlotForTheNextNewRow)
{
    addFiles(3);
    // Marks slot 1 so that the check after the deletion can tell that row 0 now shows this slot's
    // state.
    list.SlotData(1).setRowState(SrRowCapturing);
    EXPECT_EQ(rowSlots(), "0 1 2");
    // Given a state other than empty, so that SrRowEmpty after the deletion shows that the slot
    // was reset.
    list.SlotData(0).setRowState(SrRowCapturing);
    list.DeleteRow(0);
    EXPECT_EQ(rowSlots(), "1 2") << "the rows below move up with their slots";
    EXPECT_EQ(list.GetRowFileName(0), QStringLiteral("/f/1.srd2"));
    EXPECT_EQ(list.GetRowName(1), QStringLiteral("file 2"));
    EXPECT_EQ(list.GetRowState(0), SrRowCapturing);
    EXPECT_EQ(list.SlotData(0).rowState(), SrRowEmpty) << "a released slot is empty";
    // Slots 1 and 2 are still held, so the new last row gets 0, and the slots no longer follow the
    // order of the rows.
    list.AddFileRow(QStringLiteral("/f/new.srd2"), 1, QStringLiteral("new"), 2);
    EXPECT_EQ(rowSlots(), "1 2 0");
    EXPECT_EQ(list.CountRows(), 3);
}

TEST_F(SlotList, ChannelRowsTakeNamesWithoutAngleBracketsAndTheirReceiversFirmware)
{
    // The version is set before the row is added; the check on useReportedExtremes below depends
    // on it.
    setVersion("1.20");
    const QString fileName = QStringLiteral("<127.0.0.2>_CH1");
    list.AddChannelRow(0, QStringLiteral("<127.0.0.2>[CH-1]\n"), std::int32_t(kAddress), channel, fileName);
    // The angle brackets, which Windows does not allow in file names, turn into apostrophes in the
    // file name and the row name; the displayed text keeps them.
    EXPECT_EQ(list.GetRowFileName(0), QStringLiteral("'127.0.0.2'_CH1"));
    EXPECT_EQ(list.GetRowName(0), QStringLiteral("'127.0.0.2'_CH1"));
    EXPECT_EQ(list.GetDisplayedText(0), QStringLiteral("<127.0.0.2>[CH-1]\n"));
    EXPECT_EQ(list.GetRowChannel(0), channel);
    EXPECT_EQ(list.FindRowByChannel(channel), 0);
    EXPECT_EQ(list.FindRowByChannel(manager.Devices().FindChannel(receiver->channelIds[1])), -1);
    const int slot = list.GetRowSlot(0);
    EXPECT_EQ(list.SlotData(slot).deviceAddress(), std::int32_t(kAddress));
    EXPECT_TRUE(list.SlotData(slot).useReportedExtremes());

    // A rebuild hands the row its old slot back; a text change keeps it.
    list.AddChannelRow(0, QStringLiteral("Rx[CH-1]\n"), std::int32_t(kAddress), channel, QStringLiteral("Rx_CH1"), slot);
    // The call named the slot the row already had, and no second row came of it.
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.GetRowSlot(0), slot);
    list.ReplaceRowTexts(QStringLiteral("Rx2[CH-1]\nlabel"), std::int32_t(kAddress), channel, QStringLiteral("Rx2_CH1"), 0);
    EXPECT_EQ(list.GetDisplayedText(0), QStringLiteral("Rx2[CH-1]\nlabel"));
    EXPECT_EQ(list.GetRowSlot(0), slot);
    // No receiver is registered under this address, so the call must leave the row as it was.
    list.ReplaceRowTexts(QStringLiteral("gone"), 0x0900007F, channel, QStringLiteral("gone"), 0);
    EXPECT_EQ(list.GetRowFileName(0), QStringLiteral("Rx2_CH1")) << "only a registered receiver's row changes";
}

TEST_F(SlotList, AChannelsRowIsFoundAfterTheRowsAboveItChanged)
{
    // Both channels belong to one receiver, so the address could not tell their rows apart; the
    // search has to go by the channel.
    ChannelRecord* second = manager.Devices().FindChannel(receiver->channelIds[1]);
    const auto address = std::int32_t(kAddress);
    list.AddChannelRow(0, QStringLiteral("a"), address, channel, QStringLiteral("a"));
    list.AddChannelRow(1, QStringLiteral("b"), address, second, QStringLiteral("b"));
    EXPECT_EQ(list.FindRowByChannel(second), 1);
    list.DeleteRow(0);
    EXPECT_EQ(list.FindRowByChannel(second), 0);
    EXPECT_EQ(list.FindRowByChannel(channel), -1);
    // The channel has no row any more, so one is put in at 0 and the other channel's row moves
    // down to 1.
    list.AddChannelRow(0, QStringLiteral("a"), address, channel, QStringLiteral("a"));
    EXPECT_EQ(list.FindRowByChannel(channel), 0);
    EXPECT_EQ(list.FindRowByChannel(second), 1);
    // A row put in by the widget's own calls moves the others too.
    list.insertItem(0, new QListWidgetItem(QStringLiteral("plain")));
    // A row number remembered from the earlier calls would be out by one here.
    EXPECT_EQ(list.FindRowByChannel(channel), 1);
    EXPECT_EQ(list.FindRowByChannel(second), 2);
    list.ClearAllRows();
    EXPECT_EQ(list.FindRowByChannel(second), -1);
}

TEST_F(SlotList, AmpersandsShowAsThemselves)
{
    list.AddFileRow(QStringLiteral("/a&b"), 1, QStringLiteral("R&D\nA && B"), 0);
    // Ampersands are stored doubled, so that R&D becomes R&&D and two become four;
    // GetDisplayedText turns this back.
    EXPECT_EQ(list.GetRowText(0), QStringLiteral("R&&D\nA &&&& B"));
    EXPECT_EQ(list.GetDisplayedText(0), QStringLiteral("R&D\nA && B"));
    // A single ampersand is a shortcut marker and drops out of the shown text.
    EXPECT_EQ(CXListBox::ShownText(QStringLiteral("&Save")), QStringLiteral("Save"));
}

TEST_F(SlotList, EightyTwoRowsAtMost)
{
    // One unregistered channel serves for all rows, since this test is about the number of slots
    // and not about finding rows.
    ChannelRecord extra;
    for (int row = 0; row < CXListBox::kSlots; ++row)
        list.AddChannelRow(row, QStringLiteral("r"), std::int32_t(kAddress), &extra, QStringLiteral("r"));
    EXPECT_FALSE(list.slotStore().HasFree());
    list.AddChannelRow(CXListBox::kSlots, QStringLiteral("r"), std::int32_t(kAddress), &extra, QStringLiteral("r"));
    EXPECT_EQ(list.count(), CXListBox::kSlots) << "no 83rd row";
    EXPECT_EQ(list.CountRows(), CXListBox::kSlots);
    // Reads past the last row give 0 or the empty state, and the state set on row 200 must pass
    // without touching anything.
    EXPECT_EQ(list.GetRowItem(CXListBox::kSlots), 0u);
    EXPECT_EQ(list.GetRowState(CXListBox::kSlots + 5), SrRowEmpty);
    list.SetRowState(200, SrRowCapturing);

    // A file row without a free slot is told so and stays without one (a row
    // taken out behind the list's back keeps its slot).
    delete list.takeItem(0);
    // Answers the message box, which would otherwise wait for a user; it has to exist before
    // AddFileRow is called.
    ModalSeam::Script script([](QDialog&) { return QDialog::Accepted; });
    list.AddFileRow(QStringLiteral("/f"), 1, QStringLiteral("f"), list.count());
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("File open count over!"));
    EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(list.GetRowSlot(81), CXListBox::kNoSlot);
    EXPECT_EQ(list.GetRowState(81), SrRowEmpty);

    list.ClearAllRows();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.slotStore().HasFree());
    EXPECT_EQ(list.CountRows(), 0);
}

TEST_F(SlotList, RawEventsReachOnlyCapturingSlots)
{
    list.AddChannelRow(0, QStringLiteral("Rx"), std::int32_t(kAddress), channel, QStringLiteral("Rx_CH1"));
    const int slot = list.GetRowSlot(0);
    // The row is not capturing yet, so the event is dropped and not kept for later.
    list.AddRowRawEvent(0);
    EXPECT_EQ(list.SlotData(slot).EventCount(), 0);
    list.SetRowState(0, SrRowCapturing);
    // This tick comes before the event, and the one a second later closes the sample: two ticks,
    // one sample, whose average is the single level of 50. Current() is then back to an empty
    // sample.
    EXPECT_TRUE(list.TickRow(slot));
    channel->channelStatus.rfLevelA = 50;
    list.AddRowRawEvent(0);
    EXPECT_EQ(list.SlotData(slot).EventCount(), 1);
    clock.advance(1);
    EXPECT_TRUE(list.TickRow(slot));
    ASSERT_EQ(list.SlotData(slot).Samples().size(), 1);
    EXPECT_EQ(list.SlotData(slot).Samples()[0].avgA, 50);
    EXPECT_EQ(list.SlotData(slot).Current(), SrSample{});

    list.ClearAllRows();
    // The slot can still be read by its number after its row is gone, and must hold nothing of the
    // old recording.
    EXPECT_EQ(list.SlotData(slot).Samples().size(), 0);
    EXPECT_EQ(list.SlotData(slot).rowState(), SrRowEmpty);
}

TEST_F(SlotList, NumbersWidthAndDrawing)
{
    addFiles(3);
    EXPECT_EQ(list.rowDelegate().RowNumber(2), 3);
    list.rowDelegate().setNumberByRow(false);
    EXPECT_EQ(list.rowDelegate().RowNumber(2), 256);
    list.rowDelegate().setNumberByRow(true);

    list.UpdateHorizontalExtent();
    // 100 is the least text width and 26 the space for the row numbers, which falls away below
    // once the numbers are switched off.
    EXPECT_EQ(list.horizontalExtent(), 100 + 26) << "short texts keep the least width";
    EXPECT_FALSE(list.textTooWide());
    list.AddFileRow(QStringLiteral("/l"), 1, QStringLiteral("x\n") + QString(60, QLatin1Char('W')), 3);
    // Measured with the list's own font, so the check holds with whatever font the machine
    // provides; 3 is added to the text width. The long line is the second of the two, so measuring
    // the first alone would fail.
    const int wide = QFontMetrics(list.font()).horizontalAdvance(QString(60, QLatin1Char('W'))) + 3;
    EXPECT_EQ(list.horizontalExtent(), wide + 26) << "the longer line is measured";
    EXPECT_TRUE(list.textTooWide());
    list.rowDelegate().setShowNumbers(false);
    EXPECT_EQ(list.horizontalExtent(), wide);

    EXPECT_EQ(list.GetItemHeight(0), CXListBox::kDefaultRowHeight);
    list.SetItemHeight(0, 40);
    EXPECT_EQ(list.GetItemHeight(0), 40);
    list.rowDelegate().setShowNumbers(true);
    list.resize(300, 200);
    // One row is selected so that grab(), which paints through the delegate, draws selected and
    // unselected rows alike.
    list.setCurrentRow(1);
    EXPECT_FALSE(list.grab().isNull());
}

TEST_F(SlotList, EscapeInTheListDoesNotCloseItsWindow)
{
    // The counter-check: with a plain list Escape reaches the dialog and hides it. Without this
    // the second half could pass merely because the key went nowhere.
    QDialog withPlainList;
    QListWidget plain(&withPlainList);
    withPlainList.show();
    plain.setFocus();
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_FALSE(withPlainList.isVisible()) << "a plain list passes Escape on";

    QDialog pane;
    // Declared after its parent, so it is destroyed first and the dialog does not delete it again.
    CXListBox own(manager, &pane, clock);
    pane.show();
    own.setFocus();
    QTest::keyClick(&own, Qt::Key_Escape);
    EXPECT_TRUE(pane.isVisible());
}
