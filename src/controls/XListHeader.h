#pragma once
// The grid's column header: which divider a press grabs, double-clicks on a
// divider, and the tip each column heading shows.
#include <QString>
#include <vector>

class CXListCtrl;
class QEvent;
class QHelpEvent;

class XListHeader {
public:
    explicit XListHeader(CXListCtrl& grid) : m_grid(grid) {}

    // True: the header view must not see the event.
    bool event(QEvent* event);
    // Whether a divider drag may make the column narrower than 20 pixels.
    bool isWidthGuarded(int column) const;

    // Each heading's tip: its group prefix and the column's name.
    void UpdateHeaderToolTips();
    int setToolTip(int column, const QString* text);
    QString toolTip(int column) const;
    void setToolTipsKept(bool on) { m_tipsKept = on; }
    // Fits a column (all when -1) to its widest text, and its heading with useHeader.
    void autoSizeColumn(int column = -1, bool useHeader = false);
    // A divider is being dragged (the grid accepted the drag).
    bool isTrackingDivider() const { return m_trackingDivider; }
    void setTrackingDivider(bool on) { m_trackingDivider = on; }

private:
    int handleAt(int x) const;
    void doubleClick(int x);
    void showTip(const QHelpEvent& event);

    CXListCtrl& m_grid;
    std::vector<QString> m_tips;
    bool m_tipsKept = true; // the list variant keeps no header tips
    bool m_trackingDivider = false;
};
