#pragma once
// Edges of a rectangle as the chart's arithmetic uses them (right and bottom
// are the far lines themselves).
struct ChartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
