/*
 * Turns presses, moves and releases on rows into selection changes and row moves. A press selects
 * and may arm a drag, the first move after that makes it a real drag, and the release either
 * narrows the selection to the pressed row or moves the selected rows to the target. The pressed
 * row and the drag flags carry the state from press to release; the selection object holds the
 * anchor that Shift extends from.
 */
#include "status/StatusPageMouse.h"

#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPageSelection.h"

void StatusPageMouse::onRowPress(CQKBForm& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!m_page.isVisiblePage())
        return;
    platform::sendMessage(m_selection.propertyListHandle(), platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL"), 1);
    if (button == Qt::RightButton) {
        m_dragArmed = m_dragging = false;
        m_page.unsetCursor();
    }
    // These are exact matches: Ctrl and Shift held together count as neither, and the press takes
    // the plain branch.
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    m_pressed = &row;
    m_overRow = true;
    if (row.isBound()) {
        if (ctrl) {
            row.binding().setSelected(!row.binding().isSelected());
            row.RedrawNow();
            m_selection.PublishRow(row, kSelSelect);
            // Toggling a row off also drops the anchor.
            m_selection.setAnchor(row.binding().isSelected() ? row.rowIndex() : -1);
        } else if (shift) {
            m_selection.extendTo(row);
        } else {
            // A press on a row already selected leaves a multiple selection alone, so that it can
            // be dragged as a whole. If no drag follows, the release narrows it to this row.
            if (!row.binding().isSelected()) {
                m_selection.clear();
                row.binding().setSelected(true);
                m_page.RedrawAllRows();
                m_selection.PublishSelection(kSelSelect);
            }
            m_selection.setAnchor(row.rowIndex());
            m_dragArmed = button == Qt::LeftButton;
        }
    } else if (m_selection.HasSelection() && !(row.hasFocus() && (shift || ctrl))) {
        m_selection.clearAndPublish();
        m_selection.setAnchor(-1);
    }
}

void StatusPageMouse::onRowDragMove(CQKBForm&, const QPoint& globalPos)
{
    if (!m_dragArmed || !m_page.isVisiblePage())
        return;
    m_dragging = true;
    m_overRow = m_page.RowIndexAt(globalPos) >= 0;
    m_page.setCursor(m_overRow ? Qt::ArrowCursor : Qt::ForbiddenCursor);
}

void StatusPageMouse::onRowRelease(CQKBForm& row, const QPoint& globalPos, Qt::KeyboardModifiers modifiers)
{
    m_page.unsetCursor();
    // Without a recorded press the released row stands in for it.
    CQKBForm* pressed = m_pressed ? m_pressed : &row;
    // Copied first, because the members are reset before the early return below: a page hidden
    // during a drag must not keep it armed.
    const bool dragging = m_dragging;
    const bool overRow = m_overRow;
    m_pressed = nullptr;
    m_dragArmed = m_dragging = false;
    m_overRow = true;
    if (!m_page.isVisiblePage())
        return;
    // A drag that ended off the rows leaves the pressed row selected and published.
    if (!overRow && pressed->isBound()) {
        pressed->binding().setSelected(true);
        pressed->RedrawNow();
        m_selection.PublishSelection(kSelSelect);
    }
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    // In a drag the target is the row under the cursor, and it can be null.
    CQKBForm* target = dragging ? m_page.GetRow(m_page.RowIndexAt(globalPos)) : &row;
    if (target == pressed) {
        if (plain && pressed->isBound() && m_selection.HasSelection()) {
            m_selection.clear();
            pressed->binding().setSelected(true);
            m_page.RedrawAllRows();
            m_selection.PublishSelection(kSelSelect);
        }
    } else if (dragging) {
        // Only to a free row, and never on "All tuners".
        if (target && !target->isBound() && pressed->pageIndex() != 0)
            m_page.MoveSelectedRows(*target);
    } else if (m_selection.anchor() >= 0 && m_selection.anchor() != row.rowIndex()) {
        m_selection.PublishSelection(kSelSelect);
    }
}

void StatusPageMouse::onPagePress()
{
    // Below the rows or beside them: as a press outside every row.
    if (!m_page.isVisiblePage() || !m_selection.HasSelection())
        return;
    m_selection.clearAndPublish();
    m_selection.setAnchor(-1);
}
