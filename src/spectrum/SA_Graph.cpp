/*
 * Renders the spectrum picture of TV channels, two trace layers, adviser channels and receiver
 * ticks, and turns mouse positions back into frequency, level and receiver texts. Draw sets the
 * plot width first, because the MHz span, the visible rows and the guard widths all follow from
 * it, then paints from the background upward and hands the finished image to the canvas. Trace
 * points are first gathered into per-pixel marks and only then painted, one layer at a time. The
 * receiver read-out depends on labels that drawing the ticks leaves behind, while the frequency
 * and level read-outs are worked out from the axis geometry.
 */
#include "spectrum/SA_Graph.h"

#include "config/Config.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/AnsiText.h"
#include "spectrum/GraphPainting.h"
#include "spectrum/SpectrumGraphOwner.h"
#include "spectrum/SpectrumParameterDatabase.h"
#include "spectrum/StaticGraph.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>

using namespace graphpaint;

namespace {
const QColor kReceiverStrip(46, 46, 46);
const QColor kStripDots(78, 78, 78);
const QColor& kData1 = kPeak;
const QColor kData1GuardLine(255, 198, 0, 80);
const QColor kData2(220, 0, 255, 102);
const QColor kData2GuardLine(255, 0, 255, 80);
const QColor kIdleTick(170, 170, 170);
constexpr int kLevelBase = 156; // the level axis's zero line
constexpr int kPlotInnerTop = 13;
constexpr int kPlotInnerBottom = 154;
constexpr int kTriangleBase = 155;
constexpr int kTickTop = 161;
constexpr int kTickBottom = 180;
// Inclusive on both sides: a highlight at 512050 kHz takes in receivers from 511800 to 512300 kHz.
constexpr int kHighlightRangeKHz = 250;
constexpr int kMaxReadOutLines = 10;
// Laid on in bands: taller translucent blits go to Qt's thread pool.
constexpr int kSheetBandRows = 39;
} // namespace

CSA_Graph::CSA_Graph(SpectrumGraphOwner& owner, CStaticGraph* canvas) : m_owner(owner), m_canvas(canvas) {}

CSA_Graph::~CSA_Graph() { Detach(m_canvas, m_cachedBitmap); }

int CSA_Graph::SpanMHz() const { return GraphSpanMHz(g_location, m_owner.ScalePosition()); }

int CSA_Graph::VisibleSpanMHz() const
{
    // FrequencyToX scales by kBaseWidth, not by plotWidth, so widening the plot shows more MHz
    // instead of stretching the axis. A plot one and a half times the base width sees one and a
    // half times SpanMHz, truncated to whole MHz.
    return static_cast<int>(std::trunc(SpanMHz() * (static_cast<float>(plotWidth) / float(kBaseWidth))));
}

// The result is relative to the plot's left edge, so drawing code adds plotLeft. The argument b is
// the index of the TV row the frequency is measured against, which matters because the axis leaves
// out gaps between rows.
int CSA_Graph::FrequencyToX(double mhz, int b) const
{
    if (!m_db)
        return 0;
    return AxisX(m_db->tvChannels, mhz, b, scrollMHz, SpanMHz(), kBaseWidth);
}

int CSA_Graph::FrequencyToXKHz(double kHz, int b) const { return FrequencyToX(kHz / 1000.0, b); }

// The scroll offset and the first row change together or not at all: without a database, or when
// no row is found at p, both keep their old values.
void CSA_Graph::SetScrollPosition(int p)
{
    if (!m_db)
        return;
    const int first = FirstTvAtAxisPosition(m_db->tvChannels, drawableTvCount(), p);
    if (first < 0)
        return;
    scrollMHz = p;
    firstTv = first;
}

int CSA_Graph::drawableTvCount() const
{
    if (!m_db)
        return 0;
    // The last table row is not counted, so the row at index n, one past the drawable ones, can
    // still be read; FrequencyAt relies on this. With 40 rows and a tvCount of 50 the result is
    // 39, and an empty table gives 0 rather than -1.
    return std::max(0, std::min(tvCount, static_cast<int>(m_db->tvChannels.size()) - 1));
}

VisibleTvRange CSA_Graph::VisibleTvPositions() const
{
    if (!m_db)
        return {};
    return ::VisibleTvPositions(m_db->tvChannels, firstTv, drawableTvCount(), VisibleSpanMHz(), 3);
}

int CSA_Graph::GuardPixels(int guardKHz) const { return ::GuardPixels(plotWidth, VisibleSpanMHz(), guardKHz); }

// Higher levels have smaller y values. Level 0 lands on 155, one pixel above the base line at 156,
// and the pixel offset is truncated before it is subtracted.
int CSA_Graph::LevelY(int levelDb) const
{
    return kLevelBase - static_cast<int>(std::trunc(levelDb * pixelsPerDb)) - 1;
}

int CSA_Graph::ThresholdY() const { return m_db ? LevelY(m_db->conditions.detectThreshold) : LevelY(0); }

int CSA_Graph::AxisPixelWidth() const
{
    const int n = drawableTvCount();
    if (n <= 0)
        return 0;
    // The axis carries a margin of 3% of the span at each end, so the width runs from just before
    // the first row to just after the last drawable one. A positive row count already implies a
    // database, which is why m_db is not tested here.
    const double s = SpanMHz();
    const TvChannelRow& last = m_db->tvChannels[static_cast<size_t>(n - 1)];
    const TvChannelRow& first = m_db->tvChannels.front();
    return FrequencyToX(last.endFreq + 0.03 * s, n - 1) - FrequencyToX(first.startFreq - 0.03 * s, 0);
}

int CSA_Graph::PixelsToAxisMHz(int pixels) const
{
    const int width = AxisPixelWidth();
    if (width == 0 || !m_db)
        return 0;
    // The 0.06 is the two 3% margins of AxisPixelWidth added together. Both must change together,
    // or the MHz per pixel would no longer match the drawn axis.
    const float total = float(AxisLengthMHz(m_db->tvChannels, drawableTvCount())) + 0.06f * float(SpanMHz());
    return static_cast<int>(std::trunc(total / float(width) * float(pixels)));
}

QString CSA_Graph::SnappedFrequencyText(qint32 kHz)
{
    // Rounds to the nearest 25 kHz step. For 512040 the remainder is 15, so the base 512.025 is
    // raised to 512.050; a remainder of 12 or less stays on the lower step.
    const qint32 g = kHz % 25;
    double mhz = double(kHz - g) / 1000.0;
    if (g > 12.5)
        mhz += 0.025;
    return QString::asprintf("%.3f[MHz]", mhz);
}

qint32 CSA_Graph::HighlightFromFrequencyText(const QString& text)
{
    QString number = text;
    // The pattern is a character class: it strips each of the characters [, M, H, z and ] wherever
    // they stand, so "512.050[MHz]" becomes "512.050" and gives 512050. Text that is not a number
    // gives -1, and drawReceiverTicks takes a negative highlight as none.
    number.remove(QRegularExpression(QStringLiteral("[\\[MHz\\]]")));
    bool ok = false;
    const double mhz = number.toDouble(&ok);
    // Rounded: "512.050" is held as 512.04999...
    return ok ? static_cast<qint32>(MhzToKhz(mhz)) : -1;
}

// Inverts the axis by linear interpolation between the two row boundaries around px. Both plot
// edges count as inside; outside them, or with no drawable row, the text is empty.
QString CSA_Graph::FrequencyAt(int px) const
{
    const int n = drawableTvCount();
    if (px < plotLeft || px > plotLeft + plotWidth || n < 1)
        return QString();
    const auto& rows = m_db->tvChannels;
    auto xOf = [&](int i) { return plotLeft + FrequencyToX(rows[static_cast<size_t>(i)].startFreq, i); };
    auto startOf = [&](int i) { return float(rows[static_cast<size_t>(i)].startFreq); };
    // A channel's MHz span its own stretch of the axis: the next channel may
    // begin after a gap that the axis leaves out.
    auto mhzOf = [&](int i) { return float(rows[static_cast<size_t>(i)].endFreq) - startOf(i); };
    // Ends on the first boundary to the right of px. The loop may read row n, which exists because
    // drawableTvCount leaves out the last row, and i can reach n + 1 when px lies beyond every
    // boundary.
    int i = 0;
    while (i <= n && px >= xOf(i))
        ++i;
    float f = 0;
    if (i == 0) {
        // Left of the first boundary there is no row to interpolate in, so the first row's MHz per
        // pixel is extended backwards. Boundaries one pixel apart would make the divisor zero,
        // hence the empty text.
        const int d = xOf(1) - xOf(0) - 1;
        if (d == 0)
            return QString();
        f = startOf(0) - mhzOf(0) / float(d) * float(xOf(0) - px);
    } else {
        i = std::min(i, n); // beyond every boundary: the last two rows
        const int d = xOf(i) - xOf(i - 1) - 1;
        if (d == 0)
            return QString();
        // With a row from 512 to 520 MHz and boundaries at x 100 and 141, d is 40; px 120 is 20
        // pixels in and reads 512 + 8 / 40 * 20 = 516 MHz.
        f = startOf(i - 1) + mhzOf(i - 1) / float(d) * float(px - xOf(i - 1));
    }
    return SnappedFrequencyText(static_cast<qint32>(std::trunc(f * 1000.0f)));
}

QString CSA_Graph::LevelAt(int py) const
{
    // The level plot is 143 pixels high for 100 dB. At py 84 the level is 72 * 100 / 143, about
    // 50.3, shown as 50dBuVemf or, less 113, as -63dBm. Positions outside 0 to 100 give an empty
    // text.
    const float level = 100.0f / 143.0f * float(kLevelBase - py);
    if (level < 0.0f || level > 100.0f)
        return QString();
    if (g_rfLevelUnit == 1)
        return QString::asprintf("%.0fdBm", double(level - 113.0f));
    return QString::asprintf("%.0fdBuVemf", double(level));
}

// Tests the labels collected by drawReceiverTicks, so it answers for what has been drawn, not for
// the current device list.
QString CSA_Graph::ReceiversAt(int px, int py) const
{
    QStringList lines;
    for (const ReceiverLabel& label : m_labels) {
        if (!label.contains(px, py))
            continue;
        // The ellipsis is added only when an eleventh label matches; exactly ten matches are
        // listed without it.
        if (lines.size() == kMaxReadOutLines) {
            lines << QStringLiteral("...");
            break;
        }
        lines << label.receiverText + label.frequencyText;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void CSA_Graph::drawTvInUse(QPainter& p, int k) const
{
    const TvChannelRow& row = m_db->tvChannels[static_cast<size_t>(k)];
    if (row.flag != 0 || k >= drawableTvCount())
        return;
    // A channel that begins left of the plot is clamped to the plot's edge, so its marking starts
    // there instead of in the scale margin.
    const int x1 = std::max(plotLeft + FrequencyToX(row.startFreq, k), plotLeft);
    const int x2 = plotLeft + FrequencyToX(row.endFreq, k);
    TvInUse(p, x1, x2, kPlotInnerTop, 142, kTriangleBase - kGuardHeight - 1, kTriangleBase,
            GuardPixels(m_db->conditions.tvGuardKHz));
}

void CSA_Graph::drawOtherDevices(QPainter& p, int k) const
{
    const ColumnRange cols = TvColumns(m_db->tvChannels, k, drawableTvCount(), m_db->firstMHz, m_db->columnCount);
    const int e = GuardPixels(m_db->conditions.otherDeviceGuardKHz);
    const auto& devices = m_db->otherDevices;
    // The map is ordered by column, so the walk starts at the row's first column and stops before
    // cols.end. The half-open range keeps a device on a shared border from being drawn for both
    // rows.
    for (auto it = devices.lower_bound(static_cast<quint16>(cols.begin)); it != devices.end() && it->first < cols.end;
         ++it) {
        const int px = x(it->second, k);
        Line(p, px, kPlotInnerTop, px, kPlotInnerBottom, kInUse);
        GuardTriangle(p, px, e, kTriangleBase - kGuardHeight - 1, kTriangleBase, kInUse);
    }
}

// Reduces one row's trace points to marks indexed by picture x. Calls for successive rows add to
// the same marks, so the caller passes one LayerMarks per layer and paints it after the last row.
void CSA_Graph::collectLayer(int k, const SpectrumTraceMap* map, LayerMarks& marks) const
{
    if (!map)
        return;
    const int width = static_cast<int>(marks.level.size());
    const ColumnRange cols = TvColumns(m_db->tvChannels, k, drawableTvCount(), m_db->firstMHz, m_db->columnCount);
    const int e = GuardPixels(m_db->conditions.spectrumGuardKHz);
    for (auto it = map->points.lower_bound(static_cast<quint16>(cols.begin));
         it != map->points.end() && it->first < cols.end; ++it) {
        const int level = it->second.level;
        if (level == 0)
            continue;
        const int px = x(it->second.kHz, k);
        // Half the height of the level's line, truncated; drawLayer uses the same formula, and the
        // two must agree or a point could get both a guard line and a triangle, or neither. At
        // 1.43 pixels per dB, level 2 gives 1 and so a guard line, level 3 gives 2 and so a
        // triangle.
        const int h = static_cast<int>(std::trunc((pixelsPerDb * level + 1) * 0.5));
        // Level 1, and a triangle too low to show, leave a guard line.
        if (e > 0 && (level == 1 || h <= 1))
            for (int gx = std::max(0, px - e); gx <= std::min(width - 1, px + e); ++gx)
                marks.guard[static_cast<size_t>(gx)] = true;
        // Where several points share a pixel column the strongest level wins. The guard span above
        // is clamped instead of dropped, so a point just outside the picture can still leave its
        // guard line inside it.
        if (level > 1 && px >= 0 && px < width)
            marks.level[static_cast<size_t>(px)] = std::max(marks.level[static_cast<size_t>(px)], quint8(level));
    }
}

void CSA_Graph::drawLayer(QPainter& p, const LayerMarks& marks, bool data2) const
{
    // A layer is drawn opaque on a clear sheet and laid on the picture at its
    // alpha: with a point every 25 kHz thousands of marks share a few hundred
    // pixel columns, and the union of the marks is what shows. The sheet is
    // filled column by column: a mark's line from its level down to y 154,
    // and the union of its guard triangles, whose upper envelope is sampled
    // every half pixel (apexes and feet fall on whole pixels) and whose top
    // pixel takes its share of coverage.
    const QColor& colour = data2 ? kData2 : kData1;
    const QColor& guardLine = data2 ? kData2GuardLine : kData1GuardLine;
    const int e = GuardPixels(m_db->conditions.spectrumGuardKHz);
    const int width = static_cast<int>(marks.level.size());
    // Sample s stands for x = s / 2, so each pixel has samples at its left edge, middle and right
    // edge. The extra element is the right edge of the last pixel.
    std::vector<float> envelope(static_cast<size_t>(2 * width + 1), 0.0f);
    bool any = false;
    for (int px = 0; px < width; ++px) {
        const int level = marks.level[static_cast<size_t>(px)];
        if (level == 0)
            continue;
        any = true;
        const int h = static_cast<int>(std::trunc((pixelsPerDb * level + 1) * 0.5));
        if (e <= 0 || h <= 1)
            continue;
        // This comes to h + 1, the apex height above the triangle base. With h = 10 and e = 4 the
        // envelope is 11 at the mark, 8.25 one pixel away and 0 at four pixels.
        const float height = float(kTriangleBase - (kPlotInnerBottom - h));
        for (int s = std::max(0, 2 * (px - e)); s <= std::min(2 * width, 2 * (px + e)); ++s) {
            const float t = height * (1.0f - std::abs(float(s) * 0.5f - float(px)) / float(e));
            float& v = envelope[static_cast<size_t>(s)];
            v = std::max(v, t);
        }
    }
    if (any) {
        // The sheet covers the level plot only: the margins are covered later.
        const QRect area(plotLeft, kPlotInnerTop, plotWidth, kTriangleBase - kPlotInnerTop + 1);
        QImage sheet(area.size(), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        uchar* bits = sheet.bits();
        const qsizetype stride = sheet.bytesPerLine();
        const int red = colour.red();
        const int green = colour.green();
        const int blue = colour.blue();
        auto put = [&](int x, int y, float coverage) {
            const int sx = x - area.left();
            const int sy = y - area.top();
            if (sx < 0 || sx >= area.width() || sy < 0 || sy >= area.height() || coverage <= 0.0f)
                return;
            QRgb& pixel = reinterpret_cast<QRgb*>(bits + sy * stride)[sx];
            const int a = std::min(255, static_cast<int>(coverage * 255.0f + 0.5f));
            // The greater coverage replaces the smaller and nothing is added up, so overlapping
            // lines and triangles look like one shape. The colour is premultiplied to match the
            // sheet's format.
            if (a > qAlpha(pixel))
                pixel = qPremultiply(qRgba(red, green, blue, a));
        };
        for (int x = std::max(0, area.left()); x < width && x <= area.right(); ++x) {
            const int level = marks.level[static_cast<size_t>(x)];
            if (level != 0)
                for (int y = LevelY(level); y <= kPlotInnerBottom; ++y)
                    put(x, y, 1.0f);
            const size_t s = static_cast<size_t>(2 * x);
            // Averages the envelope over the pixel's width from its three samples. For an apex of
            // 11 with e = 4 the samples are 11, 9.625 and 8.25, giving 9.625.
            const float top = 0.25f * envelope[s] + 0.5f * envelope[s + 1]
                + 0.25f * envelope[std::min(s + 2, envelope.size() - 1)];
            if (top <= 0.0f)
                continue;
            const float from = float(kTriangleBase) - top;
            // Rows from the envelope down to 154 are filled, the first one only in part. A top of
            // 9.625 starts at 145.375: row 145 gets coverage 0.625 and rows 146 to 154 are full.
            for (int y = static_cast<int>(std::floor(from)); y < kTriangleBase; ++y)
                put(x, y, std::min(1.0f, float(y + 1) - std::max(float(y), from)));
        }
        p.save();
        // The sheet holds the colour without its alpha, so the alpha is applied here, once for the
        // whole layer. The second layer's alpha of 102 gives an opacity of 0.4.
        p.setOpacity(colour.alphaF());
        // The sheet is 143 rows high, so it goes on in three bands of 39 rows and one of 26. The
        // bands must not overlap, or the translucent colour would be applied twice.
        for (int y = 0; y < area.height(); y += kSheetBandRows) {
            const QRect band(0, y, area.width(), std::min(kSheetBandRows, area.height() - y));
            p.drawImage(band.translated(area.topLeft()), sheet, band);
        }
        p.restore();
    }
    for (int px = 0; px < static_cast<int>(marks.guard.size()); ++px) {
        if (!marks.guard[static_cast<size_t>(px)])
            continue;
        // Neighbouring guard columns are joined into one line on y 154, and px jumps to the end of
        // the run so that no column is painted twice with the translucent colour.
        int end = px;
        while (end + 1 < static_cast<int>(marks.guard.size()) && marks.guard[static_cast<size_t>(end) + 1])
            ++end;
        Line(p, px, kPlotInnerBottom, end, kPlotInnerBottom, guardLine);
        px = end;
    }
}

// Row limits are in MHz while channels are visited in kHz, so the limits are multiplied by 1000 in
// 64 bits. The closing flag is set for the row after the last visible one.
void CSA_Graph::drawAdviserChannels(QPainter& p, int k, bool closing) const
{
    const TvChannelRow& row = m_db->tvChannels[static_cast<size_t>(k)];
    ForEachChannelIn(m_db->adviserChannels, m_db->adviserChannelFirstIndex, k, qint64(row.startFreq) * 1000,
                     qint64(row.endFreq) * 1000, closing, [&](qint64 kHz) {
                         const int px = x(double(kHz), k);
                         Line(p, px, kPlotInnerTop, px, kPlotInnerBottom, kAvailable);
                     });
}

void CSA_Graph::drawReceiverTicks(QPainter& p, const VisibleTvRange& visible)
{
    // During a scan the labels are rebuilt from nothing at each draw. Outside a scan they are
    // kept, and the search before the insertion stops repeated draws from adding equal ones.
    if (m_owner.IsScanning())
        m_labels.clear();
    CDataManager* dm = m_owner.DataManager();
    if (!dm)
        return;
    const bool data1Live = m_owner.Data1SourceText() == kNewSpectrumSource;
    const bool data2Live = m_owner.Data2SourceText() == kNewSpectrumSource;
    ChannelPlanTree& plan = dm->ChannelPlan();
    for (const auto& receiver : dm->Devices().Receivers()) {
        if (!receiver)
            continue;
        QString name = platform::ansiFieldToString(receiver->receiverBlock.name);
        // A receiver without a name is shown by its IP address in angle brackets. The address is
        // stored in network byte order and has to be converted for QHostAddress.
        if (name.isEmpty())
            name = QLatin1Char('<') + QHostAddress(qFromBigEndian(receiver->address)).toString() + QLatin1Char('>');
        for (int ch = 0; ch < 2; ++ch) {
            const ChannelRecord* channel = dm->Devices().FindChannel(receiver->channelIds[ch]);
            if (!channel)
                continue;
            // Some models keep one band for the whole unit, others one per channel; the wrong
            // source would look the frequency up in another band of the plan.
            const int bandCode
                = hasUnitBand(receiver->modelCode) ? receiver->receiverBlock.band : channel->channelStatus.band;
            const int region = plan.FindRegionIndex(receiver->destinationCode);
            const int bandIndex = plan.FindBandIndex(region, bandCode);
            const ChannelPlanChannel& node
                = plan.GetChannelNode(bandIndex, region, channel->channelStatus.group, channel->channelStatus.channelNumber);
            // Rounded: 512.050 MHz is held as 512.04999...
            const qint64 kHz = node.channelIndex < 0 ? -1 : MhzToKhz(double(node.frequency));
            // Falls back to the first row of the view when no visible row holds the frequency,
            // since the axis position needs some row to be measured against.
            int v = firstTv;
            for (int k = visible.first; k <= visible.last; ++k) {
                const TvChannelRow& row = m_db->tvChannels[static_cast<size_t>(k)];
                // The upper limit is excluded, so a frequency on the border of two adjoining rows
                // belongs to the upper one.
                if (qint64(row.startFreq) * 1000 <= kHz && kHz < qint64(row.endFreq) * 1000) {
                    v = k;
                    break;
                }
            }
            const int px = x(double(kHz), v);
            const quint8 scanState = channel->channelStatus.status2;
            // The highlight takes precedence over the scan state, so a highlighted receiver does
            // not show its layer colours.
            if (highlightKHz >= 0 && std::abs(kHz - highlightKHz) <= kHighlightRangeKHz) {
                HighlightTick(p, px, kTickTop, kTickBottom);
            } else if (scanState >= 1 && scanState <= 3) {
                if (data1Live && data2Live) {
                    // Both colours go onto the same pixels, the top layer's last, so the tick
                    // follows the stacking order of the traces.
                    const bool data2Top = topLayer == 2;
                    Line(p, px, kTickTop, px, kTickBottom, data2Top ? kData1 : kData2);
                    Line(p, px, kTickTop, px, kTickBottom, data2Top ? kData2 : kData1);
                } else {
                    Line(p, px, kTickTop, px, kTickBottom, data2Live ? kData2 : kData1);
                }
            } else {
                Line(p, px, kTickTop, px, kTickBottom, kIdleTick);
            }
            ReceiverLabel label;
            label.receiverText = name + (ch == 0 ? QStringLiteral("[CH1] ") : QStringLiteral("[CH2] "));
            label.frequencyText = QString::asprintf("%.3f", double(kHz) / 1000.0) + QStringLiteral("[MHz]");
            label.left = px;
            label.top = kTickTop;
            label.right = px + 2;
            label.bottom = kTickBottom;
            if (std::find(m_labels.begin(), m_labels.end(), label) == m_labels.end())
                m_labels.push_back(std::move(label));
        }
    }
}

void CSA_Graph::Draw(int redraw)
{
    // Must come before anything that asks for the visible rows or guard widths, as both are
    // derived from plotWidth.
    plotWidth = kBaseWidth + m_owner.ExtraWidth();
    const int width = plotLeft + plotWidth + kRightMargin;
    const int height = plotHeight + 2 * plotTop;
    QImage picture = NewPicture(width, height);
    QPainter p(&picture);
    p.setFont(GraphFont());

    Frame(p, width, plotLeft, plotWidth, plotTop, plotBottom, kLevelBase, gridPitch);
    Fill(p, plotLeft, 156, plotWidth, 4, kStrip);
    Fill(p, plotLeft, 160, plotWidth, 20, kReceiverStrip);
    Fill(p, plotLeft, 180, plotWidth, 4, kStrip);

    const VisibleTvRange visible = VisibleTvPositions();
    // The marks span the whole picture, margins included, so their index is the picture's x
    // without subtracting plotLeft.
    LayerMarks data1{std::vector<quint8>(static_cast<size_t>(width)), std::vector<bool>(static_cast<size_t>(width))};
    LayerMarks data2 = data1;
    const int ty = ThresholdY();
    Line(p, plotLeft, ty, plotLeft + plotWidth, ty, kThreshold);

    int prevX = 0;
    auto boundaryAt = [&](int k, int px, bool hasPrevious, int labelMHz) {
        TvBoundary(p,
                   BoundaryOf(m_db->tvChannels, k, px, prevX, hasPrevious, labelMHz, g_location,
                              m_owner.ScalePosition()),
                   kPlotInnerTop, kPlotInnerBottom);
        DottedLine(p, px, 160, px, 180, kStripDots);
    };
    if (m_db) {
        for (int k = visible.first; k <= visible.last; ++k) {
            const TvChannelRow& row = m_db->tvChannels[static_cast<size_t>(k)];
            const int px = plotLeft + FrequencyToX(row.startFreq, k);
            boundaryAt(k, px, k > visible.first, row.startFreq);
            drawTvInUse(p, k);
            drawOtherDevices(p, k);
            collectLayer(k, m_db->data1Map.get(), data1);
            collectLayer(k, m_db->data2Map.get(), data2);
            // Set only after the row is drawn: the boundary lambda reads it by reference as the
            // position of the previous boundary.
            prevX = px;
        }
        // A cut range also takes in trace points from the row after the last visible one. They
        // must be collected before the layers are painted, while that row's boundary and channels
        // can wait until later.
        if (visible.cut && !visible.empty()) {
            collectLayer(visible.last + 1, m_db->data1Map.get(), data1);
            collectLayer(visible.last + 1, m_db->data2Map.get(), data2);
        }
        // The lower layer first.
        drawLayer(p, topLayer == 2 ? data1 : data2, topLayer != 2);
        // Any topLayer other than 2 puts the first layer on top. The last argument picks only the
        // colours, so it has to name the same layer as the marks passed with it.
        drawLayer(p, topLayer == 2 ? data2 : data1, topLayer == 2);
        drawReceiverTicks(p, visible);
        // A separate pass after the traces, so the adviser's lines lie on top of both layers
        // instead of being tinted by them.
        for (int k = visible.first; k <= visible.last; ++k)
            drawAdviserChannels(p, k, false);
        if (visible.cut && !visible.empty()) {
            const int last = visible.last;
            const int closing = last + 1;
            const TvChannelRow& row = m_db->tvChannels[static_cast<size_t>(last)];
            // The closing boundary stands at the end frequency of the last visible row and is
            // measured against that row, not the next one, so a gap between the two does not shift
            // it.
            boundaryAt(closing, plotLeft + FrequencyToX(row.endFreq, last), true, row.endFreq);
            drawOtherDevices(p, closing);
            drawAdviserChannels(p, closing, true);
        }
    }

    const bool dbm = g_rfLevelUnit == 1;
    m_unitText = dbm ? QStringLiteral("[dBm]") : QStringLiteral("[dBuVemf]");
    // Only the axis labels are shifted; positions stay on the 0 to 100 scale. In dBm the labels
    // therefore run from -113 to -13. LevelAt subtracts the same 113, and the two must stay equal.
    m_levelOffset = dbm ? 113 : 0;

    // Comes after all plot content because marks can spill past the plot's sides; the scale texts
    // follow it, or they would be covered as well.
    CoverMargins(p, plotLeft, plotWidth, height);
    Text(p, 0, -1, plotLeft, plotTop, Qt::AlignLeft, m_unitText);
    Text(p, plotLeft + plotWidth + 1, 183, kRightMargin, plotTop, Qt::AlignLeft, QStringLiteral("[MHz]"));
    Text(p, 0, 165, plotLeft, plotTop, Qt::AlignLeft, QStringLiteral("Receiver"));
    Text(p, 23, 148, 31, plotTop, Qt::AlignRight, QString::number(-m_levelOffset));
    for (int j = 1; j <= 4; ++j)
        Text(p, 23, kLevelBase - static_cast<int>(std::trunc(j * gridPitch)) - 9, 30, plotTop, Qt::AlignRight,
             QString::number(20 * j - m_levelOffset));
    Text(p, 23, kLevelBase - static_cast<int>(std::trunc(5 * gridPitch)) - 4, 31, plotTop, Qt::AlignRight,
         QString::number(100 - m_levelOffset));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plotLeft, plotTop, plotWidth - 1, 143);
    p.drawRect(plotLeft, 160, plotWidth - 1, 20);
    // The painter has to finish before the image it paints on is moved away.
    p.end();

    HandToCanvas(m_canvas, m_cachedBitmap, std::move(picture), redraw);
}
