#pragma once
// The program's grid: a report list in which every cell carries its own
// record (colours, enabled, failed mark, optional in-place editor). It reports
// committed values to its owner with the signals named after its messages.
#include "controls/XListCellStore.h"
#include "controls/XListColumnRoles.h"
#include "controls/XListCommits.h"
#include "controls/XListDragSelect.h"
#include "controls/XListEditors.h"
#include "controls/XListMessages.h"
#include "controls/XListModel.h"
#include "controls/XListHeader.h"
#include "controls/XListPainter.h"
#include "controls/XListSelection.h"
#include <QTableView>
#include <QTimer>

class CXEditBox;
class CXComboBox;
class CXButton;
class QPainter;

class CXListCtrl : public QTableView, public platform::MessageTarget, public XListCellStore {
    Q_OBJECT
public:
    // Display flags of column 0.
    enum DisplayFlag : std::uint8_t { kShowNumber = xlist::kShowNumber, kShowLabel = xlist::kShowLabel };

    explicit CXListCtrl(bool withToolTip = false, QWidget* parent = nullptr);
    ~CXListCtrl() override;

    // --- columns and rows (the platform list's part) ---
    int InsertColumn(int index, const QString& heading, Qt::Alignment format = Qt::AlignLeft,
                     int width = 80);
    int InsertItem(int index, const QString& text, COLORREF textColor = xlist::kWindowText,
                   COLORREF backColor = xlist::kDefaultBack);
    virtual bool DeleteItem(int row);
    virtual bool DeleteAllItems();
    int GetColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width);

    // --- cells (the rest in XListCellStore) ---
    virtual void ShowEditBox(int row, int column) { m_editors.showEditBox(row, column); }
    int ResetRow(int row);
    int ResetEditedRows();

    // --- column table ---
    int ShowColumn(const QString& headerText, int show);

    // --- geometry ---
    int GetCellRect(int row, int column, QRect* out) const;
    void InvalidateCell(int row, int column);
    bool NeedsVerticalScroll() const;
    void SetRowHeight(int h);
    int GetRowHeight() const { return m_rowHeight; }
    void HideHorizontalScrollBar();
    // The colour of the list where there are no cells.
    void SetBkColor(COLORREF color);

    // --- the parts of the grid ---
    XListEditors& editors() { return m_editors; }
    XListHeader& header() { return m_header; }
    XListCommits& commits() { return m_commits; }
    XListPainter& painter() { return m_painter; }
    XListSelection& selection() { return m_selection; }
    void CloseInPlaceControls() { m_editors.closeAll(); }
    int IsComboDroppedAt(int row, int column) const { return m_editors.isComboDroppedAt(row, column) ? 1 : 0; }

    // --- selection (the rest in selection()) ---
    void ClearCurrentCell() { m_selection.ClearCurrentCell(); }
    void SelectRow(int row, int select, int scroll) { m_selection.SelectRow(row, select, scroll); }
    bool IsRowSelected(int row) const { return m_selection.IsRowSelected(row); }
    int GetSelectedCount() const { return m_selection.GetSelectedCount(); }

    // --- header ---
    virtual bool OnHeaderBeginTrack(int column); // false refuses the drag
    virtual void OnHeaderDividerDblClick(int column);

    // Where the notices go: the parent widget when it receives messages, unless set.
    void SetNotifyWindow(platform::Handle window) { m_commits.setNotifyWindow(window); }

signals:
    // The list's own click notification (the list variant lets the owner see it
    // when a check box toggled).
    void itemClicked(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    platform::Result onMessage(platform::Message& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A row's selected or focused state changed.
    virtual void onItemStateChanged(int row) { m_selection.itemStateChanged(row); }
    virtual void paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back);
    // The whole text of a cell shown cut short, empty when it fits: the hover tip.
    virtual QString clippedCellText(int row, int column) const;

    void cellChanged(int row, int column) override { InvalidateCell(row, column); }
    void cellColorsSet(int row) override { m_selection.setRowSelectedAndFocused(row, false); }
    int hitTest(const QPoint& viewportPos, int* column) const;
    QRect cellRect(int row, int column) const;
    virtual void onSectionResized(int column, int oldSize, int newSize);

    int m_rowHeight = 25;
    bool m_withToolTip = false;
    friend class XListPainter;
    XListPainter m_painter{*this};
    XListHeader m_header{*this};
    friend class XListEditors;
    XListEditors m_editors{*this};
    friend class XListCommits;
    XListCommits m_commits{*this};
    friend class XListDragSelect;
    XListDragSelect m_drag{*this};
    friend class XListSelection;
    XListSelection m_selection{*this};
};
