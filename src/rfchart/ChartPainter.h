#pragma once
// Painting a chart: panels, grid, titles, legends, curves, shading, bands and
// the hold read-outs. Painting only reads what the preparation built.

#include "rfchart/ChartPart.h"

#include <QColor>
#include <QString>

#include <cstdint>

class ChartDisplayOptions;
class ChartFormLayout;
class ChartModel;
class ChartShell;
class ChartWindow;

class QPainter;

// A hold value as its read-out box shows it.
struct HoldReadout {
    bool empty = true;
    QString text;
    int offset = 0; // of the text from the box's left edge
    QColor fill;
    QColor textColour;
};
HoldReadout holdReadout(std::uint8_t value, bool dBm, bool empty);
// The level scale's label k (0 at the top line to 5 at the bottom).
QString levelScaleLabel(int k, bool dBm);

class ChartPainter : ChartPart {
public:
    ChartPainter(ChartModel& model, ChartShell& shell, ChartDisplayOptions& display, ChartFormLayout& layout,
                 ChartWindow& window)
        : ChartPart(model, shell), m_display(display), m_layout(layout), m_window(window)
    {
    }

    // The chart's widget paints these in this order.
    void DrawFrameAndLegends(QPainter& p);
    void DrawLevelCurves(QPainter& p);
    void DrawQlCurve(QPainter& p);
    void DrawAlertShading(QPainter& p);
    void DrawMarkBands(QPainter& p);

private:
    ChartDisplayOptions& m_display;
    ChartFormLayout& m_layout;
    ChartWindow& m_window;

    void DrawHoldReadouts(QPainter& p);
};
