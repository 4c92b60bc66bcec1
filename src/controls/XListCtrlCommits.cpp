// What the grid reports when an editor commits: one-row changes, group
// changes over the selected rows, and the checks of typed values.
#include "controls/XListCtrl.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include "controls/XListHelpers.h"
#include "controls/MessageBox.h"
#include <algorithm>

namespace {
// Reduces a cell's unit to the two that group notices carry; any other unit is reported as empty.
QString knownUnit(const QString& unit)
{
    return unit == u"dB" || unit == u"Hz" ? unit : QString();
}

// Signs, spaces and decimal points fail, so "-5" is rejected. An empty text passes, which is why
// ValidateSpinText tests for that first.
bool digitsOnly(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A typed value of at most a few digits; longer input is taken as a large number.
int typedValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // Conversion fails for "OFF", which counts as 0, and for digit strings too long for 64 bits,
    // which get the same ceiling as the clamp below.
    if (!ok)
        return text == u"OFF" ? 0 : 1000000;
    // Limited before the cast, since a value beyond int would not survive the narrowing.
    return int(std::clamp<qlonglong>(v, -1000000, 1000000));
}

void showCheckMessage(const QString& text, const QString& caption)
{
    ShowMessageBox(text, caption, MsgIconError, MsgButtonsOk);
}
} // namespace

// Checks columns 32, 40 and 41 and passes any other column unseen. Column 41 alone also takes
// "OFF", in exactly that spelling. On failure the user has already been told when this returns, so
// callers just skip the change.
bool CXListCtrl::ValidateSpinText(const QString& text, int column)
{
    QString name;
    if (column == 32)
        name = QStringLiteral("UNBAL Out ATT");
    else if (column == 40)
        name = QStringLiteral("ATT");
    else if (column == 41)
        name = QStringLiteral("LCF");
    else
        return true;
    const QString caption = name + QStringLiteral(" input");
    const bool lcf = column == 41;
    if (text.isEmpty()) {
        showCheckMessage(
                         name + (lcf ? QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to OFF or number only.")
                                     : QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to number only")),
                         caption);
        return false;
    }
    if (digitsOnly(text) || (lcf && text == u"OFF"))
        return true;
    showCheckMessage(
                     name + QStringLiteral(" input value Error.\n%1 is not a valid entry. Please specify a value to ").arg(text)
                         + (lcf ? QStringLiteral("OFF or number only.") : QStringLiteral("number only.")),
                     caption);
    return false;
}

// Commits the text of the open edit box. With one row selected the edited cell is changed and
// reported by notifyCell; with several, one notifyGroup covers them all. A text that fails
// validation is neither stored nor reported, but the editor still closes and the cell keeps its
// old text. The result is 0 in all cases.
int CXListCtrl::OnEditBoxChange(int /*key*/)
{
    if (!m_edit || GetSelectedCount() < 1 || !cellAt(m_editRow, 0))
        return 0;
    // Copied up front because the notices are sent synchronously: the owner may close or replace
    // the editor before they return, and the members would then describe another cell. The
    // QPointer turns null if the widget is destroyed.
    const int editRow = m_editRow;
    const int editColumn = m_editColumn;
    const QPointer<CXEditBox> reporting = m_edit;
    const QString text = m_edit->text();
    XListCellData* editCell = cellAt(editRow, editColumn);
    if (!editCell)
        return 0;

    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.row = editRow;
        request.column = editColumn;
        request.text = text;
        if (editColumn == 32 || editColumn == 40) {
            request.kind = CellEditorKind::Spin;
            if (ValidateSpinText(text, editColumn)) {
                // A step below 1 is raised to 1 before rounding.
                int v = RoundToStep(typedValue(text), std::max(1, editCell->spinStep));
                // Clamping comes after rounding, so the result stays in range even when the limit
                // is not a multiple of the step: with a range of 0 to 30, a rounded 35 becomes 30.
                // The inner max keeps the upper bound from falling below the lower, which
                // std::clamp requires.
                v = std::clamp(v, editCell->spinMin, std::max(editCell->spinMin, editCell->spinMax));
                const QString shown = QString::number(v) + editCell->unit;
                // Text and spinValue are stored before the notice goes out, so an owner that reads
                // the cell in its handler sees the new value.
                SetItemText(editRow, editColumn, shown);
                request.text = shown;
                request.value = v;
                editCell->spinValue = v;
                notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
            }
        } else if (editColumn == 41) {
            request.kind = CellEditorKind::Spin;
            if (ValidateSpinText(text, editColumn)) {
                const int hi = std::max(editCell->spinMin, editCell->spinMax);
                // For column 41 spinMin and spinMax bound positions in lcfTable, not values. The
                // typed number is turned into a position, limited, and read back as an entry, so
                // what is shown and reported is the table's value, not the typed one.
                int i = LcfValueToIndex(typedValue(text), editCell->spinMax, editCell->lcfTable);
                i = std::clamp(i, editCell->spinMin, hi);
                const int e = LcfEntry(editCell->lcfTable, i);
                const QString shown = LcfText(e, editCell->unit);
                SetItemText(editRow, editColumn, shown);
                request.text = shown;
                request.value = e;
                // When the table repeats an entry, the last matching position wins: with equal
                // entries at 3 and 4, spinValue ends at 4.
                for (int k = editCell->spinMin; k <= hi; ++k)
                    if (LcfEntry(editCell->lcfTable, k) == e)
                        editCell->spinValue = k;
                notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
            }
        } else {
            request.kind = CellEditorKind::Edit;
            SetItemText(editRow, editColumn, text);
            notifyCell(xlist::WM_XLISTCTRL_EDITBOX_CHANGE, request, 0);
        }
    } else {
        GroupControlRequest group;
        group.rowCount = GetSelectedCount();
        group.column = m_currentColumn;
        int taken = 0;
        int skipped = 0;
        // A row takes part when it is selected, has a record and its cell in the current column is
        // enabled.
        auto qualifies = [this](int r) {
            return IsRowSelected(r) && hasRecord(r) && IsCellEnabled(r, m_currentColumn);
        };
        // The edited cell's unit decides here whether the text is a number, whereas the single-row
        // case goes by column.
        if (editCell->unit == u"dB" || editCell->unit == u"Hz") {
            if (ValidateSpinText(text, editColumn)) {
                const int typed = typedValue(text);
                QString lastShown;
                for (int r = 0; r < GetItemCount(); ++r) {
                    if (!IsRowSelected(r))
                        continue;
                    XListCellData* cell = cellAt(r, editColumn);
                    // taken is tested before it indexes rows, so no more than kMaxChannelRows are
                    // written. Rows left out are counted and subtracted below: with 5 selected and
                    // 1 disabled, 4 are listed and rowCount becomes 4.
                    if (!qualifies(r) || !cell || taken >= kMaxChannelRows) {
                        ++skipped;
                        continue;
                    }
                    group.rows[taken++] = r;
                    // The notice has one unit, value and text for the whole group, overwritten on
                    // each pass, so it ends up with those of the last row taken. The values of the
                    // other rows must be read from their cells.
                    group.unit = knownUnit(cell->unit);
                    const int hi = std::max(cell->spinMin, cell->spinMax);
                    if (editColumn == 32 || editColumn == 40) {
                        // Each row's own range (also for ATT, which may differ per transmitter).
                        int v = RoundToStep(typed, std::max(1, cell->spinStep));
                        v = std::clamp(v, cell->spinMin, hi);
                        group.value = v < 1 ? 0 : v;
                        lastShown = QString::number(v) + cell->unit;
                        SetItemText(r, editColumn, lastShown);
                        cell->spinValue = group.value;
                    } else if (editColumn == 41) {
                        int i = LcfValueToIndex(typed, cell->spinMax, cell->lcfTable);
                        i = std::clamp(i, cell->spinMin, hi);
                        const int e = LcfEntry(cell->lcfTable, i);
                        lastShown = LcfText(e, cell->unit);
                        SetItemText(r, editColumn, lastShown);
                        group.value = e;
                        group.secondValue = e * 5;
                        cell->spinValue = i;
                    }
                }
                group.text = lastShown;
                group.rowCount -= skipped;
                group.kind = CellEditorKind::Spin;
                notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(handle()));
            }
        } else {
            // For plain text the grid only gathers the rows and passes the text on; unlike the
            // single-row case, it writes no cell itself.
            for (int r = 0; r < GetItemCount(); ++r) {
                if (!IsRowSelected(r))
                    continue;
                if (!qualifies(r) || taken >= kMaxChannelRows) {
                    ++skipped;
                    continue;
                }
                group.rows[taken++] = r;
            }
            group.text = text;
            group.rowCount -= skipped;
            group.kind = CellEditorKind::Edit;
            notifyGroup(xlist::WM_XLISTCTRL_EDITBOX_CHANGE_MULTI, group, 0);
        }
    }
    InvalidateCell(editRow, editColumn);
    // The owner may have opened another editor meanwhile: that one stays.
    if (m_edit == reporting)
        CloseEditBox();
    return 0;
}

// Reports the entry chosen in the open combo box. All that is needed from the box and its cell is
// read first, because moving to the next cell and the synchronous notice can both replace them.
int CXListCtrl::OnComboBoxChange(int key)
{
    if (!m_combo || GetSelectedCount() < 1 || m_combo->currentIndex() < 0)
        return 0;
    const int index = m_combo->currentIndex();
    const QString text = m_combo->itemText(index);
    if (text.isEmpty())
        return 0;
    const int comboRow = m_comboRow;
    const int comboColumn = m_comboColumn;
    const QPointer<CXComboBox> reporting = m_combo;
    const XListCellData* cell = cellAt(comboRow, comboColumn);
    if (!cell)
        return 0;
    // Mode 0 reports the number stored with the entry, mode 1 the cell's value record at the same
    // index. In any other mode nothing is sent, but the box is still let go at the end.
    const int mode = cell->valueMode;
    const qint64 value = mode == 0 ? m_combo->itemData(index).toLongLong() : 0;
    ValueRecord record;
    const ValueRecord* recordPtr = nullptr;
    if (mode == 1 && index < int(cell->valueRecords.size())) {
        // Copied, so that the pointer stays valid even if the cell's record list changes before
        // the notice is built. An index past the list leaves the pointer null and the notice goes
        // out without a record.
        record = cell->valueRecords[size_t(index)];
        recordPtr = &record;
    }
    // The move happens before the report, which still names the cell the choice was made in,
    // through the copies taken above.
    if (key == 9)
        MoveToNextEditableCell(comboRow, comboColumn);
    // This can change the selection, so the count is read again below to choose between the single
    // and the group report.
    if (GetSelectedCount() == 1 && m_anchorRow != m_currentRow)
        ReselectAnchorRange(comboRow);
    const bool report = mode == 0 || mode == 1;
    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.kind = CellEditorKind::DropDown;
        request.row = comboRow;
        request.column = comboColumn;
        request.text = text;
        if (report)
            notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE, request, value, recordPtr);
    } else {
        GroupControlRequest group;
        group.kind = CellEditorKind::DropDown;
        group.column = m_currentColumn;
        group.firstRow = comboRow;
        group.text = text;
        // Starts from the full selection and drops by one for each row left out, so it ends equal
        // to the number of rows listed.
        group.rowCount = GetSelectedCount();
        int taken = 0;
        for (int r = 0; r < GetItemCount(); ++r) {
            if (!IsRowSelected(r))
                continue;
            if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || taken >= kMaxChannelRows) {
                --group.rowCount;
                continue;
            }
            group.rows[taken++] = r;
        }
        if (report)
            notifyGroup(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI, group, value, recordPtr);
    }
    // The grid merely forgets the box; it is not closed here. A box that the owner opened during
    // the notice is another object and stays.
    if (m_combo == reporting) {
        m_dropped = false;
        m_combo = nullptr;
        m_comboRow = m_comboColumn = -1;
    }
    return 0;
}

int CXListCtrl::OnComboBoxDropDown()
{
    m_dropped = true;
    return 0;
}

// The dropped flag is cleared even when no notice follows. The owner hears of the closing for mode
// 0 cells only, and gets the row's object id, taken from column 0, together with the row object.
int CXListCtrl::OnComboBoxCloseUp()
{
    m_dropped = false;
    const XListCellData* cell = cellAt(m_comboRow, m_comboColumn);
    if (!m_combo || !cell || cell->valueMode != 0)
        return 0;
    CellChangeRequest request;
    request.kind = CellEditorKind::DropDown;
    request.row = m_comboRow;
    request.column = m_comboColumn;
    notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP, request, cellAt(m_comboRow, 0)->rowObjectId, nullptr,
               GetRowObject(m_comboRow));
    return 0;
}

// Reports a press of the in-place button. A button whose cell has no text is closed without a
// report.
int CXListCtrl::OnButtonClicked()
{
    if (!m_button || GetSelectedCount() < 1)
        return 0;
    const int row = m_buttonRow;
    const int column = m_buttonColumn;
    const QPointer<CXButton> reporting = m_button;
    const QString text = GetCellText(row, column);
    if (text.isEmpty()) {
        CloseButton();
        return 0;
    }
    InvalidateCell(row, column);
    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.kind = CellEditorKind::Button;
        request.row = row;
        request.column = column;
        request.text = text;
        notifyCell(xlist::WM_XLISTCTRL_BUTTON_CLICKED, request, 0);
    } else {
        GroupControlRequest group;
        group.kind = CellEditorKind::Button;
        group.column = m_currentColumn;
        group.text = text;
        group.rowCount = GetSelectedCount();
        int taken = 0;
        for (int r = 0; r < GetItemCount(); ++r) {
            if (!IsRowSelected(r))
                continue;
            // Rows with no text in the current column are left out as well, in line with the
            // single-row rule above.
            if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || GetCellText(r, m_currentColumn).isEmpty()
                || taken >= kMaxChannelRows) {
                --group.rowCount;
                continue;
            }
            group.rows[taken++] = r;
        }
        notifyGroup(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI, group, 0);
    }
    if (m_button == reporting) {
        m_button = nullptr;
        m_buttonRow = m_buttonColumn = -1;
    }
    return 0;
}

// Follows the spin control while the editor is still open. Cell records take the new value at
// once, but cell texts are not written here; the text travels in the notice. For "dB" v is the
// value itself, for "Hz" it is a position in the low-cut table.
int CXListCtrl::OnSpinBoxChanging(int v, int /*delta*/)
{
    if (!m_edit || GetSelectedCount() < 1)
        return 0;
    XListCellData* editCell = cellAt(m_editRow, m_editColumn);
    if (!editCell)
        return 0;
    editCell->spinValue = v;
    const QString unit = editCell->unit;
    if (GetSelectedCount() == 1) {
        // A single row with any other unit stores v and sends nothing.
        CellChangeRequest request;
        request.kind = CellEditorKind::Spin;
        request.row = m_editRow;
        request.column = m_editColumn;
        if (unit == u"dB") {
            request.text = QString::number(v) + unit;
            request.value = v;
        } else if (unit == u"Hz") {
            const int e = LcfEntry(editCell->lcfTable, v);
            request.text = LcfText(e, unit);
            request.value = e;
        } else {
            return 0;
        }
        notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
        return 0;
    }
    GroupControlRequest group;
    group.column = m_currentColumn;
    group.rowCount = GetSelectedCount();
    int taken = 0;
    QString lastText;
    for (int r = 0; r < GetItemCount(); ++r) {
        if (!IsRowSelected(r))
            continue;
        XListCellData* cell = cellAt(r, m_editColumn);
        if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || !cell || taken >= kMaxChannelRows) {
            --group.rowCount;
            continue;
        }
        group.rows[taken++] = r;
        group.unit = knownUnit(unit);
        if (unit == u"dB") {
            // Limited to this row's own range as well: ranges differ per transmitter.
            const int value = std::clamp(std::max(v, 0), cell->spinMin, std::max(cell->spinMin, cell->spinMax));
            group.value = value;
            cell->spinValue = value;
            lastText = QString::number(value) + unit;
        } else if (unit == u"Hz") {
            // Each row with its own range and its own low-cut table.
            const int own = std::clamp(v, cell->spinMin, std::max(cell->spinMin, cell->spinMax));
            const int e = LcfEntry(cell->lcfTable, own);
            cell->spinValue = own;
            group.value = e;
            group.secondValue = e * 5;
            lastText = LcfText(e, unit);
        }
    }
    // Keeps the edit box from taking input while the owner handles the synchronous notice. The
    // pointer is tested again afterwards because the owner may have closed the box.
    if (m_edit)
        m_edit->setEnabled(false);
    group.text = lastText;
    group.kind = CellEditorKind::Spin;
    notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(handle()));
    if (m_edit)
        m_edit->setEnabled(true);
    return 0;
}

// ---------------------------------------------------------------- messages

platform::Handle CXListCtrl::NotifyWindow() const
{
    if (m_notifyWindow != platform::kNoHandle)
        return m_notifyWindow;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<platform::MessageTarget*>(w))
            return target->handle();
    return platform::kNoHandle;
}

// The notice belongs to the message, and the message ends with this call, so a receiver must copy
// what it wants to keep. The value record is copied in, while rowRecord is passed as the bare
// pointer.
platform::Result CXListCtrl::notifyCell(xlist::Msg which, const CellChangeRequest& request, platform::LParam lParam,
                                        const ValueRecord* record, void* rowRecord)
{
    auto notice = std::make_unique<XListCellNotice>();
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    notice->rowRecord = rowRecord;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(NotifyWindow(), m);
}

// The group counterpart of notifyCell, with the same ownership but no row pointer, as no single
// row stands for the group.
platform::Result CXListCtrl::notifyGroup(xlist::Msg which, const GroupControlRequest& request,
                                         platform::LParam lParam, const ValueRecord* record)
{
    auto notice = std::make_unique<XListGroupNotice>();
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(NotifyWindow(), m);
}

// Entry point for what the in-place editors send to the grid. wParam carries the key for the edit
// and combo boxes and the new value for the spin control, whose change is in lParam. Unknown
// messages go on to the base target.
platform::Result CXListCtrl::onMessage(platform::Message& m)
{
    using namespace xlist;
    if (m.id == message(WM_XEDITBOX_CHANGE))
        return OnEditBoxChange(int(m.wParam));
    if (m.id == message(WM_XCOMBOBOX_CHANGE))
        return OnComboBoxChange(int(m.wParam));
    if (m.id == message(WM_XCOMBOBOX_DROPDOWN))
        return OnComboBoxDropDown();
    if (m.id == message(WM_XCOMBOBOX_CLOSEUP))
        return OnComboBoxCloseUp();
    if (m.id == message(WM_XBUTTON_CLICKED))
        return OnButtonClicked();
    if (m.id == message(WM_XSPINBOX_CHANGING))
        return OnSpinBoxChanging(int(m.wParam), int(m.lParam));
    return platform::MessageTarget::onMessage(m);
}
