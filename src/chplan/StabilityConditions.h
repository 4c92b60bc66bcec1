#pragma once
// The guard bands of each stability condition, program-wide: the "Custom"
// column remembers what the operator set for the rest of the run.
#include <QString>
#include <QStringList>
#include <array>

struct StabilityGuards {
    quint16 tv = 0;
    quint16 otherDevice = 0;
    quint16 spectrum = 0;
};

inline constexpr int kStabilityCustom = 3;
inline constexpr int kStabilityStandard = 1;
inline constexpr int kGuardMaxKHz = 1000;
inline constexpr int kGuardStepKHz = 125;

// Indexed by condition 0..3.
std::array<StabilityGuards, 4>& StabilityGuardTable();
QStringList StabilityConditionNames();
// Back to the shipped values (for a fresh program run; tests).
void ResetStabilityGuardTable();

// A typed guard: above 1000 gives 1000, otherwise the nearest multiple of 125
// (halves up). Text that is no number counts as 0.
int ValidateGuardValue(const QString& text);
