#include "rfchart/ChartWindowCounts.h"

#include <algorithm>
#include <cstdint>

bool ChartWindowCounts::applyLoadedCount(int n, int p)
{
    if (total == 0) {
        total = end = previousTotal = previousEnd = n;
        return true;
    }
    if (p < total) {
        previousTotal = total;
        previousEnd = end;
    }
    end = p >= n ? n : int(std::int64_t(end) * n / total);
    total = n;
    return false;
}

int ChartWindowCounts::scaledEnd(int end, int total, int r, int p, int n)
{
    // A record no longer than its screen has no place to keep: the window
    // starts at the first screen instead of dividing by zero or going negative.
    if (total - r <= 0)
        return std::min(p, n);
    return p + int(double(end - r) / double(total - r) * double(n - p));
}
