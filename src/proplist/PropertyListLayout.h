#pragma once
// Where the property list puts its buttons, lock icon and grid for a client
// rectangle: on one line when wide, else on two or three, and on more where
// the pane is narrower than three lines need. Pure.
#include <QPoint>
#include <QRect>

#include <array>

// The column-group buttons (ZQ, Utility, Receiver, Transmitter, Remote).
inline constexpr int kGroupButtonWidths[5] = {56, 68, 86, 102, 68};
inline constexpr int kGroupButtonHeight = 18;

struct PropertyListLayout {
    int kind = -1; // 0 one line, 1 middle, 2 three lines
    std::array<QPoint, 5> groupButtons{};
    QPoint lock, clear, lockIcon, pageLabel;
    QRect grid;
};
// Region 1 has the ZQ button, so its thresholds are wider.
PropertyListLayout ComputePropertyListLayout(const QRect& client, bool regionOne);
