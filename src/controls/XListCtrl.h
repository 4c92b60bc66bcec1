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
#include <QTableView>
#include <QTimer>
#include <vector>

class CXEditBox;
class CXComboBox;
class CXButton;
class QPainter;

class CXListCtrl : public QTableView, public platform::MessageTarget, public XListCellStore {
    Q_OBJECT
public:
    // Display flags of column 0.
    enum DisplayFlag : std::uint8_t { kShowNumber = 1, kShowLabel = 2 };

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
    void AutoSizeColumn(int column = -1, bool useHeader = false);

    // --- geometry ---
    int GetCellRect(int row, int column, QRect* out) const;
    int GetCellDrawRect(int row, int column, QRect* out) const;
    void InvalidateCell(int row, int column);
    bool NeedsVerticalScroll() const;
    void SetRowHeight(int h);
    int GetRowHeight() const { return m_rowHeight; }
    void HideHorizontalScrollBar();
    // The colour of the list where there are no cells.
    void SetBkColor(COLORREF color);

    // --- editors ---
    void OpenCellEditor() { m_editors.openAt(m_currentRow, m_currentColumn, m_anchorRow); }
    void ShowComboBox(int row, int column, int anchor) { m_editors.showComboBox(row, column, anchor); }
    void ShowButton(int row, int column) { m_editors.showButton(row, column); }
    void CloseInPlaceControls() { m_editors.closeAll(); }
    void CloseComboBox() { m_editors.closeComboBox(); }
    int IsComboDroppedAt(int row, int column) const { return m_editors.isComboDroppedAt(row, column) ? 1 : 0; }
    CXEditBox* OpenEditBox() const;
    CXComboBox* OpenComboBox() const;
    CXButton* OpenButton() const;

    // --- selection ---
    void ClearSelection();
    void ClearCurrentCell();
    void SelectRow(int row, int select, int scroll);
    void SyncSelection(int row);
    void SyncTrackingRow(int row);
    bool IsRowSelected(int row) const;
    bool IsRowFocused(int row) const { return row >= 0 && row == m_focusRow; }
    int GetSelectedCount() const;
    int GetCurrentRow() const { return m_currentRow; }
    int GetAnchorRow() const { return m_anchorRow; }
    int GetCurrentColumn() const { return m_currentColumn; }
    int GetTrackingItem() const { return m_nTrackingItem; }

    // --- header ---
    virtual bool OnHeaderBeginTrack(int column); // false refuses the drag
    virtual void OnHeaderEndTrack(int column);
    virtual void OnHeaderDividerDblClick(int column);
    virtual void OnRClick() { m_drag.cancel(); }
    bool IsColumnWidthGuarded(int column) const { return m_header.isWidthGuarded(column); }
    void UpdateHeaderToolTips() { m_header.updateToolTips(); }
    int SetHeaderToolTip(int column, const QString* text) { return m_header.setToolTip(column, text); }
    QString GetHeaderToolTip(int column) const { return m_header.toolTip(column); }
    bool IsTrackingDivider() const { return m_trackingDivider; }

    // --- commits (the editors' notices) ---
    int OnEditBoxChange(int /*key*/) { return m_commits.editBoxChange(); }
    int OnComboBoxDropDown() { return m_commits.comboBoxDropDown(); }
    int OnComboBoxCloseUp() { return m_commits.comboBoxCloseUp(); }
    int OnSpinBoxChanging(int value, int /*delta*/) { return m_commits.spinBoxChanging(value); }
    // Keeps `keepRow` alone selected, as the anchor.
    void ReselectAnchorRange(int keepRow);

    // --- painting ---
    void DrawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back)
    {
        m_painter.drawCell(p, row, column, rect, text, back);
    }

    // --- owner-set properties ---
    void SetPropertyListMode(bool on) { m_propertyListMode = on; }
    bool IsPropertyListMode() const { return m_propertyListMode; }
    void SetSelectionSync(bool on) { m_selectionSync = on; }
    void SetSyncSuppression(bool on) { m_syncSuppressed = on; }
    void SetGridLines(bool on);
    void SetDisplayFlags(std::uint8_t flags);
    std::uint8_t GetDisplayFlags() const { return m_displayFlags; }
    void SetCellSelectionMode(bool on) { m_cellSelectionMode = on; }
    bool IsCellSelectionMode() const { return m_cellSelectionMode; }
    bool WithToolTip() const { return m_withToolTip; }
    XListModel* listModel() const { return m_model; }

    // Where the notices go: the parent widget when it receives messages, unless set.
    void SetNotifyWindow(platform::Handle window) { m_notifyWindow = window; }
    platform::Handle NotifyWindow() const;
    // WM_SELECTION_SYNC receivers, both owned by the main frame.
    void SetSelectionSyncWindows(platform::Handle statusViewer, platform::Handle deviceTree);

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
    void sendSelectionSync(int code, qint64 id);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Row state changes; every change is an item-state notification.
    void setRowSelected(int row, bool selected);
    void setRowFocused(int row, bool focused);
    void setRowSelectedAndFocused(int row, bool on);
    virtual void onItemStateChanged(int row);
    virtual void paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back);
    // The whole text of a cell shown cut short, empty when it fits: the hover tip.
    virtual QString clippedCellText(int row, int column) const;

    void cellChanged(int row, int column) override { InvalidateCell(row, column); }
    void cellColorsSet(int row) override { setRowSelectedAndFocused(row, false); }
    int hitTest(const QPoint& viewportPos, int* column) const;
    QRect cellRect(int row, int column) const;
    virtual void onSectionResized(int column, int oldSize, int newSize);
    qreal drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text)
    {
        return m_painter.drawCellText(p, rect, align, text);
    }

    bool m_syncSuppressed = false;
    bool m_selectionSync = false;
    bool m_trackingDivider = false;
    int m_currentColumn = 0;
    int m_currentRow = -1;
    int m_anchorRow = -1;
    COLORREF m_grayText = xlist::kGrayText;
    COLORREF m_selectionBack = xlist::kSelectionBack;
    COLORREF m_labelBack = xlist::kLabelBack;
    int m_nTrackingItem = -1;
    bool m_propertyListMode = false;
    std::uint8_t m_displayFlags = kShowNumber | kShowLabel;
    bool m_gridLines = false;
    bool m_gridLinesAllowed = true;
    int m_rowHeight = 25;
    bool m_cellSelectionMode = false;
    bool m_withToolTip = false;
    std::vector<std::uint8_t> m_selected;
    int m_focusRow = -1;
    bool m_destroying = false;
    platform::Handle m_notifyWindow = platform::kNoHandle;
    platform::Handle m_statusViewer = platform::kNoHandle;
    platform::Handle m_deviceTree = platform::kNoHandle;
    bool m_bandedPaint = true; // the list variant paints cell by cell
    friend class XListPainter;
    XListPainter m_painter{*this};
    XListHeader m_header{*this};
    friend class XListEditors;
    XListEditors m_editors{*this};
    friend class XListCommits;
    XListCommits m_commits{*this};
    friend class XListDragSelect;
    XListDragSelect m_drag{*this};
};
