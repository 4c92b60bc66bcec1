/*
 * Holds up to a day of samples in a circular buffer that grows on demand, and works out their
 * times instead of storing them. Pushing a flagged sample records a clock shift under its running
 * number, and secondsAt adds the shifts up to the sample asked for. Dropping old samples folds
 * their shifts into the start time, so the times of the remaining ones do not change.
 */
#include "rfchart/SrSampleRing.h"

#include "rfchart/MyTime.h"

#include <algorithm>

namespace {
constexpr std::int64_t kHour = 3600;
constexpr int kFirstAllocation = 4096;
} // namespace

std::int64_t SrSampleRing::secondsAt(int i) const
{
    const std::int64_t sequence = m_firstSequence + i;
    // Finds the first shift after this sample; the one before it holds the sum that applies. With
    // start 1000 and sample 5 flagged 2, sample 4 is at 1004 and sample 5 at 1005 + 3600 = 4605.
    const auto after = std::upper_bound(m_shifts.begin(), m_shifts.end(), sequence,
                                        [](std::int64_t s, const Shift& shift) { return s < shift.sequence; });
    const std::int64_t cumulative = after == m_shifts.begin() ? m_shiftBase : std::prev(after)->cumulative;
    return m_startSeconds + i + (cumulative - m_shiftBase);
}

SystemTime SrSampleRing::timeAt(int i) const
{
    return secondsToTime(secondsAt(i));
}

SystemTime SrSampleRing::startTime() const
{
    return secondsToTime(m_startSeconds);
}

void SrSampleRing::setStart(const SystemTime& time)
{
    // Ignored once samples are held, as it would move the times of all of them.
    if (empty())
        m_startSeconds = timeToSeconds(time);
}

void SrSampleRing::reserveFor(int total)
{
    if (total <= m_allocated)
        return;
    // Doubling from 4096 gives 8192 and so on to 65536, then the cap of 86400.
    const int allocated = std::min(kCapacity, std::max({total, m_allocated * 2, kFirstAllocation}));
    std::unique_ptr<SrSample[]> data(new SrSample[std::size_t(allocated)]);
    // Copied oldest first through operator[], which still needs the old head and size; the new
    // buffer therefore starts at head 0.
    for (int i = 0; i < m_size; ++i)
        data[i] = (*this)[i];
    m_data = std::move(data);
    m_allocated = allocated;
    m_head = 0;
}

void SrSampleRing::push(const SrSample& sample)
{
    if (full())
        dropOldest(1);
    reserveFor(m_size + 1);
    int at = m_head + m_size;
    if (at >= m_allocated)
        at -= m_allocated;
    m_data[at] = sample;
    if (sample.flags == SrDataDstBegan || sample.flags == SrDataDstEnded) {
        const std::int64_t before = m_shifts.empty() ? m_shiftBase : m_shifts.back().cumulative;
        m_shifts.push_back({m_firstSequence + m_size, before + (sample.flags == SrDataDstBegan ? kHour : -kHour)});
    }
    ++m_size;
}

void SrSampleRing::pushNoData(std::int64_t count)
{
    if (count <= 0)
        return;
    // With 100 samples held and a gap of 86410, the 100 go first, the start moves on by 10 more
    // and 86400 seconds are filled in.
    if (count > kCapacity) {
        // Everything held and the first seconds of the gap fall out of the day.
        dropOldest(m_size);
        m_startSeconds += count - kCapacity;
        m_firstSequence += count - kCapacity;
        count = kCapacity;
    }
    const int n = int(count);
    if (m_size + n > kCapacity)
        dropOldest(m_size + n - kCapacity);
    reserveFor(m_size + n);
    int at = m_head + m_size;
    for (int i = 0; i < n; ++i, ++at) {
        if (at >= m_allocated)
            at -= m_allocated;
        m_data[at] = kSrNoDataSample;
    }
    m_size += n;
}

void SrSampleRing::dropOldest(int count)
{
    count = std::clamp(count, 0, m_size);
    if (count == 0)
        return;
    const std::int64_t firstKept = m_firstSequence + count;
    std::int64_t base = m_shiftBase;
    // A shift on the first kept sample stays in the list, since the start time is the base before
    // that shift.
    while (!m_shifts.empty() && m_shifts.front().sequence < firstKept) {
        base = m_shifts.front().cumulative;
        m_shifts.pop_front();
    }
    // In the example of secondsAt, dropping 6 samples gives 1000 + 6 + 3600 = 4606, the time
    // sample 6 had before.
    m_startSeconds += count + (base - m_shiftBase);
    m_shiftBase = base;
    m_firstSequence = firstKept;
    m_head = (m_head + count) % m_allocated;
    m_size -= count;
}

void SrSampleRing::clear()
{
    m_data.reset();
    m_allocated = m_head = m_size = 0;
    m_startSeconds = m_firstSequence = m_shiftBase = 0;
    m_shifts.clear();
}

std::array<std::span<const SrSample>, 2> SrSampleRing::runs(int from, int count) const
{
    from = std::clamp(from, 0, m_size);
    count = std::clamp(count, 0, m_size - from);
    if (count == 0)
        return {};
    int at = m_head + from;
    if (at >= m_allocated)
        at -= m_allocated;
    // With 4096 allocated and the oldest sample at 4000, 200 samples split into 96 and 104. The
    // spans point into the buffer, so they end with the next growth or clear.
    const int firstRun = std::min(count, m_allocated - at);
    return {std::span<const SrSample>(m_data.get() + at, std::size_t(firstRun)),
            std::span<const SrSample>(m_data.get(), std::size_t(count - firstRun))};
}
