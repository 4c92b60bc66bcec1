// The list variant: check boxes, marked rows, click notices, hover tips, editing.
#include "GridFixture.h"
#include "controls/XListCtrlChPlan.h"
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

namespace {
// A small list without column roles or row records, so whatever works on it cannot depend on
// either. Three columns of 80 pixels fit into the 400 wide window.
std::unique_ptr<CXListCtrlChPlan> makeList(int rows, bool withTip = false)
{
    auto list = std::make_unique<CXListCtrlChPlan>(withTip);
    for (int c = 0; c < 3; ++c) {
        list->InsertColumn(c, QStringLiteral("H%1").arg(c), Qt::AlignLeft, 80);
        list->AddColumnInfo(c, 80, c, QStringLiteral("H%1").arg(c));
    }
    for (int r = 0; r < rows; ++r) {
        list->InsertItem(r, QStringLiteral("R%1").arg(r));
        for (int c = 0; c < 3; ++c)
            list->EnableCell(r, c, 1);
    }
    list->resize(400, 300);
    list->show();
    QApplication::setActiveWindow(list.get());
    (void)QTest::qWaitForWindowExposed(list.get());
    return list;
}
} // namespace

TEST(GridListVariant, FindNextUnmarkedItem)
{
    auto list = makeList(5);
    list->SetItemMarked(1);
    list->SetItemMarked(3);
    // The search starts after the given row and wraps around: with rows 1 and 3 marked, 3 leads to
    // 4, 4 wraps to 0, and 0 skips 1 to reach 2. A row outside the list gives -1.
    EXPECT_EQ(list->FindNextUnmarkedItem(3), 4);
    EXPECT_EQ(list->FindNextUnmarkedItem(4), 0);
    EXPECT_EQ(list->FindNextUnmarkedItem(0), 2);
    EXPECT_EQ(list->FindNextUnmarkedItem(7), -1);
    for (int r = 0; r < 5; ++r)
        list->SetItemMarked(r);
    // With every row marked the wrapped search must end and not circle forever.
    EXPECT_EQ(list->FindNextUnmarkedItem(2), -1);
    EXPECT_EQ(list->IsItemMarked(9), 0);
}

TEST(GridListVariant, CheckBoxClicks)
{
    auto list = makeList(3);
    // Only the states 0 and 1 on an existing row are accepted; 0 as the result means refused.
    EXPECT_EQ(list->SetCheckbox(0, -1), 0);
    EXPECT_EQ(list->SetCheckbox(0, 2), 0);
    EXPECT_EQ(list->SetCheckbox(5, 1), 0);
    ASSERT_EQ(list->SetCheckbox(0, 0), 1);
    ASSERT_EQ(list->SetCheckbox(1, 1), 1);
    // Disabled after its state was set, so the box starts out checked and a wrong toggle would
    // show.
    list->EnableCell(1, 0, 0);
    NoticeLog owner;
    list->SetNotifyWindow(owner.handle());
    // Reads the log anew on each call, which lets the waits below see notices that arrive later.
    auto notices = [&] { return owner.of(xlist::WM_XLISTCTRL_NMCLICKED); };
    QSignalSpy clicks(list.get(), &CXListCtrl::itemClicked);
    clickCell(*list, 0, 0);
    EXPECT_EQ(list->GetCheckbox(0), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return notices().size() == 1; }));
    // A disabled check box keeps its state but still posts its notice.
    clickCell(*list, 1, 0);
    EXPECT_EQ(list->GetCheckbox(1), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return notices().size() == 2; }));
    // wParam is the row and lParam the column of the click.
    EXPECT_EQ(int(notices()[1].wParam), 1);
    EXPECT_EQ(notices()[1].lParam, 0);
    EXPECT_FALSE(owner.of(xlist::WM_XLISTCTRL_LVN_ITEMCHANGED).empty());
    EXPECT_EQ(list->GetCurSel(), 1);
    // The second click moved the selection instead of adding to it: row 1 is selected and nothing
    // follows it.
    EXPECT_EQ(list->GetNextSel(1), -1);
}

TEST(GridListVariant, EditKeepsLowerCaseAndNeedsNoRecord)
{
    auto list = makeList(2);
    list->SetCellSpinEdit(0, 1, 1, "a&b", -1, -1, 0, 0, "", {}, 16);
    // Ampersands are doubled in storage, while the edit box and GetCellText work with the single
    // form.
    EXPECT_EQ(list->GetStoredText(0, 1), "a&&b");
    NoticeLog owner;
    list->SetNotifyWindow(owner.handle());
    clickCell(*list, 0, 1);
    CXEditBox* box = list->editors().shownEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "a&b");
    box->clear();
    QTest::keyClicks(box, "abc");
    // The grid's own editor would turn this into ABC; the list keeps the case as typed.
    EXPECT_EQ(box->text(), "abc");
    QPointer<CXEditBox> guard(box);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    ASSERT_EQ(owner.cells(xlist::WM_XLISTCTRL_EDITBOX_CHANGE).size(), 1u);
    EXPECT_EQ(list->GetCellText(0, 1), "abc");
}

TEST(GridListVariant, HoverTips)
{
    auto list = makeList(3, true);
    XListTipRecord withSecond{1, "first", "second"};
    XListTipRecord onlyFirst{2, "first", ""};
    XListTipRecord tiny{3, "x", ""};
    // The cell holds only the record's address as a number, so the record must stay alive while
    // the mouse is over the cell.
    list->SetCellUserData(0, 1, reinterpret_cast<quintptr>(&withSecond));
    list->SetCellUserData(1, 1, reinterpret_cast<quintptr>(&onlyFirst));
    list->SetCellUserData(2, 1, reinterpret_cast<quintptr>(&tiny));
    QTest::mouseMove(list->viewport(), cellCentre(*list, 1, 1));
    EXPECT_TRUE(waitUntil([&] { return list->CurrentTipText() == "first"; }));
    // A one-character text shows no tip.
    QTest::mouseMove(list->viewport(), cellCentre(*list, 2, 1));
    // The tip of row 1 was showing before, so an empty text proves that it was taken down.
    EXPECT_TRUE(waitUntil([&] { return list->CurrentTipText().isEmpty(); }));
    // Without the tip flag mouse moves are ignored.
    auto plain = makeList(2, false);
    plain->SetCellUserData(1, 1, reinterpret_cast<quintptr>(&withSecond));
    QTest::mouseMove(plain->viewport(), cellCentre(*plain, 1, 1));
    EXPECT_EQ(plain->HoveredRow(), -1);
    EXPECT_EQ(plain->CurrentTipText(), "");
}

// Dialog lists end a text too wide for its column in "..." and tell it whole
// on hover, as the grid does; column 1 of a list with hover tips keeps the
// owner's tip.
TEST(GridListVariant, TextWiderThanItsColumnIsElidedAndToldInFull)
{
    auto list = makeList(2);
    const QString full = QStringLiteral("A1 (470-542MHz)");
    QRect cell;
    ASSERT_TRUE(list->GetCellRect(0, 1, &cell));
    // The text area of a left-aligned cell: 6 pixels in on the left, 8 in all.
    const QString elided = QFontMetrics(list->font()).elidedText(full, Qt::ElideRight, cell.width() - 8);
    // Makes sure the text really is too wide with the font in use; otherwise the comparison of
    // pictures would prove nothing.
    ASSERT_NE(elided, full);
    // Paints at once and cuts out the one cell, so pictures of the same cell can be compared pixel
    // by pixel.
    auto shot = [&] {
        list->viewport()->repaint();
        return list->viewport()->grab(cell).toImage();
    };
    list->SetItemText(0, 1, full);
    const QImage shown = shot();
    // The shortened text fits and is drawn as it stands, so it serves as the reference picture for
    // the full one.
    list->SetItemText(0, 1, elided);
    EXPECT_EQ(shot(), shown) << "the cell shows the text cut at a letter with an ellipsis";
    list->SetItemText(0, 1, full);
    EXPECT_EQ(list->GetCellText(0, 1), full) << "the stored text stays whole";

    // Sends the help event directly instead of waiting for the hover delay. Any earlier tip is
    // hidden first, or it could be mistaken for the answer; an empty result means that no tip came
    // up.
    auto tipAt = [](CXListCtrl& l, const QPoint& at) {
        QToolTip::hideText();
        EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, at, l.viewport()->mapToGlobal(at));
        QApplication::sendEvent(l.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(*list, cell.center()), full);
    list->SetItemText(1, 1, QStringLiteral("B"));
    EXPECT_EQ(tipAt(*list, cellCentre(*list, 1, 1)), QString()) << "a text that fits has no tip";

    auto tipped = makeList(1, true);
    tipped->SetItemText(0, 1, full);
    tipped->SetItemText(0, 2, full);
    // Both cells hold the same overlong text, so the different answers come from the column alone.
    EXPECT_EQ(tipAt(*tipped, cellCentre(*tipped, 0, 1)), QString());
    EXPECT_EQ(tipAt(*tipped, cellCentre(*tipped, 0, 2)), full);
    // The tool tip is shared by the whole application and would otherwise stay up for the next
    // test.
    QToolTip::hideText();
}

TEST(GridListVariant, DeleteRows)
{
    auto list = makeList(3);
    EXPECT_FALSE(list->DeleteItem(5));
    EXPECT_TRUE(list->DeleteItem(1));
    EXPECT_EQ(list->GetItemCount(), 2);
    // Rows below a deleted one move up: the former row 2 now answers at index 1.
    EXPECT_EQ(list->GetCellText(1, 0), "R2");
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
}
