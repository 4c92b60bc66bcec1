/*
 * Converts between frequencies, TV positions, axis MHz, pixels and grid columns for an axis on
 * which TV channels stand side by side without the gaps between them. The functions hold no state
 * and work on the caller's rows, where the row after the last TV channel closes the axis.
 */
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
    // Out-of-range arguments take the nearest entry: region 0 reads as 1, scale position 9 as 5.
    const size_t r = static_cast<size_t>(std::clamp(region, 1, 4) - 1);
    const size_t s = static_cast<size_t>(std::clamp(scalePosition, 0, 5));
    return kSpans[r][s];
}

VisibleTvRange VisibleTvPositions(const std::vector<TvChannelRow>& rows, int firstTv, int tvCount, int spanMHz,
                                  int extra)
{
    VisibleTvRange range;
    // The last row only closes the axis, so it is never counted as a channel.
    const int count = std::min(tvCount, static_cast<int>(rows.size()) - 1);
    range.first = std::max(0, firstTv);
    if (count <= 0 || spanMHz <= 0 || range.first >= count)
        return range;
    int sum = 0;
    int n = 0;
    for (int i = range.first; i < count && sum < spanMHz; ++i, ++n)
        sum += rows[static_cast<size_t>(i)].width;
    // With widths of 8, a span of 24, first 0 and extra 1, three widths fill the span and last
    // becomes 4.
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
    const double axis = row.axisStart + (mhz - row.startFreq);
    // The span gets a margin of 3% at both ends, hence 1.06: on 1060 pixels the scroll position
    // falls at x = 30 and the span's end at 1030.
    return static_cast<int>(std::trunc((axis - scrollMHz + 0.03 * s) * pixelWidth / (1.06 * s)));
}

int AxisLengthMHz(const std::vector<TvChannelRow>& rows, int tvCount)
{
    const int closing = std::min(tvCount, static_cast<int>(rows.size()) - 1);
    return closing < 0 ? 0 : rows[static_cast<size_t>(closing)].axisStart;
}

int GuardPixels(int plotWidth, int spanMHz, int guardKHz)
{
    if (spanMHz <= 0)
        return 0;
    // 1060 is 1000 kHz per MHz times the same 1.06. A 250 kHz guard at span 24 on 1060 pixels
    // gives 10.4, cut to 10.
    return static_cast<int>(std::trunc(double(plotWidth) / (double(spanMHz) * 1060.0) * guardKHz));
}

int TvAtAxisPosition(const std::vector<TvChannelRow>& rows, int tvCount, int p)
{
    const int count = std::min(tvCount, static_cast<int>(rows.size()));
    if (p < 0 || count <= 0)
        return -1;
    // Rows begin in ascending order: the last one beginning at or before p.
    const auto end = rows.begin() + count;
    const auto after = std::upper_bound(rows.begin(), end, p,
                                        [](int position, const TvChannelRow& r) { return position < r.axisStart; });
    if (after == rows.begin())
        return -1;
    const int k = static_cast<int>(after - rows.begin()) - 1;
    const TvChannelRow& row = rows[static_cast<size_t>(k)];
    return p < row.axisStart + row.width ? k : -1;
}

int FirstTvAtAxisPosition(const std::vector<TvChannelRow>& rows, int tvCount, int p)
{
    const int k = TvAtAxisPosition(rows, tvCount, p);
    if (k < 0)
        return -1;
    return k == 0 ? 0 : k - 1;
}

ColumnRange TvColumns(const std::vector<TvChannelRow>& rows, int k, int tvCount, int firstMHz, int columnCount)
{
    if (k < 0 || k >= static_cast<int>(rows.size()))
        return {};
    const TvChannelRow& row = rows[static_cast<size_t>(k)];
    ColumnRange r;
    // Columns are 25 kHz wide, so 6 MHz from firstMHz covers columns 0 to 240. Only end is capped
    // at the grid; a position beyond it gets end at or below begin, an empty range.
    r.begin = std::max(0, (row.startFreq - firstMHz) * kColumnsPerMHz);
    r.end = k >= tvCount ? r.begin + 1 : (row.endFreq - firstMHz) * kColumnsPerMHz;
    r.end = std::min(r.end, columnCount);
    return r;
}
