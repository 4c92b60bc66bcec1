#pragma once
// The recording of one record slot: the status polls of the last moments and
// one sample per second for up to a day. Seconds are counted on the clock's
// forward-only second count, so a clock correction or a daylight-saving change
// neither fills nor repeats time; a daylight-saving change flags the next data
// sample 2 or 3 instead.
#include "platform/WallClock.h"
#include "rfchart/SrRecords.h"
#include "rfchart/SrSampleRing.h"

#include <cstdint>
#include <deque>

class CDataManager;
struct ChannelRecord;

// What a row's slot is doing.
enum SrRowState : std::uint8_t {
    SrRowEmpty = 0,
    SrRowStopped = 2,   // recorded and stopped, or a file edited and not saved
    SrRowCapturing = 3, // capturing, or a file loaded and unchanged
};

class CSRData {
public:
    static constexpr int kMaxEvents = 40;
    static constexpr double kReportedExtremesVersion = 1.2;

    explicit CSRData(const platform::WallClock& clock = platform::WallClock::real());
    virtual ~CSRData() = default;
    CSRData(const CSRData&) = delete;
    CSRData& operator=(const CSRData&) = delete;

    void setClock(const platform::WallClock& clock) { m_clock = &clock; }

    // The receiver of the row, and whether its firmware reports the extremes
    // of each measuring interval (1.2 and later).
    void SetDevice(std::int32_t address, const CDataManager& manager);
    // One status poll, stamped with the clock's reading.
    void AddRawEvent(const ChannelRecord& channel);
    // Closes every whole second since the last call; false when a second
    // without data was recorded.
    bool Tick();
    // Appends a no-data second for every second from `start` up to now and
    // moves the cursor to now.
    void FillNoDataUntilNow(const platform::WallClockReading& start);
    // Empties events and samples; the next tick starts a new cursor.
    void Clear();
    // The accumulators of the second under way back to empty.
    void ResetCurrent();

    const SrSampleRing& Samples() const { return m_samples; }
    SrSampleRing& Samples() { return m_samples; }
    int EventCount() const { return int(m_events.size()); }
    const SrSample& Current() const { return m_current; }

    std::uint8_t rowState() const { return m_rowState; }
    void setRowState(std::uint8_t state) { m_rowState = state; }
    std::uint8_t maxHold() const { return m_maxHold; }
    std::uint8_t minHold() const { return m_minHold; }
    void setHolds(std::uint8_t maxHold, std::uint8_t minHold)
    {
        m_maxHold = maxHold;
        m_minHold = minHold;
    }
    std::int32_t deviceAddress() const { return m_deviceAddress; }
    bool useReportedExtremes() const { return m_useReportedExtremes; }
    bool started() const { return m_started; }
    std::int64_t cursor() const { return m_cursor; }
    bool gapFilled() const { return m_gapFilled != 0; }
    bool noDataReported() const { return m_noDataReported != 0; }
    void setNoDataReported(bool reported) { m_noDataReported = reported ? 1 : 0; }

private:
    void StartCursor(const platform::WallClockReading& now);
    void CloseSecond();
    void PushNoDataSample();
    void PushNoDataSamples(std::int64_t count);
    void FoldEvent(const SrRawEvent& e);
    void DropEventsBefore(std::int64_t second);

    const platform::WallClock* m_clock;
    std::deque<SrRawEvent> m_events;
    SrSample m_current;
    SrSampleRing m_samples;
    std::uint8_t m_eventCount = 0;
    std::uint8_t m_rowState = SrRowEmpty;
    std::uint8_t m_maxHold = 0;
    std::uint8_t m_minHold = 255;
    double m_sumA = 0, m_sumB = 0, m_sumC = 0;
    std::int32_t m_deviceAddress = 0;
    bool m_useReportedExtremes = false;
    bool m_started = false;
    bool m_cursorSet = false;
    std::int64_t m_cursor = 0;         // the first second not yet closed
    std::int32_t m_lastSampleDst = 0;  // flag at the last data sample
    std::int32_t m_latestEventDst = 0; // flag of the last folded event
    std::uint8_t m_gapFilled = 0;
    std::uint8_t m_noDataReported = 0;
};
