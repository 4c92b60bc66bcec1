// The alert viewer: rows for raised alerts, the hold after a release, the
// time-out row of a lost device, the offline clear, relabelling and sorting.
#include "AlertLogFixture.h"

#include <QHeaderView>
#include <QTest>

namespace alertlog {
namespace {

// Starts each test online with one receiver, VOCAL at 127.0.0.2. Alerts pass through a queue that
// a timer empties, so a test calls drain() before it looks at rows. The time to advance is worked
// out from the queue's length beforehand: three waiting events give the release check plus 400 ms.
class AlertViewer : public AlertLogTest {
protected:
    ReceiverRecord* rx = nullptr;
    void SetUp() override
    {
        AlertLogTest::SetUp();
        rx = addReceiver(2, "VOCAL");
        goOnline();
    }
    // The release check's first pass, then every queued event.
    void drain() { timers.advance(CAlertViewerForm::kReleaseCheckMs + 100 * (queued() + 1)); }
    std::size_t queued() { return dm.Queues().AlertEvents().size(); }
    std::vector<std::string> rows() const { return rowsOf(viewerList()); }
};

TEST_F(AlertViewer, AReleasedAlertStaysForTheHoldAndARaiseWithinItAddsNothing)
{
    alert(1, rxEvent(*rx, 2, 13));
    drain();
    // Code 13 is raised on channel 2, hence the [CH-2] after the name.
    const std::vector<std::string> shown{"T|VOCAL[CH-2]|Rf level is low."};
    ASSERT_EQ(rows(), shown);
    EXPECT_EQ(viewerList().text(0, 0), QStringLiteral("2026/12/12  10:30:15"));
    EXPECT_TRUE(viewer().HasAlertRows());

    // A receiver's release code is its raise code plus 17, here 30.
    alert(1, rxEvent(*rx, 2, 13 + 17));
    drain();
    timers.advance(CAlertViewerForm::kReleaseHoldMs - 2000);
    EXPECT_EQ(rows(), shown) << "held";
    // Together with the step before, this makes the hold plus 1000 ms since the drain, enough for
    // a periodic check to notice that the hold has run out.
    timers.advance(3000);
    EXPECT_TRUE(rows().empty()) << "gone after the hold";
    EXPECT_TRUE(g_alertListEntries.empty());

    // Raised again during the hold: the row stays, alone.
    alert(1, rxEvent(*rx, 2, 13));
    drain();
    alert(1, rxEvent(*rx, 2, 30));
    drain();
    timers.advance(2000);
    // This raise comes about two seconds into the hold. It must cancel the pending removal without
    // adding a second row or entry, which the long wait below confirms.
    alert(1, rxEvent(*rx, 2, 13));
    drain();
    timers.advance(CAlertViewerForm::kReleaseHoldMs + 2000);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(g_alertListEntries.size(), 1u);
}

TEST_F(AlertViewer, ARaiseOfAnActiveAlertIsDroppedOnArrival)
{
    alert(1, rxEvent(*rx, 1, 10));
    drain();
    alert(1, rxEvent(*rx, 1, 10));
    // Checked without advancing the timers: the repeat is turned away as it arrives, not when the
    // queue is drained.
    EXPECT_EQ(queued(), 0u);
    // Unknown devices and channels beyond CH2 never reach the queue.
    alert(1, event(rx->receiverBlock.name, netAddress(127, 0, 0, 99), 1, 0, 10));
    alert(1, event(rx->receiverBlock.name, rx->address, 3, 0, 10));
    alert(6, event(rx->receiverBlock.name, netAddress(127, 0, 0, 98), 0, 0, 1));
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(rows(), std::vector<std::string>{"T|VOCAL[CH-1]|Rf level is excessive."});
}

TEST_F(AlertViewer, ATimeOutLeavesOneRowOfThatReceiverAndItsEntriesGoWithTheRows)
{
    ReceiverRecord* other = addReceiver(3, "GUITAR");
    // Three alerts of VOCAL, one for the unit and one per channel, and one of another receiver
    // that must survive the time-out.
    alert(1, rxEvent(*rx, 0, 2));
    alert(1, rxEvent(*rx, 1, 13));
    alert(1, rxEvent(*rx, 2, 14));
    alert(1, rxEvent(*other, 1, 13));
    drain();
    ASSERT_EQ(rows().size(), 4u);
    // Code 1 for the whole unit is the time-out. It replaces the three VOCAL rows with one, so two
    // rows and two entries remain.
    alert(1, rxEvent(*rx, 0, 1));
    drain();
    EXPECT_EQ(rows(), (std::vector<std::string>{"T|GUITAR[CH-1]|Rf level is low.",
                                                "T|VOCAL|Communication time-out occurred."}));
    EXPECT_EQ(g_alertListEntries.size(), 2u);
    // Its later alerts raise fresh rows; the time-out row goes 5 s after the return.
    alert(1, rxEvent(*rx, 1, 13));
    // 1 + 17 = 18 releases the time-out but leaves the fresh channel alert raised just before it.
    alert(1, rxEvent(*rx, 0, 1 + 17));
    drain();
    timers.advance(CAlertViewerForm::kReleaseHoldMs + 1500);
    EXPECT_EQ(rows(), (std::vector<std::string>{"T|GUITAR[CH-1]|Rf level is low.", "T|VOCAL[CH-1]|Rf level is low."}));
    EXPECT_EQ(g_alertListEntries.size(), 2u);
}

TEST_F(AlertViewer, BaseUnitTimeOutAndRelease)
{
    BaseUnitRecord* zq = addBaseUnit(5, "");
    // For base units the time-out is code 0 and its release code 4, unlike the receivers' 1 and
    // 18. After codes 1 and 0 just the time-out row is left, and the empty name is shown as the
    // address in angle brackets.
    alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, 1));
    alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, 0));
    drain();
    EXPECT_EQ(rows(), std::vector<std::string>{"T|<127.0.0.5>|Communication time-out occurred."});
    alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, 4));
    drain();
    timers.advance(CAlertViewerForm::kReleaseHoldMs + 1500);
    EXPECT_TRUE(rows().empty());
}

TEST_F(AlertViewer, ARemoteUnitLostTwiceShowsTwoRowsAndItsReturnRemovesBoth)
{
    const std::uint32_t zav = addRemoteUnit(9);
    // Declared with its full 16 bytes because event() accepts no other array size.
    const char name[16] = "STAGE LEFT";
    alert(2, event(name, zav, 0, 0, 1));
    // A repeated loss is not dropped as a receiver's repeated alert is, so two equal rows appear.
    alert(2, event(name, zav, 0, 0, 1));
    drain();
    const std::string row = "T|STAGE LEFT|Communication time-out occurred.";
    EXPECT_EQ(rows(), (std::vector<std::string>{row, row}));
    alert(2, event(name, zav, 0, 0, 18));
    drain();
    // Both rows are gone after the drain alone; a remote unit's return has no hold to wait for.
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(g_alertListEntries.empty());
    EXPECT_EQ(rowsOf(logList()), (std::vector<std::string>{row, row})) << "the return is not logged";
}

TEST_F(AlertViewer, GoingOfflineEmptiesTheListAndTheQueueAndEndsTheTimers)
{
    alert(1, rxEvent(*rx, 1, 13));
    drain();
    // Left undrained on purpose, so that going offline has a waiting event to discard as well as a
    // row.
    alert(1, rxEvent(*rx, 2, 13));
    ASSERT_EQ(queued(), 1u);
    goOffline();
    // The clear is checked once the offline delay has passed, when even the offline timer itself
    // must have ended.
    timers.advance(CAlertViewerForm::kOfflineMs);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(g_alertListEntries.empty());
    EXPECT_FALSE(viewer().HasAlertRows());
    for (int id : {CAlertViewerForm::kTimerDrain, CAlertViewerForm::kTimerReleaseCheck, CAlertViewerForm::kTimerOffline})
        EXPECT_FALSE(viewer().hasTimer(id)) << id;
    // Online again: a fresh start, and the same alert is listed again.
    goOnline();
    // The list would stay empty here if the raise from before the offline spell still counted as
    // active.
    alert(1, rxEvent(*rx, 1, 13));
    drain();
    EXPECT_EQ(rows(), std::vector<std::string>{"T|VOCAL[CH-1]|Rf level is low."});
}

TEST_F(AlertViewer, ABurstIsListedOneRowPer100Ms)
{
    for (int i = 0; i < 30; ++i) {
        ReceiverRecord* r = addReceiver(10 + i, QStringLiteral("RX%1").arg(i).toLatin1().constData());
        alert(1, rxEvent(*r, 1, 13));
    }
    ASSERT_EQ(queued(), 30u);
    // Gets the release check's first pass out of the way; from then on each drain interval adds
    // exactly one row.
    timers.advance(CAlertViewerForm::kReleaseCheckMs);
    for (int n = 1; n <= 30; ++n) {
        timers.advance(CAlertViewerForm::kDrainMs);
        ASSERT_EQ(rows().size(), std::size_t(n));
    }
}

TEST_F(AlertViewer, ARestartEndsTheTimerChain)
{
    // SetUp has already gone online, so the chain is running when the restart is announced. The
    // queued alert must not reach the list.
    host.restartPending = true;
    alert(1, rxEvent(*rx, 1, 13));
    timers.advance(5000);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(viewer().hasTimer(CAlertViewerForm::kTimerReleaseCheck));
}

TEST_F(AlertViewer, RowsFollowTheDevicesNamesWhileOnline)
{
    BaseUnitRecord* zq = addBaseUnit(5, "ZQ A");
    alert(1, rxEvent(*rx, 0, 2));
    alert(1, rxEvent(*rx, 2, 13));
    alert(6, event(zq->baseUnitBlock.name, zq->address, 0, 0, 0));
    drain();
    // The names change in the records alone. The rows keep the old text until the relabel calls
    // below.
    platform::stringToAnsiField(QStringLiteral("LEAD"), rx->receiverBlock.name);
    platform::stringToAnsiField(QStringLiteral("ZQ B"), zq->baseUnitBlock.name);

    // Set without sending the state message, so the rows stay and just the relabelling is refused.
    host.online = false;
    viewer().RelabelChannelRows(*dm.Devices().FindChannel(rx->channelIds[1]));
    EXPECT_EQ(viewerList().text(1, EventListCtrl::Device), QStringLiteral("VOCAL[CH-2]")) << "offline: unchanged";
    host.online = true;
    viewer().RelabelChannelRows(*dm.Devices().FindChannel(rx->channelIds[1]));
    viewer().RelabelBaseUnitRows(zq->address);
    // Relabelling channel 2 leaves the unit's own fan row as VOCAL, though it belongs to the same
    // receiver.
    EXPECT_EQ(rows(), (std::vector<std::string>{"T|VOCAL|Cooling FAN is out of order.", "T|LEAD[CH-2]|Rf level is low.",
                                                "T|ZQ B|Communication time-out occurred."}));
    // The renamed row still goes with its release.
    alert(1, rxEvent(*rx, 2, 30));
    drain();
    timers.advance(CAlertViewerForm::kReleaseHoldMs + 1500);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(g_alertListEntries.size(), 2u);
}

TEST_F(AlertViewer, AFullListStartsAfreshWithTheNewRowOnTop)
{
    // These rows go straight into the control, without alert entries, to bring it past its limit.
    for (int i = 0; i < 1001; ++i)
        viewerList().insertRow(viewerList().rowCount(), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    alert(1, rxEvent(*rx, 1, 13));
    drain();
    EXPECT_EQ(rows(), std::vector<std::string>{"T|VOCAL[CH-1]|Rf level is low."});
    // rowsOf skips blank rows, so this checks separately that the new alert is in row 0.
    EXPECT_EQ(viewerList().text(0, EventListCtrl::Device), QStringLiteral("VOCAL[CH-1]"));
}

TEST_F(AlertViewer, HeaderClicksSortAndTheEventColumnWidensWithThePane)
{
    ReceiverRecord* other = addReceiver(3, "BASS");
    alert(1, rxEvent(*rx, 1, 13));
    alert(1, rxEvent(*other, 1, 10));
    alert(1, rxEvent(*rx, 2, 12));
    drain();
    frame->modeCombo()->setCurrentIndex(1);
    frame->show();
    QHeaderView* header = viewerList().header();
    // Emitting the header's signal stands for a click and needs no pixel positions.
    auto click = [&](int column) { emit header->sectionClicked(column); };
    auto devices = [&] {
        std::vector<std::string> out;
        for (const std::string& r : rows())
            out.push_back(r.substr(2, r.find('|', 2) - 2));
        return out;
    };
    click(EventListCtrl::Event);
    // Code 12 comes before 10 and 13, so the column is not ordered by event code.
    EXPECT_EQ(devices(), (std::vector<std::string>{"VOCAL[CH-2]", "BASS[CH-1]", "VOCAL[CH-1]"}));
    click(EventListCtrl::Event);
    EXPECT_EQ(devices(), (std::vector<std::string>{"VOCAL[CH-1]", "BASS[CH-1]", "VOCAL[CH-2]"}));
    click(EventListCtrl::Device);
    // The second click on Event left the order descending, and the first click on another column
    // keeps that direction.
    EXPECT_FALSE(viewerList().sortAscending());
    EXPECT_EQ(devices(), (std::vector<std::string>{"VOCAL[CH-2]", "VOCAL[CH-1]", "BASS[CH-1]"}));
    // A new row joins the present sort.
    ReceiverRecord* third = addReceiver(4, "WXYZ");
    alert(1, rxEvent(*third, 1, 13));
    drain();
    EXPECT_EQ(devices().front(), "WXYZ[CH-1]");
    EXPECT_GE(viewerList().rowCount(), viewerList().visibleRowCount());

    frame->resize(1200, 300);
    // That is 818 pixels. Shrinking the frame to 700 afterwards does not narrow the column again.
    EXPECT_EQ(viewerList().columnWidth(EventListCtrl::Event), 1200 - 12 - 370);
    frame->resize(700, 300);
    EXPECT_EQ(viewerList().columnWidth(EventListCtrl::Event), 1200 - 12 - 370) << "kept below 770";
    EXPECT_EQ(viewerList().columnWidth(EventListCtrl::DateTime), 150);
}

TEST_F(AlertViewer, FocusOnAListClearsTheOtherPanesSelection)
{
    frame->show();
    // A widget gets keyboard focus only in an active window.
    QApplication::setActiveWindow(frame.get());
    logList().setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.notices.empty(); }, 2000));
    // The wait above merely records a failure and goes on, so this stops the test before back() is
    // called on an empty vector.
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.back().from, SelectionNotice::From::Frame);
    EXPECT_EQ(host.notices.back().code, kSelClear);
}

} // namespace
} // namespace alertlog
