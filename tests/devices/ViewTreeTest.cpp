// The device tree's selection, its announcements to the other panes, the
// buttons it enables and the drag of channels onto status rows, driven by
// mouse and key events.
#include "DeviceListFixture.h"
#include "devices/DeviceTreeDrag.h"

namespace {

using namespace listtest;

// Host-order addresses with 0x0A, that is 10, as the first octet; 0x0A00000B is 10.0.0.11. The
// base unit has the lowest address but still comes after the receivers in the tree.
constexpr std::uint32_t kRx1 = 0x0A000002; // 10.0.0.2
constexpr std::uint32_t kRx2 = 0x0A000003;
constexpr std::uint32_t kRx3 = 0x0A000004;
constexpr std::uint32_t kSlot1 = 0x0A00000B;
constexpr std::uint32_t kSlot2 = 0x0A00000C;
constexpr std::uint32_t kUnit = 0x0A000001;

// Sets up three stand-alone receivers and one base unit with both slots filled, so the tree has
// nine receiver rows followed by seven rows for the unit and what is below it.
class ViewTreeTest : public DeviceListTest {
protected:
    void SetUp() override
    {
        DeviceListTest::SetUp();
        addReceiver(kRx1);
        addReceiver(kRx2);
        addReceiver(kRx3);
        addReceiver(kSlot1, "", true);
        addReceiver(kSlot2, "", true);
        addBaseUnit(kUnit, kSlot1, kSlot2);
        // The mouse tests need the rectangles of the channel items, and Qt gives no usable one for
        // an item below a collapsed parent.
        tree()->expandAll();
    }
    // Returns the items from top to bottom, the receiver first, so the result can be compared
    // directly with selected().
    std::vector<QTreeWidgetItem*> receiverAndChannels(std::uint32_t host) const
    {
        return {deviceItem(host), channelItem(host, 0), channelItem(host, 1)};
    }
};

} // namespace

// Goes through the plain and Ctrl clicks and reads the notices sent to two panes. Type 3 announces
// a selected channel and type 4 a deselected one.
TEST_F(ViewTreeTest, ClickingAReceiverSelectsItWithItsChannelsAndAnnouncesEachChannel)
{
    // Puts CH1 on row 5 of the first page. The status viewer is told channel ids, but the property
    // list is told rows, so it gets 5 for CH1 and -1 for CH2, which is on no row.
    channel(kRx1, 0).pageRows[0] = 5;
    click(deviceItem(kRx1));
    EXPECT_EQ(selected(), receiverAndChannels(kRx1));
    EXPECT_EQ(statusViewerSync(3), (std::vector<std::int64_t>{channel(kRx1, 0).id, channel(kRx1, 1).id}));
    EXPECT_EQ(propertyListSync(3), (std::vector<std::int64_t>{5, -1}));
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kProperty));
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kDelete)); // offline every device counts disconnected

    // Ctrl on CH1 of the fully selected receiver: CH1 and the receiver go, CH2 stays.
    click(channelItem(kRx1, 0), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx1, 1)}));
    // Only the channel is announced as deselected; the receiver leaves the selection without a
    // notice of its own.
    EXPECT_EQ(statusViewerSync(4), (std::vector<std::int64_t>{channel(kRx1, 0).id}));

    // A plain click on another receiver leaves only it.
    click(deviceItem(kRx2));
    EXPECT_EQ(selected(), receiverAndChannels(kRx2));

    // A base unit takes its slot receivers and their channels.
    click(deviceItem(kUnit));
    // One base unit, two slot receivers and four channels make 7.
    EXPECT_EQ(selected().size(), 7u);
    EXPECT_EQ(selected().front(), deviceItem(kUnit));
}

// The first click makes the receiver the current item, and the Shift clicks extend the selection
// from there.
TEST_F(ViewTreeTest, ShiftSelectsTheRangeFromTheCurrentItem)
{
    click(deviceItem(kRx1));
    click(channelItem(kRx2, 1), Qt::ShiftModifier);
    // The range runs from the first receiver to CH2 of the second: six items, listed in tree
    // order.
    std::vector<QTreeWidgetItem*> expected = receiverAndChannels(kRx1);
    for (QTreeWidgetItem* i : receiverAndChannels(kRx2))
        expected.push_back(i);
    EXPECT_EQ(selected(), expected);
    // Backward, the items outside the range keep their state.
    click(deviceItem(kRx3), Qt::ShiftModifier);
    // The third receiver brings its two channels along, so three receivers with two channels each
    // make 9.
    EXPECT_EQ(selected().size(), 9u);
}

// The Property and Information buttons need a selection that maps to exactly one device. Channels
// count as their receiver and slot receivers as their base unit, so two selected items can still
// mean one device.
TEST_F(ViewTreeTest, ButtonsFollowWhichDevicesTheSelectionMapsTo)
{
    struct Case {
        std::vector<QTreeWidgetItem*> items;
        bool enabled;
    };
    const Case cases[] = {
        {{channelItem(kRx1, 0), channelItem(kRx1, 1)}, true},
        {{channelItem(kRx1, 0), channelItem(kRx2, 0)}, false},
        {{deviceItem(kSlot1), deviceItem(kSlot2)}, true}, // one base unit
        {{}, false},
    };
    for (const Case& c : cases) {
        // Type 1 clears the selection left by the previous case.
        send(WM_SELECTION_SYNC, 1);
        for (QTreeWidgetItem* i : c.items)
            tree()->SetItemSelection(i, true);
        // The selection was set by code and not by a click, so the buttons are brought up to date
        // explicitly.
        tree()->UpdateDeviceButtons();
        EXPECT_EQ(buttonEnabled(CTreeDeviceForm::kProperty), c.enabled);
        EXPECT_EQ(buttonEnabled(CTreeDeviceForm::kInformation), c.enabled);
    }
}

// One connected receiver is enough to disable Delete, even when another selected one has lost its
// link.
TEST_F(ViewTreeTest, OnlineAConnectedReceiverInTheSelectionKeepsDeleteDisabled)
{
    g_online = 1;
    frame->devices().GetSocketManager()->FindReceiverSocket(net(kRx2))->SetLinkLost(false);
    frame->devices().GetSocketManager()->FindReceiverSocket(net(kRx1))->SetLinkLost(true);
    click(deviceItem(kRx1));
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kDelete));
    // Ctrl adds the connected receiver to the disconnected one that is already selected.
    click(deviceItem(kRx2), Qt::ControlModifier);
    EXPECT_FALSE(buttonEnabled(CTreeDeviceForm::kDelete));
    // The flag is a global; later tests expect to start offline.
    g_online = 0;
}

// A notice from another pane must not be sent back, or the two panes would keep answering each
// other. The tree therefore stays quiet after applying it, until the mouse press further down.
TEST_F(ViewTreeTest, ANoticeFromAnotherPaneIsAppliedWithoutEchoUntilTheNextPress)
{
    send(WM_SELECTION_SYNC, 3, channel(kRx1, 0).id);
    send(WM_SELECTION_SYNC, 3, channel(kRx1, 1).id);
    // Both channels are selected, but their receiver is not: applying a notice touches only the
    // channel it names.
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx1, 0), channelItem(kRx1, 1)}));
    // Moving by key changes the selection but does not end the quiet state, so still nothing is
    // announced.
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_TRUE(statusViewerSync(3).empty());
    EXPECT_TRUE(statusViewerSync(4).empty());
    // Type 4 deselects the item and its parent.
    tree()->SetItemSelection(deviceItem(kRx1), true);
    send(WM_SELECTION_SYNC, 4, channel(kRx1, 0).id);
    EXPECT_FALSE(CViewTree::IsSelected(deviceItem(kRx1)));
    EXPECT_TRUE(statusViewerSync(4).empty());

    click(deviceItem(kRx3));
    EXPECT_EQ(statusViewerSync(3), (std::vector<std::int64_t>{channel(kRx3, 0).id, channel(kRx3, 1).id}));

    // Another page chosen: the selection is announced again.
    form()->ResendSelection();
    // The receiver and its two channels are selected, but only channels are announced: two notices
    // from the click and two from the resend make the 4 below.
    EXPECT_EQ(form()->selectedCount(), 3);
    EXPECT_EQ(statusViewerSync(3).size(), 4u);
}

// Starts on a channel and steps down with the keyboard, checking the selection after each key.
TEST_F(ViewTreeTest, ArrowKeysMoveTheSelectionAndCtrlKeepsIt)
{
    click(channelItem(kRx1, 0));
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx1, 1)}));
    QTest::keyClick(tree(), Qt::Key_Down); // onto the next receiver: its first channel
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx2, 0)}));
    // With Ctrl the arrow key leaves the selection where it was, and so does the Left key below.
    QTest::keyClick(tree(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx2, 0)}));
    QTest::keyClick(tree(), Qt::Key_Left);
    EXPECT_EQ(selected(), (std::vector<QTreeWidgetItem*>{channelItem(kRx2, 0)}));
}

// Collapsing hides the channels, so their selection must not live on unseen: it passes to the
// receiver when both were selected and is dropped otherwise.
TEST_F(ViewTreeTest, CollapsingAFullySelectedReceiverSelectsItAndAPartlySelectedOneDropsItsChannels)
{
    // The receiver itself is left unselected here, so its selection after the collapse comes from
    // its channels.
    tree()->SetItemSelection(channelItem(kRx1, 0), true);
    tree()->SetItemSelection(channelItem(kRx1, 1), true);
    tree()->collapseItem(deviceItem(kRx1));
    EXPECT_TRUE(CViewTree::IsSelected(deviceItem(kRx1)));
    EXPECT_EQ(tree()->GetCurrentItem(), deviceItem(kRx1));

    // One channel of two is not enough to stand for the receiver.
    tree()->SetItemSelection(channelItem(kRx2, 0), true);
    tree()->collapseItem(deviceItem(kRx2));
    EXPECT_FALSE(CViewTree::IsSelected(channelItem(kRx2, 0)));
    EXPECT_FALSE(CViewTree::IsSelected(deviceItem(kRx2)));
}

// A press beside the labels starts a band and not a drag. The selection is checked while the
// button is still down, then taken back with Esc.
TEST_F(ViewTreeTest, ARubberBandSelectsWhatItCoversAndEscDeselectsAll)
{
    QWidget* view = tree()->viewport();
    const QRect first = tree()->visualItemRect(deviceItem(kRx1));
    const QRect last = tree()->visualItemRect(channelItem(kRx1, 1));
    const QPoint start(view->width() - 5, first.top() + 2); // right of every label
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // The band is only 2 pixels wide but reaches from the receiver's row into that of CH2, so the
    // height alone decides which items are covered.
    QTest::mouseMove(view, QPoint(start.x() - 2, last.top() + 3));
    EXPECT_TRUE(tree()->isBanding());
    EXPECT_EQ(selected(), receiverAndChannels(kRx1));
    EXPECT_GE(form(pane::SimpleStatusViewer)->count(WM_SSV_DRAG_STATE), 2);
    QTest::keyClick(tree(), Qt::Key_Escape);
    EXPECT_FALSE(tree()->isBanding());
    EXPECT_TRUE(selected().empty());
    // Completes the press from above, so that the next click starts with no button held.
    QTest::mouseRelease(view, Qt::LeftButton, {}, start);

    // A press on empty space that never moves deselects everything.
    click(deviceItem(kRx2));
    QTest::mouseClick(view, Qt::LeftButton, {}, start);
    EXPECT_TRUE(selected().empty());
}

// Calls the drop directly, without the mouse, to check how rows are chosen when some are taken.
TEST_F(ViewTreeTest, DroppingAReceiverBindsBothChannelsToFreeRowsAndAChannelOnABoundRowToTheNextFree)
{
    PlaceholderStatusViewer* viewer = statusViewer();
    viewer->bound[10] = true;
    viewer->bound[11] = true;
    // CH1 takes the free target row 9. For CH2 rows 10 and 11 are bound, so it goes to 12.
    tree()->drag().DropOnStatusRow({deviceItem(kRx1)}, 9);
    ASSERT_EQ(viewer->bindings.size(), 2u);
    EXPECT_EQ(viewer->bindings[0].row, 9);
    EXPECT_EQ(viewer->bindings[0].channelId, channel(kRx1, 0).id);
    EXPECT_EQ(viewer->bindings[0].address, net(kRx1));
    EXPECT_EQ(viewer->bindings[1].row, 12);
    EXPECT_EQ(viewer->bindings[1].channelId, channel(kRx1, 1).id);
    ASSERT_FALSE(viewer->measuredNames.empty());
    // The names of both dropped channels are measured in one go.
    EXPECT_EQ(viewer->measuredNames.back().size(), 2);

    // A channel already on the page is left; a bound target row moves on.
    channel(kRx2, 0).pageRows[0] = 3;
    // CH1 is already on row 3 and is skipped. CH2 aims at row 10, but 10, 11 and now also 12 are
    // taken, which leaves 13.
    tree()->drag().DropOnStatusRow({deviceItem(kRx2)}, 10);
    ASSERT_EQ(viewer->bindings.size(), 3u);
    EXPECT_EQ(viewer->bindings[2].row, 13);
    EXPECT_EQ(viewer->bindings[2].channelId, channel(kRx2, 1).id);
}

// Drives the same drop through real mouse events, from the press on a label to the release over
// another pane.
TEST_F(ViewTreeTest, DraggingChannelsOntoAStatusRowBindsThemAndItemsAllOnThePageStartNoDrag)
{
    PlaceholderStatusViewer* viewer = statusViewer();
    QWidget* view = tree()->viewport();
    const QRect r = tree()->visualItemRect(deviceItem(kRx3));
    const QPoint press(r.left() + 20, r.center().y());
    // A point inside row 3 of the status viewer, converted to the tree's coordinates, because the
    // events keep going to the widget in which the press happened.
    const QPoint rowThree = view->mapFromGlobal(viewer->mapToGlobal(QPoint(40, 3 * PlaceholderStatusViewer::kRowHeight + 4)));

    QTest::mousePress(view, Qt::LeftButton, {}, press);
    // The first move only has to be long enough to start the drag; the second carries it over the
    // row.
    QTest::mouseMove(view, press + QPoint(30, 0));
    ASSERT_TRUE(tree()->drag().isDragging());
    QTest::mouseMove(view, rowThree);
    EXPECT_TRUE(tree()->drag().isOverRow());
    QTest::mouseRelease(view, Qt::LeftButton, {}, rowThree);
    EXPECT_FALSE(tree()->drag().isDragging());
    ASSERT_EQ(viewer->bindings.size(), 2u);
    // Rows 3 and 4 are free, so the two channels land on the target row and the one after it.
    EXPECT_EQ(viewer->bindings[0].row, 3);
    EXPECT_EQ(viewer->bindings[1].row, 4);
    EXPECT_GE(viewer->count(WM_SELECTION_SYNC), 1);

    // Both channels now on the page: no drag starts.
    channel(kRx3, 0).pageRows[0] = 3;
    channel(kRx3, 1).pageRows[0] = 4;
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    QTest::mouseMove(view, press + QPoint(30, 0));
    EXPECT_FALSE(tree()->drag().isDragging());
    QTest::mouseRelease(view, Qt::LeftButton, {}, press + QPoint(30, 0));
}

// Covers a right press on an unselected item, on a selected one, and beside the labels.
TEST_F(ViewTreeTest, ARightPressSelectsTheItemUnderItOrClearsTheSelectionElsewhere)
{
    click(deviceItem(kRx1));
    const QRect r = tree()->visualItemRect(deviceItem(kRx2));
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, QPoint(r.left() + 20, r.center().y()));
    EXPECT_EQ(selected(), receiverAndChannels(kRx2));
    EXPECT_EQ(tree()->GetCurrentItem(), deviceItem(kRx2));
    // Inside the selection nothing changes.
    const QRect ch = tree()->visualItemRect(channelItem(kRx2, 1));
    // The press is on CH2, which is already selected, so the selection is not narrowed to that
    // channel.
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, QPoint(ch.left() + 20, ch.center().y()));
    EXPECT_EQ(selected(), receiverAndChannels(kRx2));
    // This point is at the height of a receiver's row but near the right edge, beyond its label,
    // and so counts as empty space: both the selection and the current item are cleared.
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, QPoint(tree()->viewport()->width() - 3, r.center().y()));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(tree()->GetCurrentItem(), nullptr);
}
