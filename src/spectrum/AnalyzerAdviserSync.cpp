/*
 * Carries the adviser's configuration in g_cpaConfig into the analyzer pane, and the pane's own
 * state back into it. ApplyAdviserData takes the sections whose flags allow it, rebuilds the
 * availability map and the channel index, and on request ends with restoreSavedState.
 * StoreSavedState is the counterpart for saving. Those two must agree on the byte offsets within
 * scanConditions and on which trace array holds which list.
 */
#include "spectrum/AnalyzerAdviserSync.h"

#include "config/Config.h"
#include "controls/XListCtrlChPlan.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/SpectrumAnalyzerForm.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

AnalyzerAdviserSync::AnalyzerAdviserSync(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context,
                                         AnalyzerControls& controls, AnalyzerTraceLists& traces)
    : m_form(form), m_context(context), m_controls(controls), m_traces(traces), m_data(form.parameters())
{
}

void AnalyzerAdviserSync::ApplyAdviserData(bool restoreState)
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaFileHeader& h = c.header;
    const bool present = c.present != 0;
    SpectrumParameterDatabase& parameters = m_form.parameters();
    // A section counts when its step holds data, or when nothing was committed yet.
    const auto applies = [present](quint8 flag) { return flag != 0 || !present; };

    m_data.TakeConditions(h);
    if (applies(h.bandsFlag))
        applyChoices();
    if (applies(h.tvFlag))
        m_data.TakeTvChannels(c);
    if (applies(h.otherDeviceFlag))
        m_data.TakeOtherDevices(c);
    if (applies(h.scanFlag)) {
        // ShowConditions waits until the receiver choices are primed, which applyChoices does on
        // its first run.
        if (m_form.scanParameterDialog().choicesPrimed)
            m_form.scanParameterDialog().ShowConditions();
        m_controls.sleep->setChecked(parameters.conditions.sleepTransmitters != 0);
        // With nothing committed the adviser's row is removed; a committed configuration without
        // peaks leaves the rows as they are.
        if (h.peakCount > 0 && !c.scanPeaks.empty())
            applyPeaks();
        else if (!present)
            m_traces.RemoveCpaRow();
    }
    if (applies(h.stabilityFlag))
        parameters.conditions.tvGuardKHz = h.tvGuardKhz;
    // Runs after the TV channel, other device and guard sections, so that it works on their new
    // values.
    m_data.ComputeAvailabilityMap();

    // Cleared even when the section is skipped, so channels of an earlier configuration do not
    // linger.
    parameters.adviserChannels.clear();
    if (applies(h.channelsFlag)) {
        CDataManager* data = m_form.DataManager();
        // The context's tree comes before the data manager's plan; with neither, TakeChannels gets
        // a null tree.
        const ChannelPlanTree* tree = m_context.tree ? m_context.tree : data ? &data->ChannelPlan() : nullptr;
        m_data.TakeChannels(c, restoreState, tree, m_context.presets);
    }
    m_data.IndexChannels();

    // Comes last because it overwrites conditions and trace rows that the steps above may have
    // set.
    if (restoreState)
        restoreSavedState();
    m_form.Redraw();
}

void AnalyzerAdviserSync::applyChoices()
{
    const CpaConfiguration& c = g_cpaConfig;
    CSAScanParameter& dialog = m_form.scanParameterDialog();
    if (!dialog.choicesPrimed) {
        dialog.FillReceiverList(true);
        dialog.choicesPrimed = true;
    }
    if (!c.present)
        m_form.choices.clear();
    std::vector<quint8> selected;
    // Bounded by both the records held and the header's count: a count of 5 with 3 records reads
    // 3.
    for (size_t i = 0; i < std::min<size_t>(c.bands.size(), c.header.bandCount); ++i)
        selected.push_back(CpaBandRecord::from(c.bands[i]).bandCode);
    // A receiver already picked for a used band is kept: 7 stays 7, while 0 or -1 becomes -2.
    for (AnalyzerChoice& choice : m_form.choices) {
        if (std::find(selected.begin(), selected.end(), choice.bandCode) == selected.end())
            choice.receiver = -1; // the adviser does not use this band
        else if (choice.receiver == 0 || choice.receiver == -1)
            choice.receiver = -2; // the first receiver offered
    }
    dialog.FillReceiverList(true);
}

void AnalyzerAdviserSync::applyPeaks()
{
    m_data.TakePeaks(g_cpaConfig, m_traces.EnsureCpaRow());
    const int row = m_traces.CpaRow();
    m_controls.scanList->SelectRow(row, 1, 1);
    // The combo has one entry ahead of the scan rows, so row 0 is item 1.
    m_controls.data1->setCurrentIndex(row + 1);
    m_traces.UpdateButtons();
}

void AnalyzerAdviserSync::restoreSavedState()
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaByteImage<80>& state = c.scanConditions;
    SpectrumParameterDatabase& parameters = m_form.parameters();
    SpectrumScanConditions& s = parameters.conditions;
    s.specifiedCount = state.u8(0);
    s.repeatCount = state.u8(1);
    s.intervalKHz = state.u16(2);
    s.peakHold = state.u8(5);

    parameters.data1Map->clear();
    parameters.data2Map->clear();
    m_traces.Restore(AnalyzerAdviserData::RestoreTraces(c.traceArrayA, quint8(g_location)),
                     AnalyzerAdviserData::RestoreTraces(c.traceArrayB, quint8(g_location)));

    for (QComboBox* box : {m_controls.data1, m_controls.data2})
        box->setCurrentIndex(0);
    // Has to precede the choices below, which are checked against the refilled counts: item 4 of a
    // box with 3 entries falls back to 0.
    m_traces.RefillSourceCombos();
    const auto choose = [](QComboBox* box, int item, int fallback) {
        box->setCurrentIndex(item >= 0 && item < box->count() ? item : fallback);
    };
    choose(m_controls.topLayer, state.u8(17), 0);
    choose(m_controls.data1, state.u8(18), 0);
    // With no traces the second layer stays hidden.
    choose(m_controls.data2, m_controls.data2->count() == 2 ? 1 : state.u8(19), 0);
    // setCurrentIndex sends no change signal for an index that is already current, so both sources
    // are applied directly.
    m_traces.SourceChanged(1);
    m_traces.SourceChanged(2);
    m_form.graph().topLayer = m_controls.topLayer->currentIndex() + 1;
    m_traces.UpdateButtons();
}

void AnalyzerAdviserSync::StoreSavedState()
{
    CpaConfiguration& c = g_cpaConfig;
    CpaByteImage<80>& state = c.scanConditions;
    const SpectrumScanConditions& s = m_form.parameters().conditions;
    // Kept as a flag: any nonzero count is stored as 1.
    state.setU8(0, s.specifiedCount != 0 ? 1 : 0);
    state.setU8(1, s.repeatCount);
    // The interval as chosen: the tables offer 125 and 250 kHz as well as 25.
    state.setU16(2, s.intervalKHz);
    state.setU8(4, m_controls.sleep->isChecked() ? 1 : 0);
    state.setU8(5, s.peakHold);
    // An empty combo box reports -1, which would become 255 in a byte; it is stored as 0.
    state.setU8(17, quint8(std::max(0, m_controls.topLayer->currentIndex())));
    state.setU8(18, quint8(std::max(0, m_controls.data1->currentIndex())));
    state.setU8(19, quint8(std::max(0, m_controls.data2->currentIndex())));
    c.traceArrayA = AnalyzerAdviserData::SaveTraces(m_traces.scanRows());
    c.traceArrayB = AnalyzerAdviserData::SaveTraces(m_traces.fileRows());
}
