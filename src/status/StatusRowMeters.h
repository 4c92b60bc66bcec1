#pragma once
// A status row's meters in display segments: RF A and B, AF, battery, link
// quality, the meter bars with their trend, and the AF peak the row holds.
#include "status/MeterHistory.h"

#include <cstdint>

struct ChannelRecord;
struct ReceiverRecord;

class StatusRowMeters {
public:
    // A meter refresh every 11th status.
    static constexpr int kMeterRefreshCount = 10;

    explicit StatusRowMeters(std::int64_t startSecond) : m_lastPeakSecond(startSecond) {}

    int rfA() const { return m_rfA; }
    int rfB() const { return m_rfB; }
    int af() const { return m_af; }
    int battery() const { return m_battery; }
    int linkQuality() const { return m_linkQuality; }
    std::uint8_t indicator() const { return m_indicator; }
    int meterBars() const { return m_meterBars; }
    const MeterHistory& meterHistory() const { return m_history; }
    std::uint8_t afPeak() const { return m_afPeak; }
    std::uint8_t heldPeak() const { return m_heldPeak; }

    // A newly bound channel: every meter afresh and the trend started again;
    // the peak stays.
    void bind(const ChannelRecord& ch, bool afLive);
    // A status of the row's own channel; the running peak only rises.
    void convert(const ReceiverRecord& rx, const ChannelRecord& ch, bool afLive);
    // A status shown on another page: the values of the all-tuners row; the
    // peak too when the peak is held.
    void copyFrom(const StatusRowMeters& all, const ReceiverRecord& rx, const ChannelRecord& ch, bool afLive);
    // Counts a status; every kMeterRefreshCount + 1st takes the meter word
    // into the bars and the trend. True when it did.
    bool countStatus(std::uint16_t meterWord);
    // The "2sec" peak: the running peak moves to the held one once a second,
    // or at once when it reaches it.
    void holdPeak(std::int64_t nowSecond);

    void setAfPeak(std::uint8_t peak) { m_afPeak = peak; }
    void resetAfPeak() { m_afPeak = 1; }
    void clearPeaks() { m_afPeak = m_heldPeak = 1; }
    void clearHistory() { m_history.clear(); }

private:
    int m_rfA = 0, m_rfB = 0, m_af = 0, m_battery = 0, m_linkQuality = 0;
    std::uint8_t m_indicator = 0;
    int m_meterBars = 0;
    int m_meterCounter = 0;
    MeterHistory m_history;
    std::uint8_t m_afPeak = 1;
    std::uint8_t m_heldPeak = 1;
    std::int64_t m_lastPeakSecond = 0;
};
