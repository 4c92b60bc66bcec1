/*
 * Drives the calls behind a form's sync() and reads what reaches the recording views:
 * frame.views[0] takes what file mode forms send, frame.views[1] what live mode forms send. A test
 * makes a main chart with makeForm(mode) and sub charts with a second argument; a sub chart is
 * handed the main chart's list by SetDataList before ShowSlotInChart names a slot of it. The views
 * go on collecting, so the tests clear them right before the step whose notices they count. State
 * goes from chart to chart as a ChartViewState, filled by GetViewState on one form and applied by
 * ApplyViewState on another.
 */
#include "ChartFormFixture.h"

#include "controls/ThemeButton.h"
#include "rfchart/MyTime.h"

#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

class ChartSync : public ChartFormFixture {
protected:
    // Every sending operation once.
    static void sendEverything(CStatusRecoderForm& form)
    {
        form.sync().NotifyFrameButtons(1);
        form.sync().OnAddChart();
        form.sync().NotifyMarksChanged();
        form.sync().CopyAlertBucketsToSubChart();
        form.sync().NotifyRecordingFlag();
        form.sync().NotifyRefreshed(true);
        form.sync().NotifyFilesClosed();
        form.sync().OnMoveChartUp();
        form.sync().OnMoveChartDown();
        form.sync().PropagateViewState(SyncZoom);
        SrSyncRowNotice row;
        form.sync().SendMarkRecord(row);
        SrSyncSelectionNotice selection;
        form.sync().SendMarkTimeRecord(selection);
        form.sync().SendMarkSelectRecord(row);
        form.sync().NotifyMarksChangedOthers();
        form.capture().NotifySlotChanged(3);
        form.sync().FocusNextChart();
        form.sync().NotifyChartTouched();
        form.sync().NotifyChannelStatus(7);
        form.sync().NotifyFrame(SyncHeaderTexts);
        form.sync().NotifyHoldValuesChanged();
    }
    // Tells presence alone, so a code sent several times passes like a code sent once; where the
    // number matters the tests use count() on the view.
    static bool has(const std::vector<int>& codes, int code)
    {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

TEST_F(ChartSync, MainAndSubChartsSendOnlyTheirOwnCodes)
{
    // The mode is also the index of the view that the form sends to.
    for (int mode : {0, 1}) {
        frame.views[0].received.clear();
        // The live view is cleared in file mode too, because the channel status count below is
        // read from it in either mode; a notice left from the first pass would make the second
        // count 2.
        frame.views[1].received.clear();
        auto main = makeForm(mode);
        // The chart needs a row before sendEverything, since OnAddChart sends nothing from an
        // empty main chart.
        addFileRow(*main, 10);
        auto sub = makeForm(mode, 4);
        sub->SetDataList(main->channelList());
        sub->sync().ShowSlotInChart(0);

        sendEverything(*main);
        // Taken before the sub chart sends, so that the two sets of codes do not mix in the one
        // view they share.
        const std::vector<int> fromMain = frame.views[mode].codes();
        // 6, 12, 13 and 31 come back below as codes the sub chart must send, and 7 and 8 as codes
        // it must not, so the loops fix both sides of the split.
        for (int code : {6, 12, 13, 31})
            EXPECT_FALSE(has(fromMain, code)) << "main chart sent " << code;
        for (int code : {2, 5, 7, 8, 23})
            EXPECT_TRUE(has(fromMain, code)) << "main chart did not send " << code;
        // The comparison covers both modes: in file mode 11 must be there, in live mode it must
        // not.
        EXPECT_EQ(has(fromMain, 11), mode == 0) << "files closed: file view only";
        EXPECT_EQ(frame.views[1].count(SyncChannelStatus), 1) << "channel notices go to the live view in either mode";

        frame.views[mode].received.clear();
        sendEverything(*sub);
        const std::vector<int> fromSub = frame.views[mode].codes();
        for (int code : {7, 8, 11})
            EXPECT_FALSE(has(fromSub, code)) << "sub chart sent " << code;
        for (int code : {3, 4, 6, 12, 13, 22, 31})
            EXPECT_TRUE(has(fromSub, code)) << "sub chart did not send " << code;
    }
}

// The buttons follow the charted row, and the focus stays where the user has
// it; only off a button that goes off does it move, to the list, not to
// whatever control would come next.
TEST_F(ChartSync, UpdatingTheButtonsMovesTheFocusOnlyOffAButtonItDisables)
{
    auto form = makeForm(Form::FileMode);
    addFileRow(*form, 10);
    form->channelList()->setCurrentRow(0);
    form->activateWindow();
    // Qt reports a focus widget for the active window alone, so the checks below would see none
    // before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* mark = form->controls().markButton();
    QWidget* slider = form->controls().slider();
    form->sync().UpdateFrameButtons();
    // A disabled button takes no focus, so without this the later steps would prove nothing.
    ASSERT_TRUE(mark->isEnabled());

    slider->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), slider);
    form->sync().UpdateFrameButtons();
    EXPECT_EQ(QApplication::focusWidget(), slider);

    mark->setFocus();
    form->sync().UpdateFrameButtons();
    EXPECT_EQ(QApplication::focusWidget(), mark) << "still enabled";

    // With no row left there is nothing to mark, and the button goes off while it holds the focus.
    form->channelList()->ClearAllRows();
    form->sync().UpdateFrameButtons();
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->channelList());
}

TEST_F(ChartSync, AddChartOnAnEmptyMainChartSendsNothing)
{
    auto main = makeForm(Form::LiveMode);
    // Cleared after the form is made, so that nothing sent during its setup counts.
    frame.views[1].received.clear();
    main->sync().OnAddChart();
    EXPECT_TRUE(frame.views[1].received.empty());
}

TEST_F(ChartSync, ClearingTheReportFlagLeavesOutExactlyOneRefreshReport)
{
    auto main = makeForm(Form::LiveMode);
    frame.views[1].received.clear();
    main->sync().NotifyRefreshed(true);
    // Holds for one report: of the three NotifyRefreshed calls the second is left out and the
    // third goes through, which gives the count of 2.
    main->sync().SuppressNextReport();
    main->sync().NotifyRefreshed(true);
    main->sync().NotifyRefreshed(false);
    EXPECT_EQ(frame.views[1].count(SyncRefreshed), 2);
    ASSERT_EQ(frame.views[1].received.back().code, SyncRefreshed);
    // The last call passed false, yet the live view gets 1; the file view below gets 0 for the
    // same argument.
    EXPECT_EQ(frame.views[1].received.back().lParam, 1) << "the live view always gets 1";

    auto files = makeForm(Form::FileMode);
    files->sync().NotifyRefreshed(false);
    EXPECT_EQ(frame.views[0].received.back().lParam, 0) << "the file view gets the tick flag";
}

TEST_F(ChartSync, ViewStateRoundTripsAndSyncOffSendsNoPosition)
{
    auto main = makeForm(Form::FileMode);
    addFileRow(*main, 5000);
    // Finishing the load puts the end of the chart at the total of 5000, the case in which
    // GetViewState gives 5000 + 1.
    main->capture().FinishChartFileLoad(0, 0, 5000);
    ChartViewState state;
    main->sync().GetViewState(state);
    EXPECT_EQ(state.mainChart, 1);
    EXPECT_EQ(state.chartIndex, 255);
    EXPECT_EQ(state.position, 5001) << "an end at the total is sent one beyond";
    EXPECT_EQ(state.zoomLevel, 6);

    auto sub = makeForm(Form::FileMode, 2);
    sub->SetDataList(main->channelList());
    sub->sync().ShowSlotInChart(0);
    state.part = ChartViewState::All;
    state.zoomLevel = 8;
    // 4000 lies inside the 5000 samples, so the sub chart is expected to take it over unchanged as
    // its end.
    state.position = 4000;
    state.sampleCount = 5000;
    frame.views[0].received.clear();
    sub->sync().ApplyViewState(state);
    EXPECT_EQ(sub->chartWindow().timeDivision(), 8);
    EXPECT_EQ(sub->chartWindow().end(), 4000);
    EXPECT_EQ(frame.views[0].count(SyncRefreshed), 0) << "a chart brought in step does not report back";

    // A record no longer than its screen: the first screen, not a division by zero.
    state.part = ChartViewState::Position;
    state.zoomLevel = 6;
    state.position = 300;
    state.sampleCount = 361;
    sub->sync().ApplyViewState(state);
    // The expected end is worked out from level 8, applied before, and not from the 6 now in the
    // state: with part set to Position the zoom level is left alone.
    EXPECT_EQ(sub->chartWindow().end(), PointsPerScreen(8 - 1));

    sub->sync().SetSyncEnabled(false);
    // The call still returns true with sync off; that nothing was sent shows in the view's count
    // alone.
    EXPECT_TRUE(sub->sync().PropagateViewState(SyncPosition));
    EXPECT_EQ(frame.views[0].count(SyncPosition), 0);
}

TEST_F(ChartSync, ASubChartChartsTheMainListsSlotAndCopiesItsAlertBuckets)
{
    auto main = makeForm(Form::FileMode);
    const int slot = addFileRow(*main, 600);
    const SystemTime start = main->channelList()->SlotData(slot).Samples().timeAt(0);
    addAlert(*main->channelList(), slot, CMyTime(start).AddSeconds(590));
    main->capture().FinishChartFileLoad(0, slot, 600);
    main->chartWindow().RefreshChart();
    EXPECT_EQ(main->channelList()->SlotAlerts(slot).bucket(0).size(), 1u);
    EXPECT_EQ(main->controls().alertList()->topLevelItemCount(), 1);

    auto sub = makeForm(Form::FileMode, 0);
    sub->SetDataList(main->channelList());
    sub->sync().ShowSlotInChart(slot);
    EXPECT_EQ(sub->channelList()->CountRows(), 1);
    EXPECT_EQ(sub->channelList()->GetItemHeight(0), 40);
    frame.views[0].received.clear();
    ChartViewState state;
    main->sync().GetViewState(state);
    // Narrowed to the position, so the sub chart keeps its own zoom.
    state.part = ChartViewState::Position;
    sub->sync().ApplyViewState(state);
    // The main chart stands at its end and so sends 601 for 600 samples; the receiving chart comes
    // back to 600.
    EXPECT_EQ(sub->chartWindow().end(), 600);
    // The sub chart's list has a single row, but its buckets are looked up under the main list's
    // slot number.
    EXPECT_EQ(sub->channelList()->SlotAlerts(slot).bucket(0).size(), 1u) << "the sub chart's own copy";
    EXPECT_EQ(frame.views[0].count(SyncAlertBucketsCopied), 1);

    SubMonitorRequest request;
    request.row = 0;
    main->sync().GetSelectedChannelRef(request);
    EXPECT_EQ(request.slot, slot);
}

} // namespace
