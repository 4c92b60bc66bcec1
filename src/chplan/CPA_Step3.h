#pragma once
// Step 3: the active TV channels to avoid.
#include "chplan/CPA_Page.h"

#include <vector>

class CXListCtrlChPlan;

class CCPA_Step3 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step3(CChannelPlanAdvisor& advisor, QWidget* parent);
    CXListCtrlChPlan& list() { return *m_list; }
    void RefreshTvList();
    void OnListClick(int row, int column);

private:
    CXListCtrlChPlan* m_list = nullptr;
    std::vector<int> m_rowTv; // TV_CHANNEL row of each list row
};
