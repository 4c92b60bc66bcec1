#include "rfchart/ChartWindowCounts.h"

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
