#pragma once
// A report list that repaints itself completely after every vertical
// scroll step, and the helper that hides a list's horizontal scroll bar.
#include <QTreeWidget>

class CCustomXTListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCustomXTListCtrl(QWidget* parent = nullptr, int id = 0);
    int scrollRepaints() const { return m_scrollRepaints; }

private:
    int m_scrollRepaints = 0;
};

// Grows the window by the scroll bar's height + 2 and limits its visible
// part to the old client area + 2 rows, so the horizontal bar lies outside.
void HideHorizontalScrollBar(QWidget* window);
