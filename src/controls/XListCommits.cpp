/*
 * Turns what happens in an in-place editor into cell updates and notices for the grid's owner. The
 * grid's message handler calls in here; each handler finds the editor's cell again, gives up with
 * 0 if the editor, cell or selection is missing, and then reports either one row or the whole
 * selection. Typed and spun values pass from position to value to shown text, using each cell's
 * own range. The owner may open or close editors while it handles a notice, so handlers hold the
 * reporting editor weakly and drop it afterwards only if it is still the current one.
 */
#include "controls/XListCommits.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include "controls/XListSpinValues.h"
#include <algorithm>

namespace {
// The last position in the cell's range that shows the same low-cut entry.
int lastPositionWithEntry(const XListCellData& cell, int entry)
{
    // The cell's present position is the answer when no position shows the entry.
    int found = cell.spinValue;
    // The scan doesn't stop at the first match, so the highest position wins: with entries 0, 0,
    // 20, 20, 30 at positions 0 to 4, entry 20 gives 3. If spinMax lies below spinMin, spinMin
    // alone is tried.
    for (int k = cell.spinMin; k <= std::max(cell.spinMin, cell.spinMax); ++k)
        if (spinValueAt(XListValueKind::LowCut, cell, k) == entry)
            found = k;
    return found;
}
} // namespace

int XListCommits::gatherGroupRows(GroupControlRequest& group, const std::function<bool(int)>& accepts) const
{
    // A selected row takes part when it has a record and its cell in the
    // current column is enabled; the others are left out of the count.
    group.rowCount = m_grid.GetSelectedCount();
    int taken = 0;
    for (int r = 0; r < m_grid.GetItemCount(); ++r) {
        if (!m_grid.IsRowSelected(r))
            continue;
        // The order matters: `accepts` is asked only about rows that have a record and an enabled
        // cell. Rows past kMaxChannelRows are dropped from the report too.
        if (!m_grid.hasRecord(r) || !m_grid.IsCellEnabled(r, m_grid.selection().m_currentColumn) || (accepts && !accepts(r))
            || taken >= kMaxChannelRows) {
            // The count starts at the number of selected rows and loses one for each row refused:
            // five selected with one disabled leaves 4, and the row list is filled without a gap.
            --group.rowCount;
            continue;
        }
        group.rows[taken++] = r;
    }
    return taken;
}

int XListCommits::gatherSpinGroup(GroupControlRequest& group, int column) const
{
    group.kind = CellEditorKind::Spin;
    group.column = m_grid.selection().m_currentColumn;
    // Rows without a cell in `column` are refused here, which is why commitTypedGroup() and
    // spinGroup() may dereference cellAt() for each gathered row.
    return gatherGroupRows(group, [&](int r) { return m_grid.cellAt(r, column) != nullptr; });
}

bool XListCommits::validateSpinText(const QString& text, int column)
{
    const XListColumnRoles::Checked* checked = m_grid.m_columnRoles.checkOf(column);
    // A column without a check accepts any text.
    return !checked || checkTypedText(*checked, text);
}

// ---------------------------------------------------------------- edit box

int XListCommits::editBoxChange()
{
    const int row = m_grid.m_editors.edit().row();
    const int column = m_grid.m_editors.edit().column();
    XListCellData* cell = m_grid.cellAt(row, column);
    if (!m_grid.m_editors.edit().editor() || m_grid.GetSelectedCount() < 1 || !m_grid.cellAt(row, 0) || !cell)
        return 0;
    // The text is copied before anything is reported, because the box may be gone by the time the
    // owner returns.
    const QPointer<CXEditBox> reporting = m_grid.m_editors.edit().editor();
    const QString text = reporting->text();
    // A single row goes by its column's role, a group by the unit of the edited cell. A group
    // whose unit has no value kind is reported as plain text, and its cells are not written here.
    if (m_grid.GetSelectedCount() == 1)
        commitTypedRow(row, column, text, *cell);
    else if (valueKindOfUnit(cell->unit))
        commitTypedGroup(column, text);
    else
        commitTextGroup(text);
    m_grid.InvalidateCell(row, column);
    // The owner may have opened another editor meanwhile: that one stays.
    if (m_grid.m_editors.edit().editor() == reporting)
        m_grid.m_editors.closeEditBox();
    return 0;
}

void XListCommits::commitTypedRow(int row, int column, const QString& text, XListCellData& cell)
{
    const XListColumnRoles::Checked* checked = m_grid.m_columnRoles.checkOf(column);
    if (!checked) {
        m_grid.SetItemText(row, column, text);
        notifyCell(xlist::WM_XLISTCTRL_EDITBOX_CHANGE,
                   {.kind = CellEditorKind::Edit, .row = row, .column = column, .text = text}, 0);
        return;
    }
    // Refused text leaves the cell as it was and sends no notice; editBoxChange() still closes the
    // box afterwards.
    if (!checkTypedText(*checked, text))
        return;
    // The text shown is rebuilt from the position found, not taken from the input, so the cell
    // displays the value it really holds.
    const int position = typedPosition(checked->kind, cell, typedValue(text));
    const int value = spinValueAt(checked->kind, cell, position);
    const QString shown = spinText(checked->kind, value, cell.unit);
    m_grid.SetItemText(row, column, shown);
    // Several positions can show the same low-cut entry. Storing the last of them means that any
    // higher position in the range shows a different entry.
    cell.spinValue = checked->kind == XListValueKind::LowCut ? lastPositionWithEntry(cell, value) : position;
    notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE,
               {.kind = CellEditorKind::Spin, .row = row, .column = column, .value = value, .text = shown},
               platform::LParam(m_grid.handle()));
}

void XListCommits::commitTypedGroup(int column, const QString& text)
{
    // The text is checked once, before any row is touched, so refused text changes no row of the
    // group.
    if (!validateSpinText(text, column))
        return;
    const XListColumnRoles::Checked* checked = m_grid.m_columnRoles.checkOf(column);
    const int typed = typedValue(text);
    GroupControlRequest group;
    const int taken = gatherSpinGroup(group, column);
    for (int i = 0; i < taken; ++i) {
        XListCellData& cell = *m_grid.cellAt(group.rows[i], column);
        // Unit, value and text are overwritten on each pass, so the notice carries those of the
        // last row gathered. Without a column check only the unit is filled in and no cell
        // changes, yet the notice still goes out.
        group.unit = knownUnit(cell.unit);
        if (!checked)
            continue;
        // Each row's own range and table: they differ per transmitter.
        const int position = typedPosition(checked->kind, cell, typed);
        const int value = spinValueAt(checked->kind, cell, position);
        group.text = spinText(checked->kind, value, cell.unit);
        m_grid.SetItemText(group.rows[i], column, group.text);
        if (checked->kind == XListValueKind::LowCut) {
            group.value = value;
            // Low-cut notices also carry five times the value: 16 is sent with 80.
            group.secondValue = value * 5;
            cell.spinValue = position;
        } else {
            group.value = std::max(value, 0);
            cell.spinValue = group.value;
        }
    }
    notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(m_grid.handle()));
}

void XListCommits::commitTextGroup(const QString& text)
{
    GroupControlRequest group;
    group.kind = CellEditorKind::Edit;
    group.column = m_grid.selection().m_currentColumn;
    group.text = text;
    // No cell text is written for these rows; the owner gets the row list and the text.
    gatherGroupRows(group);
    notifyGroup(xlist::WM_XLISTCTRL_EDITBOX_CHANGE_MULTI, group, 0);
}

// ---------------------------------------------------------------- spin arrows

int XListCommits::spinBoxChanging(int v)
{
    XListCellData* editCell = m_grid.cellAt(m_grid.m_editors.edit().row(), m_grid.m_editors.edit().column());
    if (!m_grid.m_editors.edit().editor() || m_grid.GetSelectedCount() < 1 || !editCell)
        return 0;
    // This is a position in the cell's range, not the value shown; spinValueAt() makes the
    // conversion.
    editCell->spinValue = v;
    const QString unit = editCell->unit;
    const std::optional<XListValueKind> kind = valueKindOfUnit(unit);
    // With one row selected, a unit without a value kind keeps the new position but sends nothing.
    // A group is reported either way.
    if (m_grid.GetSelectedCount() > 1) {
        spinGroup(v, kind, unit);
    } else if (kind) {
        const int value = spinValueAt(*kind, *editCell, v);
        notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE,
                   {.kind = CellEditorKind::Spin, .row = m_grid.m_editors.edit().row(), .column = m_grid.m_editors.edit().column(), .value = value,
                    .text = spinText(*kind, value, unit)},
                   platform::LParam(m_grid.handle()));
    }
    return 0;
}

void XListCommits::spinGroup(int position, std::optional<XListValueKind> kind, const QString& unit)
{
    const int column = m_grid.m_editors.edit().column();
    GroupControlRequest group;
    const int taken = gatherSpinGroup(group, column);
    for (int i = 0; i < taken; ++i) {
        group.unit = knownUnit(unit);
        if (!kind)
            continue;
        // Each row limited to its own range (and table): they differ per transmitter.
        XListCellData& cell = *m_grid.cellAt(group.rows[i], column);
        const bool lowCut = *kind == XListValueKind::LowCut;
        // Position 12 becomes 10 in a row that ends at 10 and stays 12 in a row that ends at 30.
        // Other than for low cut, a negative position is first raised to 0.
        const int own = clampToRange(cell, lowCut ? position : std::max(position, 0));
        cell.spinValue = own;
        group.value = spinValueAt(*kind, cell, own);
        if (lowCut)
            group.secondValue = group.value * 5;
        // Unlike a typed group change, this writes no cell text: the cells get their new position,
        // and the text of the last row travels in the notice.
        group.text = spinText(*kind, group.value, unit);
    }
    // The box takes no arrows while the owner handles the change.
    if (CXEditBox* box = m_grid.m_editors.edit().editor())
        box->setEnabled(false);
    notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(m_grid.handle()));
    // The editor is looked up again because the owner may have closed or replaced the box during
    // the notice.
    if (CXEditBox* box = m_grid.m_editors.edit().editor())
        box->setEnabled(true);
}

// ---------------------------------------------------------------- drop-down list

int XListCommits::comboBoxChange(int key)
{
    CXComboBox* combo = m_grid.m_editors.combo().editor();
    const int index = combo ? combo->currentIndex() : -1;
    // An index of -1 means that nothing is chosen.
    if (!combo || m_grid.GetSelectedCount() < 1 || index < 0)
        return 0;
    const QString text = combo->itemText(index);
    const int row = m_grid.m_editors.combo().row();
    const int column = m_grid.m_editors.combo().column();
    const XListCellData* cell = m_grid.cellAt(row, column);
    if (text.isEmpty() || !cell)
        return 0;
    const QPointer<CXComboBox> reporting = combo;
    const int mode = cell->valueMode;
    // Mode 0 sends the item's data as the value; mode 1 sends the cell's record at the same index
    // instead.
    const qint64 value = mode == 0 ? combo->itemData(index).toLongLong() : 0;
    std::optional<ValueRecord> record;
    // The record is copied now, so it stays valid whatever the steps below do to the cell. An
    // index beyond the records is still reported, without a record.
    if (mode == 1 && index < int(cell->valueRecords.size()))
        record = cell->valueRecords[size_t(index)];
    // Tab moves on before the choice is reported, so the report uses the row and column saved
    // above.
    if (key == 9)
        m_grid.m_editors.moveToNextEditable(row, column);
    if (m_grid.GetSelectedCount() == 1 && m_grid.selection().m_anchorRow != m_grid.selection().m_currentRow)
        m_grid.selection().ReselectAnchorRange(row);
    if (mode == 0 || mode == 1)
        reportChoice(row, column, text, value, record ? &*record : nullptr);
    // The box is forgotten rather than destroyed: it is still inside its own OnSelChange() and
    // closes itself once this message returns. A box opened meanwhile is left alone.
    if (m_grid.m_editors.combo().editor() == reporting) {
        m_grid.m_editors.setDropped(false);
        m_grid.m_editors.combo().forget();
    }
    return 0;
}

void XListCommits::reportChoice(int row, int column, const QString& text, qint64 value, const ValueRecord* record)
{
    if (m_grid.GetSelectedCount() == 1) {
        notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE,
                   {.kind = CellEditorKind::DropDown, .row = row, .column = column, .text = text}, value, record);
        return;
    }
    GroupControlRequest group;
    group.kind = CellEditorKind::DropDown;
    group.column = m_grid.selection().m_currentColumn;
    // The row list holds the rows that take the change; the row where the choice was made is
    // passed separately.
    group.firstRow = row;
    group.text = text;
    gatherGroupRows(group);
    notifyGroup(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI, group, value, record);
}

int XListCommits::comboBoxDropDown()
{
    m_grid.m_editors.setDropped(true);
    return 0;
}

int XListCommits::comboBoxCloseUp()
{
    // The dropped state is cleared before the checks, so it is reset even when nothing is
    // reported.
    m_grid.m_editors.setDropped(false);
    const int row = m_grid.m_editors.combo().row();
    const XListCellData* cell = m_grid.cellAt(row, m_grid.m_editors.combo().column());
    // After a choice comboBoxChange() has already forgotten the box, so the later close-up message
    // stops here and only a plain close is reported.
    if (!m_grid.m_editors.combo().editor() || !cell || cell->valueMode != 0)
        return 0;
    // The row's object id is read from column 0, whichever column the list was opened in.
    notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP,
               {.kind = CellEditorKind::DropDown, .row = row, .column = m_grid.m_editors.combo().column()},
               m_grid.cellAt(row, 0)->rowObjectId, nullptr, m_grid.GetRowObject(row));
    return 0;
}

// ---------------------------------------------------------------- button

int XListCommits::buttonClicked()
{
    if (!m_grid.m_editors.button().editor() || m_grid.GetSelectedCount() < 1)
        return 0;
    const int row = m_grid.m_editors.button().row();
    const int column = m_grid.m_editors.button().column();
    const QPointer<CXButton> reporting = m_grid.m_editors.button().editor();
    const QString text = m_grid.GetCellText(row, column);
    // An empty cell has no button to press, so the button is closed without a report.
    if (text.isEmpty()) {
        m_grid.m_editors.closeButton();
        return 0;
    }
    m_grid.InvalidateCell(row, column);
    if (m_grid.GetSelectedCount() == 1) {
        notifyCell(xlist::WM_XLISTCTRL_BUTTON_CLICKED,
                   {.kind = CellEditorKind::Button, .row = row, .column = column, .text = text}, 0);
    } else {
        GroupControlRequest group;
        group.kind = CellEditorKind::Button;
        group.column = m_grid.selection().m_currentColumn;
        group.text = text;
        // A row whose cell shows nothing has no button to press.
        gatherGroupRows(group, [&](int r) { return !m_grid.GetCellText(r, m_grid.selection().m_currentColumn).isEmpty(); });
        notifyGroup(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI, group, 0);
    }
    // A button that the owner opened while handling the click stays registered.
    if (m_grid.m_editors.button().editor() == reporting)
        m_grid.m_editors.button().forget();
    return 0;
}

platform::Result XListCommits::notifyCell(xlist::Msg which, const CellChangeRequest& request, platform::LParam lParam,
                                        const ValueRecord* record, void* rowRecord)
{
    auto notice = std::make_unique<XListCellNotice>();
    // The notice takes its own copies of the request and the record and moves into the message, so
    // it doesn't depend on the caller's locals.
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    notice->rowRecord = rowRecord;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(notifyWindow(), m);
}

platform::Result XListCommits::notifyGroup(xlist::Msg which, const GroupControlRequest& request,
                                         platform::LParam lParam, const ValueRecord* record)
{
    auto notice = std::make_unique<XListGroupNotice>();
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(notifyWindow(), m);
}


platform::Handle XListCommits::notifyWindow() const
{
    // A window that was set explicitly wins over the search through the parents.
    if (m_notifyWindow != platform::kNoHandle)
        return m_notifyWindow;
    // The climb passes over parents that take no messages, so the nearest ancestor that does is
    // notified. Without one the result is kNoHandle.
    for (QWidget* w = m_grid.parentWidget(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<platform::MessageTarget*>(w))
            return target->handle();
    return platform::kNoHandle;
}
