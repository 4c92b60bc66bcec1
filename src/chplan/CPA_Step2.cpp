/*
 * Keeps the band list and the model's band ticks in step, with list row i standing for target band
 * i. RefreshBandList derives the ticks from the receivers when the advisor has marked the list
 * dirty, ShowTicks copies them from the model to the list, and a click copies them back and
 * invalidates the steps that depend on them.
 */
#include "chplan/CPA_Step2.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "controls/XListCtrlChPlan.h"

#include <algorithm>

CCPA_Step2::CCPA_Step2(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Select target bands"), parent)
{
    addText(0, QStringLiteral("Please select target frequency band."), QRect(0, 30, 700, 16));
    m_list = addTickList(1730, QStringLiteral("Band [Frequency Range]"));
    const auto& bands = m_advisor.model().params().targetBands;
    for (size_t i = 0; i < bands.size(); ++i) {
        const int row = m_list->InsertItem(static_cast<int>(i), QString());
        m_list->SetItemText(row, 1, bands[i].bandNameRange);
        m_list->SetCheckbox(row, 0);
    }
    connect(m_list, &CXListCtrl::itemClicked, this, &CCPA_Step2::OnListClick);
}

void CCPA_Step2::ReadTicks()
{
    auto& ticks = m_advisor.model().pages.bandTicks;
    // Rebuilt from scratch, so the vector has exactly one entry for each list row.
    ticks.assign(static_cast<size_t>(m_list->GetItemCount()), false);
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        ticks[static_cast<size_t>(r)] = m_list->GetCheckbox(r) == 1;
}

void CCPA_Step2::RefreshBandList()
{
    if (!m_advisor.bandListDirty)
        return;
    m_advisor.bandListDirty = false;
    ChannelPlanAdviserModel& model = m_advisor.model();
    std::vector<quint8> codes;
    // Collects each destination code once, however many receivers share it.
    for (const ScanReceiverEntry& r : model.params().receivers)
        if (std::find(codes.begin(), codes.end(), r.destinationCode) == codes.end())
            codes.push_back(r.destinationCode);
    const auto& bands = model.params().targetBands;
    for (size_t i = 0; i < bands.size() && static_cast<int>(i) < m_list->GetItemCount(); ++i) {
        // Without receivers every band is ticked. Otherwise a band needs one of the collected
        // codes among its destinations, and a band with no destination entry stays unticked.
        bool tick = codes.empty();
        const auto it = model.params().bandDestinations.constFind(bands[i].bandCode);
        if (!tick && it != model.params().bandDestinations.cend())
            for (quint8 c : codes)
                tick = tick || std::find(it->codes.begin(), it->codes.end(), c) != it->codes.end();
        m_list->SetCheckbox(static_cast<int>(i), tick ? 1 : 0);
    }
    ReadTicks();
    // In mode 0 the new ticks are stored, but nothing is invalidated or redrawn here.
    if (m_advisor.mode() == 1) {
        model.InvalidateDependentSteps(1, true);
        m_advisor.RedrawGraph();
    }
}

void CCPA_Step2::OnListClick(int, int)
{
    ReadTicks();
    m_advisor.model().InvalidateDependentSteps(1, true);
    m_advisor.RedrawGraph();
}

void CCPA_Step2::ShowTicks()
{
    const auto& ticks = m_advisor.model().pages.bandTicks;
    // Rows beyond the stored ticks are shown unticked.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->SetCheckbox(r, static_cast<size_t>(r) < ticks.size() && ticks[static_cast<size_t>(r)] ? 1 : 0);
    // Without this the next RefreshBandList would replace the ticks just shown with the receivers'
    // preselection.
    m_advisor.bandListDirty = false;
}
