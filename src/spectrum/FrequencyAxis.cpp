#include "spectrum/FrequencyAxis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kColumnsPerMHz = 40;
constexpr std::array<std::array<int, 6>, 4> kSpans{{
    {72, 48, 24, 18, 12, 6},
    {72, 48, 24, 18, 12, 6},
    {72, 48, 24, 16, 12, 8},
    {72, 48, 24, 16, 12, 8},
}};

} // namespace

int GraphSpanMHz(int region, int scalePosition)
{
    const size_t r = static_cast<size_t>(std::clamp(region, 1, 4) - 1);
    const size_t s = static_cast<size_t>(std::clamp(scalePosition, 0, 5));
    return kSpans[r][s];
}

VisibleTvRange VisibleTvPositions(const std::vector<TvChannelRow>& rows, int firstTv, int tvCount, int spanMHz,
                                  int extra)
{
    VisibleTvRange range;
    const int count = std::min(tvCount, static_cast<int>(rows.size()) - 1);
    range.first = std::max(0, firstTv);
    if (count <= 0 || spanMHz <= 0 || range.first >= count)
        return range;
    int sum = 0;
    int n = 0;
    for (int i = range.first; i < count && sum < spanMHz; ++i, ++n)
        sum += rows[static_cast<size_t>(i)].width;
    const int last = range.first + n + extra;
    range.cut = last >= count - 1;
    range.last = std::min(last, count - 1);
    return range;
}

int AxisX(const std::vector<TvChannelRow>& rows, double mhz, int b, int scrollMHz, int spanMHz, int pixelWidth)
{
    if (rows.empty() || spanMHz <= 0)
        return 0;
    const TvChannelRow& row = rows[static_cast<size_t>(std::clamp(b, 0, static_cast<int>(rows.size()) - 1))];
    const double s = spanMHz;
    return static_cast<int>(std::trunc((mhz - row.freqOffset - scrollMHz + 0.03 * s) * pixelWidth / (1.06 * s)));
}

int GuardPixels(int plotWidth, int spanMHz, int guardKHz)
{
    if (spanMHz <= 0)
        return 0;
    return static_cast<int>(std::trunc(double(plotWidth) / (double(spanMHz) * 1060.0) * guardKHz));
}

int FirstTvAtAxisPosition(const std::vector<quint8>& mhzTable, int p)
{
    if (p < 0 || p >= static_cast<int>(mhzTable.size()))
        return -1;
    const int entry = mhzTable[static_cast<size_t>(p)];
    return entry == 0 ? 0 : entry - 1;
}

ColumnRange TvColumns(const std::vector<TvChannelRow>& rows, int k, int tvCount, int firstMHz, int columnCount)
{
    if (k < 0 || k >= static_cast<int>(rows.size()))
        return {};
    const TvChannelRow& row = rows[static_cast<size_t>(k)];
    ColumnRange r;
    r.begin = std::max(0, (row.startFreq - firstMHz) * kColumnsPerMHz);
    r.end = k >= tvCount ? r.begin + 1 : (row.endFreq - firstMHz) * kColumnsPerMHz;
    r.end = std::min(r.end, columnCount);
    return r;
}
