/*
 * Opens an in-place combo box, edit box or button over a grid cell and closes it again. openAt
 * picks one by the cell's editor kind. The show methods then create the widget on the grid's
 * viewport, fill and place it from the cell's data, show and focus it, and last hand it with its
 * row and column to the slot of its kind. Later calls reach the widget through that slot. The
 * dropped flag describes the combo in its slot, so opening or closing a combo resets it.
 */
#include "controls/XListEditors.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace {
// In mode 0 an entry's data is its listed value, or 0 where the values run out; in other modes it
// is the entry's index. A cell without values gives entries without data.
void fillCombo(CXComboBox& combo, const XListCellData& source)
{
    for (int i = 0; i < source.strings.size(); ++i) {
        QVariant data;
        if (!source.values.empty())
            data = source.valueMode == 0 ? QVariant(i < int(source.values.size()) ? source.values[size_t(i)] : 0)
                                         : QVariant(i);
        combo.addItem(source.strings[i], data);
    }
}

// The first entry beginning with the text, searching from the second entry and wrapping; -1 if none.
int firstEntryStartingWith(const CXComboBox& combo, const QString& text)
{
    const int n = combo.count();
    for (int k = 0; k < n && !text.isEmpty(); ++k) {
        // With three entries the order tried is 1, 2, 0, so the first entry is chosen only when no
        // other matches.
        const int i = (k + 1) % n;
        if (combo.itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
} // namespace



void XListEditors::openAt(int row, int column, int anchor)
{
    const XListCellData* cell = m_grid.cellAt(row, column);
    if (!cell || !cell->enabled)
        return;
    switch (cell->editorKind()) {
    case CellEditorKind::DropDown:
        showComboBox(row, column, anchor);
        break;
    case CellEditorKind::Edit:
        // The edit box is asked for through the grid, not by calling showEditBox here.
        m_grid.ShowEditBox(row, column);
        break;
    case CellEditorKind::Button:
        showButton(row, column);
        break;
    default:
        break;
    }
}

void XListEditors::showComboBox(int row, int column, int anchor)
{
    const XListCellData* source = m_grid.cellAt(row, column);
    // An anchor of -1, or equal to the row, means a single row, which offers its own list.
    if (source && m_grid.GetColumnName(column) == u"Input Level" && anchor != -1 && anchor != row)
        source = longestListBetween(row, anchor, column);
    if (source && !source->strings.isEmpty())
        openComboFromCell(row, column, *source, m_grid.GetCellText(row, column));
}

const XListCellData* XListEditors::longestListBetween(int row, int anchor, int column) const
{
    // Several transmitter types may be selected: offer the longest list among them.
    const XListCellData* longest = nullptr;
    // The anchor may lie on either side: row 5 with anchor 3 visits 3, 4 and 5. A row counts only
    // if its first cell is enabled, and on equal lengths the earliest row wins. The result is null
    // when no row counts, and then no combo opens.
    for (int r = std::min(row, anchor); r <= std::max(row, anchor); ++r) {
        const XListCellData* first = m_grid.cellAt(r, 0);
        const XListCellData* cell = m_grid.cellAt(r, column);
        if (first && first->enabled && cell && (!longest || cell->strings.size() > longest->strings.size()))
            longest = cell;
    }
    return longest;
}

void XListEditors::openComboFromCell(int row, int column, const XListCellData& source, const QString& matchText)
{
    CXComboBox* combo = CreateInPlaceComboBox(&m_grid, m_grid.viewport());
    const QRect rect = m_grid.cellRect(row, column);
    combo->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height());
    combo->setMaxVisibleItems(std::max(1, int(source.strings.size())));
    combo->setFont(m_grid.font());
    // Holds until this function returns, so filling and preselecting are not signalled as if the
    // user had chosen an entry.
    const QSignalBlocker block(combo);
    fillCombo(*combo, source);
    combo->setEnabled(source.enabled != 0);
    // With empty text or no match the index is -1 and the combo starts with nothing selected.
    combo->setCurrentIndex(firstEntryStartingWith(*combo, matchText));
    combo->show();
    combo->setFocus();
    m_dropped = false;
    m_combo.open(combo, row, column);
}

void XListEditors::showEditBox(int row, int column)
{
    const XListCellData* cell = m_grid.cellAt(row, column);
    if (!cell)
        return;
    QString text = m_grid.GetCellText(row, column);
    // A text holding '<' is not offered for editing; the box starts empty.
    if (text.contains(u'<'))
        text.clear();
    if (!m_grid.hasRecord(row))
        return;
    const bool withSpin = cell->hasRange();
    if (withSpin) {
        // The box of a cell with a range starts with the bare number: "-10dB" becomes "-10".
        if (cell->unit == u"dB")
            text.remove(u'd').remove(u'B');
        else if (cell->unit == u"Hz")
            text.remove(u'H').remove(u'z');
    }
    openEditBox(row, column, text, true, withSpin);
    // Replaces the full-cell geometry set by openEditBox with one that leaves a pixel free at the
    // left and bottom.
    const QRect rect = m_grid.cellRect(row, column);
    CXEditBox* box = m_edit.editor();
    box->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height() - 1);
    if (withSpin)
        box->CreateSpin();
}

// The cell must exist, as showEditBox makes sure before it calls.
void XListEditors::openEditBox(int row, int column, const QString& text, bool upperCase, bool withSpin)
{
    const XListCellData* cell = m_grid.cellAt(row, column);
    CXEditBox* box = CreateInPlaceEditBox(&m_grid, m_grid.viewport(), upperCase);
    if (withSpin) {
        box->spinMin = cell->spinMin;
        box->spinMax = cell->spinMax;
        box->spinStep = cell->spinStep;
        box->spinValue = cell->spinValue;
        box->lcfTable = cell->lcfTable;
        // The flag closeEditBox sets too: while it is on, a focus loss posts no close.
        box->keepOpen = 1;
    }
    const QRect rect = m_grid.cellRect(row, column);
    box->setGeometry(rect);
    box->setEnabled(cell->enabled != 0);
    box->setMaxLength(std::max(1, cell->textLimit));
    box->setText(text);
    box->selectAll();
    box->show();
    box->setFocus();
    m_edit.open(box, row, column);
}

void XListEditors::showButton(int row, int column)
{
    const XListCellData* cell = m_grid.cellAt(row, column);
    if (!cell || !m_grid.hasRecord(row))
        return;
    CXButton* button = CreateInPlaceButton(&m_grid, cell->buttonText, m_grid.viewport());
    const QRect rect = m_grid.cellRect(row, column);
    const int width = cell->buttonText == u"..." ? 17 : 50;
    // Aligned to the cell's right edge. QRect::right() is left + width - 1, hence the + 1: in a
    // cell at 100 of width 80, a 17 pixel button starts at 163.
    button->setGeometry(rect.right() + 1 - width, rect.top(), width, rect.height());
    button->setEnabled(cell->enabled != 0);
    button->show();
    button->setFocus();
    m_button.open(button, row, column);
}

void XListEditors::closeComboBox()
{
    m_combo.close();
    m_dropped = false;
}

void XListEditors::closeEditBox()
{
    if (CXEditBox* box = m_edit.editor())
        box->keepOpen = 1; // its focus loss must not post a second close
    m_edit.close();
}

void XListEditors::closeButton()
{
    m_button.close();
}

void XListEditors::closeAll()
{
    closeComboBox();
    closeEditBox();
    closeButton();
}

bool XListEditors::isComboDroppedAt(int row, int column) const
{
    // Both are needed, as the flag alone does not tell which cell the combo is on.
    return m_combo.isOpenAt(row, column) && m_dropped;
}

// Searches to the right of the cell, then each later row from column 0, and ends at the last row
// without wrapping. A cell that has only a button is passed over.
void XListEditors::moveToNextEditable(int row, int column)
{
    const int columns = m_grid.GetColumnCount();
    for (int r = row, c = column + 1; r < m_grid.GetItemCount(); ++r, c = 0) {
        for (; c < columns; ++c) {
            const XListCellData* cell = m_grid.cellAt(r, c);
            if (cell && (cell->edit || cell->dropDown)) {
                const QPoint centre = m_grid.cellRect(r, c).center();
                // Runs from the event loop, once the present handler has returned; with the grid
                // as context it is dropped if the grid is destroyed first. The point is taken now,
                // so it is where the cell stands before any later scrolling.
                QTimer::singleShot(0, &m_grid, [this, centre] {
                    QMouseEvent release(QEvent::MouseButtonRelease, centre, m_grid.mapToGlobal(centre), Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier);
                    m_grid.mouseReleaseEvent(&release);
                });
                return;
            }
        }
    }
}

CXEditBox* XListEditors::shownEditBox() const { return m_edit.editor(); }
CXComboBox* XListEditors::shownComboBox() const { return m_combo.editor(); }
CXButton* XListEditors::shownButton() const { return m_button.editor(); }
