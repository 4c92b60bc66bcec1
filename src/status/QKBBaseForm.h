#pragma once
// A status page: one tab of the status viewer with exactly 82 rows stacked
// 25 pixels apart. It scrolls them, keeps their selection and tells the
// other panes about it, moves and removes selected rows, and answers row
// look-ups for the rest of the status subsystem.
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QString>
#include <QWidget>

#include <array>
#include <bitset>
#include <cstdint>

class CQKBForm;
class QScrollBar;
class QWheelEvent;

class CQKBBaseForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 82;
    static constexpr int kRowHeight = 25;
    static constexpr int kDefaultContentWidth = 832;

    // `context` must outlive the page.
    CQKBBaseForm(const StatusContext& context, int pageIndex, QWidget* parent = nullptr);
    ~CQKBBaseForm() override;

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    bool isVisiblePage() const;

    // --- Rows ---
    CQKBForm* GetFirstFreeRow() const;
    CQKBForm* FindRowByChannel(std::int32_t channelId) const;
    CQKBForm* GetRow(int index) const;
    platform::Handle GetRowWindow(int index) const;
    // The first free row at or after `from`, else the first free row, else null.
    CQKBForm* FindFreeRowAfter(const CQKBForm* from) const;
    // The row under a screen point, -1 when none.
    int RowIndexAt(const QPoint& globalPos) const;
    bool HasSelection() const;
    int CountSelected() const;
    bool IsRowSelected(int index) const;
    void SetPageName(const QString& name) { m_pageName = name; }
    QString GetPageName() const { return m_pageName; }
    void RedrawAllRows();
    void ClearAfPeaks();
    void UnbindAllRows();
    void RemoveSelectedRows();
    void MoveSelectedRows(CQKBForm& target);
    void DropVanishedChannels();
    void SetRowLabel(std::int32_t channelId, const QString& text);
    void SetRowGpChTexts(std::int32_t channelId, const QString& gpCh, const QString& frequency);
    // Every row takes the word; the name column fits the widest channel label on the page.
    void ApplyDisplaySetting(std::uint16_t statusViewerWord);
    std::uint16_t displaySetting() const { return m_displayWord; }
    int nameColumnWidth() const { return m_nameColumnWidth; }
    // "  " + the device-list label of the channel's receiver; empty when it is gone.
    QString channelLabelText(std::int32_t channelId) const;
    void OnSelectionSync(int type, std::int32_t channelId);
    void ScrollRowIntoView(int index);

    // --- Selection publishing ---
    // The whole selection (type 3 for a user selection, 6 for a range step).
    void PublishSelection(int type);
    // One row's change.
    void PublishRow(const CQKBForm& row, int type);
    int selectionAnchor() const { return m_anchor; }
    // The row that takes the keyboard focus after a whole selection is published.
    static constexpr int kFocusRowAfterPublish = kRowCount - 1;

    // A row's picture changed with a status: it is repainted with the next
    // frame, together with every other row that changed meanwhile; only its
    // live columns unless `whole` (its texts changed too).
    void requestRowPaint(const CQKBForm& row, bool whole);
    static constexpr int kTimerFrame = 410;
    static constexpr int kFrameMs = 40;

    // --- Blink phases (toggled by the status viewer's timers) ---
    bool blinkPhase500() const { return m_blink500; }
    bool blinkPhase1000() const { return m_blink1000; }
    void setBlinkPhases(bool phase500, bool phase1000);

    // --- Scrolling ---
    int verticalOffset() const { return m_vOffset; }
    int horizontalOffset() const { return m_hOffset; }
    void setContentWidth(int width);
    int contentWidth() const { return m_contentWidth; }
    void scrollVerticallyBy(int pixels);
    void scrollHorizontallyTo(int offset);
    // The first and last rows entirely in view.
    int firstFullyVisibleRow() const;
    int lastFullyVisibleRow() const;

    // --- From the rows (mouse, wheel, focus) ---
    void onRowPress(CQKBForm& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void onRowDragMove(CQKBForm& row, const QPoint& globalPos);
    void onRowRelease(CQKBForm& row, const QPoint& globalPos, Qt::KeyboardModifiers modifiers);
    void onWheel(QWheelEvent* event);
    // The row takes the keyboard focus without selecting or publishing.
    void takeFocus(CQKBForm& row);
    // True once for the row given the focus by takeFocus.
    bool consumeQuietFocus(const CQKBForm& row);
    bool isDragging() const { return m_dragging; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutRows();
    void updateScrollBars();
    bool needsHorizontalBar() const;
    // The rows' part of the page, above the horizontal bar.
    int viewHeight() const;
    void clearSelection();
    void selectRange(CQKBForm& row);
    void clearSelectionAndPublish();
    CQKBForm* rowAt(const QPoint& globalPos) const;
    platform::Handle deviceListHandle() const;
    platform::Handle propertyListHandle() const;
    platform::Handle simpleViewerHandle() const;
    platform::Handle recorderHandle() const;
    void notify(platform::Handle to, bool post, int type, std::int64_t key);

    const StatusContext& m_context;
    int m_pageIndex;
    QString m_pageName;
    std::array<CQKBForm*, kRowCount> m_rows{};
    std::bitset<kRowCount> m_dirtyRows;
    std::bitset<kRowCount> m_wholeRows;
    std::array<RowMoveRecord, kRowCount> m_moves{};
    int m_moveCount = 0;
    int m_anchor = -1;
    bool m_blink500 = false;
    bool m_blink1000 = false;
    int m_vOffset = 0;
    int m_hOffset = 0;
    int m_contentWidth = kDefaultContentWidth;
    std::uint16_t m_displayWord = 5;
    int m_nameColumnWidth = 30;
    QScrollBar* m_vBar = nullptr;
    QScrollBar* m_hBar = nullptr;

    const CQKBForm* m_quietFocus = nullptr;
    CQKBForm* m_pressed = nullptr;
    bool m_dragArmed = false;
    bool m_dragging = false;
    bool m_overRow = true;
};
