#pragma once
// The parts of a status row that no status changes: its background, the
// number and name backgrounds, the separator and the skin images the live
// columns are drawn over (the RF lamp off, the meter and trend backgrounds,
// the AF peak lamp off, the RF power icon). Rows paint them with one copy of
// a picture made once per display word, name-column width and row shade, and
// draw only what a status changes on top.
#include "status/StatusImages.h"
#include "status/StatusRowRepaint.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <map>
#include <tuple>

struct StatusRowLayout;

// What the picture holds: a free row's background only; a bound row's
// ground; the ground with every meter segment lit, which a row copies its
// lit segments from.
enum class GroundLayer : int { Free, Bound, Lit };

// A row's shade: its background and the variant of its icons.
enum class RowShade : int { EvenIndex, OddIndex, Selected };

class StatusRowGround {
public:
    // How wide the picture is: repaints after a status cover no more.
    static constexpr int kWidth = StatusRowRepaint::kStatusPaintWidth;
    // The meters' segments: RF A and B, and AF, green up to kAfGreenSegments.
    static constexpr int kRfSegments = 8, kAfSegments = 32, kAfGreenSegments = 28;
    static QColor afSegmentColour(int segment); // from 1

    // The picture for rows of this word, name column and shade; `l` is the
    // layout the word and width give.
    static const QImage& picture(std::uint16_t word, int nameWidth, RowShade shade, const StatusRowLayout& l, GroundLayer layer);
    // The row's background colour, also right of the picture.
    static QColor background(RowShade shade);

private:
    static QImage paint(std::uint16_t word, int nameWidth, RowShade shade, const StatusRowLayout& l, GroundLayer layer);
};
