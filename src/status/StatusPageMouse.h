#pragma once
// The mouse on a status page's rows: a click selects (with Ctrl one row
// more or less, with Shift a range), a drag moves the selected rows to a
// free row of another page than "All tuners", a click beside the rows
// clears the selection.
#include <QPoint>
#include <Qt>

class CQKBBaseForm;
class CQKBForm;
class StatusPageSelection;

class StatusPageMouse {
public:
    StatusPageMouse(CQKBBaseForm& page, StatusPageSelection& selection) : m_page(page), m_selection(selection) {}

    void onRowPress(CQKBForm& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void onRowDragMove(CQKBForm& row, const QPoint& globalPos);
    void onRowRelease(CQKBForm& row, const QPoint& globalPos, Qt::KeyboardModifiers modifiers);
    // A press on the page below or beside the rows.
    void onPagePress();
    bool isDragging() const { return m_dragging; }

private:
    CQKBBaseForm& m_page;
    StatusPageSelection& m_selection;
    CQKBForm* m_pressed = nullptr;
    bool m_dragArmed = false;
    bool m_dragging = false;
    bool m_overRow = true;
};
