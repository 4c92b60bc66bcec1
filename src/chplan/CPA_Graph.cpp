/*
 * Paints the visible stretch of the TV channel axis into an off-screen image and hands that image
 * to the canvas. Draw reads the model afresh on every call and visits the TV rows from left to
 * right; the private helpers take a row index k and paint that row's share of one layer. Scroll
 * position, first visible row and scale decide what is visible, and SetScrollPosition moves the
 * first two together. FrequencyToX counts pixels from the plot's left edge, so callers add
 * plotLeft to get an image coordinate.
 */
#include "chplan/CPA_Graph.h"

#include "chplan/ChannelPlanAdviserModel.h"
#include "config/Config.h"
#include "spectrum/GraphPainting.h"
#include "spectrum/StaticGraph.h"

#include <algorithm>
#include <cmath>

using namespace graphpaint;

namespace {
// Alpha 80 of 255 leaves the line translucent, so what was painted before it shows through.
const QColor kPeakGuardLine(255, 200, 0, 80);
const QColor kUnavailable(45, 66, 49);
} // namespace

// tvCount is copied once here, while drawableTvCount checks it against the table's current size.
// The adviser is held by reference and must outlive the graph.
CCPA_Graph::CCPA_Graph(ChannelPlanAdviserModel& adviser, CStaticGraph* canvas)
    : tvCount(adviser.params().tvChannelCount)
    , m_adviser(adviser)
    , m_canvas(canvas)
{
}

CCPA_Graph::~CCPA_Graph() { Detach(m_canvas, m_cachedBitmap); }

// The scale is read through scalePosition on each call, so a moved scale takes effect at the next
// drawing; without a pointer it counts as 0.
int CCPA_Graph::SpanMHz() const { return GraphSpanMHz(g_location, scale()); }

int CCPA_Graph::FrequencyToX(int mhz, int b) const
{
    return AxisX(m_adviser.params().tvChannels, mhz, b, scrollMHz, SpanMHz(), plotWidth);
}

int CCPA_Graph::FrequencyToXKHz(double kHz, int b) const
{
    // The division is done in floating point to keep the fraction of a MHz: 470025 kHz becomes
    // 470.025, not 470.
    return AxisX(m_adviser.params().tvChannels, kHz / 1000.0, b, scrollMHz, SpanMHz(), plotWidth);
}

void CCPA_Graph::SetScrollPosition(int p)
{
    const int first = FirstTvAtAxisPosition(m_adviser.params().tvChannels, drawableTvCount(), p);
    // A position that falls on no TV row changes nothing, so scrollMHz and firstTv keep describing
    // the same place.
    if (first < 0)
        return;
    scrollMHz = p;
    firstTv = first;
}

int CCPA_Graph::FrequencyToColumn(qint32 kHz) const
{
    const CpaParameterDatabase& db = m_adviser.params();
    const int rows = drawableTvCount();
    int i = 0;
    for (; i < rows; ++i) {
        const TvChannelRow& r = db.tvChannels[static_cast<size_t>(i)];
        // Rows are half-open: with neighbours 470-476 and 476-482, 476000 kHz belongs to the
        // second. For a row starting at 470 MHz with axisStart 10, 473500 kHz gives 10 + 3 = 13.
        // Frequencies outside the rows, or in a row of no width, give -1.
        if (qint64(r.startFreq) * 1000 <= kHz && kHz < qint64(r.endFreq) * 1000)
            break;
    }
    if (i == rows)
        return -1;
    const TvChannelRow& r = db.tvChannels[static_cast<size_t>(i)];
    if (r.width == 0)
        return -1;
    // The whole axis MHz the graph draws the frequency in (AxisX), in the
    // last row as in every other: a column left of it would leave a channel
    // at the page's right edge out of view.
    return r.axisStart + static_cast<int>((kHz - qint64(r.startFreq) * 1000) / 1000);
}

int CCPA_Graph::drawableTvCount() const
{
    // Keeps the count at least one below the table's size, so that the row after the last drawable
    // one can still be read. The cast comes before the subtraction: an empty table gives -1, which
    // is raised to 0, instead of a huge unsigned number.
    return std::max(0, std::min(tvCount, static_cast<int>(m_adviser.params().tvChannels.size()) - 1));
}

VisibleTvRange CCPA_Graph::VisibleTvPositions() const
{
    return ::VisibleTvPositions(m_adviser.params().tvChannels, firstTv, drawableTvCount(), SpanMHz(), 2);
}

int CCPA_Graph::GuardPixels(int guardKHz) const { return ::GuardPixels(plotWidth, SpanMHz(), guardKHz); }

int CCPA_Graph::ThresholdY() const
{
    // Truncated to whole pixels: a threshold of 50 gives 50 * 1.4167 = 70.8, so 70, and y = 184 -
    // 70 - 1 = 113.
    return plotBottom - static_cast<int>(std::trunc(m_adviser.header().detectThreshold * pixelsPerDb)) - 1;
}

void CCPA_Graph::drawTvInUse(QPainter& p, int k) const
{
    const TvChannelRow& row = m_adviser.params().tvChannels[static_cast<size_t>(k)];
    // Flag 0 marks a TV channel in use, the opposite of what the name may suggest. The row is read
    // before k is checked, so k must index the table even when nothing is drawn.
    if (row.flag != 0 || k >= drawableTvCount())
        return;
    // A channel that starts left of the visible part begins at the plot's edge; the right end is
    // not limited here.
    const int x1 = std::max(plotLeft + FrequencyToX(row.startFreq, k), plotLeft);
    const int x2 = plotLeft + FrequencyToX(row.endFreq, k);
    TvInUse(p, x1, x2, plotTop + 1, plotHeight - 2, plotBottom - 1 - kGuardHeight - 1, plotBottom - 1,
            GuardPixels(m_adviser.header().tvGuardKhz));
}

void CCPA_Graph::drawOtherDevices(QPainter& p, int k) const
{
    const CpaParameterDatabase& db = m_adviser.params();
    const ColumnRange cols = TvColumns(db.tvChannels, k, drawableTvCount(), db.firstMHz, db.gridPoints);
    const int e = GuardPixels(m_adviser.header().otherDeviceGuardKhz);
    const auto& devices = m_adviser.availability.otherDevices;
    // The map is ordered by grid column, so starting at the lower bound and stopping before
    // cols.end visits just this row's devices.
    for (auto it = devices.lower_bound(static_cast<quint16>(cols.begin)); it != devices.end() && it->first < cols.end;
         ++it) {
        const int px = x(it->second, k);
        Line(p, px, plotTop + 1, px, plotBottom - 2, kInUse);
        GuardTriangle(p, px, e, plotBottom - 1 - kGuardHeight - 1, plotBottom - 1, kInUse);
    }
}

void CCPA_Graph::drawPeaks(QPainter& p, int k) const
{
    const CpaParameterDatabase& db = m_adviser.params();
    const ColumnRange cols = TvColumns(db.tvChannels, k, drawableTvCount(), db.firstMHz, db.gridPoints);
    const int e = GuardPixels(m_adviser.header().spectrumGuardKhz);
    const auto& peaks = m_adviser.availability.peaks;
    for (auto it = peaks.lower_bound(static_cast<quint16>(cols.begin)); it != peaks.end() && it->first < cols.end;
         ++it) {
        const int level = it->second.level;
        // Level 0 draws nothing and level 1 only the guard's width along the bottom; other levels
        // get a line and a triangle. Level 30 is 42.5 pixels high: the line ends at 184 - 42 - 1 =
        // 141, and the triangle is about half as high, h = 21.
        if (level == 0)
            continue;
        const int px = x(it->second.kHz, k);
        if (level == 1) {
            if (e > 0)
                Line(p, px - e, plotBottom - 2, px + e, plotBottom - 2, kPeakGuardLine);
            continue;
        }
        Line(p, px, plotBottom - 2, px, plotBottom - static_cast<int>(std::trunc(level * pixelsPerDb)) - 1, kPeak);
        const int h = static_cast<int>(std::trunc((pixelsPerDb * level + 1) * 0.5));
        GuardTriangle(p, px, e, plotBottom - 2 - h, plotBottom - 1, kPeak);
    }
}

void CCPA_Graph::drawChannels(QPainter& p, int k, const std::vector<const CpaFormatRow*>& list,
                              const std::vector<qint32>& firstIndex, bool available) const
{
    const TvChannelRow& row = m_adviser.params().tvChannels[static_cast<size_t>(k)];
    ForEachChannelIn(list, firstIndex, k, qint64(row.startFreq) * 1000, qint64(row.endFreq) * 1000,
                     k >= drawableTvCount(), [&](qint64 kHz) {
                         const int px = x(double(kHz), k);
                         // Only the available list is compared with highlightKHz, so an
                         // unavailable channel at that frequency keeps its plain line.
                         if (available && kHz == highlightKHz)
                             HighlightTick(p, px, plotTop + 1, plotBottom - 2);
                         else
                             Line(p, px, plotTop + 1, px, plotBottom - 2, available ? kAvailable : kUnavailable);
                     });
}

void CCPA_Graph::Draw(int redraw)
{
    const CpaParameterDatabase& db = m_adviser.params();
    const CpaFileHeader& header = m_adviser.header();
    const int width = plotLeft + plotWidth + kRightMargin;
    const int height = plotHeight + 2 * plotTop;
    QImage picture = NewPicture(width, height);
    QPainter p(&picture);
    p.setFont(GraphFont());

    // Frame and threshold come first so that the layers painted later lie over them.
    Frame(p, width, plotLeft, plotWidth, plotTop, plotBottom, plotBottom, gridPitch);
    const int ty = ThresholdY();
    Line(p, plotLeft, ty, plotLeft + plotWidth, ty, kThreshold);

    const VisibleTvRange visible = VisibleTvPositions();
    auto boundaryAt = [&](int k, int px, int prevX, bool hasPrevious, int labelMHz) {
        TvBoundary(p, BoundaryOf(db.tvChannels, k, px, prevX, hasPrevious, labelMHz, g_location, scale()), plotTop + 1,
                   plotBottom - 2);
    };
    int prevX = 0;
    for (int k = visible.first; k <= visible.last; ++k) {
        const TvChannelRow& row = db.tvChannels[static_cast<size_t>(k)];
        const int px = plotLeft + FrequencyToX(row.startFreq, k);
        boundaryAt(k, px, prevX, k > visible.first, row.startFreq);
        if (header.tvFlag)
            drawTvInUse(p, k);
        if (header.otherDeviceFlag)
            drawOtherDevices(p, k);
        if (header.scanFlag)
            drawPeaks(p, k);
        prevX = px;
    }
    // A second pass over the rows, because a guard can reach into the neighbouring row and would
    // otherwise cover channel lines already drawn there.
    if (header.channelsFlag)
        for (int k = visible.first; k <= visible.last; ++k) {
            drawChannels(p, k, m_adviser.availableChannels, m_adviser.availableFirstIndex, true);
            drawChannels(p, k, m_adviser.unavailableChannels, m_adviser.unavailableFirstIndex, false);
        }
    // One more boundary closes a cut range, placed at the last row's end frequency, and the
    // following row adds its devices, peaks and channels. prevX still holds the last row's left
    // edge from the loop. The check for an empty range keeps visible.last from being used as an
    // index.
    if (visible.cut && !visible.empty()) {
        const int last = visible.last;
        const int closing = last + 1;
        const TvChannelRow& row = db.tvChannels[static_cast<size_t>(last)];
        const int px = plotLeft + FrequencyToX(row.endFreq, last);
        boundaryAt(closing, px, prevX, true, row.endFreq);
        if (header.otherDeviceFlag)
            drawOtherDevices(p, closing);
        if (header.scanFlag)
            drawPeaks(p, closing);
        if (header.channelsFlag) {
            drawChannels(p, closing, m_adviser.availableChannels, m_adviser.availableFirstIndex, true);
            drawChannels(p, closing, m_adviser.unavailableChannels, m_adviser.unavailableFirstIndex, false);
        }
    }

    // Guards and lines near the edges may run past the plot, so the margins are covered after them
    // and before the axis texts, which would otherwise be lost.
    CoverMargins(p, plotLeft, plotWidth, height);

    const bool dbm = g_rfLevelUnit == 1;
    // The labels run from 0 to 100 in dBuVemf and, shifted by 113, from -113 to -13 in dBm.
    const int offset = dbm ? 113 : 0;
    Text(p, 0, -1, plotLeft, plotTop, Qt::AlignLeft, dbm ? QStringLiteral("[dBm]") : QStringLiteral("[dBuVemf]"));
    Text(p, plotLeft + plotWidth + 1, plotTop + plotHeight - 1, kRightMargin, plotTop, Qt::AlignLeft,
         QStringLiteral("[MHz]"));
    for (int j = 0; j <= 5; ++j) {
        const int y = j == 0 ? plotBottom - 8 : plotBottom - static_cast<int>(std::trunc(j * gridPitch)) - 9;
        const int w = j == 0 || j == 5 ? 31 : 30;
        Text(p, 23, y, w, plotTop, Qt::AlignRight, QString::number(20 * j - offset));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen makes the outline one pixel larger than the given size, hence the -1.
    p.drawRect(plotLeft, plotTop, plotWidth - 1, plotHeight - 1);
    // The painter must let go of the image before it is moved away.
    p.end();

    HandToCanvas(m_canvas, m_cachedBitmap, std::move(picture), redraw);
}
