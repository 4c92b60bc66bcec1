#pragma once
// The compressed frequency axis both graphs share: the region's TV channels
// side by side, scrolled in axis MHz and scaled by a span table.
#include "model/CpaRecords.h"

#include <vector>

// The visible span in MHz for a region (1-4) and a scale position (0-5).
int GraphSpanMHz(int region, int scalePosition);

// The positions a graph draws: from `first` to `last`; `cut` when the range
// reached the last TV channel, so its end boundary is drawn too.
struct VisibleTvRange {
    int first = 0;
    int last = -1;
    bool cut = false;
    bool empty() const { return last < first; }
};

// From firstTv, TV widths are added until they reach `spanMHz`; `extra`
// positions beyond those are drawn as well (capped at the last TV channel).
VisibleTvRange VisibleTvPositions(const std::vector<TvChannelRow>& rows, int firstTv, int tvCount, int spanMHz,
                                  int extra);

// x relative to the plot's left edge of `mhz` in TV position b, for a plot
// that maps the span onto `pixelWidth` pixels. A frequency's axis position is
// its distance into its row from where the row begins on the axis.
int AxisX(const std::vector<TvChannelRow>& rows, double mhz, int b, int scrollMHz, int spanMHz, int pixelWidth);

// The axis length in MHz: where the closing row after the first `tvCount`
// rows begins, the sum of their widths.
int AxisLengthMHz(const std::vector<TvChannelRow>& rows, int tvCount);

// A guard width in pixels.
int GuardPixels(int plotWidth, int spanMHz, int guardKHz);

// The TV position whose axis MHz holds axis position p, of the first
// `tvCount` rows; -1 when p lies beyond their widths.
int TvAtAxisPosition(const std::vector<TvChannelRow>& rows, int tvCount, int p);

// The first TV position to draw when the left edge is at axis position p:
// the one before the channel cut by the edge (0 for the first). -1 when p
// lies outside the axis.
int FirstTvAtAxisPosition(const std::vector<TvChannelRow>& rows, int tvCount, int p);

// The grid columns [begin, end) of TV position k: END capped at the grid;
// the closing position holds just the column of its frequency.
struct ColumnRange {
    int begin = 0;
    int end = 0;
};
ColumnRange TvColumns(const std::vector<TvChannelRow>& rows, int k, int tvCount, int firstMHz, int columnCount);
