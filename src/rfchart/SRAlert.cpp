/*
 * Keeps an alert history, filled at the back and trimmed at the front, and splits the visible part
 * into buckets by age. Trimming and bucketing both stop at the first alert out of range, so they
 * rely on alerts being added in time order.
 */
#include "rfchart/SRAlert.h"

#include "rfchart/MyTime.h"

void CSRAlert::AddAlert(const SrAlertRecord& alert)
{
    while (m_alerts.size() >= kMaxAlerts)
        m_alerts.pop_front();
    m_alerts.push_back(alert);
}

void CSRAlert::RemoveAlertsBefore(const SystemTime& t)
{
    const std::int64_t limit = timeToMilliseconds(t);
    while (!m_alerts.empty() && timeToMilliseconds(m_alerts.front().time) < limit)
        m_alerts.pop_front();
}

void CSRAlert::FillBuckets(int scale, int position, const SystemTime& end)
{
    ClearBuckets();
    if (m_alerts.empty() || scale > kTimeScaleCount)
        return;
    const std::int64_t c = SecondsPerDivision(scale - 1);
    const std::int64_t endSeconds = timeToSeconds(end);
    // Size of the partial division at the newest end: position 12 at 5 s per division gives 2, so
    // the bounds lie at end - 2, - 7 and so on to - 27, then - 30.
    std::int64_t e = (std::int64_t(position) % (kChartDivisions * c)) % c;
    if (e < 0)
        e += c;
    std::int64_t bound[kBuckets];
    if (e > 0) {
        bound[0] = endSeconds - e;
        for (int k = 1; k <= 5; ++k)
            bound[k] = endSeconds - (e + k * c);
        bound[6] = endSeconds - kChartDivisions * c;
    } else {
        for (int k = 0; k <= 5; ++k)
            bound[k] = endSeconds - (k + 1) * c;
        // Without a partial division six buckets cover the window, and the seventh gets no span.
        bound[6] = bound[5];
    }
    int j = 0;
    for (auto it = m_alerts.rbegin(); it != m_alerts.rend(); ++it) {
        const std::int64_t t = timeToSeconds(it->time);
        if (t >= endSeconds)
            continue;
        while (j < kBuckets && t < bound[j])
            ++j;
        if (j == kBuckets)
            break;
        m_buckets[std::size_t(j)].push_back(*it);
    }
}

void CSRAlert::ClearBuckets()
{
    // Swapping with an empty vector also frees the memory, which clear() would keep.
    for (auto& b : m_buckets)
        std::vector<SrAlertRecord>().swap(b);
}

void CSRAlert::CopyBuckets(const CSRAlert& other)
{
    ClearBuckets();
    m_buckets = other.m_buckets;
}

void CSRAlert::ClearAlerts()
{
    ClearBuckets();
    m_alerts.clear();
}
