#pragma once
// The frequency ranges that a custom plan's TV-channel entry blocks, per
// region and band block, and the SQL clause that blocks them.
#include "model/CustomPlanBlocks.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

struct TvBlockedRange {
    double low = 0;
    double high = 0;
    bool lowInclusive = false;
    bool highInclusive = false;

    bool contains(double f) const
    {
        return (lowInclusive ? f >= low : f > low) && (highInclusive ? f <= high : f < high);
    }
};

// A value as the clause text prints it ("%f": six decimals).
double SixDecimals(double value);
// A frequency as FREQUENCY stores it ("%.3f").
double ThreeDecimals(double value);

// The ranges blocked by TV channel [startMhz, endMhz] under `entry`: none
// for a TV channel in use without guard bands, the whole channel for one
// not in use, else the lower and/or upper guard band. `region` is the
// program's region (1..4), `bandBlockCode` the band block whose TV channels
// these are. Bounds are rounded as the clause prints them.
std::vector<TvBlockedRange> TvChannelBlockedRanges(int region, std::uint8_t bandBlockCode, double startMhz,
                                                   double endMhz, const TvChannelUseEntry& entry);

// "SET ENABLED = 0 WHERE ..." with one placeholder per bound, and the bounds
// in order; empty text for no range.
QString TvRuleClause(const std::vector<TvBlockedRange>& ranges, QVariantList& params);
