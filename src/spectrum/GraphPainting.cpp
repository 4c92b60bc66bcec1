#include "spectrum/GraphPainting.h"

#include <QPainterPath>

namespace graphpaint {

namespace {
const QColor kBoundaryDots(100, 100, 100, 100);
const QColor kHighlightSide(116, 116, 116);
constexpr int kUpperNameY = -1;
constexpr int kLowerNameY = 185;
constexpr int kLabelY = 183;
constexpr int kTextHeight = 12;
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
    image.fill(Qt::black);
    return image;
}

void Fill(QPainter& p, int x, int y, int w, int h, const QColor& c) { p.fillRect(x, y, w, h, c); }

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

void DottedLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    p.setPen(QPen(c, 1, Qt::DotLine));
    p.drawLine(x1, y1, x2, y2);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QPointF points[3] = {a, b, c};
    p.drawPolygon(points, 3);
    p.restore();
}

void Text(QPainter& p, double x, double y, double w, double h, Qt::Alignment align, const QString& text)
{
    p.setPen(Qt::white);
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

void ApplyRegionOneRule(Boundary& b, int region, int scalePosition)
{
    if (region != 1 || b.label != QLatin1String("1253"))
        return;
    b.hideLowerName = scalePosition < 3;
    b.hideLabel = scalePosition < 2;
}

} // namespace graphpaint
