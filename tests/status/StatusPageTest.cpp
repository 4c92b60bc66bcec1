// A status page driven with the mouse and keyboard: selection, what the
// other panes hear of it, moving rows by dragging, scrolling.
#include "StatusFixture.h"

#include "platform/AnsiText.h"
#include "platform/Clock.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <tuple>

using namespace statustest;

namespace {


// Drives page and row widgets in a shown window and checks what selection, dragging, scrolling and
// keys do to the rows and to the recorded notices. SetUp() registers four receivers with two
// channels each, so ids holds eight channel ids, ids[2 * i] and ids[2 * i + 1] coming from the
// same receiver. A test shows a page, binds rows, empties the recorders with clearRecords() and
// then acts. Notices are queued, so messages have to be pumped before announced is read; click()
// does this itself.
class StatusPageTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        makePages(3);
        for (int i = 0; i < 4; ++i) {
            ReceiverRecord& rx = addReceiver(rxAddress(2 + i));
            rx.receiverBlock.channelPresence = 3;
            ids.push_back(std::int32_t(rx.channelIds[0])); // packed: copied, not referenced
            ids.push_back(std::int32_t(rx.channelIds[1]));
        }
        window.resize(900, 400);
        auto* layout = new QVBoxLayout(&window);
        otherPane = new QLineEdit(&window);
        layout->addWidget(otherPane);
        for (auto& p : pages) {
            p->setParent(&window);
            layout->addWidget(p.get(), 1);
            p->hide();
        }
    }
    void TearDown() override
    {
        // The window deletes its remaining children when it is destroyed. A page still parented to
        // it would be deleted there and again by its smart pointer. otherPane is left to the
        // window, which owns it.
        for (auto& p : pages)
            p->setParent(nullptr);
        StatusTest::TearDown();
    }

    // Shows page n as the visible one.
    CQKBBaseForm& show(int n)
    {
        pagesStandIn.visiblePage = n;
        for (auto& p : pages)
            p->setVisible(p->pageIndex() == n);
        window.show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return page(n);
    }
    // Binds the i-th test channel to a row.
    void bindRow(CQKBBaseForm& p, int row, int channel)
    {
        // channel is an index into ids, from 0 to 7, and not a channel id. The address is looked
        // up from the id, so a test names the channel alone.
        bind(*p.GetRow(row), frame.data.Devices().FindReceiverIpByChannel(ids[std::size_t(channel)]),
             ids[std::size_t(channel)]);
    }
    void click(CQKBBaseForm& p, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(p.GetRow(row), Qt::LeftButton, modifiers, QPoint(60, 12));
        platform::pumpMessages();
    }
    std::vector<int> selected(CQKBBaseForm& p) const
    {
        std::vector<int> out;
        for (int i = 0; i < CQKBBaseForm::kRowCount; ++i)
            if (p.selection().IsRowSelected(i))
                out.push_back(i);
        return out;
    }
    // What the page announced: code, channel, the property list's row (-1 none).
    using Said = std::tuple<int, std::int32_t, int>;
    std::vector<Said> said() const
    {
        std::vector<Said> out;
        for (const SelectionNotice& n : announced) {
            EXPECT_EQ(n.from, SelectionNotice::From::StatusViewer);
            out.emplace_back(n.code, n.channelId, n.row.value_or(-1));
        }
        return out;
    }
    void clearRecords()
    {
        // Notices still queued from the preparation are delivered first and wiped with the rest;
        // otherwise they would arrive later and count against the step under test.
        platform::pumpMessages();
        deviceList.window.clear();
        propertyList.window.clear();
        pagesStandIn.simpleStatusViewer.clear();
        recorder.form.clear();
        announced.clear();
    }

    QWidget window;
    QLineEdit* otherPane = nullptr;
    std::vector<std::int32_t> ids;
};

} // namespace

TEST_F(StatusPageTest, ShiftClickWithoutAnAnchorSelectsFromTheFirstRowAndCtrlToggles)
{
    CQKBBaseForm& p = show(1);
    for (int r = 0; r < 6; ++r)
        bindRow(p, r, r);
    clearRecords();
    // With no anchor the range starts at row 0, so a click on row 3 covers rows 0 to 3. The range
    // notices run the other way, from row 3 down to row 0.
    click(p, 3, Qt::ShiftModifier);
    EXPECT_EQ(selected(p), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(p.selection().anchor(), -1) << "the anchor stays";
    // The hover notice, then one range step per row, each by channel and row;
    // the lists hear of them once the click has been handled.
    EXPECT_EQ(said(), (std::vector<Said>{{5, ids[3], 3}, {6, ids[3], 3}, {6, ids[2], 2}, {6, ids[1], 1}, {6, ids[0], 0}}));
    for (const SelectionNotice& n : announced)
        EXPECT_TRUE(n.queued && !n.single);

    clearRecords();
    // Row 1 is already selected, so Ctrl takes it out with code 4. Row 5 is not, so Ctrl adds it
    // with code 3 and makes it the anchor. The rows that stay selected are not announced again.
    click(p, 1, Qt::ControlModifier);
    EXPECT_EQ(selected(p), (std::vector<int>{0, 2, 3}));
    click(p, 5, Qt::ControlModifier);
    EXPECT_EQ(selected(p), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(p.selection().anchor(), 5);
    EXPECT_EQ(said(), (std::vector<Said>{{4, ids[1], 1}, {3, ids[5], 5}}));
}

TEST_F(StatusPageTest, APlainClickSelectsOneRowAndPublishesTheWholeSelection)
{
    CQKBBaseForm& p = show(0);
    for (int r = 0; r < 3; ++r)
        bindRow(p, r, r);
    click(p, 0, Qt::ControlModifier);
    clearRecords();
    click(p, 2);
    EXPECT_EQ(selected(p), (std::vector<int>{2}));
    // The press and the release each publish the whole selection: the one row, replacing any other.
    ASSERT_FALSE(announced.empty());
    for (const SelectionNotice& n : announced) {
        EXPECT_EQ(Said(n.code, n.channelId, n.row.value_or(-1)), Said(3, ids[2], 2));
        EXPECT_TRUE(n.single);
    }

    // A click on a free row clears the selection everywhere.
    clearRecords();
    click(p, 40);
    EXPECT_TRUE(selected(p).empty());
    // Clearing is announced once, with channel 0 and row 0. The row is really set here, as a
    // missing one would read -1.
    EXPECT_EQ(said(), (std::vector<Said>{{1, 0, 0}}));
}

TEST_F(StatusPageTest, CtrlSelectedRowsStaySelectedWhenAnotherPaneTakesTheFocus)
{
    CQKBBaseForm& p = show(1);
    for (int r = 0; r < 4; ++r)
        bindRow(p, r, r);
    click(p, 0);
    click(p, 2, Qt::ControlModifier);
    ASSERT_EQ(selected(p), (std::vector<int>{0, 2}));
    clearRecords();
    QTest::mouseClick(otherPane, Qt::LeftButton);
    otherPane->setFocus();
    platform::pumpMessages();
    EXPECT_EQ(selected(p), (std::vector<int>{0, 2}));
    EXPECT_TRUE(announced.empty());
}

TEST_F(StatusPageTest, DroppingOnAFreeRowFillsTheNextFreeRowsAndWraps)
{
    CQKBBaseForm& p = show(1);
    bindRow(p, 0, 0);
    bindRow(p, 1, 1);
    bindRow(p, 2, 2);
    // Rows 80 and 81 are filled so that no free row follows the drop target 79 and the search has
    // to wrap to the top.
    bindRow(p, 80, 3);
    bindRow(p, 81, 4);
    for (int r : {0, 1, 2})
        p.GetRow(r)->binding().setSelected(true);
    channel(ids[1]).channelStatus.status23 = 20; // a peak level of 17 segments
    p.scroller().scrollRowIntoView(79);
    CQKBForm* target = p.GetRow(79);
    QTest::mousePress(p.GetRow(2), Qt::LeftButton, {}, QPoint(60, 12));
    QTest::mouseMove(target, QPoint(60, 12));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(60, 12));
    platform::pumpMessages();

    // ids[0] leaves row 0 for row 79. Rows 80 and 81 are taken, so ids[1] wraps to row 0, now
    // vacant, and ids[2] takes row 1, which ids[1] has left. Row 2 ends up free.
    EXPECT_EQ(p.GetRow(79)->binding().channelId(), ids[0]);
    EXPECT_EQ(p.GetRow(0)->binding().channelId(), ids[1]) << "wrapped to the first free row";
    EXPECT_EQ(p.GetRow(1)->binding().channelId(), ids[2]);
    EXPECT_FALSE(p.GetRow(2)->isBound());
    EXPECT_EQ(p.GetRow(80)->binding().channelId(), ids[3]);
    EXPECT_EQ(selected(p), (std::vector<int>{0, 1, 79})) << "the moved rows stay selected";
    EXPECT_EQ(p.GetRow(0)->meters().afPeak(), 17) << "the larger of the carried peak and the peak level";
    EXPECT_EQ(channel(ids[0]).pageRows[1], 79);
}

TEST_F(StatusPageTest, DroppingOnABoundRowOrOnAllTunersMovesNothing)
{
    // Page 1 tries a bound target, row 1. Page 0 tries row 5, which is free, so there it is the
    // page itself that must refuse the drop.
    for (int n : {1, 0}) {
        CQKBBaseForm& p = show(n);
        bindRow(p, 0, 0);
        bindRow(p, 1, 1);
        p.GetRow(0)->binding().setSelected(true);
        const QPoint over = p.GetRow(n == 1 ? 1 : 5)->mapToGlobal(QPoint(60, 12));
        // The handlers are called in the order of a real drag. The row passed is the dragged one
        // throughout; the drop target comes from the global position.
        p.mouse().onRowPress(*p.GetRow(0), Qt::LeftButton, {});
        p.mouse().onRowDragMove(*p.GetRow(0), over);
        p.mouse().onRowRelease(*p.GetRow(0), over, {});
        EXPECT_EQ(p.GetRow(0)->binding().channelId(), ids[0]) << n;
        EXPECT_EQ(p.GetRow(1)->binding().channelId(), ids[1]) << n;
        EXPECT_FALSE(p.GetRow(5)->isBound()) << n;
    }
}

TEST_F(StatusPageTest, ADeviceListSelectionScrollsItsRowFullyIntoView)
{
    CQKBBaseForm& p = show(0);
    bindRow(p, 60, 3);
    bindRow(p, 2, 1);
    // Row 60 has to start below the visible rows, or the scrolling checks after it would prove
    // nothing.
    ASSERT_LT(p.scroller().lastFullyVisibleRow(), 60);
    // The notice names a channel, not a row. The page finds row 60 through its binding, selects
    // it, makes it the anchor and scrolls just far enough for it to be the last full row.
    p.selection().OnSelectionSync(kSelSelect, ids[3]);
    EXPECT_TRUE(p.selection().IsRowSelected(60));
    EXPECT_EQ(p.selection().anchor(), 60);
    EXPECT_EQ(p.scroller().lastFullyVisibleRow(), 60) << "brought to the bottom";
    const QRect rowRect(p.GetRow(60)->pos(), QSize(10, CQKBForm::kHeight));
    EXPECT_GE(rowRect.top(), 0);

    p.selection().OnSelectionSync(kSelScroll, ids[1]);
    EXPECT_EQ(p.scroller().firstFullyVisibleRow(), 2) << "brought to the top";
    EXPECT_EQ(p.GetRow(2)->pos().y(), 0);
    // Followed, never announced again.
    platform::pumpMessages();
    EXPECT_TRUE(announced.empty());

    p.selection().OnSelectionSync(kSelClear, 0);
    EXPECT_TRUE(selected(p).empty());
}

TEST_F(StatusPageTest, AWheelMessageScrollsOneRowWhateverItsSize)
{
    CQKBBaseForm& p = show(0);
    const QPoint at(60, 60);
    // Qt counts 120 angle units per wheel notch, so -480 is four notches down in one event, yet
    // the page moves by one row, 25 pixels. The event is sent to a row, so it also has to get from
    // there to the page.
    QWheelEvent down(at, p.mapToGlobal(at), QPoint(), QPoint(0, -480), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.GetRow(1), &down);
    EXPECT_EQ(p.scroller().verticalOffset(), 25);
    QWheelEvent up(at, p.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // The first event takes the offset from 25 back to 0; the second must leave it there and not
    // go negative.
    QApplication::sendEvent(&p, &up);
    QApplication::sendEvent(&p, &up);
    EXPECT_EQ(p.scroller().verticalOffset(), 0);
}

TEST_F(StatusPageTest, AHiddenPageIgnoresKeysAndMouse)
{
    CQKBBaseForm& shown = show(1);
    CQKBBaseForm& hidden = page(2);
    bindRow(hidden, 0, 0);
    bindRow(hidden, 1, 1);
    // Had the page reacted, the click would have moved the selection to row 0 and Delete would
    // have unbound row 1, so the checks below have something to catch.
    hidden.GetRow(1)->binding().setSelected(true);
    bindRow(shown, 0, 2);
    clearRecords();
    QTest::mouseClick(hidden.GetRow(0), Qt::LeftButton, {}, QPoint(60, 12));
    QTest::keyClick(hidden.GetRow(1), Qt::Key_Delete);
    platform::pumpMessages();
    EXPECT_EQ(selected(hidden), (std::vector<int>{1}));
    EXPECT_TRUE(hidden.GetRow(1)->isBound());
    EXPECT_TRUE(propertyList.window.received.empty());
    EXPECT_TRUE(announced.empty());
}

TEST_F(StatusPageTest, TheDeleteKeyRemovesTheSelectedRowsExceptOnAllTuners)
{
    CQKBBaseForm& p = show(1);
    for (int r = 0; r < 3; ++r)
        bindRow(p, r, r);
    click(p, 0);
    click(p, 2, Qt::ControlModifier);
    clearRecords();
    // The key goes to the row that has the focus.
    auto* focused = qobject_cast<CQKBForm*>(p.window()->focusWidget());
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Delete);
    platform::pumpMessages();
    EXPECT_FALSE(p.GetRow(0)->isBound());
    EXPECT_TRUE(p.GetRow(1)->isBound());
    EXPECT_FALSE(p.GetRow(2)->isBound());
    EXPECT_EQ(channel(ids[0]).pageRows[1], -1);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().code, kSelClear);
    // Two rows were deleted, but the relayout and the preview message go out once for the whole
    // deletion, not once per row.
    EXPECT_EQ(pagesStandIn.simpleStatusViewer.count(WM_SSV_RELAYOUT), 1);
    EXPECT_EQ(propertyList.window.count(WM_DISPLAY_SETTING_PREVIEW), 1);

    CQKBBaseForm& all = show(0);
    bindRow(all, 0, 0);
    all.GetRow(0)->binding().setSelected(true);
    QTest::keyClick(all.GetRow(0), Qt::Key_Delete);
    EXPECT_TRUE(all.GetRow(0)->isBound());
}

TEST_F(StatusPageTest, RowLookUpsLabelsAndUnbindingEveryRow)
{
    CQKBBaseForm& p = show(1);
    bindRow(p, 0, 0);
    bindRow(p, 2, 1);
    EXPECT_EQ(p.GetFirstFreeRow(), p.GetRow(1));
    // The search starts after the given row, so the free row 1 above it is passed over.
    EXPECT_EQ(p.FindFreeRowAfter(p.GetRow(2)), p.GetRow(3));
    EXPECT_EQ(p.FindRowByChannel(ids[1]), p.GetRow(2));
    EXPECT_EQ(p.FindRowByChannel(ids[5]), nullptr);
    EXPECT_EQ(p.GetRow(CQKBBaseForm::kRowCount), nullptr);
    EXPECT_EQ(p.GetRowWindow(2), p.GetRow(2)->handle());

    // A renamed transmitter that reports: its row shows the new name.
    channel(ids[1]).transmitterSettings.batteryValid = 1;
    platform::stringToAnsiField(QStringLiteral("BASS"), channel(ids[1]).transmitterSettings.transmitterName);
    p.RelabelRows(ids[1]);
    EXPECT_EQ(p.GetRow(2)->label().text(), QStringLiteral("BASS"));
    EXPECT_EQ(deviceList.stateTexts.back(), (std::pair<std::int32_t, QString>{ids[1], QStringLiteral("BASS")}));
    p.SetRowGpChTexts(ids[0], QStringLiteral("GP02/CH01"), QStringLiteral("470.500MHz"));
    EXPECT_EQ(p.GetRow(0)->GetGpChText(), QStringLiteral("GP02/CH01"));
    EXPECT_EQ(p.GetRow(0)->GetFrequencyText(), QStringLiteral("470.500MHz"));

    p.UnbindAllRows();
    EXPECT_EQ(p.GetFirstFreeRow(), p.GetRow(0));
    EXPECT_EQ(p.FindRowByChannel(ids[0]), nullptr);
    EXPECT_EQ(channel(ids[1]).pageRows[1], -1);
    // ids[0] and ids[1] share a receiver, so its socket had both rows as listeners; an empty list
    // shows that both were taken off.
    EXPECT_TRUE(socketOf(frame.data.Devices().FindReceiverIpByChannel(ids[0])).listeners().empty());
}
