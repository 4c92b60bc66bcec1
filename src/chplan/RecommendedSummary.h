#pragma once
// "Recommended GP/CH": the channels of the plan the adviser last committed,
// as the GP/CH display setting keeps them.
#include "chplan/CpaSummaryDialog.h"

class CRecommendedSummary final : public CpaSummaryDialog {
    Q_OBJECT
public:
    CRecommendedSummary(const CpaPresetDatabase* presets, const std::vector<const CpaFormatRow*>& recommended,
                        QWidget* parent = nullptr);
};
