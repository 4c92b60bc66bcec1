#pragma once
// "Summary of channels": the channels step 7 currently finds available.
#include "chplan/CpaSummaryDialog.h"

class CChannelPlanAdvisor;

class CCPA_Summary final : public CpaSummaryDialog {
    Q_OBJECT
public:
    CCPA_Summary(CChannelPlanAdvisor& advisor, QWidget* parent);
};
