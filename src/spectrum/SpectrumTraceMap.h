#pragma once
// One trace of the analyzer on the 25 kHz grid: a point per column and, per
// TV channel, the column of its lowest point.
#include <QtGlobal>
#include <map>
#include <vector>

struct ScanPoint {
    quint32 kHz = 0;
    quint8 level = 0;
};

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
};
