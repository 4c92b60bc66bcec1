#pragma once
// The transmitter status pane of the property window: one channel's GP/CH,
// transmitter name, RF and QL lamps with the quality trend, AF meter with its
// alerts and peak, battery, RF power, RF remote link and sync source, live.
#include "devconfig/PropertyWindowContext.h"
#include "devconfig/TransmitterPaneLogic.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <deque>
#include <functional>

struct ChannelRecord;
struct ReceiverRecord;

class CProperty_RUV : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kHistory = 11;

    CProperty_RUV(const PropertyWindowContext& context, QWidget* parent);
    ~CProperty_RUV() override;

    void SetTransmitterName(const QString& text);
    void SetGpChTexts(const QString& gpCh, const QString& frequency);
    // The trend of the channel's status row continues here.
    void TakeHistory(const std::deque<int>& history, int counter);
    void SetAfPeakAccumulator(int value) { m_peak.setAccumulator(value); }
    // The two blink phases are the property window's (500 ms and 1000 ms).
    std::function<int()> phaseA, phaseB;
    // The calendar clock in seconds (peak hold).
    std::function<std::int64_t()> now;

    std::int32_t channelId() const { return m_channelId; }
    bool bound() const { return m_bound; }
    const std::deque<int>& history() const { return m_history; }
    QString gpChText() const { return m_gpCh; }
    QString frequencyText() const { return m_frequency; }
    QString displayText() const { return m_display; }
    QString toolTipText() const { return m_toolTip; }
    int afSegments() const { return m_af; }
    int peakAccumulator() const { return m_peak.accumulator(); }
    // Names of the images the last paint drew, in order (for tests and the benchmark).
    const QStringList& drawn() const { return m_drawn; }
    // Draws the pane into `p` (the widget's paint and the benchmark).
    void Draw(QPainter& p);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    ReceiverRecord* receiver() const;
    ChannelRecord* channel() const;
    void bind(std::uint32_t address, std::int32_t id, bool full);
    void computeMeters(const ReceiverRecord& rx, const ChannelRecord& ch);
    void statusUpdate();
    void updateDisplayText(const ChannelRecord& ch);
    bool online() const;
    void image(QPainter& p, const char* name, int x, int y);
    void drawMeter(QPainter& p, const ChannelRecord& ch, bool muted);
    void drawAfArea(QPainter& p, const ReceiverRecord& rx, ChannelRecord& ch, int phase);

    PropertyWindowContext m_context;
    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    bool m_bound = false;
    bool m_lost = false;
    bool m_statusValid = false;
    bool m_channelMissing = false;
    int m_rfA = 0, m_rfB = 0, m_af = 0, m_battery = -1, m_linkClass = 0;
    std::uint8_t m_antenna = 0;
    std::deque<int> m_history;
    int m_counter = 0;
    AfPeakHold m_peak;
    AfAlertSequence m_alert;
    QString m_receiverName, m_storedName, m_gpCh, m_frequency, m_display, m_toolTip;
    bool m_sleepName = false;
    QStringList m_drawn;
};
