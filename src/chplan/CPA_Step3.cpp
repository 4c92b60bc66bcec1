/*
 * Lists the selectable TV channels and carries their ticks into the model, where a ticked channel
 * has flag 0 and a true entry in tvTicks. RefreshTvList rebuilds list, flags and ticks together
 * when the advisor has marked them dirty; OnListClick then changes one channel at a time.
 */
#include "chplan/CPA_Step3.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "controls/XListCtrlChPlan.h"

#include <algorithm>

CCPA_Step3::CCPA_Step3(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Active TV channels"), parent)
{
    addText(0, QStringLiteral("Please select active TV channels to avoid."), QRect(0, 30, 700, 16));
    m_list = addTickList(1736, QStringLiteral("TV Band [Frequency Range]"));
    connect(m_list, &CXListCtrl::itemClicked, this, &CCPA_Step3::OnListClick);
}

void CCPA_Step3::RefreshTvList()
{
    if (!m_advisor.tvListDirty)
        return;
    m_advisor.tvListDirty = false;
    ChannelPlanAdviserModel& model = m_advisor.model();
    auto& tv = model.params().tvChannels;
    const int count = std::max(0, model.params().tvChannelCount);
    m_list->DeleteAllItems();
    m_rowTv.clear();
    // Every row starts as not in use, including those that never reach the list; only ticked rows
    // are set to 0 below.
    for (TvChannelRow& r : tv)
        r.flag = 1;
    model.pages.tvTicks.assign(static_cast<size_t>(count), false);
    for (int i = 0; i < count && static_cast<size_t>(i) < tv.size(); ++i) {
        TvChannelRow& r = tv[static_cast<size_t>(i)];
        // Skipped channels make list rows and TV rows differ, which m_rowTv bridges: if TV rows 0,
        // 2 and 3 are selectable, list row 1 stands for TV row 2.
        if (!r.selectEnable)
            continue;
        const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
        m_list->SetItemText(row, 1, QStringLiteral("%1 [%2-%3MHz]").arg(r.tvChannelName).arg(r.startFreq).arg(r.endFreq));
        m_rowTv.push_back(i);
        // Stored selections count only while the header's tvFlag is set; otherwise the list comes
        // up without ticks.
        const bool ticked = model.header().tvFlag && std::find(model.selectedTvIndexes.begin(),
                                                               model.selectedTvIndexes.end(),
                                                               r.tvIndex) != model.selectedTvIndexes.end();
        m_list->SetCheckbox(row, ticked ? 1 : 0);
        if (ticked) {
            r.flag = 0;
            model.pages.tvTicks[static_cast<size_t>(i)] = true;
        }
    }
}

void CCPA_Step3::OnListClick(int row, int column)
{
    // Only a click in the tick column changes anything.
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= m_rowTv.size())
        return;
    ChannelPlanAdviserModel& model = m_advisor.model();
    const int tvRow = m_rowTv[static_cast<size_t>(row)];
    const bool ticked = m_list->GetCheckbox(row) == 1;
    // Flag and tick are both written before the model collects its selection and the advisor hears
    // of the changed map.
    model.params().tvChannels[static_cast<size_t>(tvRow)].flag = ticked ? 0 : 1;
    if (static_cast<size_t>(tvRow) < model.pages.tvTicks.size())
        model.pages.tvTicks[static_cast<size_t>(tvRow)] = ticked;
    m_advisor.InvalidateStep8();
    model.CollectSelectedTvChannels();
    m_advisor.MapChanged();
}
