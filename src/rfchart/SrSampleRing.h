#pragma once
// One day of per-second samples: a ring of the 12-byte file records, oldest
// first. A sample's time is not stored: it is the start time plus its index,
// moved one hour forward at every sample flagged 2 and back at every sample
// flagged 3, exactly as the file reader computes it, so memory and file agree.
// Charts read the samples here, in place.
#include "rfchart/SrRecords.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

class SrSampleRing {
public:
    static constexpr int kCapacity = 86400;

    SrSampleRing() = default;
    SrSampleRing(const SrSampleRing&) = delete;
    SrSampleRing& operator=(const SrSampleRing&) = delete;

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool full() const { return m_size == kCapacity; }

    // i in 0..size()-1, oldest first.
    const SrSample& operator[](int i) const
    {
        int at = m_head + i;
        if (at >= m_allocated)
            at -= m_allocated;
        return m_data[at];
    }
    const SrSample& first() const { return (*this)[0]; }
    const SrSample& last() const { return (*this)[m_size - 1]; }

    // Calendar seconds (timeToSeconds) and time of sample i; ring position,
    // shifts included.
    std::int64_t secondsAt(int i) const;
    SystemTime timeAt(int i) const;
    // The base the shifts apply to: the time of the first sample unless that
    // sample itself is flagged 2 or 3. The files store this time.
    std::int64_t startSeconds() const { return m_startSeconds; }
    SystemTime startTime() const;

    // The time of the first sample to come; only while empty.
    void setStart(const SystemTime& time);

    // Appends; when full, the oldest sample goes first.
    void push(const SrSample& sample);
    // Appends `count` no-data seconds (more than a day leaves a day of them,
    // the start moved on by the rest).
    void pushNoData(std::int64_t count);
    void dropOldest(int count);
    // Empties the ring and releases its memory.
    void clear();

    // Samples from..from+count-1 as at most two contiguous runs.
    std::array<std::span<const SrSample>, 2> runs(int from, int count) const;

    // Bytes held, for the benchmarks.
    std::size_t allocatedBytes() const { return std::size_t(m_allocated) * sizeof(SrSample); }

private:
    void reserveFor(int total);

    struct Shift {
        std::int64_t sequence;   // running number of the flagged sample
        std::int64_t cumulative; // sum of all shifts up to and including it
    };

    std::unique_ptr<SrSample[]> m_data;
    int m_allocated = 0;
    int m_head = 0;
    int m_size = 0;
    std::int64_t m_startSeconds = 0;
    std::int64_t m_firstSequence = 0; // running number of the oldest sample
    std::deque<Shift> m_shifts;       // flagged samples still held, oldest first
    std::int64_t m_shiftBase = 0;     // cumulative shift of the samples already dropped
};
