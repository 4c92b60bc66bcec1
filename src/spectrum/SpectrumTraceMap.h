#pragma once
// One trace of the analyzer on the 25 kHz grid: a point per column and, per
// TV channel, the column of its lowest point.
#include <QtGlobal>
#include <limits>
#include <map>
#include <vector>

struct ScanPoint {
    quint32 kHz = 0;
    quint8 level = 0;
};

// The grid column of a frequency on the grid of `firstMHz` with `columns`
// columns, or -1 off the grid. Taken at full width: a column cut to the
// 16 bits of a map key first would land a far frequency on an in-band one.
inline int GridColumn(quint32 kHz, quint16 firstMHz, size_t columns)
{
    const quint32 base = quint32(firstMHz) * 1000;
    if (kHz < base)
        return -1;
    const quint32 column = (kHz - base) / 25;
    if (column >= columns || column > std::numeric_limits<quint16>::max())
        return -1;
    return static_cast<int>(column);
}

class SpectrumTraceMap {
public:
    std::map<quint16, ScanPoint> points; // by grid column
    std::vector<int> tvFirstColumn; // per TV channel (+ closing), -1 none

    void resizeTvTable(int tvCount) { tvFirstColumn.assign(static_cast<size_t>(tvCount) + 1, -1); }
    void clear()
    {
        points.clear();
        std::fill(tvFirstColumn.begin(), tvFirstColumn.end(), -1);
    }

    // A scan point onto the grid of `firstMHz` with the TV position of each
    // column: with peak hold a stored level gives way only to a higher one,
    // without it the newest wins. The column, or 0 when the point lies off
    // the grid or has no level (255); `taken` says whether it lay on the grid.
    int AddPoint(quint32 kHz, quint8 level, quint16 firstMHz, const std::vector<quint8>& columnTv, bool peakHold,
                 bool* taken = nullptr)
    {
        if (taken)
            *taken = false;
        if (level == 255)
            return 0;
        const int at = GridColumn(kHz, firstMHz, columnTv.size());
        if (at < 0)
            return 0;
        const quint16 column = static_cast<quint16>(at);
        if (taken)
            *taken = true;
        const auto it = points.find(column);
        if (it != points.end()) {
            if (peakHold && level <= it->second.level)
                return column;
            it->second = {kHz, level};
        } else {
            points.emplace(column, ScanPoint{kHz, level});
        }
        const size_t tv = columnTv[column];
        if (tv < tvFirstColumn.size() && (tvFirstColumn[tv] < 0 || tvFirstColumn[tv] > column))
            tvFirstColumn[tv] = column;
        return column;
    }
};
