/*
 * Works out which pieces of a row a status must repaint and hands them to the page's next frame.
 * request() takes a look of the row, compares it with the last one asked for, merges the
 * difference into the pending change and asks the page for a frame. takeLiveRects() later turns
 * that pending change into at most one rectangle per part and empties it, and AddColumns cuts the
 * rectangles into bands for the frame's region.
 */
#include "status/StatusRowRepaint.h"

#include "config/Config.h"
#include "controls/BandedRects.h"
#include "model/DeviceRecords.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"
#include "status/StatusRowGround.h"
#include "status/StatusRowLayout.h"
#include "status/StatusRowShownLook.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

// Since each top and bottom is an edge, a rectangle covers a band fully or not at all, and testing
// the band's top row is enough. Columns at rows 0 to 29 and 5 to 19 give edges 0, 5, 20, 30: the
// first is added in three pieces, the second in one. QRect's bottom() is the last row inside,
// hence the + 1.
void AddColumns(BandedRects& into, std::span<const QRect> columns, const QPoint& at)
{
    // Band edges: every top and bottom, in order.
    QVarLengthArray<int, 16> edges;
    for (const QRect& r : columns)
        if (!r.isEmpty())
            edges << r.top() << r.bottom() + 1;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (qsizetype e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], height = edges[e + 1] - top;
        for (const QRect& r : columns)
            if (!r.isEmpty() && r.top() <= top && r.bottom() >= top)
                into.add(QRect(r.left() + at.x(), top + at.y(), r.width(), height));
    }
}

RowChange ChangeBetween(const RowLook& a, const RowLook& b)
{
    RowChange change;
    if (a.live != b.live) {
        change.parts = kAllRowParts; // live or not: every part
        return change;
    }
    unsigned& parts = change.parts;
    const unsigned status0 = unsigned(a.status0 ^ b.status0);
    if (a.indicator != b.indicator || (status0 & 0x24))
        parts |= kRowPartRf;
    // A level going from 3 to 6 adds segments 4 to 6, and so does 6 to 3. Equal levels give a
    // reversed range, which add() drops.
    change.rfA.addBetween(a.rfA, b.rfA);
    change.rfB.addBetween(a.rfB, b.rfB);
    // Repainting the whole QL part covers the trend too, so its lines are worked out only when bit
    // 0x08 stayed the same.
    if (status0 & 0x08) {
        parts |= kRowPartQl;
    } else if (a.meterBars != b.meterBars || a.history != b.history) {
        // The trend alone: the lines its old and new bars span.
        for (const MeterHistory* h : {&a.history, &b.history})
            for (int i = 0; i < h->size(); ++i)
                change.trend.add(h->at(i), h->at(i));
    }
    if (a.active != b.active)
        parts |= kRowPartAf | kRowPartIcons;
    if ((status0 & 0x51) || a.afOutput != b.afOutput || a.peakHold != b.peakHold || a.frameBlink[1] != b.frameBlink[1]
        || a.frameBlink[2] != b.frameBlink[2] || a.frameBlink[3] != b.frameBlink[3])
        parts |= kRowPartAf;
    change.afBars.addBetween(a.af, b.af);
    // Either peak may be the one shown: each moved one's old and new segment.
    for (const auto& [from, to] : {std::pair(a.afPeak, b.afPeak), std::pair(a.heldPeak, b.heldPeak)})
        if (from != to) {
            // A peak lights one segment, not those below it. Level 0 gives the range 1 to 0 and
            // adds nothing, so 0 to 7 marks just segment 7, while 5 to 7 marks 5 to 7 because the
            // range has no gaps.
            change.afPeak.add(std::max(from, 1), from);
            change.afPeak.add(std::max(to, 1), to);
        }
    if (a.battery != b.battery || a.batteryByte != b.batteryByte || a.batteryValid != b.batteryValid
        || a.linkQuality != b.linkQuality || a.pairing != b.pairing || a.transmitter0 != b.transmitter0
        || a.rfPower != b.rfPower || a.syncSource != b.syncSource || a.blink500 != b.blink500)
        parts |= kRowPartIcons;
    const bool meters = !change.rfA.empty() || !change.rfB.empty() || !change.afBars.empty() || !change.afPeak.empty()
                        || !change.trend.empty();
    // Bits 0x80 and 0x02 of status0 belong to no part above; when they change and nothing else was
    // found, the whole row is repainted. A change in the label fields alone leaves the result
    // empty, and request() handles it through `whole`.
    if (parts == 0 && !meters && (status0 || a.frameBlink[0] != b.frameBlink[0]))
        parts = kAllRowParts;
    return change;
}

RowLook StatusRowRepaint::lookOf(const ReceiverRecord& rx, const ChannelRecord& ch) const
{
    const StatusRowMeters& meters = m_row.meters();
    RowLook look;
    look.rfA = meters.rfA();
    look.rfB = meters.rfB();
    look.af = meters.af();
    look.battery = meters.battery();
    look.linkQuality = meters.linkQuality();
    look.meterBars = meters.meterBars();
    look.history = meters.meterHistory();
    look.afPeak = meters.afPeak();
    look.heldPeak = meters.heldPeak();
    look.peakHold = g_afPeakHold;
    look.indicator = meters.indicator();
    look.status0 = ch.channelStatus.status0;
    look.afOutput = ch.channelStatus.afOutput;
    look.pairing = ch.transmitterStatus.rfRemoteState;
    look.transmitter0 = ch.transmitterStatus.status0;
    look.batteryByte = ch.transmitterSettings.battery;
    look.batteryValid = ch.transmitterSettings.batteryValid;
    look.rfPower = ch.transmitterSettings.rfPower;
    look.syncSource = rx.receiverBlock.syncSource;
    look.live = m_row.binding().showsLive(rx);
    look.active = m_row.binding().isActive();
    look.nameFlag = m_row.label().nameFlag();
    // A phase counts only for a row that shows something blinking in it.
    const int syncLow = rx.receiverBlock.syncSource & 0x0F, syncHigh = rx.receiverBlock.syncSource >> 4;
    // Without this test the look of a row with nothing blinking would differ at every phase flip
    // and cost a repaint each time. The sync byte counts only when it is exactly 0x02.
    const bool blinks500 = (look.batteryByte & 0xC0) == 0xC0 || (syncLow == 2 && syncHigh == 0);
    look.blink500 = blinks500 && m_page.blinkPhase500();
    look.blink1000 = look.nameFlag && m_page.blinkPhase1000();
    const bool afCondition = look.afOutput == kAfMuted || (look.status0 & 0x50);
    // Without a shell or an AF condition the phases stay 0 and so compare equal; index 0 is never
    // filled here.
    for (int m = 1; m < 4 && m_context.shell && afCondition; ++m)
        look.frameBlink[m] = m_context.shell->BlinkPhase(m);
    look.labelRevision = m_row.label().revision();
    KeepShownColumns(look, m_row.displaySetting());
    return look;
}

// painted() comes here after a paint as well, so the early return on an equal look is what keeps a
// paint from asking for another one. A stale row passes it even with an equal look.
void StatusRowRepaint::request(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    RowLook look = lookOf(rx, ch);
    if (look == m_requested && !m_stale)
        return;
    // The texts are redrawn only when the label or its "SLEEP" blink changed.
    const bool whole = look.labelRevision != m_requested.labelRevision || look.nameFlag != m_requested.nameFlag
                       || (look.nameFlag && look.blink1000 != m_requested.blink1000);
    if (m_stale) {
        m_pending.parts = kAllRowParts;
    } else {
        // Several statuses may come before one frame, so changes are merged, not replaced: 3 to 6
        // and then 6 to 5 leaves segments 4 to 6 pending. The comparison needs the old
        // m_requested, which is overwritten only afterwards.
        const RowChange change = ChangeBetween(m_requested, look);
        m_pending.parts |= change.parts;
        m_pending.rfA.add(change.rfA);
        m_pending.rfB.add(change.rfB);
        m_pending.afBars.add(change.afBars);
        m_pending.afPeak.add(change.afPeak);
        m_pending.trend.add(change.trend);
    }
    m_stale = false;
    m_requested = std::move(look);
    m_page.frames().request(m_row, whole);
}

void StatusRowRepaint::takeLiveRects(BandedRects& into, const QPoint& at, bool whole)
{
    // Taken before the `whole` test, so a full repaint also clears the pending parts it covers.
    const RowChange pending = std::exchange(m_pending, RowChange{});
    if (whole) {
        into.add(QRect(at, QSize(kStatusPaintWidth, CQKBForm::kHeight)));
        return;
    }
    const unsigned parts = pending.parts;
    const std::uint16_t word = m_row.displaySetting();
    const StatusRowLayout l = ComputeStatusRowLayout(word, StatusRowLeft(word, m_page.nameColumnWidth()));
    const auto span = [](int from, int to) { return QRect(from, 0, std::max(0, to - from), CQKBForm::kHeight); };
    // A meter whose level alone moved repaints only the segments that changed,
    // in one rectangle per meter: the fewer rectangles, the cheaper the region.
    const auto segments = [](int x, int y, int height, const SegmentRange& range, int count) {
        // Segments are 5 pixels apart and counted from 1: 4 to 6 gives x + 15 and a width of 15.
        // Clamping to `count` keeps levels beyond the meter from reaching the next column, and an
        // empty range ends as an empty rectangle.
        const int lo = std::max(range.lo, 1), hi = std::min(range.hi, count);
        return lo > hi ? QRect() : QRect(x + 5 * (lo - 1), y, 5 * (hi - lo + 1), height);
    };
    // Left to right, one per part.
    std::array<QRect, 4> rects;
    if (parts & kRowPartRf) {
        rects[0] = span(l.rfIndicator, l.ql);
    } else if (word & kColRfMeter) {
        // Both RF meters share one rectangle, so 2 to 3 in one and 8 to 9 in the other repaint 2
        // to 9.
        SegmentRange bars = pending.rfA;
        bars.add(pending.rfB);
        rects[0] = segments(l.rfBars, 5, 15, bars, StatusRowGround::kRfSegments);
    }
    if (parts & kRowPartQl) {
        rects[1] = span(l.ql, l.separator);
    } else if ((word & kColTrend) && !pending.trend.empty()) {
        // A bar's point is 5 + its value down, the newest at the right; a
        // line of one pixel, a pixel either way is ample. The lines are
        // widened to the meters' edges, which cuts the meters into no more
        // bands than they make themselves.
        static constexpr int kEdges[] = {0, 5, 12, 20, CQKBForm::kHeight};
        const int top = 5 + pending.trend.lo - 1, end = 5 + pending.trend.hi + 2;
        // Values 4 to 6 give top 8 and end 13, widened to rows 5 up to 20. The clamps keep both
        // searches inside kEdges: some edge is at or below `from`'s value and one at or above
        // `to`'s. The intersection keeps the rectangle in its own column, as AddColumns requires.
        const int from = *std::prev(std::upper_bound(std::begin(kEdges), std::end(kEdges), std::max(top, 0)));
        const int to = *std::lower_bound(std::begin(kEdges), std::end(kEdges), std::min(end, CQKBForm::kHeight));
        rects[1] = QRect(l.trend, from, l.trendNewest + 2 - l.trend, to - from) & span(l.ql, l.separator);
    }
    // The mute button is a window of its own: the AF part starts after it.
    if (parts & kRowPartAf) {
        rects[2] = span(l.afColumn, l.battery);
    } else if (word & kColAfMeter) {
        SegmentRange bars = pending.afBars;
        bars.add(pending.afPeak);
        rects[2] = segments(l.afBars, 5, 7, bars, StatusRowGround::kAfSegments);
    }
    if (parts & kRowPartIcons)
        rects[3] = span(l.battery, kStatusPaintWidth);
    // Parts without a change are still empty rectangles here, and AddColumns skips them.
    AddColumns(into, rects, at);
}
