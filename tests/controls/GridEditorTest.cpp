// In-place editors: opening rules, key filters, commits only on Enter, and
// the checked columns' values.
#include "GridFixture.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListFrameServices.h"
#include "controls/XListSpinBox.h"
#include "platform/ModalSeam.h"
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Low-cut table indexed by spin position. Position 0 reads OFF; the cases below pair entry 16 with
// 80Hz and 20 with 100Hz, so the frequency shown is five times the entry. Notices report the table
// entry in value, while the cell's spinValue holds the position.
const std::uint8_t kLcf[] = {0, 16, 20, 24};

// What the grid's owner was told, by kind.
struct Captured {
    NoticeLog log;
    // Makes the log the grid's owner, so only notices sent after construction are seen. A test
    // that passes another handle to SetNotifyWindow stops this log from filling.
    explicit Captured(CXListCtrl& g) { g.SetNotifyWindow(log.handle()); }
    void clear() { log.seen.clear(); }
    // Each call filters the whole log again and returns copies, so a result does not grow with
    // later notices; ask again after each action.
    std::vector<CellChangeRequest> edits() const { return log.cells(xlist::WM_XLISTCTRL_EDITBOX_CHANGE); }
    std::vector<CellChangeRequest> spins() const { return log.cells(xlist::WM_XLISTCTRL_SPIN_CHANGE); }
    std::vector<CellChangeRequest> combos() const { return log.cells(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE); }
    std::vector<CellChangeRequest> buttons() const { return log.cells(xlist::WM_XLISTCTRL_BUTTON_CLICKED); }
    std::vector<qint64> comboValues() const
    {
        // The value attached to a chosen entry travels in the notice's lParam, which the copied
        // request does not show.
        std::vector<qint64> out;
        for (const auto& n : log.of(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE))
            out.push_back(n.lParam);
        return out;
    }
    // A commit on several rows arrives as one group notice, so the size of this list counts
    // commits and not rows.
    std::vector<GroupControlRequest> multiSpins() const { return log.groups(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI); }
    std::vector<GroupControlRequest> multiCombos() const
    {
        return log.groups(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI);
    }
    std::vector<GroupControlRequest> multiButtons() const
    {
        return log.groups(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI);
    }
};

class GridEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Six rows but only five records: row 5 is the one without a record, which the refusal and
        // group cases rely on.
        grid = makeGrid(6, 5);
        for (int r = 0; r < 6; ++r) {
            // The numbers are minimum, maximum, position and step, then the unit, an optional
            // table and the longest text. Here the position is 12 in 0 to 21, moving by 3, and the
            // cell shows 12dB.
            grid->SetCellSpinEdit(r, 32, 1, "", 0, 21, 12, 3, "dB", {}, 2);
            grid->SetCellSpinEdit(r, 40, 1, "", 0, 30, 6, 2, "dB", {}, 2);
            // With a table the range counts positions: 0 to 3 covers the four entries of kLcf, and
            // position 1 shows 80Hz.
            grid->SetCellSpinEdit(r, 41, 1, "", 0, 3, 1, 1, "Hz", kLcf, 3);
            // A range of -1 to -1 makes a plain text cell: its edit box opens without a spin box.
            grid->SetCellSpinEdit(r, 5, 1, "NAME", -1, -1, 0, 0, "", {}, 16);
        }
    }
    // Opens the box the way a user does, with a click, and returns null when the grid shows none.
    // The pointer is good only while that box stays open.
    CXEditBox* openEdit(int row, int column)
    {
        clickCell(*grid, row, column);
        return grid->editors().shownEditBox();
    }
    // Types a text and commits it with Enter; true once the box is gone.
    bool typeAndEnter(int row, int column, const QString& text)
    {
        CXEditBox* box = openEdit(row, column);
        if (!box)
            return false;
        // The old text has to go first: in a cell limited to two characters, a box still holding
        // "12" would have no room for typed keys. An empty text therefore commits an empty entry.
        box->clear();
        QTest::keyClicks(box, text);
        // The guard must be taken before Enter, because the key leads to the box being destroyed.
        // QPointer then turns null by itself, while the raw pointer would dangle.
        QPointer<CXEditBox> guard(box);
        QTest::keyClick(box, Qt::Key_Return);
        // True also after a refused entry, since the box closes either way; callers must look at
        // the notices or messages to tell the outcomes apart.
        return waitUntil([&] { return guard.isNull(); });
    }
    std::unique_ptr<CXListCtrl> grid;
};

} // namespace

TEST_F(GridEditors, EditBoxOpensWithoutUnitAndFiltersKeys)
{
    CXEditBox* box = openEdit(1, 32);
    ASSERT_NE(box, nullptr);
    // The cell holds 12dB; the box offers the bare number so that the unit is not typed over.
    EXPECT_EQ(box->text(), "12");
    ASSERT_NE(box->spinBox(), nullptr);
    EXPECT_EQ(box->maxLength(), 2);
    // Widened so that the key filter alone decides the result. With the cell's limit of 2 the text
    // would stop after two letters.
    box->setMaxLength(16);
    box->clear();
    // Period and comma are dropped, letters become upper case and the exclamation mark passes.
    QTest::keyClicks(box, "a.b,c!");
    EXPECT_EQ(box->text(), "ABC!");

    // The placeholder for missing data must not become editable text, so the box opens empty.
    grid->SetItemText(2, 5, "<NO DATA>");
    box = openEdit(2, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->spinBox(), nullptr);

    // Same cell as in SetUp but at position 0, which opens as the word OFF rather than as a
    // number.
    grid->SetCellSpinEdit(3, 41, 1, "", 0, 3, 0, 1, "Hz", kLcf, 3);
    box = openEdit(3, 41);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "OFF");

    // No record on the row: no edit box.
    grid->CloseInPlaceControls();
    clickCell(*grid, 5, 5);
    EXPECT_EQ(grid->editors().shownEditBox(), nullptr);
}

TEST_F(GridEditors, EscapeOrFocusLossCommitsNothing)
{
    Captured seen(*grid);
    CXEditBox* box = openEdit(0, 5);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "X");
    QPointer<CXEditBox> guard(box);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));

    // A second widget is needed to take the focus away from the editor. It is shown first because
    // Qt does not move the focus to a hidden widget.
    QLineEdit other(grid.get());
    other.move(0, 0);
    other.show();
    box = openEdit(0, 5);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "Y");
    // Set before the focus moves, since losing it is what destroys the box.
    guard = box;
    other.setFocus();
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
    // Checked once for both ways of closing: neither the X before Escape nor the Y before the
    // focus change may be reported.
    EXPECT_TRUE(seen.edits().empty());
    EXPECT_EQ(grid->GetCellText(0, 5), "NAME");

    // Enter commits the typed text.
    ASSERT_TRUE(typeAndEnter(0, 5, "mic&1"));
    // Exactly one notice, although this is the third box opened on the cell. The ampersand comes
    // back single in both the notice and the cell text.
    ASSERT_EQ(seen.edits().size(), 1u);
    EXPECT_EQ(seen.edits()[0].kind, CellEditorKind::Edit);
    EXPECT_EQ(seen.edits()[0].text, "MIC&1");
    EXPECT_EQ(grid->GetCellText(0, 5), "MIC&1");
}

TEST_F(GridEditors, CheckedColumnsSingleRow)
{
    // Answers each message box with Ok, so a refused entry cannot leave the test waiting for a
    // user, and keeps the text and caption for the checks below.
    platform::ModalSeam::Script script([](QDialog&) { return int(QMessageBox::Ok); });
    Captured seen(*grid);
    struct Case { int column; const char* typed; const char* shown; int value; };
    // Typed numbers are clamped and then fall on a step of the cell. In steps of 3, 10 becomes 9;
    // 99 stops at the maximum 21; 7 lies halfway between 6 and 8 and goes up to 8. For the
    // low-cut, 90 lies halfway between 80 and 100 and goes up to 100Hz, whose table entry is 20.
    const Case cases[] = {{32, "10", "9dB", 9}, {32, "99", "21dB", 21}, {41, "90", "100Hz", 20},
                          {41, "OFF", "OFF", 0}, {40, "7", "8dB", 8}};
    for (const Case& c : cases) {
        // Emptied for each case so that the count of one below belongs to this entry alone.
        seen.clear();
        ASSERT_TRUE(typeAndEnter(0, c.column, c.typed)) << c.typed;
        ASSERT_EQ(seen.spins().size(), 1u) << c.typed;
        EXPECT_EQ(seen.spins()[0].kind, CellEditorKind::Spin);
        EXPECT_EQ(seen.spins()[0].text, c.shown);
        EXPECT_EQ(seen.spins()[0].value, c.value);
        EXPECT_EQ(grid->GetCellText(0, c.column), c.shown);
    }
    // The last low-cut entry was OFF, so the cell is back at position 0.
    EXPECT_EQ(grid->GetCell(0, 41)->spinValue, 0);
    // Rounding and clamping are silent; only entries that cannot be read as a value raise a
    // message.
    EXPECT_TRUE(script.messages().empty());

    // Refused entries: a message, nothing reported, the cell keeps its text.
    struct Bad { int column; const char* typed; const char* text; const char* caption; };
    // An empty entry and an unreadable one get different texts, and the low-cut column also names
    // OFF as allowed. The captions use the column names that the fixture sets.
    const Bad bad[] = {
        {32, "", "UNBAL Out ATT input value Error.\nThe input value is null. Please specify a value to number only",
         "UNBAL Out ATT input"},
        {40, "1A", "ATT input value Error.\n1A is not a valid entry. Please specify a value to number only.", "ATT input"},
        {41, "", "LCF input value Error.\nThe input value is null. Please specify a value to OFF or number only.",
         "LCF input"},
        {41, "OF", "LCF input value Error.\nOF is not a valid entry. Please specify a value to OFF or number only.",
         "LCF input"},
    };
    seen.clear();
    for (const Bad& b : bad) {
        // Read anew for each case, because the accepted entries above have changed the cells:
        // column 32, for example, now holds 21dB.
        const QString before = grid->GetCellText(0, b.column);
        ASSERT_TRUE(typeAndEnter(0, b.column, b.typed));
        ASSERT_FALSE(script.messages().empty());
        // Messages pile up over the loop, so the newest one belongs to this entry.
        EXPECT_EQ(script.messages().back().text, b.text);
        EXPECT_EQ(script.messages().back().caption, b.caption);
        EXPECT_EQ(grid->GetCellText(0, b.column), before);
    }
    EXPECT_TRUE(seen.spins().empty());
}

TEST_F(GridEditors, WithoutColumnRolesNoColumnIsChecked)
{
    platform::ModalSeam::Script script([](QDialog&) { return int(QMessageBox::Ok); });
    Captured seen(*grid);
    EXPECT_EQ(grid->IsUnbalOutAttEditable(0), 1);
    // Empty roles take away what marks columns 32, 40 and 41 as special. The cells keep their
    // ranges and units, so any difference below comes from the roles alone.
    grid->SetColumnRoles({});
    EXPECT_EQ(grid->IsUnbalOutAttEditable(0), 0);
    // The same entry in the same column is refused with a message while the roles are set. Here it
    // passes unchecked and is reported as a plain edit instead of a spin change.
    ASSERT_TRUE(typeAndEnter(0, 40, "1A"));
    EXPECT_TRUE(script.messages().empty());
    EXPECT_TRUE(seen.spins().empty());
    ASSERT_EQ(seen.edits().size(), 1u);
    EXPECT_EQ(seen.edits()[0].text, "1A");
    grid->header().UpdateHeaderToolTips();
    // With no role set, the tip is just the column's name.
    EXPECT_EQ(grid->header().toolTip(40), "ATT");
}

TEST_F(GridEditors, SpinArrowsReportAndClamp)
{
    Captured seen(*grid);
    CXEditBox* box = openEdit(0, 32);
    ASSERT_NE(box, nullptr);
    // The argument counts arrow steps, not units: one step of 3 takes 12 to 15. Unlike typed text,
    // a step is reported at once without Enter, and the notice carries the unit that the box
    // leaves out.
    box->spinBox()->OnDeltaPos(1);
    EXPECT_EQ(box->text(), "15");
    ASSERT_EQ(seen.spins().size(), 1u);
    EXPECT_EQ(seen.spins()[0].text, "15dB");
    EXPECT_EQ(seen.spins()[0].value, 15);
    // Eight steps down from 15 would reach -9; the fifth arrives at 0 and the rest must stay
    // there.
    for (int i = 0; i < 8; ++i)
        box->spinBox()->OnDeltaPos(-1);
    EXPECT_EQ(box->spinValue, 0);
    EXPECT_EQ(seen.spins().back().value, 0);
    // Leaving the box hands the spin text to the frame.
    grid->CloseInPlaceControls();
    // The box goes away through the event loop, not necessarily within the call above, hence the
    // wait.
    EXPECT_TRUE(waitUntil([&] { return GetInPlaceEditBox() == nullptr; }));
    EXPECT_EQ(XListFrameServices::lastPropertyListEditText(), "0");

    box = openEdit(0, 41);
    ASSERT_NE(box, nullptr);
    // Moves from position 1 to 2 of the table. The box shows 100, the notice text is 100Hz and the
    // value is entry 20.
    box->spinBox()->OnDeltaPos(1);
    EXPECT_EQ(box->text(), "100");
    EXPECT_EQ(seen.spins().back().text, "100Hz");
    EXPECT_EQ(seen.spins().back().value, 20);
}

TEST_F(GridEditors, MultiRowTypedValuesUseEachRowsRange)
{
    platform::ModalSeam::Script script([](QDialog&) { return int(QMessageBox::Ok); });
    Captured seen(*grid);
    // Row 1 has a narrower ATT range and a shorter low-cut table; row 2 is disabled in the column.
    const std::uint8_t shortLcf[] = {0, 16};
    // Column 40 of row 1 ends at 20, where row 0 goes to 30, so one typed number can give two
    // results.
    grid->SetCellSpinEdit(1, 40, 1, "", 0, 20, 6, 2, "dB", {}, 2);
    // The maximum position is 1 to match the two entries of the shorter table: OFF and 80Hz.
    grid->SetCellSpinEdit(1, 41, 1, "", 0, 1, 1, 1, "Hz", shortLcf, 3);
    clickCell(*grid, 0, 40);
    clickCell(*grid, 2, 40, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(*grid), (std::vector<int>{0, 1, 2}));
    // Disabled only after the clicks, so row 2 is still selected when Enter commits and has to be
    // left out of the group at that point.
    grid->EnableCell(2, 40, 0);
    CXEditBox* box = grid->editors().shownEditBox();
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, "99");
    QPointer<CXEditBox> guard(box);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    ASSERT_EQ(seen.multiSpins().size(), 1u);
    // Taken as a copy, because multiSpins() returns a temporary vector that is gone after this
    // statement.
    const GroupControlRequest g = seen.multiSpins()[0];
    EXPECT_EQ(g.kind, CellEditorKind::Spin);
    EXPECT_EQ(g.column, 40);
    EXPECT_EQ(groupRows(g), (std::vector<int>{0, 1}));
    EXPECT_EQ(grid->GetCellText(0, 40), "30dB");
    EXPECT_EQ(grid->GetCellText(1, 40), "20dB"); // not 98dB: clamped to the row's own range
    // The group has a single value field for rows that ended up different; it holds row 1's 20,
    // not row 0's 30.
    EXPECT_EQ(g.value, 20);

    // Low-cut: each row's own table and maximum.
    grid->EnableCell(2, 41, 0);
    clickCell(*grid, 0, 41);
    clickCell(*grid, 1, 41, Qt::ShiftModifier);
    box = grid->editors().shownEditBox();
    ASSERT_NE(box, nullptr);
    box->clear();
    // Row 0 finds 120Hz at position 3 of its table; row 1 can go no further than its last entry,
    // 80Hz.
    QTest::keyClicks(box, "120");
    guard = box;
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    ASSERT_EQ(seen.multiSpins().size(), 2u);
    EXPECT_EQ(grid->GetCellText(0, 41), "120Hz");
    EXPECT_EQ(grid->GetCellText(1, 41), "80Hz");
    EXPECT_EQ(seen.multiSpins()[1].value, 16);
    // For the low-cut the notice carries both forms of row 1's result: table entry 16 in value and
    // the frequency, 5 * 16 = 80, here.
    EXPECT_EQ(seen.multiSpins()[1].secondValue, 80);

    // Spin steps on several rows: each row limited to its own range and table.
    clickCell(*grid, 0, 41);
    clickCell(*grid, 1, 41, Qt::ShiftModifier);
    box = grid->editors().shownEditBox();
    ASSERT_NE(box, nullptr);
    // Calls the commit directly with a target position, the same for both rows. Position 3 exists
    // in row 0's table, while row 1 is held at its maximum of 1.
    grid->commits().spinBoxChanging(3);
    ASSERT_EQ(seen.multiSpins().size(), 3u);
    EXPECT_EQ(grid->GetCell(0, 41)->spinValue, 3);
    EXPECT_EQ(grid->GetCell(1, 41)->spinValue, 1);
    EXPECT_EQ(seen.multiSpins()[2].value, 16);
    EXPECT_EQ(seen.multiSpins()[2].text, "80Hz");

    // ATT spin steps: each row within its own range as well.
    grid->EnableCell(2, 40, 1);
    clickCell(*grid, 0, 40);
    clickCell(*grid, 1, 40, Qt::ShiftModifier);
    ASSERT_NE(grid->editors().shownEditBox(), nullptr);
    // The number is the new position and not a step: row 0 goes from 30 to 26, and row 1 stays at
    // its limit of 20.
    grid->commits().spinBoxChanging(26);
    ASSERT_EQ(seen.multiSpins().size(), 4u);
    EXPECT_EQ(grid->GetCell(0, 40)->spinValue, 26);
    EXPECT_EQ(grid->GetCell(1, 40)->spinValue, 20);
    // Row 2 is enabled again by now, so it is missing here only because it is not selected.
    EXPECT_EQ(groupRows(seen.multiSpins()[3]), (std::vector<int>{0, 1}));
}

TEST_F(GridEditors, DropDownChoices)
{
    Captured seen(*grid);
    const QStringList entries{"LOW", "MID", "HIGH"};
    const std::vector<int> values{10, 20, 30};
    for (int r = 0; r < 6; ++r)
        grid->SetCellCombo(r, 36, &entries, 1, 0, &values, 1);
    clickCell(*grid, 1, 36);
    CXComboBox* combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    // One key press moves from LOW to MID, commits it and closes the list. The notice brings 20,
    // the value at the same index as MID.
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(seen.combos().size(), 1u);
    EXPECT_EQ(seen.combos()[0].row, 1);
    EXPECT_EQ(seen.combos()[0].text, "MID");
    EXPECT_EQ(seen.comboValues()[0], 20);
    EXPECT_EQ(grid->editors().shownComboBox(), nullptr);

    // With the last entry current the down arrow does nothing.
    grid->SetItemText(2, 36, "HIGH");
    clickCell(*grid, 2, 36);
    combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    // The current entry is found from the cell's text, so HIGH opens at index 2.
    EXPECT_EQ(combo->currentIndex(), 2);
    QTest::keyClick(combo, Qt::Key_Down);
    // Still the one notice from row 1: a key that changes nothing must not report a choice.
    EXPECT_EQ(seen.combos().size(), 1u);

    // One row selected but the anchor elsewhere: still a one-row choice, the row stays selected.
    clickCell(*grid, 3, 36);
    clickCell(*grid, 1, 36, Qt::ControlModifier);
    clickCell(*grid, 3, 36, Qt::ControlModifier); // deselects row 3: the anchor stays there
    ASSERT_EQ(selectedRows(*grid), (std::vector<int>{1}));
    // These two checks pin down the setup: the anchor is on a row that is no longer selected.
    // Without that, the case would be an ordinary one-row choice.
    ASSERT_EQ(grid->selection().GetAnchorRow(), 3);
    ASSERT_EQ(grid->selection().GetCurrentRow(), 1);
    grid->editors().showComboBox(1, 36, -1);
    combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(seen.combos().size(), 2u);
    EXPECT_EQ(seen.combos()[1].row, 1);
    // The choice must follow the selected rows and not the distance between anchor and current
    // row, so no group notice may appear.
    EXPECT_TRUE(seen.multiCombos().empty());
    EXPECT_EQ(selectedRows(*grid), (std::vector<int>{1}));

    // Two rows selected, one without a record: a group of one row.
    clickCell(*grid, 4, 36);
    clickCell(*grid, 5, 36, Qt::ControlModifier);
    grid->editors().showComboBox(5, 36, 4);
    combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(seen.multiCombos().size(), 1u);
    EXPECT_EQ(groupRows(seen.multiCombos()[0]), (std::vector<int>{4}));
    // The row the list was opened on is named here even though it has no record and is not among
    // the group's rows.
    EXPECT_EQ(seen.multiCombos()[0].firstRow, 5);
}

TEST_F(GridEditors, ColumnTwoChoiceCarriesItsValueRecord)
{
    Captured seen(*grid);
    const QStringList entries{"GP01", "GP02", "GP03"};
    // Runs parallel to the entries: index 1 is both GP02 and the record {2, 20, 200}.
    const std::vector<ValueRecord> records{{1, 10, 100}, {2, 20, 200}, {3, 30, 300}};
    ASSERT_EQ(grid->SetColumn2Combo(0, 0, entries, &records), 1);
    clickCell(*grid, 0, 2);
    CXComboBox* combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    // Read from the log itself, because the helpers of Captured return the requests without the
    // value record.
    const auto notices = seen.log.of(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE);
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_TRUE(notices[0].record.has_value());
    EXPECT_EQ(*notices[0].record, (ValueRecord{2, 20, 200}));
    EXPECT_EQ(notices[0].cell->text, "GP02");

    // A list closed without a choice (value mode 0) reports its cell and the row's record.
    const QStringList levels{"LOW", "HIGH"};
    grid->SetCellComboStrings(1, 36, 1, 0, levels, 1);
    clickCell(*grid, 1, 36);
    combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    EXPECT_EQ(grid->IsComboDroppedAt(1, 36), 1);
    combo->hidePopup();
    // Waits because the close-up notice may come only after hidePopup() has returned and events
    // have run.
    ASSERT_TRUE(waitUntil([&] { return !seen.log.of(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP).empty(); }));
    const auto closeUp = seen.log.of(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP)[0];
    EXPECT_EQ(closeUp.cell->row, 1);
    EXPECT_EQ(closeUp.cell->text, "");
    // The pointer must be the very record that makeGrid attached to row 1, not a copy of it.
    EXPECT_EQ(closeUp.rowRecord, grid->GetRowObject(1));
    EXPECT_EQ(grid->IsComboDroppedAt(1, 36), 0);
}

TEST_F(GridEditors, InputLevelOffersLongestList)
{
    const QStringList shortList{"A", "B"};
    const QStringList longList{"A", "B", "C", "D"};
    grid->SetCellComboStrings(0, 38, 1, 0, shortList, 1);
    grid->SetCellComboStrings(1, 38, 1, 0, longList, 1);
    grid->SetCellComboStrings(2, 38, 1, 0, shortList, 1);
    grid->editors().showComboBox(2, 38, 0);
    ASSERT_NE(grid->editors().shownComboBox(), nullptr);
    // Row 2 itself has two entries, yet the box offers the four of row 1.
    EXPECT_EQ(grid->editors().shownComboBox()->count(), 4);
    // Disables row 1 in column 0, not in column 38. That is enough for its list to no longer
    // count, so two entries remain.
    grid->EnableCell(1, 0, 0);
    grid->editors().showComboBox(2, 38, 0);
    EXPECT_EQ(grid->editors().shownComboBox()->count(), 2);
}

TEST_F(GridEditors, ButtonClicks)
{
    Captured seen(*grid);
    for (int r = 0; r < 4; ++r) {
        // Row 1 gets a null text on purpose; an empty cell is left out of a button group later on.
        const QString text = r == 1 ? QString() : QStringLiteral("Reset");
        grid->SetCellButton(r, 43, &text, r == 0 ? "..." : "Reset");
    }
    clickCell(*grid, 0, 43);
    CXButton* button = grid->editors().shownButton();
    ASSERT_NE(button, nullptr);
    // The "..." button is narrow and sits at the right edge of its cell, leaving the rest of the
    // cell visible.
    EXPECT_EQ(button->width(), 17);
    QRect cell;
    grid->GetCellRect(0, 43, &cell);
    EXPECT_EQ(button->geometry().right(), cell.right());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(seen.buttons().size(), 1u);
    EXPECT_EQ(seen.buttons()[0].kind, CellEditorKind::Button);

    // Three rows: one with an empty cell, one disabled: a group of one.
    grid->EnableCell(3, 43, 0);
    clickCell(*grid, 1, 43);
    clickCell(*grid, 2, 43, Qt::ControlModifier);
    clickCell(*grid, 3, 43, Qt::ControlModifier);
    // Opened by a direct call on row 2, because the last click went to the disabled cell of row 3.
    grid->editors().showButton(2, 43);
    button = grid->editors().shownButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), 50);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(seen.multiButtons().size(), 1u);
    EXPECT_EQ(groupRows(seen.multiButtons()[0]), (std::vector<int>{2}));
}

namespace {
// An owner that opens other editors and runs the event loop while it handles a notice.
class BusyOwner : public QObject, public platform::MessageTarget {
public:
    // Not owned; it must be set before the first notice arrives, as onMessage uses it unchecked.
    CXListCtrl* grid = nullptr;
    int handled = 0;

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        // Message numbers are handed out at run time, so they are looked up through
        // xlist::message() and cannot be case labels.
        if (m.id == xlist::message(xlist::WM_XLISTCTRL_EDITBOX_CHANGE)
            || m.id == xlist::message(xlist::WM_XLISTCTRL_BUTTON_CLICKED)) {
            ++handled;
            // Opening these two editors replaces the one whose notice is still being handled
            // further up the call stack.
            grid->ShowEditBox(1, 5);
            grid->editors().showButton(1, 43);
            // Lets queued events run inside the handler, so the grid must cope with its editors
            // changing before the notice returns.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
        return 0;
    }
};
} // namespace

TEST_F(GridEditors, OwnerMayReplaceEditorsWhileHandlingTheirNotice)
{
    BusyOwner owner;
    owner.grid = grid.get();
    grid->SetNotifyWindow(owner.handle());
    const QString reset = "Reset";
    grid->SetCellButton(0, 43, &reset, "Reset");
    grid->SetCellButton(1, 43, &reset, "Reset");
    // The guard in typeAndEnter follows the first box only, so it succeeds although the owner has
    // opened another one meanwhile.
    ASSERT_TRUE(typeAndEnter(0, 5, "ABC"));
    clickCell(*grid, 0, 43);
    ASSERT_NE(grid->editors().shownButton(), nullptr);
    QTest::mouseClick(grid->editors().shownButton(), Qt::LeftButton);
    // One notice for the edit and one for the button: opening editors from the handler must not
    // cause further ones.
    EXPECT_EQ(owner.handled, 2);
    grid->CloseInPlaceControls();
    // The editors opened by the owner have to disappear too, not just those the test opened.
    EXPECT_TRUE(waitUntil([] { return GetInPlaceEditBox() == nullptr && GetInPlaceButton() == nullptr; }));
}
