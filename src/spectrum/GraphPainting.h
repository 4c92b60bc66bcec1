#pragma once
// Drawing pieces both frequency graphs use: texts in the graph font, alpha
// lines, dotted lines and filled guard triangles.
#include "model/CpaRecords.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <vector>

namespace graphpaint {

// Colours both graphs share.
inline const QColor kStrip(59, 59, 59);
inline const QColor kPlot(29, 29, 29);
inline const QColor kGrid(50, 50, 50, 100);
inline const QColor kThreshold(50, 50, 255);
inline const QColor kInUse(255, 0, 70, 128);
inline const QColor kPeak(255, 200, 0, 128);
inline const QColor kAvailable(0, 200, 70);
constexpr int kRightMargin = 36;
constexpr int kGuardHeight = 84;

QFont GraphFont(); // Arial, 11 pixels
QImage NewPicture(int width, int height);

void Fill(QPainter& p, int x, int y, int w, int h, const QColor& c);
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c);
void DottedLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c);
// A filled, anti-aliased triangle standing on a horizontal base.
void Triangle(QPainter& p, double left, double right, double base, double apexX, double apexY, const QColor& color);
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

// The boundary at x of TV position k, whose previous position was at
// previousX, with the region-1 rule for the "1253" label at narrow scales.
Boundary BoundaryOf(const std::vector<TvChannelRow>& rows, int k, int x, int previousX, bool hasPrevious, int labelMHz,
                    int region, int scalePosition);

// The strips above and below the plot and the five level grid lines up from
// levelBase.
void Frame(QPainter& p, int width, int plotLeft, int plotWidth, int plotTop, int plotBottom, int levelBase,
           float gridPitch);
// The margins covered after the plot was drawn, so nothing spills into them.
void CoverMargins(QPainter& p, int plotLeft, int plotWidth, int height);

// A TV channel in use from x1 to x2 (inclusive), with guard triangles of e
// pixels outside both edges standing on `base` up to `apex`.
void TvInUse(QPainter& p, int x1, int x2, int top, int height, int apex, int base, int e);
// An isosceles guard triangle of half-width e under x.
void GuardTriangle(QPainter& p, int x, int e, int apex, int base, const QColor& colour);

// The channels of a list that lie in TV position k, from the position's
// first index on. The walk stays inside the list and inside the channel,
// whatever the table holds. `closing` takes the end frequency as well.
template <class F>
void ForEachChannelIn(const std::vector<const CpaFormatRow*>& list, const std::vector<qint32>& firstIndex, int k,
                      qint64 startKHz, qint64 endKHz, bool closing, F f)
{
    if (k < 0 || k >= static_cast<int>(firstIndex.size()) || firstIndex[static_cast<size_t>(k)] < 0)
        return;
    const qint64 end = endKHz + (closing ? 1 : 0);
    for (size_t i = static_cast<size_t>(firstIndex[static_cast<size_t>(k)]); i < list.size(); ++i) {
        if (!list[i])
            continue;
        const qint64 kHz = list[i]->frequencyKHz;
        if (kHz >= end)
            break;
        if (kHz >= startKHz)
            f(kHz);
    }
}

} // namespace graphpaint
