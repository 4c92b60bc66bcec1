#pragma once
// How the grid's owner wants it drawn: the colours of the states, column 0's
// number and label, and the grid lines.
#include "controls/XListCellData.h"
#include <cstdint>

namespace xlist {
// What column 0 of a property list shows.
inline constexpr std::uint8_t kShowNumber = 1;
inline constexpr std::uint8_t kShowLabel = 2;
} // namespace xlist

struct XListPaintOptions {
    COLORREF grayText = xlist::kGrayText;
    COLORREF selectionBack = xlist::kSelectionBack;
    COLORREF labelBack = xlist::kLabelBack; // also the grid lines
    bool propertyListMode = false;
    std::uint8_t displayFlags = xlist::kShowNumber | xlist::kShowLabel;
    bool gridLines = false;
    bool gridLinesAllowed = true; // off while the list scrolls
    bool bandedPaint = true;      // the list variant paints cell by cell
};
