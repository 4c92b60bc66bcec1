/*
 * Turns a TV channel's use entry into the frequency ranges it blocks, then into an SQL clause with
 * bound values. Ranges are rounded to six decimals, and region and band block decide which ends
 * are inclusive.
 */
#include "model/CustomPlanRules.h"

#include <cstdio>
#include <cstdlib>

// Rounding through text drops binary noise: 0.1 + 0.2 comes back as exactly the double for 0.3.
double SixDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return std::strtod(text, nullptr);
}

double ThreeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return std::strtod(text, nullptr);
}

namespace {

// Which bounds of the whole channel and of each guard band are blocked.
struct RuleColumn {
    bool wholeLow, wholeHigh;
    bool lowerLow, lowerHigh;
    bool upperLow, upperHigh;
};

RuleColumn columnOf(int region, std::uint8_t code)
{
    switch (region) {
    case 1:
        if (code == 101 || code == 105 || code == 110 || code == 114)
            return {false, true, false, false, false, true};
        // Band blocks 3 and 6, and any other band block of region 1.
        return {true, false, true, false, false, false};
    case 2: return {true, true, true, false, false, true};
    default: return {false, true, false, false, false, true};
    }
}

} // namespace

std::vector<TvBlockedRange> TvChannelBlockedRanges(int region, std::uint8_t bandBlockCode, double s, double e,
                                                   const TvChannelUseEntry& entry)
{
    const RuleColumn c = columnOf(region, bandBlockCode);
    // Guard widths count steps of 0.025 MHz, so a guard of 40 blocks 1 MHz.
    const double l = entry.lowerGuard * 0.025;
    const double w = entry.upperGuard * 0.025;
    std::vector<TvBlockedRange> ranges;
    // A TV channel not in use is blocked whole, whatever its guard values say.
    if (entry.use == 0) {
        ranges.push_back({SixDecimals(s), SixDecimals(e), c.wholeLow, c.wholeHigh});
        return ranges;
    }
    if (entry.lowerGuard > 0)
        ranges.push_back({SixDecimals(s), SixDecimals(s + l), c.lowerLow, c.lowerHigh});
    if (entry.upperGuard > 0)
        ranges.push_back({SixDecimals(e - w), SixDecimals(e), c.upperLow, c.upperHigh});
    return ranges;
}

// Appends the bounds to params without clearing it, low before high, matching the order of the
// placeholders.
QString TvRuleClause(const std::vector<TvBlockedRange>& ranges, QVariantList& params)
{
    if (ranges.empty())
        return {};
    auto one = [&](const TvBlockedRange& r) {
        params << r.low << r.high;
        return QStringLiteral("FREQUENCY %1 ? AND FREQUENCY %2 ?")
            .arg(r.lowInclusive ? QStringLiteral(">=") : QStringLiteral(">"),
                 r.highInclusive ? QStringLiteral("<=") : QStringLiteral("<"));
    };
    if (ranges.size() == 1)
        return QStringLiteral("SET ENABLED = 0 WHERE ") + one(ranges[0]);
    // Each call also appends to params, so the two run as separate statements; as arguments of one
    // call their order would be unspecified and the bounds could be swapped.
    const QString first = one(ranges[0]);
    const QString second = one(ranges[1]);
    return QStringLiteral("SET ENABLED = 0 WHERE ( %1 ) OR ( %2 )").arg(first, second);
}
