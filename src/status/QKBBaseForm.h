#pragma once
// A status page: one tab of the status viewer with exactly 82 rows stacked
// 25 pixels apart. It scrolls them, keeps their selection and tells the
// other panes about it, moves and removes selected rows, and answers row
// look-ups for the rest of the status subsystem. Its rows are made when it
// is first shown (StatusPageRows).
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"
#include "status/StatusPageFrames.h"
#include "status/StatusPageMouse.h"
#include "status/StatusPageRows.h"
#include "status/StatusPageScroller.h"
#include "status/StatusPageSelection.h"
#include "status/StatusRecords.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CQKBForm;
class QWheelEvent;
class ButtonLayer;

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
    void SetPageName(const QString& name) { m_pageName = name; }
    QString GetPageName() const { return m_pageName; }
    void RedrawAllRows();
    void ClearAfPeaks();
    void UnbindAllRows();
    void RemoveSelectedRows();
    void MoveSelectedRows(CQKBForm& target);
    void DropVanishedChannels();
    // The channel was renamed: its rows show its label and name again.
    void RelabelRows(std::int32_t channelId);
    void SetRowGpChTexts(std::int32_t channelId, const QString& gpCh, const QString& frequency);
    // Every row takes the word; the name column fits the widest channel label on the page.
    void ApplyDisplaySetting(std::uint16_t statusViewerWord);
    std::uint16_t displaySetting() const { return m_displayWord; }
    int nameColumnWidth() const { return m_nameColumnWidth; }
    // "  " + the device-list label of the channel's receiver; empty when it is gone.
    QString channelLabelText(std::int32_t channelId) const;

    // --- The page's parts ---
    StatusPageRows& rows() { return m_rows; }
    StatusPageSelection& selection() { return m_selection; }
    const StatusPageSelection& selection() const { return m_selection; }
    StatusPageScroller& scroller() { return *m_scroller; }
    const StatusPageScroller& scroller() const { return *m_scroller; }
    StatusPageMouse& mouse() { return m_mouse; }

    StatusPageFrames& frames() { return m_frames; }
    // Where the rows' mute buttons stand: a layer over the rows, as large as the page.
    QWidget& buttonLayer();

    // --- Blink phases (toggled by the status viewer's timers) ---
    bool blinkPhase500() const { return m_blink500; }
    bool blinkPhase1000() const { return m_blink1000; }
    void setBlinkPhases(bool phase500, bool phase1000);

    // Makes the rows before the page first shows, so that they show with it.
    void setVisible(bool visible) override;

    // The wheel over a row or the page: one row per turn.
    void onWheel(QWheelEvent* event);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const StatusContext& m_context;
    int m_pageIndex;
    QString m_pageName;
    // Made on first need, from const look-ups too.
    mutable StatusPageRows m_rows{*this, m_context};
    bool m_blink500 = false;
    bool m_blink1000 = false;
    std::uint16_t m_displayWord = 5;
    int m_nameColumnWidth = 30;

    StatusPageSelection m_selection{*this, m_context};
    StatusPageMouse m_mouse{*this, m_selection};
    StatusPageFrames m_frames{*this};
    // Made with the page, below its scroll bars.
    ButtonLayer* m_buttons = nullptr;
    // Made with the page; it lays the rows out below its bars once they are made.
    std::unique_ptr<StatusPageScroller> m_scroller;
};
