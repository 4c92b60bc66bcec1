#pragma once
// Drawing pieces both frequency graphs use: texts in the graph font, alpha
// lines, dotted lines and filled guard triangles.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace graphpaint {

QFont GraphFont(); // Arial, 11 pixels
QImage NewPicture(int width, int height);

void Fill(QPainter& p, int x, int y, int w, int h, const QColor& c);
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c);
void DottedLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c);
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color);
// White text in a box (x, y, w, h) with the given horizontal alignment.
void Text(QPainter& p, double x, double y, double w, double h, Qt::Alignment align, const QString& text);
// A highlighted tick: white at x between grey lines at x - 1 and x + 1.
void HighlightTick(QPainter& p, int x, int y1, int y2);

// The boundary of a TV position: the previous row's name above (and below
// when it cannot be selected), the start label under the plot and the
// dotted line. `hideLowerName` and `hideLabel` carry the region-1 rule.
struct Boundary {
    int previousX = 0;
    int x = 0;
    bool hasPrevious = false;
    QString previousName;
    bool previousSelectable = true;
    QString label;
    bool hideLowerName = false;
    bool hideLabel = false;
};
void TvBoundary(QPainter& p, const Boundary& b, int dottedTop, int dottedBottom);

// The region-1 rule for the "1253" label at narrow scales.
void ApplyRegionOneRule(Boundary& b, int region, int scalePosition);

} // namespace graphpaint
