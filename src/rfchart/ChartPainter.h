#pragma once
// Painting a chart: panels, grid, titles, legends, curves, shading, bands and
// the hold read-outs. Painting only reads what the preparation built.

#include "rfchart/ChartPart.h"

#include <QColor>
#include <QString>

#include <cstdint>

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
    using ChartPart::ChartPart;

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;

    void DrawFrameAndLegends(QPainter& p);
    void DrawLevelCurves(QPainter& p);
    void DrawQlCurve(QPainter& p);
    void DrawAlertShading(QPainter& p);
    void DrawMarkBands(QPainter& p);
    void DrawHoldReadouts(QPainter& p);
};
