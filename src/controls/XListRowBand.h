#pragma once
// A grid row's cell backgrounds and vertical grid lines drawn as one textured
// fill: one pixel row of colours and lines, repeated down the row. A line
// filled pixel row by pixel row cost more than all the row's backgrounds.
// What a row's texts may have drawn over a line, and the lines of rows drawn
// otherwise, are filled at the end of the paint.
#include "controls/XListCellData.h"
#include <QImage>
#include <QRect>
#include <span>
#include <utility>
#include <vector>

class QPainter;

class XListRowBand {
public:
    // A cell's columns in the row and its background.
    struct Cell {
        int left = 0;
        int right = -1;
        COLORREF back = 0;
    };

    // Starts a paint of `exposed` with the vertical lines at lineXs.
    void begin(std::vector<int> lineXs, COLORREF lineColor, const QRect& client, const QRect& exposed);
    bool isActive() const { return m_active; }
    // Fills `height` rows from `top` with the cells' backgrounds (adjacent, left
    // to right) and the lines over them.
    void fillRow(QPainter& p, int top, int height, std::span<const Cell> cells);
    // Text may have been drawn over the line at x in rows top .. top + height - 1.
    void lineDrawnOver(int x, int top, int height);
    // The lines where no row drew them, except on rows horizontal lines cover
    // later (full-width lines every rowHeight pixels, `count` of them), and
    // those drawn over; ends the paint.
    void finish(QPainter& p, int rowHeight, int horizontalLines);

private:
    void fillLine(QPainter& p, int x, int top, int bottom) const;

    bool m_active = false;
    std::vector<int> m_lineXs;
    COLORREF m_lineColor = 0;
    QRect m_client;
    QRect m_exposed;
    // Two patterns in turn: the paint engine holds on to the last one filled,
    // and writing that one would copy it first.
    QImage m_patterns[2];
    int m_nextPattern = 0;
    std::vector<std::pair<int, int>> m_withLines; // rows whose band drew the lines, top down
    std::vector<QRect> m_drawnOver;
};
