/*
 * Fills the dialog once, on construction, from the presets and the model's available channels of
 * that moment.
 */
#include "chplan/CPA_Summary.h"

#include "chplan/ChannelPlanAdvisor.h"

CCPA_Summary::CCPA_Summary(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CpaSummaryDialog(QStringLiteral("Summary of channels"), QStringLiteral("Available channels"),
                       QColor(215, 215, 215), parent)
{
    FillChannelList(advisor.presets(), advisor.model().availableChannels);
}
