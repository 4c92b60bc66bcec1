/*
 * Holds one changeable table of guard bands for the whole program, with constant defaults to
 * return to, and turns typed guard text into a permitted value.
 */
#include "chplan/StabilityConditions.h"

#include <cmath>

namespace {
constexpr std::array<StabilityGuards, 4> kShipped{{{375, 750, 250}, {250, 500, 125}, {125, 375, 125}, {250, 500, 125}}};
} // namespace

std::array<StabilityGuards, 4>& StabilityGuardTable()
{
    static std::array<StabilityGuards, 4> table = kShipped;
    return table;
}

void ResetStabilityGuardTable()
{
    StabilityGuardTable() = kShipped;
}

QStringList StabilityConditionNames()
{
    return {QStringLiteral("Stable"), QStringLiteral("Standard"), QStringLiteral("More Frequency"),
            QStringLiteral("Custom")};
}

int ValidateGuardValue(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return 0;
    if (value > kGuardMaxKHz)
        return kGuardMaxKHz;
    // Half a step is added before truncating: 187 gives 249.5 / 125, cut to 1, so 125; 188 gives
    // 250.5 / 125, cut to 2, so 250.
    return static_cast<int>(std::trunc((static_cast<double>(value) + 62.5) / kGuardStepKHz)) * kGuardStepKHz;
}
