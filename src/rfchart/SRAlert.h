#pragma once
// The alert history of one record slot (oldest first, at most 24,000) and
// the alerts of the chart's visible window split by grid division.
#include "rfchart/SrRecords.h"

#include <array>
#include <deque>
#include <vector>

class CSRAlert {
public:
    static constexpr int kMaxAlerts = 24000;
    static constexpr int kBuckets = 7;

    CSRAlert() = default;
    virtual ~CSRAlert() = default;

    // The oldest alert makes room when 24,000 are held.
    void AddAlert(const SrAlertRecord& alert);
    // Drops alerts from the oldest end while they are earlier than t.
    void RemoveAlertsBefore(const SystemTime& t);
    // Bucket 0 takes the newest division of the window that ends at `end`
    // (scale 1..10; above 10 only clears).
    void FillBuckets(int scale, int position, const SystemTime& end);
    void ClearBuckets();
    // Empties the buckets, then copies every bucket of `other` in order.
    void CopyBuckets(const CSRAlert& other);
    void ClearAlerts();

    const std::deque<SrAlertRecord>& alerts() const { return m_alerts; }
    const std::vector<SrAlertRecord>& bucket(int i) const { return m_buckets[std::size_t(i)]; }

private:
    std::deque<SrAlertRecord> m_alerts;
    std::array<std::vector<SrAlertRecord>, kBuckets> m_buckets;
};
