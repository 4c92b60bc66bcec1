#pragma once
// One status row: a receiver channel and its transmitter on one 25-pixel
// line of a status page. A bound row listens to its receiver's socket
// window and turns every status into meter values, a label and an AF peak.
// The all-tuners row announces what it shows on the channel feed; the panes
// that show channels take it from there.
//
// The row keeps the receiver's address and the channel's id, never a record
// pointer: records are looked up at use, so a status or paint between a
// device's removal and the page's clean-up touches nothing freed.
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"
#include "status/StatusRowBinding.h"
#include "status/StatusRowCommands.h"
#include "status/StatusRowInput.h"
#include "status/StatusRowLabel.h"
#include "status/StatusRowMeters.h"
#include "status/StatusRowMuteButton.h"
#include "status/StatusRowNames.h"
#include "status/StatusRowPainter.h"
#include "status/StatusRowRepaint.h"

#include <QWidget>

#include <cstdint>

class CQKBBaseForm;

class CQKBForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 25;
    static constexpr int kWidth = 3840;

    CQKBForm(CQKBBaseForm& page, const StatusContext& context, int rowIndex, int pageIndex, QWidget* parent);
    ~CQKBForm() override;

    // --- Binding ---
    int rowIndex() const { return m_rowIndex; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    StatusRowBinding& binding() { return m_binding; }
    const StatusRowBinding& binding() const { return m_binding; }
    bool isBound() const { return m_binding.isBound(); }
    void Unbind();
    // Binds a channel that waited for its page's rows to be made, showing at
    // once what the all-tuners row shows rather than waiting for a status.
    void BindWaiting(std::uint32_t address, std::int32_t channelId);
    // Frees the row without telling anyone (its channel is gone).
    void Release();

    // --- Values ---
    const StatusRowMeters& meters() const { return m_meters; }
    void ClearAfPeak();
    const StatusRowLabel& label() const { return m_label; }
    const QString& receiverName() const { return m_names.receiverName(); }
    QString GetGpChText() const { return m_gpChText; }
    QString GetFrequencyText() const { return m_frequencyText; }
    // The channel was renamed: the label and the name column are shown again whole.
    void Relabel();
    void SetGpChTexts(const QString& gpCh, const QString& frequency);
    void SetDisplaySetting(std::uint16_t word) { m_displayWord = word; }
    std::uint16_t displaySetting() const { return m_displayWord; }

    // --- Parts ---
    StatusRowMuteButton& mute() { return m_mute; }
    StatusRowCommands& commands() { return m_commands; }
    StatusRowPainter& painter() { return m_painter; }
    StatusRowRepaint& repaints() { return m_repaint; }
    const RowPaintTrace& lastPaint() const { return m_painter.lastPaint(); }
    void OnMuteButton();

    // The page paints the row: now, or with its next paint.
    void RedrawNow();
    void Invalidate();

protected:
    platform::Result onMessage(platform::Message& message) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool pageVisible() const;
    void OnBindChannel(std::uint32_t address, std::int32_t channelId);
    void OnBindMovedRow(const RowMoveRecord& moved);
    void bindFree(std::uint32_t address, std::int32_t channelId, const RowMoveRecord* moved);
    void OnChannelStatusChanged();
    void announceVisibleRow(const ChannelRecord& ch, bool onlyWhenUnlisted);
    // What the row shows, as the channel feed carries it; meterWord -1 unless it stepped the bars.
    const SimpleStatusUpdate& values(std::int32_t meterWord);
    CQKBForm* allTunersRow() const;

    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    const int m_rowIndex;
    int m_pageIndex;
    StatusRowBinding m_binding;
    QString m_gpChText;
    QString m_frequencyText;
    std::uint16_t m_displayWord = 5;

    StatusRowMeters m_meters;
    StatusRowNames m_names;
    StatusRowLabel m_label{m_binding, m_context};
    StatusRowMuteButton m_mute{*this, m_page, m_context};
    StatusRowPainter m_painter{*this, m_page, m_context};
    StatusRowRepaint m_repaint{*this, m_page, m_context};
    // Filled again for every status: nothing is allocated per status.
    SimpleStatusUpdate m_values;
    StatusRowCommands m_commands{*this, m_page, m_context};
    StatusRowInput m_input{*this, m_page, m_commands};
};
