// The drawing data of a chart: the shown window, the decimated points, the
// holds, the time labels, the alert buckets and the mark markers.
#include "rfchart/ChartWindow.h"

#include "platform/AnsiText.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The levels curves 1 to 3 take from one sample; PrepareChartData folds them into the lowest and
// highest value of each column.
struct CurveValues {
    std::uint8_t v1, v2, v3;
};

// Overview shows three statistics of C alone, while detail shows one statistic, minimum or
// maximum, for A, B and C side by side.
CurveValues curveValues(const SrSample& s, const DisplayOptions& o)
{
    if (!o.detail())
        return {s.avgC, s.maxC, s.minC};
    if (o.individualMin())
        return {s.minA, s.minB, s.minC};
    return {s.maxA, s.maxB, s.maxC};
}

} // namespace


int ChartWindow::GetHiddenRowsHeight() const { return m_display.displayOptions().hiddenRowsHeight(); }

int ChartWindow::GetHiddenListsWidth() const { return m_display.displayOptions().hiddenListsWidth(); }

ChartRect ChartWindow::plotRect() const { return m_layout.plotRect(); }

ChartRect ChartWindow::graphRect() const { return m_layout.graphRect(); }

// Six divisions share the width, so the integer division drops up to five pixels.
int ChartWindow::divisionWidth() const { return (408 + GetHiddenListsWidth() + m_layout.dx()) / 6; }

// timeDivision counts from 1. A value outside the scale table yields 1, so gridPhase and
// PrepareChartData can divide by the result.
int ChartWindow::secondsPerDivision() const
{
    return m_model.span().timeDivision >= 1 && m_model.span().timeDivision <= kTimeScaleCount
               ? SecondsPerDivision(m_model.span().timeDivision - 1)
               : 1;
}

int ChartWindow::pointsPerScreen() const
{
    return m_model.span().timeDivision >= 1 && m_model.span().timeDivision <= kTimeScaleCount
               ? PointsPerScreen(m_model.span().timeDivision - 1)
               : 1;
}

// How many pixels the window's end has run past a full division. With 60 s per division, divisions
// of 68 pixels and 90 samples up to the right edge, 90 % 360 % 60 is 30, and 30 * 68 / 60 gives
// 34.
int ChartWindow::gridPhase() const
{
    const int s = secondsPerDivision();
    return int(std::int64_t((m_model.span().countUpToRight % (6 * s)) % s) * divisionWidth() / s);
}

// A result above 1 means that several samples must share a pixel column. At 136 s per division,
// with the lists shown and zx at 1, it is 136 / 68 = 2.
float ChartWindow::GetSecondsPerPixel() const
{
    return float(secondsPerDivision()) / (float(408 + GetHiddenListsWidth()) / 6.0f) / m_layout.zx();
}

// Null when no row is charted. The ring can also be empty, so callers test for both.
const SrSampleRing* ChartWindow::chartedSamples() const
{
    if (!m_model.hasChartedRows())
        return nullptr;
    return &m_model.dataList()->SlotData(m_model.chartedSlot()).Samples();
}

CSRAlert* ChartWindow::drawnAlerts() const
{
    if (m_model.chartedSlot() >= CXListBox::kSlots)
        return nullptr;
    return &m_shell.controls().channelList()->SlotAlerts(m_model.chartedSlot());
}

// The window's end among c samples (p per screen) and the scroll bar's place.
void ChartWindow::placeWindow(int c, int p)
{
    if (m_model.span().timeDivisionChanging) {
        // Re-centre the window on its middle at the new scale.
        const std::int64_t lastVisible = timeToSeconds(m_model.span().lastVisible);
        // These are times in seconds that end up as sample counts, so the arithmetic relies on one
        // sample per second.
        const std::int64_t centre = lastVisible - (lastVisible - timeToSeconds(m_model.span().firstVisible)) / 2;
        const std::int64_t newRight = centre + p / 2;
        const std::int64_t newLeft = centre - p / 2;
        const std::int64_t last = timeToSeconds(m_model.span().lastSample);
        const std::int64_t first = timeToSeconds(m_model.span().firstSample);
        std::int64_t b = 0;
        if (newRight < last) {
            // counts.total still lacks this pass's m_newSamples, so they come off the distance to
            // the newest sample. With none new, samples at seconds 0 to 999, 600 to 799 shown and
            // p = 100, the centre is 700, newRight 750, b 249 and the end 1000 - 249 = 751.
            b = last - newRight - m_newSamples;
            // A window that would begin before the first sample is moved towards the newer samples
            // by the overshoot.
            if (newLeft < first)
                b += m_newSamples - (first - newLeft);
        }
        m_model.span().counts.end = int(m_model.span().counts.total - b);
        m_model.span().timeDivisionChanging = false;
    }

    int position = 0;
    bool enabled = false;
    if (p < c) {
        if (m_shell.controls().autoScrollBox()->isChecked() && m_model.mode() == ChartModel::LiveMode) {
            m_model.span().counts.end = m_model.span().counts.total = c;
            position = c - p;
        } else {
            // r counts the samples newer than the window. It is negative when the kept end lies
            // beyond c, and the window then falls back to the newest sample.
            int r = c - m_model.span().counts.end;
            if (r < 0) {
                r = 0;
                m_model.span().counts.end = m_model.span().counts.total = c;
            }
            // Fewer than p samples lie up to the window's end, so the first full screen is shown
            // instead. With c = 500, p = 100 and an end of 40, r is 460 and the end becomes 100.
            if (c - p - r < 0) {
                m_model.span().counts.end = p;
                position = 0;
                m_model.span().atStart = true;
            } else {
                position = m_model.span().counts.end - p;
            }
        }
        m_model.span().counts.total = c;
        enabled = true;
    } else {
        // The whole recording fits on one screen, so there is nothing to scroll.
        m_model.span().counts.end = m_model.span().counts.total = c;
        position = 0;
        m_model.span().atStart = true;
    }
    {
        // Setting the range and value would emit the scroll bar's change signals; blocking them
        // keeps this placement from passing for a scroll by the user.
        const QSignalBlocker block(m_shell.controls().scrollBar());
        m_shell.controls().scrollBar()->setRange(0, c - 1);
        m_shell.controls().scrollBar()->setPageStep(p);
        m_shell.controls().scrollBar()->setValue(position);
        m_shell.controls().scrollBar()->setEnabled(enabled);
    }
}

// Rebuilds the window, points, holds and labels from the charted ring; without samples it returns
// and leaves the last ones in place. It has to run before the alert and mark rebuilds, which read
// the window's end and times set here.
void ChartWindow::PrepareChartData()
{
    const SrSampleRing* ring = chartedSamples();
    if (!ring || ring->empty())
        return;
    const SrSampleRing& samples = *ring;
    const int c = samples.size();
    if (m_model.mode() == ChartModel::LiveMode) {
        // Clamped at 0 for a ring that holds fewer samples than at the last pass.
        m_newSamples = std::max(c - m_model.span().previousCount, 0);
        m_model.span().previousCount = c;
    }
    m_model.span().firstSample = samples.timeAt(0);
    m_model.span().lastSample = samples.timeAt(c - 1);
    const int p = pointsPerScreen();

    // This call needs the new firstSample and lastSample but the previous pass's firstVisible and
    // lastVisible, so it stands between the two assignments.
    placeWindow(c, p);
    int r = m_model.span().counts.total - m_model.span().counts.end;
    m_model.span().countUpToRight = c - r;
    m_model.span().firstVisible = samples.timeAt(std::max(c - r - p, 0));

    // Columns, newest first.
    const CSRData& data = m_model.dataList()->SlotData(m_model.chartedSlot());
    // Starting from the row's stored holds means that a pass can widen them but never narrow them.
    std::uint8_t maxHold = data.maxHold();
    std::uint8_t minHold = data.minHold();
    const float s = GetSecondsPerPixel();
    const int w = GetHiddenListsWidth();
    // Above one second per pixel there is one column per pixel; otherwise there is one column per
    // sample, p at most.
    const int columns = s > 1.0f ? 409 + w + m_layout.dx() : p;
    int index = c - r - 1;
    // A window ending at sample 0 or 1 is drawn from the newest sample instead.
    if (index < 1) {
        r = 0;
        index = c - 1;
    }
    const int right = plotRect().right;
    const float pixelsPerSecond = float(408 + w) / 6.0f / float(secondsPerDivision()) * m_layout.zx();
    const bool overviewHolds = !m_display.displayOptions().detail() && s <= 1.0f;
    m_points.clear();
    m_points.reserve(std::size_t(columns) * 2);
    float accumulator = 0.0f;
    for (int i = 0; i < columns && index >= 0; ++i) {
        int m = 1;
        if (s > 1.0f) {
            // The fraction is carried to the next column so that rounding does not add up: s = 2.5
            // gives columns of 2, 3, 2, 3 samples.
            accumulator += s;
            m = int(accumulator);
            accumulator -= float(m);
        }
        // If all samples of a column lack data, the minima stay at 255 and 0xFFFF, which
        // AddChartPoint turns into a gap in the curves.
        std::uint8_t min1 = 255, min2 = 255, min3 = 255, max1 = 0, max2 = 0, max3 = 0;
        std::uint16_t qlMin = 0xFFFF, qlMax = 0;
        for (int k = 0; k < m && index >= 0; ++k, --index) {
            const SrSample& sample = samples[index];
            // A sample without data still uses up its place in the column, so the time axis keeps
            // its scale.
            if (sample.flags == SrNoData)
                continue;
            const CurveValues v = curveValues(sample, m_display.displayOptions());
            min1 = std::min(min1, v.v1);
            min2 = std::min(min2, v.v2);
            min3 = std::min(min3, v.v3);
            max1 = std::max(max1, v.v1);
            max2 = std::max(max2, v.v2);
            max3 = std::max(max3, v.v3);
            qlMin = std::min(qlMin, sample.qlMin);
            qlMax = std::max(qlMax, sample.qlMin);
            maxHold = std::max(maxHold, sample.maxC);
            // Here the lower of the two values counts: with minC 40 and maxC 30 the hold is
            // compared with 30.
            if (overviewHolds && sample.minC >= sample.maxC)
                minHold = std::min(minHold, sample.maxC);
            else
                minHold = std::min(minHold, sample.minC);
        }
        const int x = s > 1.0f ? right - i : int(float(right) - float(i) * pixelsPerSecond);
        AddChartPoint(x, min1, min2, min3, qlMin);
        // A column of several samples gets a second point at the same x, so that its full spread
        // from lowest to highest is kept.
        if (m >= 2 && min1 != 255)
            AddChartPoint(x, max1, max2, max3, qlMax);
    }
    if (maxHold != data.maxHold() || minHold != data.minHold()) {
        if (!m_model.isMainChart())
            m_model.announceHoldValuesChanged();
        m_model.dataList()->SlotData(m_model.chartedSlot()).setHolds(maxHold, minHold);
    }
    m_model.span().maxHold = maxHold;
    m_model.span().minHold = minHold;
    m_model.span().lastVisible = samples.timeAt(std::max(c - r - 1, 0));
    UpdateTimeLabels();
}

// Level 100 lies at the plot's top and 0 at its foot. With no rows hidden and zy at 1, level 50
// gives y = 72 + 50 * 110 / 100 = 127, one less for curve 3.
void ChartWindow::AddChartPoint(int x, float level1, float level2, float level3, float ql)
{
    const int h = GetHiddenRowsHeight();
    const float top = float(72 - h);
    const float height = float(110 + h);
    const float bottom = float(182 + m_layout.dy());
    ChartPoint pt;
    pt.x1 = pt.x2 = pt.x3 = pt.xq = float(x);
    // level1 answers for all three, as PrepareChartData fills them together. A y that is not set
    // stays kNoPoint.
    if (level1 != 255.0f) {
        pt.y1 = top + (100.0f - level1) * height / 100.0f * m_layout.zy();
        pt.y2 = top + (100.0f - level2) * height / 100.0f * m_layout.zy();
        pt.y3 = top + (100.0f - level3) * height / 100.0f * m_layout.zy() - 1.0f;
    }
    if (ql != 65535.0f) {
        // The QL axis has five bands of equal height but unequal value ranges. With a height of
        // 110, b is 22: 5040 lies at the top, 5039 at 22, and 4989 at 66 - 49 * 22 / 98 = 55 below
        // the top.
        const float b = height / 5.0f;
        const int v = int(ql);
        float q;
        if (v == 5040)
            q = 0;
        else if (v == 5039)
            q = b;
        else if (v >= 4940)
            q = 3 * b - float(v - 4940) * b / 98.0f;
        else if (v >= 4540)
            q = 4 * b - float(v - 4540) * b / 399.0f;
        else if (v >= 3540)
            q = 5 * b - float(v - 3540) * b / 999.0f;
        else
            q = height;
        if (q == 0)
            pt.yq = top;
        else if (top + q >= bottom)
            pt.yq = bottom;
        else
            pt.yq = top + q * m_layout.zy();
    }
    m_points.push_back(pt);
}

void ChartWindow::UpdateTimeLabels()
{
    m_model.span().labels = {};
    const SrSampleRing* samples = chartedSamples();
    if (!samples || samples->empty())
        return;
    const int k = m_model.span().countUpToRight;
    const int s = secondsPerDivision();
    const int before[3] = {5 * s, 3 * s, s};
    // The labels stand 5, 3 and 1 divisions left of the right edge, and those before the
    // recording's start stay empty. With s = 60 and k = 200 the first is left out, and the others
    // name samples 19 and 139.
    const int firstFilled = k > 5 * s ? 0 : k > 3 * s ? 1 : k > s ? 2 : 3;
    for (int i = firstFilled; i < 3; ++i) {
        const int index = k - 1 - before[i];
        if (index < 0 || index >= samples->size())
            continue;
        if (m_display.displayOptions()[DisplayOptions::TimeLabels]) {
            // The index itself is read as seconds since the first sample, so 3725 prints 01:02:05.
            m_model.span().labels[std::size_t(i)]
                = QString::asprintf("%02d:%02d:%02d", index / 3600, index / 60 % 60, index % 60);
        } else {
            const SystemTime t = samples->timeAt(index);
            m_model.span().labels[std::size_t(i)] = QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second);
        }
    }
}

// Whole pixels from t to the window's right edge; at 2 s per pixel, 9 s give 4. The result is cut
// to 16 bits, so t must not be later than lastVisible: a distance of -1 would come back as 65535.
int ChartWindow::pixelDistance(const SystemTime& t) const
{
    if (std::abs(int(t.milliseconds) - int(m_model.span().lastVisible.milliseconds)) > 999)
        return 0;
    const double ms = double(timeToMilliseconds(m_model.span().lastVisible) - timeToMilliseconds(t));
    const double d = ms / 1000.0 / double(GetSecondsPerPixel());
    return int(std::uint16_t(std::int64_t(std::trunc(d))));
}

void ChartWindow::RebuildAlertBuckets()
{
    if (!m_model.hasChartedRows())
        return;
    RecountVisibleAlerts();
    m_model.announceAlertsRecounted();
}

// Recounts without announcing it, unlike RebuildAlertBuckets.
void ChartWindow::RecountVisibleAlerts()
{
    if (!m_model.hasChartedRows())
        return;
    m_model.dataList()
        ->SlotAlerts(m_model.chartedSlot())
        .FillBuckets(m_model.span().timeDivision, m_model.span().countUpToRight, m_model.span().lastVisible);
}

// Collects the marks between firstVisible and lastVisible, so PrepareChartData must have set both.
void ChartWindow::RebuildMarkMarkers()
{
    m_markers.clear();
    m_markTimeCount = {};
    if (!m_model.hasChartedRows())
        return;
    const CSRMark& marks = m_model.dataList()->SlotMarks(m_model.chartedSlot());
    const int right = plotRect().right;
    SrMark mark = marks.FindFirstMarkInRange(m_model.span().firstVisible, m_model.span().lastVisible);
    while (mark.number != kSrNoMarkNumber) {
        const int kind = mark.kind == SrMarkAll ? 1 : 0;
        int& count = m_markTimeCount[std::size_t(kind)];
        // A kind that is full takes no more markers, yet the walk goes on, since marks of the
        // other kind may follow.
        if (count < CSRMark::kMaxPerKind) {
            m_markTimes[std::size_t(kind)][std::size_t(count)] = mark.time;
            MarkMarker marker;
            marker.number = mark.number;
            marker.index = std::uint8_t(count);
            marker.kind = mark.kind;
            marker.time = mark.time;
            marker.x = right - pixelDistance(mark.time);
            marker.name = platform::ansiFieldToString(mark.name);
            m_markers.push_back(marker);
            ++count;
        }
        mark = marks.FindNextMarkInRange(mark.number, mark.kind, m_model.span().firstVisible,
                                         m_model.span().lastVisible);
    }
}

// Online in live mode, nothing is repainted while the current row has no valid slot or an empty
// one.
void ChartWindow::RedrawChart()
{
    if (m_shell.frame().IsOnline() && m_model.mode() == ChartModel::LiveMode) {
        const int slot = m_shell.controls().channelList()->GetRowSlot(m_shell.controls().channelList()->currentRow());
        if (slot < 0 || slot >= CXListBox::kSlots || m_model.dataList()->SlotData(slot).rowState() == SrRowEmpty)
            return;
    }
    ChartRect g = graphRect();
    g.top = 12;
    m_shell.surface().repaint(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
}

void ChartWindow::ClearChart()
{
    m_points.clear();
    for (auto& kind : m_markTimes)
        kind.fill(SystemTime{});
    m_markTimeCount = {};
    // Set before the repaint below, which is the paint meant to use it.
    m_skipShading = true;
    ChartRect g = graphRect();
    g.top = 12;
    m_shell.surface().repaint(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
}

void ChartWindow::FollowDisplayOption(int option)
{
    if (option == DisplayOptions::TimeLabels)
        UpdateTimeLabels();
    else if (option == DisplayOptions::MarkHoldRow || option == DisplayOptions::GraphLegends)
        RebuildMarkMarkers();
    // atStart is cleared first because placeWindow only ever sets it.
    m_model.span().refreshing = true;
    m_model.span().atStart = false;
    PrepareChartData();
    const SrSampleRing* samples = chartedSamples();
    if (samples && samples->size() > 86399)
        m_model.announceRingFull();
    RebuildAlertBuckets();
    RebuildMarkMarkers();
    // Both requests are met by the rebuilds above and the redraw below.
    m_model.requests().alertRebuild = m_model.requests().repaint = false;
    RedrawChart();
    m_model.span().refreshing = false;
    m_model.announceRefreshed(false);
    // RedrawChart covers only the graph area and may skip even that, so the whole surface is
    // painted as well.
    m_shell.surface().repaint();
}

// Without a tick everything is rebuilt and redrawn; a tick does only what the window's position
// calls for.
void ChartWindow::RefreshChart(bool tick)
{
    m_model.span().refreshing = true;
    m_model.span().atStart = false;
    PrepareChartData();
    const SrSampleRing* samples = chartedSamples();
    const int n = samples ? samples->size() : 0;
    if (n >= SrSampleRing::kCapacity)
        m_model.announceRingFull();
    bool redraw = true;
    // Away from the start and without auto-scroll, new samples fall outside the window, so a tick
    // does only requested work until the ring is at capacity.
    if (tick && !m_shell.controls().autoScrollBox()->isChecked() && !m_model.span().atStart) {
        if (m_model.requests().alertRebuild) {
            m_model.requests().alertRebuild = false;
            RebuildAlertBuckets();
        }
        if (n >= SrSampleRing::kCapacity) {
            RebuildAlertBuckets();
            RebuildMarkMarkers();
            redraw = m_model.isMainChart() != 0;
        } else {
            redraw = m_model.requests().repaint;
        }
    } else {
        RebuildAlertBuckets();
        // Marks are looked up again on a tick only while recording or with the ring at capacity.
        if (m_model.capture().recording || !tick || n >= SrSampleRing::kCapacity)
            RebuildMarkMarkers();
        m_model.requests().alertRebuild = false;
    }
    if (redraw) {
        // Cleared only when a redraw follows, so a request that is passed over stays pending.
        m_model.requests().repaint = false;
        RedrawChart();
    }
    m_model.span().refreshing = false;
    m_model.announceRefreshed(tick);
}

int ChartWindow::timeDivision() const { return m_model.span().timeDivision; }

int ChartWindow::total() const { return m_model.span().counts.total; }

int ChartWindow::end() const { return m_model.span().counts.end; }

const std::array<QString, 3>& ChartWindow::timeLabels() const { return m_model.span().labels; }

std::uint8_t ChartWindow::maxHold() const { return m_model.span().maxHold; }

std::uint8_t ChartWindow::minHold() const { return m_model.span().minHold; }

const SystemTime& ChartWindow::firstVisibleTime() const { return m_model.span().firstVisible; }

const SystemTime& ChartWindow::lastVisibleTime() const { return m_model.span().lastVisible; }

// Tells whether the last refresh placed the window at the first sample, including when the whole
// recording fits on the screen.
bool ChartWindow::windowAtStart() const { return m_model.span().atStart; }
