// Painting a chart: panels, grid, titles, legends, curves, shading, bands and
// the hold read-outs. Painting only reads what the preparation built.
#include "rfchart/ChartPainter.h"

#include "config/Config.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MyTime.h"
#include "rfchart/XListBox.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeWidget>

#include <cmath>

namespace {

// Draws a chart in layers on the caller's QPainter: frame, grid and legends, then level curves
// with the hold read-outs, the QL curve, and translucent alert shading and mark bands on top.
// Positions are fixed pixels shifted by the window state: h moves the plot's top edge up, w and dx
// move its right edge, dy its bottom edge. The methods repeat this arithmetic separately, so a
// change to the plot's geometry must be made in all of them. Curves come from the window's points,
// whose y2 and y3 DrawLevelCurves may adjust before drawing.
const QColor kPlotFill{29, 29, 29};

const QColor kGrid{42, 42, 42};

const QColor kLight{214, 214, 214};

const QColor kGrey{94, 94, 94};

const QColor kQl{0, 208, 0};

const QColor kEmptyBox{48, 48, 48};

// Subtracted from a stored level to show it in dBm: a stored 80 reads as 80 in dBuVemf and as -33
// in dBm.
constexpr int kDbmOffset = 113;

// Pens of curves 1 to 3: Overview, Individual max, Individual min.
const QColor kCurveColours[3][3] = {
    {{178, 178, 178}, {255, 0, 0}, {0, 108, 255}},
    {{180, 105, 214}, {168, 157, 34}, {255, 0, 0}},
    {{92, 191, 179}, {204, 124, 133}, {0, 108, 255}},
};

// Sizes are in pixels, not points, because texts sit at fixed pixel positions; a size that
// followed the screen's DPI would run out of its boxes.
QFont chartFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// x and y are the text's top left corner, not its baseline. The large rectangle only anchors the
// text and does not wrap it. The painter keeps this font and pen afterwards.
void text(QPainter& p, int x, int y, const QString& s, const QFont& font, const QColor& colour)
{
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(x, y, 2000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
}

void hline(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y, x2, y);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x, y1, x, y2);
}

// Member pointers choose which pair of coordinates to draw, so one loop serves the QL curve and
// the three level curves. A segment with kNoPoint at either end is left out, which shows as a gap;
// a single valid point between two gaps draws nothing.
void polyline(QPainter& p, const std::vector<ChartPoint>& points, float ChartPoint::*x, float ChartPoint::*y,
              const QPen& pen, int top = INT32_MIN, int bottom = INT32_MAX)
{
    p.setPen(pen);
    // Shifts a point on or past a limit by one pixel towards the inside, so the thicker QL pen
    // does not cover the frame line: with bottom 182, a y of 182 becomes 181. The default limits
    // leave the level curves as they are.
    const auto clampY = [&](float v) {
        int iy = int(v);
        if (iy >= bottom)
            iy -= 1;
        else if (iy <= top)
            iy += 1;
        return iy;
    };
    // Written as j + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // vector.
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const ChartPoint& a = points[j];
        const ChartPoint& b = points[j + 1];
        if (a.*y == ChartPoint::kNoPoint || b.*y == ChartPoint::kNoPoint)
            continue;
        p.drawLine(QPoint(int(a.*x), clampY(a.*y)), QPoint(int(b.*x), clampY(b.*y)));
    }
}

} // namespace

// Turns a stored hold value into text, text offset and colours. An empty read-out keeps the dark
// box and no text. Example: value 85 in dBm gives "-28" at offset 4 on yellow.
HoldReadout holdReadout(std::uint8_t value, bool dBm, bool empty)
{
    HoldReadout r;
    r.fill = kEmptyBox;
    if (empty)
        return r;
    r.empty = false;
    const int shown = int(value) - (dBm ? kDbmOffset : 0);
    r.text = QString::number(shown);
    // Longer texts start nearer the left edge so they stay roughly centred: in dBuVemf, 105 starts
    // at 2, 45 at 4 and 7 at 7.
    if (dBm)
        r.offset = shown < -100 ? 2 : 4;
    else
        r.offset = shown > 99 ? 2 : shown < 10 ? 7 : 4;
    // The limits test the stored value, not the shown one, so switching the unit never changes the
    // colour.
    if (value >= 80) {
        r.fill = QColor(255, 255, 0);
        r.textColour = kGrey;
    } else if (value <= 20) {
        r.fill = QColor(255, 0, 0);
        r.textColour = kLight;
    } else {
        r.textColour = kLight;
    }
    return r;
}

// Steps down 20 per grid line: k = 0 gives 100 and k = 5 gives 0, or -13 and -113 in dBm.
QString levelScaleLabel(int k, bool dBm) { return QString::asprintf("%3d", 100 - 20 * k - (dBm ? kDbmOffset : 0)); }


void ChartPainter::DrawFrameAndLegends(QPainter& p)
{
    const QFont bold12 = chartFont(12, true);
    const QFont regular11 = chartFont(11, false);
    const int h = m_window.GetHiddenRowsHeight();
    const int w = m_window.GetHiddenListsWidth();
    const ChartRect plot = m_window.plotRect();

    if (m_model.isMainChart()) {
        text(p, 11, 8, QStringLiteral("Main monitor"), bold12, kLight);
        if (m_model.mode() == ChartModel::LiveMode)
            text(p, 109, 8, QStringLiteral("Receiver channel list"), bold12, kLight);
        else
            text(p, 186, 8, QStringLiteral("File list"), bold12, kLight);
    } else {
        text(p, 11, 7, QStringLiteral("Sub monitor"), bold12, kLight);
    }

    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // An outline of width 408 covers 409 pixels, 274 to 682 when nothing is shifted. The fill
    // below starts one pixel further in and is one smaller each way, so it leaves the border
    // visible.
    p.drawRect(274, 72 - h, 408 + w + m_layout.dx(), 110 + h + m_layout.dy());
    p.fillRect(275, 73 - h, 407 + w + m_layout.dx(), 109 + h + m_layout.dy(), kPlotFill);

    // Five equal bands by integer division; leftover pixels go to the bottom band. DrawLevelCurves
    // uses the same step for its labels, and both must change together. With no shifts the step is
    // 22 and the lines lie at 95, 117, 139 and 161.
    const int rowStep = (110 + h + m_layout.dy()) / 5;
    for (int i = 1; i <= 4; ++i)
        hline(p, 274, plot.right, i * rowStep - h + 73, kGrid);
    const int d = m_window.divisionWidth();
    const int n = m_window.gridPhase();
    // The phase n moves the lines left as time advances, so they travel with the curves.
    for (int i = 1, lines = m_window.verticalGridLines(); i <= lines; ++i)
        vline(p, d * i - n + 274, plot.top, plot.bottom, kGrid);

    for (int k = 0; k < 3; ++k)
        text(p, d * (2 * k + 1) + 252, 182 + m_layout.dy(), m_model.span().labels[std::size_t(k)], regular11, kGrey);

    if (m_display.displayOptions()[DisplayOptions::GraphLegends]) {
        // The legend moves down to 40 when the hold row is shown, because the read-outs then take
        // the space above it.
        const int y0 = m_display.displayOptions()[DisplayOptions::MarkHoldRow] ? 40 : 6;
        text(p, 253, y0, QStringLiteral("QL"), regular11, kLight);
        hline(p, 274, 290, y0 + 7, kQl);
        // Picks the row of kCurveColours: 0 overview, 1 individual max, 2 individual min.
        // DrawLevelCurves makes the same choice, so legend and curves agree in colour.
        const int set = !m_display.displayOptions().detail() ? 0 : m_display.displayOptions().individualMin() ? 2 : 1;
        struct Entry {
            const char* label;
            int x, lineX;
        };
        static constexpr Entry overview[3]
            = {{"Diversity ave", 307, 381}, {"Diversity max", 406, 480}, {"Diversity min", 505, 579}};
        static constexpr Entry detail[3] = {{"a-branch", 307, 359}, {"b-branch", 384, 436}, {"diversity", 461, 513}};
        const Entry* entries = set == 0 ? overview : detail;
        for (int i = 0; i < 3; ++i) {
            text(p, entries[i].x, y0, QString::fromLatin1(entries[i].label), regular11, kLight);
            hline(p, entries[i].lineX, entries[i].lineX + 16, y0 + 7, kCurveColours[set][i]);
        }
    }

    const bool alerts = m_display.displayOptions()[DisplayOptions::AlertList] != 0;
    const bool marks = m_display.displayOptions()[DisplayOptions::MarkList] != 0;
    // With both lists shown the mark title moves down by half of dy, since the two lists share the
    // height; a list shown alone has its title at the top.
    if (alerts && marks) {
        text(p, 726 + m_layout.dx(), 8, QStringLiteral("Alert list"), bold12, kLight);
        text(p, 726 + m_layout.dx(), m_layout.dy() / 2 + 116, QStringLiteral("Mark list"), bold12, kLight);
    } else if (alerts) {
        text(p, 726 + m_layout.dx(), 8, QStringLiteral("Alert list"), bold12, kLight);
    } else if (marks) {
        text(p, 726 + m_layout.dx(), 8, QStringLiteral("Mark list"), bold12, kLight);
    }
}

void ChartPainter::DrawLevelCurves(QPainter& p)
{
    const QFont regular11 = chartFont(11, false);
    const int h = m_window.GetHiddenRowsHeight();
    const int w = m_window.GetHiddenListsWidth();
    const bool dBm = g_rfLevelUnit == 1;
    const QString unit = dBm ? QStringLiteral("dBm") : QStringLiteral("dBuVemf");

    text(p, 276, 57 - h, QStringLiteral("RF[") + unit + QStringLiteral("]"), regular11, kGrey);
    const int rowStep = (110 + h + m_layout.dy()) / 5;
    for (int k = 0; k <= 5; ++k)
        text(p, 249, 65 - h + k * rowStep, levelScaleLabel(k, dBm), regular11, kGrey);

    // Bit 1 stands for curve 1, bit 2 for curve 2 and bit 4 for curve 3. The separation below runs
    // only when max and min are both drawn in the overview.
    const std::uint8_t bits = m_display.displayOptions().curveBits();
    if (!m_display.displayOptions().detail() && (bits & 2) && (bits & 4)) {
        // Where max and min meet, min runs one pixel under max.
        const float bottom = float(72 - h) + float(110 + h) * m_layout.zy();
        for (ChartPoint& pt : m_window.points()) {
            if (pt.y2 == ChartPoint::kNoPoint || pt.y3 == ChartPoint::kNoPoint || pt.y3 > pt.y2)
                continue;
            // On the bottom edge there is no room below, so max goes up instead: 182 and 182
            // become 181 and 182, while 120 and 120 become 120 and 121. A second paint finds y3
            // greater than y2 and changes nothing more.
            if (pt.y2 >= bottom) {
                pt.y2 = bottom - 1;
                pt.y3 = bottom;
            } else {
                pt.y3 = pt.y2 + 1;
            }
        }
    }
    const int set = !m_display.displayOptions().detail() ? 0 : m_display.displayOptions().individualMin() ? 2 : 1;
    if (bits & 1)
        polyline(p, m_window.points(), &ChartPoint::x1, &ChartPoint::y1, QPen(kCurveColours[set][0], 1));
    if (bits & 2)
        polyline(p, m_window.points(), &ChartPoint::x2, &ChartPoint::y2, QPen(kCurveColours[set][1], 1));
    if (bits & 4)
        polyline(p, m_window.points(), &ChartPoint::x3, &ChartPoint::y3, QPen(kCurveColours[set][2], 1));

    if (m_display.displayOptions()[DisplayOptions::MarkHoldRow])
        DrawHoldReadouts(p);
    text(p, 557 + w + m_layout.dx(), 202 + m_layout.dy(), QStringLiteral("Zoom"), chartFont(12, false), kLight);
}

void ChartPainter::DrawHoldReadouts(QPainter& p)
{
    const QFont regular11 = chartFont(11, false);
    const bool dBm = g_rfLevelUnit == 1;
    const QString unit = dBm ? QStringLiteral("dBm") : QStringLiteral("dBuVemf");
    const int unitShift = dBm ? 7 : 0;
    const int boxWidth = dBm ? 30 : 23;
    p.setRenderHint(QPainter::Antialiasing, false);
    text(p, 329, 14, QStringLiteral("Diversity max hold:"), regular11, kLight);
    text(p, 460 + unitShift, 14, unit, regular11, kLight);
    text(p, 524, 14, QStringLiteral("Diversity min hold:"), regular11, kLight);
    text(p, 655 + unitShift, 14, unit, regular11, kLight);

    // A slot out of range or a missing data list becomes -1, and the test of slot < 0 comes first
    // below, so neither the list nor the slot is then touched.
    const int slot = m_model.chartedSlot() < CXListBox::kSlots && m_model.dataList() ? m_model.chartedSlot() : -1;
    const bool noRow = slot < 0 || m_model.dataList()->CountRows() == 0
                       || m_model.dataList()->SlotData(slot).rowState() == SrRowEmpty;
    // Max 0 with min 255 is the reset state that ChartSaver writes when it clears data, so it
    // counts as no value.
    const bool empty = noRow || (m_model.span().maxHold == 0 && m_model.span().minHold == 255);
    const struct {
        int x;
        std::uint8_t value;
    } boxes[2] = {{433, m_model.span().maxHold}, {628, m_model.span().minHold}};
    for (const auto& b : boxes) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.x, 12, boxWidth, 18);
        const HoldReadout r = holdReadout(b.value, dBm, empty);
        p.fillRect(b.x + 1, 13, boxWidth - 1, 17, r.fill);
        if (!r.empty)
            text(p, b.x + r.offset, 14, r.text, regular11, r.textColour);
    }
    // Turned on whatever it was before, so later layers are drawn smoothed.
    p.setRenderHint(QPainter::Antialiasing, true);
}

void ChartPainter::DrawQlCurve(QPainter& p)
{
    const QFont regular11 = chartFont(11, false);
    const int h = m_window.GetHiddenRowsHeight();
    const int w = m_window.GetHiddenListsWidth();
    text(p, 662 + w + m_layout.dx(), 57 - h, QStringLiteral("QL"), regular11, kGrey);
    text(p, 683 + w + m_layout.dx(), 66 - h, QStringLiteral("high"), regular11, kGrey);
    text(p, 683 + w + m_layout.dx(), 172 + m_layout.dy(), QStringLiteral("low"), regular11, kGrey);
    // The labels are drawn regardless of this option; it governs the curve alone.
    if (m_display.displayOptions()[DisplayOptions::Ql])
        polyline(p, m_window.points(), &ChartPoint::xq, &ChartPoint::yq, QPen(kQl, 2), m_window.plotRect().top,
                 182 + m_layout.dy());
}

void ChartPainter::DrawAlertShading(QPainter& p)
{
    CSRAlert* alerts = m_window.drawnAlerts();
    if (!alerts || !m_model.hasChartedRows() || !m_display.displayOptions()[DisplayOptions::AlertList])
        return;
    const int h = m_window.GetHiddenRowsHeight();
    const int d = m_window.divisionWidth();
    const int n = m_window.gridPhase();
    const int s = m_window.secondsPerDivision();
    // Seconds already run in the newest division. With s = 10 and a count of 47, e is 7 and the
    // newest division is partly filled.
    const int e = (m_model.span().countUpToRight % (6 * s)) % s;
    const bool listHasRows = m_shell.controls().alertList()->topLevelItemCount() > 0;
    for (int b = 0; b < CSRAlert::kBuckets; ++b) {
        const auto& bucket = alerts->bucket(b);
        if (bucket.empty())
            continue;
        int x, width;
        // Bucket 0 is the newest and lies at the right. On a division boundary the buckets fill
        // whole divisions. Otherwise bucket 0 gets n pixels and bucket 6 the remaining d - n: with
        // d = 68 and n = 20, bucket 0 covers 662 to 681 and bucket 6 covers 274 to 321.
        if (e == 0) {
            x = (5 - b) * d + 274;
            width = d;
        } else if (b == 0) {
            x = 6 * d - n + 274;
            width = n;
        } else if (b == 6) {
            x = 274;
            width = d - n;
        } else {
            x = (6 - b) * d - n + 274;
            width = d;
        }
        bool selected = false;
        // One alert whose time text equals the selected one is enough to make the whole division
        // stronger.
        if (listHasRows && !m_model.selection().alertText.isEmpty())
            for (const SrAlertRecord& a : bucket)
                if (a.timeText == m_model.selection().alertText) {
                    selected = true;
                    break;
                }
        p.fillRect(x, 73 - h, width, 109 + h + m_layout.dy(), QColor(255, 0, 73, selected ? 153 : 76));
    }
}

void ChartPainter::DrawMarkBands(QPainter& p)
{
    const int w = m_window.GetHiddenListsWidth();
    const ChartRect plot = m_window.plotRect();
    const bool highlighted = m_model.selection().leftHighlight || m_model.selection().rightClickHighlight;
    for (int kind = 0; kind < 2; ++kind) {
        const QColor colour = kind == 0 ? QColor(0, 120, 255) : QColor(0, 255, 255);
        for (int i = 0; i < m_window.markTimeCount()[std::size_t(kind)]; ++i) {
            const SystemTime& t = m_window.markTimes()[std::size_t(kind)][std::size_t(i)];
            // The band is 14 wide and centred on the mark, hence 675, which is 7 left of the right
            // edge at 682.
            const int l = 675 + w + m_layout.dx() - m_window.pixelDistance(t);
            if (l <= 266)
                continue;
            // Bands that would cross an edge are pushed inside: unshifted, a distance of 0 gives l
            // = 675 and x = 668, and a distance of 405 gives l = 270 and x = 274. At l of 266 or
            // less the band is dropped.
            const int x = l + 14 > plot.right ? 668 + w + m_layout.dx() : std::max(l, 274);
            // Kind and time must both match, since marks of different kinds can share a time.
            const bool selected = highlighted && m_model.selection().markKind == kind
                                  && timeToMilliseconds(t) == timeToMilliseconds(m_model.selection().markTime);
            QColor c = colour;
            c.setAlpha(selected ? 153 : 76);
            p.fillRect(x, plot.top + 1, 14, plot.bottom - plot.top - 1, c);
        }
    }
}
