#pragma once
// What reading an RF chart file needs of the chart form it loads into. The
// chart form implements it; the reader does the list and slot work itself.
#include <QString>

#include <cstdint>

class ChartFileForm {
public:
    virtual ~ChartFileForm() = default;
    // The message-log text of an event code (the main frame's).
    virtual QString GetEventMessageText(int code) const = 0;
    // The data of `slot` were replaced (the view is told).
    virtual void NotifySlotChanged(int slot) = 0;
    // The diversity hold read-outs, from the file's samples.
    virtual void SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold) = 0;
    // The file is in: window bookkeeping for `sampleCount` samples
    // (ChartWindowCounts), `row` and `slot` become the form's list row and
    // charted slot, the frame's buttons follow.
    virtual void FinishChartFileLoad(int row, int slot, int sampleCount) = 0;
};

// The window bookkeeping of a chart form: the samples of the charted row and
// the end of the shown window, with the values before the last change.
struct ChartWindowCounts {
    int total = 0;
    int end = 0;
    int previousTotal = 0;
    int previousEnd = 0;

    // A file of n samples was loaded; p samples fit on a screen (1 when no
    // scale is set). True when "Auto Scroll" is to be cleared.
    bool applyLoadedCount(int n, int p);
};
