#pragma once
// The program's grid: a report list in which every cell carries its own
// record (colours, enabled, failed mark, optional in-place editor). It reports
// committed values to its owner with the signals named after its messages.
#include "controls/XListCellData.h"
#include "controls/XListColumnRoles.h"
#include "controls/XListEditorSlot.h"
#include "controls/XListMessages.h"
#include "controls/XListModel.h"
#include <QHash>
#include <QPointer>
#include <QStaticText>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CXEditBox;
class CXComboBox;
class CXButton;
class QHelpEvent;
class QPainter;

class CXListCtrl : public QTableView, public platform::MessageTarget {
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
    int GetItemCount() const { return m_model->rowCount(); }
    int GetColumnCount() const { return m_model->columnCount(); }
    int GetColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width);

    // --- cell interface ---
    virtual int SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                                     COLORREF backColor);
    virtual int SetItemText(int row, int column, const QString& text);
    virtual void ShowEditBox(int row, int column);
    int SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor);
    int EnableCell(int row, int column, int enabled);
    int IsCellEnabled(int row, int column) const;
    int SetCellCombo(int row, int column, const QStringList* strings, int dropDown, int initialIndex,
                     const std::vector<int>* values, int show);
    int SetCellComboStrings(int row, int column, int dropDown, int initialIndex,
                            const QStringList& strings, int show);
    int SetColumn2Combo(int row, int initialIndex, const QStringList& strings,
                        const std::vector<ValueRecord>* records);
    int FindColumn2ComboIndex(int row) const;
    int IsCellCombo(int row, int column) const;
    int GetComboCount(int row, int column) const;
    QString GetComboString(int row, int column, int index) const;
    int SetCellSpinEdit(int row, int column, int editable, const QString& text, int minimum,
                        int maximum, int value, int step, const QString& unit,
                        std::span<const std::uint8_t> lcfTable, int textLimit);
    int SetSpinValue(int row, int column, int value);
    int SetCellButton(int row, int column, const QString* text, const QString& buttonText);
    // A text cell that opens an edit box (edit 1) or nothing (edit 0).
    int SetCellEdit(int row, int column, int editable, int editStyle = xlist::kEditStyleDefault);
    // Back to a plain text cell: no drop-down, edit box, button or spin (a rebuilt row).
    int ClearCellEditors(int row, int column);
    int SetCellUserData(int row, int column, quintptr data);
    quintptr GetCellUserData(int row, int column) const;
    int SetCellUserValue(int row, int column, int value);
    int GetCellUserValue(int row, int column) const;
    int GetRowUserData(int row, quintptr* out) const;
    // The record attached to a row and the id the grid reports for it.
    int SetRowObject(int row, void* record, qint64 id = 0);
    void* GetRowObject(int row) const;
    int FindRowByObject(const void* record) const;
    int FindLastObjectRow() const;
    QString GetCellText(int row, int column) const;
    QString GetStoredText(int row, int column) const; // as stored (ampersands doubled)
    int ColumnContainsText(int column, const QString& text) const;
    int IsUnbalOutAttEditable(int row) const;
    int ResetRow(int row);
    int ResetEditedRows();
    const XListCellData* GetCell(int row, int column) const;

    // --- column table ---
    void AddColumnInfo(int index, int width, int order, const QString& name);
    QString GetColumnName(int column) const;
    const XListColumnInfo* GetColumnInfo(int column) const;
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
    void OpenCellEditor();
    void ShowComboBox(int row, int column, int anchor);
    void ShowButton(int row, int column);
    void CloseInPlaceControls();
    void CloseComboBox();
    void CloseEditBox();
    void CloseButton();
    int IsComboDroppedAt(int row, int column) const;
    CXEditBox* OpenEditBox() const;
    CXComboBox* OpenComboBox() const;
    CXButton* OpenButton() const;

    // --- selection ---
    void ClearSelection();
    void ClearCurrentCell();
    void SelectRow(int row, int select, int scroll);
    int ExtendSelection(int target, int from);
    void FinishDragSelection();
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
    virtual void OnRClick();
    bool IsColumnWidthGuarded(int column) const;
    void UpdateHeaderToolTips();
    int SetHeaderToolTip(int column, const QString* text);
    QString GetHeaderToolTip(int column) const;
    bool IsTrackingDivider() const { return m_trackingDivider; }

    // --- commits (the editors call these) ---
    int OnEditBoxChange(int key);
    int OnComboBoxChange(int key);
    int OnComboBoxDropDown();
    int OnComboBoxCloseUp();
    int OnButtonClicked();
    int OnSpinBoxChanging(int value, int delta);
    bool ValidateSpinText(const QString& text, int column);
    void MoveToNextEditableCell(int row, int column);
    void ReselectAnchorRange(int keepRow);

    // --- painting ---
    void DrawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back);
    void DrawGridLines(QPainter& p);

    // --- owner-set properties ---
    // The columns the owner gives a meaning to (checked values, header groups).
    void SetColumnRoles(XListColumnRoles roles) { m_columnRoles = std::move(roles); }
    const XListColumnRoles& ColumnRoles() const { return m_columnRoles; }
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
    platform::Result onMessage(platform::Message& message) override;
    platform::Result notifyCell(xlist::Msg which, const CellChangeRequest& request, platform::LParam lParam,
                                const ValueRecord* record = nullptr, void* rowRecord = nullptr);
    platform::Result notifyGroup(xlist::Msg which, const GroupControlRequest& request, platform::LParam lParam,
                                 const ValueRecord* record = nullptr);
    void sendSelectionSync(int code, qint64 id);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Row state changes; every change is an item-state notification.
    void setRowSelected(int row, bool selected);
    void setRowFocused(int row, bool focused);
    void setRowSelectedAndFocused(int row, bool on);
    virtual void onItemStateChanged(int row);
    virtual void paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back);

    XListRow* rowData(int row) { return m_model->row(row); }
    const XListRow* rowData(int row) const { return m_model->row(row); }
    XListCellData* cellAt(int row, int column);
    const XListCellData* cellAt(int row, int column) const;
    bool hasRecord(int row) const;
    int hitTest(const QPoint& viewportPos, int* column) const;
    // Opens the editor the cell names, if it is enabled; `anchor` as for ShowComboBox.
    void openEditorAt(int row, int column, int anchor = -1);
    void openEditBox(int row, int column, const QString& text, bool upperCase, bool withSpin);
    QRect cellRect(int row, int column) const;
    virtual void onSectionResized(int column, int oldSize, int newSize);
    // Draws one line of text in a cell; returns the text's width. Laid-out texts
    // are cached, so a repaint of the whole list does not shape every text again.
    qreal drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text);

    XListModel* m_model;
    bool m_syncSuppressed = false;
    bool m_selectionSync = false;
    bool m_trackingDivider = false;
    int m_currentColumn = 0;
    int m_currentRow = -1;
    int m_anchorRow = -1;
    bool m_dragMoved = false;
    bool m_dropped = false;
    std::vector<XListColumnInfo> m_columns;
    COLORREF m_grayText = xlist::kGrayText;
    COLORREF m_selectionBack = xlist::kSelectionBack;
    COLORREF m_defaultBack = xlist::kDefaultBack;
    COLORREF m_defaultText = xlist::kWindowText;
    COLORREF m_labelBack = xlist::kLabelBack;
    XListEditorSlot<CXComboBox> m_combo;
    XListEditorSlot<CXEditBox> m_edit;
    XListEditorSlot<CXButton> m_button;
    int m_nTrackingItem = -1;
    bool m_captured = false;
    QPoint m_pressPoint, m_lastMove, m_prevMove;
    QTimer m_autoScroll;
    bool m_propertyListMode = false;
    std::uint8_t m_displayFlags = kShowNumber | kShowLabel;
    bool m_gridLines = false;
    bool m_gridLinesAllowed = true;
    int m_rowHeight = 25;
    bool m_cellSelectionMode = false;
    bool m_withToolTip = false;
    bool m_tipShown = false;
    int m_hoverRow = -1, m_hoverColumn = -1;
    std::vector<std::uint8_t> m_selected;
    int m_focusRow = -1;
    std::vector<QString> m_headerTips;
    bool m_destroying = false;
    platform::Handle m_notifyWindow = platform::kNoHandle;
    platform::Handle m_statusViewer = platform::kNoHandle;
    platform::Handle m_deviceTree = platform::kNoHandle;
    QHash<QString, QStaticText> m_textCache;
    bool m_headerTipsEnabled = true; // the list variant keeps no header tips
    bool m_bandedPaint = true; // the list variant paints cell by cell
    XListColumnRoles m_columnRoles;

private:
    // In-place editors (XListCtrlEditors.cpp).
    void openComboFromCell(int row, int column, const XListCellData& source, const QString& matchText);
    const XListCellData* longestListBetween(int row, int anchor, int column) const;

    // Selection and mouse (XListCtrlSelection.cpp).
    void ctrlClick(int row, int column);
    void startSelectionAt(int row, int column, bool reportPress);
    bool inTopScrollBand(const QPoint& pos) const;
    bool scrollIfPastEdge(const QPoint& pos);
    void dragTo(int row);
    void startAutoScroll(int ms);
    void onAutoScroll();

    // Header (XListCtrlHeader.cpp).
    int headerHandleAt(int x) const;
    bool headerEvent(QEvent* event); // true: the header must not see it
    void headerDoubleClick(int x);
    void showHeaderTip(const QHelpEvent& event);

    // Painting (XListCtrlPaint.cpp).
    void fillOutsideCells(QPainter& p, const QRect& exposed);
    void paintRows(QPainter& p, const QRect& exposed);
    void paintRow(QPainter& p, int row, int top, const std::vector<QRect>& columnRects, const QRect& exposed);
    void fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand);
    // The text half of DrawCell, and the colour DrawCell fills a cell of column >= 1 with.
    void drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text);
    std::optional<COLORREF> cellBackground(int row, int column, COLORREF back) const;
    void drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text);
    void drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text);
    qreal drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut);

    // Commits (XListCtrlCommits.cpp). Gathers the selected rows that take a
    // group change into `group`; returns how many it took.
    int gatherGroupRows(GroupControlRequest& group, const std::function<bool(int)>& accepts = {}) const;
    int gatherSpinGroup(GroupControlRequest& group, int column) const; // rows with a cell in `column`
    void commitTypedRow(int row, int column, const QString& text, XListCellData& cell);
    void commitTypedGroup(int column, const QString& text);
    void commitTextGroup(const QString& text);
    void spinGroup(int position, std::optional<XListValueKind> kind, const QString& unit);
    void reportChoice(int row, int column, const QString& text, qint64 value, const ValueRecord* record);
};

QColor xlistColor(COLORREF c);
