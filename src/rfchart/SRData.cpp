/*
 * Turns status polls into one sample per second. AddRawEvent queues polls stamped with the
 * monotonic second; Tick walks from m_cursor up to, but not including, the present second, folds
 * polls into m_current and pushes each result to m_samples, or a no-data sample instead. The
 * averages rest on three sums and m_eventCount, which ResetCurrent clears between seconds.
 * SetDevice belongs before the first tick, as it decides where FoldEvent takes the extremes from.
 */
#include "rfchart/SRData.h"

#include "model/DataManager.h"
#include "model/DeviceRecords.h"

#include <algorithm>
#include <cmath>

CSRData::CSRData(const platform::WallClock& clock)
    : m_clock(&clock)
{
    ResetCurrent();
}

void CSRData::SetDevice(std::int32_t address, const CDataManager& manager)
{
    m_deviceAddress = address;
    m_useReportedExtremes = manager.GetReceiverVersion(std::uint32_t(address)) >= kReportedExtremesVersion;
}

void CSRData::AddRawEvent(const ChannelRecord& channel)
{
    // At 40 queued polls the oldest makes room. The limit also keeps the 8-bit m_eventCount from
    // wrapping within one second.
    while (m_events.size() >= kMaxEvents)
        m_events.pop_front();
    const platform::WallClockReading now = m_clock->read();
    const ChannelStatusBlock& s = channel.channelStatus;
    SrRawEvent e;
    e.time = now.local;
    e.time.milliseconds = 0;
    e.second = now.monotonicSecond;
    e.levelA = s.rfLevelA;
    e.levelB = s.rfLevelB;
    e.levelC = s.rfLevelDiversity;
    e.maxA = s.rfMaxA;
    e.minA = s.rfMinA;
    e.maxB = s.rfMaxB;
    e.minB = s.rfMinB;
    e.maxC = s.rfMaxDiversity;
    e.minC = s.rfMinDiversity;
    e.ql = s.meterWord;
    e.isDst = now.isDst;
    m_events.push_back(e);
}

void CSRData::StartCursor(const platform::WallClockReading& now)
{
    m_lastSampleDst = m_latestEventDst = now.isDst;
    if (m_samples.empty() || !m_cursorSet) {
        SystemTime start = now.local;
        start.milliseconds = 0;
        m_samples.setStart(start);
        m_cursor = now.monotonicSecond;
        m_cursorSet = true;
    }
    // With samples the cursor already stands on the second after the last one.
}

void CSRData::DropEventsBefore(std::int64_t second)
{
    // Looking at the front is enough: polls are queued in the order of their forward-only second.
    while (!m_events.empty() && m_events.front().second < second)
        m_events.pop_front();
}

void CSRData::FoldEvent(const SrRawEvent& e)
{
    // Firmware before 1.2 reports no extremes: the polled levels are the extremes.
    const bool reported = m_useReportedExtremes;
    const auto fold = [](std::uint8_t& max, std::uint8_t& min, std::uint8_t high, std::uint8_t low) {
        max = std::max(max, high);
        min = std::min(min, low);
    };
    SrSample& c = m_current;
    fold(c.maxA, c.minA, reported ? e.maxA : e.levelA, reported ? e.minA : e.levelA);
    fold(c.maxB, c.minB, reported ? e.maxB : e.levelB, reported ? e.minB : e.levelB);
    fold(c.maxC, c.minC, reported ? e.maxC : e.levelC, reported ? e.minC : e.levelC);
    // The average is built from the polled levels even when the receiver reports its own extremes.
    m_sumA += e.levelA;
    m_sumB += e.levelB;
    m_sumC += e.levelC;
    c.qlMin = std::min(c.qlMin, e.ql);
    m_latestEventDst = e.isDst;
    ++m_eventCount;
}

bool CSRData::Tick()
{
    const platform::WallClockReading reading = m_clock->read();
    std::int64_t now = reading.monotonicSecond;
    if (!m_started) {
        m_started = true;
        const bool fresh = m_samples.empty() || !m_cursorSet;
        StartCursor(reading);
        // A new cursor stands on the present second, which is still open, so this call records
        // nothing and returns true below.
        if (fresh)
            now = m_cursor;
    }
    if (now <= m_cursor) {
        DropEventsBefore(now);
        return true;
    }

    // With the cursor at 100, now 103 and polls at 100, 100 and 101, the loop closes 100 and 101,
    // the queue is empty at i = 2, and the tail adds one no-data second for 102.
    const std::int64_t n = now - m_cursor;
    std::int64_t probe = m_cursor;
    bool result = true;
    std::int64_t i = 0;
    for (; i < n && !m_events.empty(); ++i) {
        m_eventCount = 0;
        while (!m_events.empty()) {
            const SrRawEvent e = m_events.front();
            if (e.second == probe) {
                FoldEvent(e);
                m_events.pop_front();
                continue;
            }
            if (e.second < probe) {
                m_events.pop_front();
                continue;
            }
            // The next event belongs to a later second: this one is done.
            if (m_eventCount > 0) {
                CloseSecond();
            } else {
                PushNoDataSample();
                result = false;
                m_events.pop_front();
            }
            // A poll of the present second stays queued for a later tick, because its second is
            // not over.
            if (now <= e.second) {
                if (n - i - 1 > 0) {
                    PushNoDataSamples(n - i - 1);
                    result = false;
                }
                m_cursor = now;
                return result;
            }
            ++probe;
            break;
        }
        if (m_eventCount > 0)
            CloseSecond();
    }
    if (i < n) {
        PushNoDataSamples(n - i);
        result = false;
    }
    m_cursor = now;
    // After FillNoDataUntilNow, the first tick to get here returns true once, whatever it
    // recorded.
    if (m_gapFilled) {
        m_gapFilled = 0;
        return true;
    }
    return result;
}

void CSRData::CloseSecond()
{
    SrSample& c = m_current;
    c.flags = SrData;
    // Callers make sure m_eventCount is not zero. Fractions are cut: levels 40, 41 and 41 give 122
    // / 3, stored as 40.
    c.avgA = std::uint8_t(std::trunc(m_sumA / m_eventCount));
    c.avgB = std::uint8_t(std::trunc(m_sumB / m_eventCount));
    c.avgC = std::uint8_t(std::trunc(m_sumC / m_eventCount));
    // Only the first data sample after a change carries the special flag; the new state is then
    // remembered.
    if (m_latestEventDst != m_lastSampleDst) {
        c.flags = m_latestEventDst == 1 ? SrDataDstBegan : SrDataDstEnded;
        m_lastSampleDst = m_latestEventDst;
    }
    m_samples.push(c);
    ResetCurrent();
}

void CSRData::PushNoDataSample()
{
    PushNoDataSamples(1);
}

void CSRData::PushNoDataSamples(std::int64_t count)
{
    m_samples.pushNoData(count);
    m_latestEventDst = m_lastSampleDst;
    ResetCurrent();
}

void CSRData::ResetCurrent()
{
    m_current = SrSample{};
    m_current.avgA = m_current.maxA = m_current.avgB = m_current.maxB = m_current.avgC = m_current.maxC = 0;
    m_sumA = m_sumB = m_sumC = 0;
    m_eventCount = 0;
}

void CSRData::FillNoDataUntilNow(const platform::WallClockReading& start)
{
    const std::int64_t now = m_clock->read().monotonicSecond;
    if (m_samples.empty()) {
        SystemTime first = start.local;
        first.milliseconds = 0;
        m_samples.setStart(first);
    }
    // A start later than now adds nothing. From 500 to 560 it adds 60 seconds, 500 to 559, and the
    // cursor moves to 560.
    const std::int64_t count = std::max<std::int64_t>(0, now - start.monotonicSecond);
    PushNoDataSamples(count);
    m_cursor = now;
    m_cursorSet = true;
    m_gapFilled = 1;
}

void CSRData::Clear()
{
    m_events.clear();
    m_samples.clear();
    ResetCurrent();
    // m_cursorSet may stay true, since the empty ring alone makes StartCursor begin anew.
    m_started = false;
}
