// The grid's in-place editors: which one a cell opens, where it sits, and closing.
#include "controls/XListCtrl.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

// Opens an in-place combo box, edit box or button over a grid cell and takes it down again.
// OpenCellEditor picks the kind from the cell's data, and the Show methods create the widget on
// the viewport, place and fill it, give it focus, and then record it together with its row and
// column. The Close methods ask the widget to close through postClose, then drop the pointer and
// set the position to -1, so the grid stops treating it as open at once. MoveToNextEditableCell
// carries editing on to a later cell by replaying a mouse release there.
CXEditBox* CXListCtrl::OpenEditBox() const { return m_edit; }
CXComboBox* CXListCtrl::OpenComboBox() const { return m_combo; }
CXButton* CXListCtrl::OpenButton() const { return m_button; }

// A missing or disabled current cell opens nothing. Only the combo box takes the anchor row,
// because its list can depend on the whole selected range.
void CXListCtrl::OpenCellEditor()
{
    const XListCellData* cell = cellAt(m_currentRow, m_currentColumn);
    if (!cell || !cell->enabled)
        return;
    switch (cell->editorKind()) {
    case CellEditorKind::DropDown:
        ShowComboBox(m_currentRow, m_currentColumn, m_anchorRow);
        break;
    case CellEditorKind::Edit:
        ShowEditBox(m_currentRow, m_currentColumn);
        break;
    case CellEditorKind::Button:
        ShowButton(m_currentRow, m_currentColumn);
        break;
    default:
        break;
    }
}

// The combo box sits on the given cell and is matched against that cell's text, even when its
// entries are borrowed from another row. If the chosen list is empty, no combo box opens.
void CXListCtrl::ShowComboBox(int row, int column, int anchor)
{
    const XListCellData* own = cellAt(row, column);
    if (!own)
        return;
    const XListCellData* source = own;
    int sourceRow = row;
    if (GetColumnName(column) == u"Input Level" && anchor != -1 && anchor != row) {
        // Several transmitter types may be selected: offer the longest list among them.
        source = nullptr;
        // The anchor may lie above or below the row, hence min and max. Rows whose column 0 is
        // disabled are passed over, and the strict comparison keeps the first of equally long
        // lists: sizes 4, 7, 7 in rows 3 to 5 give row 4. If no row qualifies, nothing opens.
        for (int r = std::min(row, anchor); r <= std::max(row, anchor); ++r) {
            const XListCellData* first = cellAt(r, 0);
            const XListCellData* cell = cellAt(r, column);
            if (!first || !first->enabled || !cell)
                continue;
            if (!source || cell->strings.size() > source->strings.size()) {
                source = cell;
                sourceRow = r;
            }
        }
        if (!source)
            return;
    }
    if (source->strings.isEmpty())
        return;
    openComboFromCell(row, column, *source, sourceRow, GetCellText(row, column));
}

void CXListCtrl::openComboFromCell(int row, int column, const XListCellData& source, int /*sourceRow*/,
                                   const QString& matchText)
{
    CXComboBox* combo = CreateInPlaceComboBox(this, viewport());
    const QRect rect = cellRect(row, column);
    combo->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height());
    combo->setMaxVisibleItems(std::max(1, int(source.strings.size())));
    combo->setFont(font());
    // Filling the list and setting the index would otherwise emit change signals as if the user
    // had chosen something. The blocker lasts until the method returns, so it covers both.
    const QSignalBlocker block(combo);
    for (int i = 0; i < source.strings.size(); ++i) {
        QVariant data;
        // In mode 0 an entry carries its own value, or 0 when the value list is shorter than the
        // string list; in other modes it carries its index. With no values at all the data stays
        // invalid.
        if (!source.values.empty())
            data = source.valueMode == 0 ? QVariant(i < int(source.values.size()) ? source.values[size_t(i)] : 0)
                                         : QVariant(i);
        combo->addItem(source.strings[i], data);
    }
    combo->setEnabled(source.enabled != 0);
    // First entry beginning with the cell text, searching from the second entry and wrapping.
    const int n = combo->count();
    int current = -1;
    // With four entries the order tried is 1, 2, 3, 0, so entry 0 wins only if no other matches.
    // An empty text skips the loop and leaves -1, no selection.
    for (int k = 0; k < n && !matchText.isEmpty(); ++k) {
        const int i = (k + 1) % n;
        if (combo->itemText(i).startsWith(matchText, Qt::CaseInsensitive)) {
            current = i;
            break;
        }
    }
    combo->setCurrentIndex(current);
    combo->show();
    combo->setFocus();
    m_dropped = false;
    m_combo = combo;
    m_comboRow = row;
    m_comboColumn = column;
}

void CXListCtrl::ShowEditBox(int row, int column)
{
    const XListCellData* cell = cellAt(row, column);
    if (!cell)
        return;
    QString text = GetCellText(row, column);
    // A text containing '<' is not offered for editing; the box starts empty instead.
    if (text.contains(u'<'))
        text.clear();
    if (!hasRecord(row))
        return;
    // A spin needs a minimum of at least 0 and a maximum above 0, so a cell with both at 0 gets a
    // plain edit box.
    const bool withSpin = cell->spinMin >= 0 && cell->spinMax > 0;
    if (withSpin) {
        // Strips the unit so that the box starts with the number: "100Hz" becomes "100". Each call
        // removes every occurrence of its letter, in that case only.
        if (cell->unit == u"dB")
            text.remove(u'd').remove(u'B');
        else if (cell->unit == u"Hz")
            text.remove(u'H').remove(u'z');
    }
    // This call sets m_edit, so it must come before the lines below. They replace its full-cell
    // geometry with a slightly smaller one, and the spin is created last, when bounds and geometry
    // are in place.
    openEditBox(row, column, text, true, withSpin);
    const QRect rect = cellRect(row, column);
    m_edit->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height() - 1);
    if (withSpin)
        m_edit->CreateSpin();
}

// The cell is used without a null check, so the caller must have made sure that it exists.
void CXListCtrl::openEditBox(int row, int column, const QString& text, bool upperCase, bool withSpin)
{
    const XListCellData* cell = cellAt(row, column);
    CXEditBox* box = CreateInPlaceEditBox(this, viewport(), upperCase);
    if (withSpin) {
        box->spinMin = cell->spinMin;
        box->spinMax = cell->spinMax;
        box->spinStep = cell->spinStep;
        box->spinValue = cell->spinValue;
        box->lcfTable = cell->lcfTable;
        box->keepOpen = 1;
    }
    const QRect rect = cellRect(row, column);
    box->setGeometry(rect);
    box->setEnabled(cell->enabled != 0);
    // A limit of 0 or less still leaves room for one character.
    box->setMaxLength(std::max(1, cell->textLimit));
    box->setText(text);
    box->selectAll();
    box->show();
    box->setFocus();
    m_edit = box;
    m_editRow = row;
    m_editColumn = column;
}

void CXListCtrl::ShowButton(int row, int column)
{
    const XListCellData* cell = cellAt(row, column);
    if (!cell || !hasRecord(row))
        return;
    CXButton* button = CreateInPlaceButton(this, cell->buttonText, viewport());
    const QRect rect = cellRect(row, column);
    const int width = cell->buttonText == u"..." ? 17 : 50;
    // QRect::right() is the last pixel inside, hence the + 1. In a cell at 100 that is 80 wide, a
    // 17-pixel button starts at 163 and ends at 179, flush with the cell.
    button->setGeometry(rect.right() + 1 - width, rect.top(), width, rect.height());
    button->setEnabled(cell->enabled != 0);
    button->show();
    button->setFocus();
    m_button = button;
    m_buttonRow = row;
    m_buttonColumn = column;
}

void CXListCtrl::CloseComboBox()
{
    if (m_combo)
        m_combo->postClose();
    m_combo = nullptr;
    m_dropped = false;
    m_comboRow = m_comboColumn = -1;
}

void CXListCtrl::CloseEditBox()
{
    if (m_edit) {
        m_edit->keepOpen = 1; // its focus loss must not post a second close
        m_edit->postClose();
    }
    m_edit = nullptr;
    m_editRow = m_editColumn = -1;
}

void CXListCtrl::CloseButton()
{
    if (m_button)
        m_button->postClose();
    m_button = nullptr;
    m_buttonRow = m_buttonColumn = -1;
}

void CXListCtrl::CloseInPlaceControls()
{
    CloseComboBox();
    CloseEditBox();
    CloseButton();
}

int CXListCtrl::IsComboDroppedAt(int row, int column) const
{
    // Answers 0 for every cell but the one holding the combo box, whatever m_dropped says.
    return m_combo && row == m_comboRow && column == m_comboColumn ? int(m_dropped) : 0;
}


void CXListCtrl::MoveToNextEditableCell(int row, int column)
{
    const int columns = GetColumnCount();
    // Only the first row starts after the given column; later rows start at 0. From the last
    // column the inner loop is empty and the search goes on in the next row. It does not wrap at
    // the end of the grid, so then nothing happens.
    for (int r = row, c = column + 1; r < GetItemCount(); ++r, c = 0) {
        for (; c < columns; ++c) {
            const XListCellData* cell = cellAt(r, c);
            if (cell && (cell->edit || cell->dropDown)) {
                const QPoint centre = cellRect(r, c).center();
                // The release runs from the event loop, after the current handler has returned, so
                // the old editor can finish first. With this as context, the call is dropped if
                // the grid is destroyed before then.
                QTimer::singleShot(0, this, [this, centre] {
                    QMouseEvent release(QEvent::MouseButtonRelease, centre, mapToGlobal(centre), Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier);
                    mouseReleaseEvent(&release);
                });
                return;
            }
        }
    }
}
