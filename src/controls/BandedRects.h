#pragma once
// Builds a region from rectangles given in the order a region keeps them:
// band by band from the top, each band's rectangles left to right, none
// overlapping. The region is made at once, where a union per rectangle
// allocates and merges each time; bands next to each other with the same
// columns become one, as a region's own operations leave them.
#include <QRect>
#include <QRegion>
#include <QVarLengthArray>

class BandedRects {
public:
    // A rectangle of the band being given, or the first of the next band.
    void add(const QRect& r);
    // The region of the rectangles given; the builder is empty again.
    QRegion take();

private:
    // The band being given ends: it joins the one above when they match.
    void closeBand();

    QVarLengthArray<QRect, 32> m_rects;
    qsizetype m_band = 0;     // where the band being given starts
    qsizetype m_previous = -1; // where the band above it starts, -1 none
};
