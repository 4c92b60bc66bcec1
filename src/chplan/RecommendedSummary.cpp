/*
 * Gives the shared summary dialog its title, label and light grey text, then fills the list once
 * during construction.
 */
#include "chplan/RecommendedSummary.h"

CRecommendedSummary::CRecommendedSummary(const CpaPresetDatabase* presets,
                                         const std::vector<const CpaFormatRow*>& recommended, QWidget* parent)
    : CpaSummaryDialog(QStringLiteral("Recommended GP/CH"), QStringLiteral("Recommended GP/CH"),
                       QColor(220, 220, 220), parent)
{
    FillChannelList(presets, recommended);
}
