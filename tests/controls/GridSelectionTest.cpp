// Mouse selection, selection reports, painting paths, header guards and tips.
#include "GridFixture.h"
#include "controls/SelectionFeed.h"

#include <algorithm>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

// The mouse passes rows 3, 4 and 5 and then turns back to 4. Row 5 is covered for one move and has
// to be dropped again, so the selection follows the mouse in both directions. The anchor stays on
// the pressed row while the current row moves with the end of the drag.
TEST(GridSelection, DragDownThreeAndBackOne)
{
    auto grid = makeGrid(10, 10);
    QWidget* vp = grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, cellCentre(*grid, 2, 5));
    for (int row : {3, 4, 5, 4})
        QTest::mouseMove(vp, cellCentre(*grid, row, 5));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, cellCentre(*grid, 4, 5));
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(grid->selection().GetAnchorRow(), 2);
    EXPECT_EQ(grid->selection().GetCurrentRow(), 4);
}

// Of the ten rows the first five, 0 to 4, carry a record. The mouse goes on to row 8, yet both the
// selection and the current row end at 4.
TEST(GridSelection, DragStopsAtLastRowWithRecord)
{
    auto grid = makeGrid(10, 5);
    QWidget* vp = grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, cellCentre(*grid, 2, 5));
    QTest::mouseMove(vp, cellCentre(*grid, 8, 5));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, cellCentre(*grid, 8, 5));
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(grid->selection().GetCurrentRow(), 4);
}

TEST(GridSelection, DragBelowTheRowsScrollsOn)
{
    auto grid = makeGrid(40, 40);
    // At 200 pixels high the grid has no room for its 40 rows, which leaves something to scroll
    // to.
    grid->resize(1600, 200);
    QWidget* vp = grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, cellCentre(*grid, 1, 5));
    QTest::mouseMove(vp, cellCentre(*grid, 2, 5));
    // This is the last move sent before the wait. Any further growth has to come from the grid
    // itself while the button is held 5 pixels below the viewport.
    QTest::mouseMove(vp, QPoint(cellCentre(*grid, 2, 5).x(), vp->height() + 5));
    // Held below the rows, the end keeps moving down a row at a time.
    EXPECT_TRUE(waitUntil([&] { return grid->selection().GetTrackingItem() >= 6; }, 5000));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(cellCentre(*grid, 2, 5).x(), vp->height() + 5));
    // How far the drag got depends on timing, so the end row is read after the release and the
    // other checks are worked out from it. Rows 1 to end make end rows: an end of 6 means rows 1
    // to 6, six of them.
    const int end = grid->selection().GetTrackingItem();
    EXPECT_EQ(grid->selection().GetCurrentRow(), end);
    EXPECT_EQ(selectedRows(*grid).size(), size_t(end));
    EXPECT_TRUE(grid->IsRowSelected(1));
    EXPECT_FALSE(grid->IsRowSelected(0));
}

TEST(GridSelection, CtrlAndShiftClicks)
{
    auto grid = makeGrid(8, 8);
    // Column 5 gets an editor in each row, so that a click there can open one. Without that, the
    // later check that no edit box is shown would prove nothing.
    for (int r = 0; r < 8; ++r)
        grid->SetCellSpinEdit(r, 5, 1, "T", -1, -1, 0, 0, "", {}, 16);
    clickCell(*grid, 1, 5);
    clickCell(*grid, 3, 5, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{1, 3}));
    // The editor left by the earlier clicks has to be gone before the next one, or its box could
    // be taken for one opened by the Ctrl-click on row 3. The wait allows for a close that is not
    // finished at once.
    grid->CloseInPlaceControls();
    ASSERT_TRUE(waitUntil([] { return GetInPlaceEditBox() == nullptr; }));
    // Ctrl-click on a selected row deselects it and opens no editor.
    clickCell(*grid, 3, 5, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{1}));
    EXPECT_EQ(grid->editors().shownEditBox(), nullptr);
    // Shift-click in the same column extends from the tracking row.
    clickCell(*grid, 1, 5);
    clickCell(*grid, 4, 5, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{1, 2, 3, 4}));
    // Ctrl-click in another column starts over.
    clickCell(*grid, 6, 7, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{6}));
    EXPECT_EQ(grid->selection().GetCurrentColumn(), 7);
}

// Collects the notices the grid sends and checks them by code and channel id. Four rows are made
// and three have a record; the ids run from 100, so row 1 reports as 101 and row 3, which has
// none, would be 103.
TEST(GridSelection, ReportsToOtherPanes)
{
    auto grid = makeGrid(4, 3);
    grid->selection().SetSelectionSync(true);
    SelectionFeed feed;
    std::vector<SelectionNotice> said;
    QObject::connect(&feed, &SelectionFeed::selectionChanged, [&](const SelectionNotice& n) { said.push_back(n); });
    grid->selection().SetSelectionFeed(&feed);
    // Looks through everything heard since the last clear, so the order of the notices plays no
    // part. The queued flag has to match too: left out, it asks for a notice that was sent
    // directly.
    const auto has = [&](int code, std::int32_t id, bool queued = false) {
        return std::any_of(said.begin(), said.end(), [&](const SelectionNotice& n) {
            return n.from == SelectionNotice::From::PropertyList && n.code == code && n.channelId == id
                   && n.queued == queued;
        });
    };
    clickCell(*grid, 1, 5);
    EXPECT_TRUE(has(xlist::kSyncTracking, 101));
    EXPECT_TRUE(has(xlist::kSyncRowSelected, 101));
    // The press report is heard once the press has been handled.
    EXPECT_TRUE(has(xlist::kSyncPressed, 101, true));
    EXPECT_FALSE(has(xlist::kSyncPressed, 101, false));
    clickCell(*grid, 2, 5);
    EXPECT_TRUE(has(xlist::kSyncRowCleared, 101));
    // Rows without a record are never reported.
    said.clear();
    clickCell(*grid, 3, 5);
    for (const auto& n : said)
        EXPECT_NE(n.channelId, 103);
    // Selecting on another pane's behalf: no echo.
    said.clear();
    grid->selection().SetSyncSuppression(true);
    grid->SelectRow(0, 1, 1);
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(grid->IsRowSelected(0));
    // Taking the selection off the current row also leaves the grid without a current row, which
    // shows as -1.
    grid->SelectRow(0, 0, 0);
    EXPECT_FALSE(grid->IsRowSelected(0));
    EXPECT_EQ(grid->selection().GetCurrentRow(), -1);
    // A report for all rows: code 1, then one code 3 per selected row with a record.
    grid->selection().SetSyncSuppression(false);
    // This selection sends reports of its own now that suppression is off. They are cleared before
    // SyncSelection runs, so that what remains was sent by that call.
    grid->SelectRow(2, 1, 0);
    said.clear();
    grid->selection().SyncSelection(-1);
    // Stops the test here if too little was heard, since said[0] is read next. Two is the least
    // possible: the notice for all rows and one for row 2.
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0].code, xlist::kSyncAllRows);
    EXPECT_TRUE(has(xlist::kSyncSelectedRow, 102));
}

TEST(GridSelection, EnterEscapeAndWheelStayInGrid)
{
    auto grid = makeGrid(3, 3);
    // The events are built by hand so that their accepted state can be read afterwards. Qt passes
    // a key press that a widget ignores on to its parent, where Enter could set off something
    // else.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(grid->NeedsVerticalScroll());
    // An angle of -120 is one notch of a usual wheel, turned to scroll down. Three rows leave
    // nothing to scroll, so the bar has to stay at 0.
    QWheelEvent wheel(QPointF(10, 10), grid->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

TEST(GridHeader, HiddenColumnCannotBeResized)
{
    auto grid = makeGrid(2, 2);
    ASSERT_EQ(grid->ShowColumn("Col3", 0), 1);
    QHeaderView* header = grid->horizontalHeader();
    // A hidden section is 0 pixels wide, so section 4 starts at the very place where column 3
    // would. A press one pixel further on is where an unguarded header would pull the hidden
    // column open again.
    const int edge = header->sectionViewportPosition(4); // where the hidden column sits
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 1, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    EXPECT_EQ(grid->GetColumnWidth(3), 0);
    EXPECT_FALSE(grid->OnHeaderBeginTrack(3));
    EXPECT_FALSE(grid->header().isTrackingDivider());
    // A shown column's divider may be dragged; column 1 keeps at least 19 pixels.
    const int right1 = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(right1, y));
    EXPECT_TRUE(grid->header().isTrackingDivider());
    QTest::mouseMove(header->viewport(), QPoint(right1 - 25, y));
    EXPECT_TRUE(waitUntil([&] { return grid->GetColumnWidth(1) == 19; }));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(right1 - 25, y));
    EXPECT_FALSE(grid->header().isTrackingDivider());
    // Guards: the column before a hidden one, and the last shown column.
    EXPECT_TRUE(grid->header().isWidthGuarded(2));
    EXPECT_FALSE(grid->header().isWidthGuarded(5));
    EXPECT_TRUE(grid->header().isWidthGuarded(47));
    EXPECT_FALSE(grid->header().isWidthGuarded(-1));
}

TEST(GridHeader, TipsCarryGroupPrefixes)
{
    auto grid = makeGrid(1, 1, false);
    grid->header().UpdateHeaderToolTips();
    struct Case { int column; const char* tip; };
    const Case cases[] = {{0, "Col0"}, {1, "[Utility] Col1"}, {2, "[ZQ] Receiver Name"}, {13, "[ZQ] Col13"},
                          {14, "[Utility] Col14"}, {26, "[Receiver] Col26"}, {32, "[Receiver] UNBAL Out ATT"},
                          {40, "[Transmitter] ATT"}, {47, "[Remote] Col47"}};
    for (const Case& c : cases)
        EXPECT_EQ(grid->header().toolTip(c.column), c.tip) << c.column;
    // Columns run from 0 to 47, so 48 is refused with 0. A null text for a real column is accepted
    // and leaves the bare name, without a group prefix.
    EXPECT_EQ(grid->header().setToolTip(48, nullptr), 0);
    EXPECT_EQ(grid->header().setToolTip(3, nullptr), 1);
    EXPECT_EQ(grid->header().toolTip(3), "Col3");
}

TEST(GridPaint, PropertyListColumnZero)
{
    auto grid = makeGrid(3, 3);
    grid->painter().SetPropertyListMode(true);
    grid->painter().SetGridLines(true);
    grid->SetItemText(0, 0, "12 CH1 GUITAR");
    QImage image(200, 40, QImage::Format_RGB32);
    struct Case { std::uint8_t flags; QRgb atNumber; QRgb atLabel; };
    const QRgb back = xlistColor(xlist::kEnabledBack).rgb();
    const QRgb label = xlistColor(xlist::kLabelBack).rgb();
    // Flag 2 lays the label colour behind the text, and flag 1 added to it keeps the number at the
    // left on the normal background. So 3 gives two colours, 2 gives the label colour across the
    // cell, and 0 gives none of it.
    const Case cases[] = {{3, back, label}, {2, label, label}, {0, back, back}};
    grid->SetColumnWidth(0, 120);
    for (const Case& c : cases) {
        grid->painter().SetDisplayFlags(c.flags);
        grid->EnableCell(0, 0, 1);
        // Wiped before each drawing, so that a cell which is not painted can't pass on the colours
        // of the case before.
        image.fill(Qt::black);
        QPainter p(&image);
        grid->painter().drawCell(p, 0, 0, QRect(0, 0, 120, 25), xlist::kEnabledText, xlist::kEnabledBack);
        p.end();
        EXPECT_EQ(image.pixel(1, 1), c.atNumber) << int(c.flags);
        EXPECT_EQ(image.pixel(100, 1), c.atLabel) << int(c.flags);
    }
    // A selected row with a record: the whole cell in the selection colour.
    grid->selection().SetCellSelectionMode(false);
    grid->SelectRow(1, 1, 0);
    image.fill(Qt::black);
    QPainter p(&image);
    grid->painter().drawCell(p, 1, 5, QRect(0, 0, 30, 25), xlist::kEnabledText, xlist::kEnabledBack);
    p.end();
    EXPECT_EQ(image.pixel(1, 1), xlistColor(xlist::kSelectionBack).rgb());
    EXPECT_FALSE(grid->grab().isNull());
}
