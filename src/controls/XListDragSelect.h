#pragma once
// Row selection with the mouse: clicks with Ctrl and Shift, drags over rows,
// and the auto-scroll while a drag is held past the list's edge.
#include <QPoint>
#include <QTimer>

class CXListCtrl;
class QMouseEvent;

class XListDragSelect {
public:
    explicit XListDragSelect(CXListCtrl& grid);

    void press(const QMouseEvent* event);
    void move(const QMouseEvent* event);
    void release(const QMouseEvent* event);
    // A right click ends a drag without selecting.
    void cancel();
    void stopAutoScroll() { m_autoScroll.stop(); }
    // Extends the selection from row `f` towards `t`; returns the row reached.
    int extendSelection(int t, int f);
    // The anchor and current rows a finished drag leaves.
    void finishDrag();

private:
    // The grid's row states.
    void ctrlClick(int row, int column);
    void startSelectionAt(int row, int column, bool reportPress);
    bool inTopScrollBand(const QPoint& pos) const;
    bool scrollIfPastEdge(const QPoint& pos);
    void dragTo(int row);
    void startAutoScroll(int ms);
    void onAutoScroll();
    // The editor of the current cell, if it has one.
    void openCellEditor();

    CXListCtrl& m_grid;
    bool m_captured = false;
    bool m_dragMoved = false;
    QPoint m_pressPoint, m_lastMove, m_prevMove;
    QTimer m_autoScroll;
};
