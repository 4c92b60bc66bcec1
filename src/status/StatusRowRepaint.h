#pragma once
// What of a status row a status repaints. Statuses come 20 times a second per
// receiver: the page repaints the rows that changed once a frame, and of
// those only the parts whose picture changed.
#include "status/MeterHistory.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <span>

class BandedRects;
class CQKBBaseForm;
class CQKBForm;
struct ChannelRecord;
struct ReceiverRecord;
struct StatusContext;

// What decides a row's picture besides its display word and size: a status
// that leaves it unchanged needs no repaint.
struct RowLook {
    int rfA = 0, rfB = 0, af = 0, battery = 0, linkQuality = 0, meterBars = 0;
    // The bars themselves: a full trend shifts even when the newest bar repeats the last.
    MeterHistory history;
    int afPeak = 0, heldPeak = 0;
    std::uint8_t peakHold = 0; // which of the two peaks is shown
    std::uint8_t indicator = 0, status0 = 0, afOutput = 0, pairing = 0, transmitter0 = 0, batteryByte = 0;
    std::uint8_t syncSource = 0, batteryValid = 0;
    std::uint16_t rfPower = 0;
    bool live = false;   // online, connected and the channel there: the live columns show
    bool active = false; // the receiver took the custom settings: its AF level and sync show
    bool nameFlag = false, blink500 = false, blink1000 = false;
    int frameBlink[4] = {0, 0, 0, 0};
    unsigned labelRevision = 0;
    bool operator==(const RowLook&) const = default;
};

// The live columns in parts a status may change alone: RF indicator and
// meter; QL lamp and trend; AF meter and peak lamp; the icons on the right.
enum RowPart : unsigned {
    kRowPartRf = 1u << 0,
    kRowPartQl = 1u << 1,
    kRowPartAf = 1u << 2,
    kRowPartIcons = 1u << 3,
    kAllRowParts = 0xFu,
};

// Meter segments (from 1) whose look changed: `lo` to `hi`, none when lo > hi.
struct SegmentRange {
    int lo = 1 << 30, hi = 0;
    bool empty() const { return lo > hi; }
    // The segments between two levels: those lit in one and not the other.
    void addBetween(int a, int b) { add(std::min(a, b) + 1, std::max(a, b)); }
    void add(int from, int to)
    {
        if (from > to)
            return;
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
    void add(const SegmentRange& other) { add(other.lo, other.hi); }
    bool operator==(const SegmentRange&) const = default;
};

// What differs between two looks: parts to repaint whole and, where only a
// meter's level moved, its segments that changed; where only the trend moved,
// the bar values both trends span (its lines). A difference no part accounts
// for (the label aside) counts as every part.
struct RowChange {
    unsigned parts = 0;
    SegmentRange rfA, rfB, afBars, afPeak, trend;
    bool operator==(const RowChange&) const = default;
};
RowChange ChangeBetween(const RowLook& before, const RowLook& after);

// Adds rectangles that lie side by side, left to right, each in columns of
// its own, moved by `at`, band by band: a row's share of the frame's region
// without a union per rectangle (each allocates; rows change 20 times a second).
void AddColumns(BandedRects& into, std::span<const QRect> columns, const QPoint& at);

class StatusRowRepaint {
public:
    // How much of the row a repaint after a status covers.
    static constexpr int kStatusPaintWidth = 1002;

    StatusRowRepaint(const CQKBForm& row, CQKBBaseForm& page, const StatusContext& context)
        : m_row(row), m_page(page), m_context(context)
    {
    }

    // A status came while the row was out of sight: showing it paints it
    // whole, and the next status in sight asks for all of it.
    void markStale() { m_stale = true; }
    // A status in sight: asks the page for a paint when the picture changed.
    void request(const ReceiverRecord& rx, const ChannelRecord& ch);
    // The row was painted, all of it or a part, as it stands now. Statuses
    // repaint only what changed against the picture they last asked for, so
    // that must stay the picture on screen: when the row changed by another
    // way (offline, a channel bound from a file, a page refill, a setting),
    // the parts that changed are repainted as it stands now, and it becomes
    // the picture the next status compares with.
    void painted(const ReceiverRecord& rx, const ChannelRecord& ch) { request(rx, ch); }
    // The parts of the live columns (meters and icons, not the texts) that
    // statuses changed since the last frame, added to the frame's region with
    // the row at `at`, or the row's whole status width when `whole`; taking
    // them clears them.
    void takeLiveRects(BandedRects& into, const QPoint& at, bool whole);

private:
    RowLook lookOf(const ReceiverRecord& rx, const ChannelRecord& ch) const;

    const CQKBForm& m_row;
    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    RowLook m_requested;  // the picture the last status-driven repaint asked for
    bool m_stale = false; // statuses came while the row was out of sight
    RowChange m_pending;  // what waits for the page's frame
};
