#pragma once
// The window bookkeeping of a chart: the samples of the charted row and the
// end of the shown window, with the values before the last change.
struct ChartWindowCounts {
    int total = 0;
    int end = 0;
    int previousTotal = 0;
    int previousEnd = 0;

    // A file of n samples was loaded; p samples fit on a screen (1 when no
    // scale is set). True when "Auto Scroll" is to be cleared.
    bool applyLoadedCount(int n, int p);
    // The end of a window of `total` samples (r per screen) moved to the same
    // relative place among n samples (p per screen).
    static int scaledEnd(int end, int total, int r, int p, int n);
};
