#pragma once
// The grid as an ordinary list in dialogs: check-box cells, marked rows,
// hover tips over column 1, and a notice to the owner for every click.
#include "controls/XListCtrl.h"

// What the owner keeps as column-1 user data for the hover tip.
struct XListTipRecord {
    int value = 0;
    QString first;
    QString second;
};

class CXListCtrlChPlan : public CXListCtrl {
    Q_OBJECT
public:
    explicit CXListCtrlChPlan(bool withToolTip = false, QWidget* parent = nullptr);

    int SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                             COLORREF backColor) override;
    int SetItemText(int row, int column, const QString& text) override;
    void ShowEditBox(int row, int column) override;
    bool OnHeaderBeginTrack(int column) override;
    void OnHeaderDividerDblClick(int column) override;

    bool DeleteItem(int row) override;
    bool DeleteAllItems() override;
    int GetCurSel() const;
    int GetNextSel(int row) const;
    int SetCheckbox(int row, int state);
    int GetCheckbox(int row) const;
    int SetItemMarked(int row);
    int IsItemMarked(int row) const;
    int FindNextUnmarkedItem(int row) const;
    void SetAllEnabled(int enabled);

    int HoveredRow() const { return m_hoveredRow; }
    // The tip text currently shown, empty when none.
    QString CurrentTipText() const { return m_tipText; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void onItemStateChanged(int row) override;
    void paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back) override;
    QString clippedCellText(int row, int column) const override;
    void onSectionResized(int column, int oldSize, int newSize) override;

private:
    QRect textArea(int column, const QRect& cell) const;
    void onClick(int row, int column);
    void showHoverTip();
    void forgetHover();

    int m_hoveredRow = -1;
    bool m_tipShown = false;
    int m_hoverRow = -1, m_hoverColumn = -1;
    QPoint m_hoverPoint;
    bool m_hasHoverPoint = false;
    QTimer m_tipTimer;
    QString m_tipText;
};
