#pragma once
// Step 1: the target bands, preselected from the registered receivers.
#include "chplan/CPA_Page.h"

class CXListCtrlChPlan;

class CCPA_Step2 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step2(CChannelPlanAdvisor& advisor, QWidget* parent);
    CXListCtrlChPlan& list() { return *m_list; }
    // Reads the ticks into the working configuration.
    void ReadTicks();
    // Shows the working configuration's ticks (after a restore or a load).
    void ShowTicks();
    void RefreshBandList();
    void OnListClick(int row, int column);

private:
    CXListCtrlChPlan* m_list = nullptr;
};
