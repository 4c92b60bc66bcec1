/*
 * Drives the recorder charts through their handlers, Qt events and platform messages, then checks
 * the time window, marks, layout, focus and buttons that result. The tests of a lone chart take a
 * form from the fixture, while those about several charts build a whole pane with makePane(). In a
 * pane, a row is selected in the main chart's channel list and OnAddChart() then shows that row's
 * channel in a sub chart, which the view tracks by descriptor. A row is a position in the list,
 * whereas a slot is the index under which samples and marks are kept, so checks translate with
 * GetRowSlot(). The sub charts share the main chart's list, and chartCount() includes the main
 * chart.
 */
#include "ChartFormFixture.h"

#include "controls/ThemeButton.h"
#include "model/DeviceRecords.h"
#include "platform/ModalSeam.h"
#include "rfchart/MyTime.h"
#include "rfchart/SRMark.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>

namespace {

// The services of a pane whose charts report to the pane's own view and frame.
class PaneServices : public StandaloneRecorderFrame {
public:
    // There is no view to report to until makePane() has stored the pane, so calls made during
    // construction get kNoHandle.
    platform::Handle ChartViewHandle(int) const override { return pane ? pane->view()->handle() : platform::kNoHandle; }
    // While the pane is built, the frame it announced.
    platform::Handle ChartFrameHandle(int mode) const override
    {
        // The base class answers during construction, because the pane's constructor runs before
        // its pointer can be stored here.
        return pane ? pane->handle() : StandaloneRecorderFrame::ChartFrameHandle(mode);
    }
    // Not owned. makePane() overwrites it, so it refers to the pane built last.
    CStatusRecoderFrame* pane = nullptr;
};

class ChartPane : public ChartFormFixture {
protected:
    // Builds and shows a pane whose charts can reach it through the services. The returned pointer
    // owns the pane, which ends with the test body and so before the fixture's services and
    // manager that it was given.
    std::unique_ptr<CStatusRecoderFrame> makePane(int mode, QSize size = QSize(1050, 800))
    {
        auto pane = std::make_unique<CStatusRecoderFrame>(manager, services, mode, nullptr, clock);
        // Must follow construction directly: showing and laying out the charts below may already
        // ask the services for the view and frame handles.
        services.pane = pane.get();
        pane->resize(size);
        pane->show();
        // Geometry and visibility checks need a window that is really on screen, so the wait comes
        // before the layout.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        // Lays the charts out explicitly, so that a test finds them placed for the requested size
        // without waiting for another event.
        pane->view()->LayoutCharts();
        return pane;
    }
    // File rows a.srd2, b.srd2, ... holding `count` samples each.
    void addFiles(CStatusRecoderForm& main, int files, int count = 4000)
    {
        // The letter is computed from 'a', so names stay alphabetic for up to 26 files.
        for (int i = 0; i < files; ++i)
            addFileRow(main, count, QString(QChar('a' + i)) + QStringLiteral(".srd2"));
        // Leaves row 0 current, so the main chart starts on the first file and rows from 1 upward
        // are free for sub charts.
        main.channelList()->setCurrentRow(0);
    }
    static void addChartOfRow(CStatusRecoderForm& main, int row)
    {
        // OnAddChart() takes no row and works on the current one, so the selection has to come
        // first. The main chart's list stays on this row afterwards.
        main.channelList()->setCurrentRow(row);
        main.sync().OnAddChart();
    }
    static bool enabled(CStatusRecoderForm& f, int id)
    {
        // Controls carry their decimal id as object name. The result of findChild() is used
        // unchecked, so the id must exist in the given chart.
        return f.findChild<QWidget*>(QString::number(id))->isEnabled();
    }

    PaneServices services;
};

TEST_F(ChartPane, SliderStepsStayInRangeAndNameTheScale)
{
    // Slider position and time division run in opposite directions and add up to 11 in both cases
    // here: position 10 is division 1 and position 8 is division 3.
    auto form = makeForm(Form::FileMode);
    addFileRow(*form, 4000);
    form->controls().slider()->setValue(10);
    // The slider already stands at 10, so a step up must change neither it nor the division.
    form->controls().slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(form->controls().slider()->value(), 10);
    EXPECT_EQ(form->chartWindow().timeDivision(), 1);
    // A page step is two positions, from 10 to 8.
    form->controls().slider()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(form->controls().slider()->value(), 8);
    EXPECT_EQ(form->chartWindow().timeDivision(), 3);
    EXPECT_EQ(form->controls().slider()->toolTip(), QStringLiteral("5sec / div"));
    // The argument is a slider position, not a division. Division 3 is 5 seconds and division 6 is
    // 60 seconds, so scales grow with the division and one hour belongs to the low end of the
    // slider.
    EXPECT_EQ(ChartNavigation::ZoomToolTipText(1), QStringLiteral("1hour / div"));
}

TEST_F(ChartPane, PagingMovesHalfAScreenAndTheEndSwitchesAutoScrollOn)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 1000);
    form->channelList()->setCurrentRow(0);
    // The sums below rest on this scale. With another division the window would not be 361 samples
    // wide, so the test stops here if it differs.
    ASSERT_EQ(form->chartWindow().timeDivision(), 6); // 60 s per division, 361 points
    (void)slot;
    // A thumb position is the index of the window's first sample, so the end is the position plus
    // 361, here 761.
    form->navigation().OnTimeScroll(Form::ThumbPosition, 400);
    EXPECT_EQ(form->chartWindow().end(), 361 + 400);
    // Half of 361 rounds down to 180: the start goes from 400 to 580 and the end from 761 to 941,
    // still short of 1000.
    form->navigation().OnTimeScroll(Form::PageRight);
    EXPECT_EQ(form->chartWindow().end(), 361 + 580) << "180 samples further";
    EXPECT_FALSE(form->controls().autoScrollBox()->isChecked());
    // Another 180 would put the end at 760 + 361 = 1121. It is cut to the 1000 samples there are,
    // and reaching the end is what ticks auto scroll.
    form->navigation().OnTimeScroll(Form::PageRight);
    EXPECT_EQ(form->chartWindow().end(), 1000) << "not beyond the last sample";
    EXPECT_TRUE(form->controls().autoScrollBox()->isChecked());
}

TEST_F(ChartPane, ADraggedThumbNearTheLiveEndSticksWhileTheRangeGrows)
{
    auto form = makeForm(Form::LiveMode);
    CXListBox& list = *form->channelList();
    list.AddFileRow(QStringLiteral("/f/live"), 1, QStringLiteral("live"), 0);
    const int slot = list.GetRowSlot(0);
    fillSlot(list, slot, 2000);
    form->channelList()->setCurrentRow(0);
    // Auto scroll has to be off at first, or the later check that the drag switched it on would
    // prove nothing.
    form->controls().autoScrollBox()->setChecked(false);
    form->chartWindow().RefreshChart();
    // The highest thumb position that still fills the window: with 2000 samples it is 2000 - 361 =
    // 1639.
    const int last = form->chartWindow().total() - 361;
    ASSERT_GT(last, 0);
    // One position short of the end, 1638, would by itself give an end of 1999. The drag snaps to
    // the newest sample instead and switches auto scroll on.
    form->navigation().OnTimeScroll(Form::ThumbTrack, last - 1);
    EXPECT_EQ(form->chartWindow().end(), 2000);
    EXPECT_TRUE(form->controls().autoScrollBox()->isChecked());

    // Repeats the last sample 100 times to imitate recording that goes on while the thumb is held.
    for (int i = 0; i < 100; ++i)
        list.SlotData(slot).Samples().push(list.SlotData(slot).Samples().last());
    // The thumb has not moved, so the old position now lies 101 samples before the new end. The
    // chart must follow the live end and not go back to 1999.
    form->navigation().OnTimeScroll(Form::ThumbTrack, last - 1);
    EXPECT_EQ(form->chartWindow().end(), 2100) << "still the newest sample";
    // Letting go reports the same outdated position and must not pull the window away from the end
    // either.
    form->navigation().OnTimeScroll(Form::EndScroll, last - 1);
    EXPECT_EQ(form->chartWindow().end(), 2100);
}

TEST_F(ChartPane, ARightClickSevenPixelsBesideAMarkSelectsItAndFurtherDoesNot)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 4000);
    addMark(*form->channelList(), slot, CMyTime(at(2024, 5, 6, 0, 0, 0)).AddSeconds(200), SrMarkOwn, "m");
    form->channelList()->setCurrentRow(0);
    form->chartWindow().RefreshChart();
    ASSERT_EQ(form->chartWindow().markers().size(), 1u);
    const int x = form->chartWindow().markers()[0].x;
    const int y = (form->chartWindow().plotRect().top + form->chartWindow().plotRect().bottom) / 2;

    // The marker stands at its whole pixel; the mark itself may lie up to a
    // pixel further left.
    struct {
        // With a reach of 7 pixels and the mark at x - f, where f is below 1, a click at -8 is 8 -
        // f away and misses, -7 is 7 - f away and hits, and +6 is 6 + f away and hits. The result
        // at +7 would depend on f, so it is not tried.
        int dx;
        bool hit;
    } const clicks[] = {{-8, false}, {-7, true}, {6, true}, {9, false}};
    for (const auto& c : clicks)
        EXPECT_EQ(form->navigation().HitTestMark(x + c.dx).number != kSrNoMarkNumber, c.hit) << c.dx;
    // The miss comes first, because contextMenuArmed() could otherwise still be true from the hit.
    form->navigation().OnChartRightButtonDown(QPoint(x + 9, y));
    EXPECT_FALSE(form->navigation().contextMenuArmed());
    form->navigation().OnChartRightButtonDown(QPoint(x - 7, y));
    EXPECT_TRUE(form->navigation().contextMenuArmed());

    // "Delete" on the selected mark.
    form->navigation().OnDeleteMark();
    // OnDeleteMark() takes no argument and works on the mark the right click selected. That was
    // the slot's one mark, so none may remain.
    EXPECT_EQ(form->channelList()->SlotMarks(slot).countOwn(), 0);
}

TEST_F(ChartPane, DraggingAMarkMovesItToTheReleaseTime)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 4000);
    addMark(*form->channelList(), slot, CMyTime(at(2024, 5, 6, 0, 0, 0)).AddSeconds(200), SrMarkOwn, "m");
    form->channelList()->setCurrentRow(0);
    form->chartWindow().RefreshChart();
    ASSERT_EQ(form->chartWindow().markers().size(), 1u);
    const int x = form->chartWindow().markers()[0].x;
    const int y = (form->chartWindow().plotRect().top + form->chartWindow().plotRect().bottom) / 2;
    // Pressing exactly on the marker grabs the mark. A press out of reach of it would not test
    // moving.
    form->navigation().OnChartButtonDown(QPoint(x, y));
    EXPECT_TRUE(form->navigation().leftDragging());
    // The release alone carries the new position; no mouse move is sent in between.
    form->navigation().OnChartButtonUp(QPoint(x - 100, y));
    EXPECT_FALSE(form->navigation().leftDragging());
    const SrMark moved = form->channelList()->SlotMarks(slot).FindMark(0, SrMarkOwn);
    // Old time minus new time, so a positive result means earlier. The 100 pixels are converted at
    // the current scale and rounded to whole seconds, as marks are compared in seconds here.
    EXPECT_EQ(timeToSeconds(at(2024, 5, 6, 0, 0, 0)) + 200 - timeToSeconds(moved.time),
              std::int64_t(std::lround(100 * form->chartWindow().GetSecondsPerPixel())))
        << "100 pixels earlier";
}

TEST_F(ChartPane, TheViewCreatesElevenHiddenSubChartsAndLaysThemOutInSteps)
{
    // The height leaves 600 pixels for the view once the strip has taken 43, and the width is
    // below the charts' nominal 1050 so that horizontal scrolling is needed.
    auto pane = makePane(Form::FileMode, QSize(900, 643));
    CStatusRecoderView& view = *pane->view();
    // Sub charts exist from the start and are shown on demand. They have no list of their own but
    // read the main chart's.
    for (int k = 0; k < CStatusRecoderView::kSubCharts; ++k) {
        EXPECT_FALSE(view.subChart(k)->isVisible());
        EXPECT_EQ(view.subChart(k)->model().chartNumber(), k);
        EXPECT_EQ(view.subChart(k)->model().dataList(), view.mainChart()->channelList());
    }
    addFiles(*view.mainChart(), 3);
    addChartOfRow(*view.mainChart(), 1);
    addChartOfRow(*view.mainChart(), 2);
    ASSERT_EQ(view.chartCount(), 3);
    // 600 pixels below the strip for three charts: 235 each, 706 stacked.
    EXPECT_EQ(view.height(), 600);
    // Three charts of 235 pixels make 705, and the stack counts one more.
    EXPECT_EQ(view.scroll().stackedHeight(), 706);
    EXPECT_EQ(view.mainChart()->height(), 235);
    EXPECT_EQ(view.mainChart()->width(), 1050) << "never narrower than the nominal width";
    EXPECT_TRUE(view.scroll().horizontalBar()->isVisibleTo(&view));
    // The furthest the stack can move is 706 - 600 = 106 pixels, which is less than one line step,
    // so the step is cut to that.
    view.scroll().ScrollVertically(ChartStackScroll::LineDown);
    EXPECT_EQ(view.scroll().hiddenAbove(), 106) << "the rest of the stack, not a whole step";
    EXPECT_EQ(view.mainChart()->y(), -106);
}

TEST_F(ChartPane, ASubChartAddedWithoutSyncStillFollowsTheMainChart)
{
    auto pane = makePane(Form::FileMode);
    CStatusRecoderView& view = *pane->view();
    CStatusRecoderForm& main = *view.mainChart();
    addFiles(main, 2);
    // Sync is on in a new pane, so one click turns it off.
    pane->syncControl()->click();
    EXPECT_FALSE(pane->syncControl()->isChecked());
    // Zoom and position are set before the sub chart exists, so it can get them only by taking
    // them over when it is added.
    main.controls().slider()->setValue(8);
    main.navigation().OnTimeScroll(Form::ThumbPosition, 1000);
    addChartOfRow(main, 1);
    ASSERT_EQ(view.chartCount(), 2);
    CStatusRecoderForm& sub = *view.subChart(0);
    EXPECT_EQ(sub.chartWindow().timeDivision(), main.chartWindow().timeDivision());
    EXPECT_EQ(sub.chartWindow().end(), main.chartWindow().end());
    EXPECT_EQ(sub.controls().autoScrollBox()->isChecked(), main.controls().autoScrollBox()->isChecked());

    // Without sync a zoom stays in its chart.
    main.controls().slider()->setValue(9);
    EXPECT_NE(sub.chartWindow().timeDivision(), main.chartWindow().timeDivision());
    // Sync back on aligns the shown sub charts.
    pane->syncControl()->click();
    EXPECT_EQ(sub.chartWindow().timeDivision(), main.chartWindow().timeDivision());
}

TEST_F(ChartPane, ClosingTheFirstOfThreeSubChartsMovesTheOthersUp)
{
    auto pane = makePane(Form::FileMode);
    CStatusRecoderView& view = *pane->view();
    CStatusRecoderForm& main = *view.mainChart();
    addFiles(main, 4);
    for (int row : {1, 2, 3})
        addChartOfRow(main, row);
    ASSERT_EQ(view.chartCount(), 4);
    // Slots are noted before the close, since they identify the channels after the sub charts have
    // changed places.
    const int slot2 = main.channelList()->GetRowSlot(2), slot3 = main.channelList()->GetRowSlot(3);

    // The same handler adds a chart when called on the main chart and closes the chart when called
    // on a sub chart.
    view.subChart(0)->sync().OnAddChart(); // its close button
    EXPECT_EQ(view.chartCount(), 3);
    EXPECT_EQ(view.subChart(0)->model().chartedSlot(), slot2);
    EXPECT_EQ(view.subChart(1)->model().chartedSlot(), slot3);
    // The remaining charts move up without a gap, so the freed place is the last one, and a slot
    // of -1 marks it as empty.
    EXPECT_EQ(view.descriptor(2).slot, -1);
    EXPECT_FALSE(view.subChart(2)->isVisibleTo(&view));
    // The first sub chart has nothing above it to change places with and the last has nothing
    // below it; the main chart does not count as a neighbour.
    struct {
        int k;
        bool up, down;
    } const buttons[] = {{0, false, true}, {1, true, false}};
    for (const auto& b : buttons) {
        EXPECT_EQ(enabled(*view.subChart(b.k), ChartFormControls::IdMoveUp), b.up) << b.k;
        EXPECT_EQ(enabled(*view.subChart(b.k), ChartFormControls::IdMoveDown), b.down) << b.k;
    }

    // Moving sub chart 0 down exchanges the channels.
    view.subChart(0)->sync().OnMoveChartDown();
    EXPECT_EQ(view.subChart(0)->model().chartedSlot(), slot3);
    EXPECT_EQ(view.subChart(1)->model().chartedSlot(), slot2);
}

TEST_F(ChartPane, RebuiltRowsKeepTheSubChartsWhoseChannelStays)
{
    auto pane = makePane(Form::LiveMode);
    CStatusRecoderView& view = *pane->view();
    CStatusRecoderForm& main = *view.mainChart();
    CXListBox& list = *main.channelList();
    // Three receivers' first channels.
    std::vector<std::pair<ChannelRecord*, std::int32_t>> channels;
    // Separate addresses give three receivers, so each contributes a channel with its own id to
    // match by.
    for (std::uint32_t address : {0x0300007Fu, 0x0400007Fu, 0x0500007Fu}) {
        ReceiverRecord* r = manager.RegisterReceiver(address, g_nextChannelId);
        channels.emplace_back(manager.Devices().FindChannel(r->channelIds[0]), std::int32_t(address));
    }
    // Rebuilds the list from nothing with the chosen channels, numbering the rows from 0 again.
    // The same channel can therefore return in another row.
    const auto fill = [&](std::vector<int> which) {
        list.ClearAllRows();
        int r = 0;
        for (int i : which)
            list.AddChannelRow(r++, QStringLiteral("ch %1").arg(i), channels[i].second, channels[i].first, QString());
    };
    fill({0, 1, 2});
    for (int r = 0; r < 3; ++r)
        fillSlot(list, list.GetRowSlot(r), 500);
    // Sub chart 0 gets channel 0 and sub chart 1 gets channel 2.
    addChartOfRow(main, 0);
    addChartOfRow(main, 2);
    ASSERT_EQ(view.chartCount(), 3);
    const std::int32_t kept = channels[2].first->id;
    EXPECT_EQ(view.descriptor(1).channelId, kept);

    // The first receiver is gone; the third's channel moves up a row.
    fill({1, 2});
    // Channels are matched by id, not by row. Channel 0 is gone, so its chart closes, and the
    // chart of channel 2 becomes sub chart 0 and now refers to row 1 instead of row 2.
    view.RematchChannels();
    EXPECT_EQ(view.chartCount(), 2);
    EXPECT_EQ(view.descriptor(0).channelId, kept);
    EXPECT_EQ(view.descriptor(0).row, 1);
    EXPECT_EQ(view.subChart(0)->model().chartedSlot(), list.GetRowSlot(1));

    list.ClearAllRows();
    view.RematchChannels();
    // The main chart remains even when the list is empty.
    EXPECT_EQ(view.chartCount(), 1);
}

TEST_F(ChartPane, TabFollowsTheChartsOrderAndEnterPressesAButton)
{
    auto pane = makePane(Form::LiveMode);
    CStatusRecoderForm& main = *pane->view()->mainChart();
    CXListBox& list = *main.channelList();
    list.AddChannelRow(0, QStringLiteral("a"), std::int32_t(kAddress), channel, QString());
    fillSlot(list, list.GetRowSlot(0), 500);
    list.setCurrentRow(0);
    main.sync().UpdateAddChartButton();
    // Tab passes over controls that cannot be used, so Mark is enabled by hand to have a place in
    // the order.
    main.findChild<QWidget*>(QString::number(ChartFormControls::IdMark))->setEnabled(true);

    EXPECT_EQ(main.navigation().NextTabControl(ChartFormControls::IdChannelList), ChartFormControls::IdAddChart) << "no move buttons on the main chart";
    EXPECT_EQ(main.navigation().NextTabControl(ChartFormControls::IdAddChart), ChartFormControls::IdMark);
    main.displayPart().OnDisplaySettingChanged(18, 0); // the mark/hold row off
    EXPECT_EQ(main.navigation().NextTabControl(ChartFormControls::IdAddChart), ChartFormControls::IdAutoScroll);
    // Zero means that this chart has no further control.
    EXPECT_EQ(main.navigation().NextTabControl(ChartFormControls::IdMarkList), 0) << "then the next chart";
    // Mark sits in the row hidden above and must be back before it can take the focus and the key.
    main.displayPart().OnDisplaySettingChanged(18, 1);

    // Enter on "Mark" runs it: the name dialog opens.
    platform::ModalSeam::Script script([](QDialog&) { return 0; });
    QWidget* mark = main.findChild<QWidget*>(QString::number(ChartFormControls::IdMark));
    mark->setFocus();
    QTest::keyClick(mark, Qt::Key_Return);
    EXPECT_EQ(script.dialogCount(), 1);
}

TEST_F(ChartPane, TabLeavingAChartGoesToTheNextSubChartThenBackToTheStrip)
{
    auto pane = makePane(Form::FileMode);
    pane->activateWindow();
    // QApplication::focusWidget() reports a widget only while its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    CStatusRecoderView& view = *pane->view();
    addFiles(*view.mainChart(), 2);
    addChartOfRow(*view.mainChart(), 1);

    // The last argument names the chart being left: first the main chart, then sub chart 0. With
    // no chart shown after that one, focus wraps to the strip's Open button.
    platform::sendMessage(pane->handle(), WM_SR_SYNC, SyncFocusNextChart, Form::kMainChart);
    EXPECT_EQ(QApplication::focusWidget(), view.subChart(0)->findChild<QWidget*>(QString::number(ChartFormControls::IdAddChart)))
        << "the first enabled control of sub chart 0: its close button";
    platform::sendMessage(pane->handle(), WM_SR_SYNC, SyncFocusNextChart, 0);
    EXPECT_EQ(QApplication::focusWidget(), pane->button(CStatusRecoderFrame::IdOpen));
}

TEST_F(ChartPane, TheStatusViewersRequestAddsTheChannelOfItsRow)
{
    auto pane = makePane(Form::LiveMode);
    CStatusRecoderView& view = *pane->view();
    CXListBox& list = *view.mainChart()->channelList();
    ReceiverRecord* r = manager.RegisterReceiver(0x0300007Fu, g_nextChannelId);
    ChannelRecord* ch = manager.Devices().FindChannel(r->channelIds[0]);
    // Row 0 holds another channel, so picking the wrong row would show in the id and address
    // below.
    list.AddChannelRow(0, QStringLiteral("a"), std::int32_t(kAddress), channel, QString());
    list.AddChannelRow(1, QStringLiteral("b"), std::int32_t(0x0300007F), ch, QString());

    // As the status row's "Add to sub monitor" sends it: only the row.
    SubMonitorRequest request;
    request.row = 1;
    // The message owns its payload, so it gets a copy and the local request can be changed and
    // sent again.
    platform::Message m(WM_SR_SYNC, SyncAddToSubMonitor, 0, std::make_unique<SubMonitorRequest>(request));
    platform::sendMessage(view.handle(), m);
    ASSERT_EQ(view.chartCount(), 2);
    EXPECT_EQ(view.descriptor(0).channelId, ch->id);
    // The request carried just a row; id, address and slot are looked up in the list.
    EXPECT_EQ(view.descriptor(0).address, std::int32_t(0x0300007F));
    EXPECT_EQ(view.subChart(0)->model().chartedSlot(), list.GetRowSlot(1));

    // A row the list does not have adds nothing.
    request.row = 5;
    platform::sendMessage(view.handle(), platform::Message(WM_SR_SYNC, SyncAddToSubMonitor, 0,
                                                           std::make_unique<SubMonitorRequest>(request)));
    EXPECT_EQ(view.chartCount(), 2);
}

TEST_F(ChartPane, TheStripFollowsTheModeAndTheKeys)
{
    auto files = makePane(Form::FileMode, QSize(1250, 600));
    EXPECT_EQ(files->button(CStatusRecoderFrame::IdSaveSettings), nullptr);
    // Horizontal places belong to the pane's width and mode: here the button starts 217 pixels
    // before the right edge of 1250, in the live pane below 167 before that of 1000.
    EXPECT_EQ(files->button(CStatusRecoderFrame::IdDisplaySettings)->x(), 1033);
    EXPECT_EQ(files->button(CStatusRecoderFrame::IdMarkAll)->x(), 491);
    EXPECT_EQ(files->TabOrder(), (std::vector<int>{1133, 1134, 1135, 1136, 1137, 1632, 2043}));

    QCheckBox* sync = files->syncControl();
    sync->setFocus();
    QTest::keyClick(sync, Qt::Key_Return);
    EXPECT_TRUE(sync->isChecked()) << "Enter does nothing";
    QTest::keyClick(sync, Qt::Key_Space);
    EXPECT_FALSE(sync->isChecked()) << "Space toggles";

    // The charts' button byte: bit 0 Open, 1 Close, 2 Close all, 3 Save all, 4 Mark all.
    addFiles(*files->view()->mainChart(), 2);
    addChartOfRow(*files->view()->mainChart(), 1);
    // 0x11 sets bits 0 and 4, so 1133 and 1137 are on and the three ids between them are off.
    platform::Message bits(WM_SR_SYNC, SyncButtonStates, 0, platform::makePayload<std::uint8_t>(std::uint8_t(0x11)));
    platform::sendMessage(files->handle(), bits);
    struct {
        int id;
        bool on;
    } const states[] = {{1133, true}, {1134, false}, {1135, false}, {1136, false}, {1137, true}};
    for (const auto& st : states)
        EXPECT_EQ(files->button(st.id)->isEnabled(), st.on) << st.id;
    EXPECT_TRUE(enabled(*files->view()->subChart(0), ChartFormControls::IdMark));

    // From here the shared services refer to the live pane, so the checks on the file pane have to
    // come before this line.
    auto live = makePane(Form::LiveMode, QSize(1000, 600));
    ASSERT_NE(live->button(CStatusRecoderFrame::IdSaveSettings), nullptr);
    EXPECT_EQ(live->button(CStatusRecoderFrame::IdDisplaySettings)->x(), 833);
}

} // namespace
