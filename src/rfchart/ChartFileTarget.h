#pragma once
// What reading an RF chart file needs of the chart it loads into. The chart's
// capture part implements it; the reader does the list and slot work itself.
// The chart also gives the alerts read their event texts (the main frame's).
#include "rfchart/RecorderEventTexts.h"

#include <cstdint>

class ChartFileTarget : public RecorderEventTexts {
public:
    virtual ~ChartFileTarget() = default;
    // The data of `slot` were replaced (the view is told).
    virtual void NotifySlotChanged(int slot) = 0;
    // The diversity hold read-outs, from the file's samples.
    virtual void SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold) = 0;
    // The file is in: window bookkeeping for `sampleCount` samples
    // (ChartWindowCounts), `row` and `slot` become the chart's list row and
    // charted slot, the frame's buttons follow.
    virtual void FinishChartFileLoad(int row, int slot, int sampleCount) = 0;
};
