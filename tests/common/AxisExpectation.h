#pragma once
// Where a frequency belongs on the graphs' axis, worked out from the TV rows
// alone, so that a test checks the graphs against the table and not against
// their own arithmetic: the rows lie side by side by their widths, and a
// frequency stands as far into its row's stretch as it lies into the row.
#include "model/CpaRecords.h"

#include <QColor>

#include <cmath>
#include <optional>
#include <vector>

namespace axistest {

// The axis position (MHz) of kHz among the first `count` rows; none when
// no row holds it.
inline std::optional<double> axisMHz(const std::vector<TvChannelRow>& rows, int count, qint64 kHz)
{
    int before = 0; // the widths of the rows to the left
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
        const TvChannelRow& r = rows[static_cast<size_t>(i)];
        if (qint64(r.startFreq) * 1000 <= kHz && kHz < qint64(r.endFreq) * 1000)
            return before + (double(kHz) / 1000.0 - r.startFreq);
        before += r.width;
    }
    return std::nullopt;
}

// The whole axis MHz (the adviser's column) of kHz; -1 when no row holds it.
inline int column(const std::vector<TvChannelRow>& rows, int count, qint64 kHz)
{
    const std::optional<double> p = axisMHz(rows, count, kHz);
    return p ? static_cast<int>(std::floor(*p)) : -1;
}

// The sum of the first `count` rows' widths.
inline int axisLength(const std::vector<TvChannelRow>& rows, int count)
{
    int sum = 0;
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i)
        sum += rows[static_cast<size_t>(i)].width;
    return sum;
}

// x of an axis position relative to the plot's left edge, with the left
// edge at axis MHz `scroll` and `spanMHz` over 714 pixels plus 3 % of the
// span at each side.
inline int xOf(double axis, int scroll, int spanMHz)
{
    const double s = spanMHz;
    return static_cast<int>(std::trunc((axis - scroll + 0.03 * s) * 714 / (1.06 * s)));
}

// Whether a picture's pixel shows the orange of the Data1 layer over the plot.
inline bool isDataOrange(const QColor& c)
{
    return c.red() > 120 && c.red() > c.blue() + 80;
}

} // namespace axistest
