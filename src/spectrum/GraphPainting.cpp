/*
 * Supplies the drawing steps from which a frequency graph is built on a QPainter: strips and grid,
 * channel boundaries, ticks and translucent guard shapes. The larger pieces are made of Fill,
 * Line, Text and Triangle, and Fill and Triangle split tall translucent shapes into bands.
 * Painting order matters, as translucent colours blend with what is already there and CoverMargins
 * must come after the plot to hide what spilled over.
 */
#include "spectrum/GraphPainting.h"

#include "model/CpaRecords.h"

#include <algorithm>
#include <cmath>

namespace graphpaint {

namespace {
const QColor kBoundaryDots(100, 100, 100, 100);
const QColor kHighlightSide(116, 116, 116);
constexpr int kUpperNameY = -1;
constexpr int kLowerNameY = 185;
constexpr int kLabelY = 183;
constexpr int kTextHeight = 12;

// Qt's raster engine hands a translucent fill of about 100 spans or more to
// its thread pool; a graph of many thin tall marks would spend its time
// waking threads. Tall translucent marks are therefore drawn in bands,
// which blends every pixel exactly once all the same. A fill gives a span
// per row, an anti-aliased edge up to three.
constexpr int kBandRows = 39;
constexpr int kTriangleBandRows = 24;

// Opaque colours are never split.
bool banded(const QColor& c, double rows, int band = kBandRows) { return c.alpha() < 255 && rows > band; }
} // namespace

QFont GraphFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

QImage NewPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before anything blends onto it.
    image.fill(Qt::black);
    return image;
}

void Fill(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    if (!banded(c, h)) {
        p.fillRect(x, y, w, h, c);
        return;
    }
    // Bands meet without overlapping, so no row is blended twice: a height of 100 is filled as 39,
    // 39 and 22 rows.
    for (int top = y; top < y + h; top += kBandRows)
        p.fillRect(x, top, w, std::min(kBandRows, y + h - top), c);
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // Straight lines are one-pixel fills: a span per row.
    if (y1 == y2) {
        // Both ends belong to the line, hence the + 1: from x 10 to 14 is five pixels.
        Fill(p, std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1, c);
        return;
    }
    if (x1 == x2) {
        Fill(p, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, c);
        return;
    }
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

void DottedLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    p.setPen(QPen(c, 1, Qt::DotLine));
    p.drawLine(x1, y1, x2, y2);
}

void Triangle(QPainter& p, double left, double right, double base, double apexX, double apexY, const QColor& color)
{
    // Saved and restored so that anti-aliasing and the brush do not leak into the lines and fills
    // drawn next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (!banded(color, base - apexY, kTriangleBandRows)) {
        const QPointF points[3] = {{left, base}, {apexX, apexY}, {right, base}};
        p.drawPolygon(points, 3);
    } else {
        // Bands cut at whole rows, so their edges leave no seam.
        auto edgeAt = [&](double from, double y) { return from + (apexX - from) * (base - y) / (base - apexY); };
        // Each band is a quadrilateral whose sides edgeAt interpolates between base and apex; in
        // the first one the two upper points coincide at the apex. The division is sound because
        // this branch needs a height above 24.
        double upper = apexY;
        // With the apex at 10.5 the first cut is at 34 and the next at 58, whole rows whatever the
        // apex is.
        double lower = std::floor(apexY) + kTriangleBandRows;
        while (upper < base) {
            lower = std::min(lower, base);
            const QPointF points[4] = {{edgeAt(left, upper), upper}, {edgeAt(right, upper), upper},
                                       {edgeAt(right, lower), lower}, {edgeAt(left, lower), lower}};
            p.drawPolygon(points, 4);
            upper = lower;
            lower += kTriangleBandRows;
        }
    }
    p.restore();
}

void Text(QPainter& p, double x, double y, double w, double h, Qt::Alignment align, const QString& text)
{
    p.setPen(Qt::white);
    // With TextDontClip a name wider than its box still appears in full.
    p.drawText(QRectF(x, y, w, h), align | Qt::AlignTop | Qt::TextDontClip, text);
}

void HighlightTick(QPainter& p, int x, int y1, int y2)
{
    Line(p, x - 1, y1, x - 1, y2, kHighlightSide);
    Line(p, x + 1, y1, x + 1, y2, kHighlightSide);
    Line(p, x, y1, x, y2, Qt::white);
}

void TvBoundary(QPainter& p, const Boundary& b, int dottedTop, int dottedBottom)
{
    if (b.hasPrevious) {
        const double w = b.x - b.previousX;
        Text(p, b.previousX, kUpperNameY, w, kTextHeight, Qt::AlignHCenter, b.previousName);
        if (!b.previousSelectable && !b.hideLowerName)
            Text(p, b.previousX, kLowerNameY, w, kTextHeight, Qt::AlignHCenter, b.previousName);
    }
    if (!b.hideLabel)
        Text(p, b.x - 25, kLabelY, 50, kTextHeight, Qt::AlignHCenter, b.label);
    DottedLine(p, b.x, dottedTop, b.x, dottedBottom, kBoundaryDots);
}

Boundary BoundaryOf(const std::vector<TvChannelRow>& rows, int k, int x, int previousX, bool hasPrevious, int labelMHz,
                    int region, int scalePosition)
{
    Boundary b;
    b.x = x;
    b.previousX = previousX;
    // k may equal the row count, since only row k - 1 is read.
    b.hasPrevious = hasPrevious && k > 0 && k <= static_cast<int>(rows.size());
    if (b.hasPrevious) {
        const TvChannelRow& previous = rows[static_cast<size_t>(k - 1)];
        b.previousName = previous.tvChannelName;
        b.previousSelectable = previous.selectEnable != 0;
    }
    b.label = QString::number(labelMHz);
    // Scale positions 0 and 1 hide both the label and the lower name, 2 hides the lower name only,
    // and from 3 on both show.
    if (region == 1 && b.label == QLatin1String("1253")) {
        b.hideLowerName = scalePosition < 3;
        b.hideLabel = scalePosition < 2;
    }
    return b;
}

void Frame(QPainter& p, int width, int plotLeft, int plotWidth, int plotTop, int plotBottom, int levelBase,
           float gridPitch)
{
    Fill(p, 0, 0, width, plotTop, kStrip);
    // The lower strip takes plotTop as its height, so it is as tall as the upper one.
    Fill(p, 0, plotBottom, width, plotTop, kStrip);
    Fill(p, plotLeft, plotTop, plotWidth, levelBase - plotTop, kPlot);
    for (int j = 1; j <= 5; ++j) {
        // Each line is computed from levelBase rather than from the line before, so rounding does
        // not add up: base 180 and pitch 30.5 give y 149 for the first and 118 for the second.
        const int y = levelBase - static_cast<int>(std::trunc(j * gridPitch)) - 1;
        Line(p, plotLeft, y, plotLeft + plotWidth, y, kGrid);
    }
}

void CoverMargins(QPainter& p, int plotLeft, int plotWidth, int height)
{
    Fill(p, 0, 0, plotLeft, height, kStrip);
    Fill(p, plotLeft + plotWidth, 0, kRightMargin, height, kStrip);
}

void TvInUse(QPainter& p, int x1, int x2, int top, int height, int apex, int base, int e)
{
    // x2 is part of the channel, hence the + 1.
    Fill(p, x1, top, x2 - x1 + 1, height, kInUse);
    if (e <= 0)
        return;
    // The guards are right-angled, with the upright side on the channel's edge and the slope
    // falling outwards over e pixels.
    Triangle(p, x1 - e, x1, base, x1, apex, kInUse);
    Triangle(p, x2, x2 + e, base, x2, apex, kInUse);
}

void GuardTriangle(QPainter& p, int x, int e, int apex, int base, const QColor& colour)
{
    if (e > 0)
        Triangle(p, x - e, x + e, base, x, apex, colour);
}

} // namespace graphpaint
