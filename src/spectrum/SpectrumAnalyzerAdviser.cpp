// The analyzer's side of the adviser's stored configuration: what it shows
// of the adviser's decisions, its own availability map, and its saved state
// that travels in settings files.
#include "spectrum/SpectrumAnalyzerForm.h"

#include "config/Config.h"
#include "controls/XListCellData.h"
#include "controls/XListCtrlChPlan.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

// The offsets are shared by StoreSavedState and restoreSavedState: the name starts at byte 2 of a
// trace entry, and the level of a point follows its four bytes of kHz. Changing one breaks traces
// saved earlier.
constexpr size_t kTraceNameOffset = 2;
constexpr size_t kPointLevelOffset = 4;

// Guard steps of a guard in kHz: one step fewer than the guard covers.
int guardSteps(quint16 guardKHz)
{
    // A guard of 100 kHz covers 4 columns of 25 kHz and gives 3 steps; 25 kHz and anything below
    // it give 0.
    const int d = guardKHz / 25;
    return d > 0 ? d - 1 : d;
}

// Zeroes `count` bytes of the map from `from`, clipped to the map.
void block(std::vector<quint8>& map, qint64 from, qint64 count)
{
    // A start before the map shortens the block instead of shifting it: from -3 with a count of 7
    // clears entries 0 to 3.
    const qint64 begin = std::max<qint64>(0, from);
    const qint64 end = std::min<qint64>(qint64(map.size()), from + count);
    for (qint64 i = begin; i < end; ++i)
        map[size_t(i)] = 0;
}

// The count in the header and the length of the list are stored separately, so the smaller one
// bounds each loop over a section.
template <class T>
size_t counted(const std::vector<T>& list, quint32 count)
{
    return std::min<size_t>(list.size(), count);
}

// The BAND_INDEX of a band code in a region of the plan; -1 when it has none.
int bandIndexOf(const ChannelPlanTree& plan, int region, int bandCode)
{
    // The map gives the position of the block that holds the band, and the block is then searched
    // for the band itself. The first map entry with the code decides; a position past the end or a
    // block without the band gives -1.
    const ChannelPlanRegion& r = plan.GetRegionAt(region);
    for (const auto& [band, position] : r.bandMap) {
        if (band != bandCode)
            continue;
        if (position < r.bandBlocks.size())
            for (const ChannelPlanBand& b : r.bandBlocks[position].bands)
                if (b.bandCode == bandCode)
                    return b.bandIndex;
        return -1;
    }
    return -1;
}

} // namespace

// The row is recognised by its name alone. The index is used both for m_scanRows and for the list
// control, so the two must be kept in the same order.
int CSpectrumAnalyzerForm::cpaRow() const
{
    for (size_t i = 0; i < m_scanRows.size(); ++i)
        if (m_scanRows[i].name == kCpaRowText)
            return int(i);
    return -1;
}

// Takes the adviser's configuration over into the analyzer. The order matters: the guards, TV
// selection, other devices and peaks are set first, because ComputeAvailabilityMap reads them, and
// the channel list comes after the map, because rebuildAdviserChannels may filter by it.
void CSpectrumAnalyzerForm::ApplyAdviserData(bool restoreState)
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaFileHeader& h = c.header;
    const bool present = c.present != 0;
    // A section counts when its step holds data, or when nothing was committed yet.
    const auto applies = [present](quint8 flag) { return flag != 0 || !present; };

    SpectrumScanConditions& s = m_parameters.conditions;
    s.region = h.region;
    s.counts[0] = qint32(h.tvCount);
    s.counts[1] = qint32(h.otherDeviceCount);
    s.counts[2] = qint32(h.channelCount);
    s.repeatCount = h.scanRepeatCount;
    s.intervalKHz = h.scanIntervalKhz;
    s.sleepTransmitters = h.sleepWhileScanning;
    s.setting = h.stabilityCondition;
    s.tvGuardFlag = h.useTvChannels;
    s.otherDeviceGuardFlag = h.useOtherDevices;
    s.otherDeviceGuardKHz = h.otherDeviceGuardKhz;
    s.spectrumGuardFlag = h.useSpectrum;
    s.spectrumGuardKHz = h.spectrumGuardKhz;
    s.detectThreshold = h.detectThreshold;

    if (applies(h.bandsFlag))
        applyAdviserChoices();

    // The selection is rebuilt from the records first, then mirrored in the rows: flag 0 marks a
    // selected TV channel, 1 one that is not. Rows with selectEnable 0 keep their flag.
    if (applies(h.tvFlag)) {
        m_parameters.selectedTvIndexes.clear();
        for (size_t i = 0; i < counted(c.tvChannels, h.tvCount); ++i)
            m_parameters.selectedTvIndexes.push_back(CpaTvRecord::from(c.tvChannels[i]).tvIndex);
        const auto& selected = m_parameters.selectedTvIndexes;
        for (TvChannelRow& row : m_parameters.tvChannels)
            if (row.selectEnable != 0)
                row.flag = std::find(selected.begin(), selected.end(), row.tvIndex) != selected.end() ? 0 : 1;
    }

    if (applies(h.otherDeviceFlag)) {
        m_parameters.otherDevices.clear();
        // One slot per TV index plus one, with -1 for no device. It is reset together with
        // otherDevices because AddOtherDevice only ever lowers an entry that is already set.
        m_parameters.tvOtherDevices.assign(size_t(std::max(0, m_parameters.tvCount)) + 1, -1);
        // The return value is not looked at, so frequencies that AddOtherDevice refuses are left
        // out.
        for (size_t i = 0; i < counted(c.otherDevices, h.otherDeviceCount); ++i)
            AddOtherDevice(CpaFrequencyRecord::from(c.otherDevices[i]).kHz);
    }

    if (applies(h.scanFlag)) {
        if (m_dialog->choicesPrimed)
            m_dialog->ShowConditions();
        m_controls.sleep->setChecked(s.sleepTransmitters != 0);
        // With a committed configuration that has no peaks, an existing row of peaks stays as it
        // is; it is removed only when nothing was committed.
        if (counted(c.scanPeaks, h.peakCount) > 0)
            applyAdviserPeaks();
        else if (!present)
            removeCpaRow();
    }

    // Unlike the other guards, the TV guard is taken over only when its own section applies;
    // otherwise the previous width goes into the map below.
    if (applies(h.stabilityFlag))
        s.tvGuardKHz = h.tvGuardKhz;

    ComputeAvailabilityMap();

    // Cleared even when the section does not apply, so the list cannot keep pointers from an
    // earlier configuration.
    m_parameters.adviserChannels.clear();
    if (applies(h.channelsFlag))
        rebuildAdviserChannels(restoreState);
    // The first-index table always follows the list it indexes.
    std::vector<qint32>& first = m_parameters.adviserChannelFirstIndex;
    // For each TV index this holds the position of its first channel in adviserChannels, or -1
    // when it has none.
    first.assign(size_t(std::max(0, m_parameters.tvCount)) + 1, -1);
    const quint32 base = quint32(m_parameters.firstMHz) * 1000;
    for (size_t i = 0; i < m_parameters.adviserChannels.size(); ++i) {
        // Rows below the first frequency are skipped before the unsigned subtraction, which would
        // otherwise wrap to a huge column.
        const CpaFormatRow* row = m_parameters.adviserChannels[i];
        if (!row || row->frequencyKHz < 0 || quint32(row->frequencyKHz) < base)
            continue;
        // Columns are 25 kHz wide: with a base of 470000 kHz, 474100 kHz falls into column 164.
        const size_t column = (quint32(row->frequencyKHz) - base) / 25;
        if (column >= m_parameters.columnTv.size())
            continue;
        const size_t tv = m_parameters.columnTv[column];
        // Only an empty slot is filled, so the first channel in list order wins, not the lowest
        // frequency.
        if (tv < first.size() && first[tv] < 0)
            first[tv] = qint32(i);
    }

    // Runs last, because the saved state replaces the repeat count and interval taken from the
    // header and rebuilds the trace lists, including the row of peaks inserted above.
    if (restoreState)
        restoreSavedState();
    redraw();
}

// Brings the receiver choices in line with the bands the adviser uses. Only entries already in the
// list are changed; a band without an entry gets none here.
void CSpectrumAnalyzerForm::applyAdviserChoices()
{
    const CpaConfiguration& c = g_cpaConfig;
    // The first fill happens once and is remembered in choicesPrimed, which the form also sets
    // when the user opens the dialog.
    if (!m_dialog->choicesPrimed) {
        m_dialog->FillReceiverList(true);
        m_dialog->choicesPrimed = true;
    }
    // With nothing committed the list is emptied, so the loop below has no choices to switch off.
    if (!c.present)
        choices.clear();
    std::vector<quint8> selected;
    for (size_t i = 0; i < counted(c.bands, c.header.bandCount); ++i)
        selected.push_back(CpaBandRecord::from(c.bands[i]).bandCode);
    for (AnalyzerChoice& choice : choices) {
        if (std::find(selected.begin(), selected.end(), choice.bandCode) == selected.end())
            choice.receiver = -1; // the adviser does not use this band
        else if (choice.receiver == 0 || choice.receiver == -1)
            choice.receiver = -2; // the first receiver offered
    }
    m_dialog->FillReceiverList(true);
}

// Shows the stored peaks as a scan trace in its own row and selects it as the first data source.
// Repeated calls reuse the row and only replace its points.
void CSpectrumAnalyzerForm::applyAdviserPeaks()
{
    const CpaConfiguration& c = g_cpaConfig;
    if (cpaRow() < 0) {
        // The row goes to the front of both the control and m_scanRows so that their indexes stay
        // equal; the source combos are refilled because the row is selected in one of them below.
        m_controls.scanList->InsertItem(0, kCpaRowText, xlist::kEnabledText, xlist::kEnabledBack);
        m_scanRows.insert(m_scanRows.begin(), TraceRow{kCpaRowText, ScanTrace(quint8(g_location))});
        refillSourceCombos();
    }
    const int row = cpaRow();
    SpectrumTraceMap& map = *m_parameters.data1Map;
    map.clear();
    map.resizeTvTable(m_parameters.tvCount);
    // A stored peakHold of 0 means that holding is switched on.
    const bool peakHold = m_parameters.conditions.peakHold == 0;
    for (size_t i = 0; i < counted(c.scanPeaks, c.header.peakCount); ++i) {
        const CpaPeakRecord peak = CpaPeakRecord::from(c.scanPeaks[i]);
        map.AddPoint(peak.kHz, peak.level, m_parameters.firstMHz, m_parameters.columnTv, peakHold);
    }
    ScanTrace& trace = m_scanRows[size_t(row)].trace;
    trace.points.clear();
    // The trace is filled from the map and not from the stored peaks, so the saved row holds the
    // same points that are drawn.
    for (const auto& [column, point] : map.points)
        trace.points.push_back({point.kHz, point.level});
    m_controls.scanList->SelectRow(row, 1, 1);
    // The combo has one item ahead of the scan rows, so row 0 is item 1.
    m_controls.data1->setCurrentIndex(row + 1);
    updateListButtons();
}

void CSpectrumAnalyzerForm::removeCpaRow()
{
    const int row = cpaRow();
    if (row < 0)
        return;
    // The control and the vector lose the same index before the sources are brought up to date,
    // since those depend on both.
    m_controls.scanList->DeleteItem(row);
    m_scanRows.erase(m_scanRows.begin() + row);
    sourcesAfterRowsRemoved();
}

// The list holds plain pointers to preset rows and owns nothing, so the rows must outlive it. It
// is filled either from the adviser's current list or, after loading, by finding the preset row of
// each stored channel.
void CSpectrumAnalyzerForm::rebuildAdviserChannels(bool fromChannelRecords)
{
    const CpaConfiguration& c = g_cpaConfig;
    std::vector<const CpaFormatRow*>& list = m_parameters.adviserChannels;
    if (!fromChannelRecords) {
        list = c.availableChannels;
        return;
    }
    CDataManager* data = DataManager();
    // The tree given with the context is preferred; the data manager's plan is the fallback.
    // Without a plan or presets the list stays empty.
    const ChannelPlanTree* tree = m_context.tree ? m_context.tree : data ? &data->ChannelPlan() : nullptr;
    const CpaPresetDatabase* presets = m_context.presets;
    if (!tree || !presets)
        return;
    const ChannelPlanTree& plan = *tree;
    const quint32 base = quint32(m_parameters.firstMHz) * 1000;
    for (size_t i = 0; i < counted(c.channels, c.header.channelCount); ++i) {
        const CpaChannelRecord r = CpaChannelRecord::from(c.channels[i]);
        const int region = plan.FindRegionIndex(r.simukeCode);
        const int band = bandIndexOf(plan, region, r.bandCode);
        const double mhz = plan.GetChannelNode(band, region, r.groupIndex, r.channelIndex).frequency;
        // A channel whose band or frequency the plan does not know is dropped without notice.
        if (band < 0 || mhz <= 0)
            continue;
        const qint64 kHz = MhzToKhz(mhz);
        // The preset entry of this channel; CPA_GROUP_INDEX names its group.
        const CpaFormatRow* match = nullptr;
        // Several preset rows can share one frequency, so the destination, band, channel index and
        // group must agree too. The first row that fits is used.
        const auto [from, to] = presets->rowsByFrequency.equal_range(qint32(kHz));
        for (auto it = from; it != to && !match; ++it) {
            const CpaFormatRow& row = it->second;
            if (row.simukeCode == r.simukeCode && row.bandCode == r.bandCode && row.channelIndex == r.channelIndex
                && row.cpaGroupIndex == r.cpaGroupIndex)
                match = &row;
        }
        if (!match || kHz < qint64(base))
            continue;
        // The availability map starts with marginColumns extra entries, so they are added to the
        // column: column 164 with a margin of 10 is entry 174. A stored channel that a guard now
        // blocks is left out.
        const size_t at = size_t(kHz - base) / 25 + m_parameters.marginColumns;
        if (at < m_parameters.availability.size() && m_parameters.availability[at] != 0)
            list.push_back(match);
    }
}

// Reads back the bytes that StoreSavedState wrote, so the offsets in both must agree. The traces
// are restored before the combos, whose items depend on the rows.
void CSpectrumAnalyzerForm::restoreSavedState()
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaByteImage<80>& state = c.scanConditions;
    SpectrumScanConditions& s = m_parameters.conditions;
    s.specifiedCount = state.u8(0);
    s.repeatCount = state.u8(1);
    s.intervalKHz = state.u16(2);
    s.peakHold = state.u8(5);

    // The controls, the row vectors and the maps are emptied together; rows left in only one of
    // them would shift the indexes that the others rely on.
    m_controls.scanList->DeleteAllItems();
    m_controls.fileList->DeleteAllItems();
    m_scanRows.clear();
    m_fileRows.clear();
    m_parameters.data1Map->clear();
    m_parameters.data2Map->clear();

    const auto restore = [](const std::vector<CpaTraceEntry>& saved, CXListCtrlChPlan* list,
                            std::vector<TraceRow>& rows) {
        for (const CpaTraceEntry& entry : saved) {
            TraceRow row;
            row.name = platform::ansiFieldToString(
                           reinterpret_cast<const char*>(entry.values.bytes.data()) + kTraceNameOffset,
                           size_t(kSavedNameBytes))
                           .trimmed();
            row.trace = ScanTrace(quint8(g_location));
            // The saved count is limited to the points actually present, so a count that is too
            // large does not read past the list.
            const size_t n = counted(entry.subList, entry.values.u32(CpaTraceEntry::kSubListCountOffset));
            for (size_t i = 0; i < n; ++i)
                row.trace.points.push_back(
                    {entry.subList[i].u32(0), entry.subList[i].u8(kPointLevelOffset)});
            list->InsertItem(list->GetItemCount(), row.name, xlist::kEnabledText, xlist::kEnabledBack);
            rows.push_back(std::move(row));
        }
        if (!rows.empty())
            list->SelectRow(0, 1, 1);
    };
    restore(c.traceArrayA, m_controls.scanList, m_scanRows);
    restore(c.traceArrayB, m_controls.fileList, m_fileRows);

    for (QComboBox* box : {m_controls.data1, m_controls.data2})
        box->setCurrentIndex(0);
    refillSourceCombos();
    // A saved index can point past the present items, for instance when fewer traces came back;
    // the fallback then applies.
    const auto choose = [](QComboBox* box, int item, int fallback) {
        box->setCurrentIndex(item >= 0 && item < box->count() ? item : fallback);
    };
    choose(m_controls.topLayer, state.u8(17), 0);
    choose(m_controls.data1, state.u8(18), 0);
    // With no traces the second layer stays hidden.
    choose(m_controls.data2, m_controls.data2->count() == 2 ? 1 : state.u8(19), 0);
    // Setting an index from the program does not raise the combos' activated signal, so both
    // sources are applied by hand.
    sourceChanged(1);
    sourceChanged(2);
    // The graph numbers its layers from 1, the combo from 0.
    m_graph->topLayer = m_controls.topLayer->currentIndex() + 1;
    updateListButtons();
}

// Writes the analyzer's present choices and traces into the configuration. The trace arrays are
// rebuilt in full, so rows deleted since the last call disappear from them.
void CSpectrumAnalyzerForm::StoreSavedState()
{
    CpaConfiguration& c = g_cpaConfig;
    CpaByteImage<80>& state = c.scanConditions;
    const SpectrumScanConditions& s = m_parameters.conditions;
    state.setU8(0, s.specifiedCount != 0 ? 1 : 0);
    state.setU8(1, s.repeatCount);
    // The interval as chosen: the tables offer 125 and 250 kHz as well as 25.
    state.setU16(2, s.intervalKHz);
    state.setU8(4, m_controls.sleep->isChecked() ? 1 : 0);
    state.setU8(5, s.peakHold);
    // A combo without a selection reports -1, which would become 255 in a byte; it is stored as
    // item 0 instead.
    state.setU8(17, quint8(std::max(0, m_controls.topLayer->currentIndex())));
    state.setU8(18, quint8(std::max(0, m_controls.data1->currentIndex())));
    state.setU8(19, quint8(std::max(0, m_controls.data2->currentIndex())));

    const auto save = [](const std::vector<TraceRow>& rows, std::vector<CpaTraceEntry>& out) {
        out.clear();
        for (size_t r = 0; r < rows.size(); ++r) {
            CpaTraceEntry entry;
            entry.values.setU8(0, quint8(r));
            platform::stringToAnsiField(rows[r].name,
                                        reinterpret_cast<char*>(entry.values.bytes.data()) + kTraceNameOffset,
                                        size_t(kSavedNameBytes));
            // The count is stored beside the points because restoreSavedState reads no more points
            // than it states.
            entry.values.setU32(CpaTraceEntry::kSubListCountOffset, quint32(rows[r].trace.points.size()));
            for (const ScanTracePoint& p : rows[r].trace.points) {
                CpaSectionRecord point;
                point.setU32(0, p.kHz);
                point.setU8(kPointLevelOffset, p.level);
                entry.subList.push_back(point);
            }
            out.push_back(std::move(entry));
        }
    };
    save(m_scanRows, c.traceArrayA);
    save(m_fileRows, c.traceArrayB);
}

// Returns the 25 kHz column of the new device, or a negative code when nothing was added: -3
// outside the axis, -2 on a TV channel that cannot be selected, -1 when the column is already
// taken.
int CSpectrumAnalyzerForm::AddOtherDevice(quint32 kHz)
{
    const quint32 base = quint32(m_parameters.firstMHz) * 1000;
    // The comparison with the base comes first, because the unsigned subtraction would wrap for a
    // lower frequency. The column limit also keeps the lookup in columnTv within its bounds.
    if (kHz < base || (kHz - base) / 25 >= m_parameters.columnTv.size())
        return -3;
    const quint16 column = quint16((kHz - base) / 25);
    const size_t tv = m_parameters.columnTv[column];
    if (tv < m_parameters.tvChannels.size() && m_parameters.tvChannels[tv].selectEnable == 0)
        return -2;
    // Devices are told apart by column, not by exact frequency: with a base of 470000 kHz, 474100
    // and 474110 both give column 164, and the second is refused.
    if (m_parameters.otherDevices.count(column))
        return -1;
    m_parameters.otherDevices.emplace(column, kHz);
    std::vector<qint32>& lowest = m_parameters.tvOtherDevices;
    // Keeps the lowest occupied column of each TV index, whatever the order in which devices are
    // added.
    if (tv < lowest.size() && (lowest[tv] < 0 || lowest[tv] > column))
        lowest[tv] = column;
    return column;
}

// Builds the map from scratch: each entry starts as 1, free, and the enabled guards set theirs to
// 0. No guard sets an entry back, so their order does not affect the result.
void CSpectrumAnalyzerForm::ComputeAvailabilityMap()
{
    const SpectrumParameterDatabase& p = m_parameters;
    const SpectrumScanConditions& s = p.conditions;
    const qint64 m = p.marginColumns;
    std::vector<quint8>& map = m_parameters.availability;
    // The margin is added at both ends, plus one entry: 100 columns with a margin of 10 give 121.
    // Column n is therefore entry n + m.
    map.assign(size_t(std::max(0, p.columnCount)) + 2 * size_t(m) + 1, 1);

    if (s.tvGuardFlag) {
        const int d = guardSteps(s.tvGuardKHz);
        const size_t rows = std::min(p.tvChannels.size(), size_t(std::max(0, p.tvCount)));
        for (size_t r = 0; r < rows; ++r) {
            const TvChannelRow& row = p.tvChannels[r];
            if (std::find(p.selectedTvIndexes.begin(), p.selectedTvIndexes.end(), row.tvIndex)
                == p.selectedTvIndexes.end())
                continue;
            // With a first frequency of 470 MHz, 40 columns per MHz, a guard of 3 steps and a TV
            // channel at 474 MHz of width 8, the block starts at m + 157 and is 326 entries long.
            block(map, m + (qint64(row.startFreq) - p.firstMHz) * p.columnsPerMHz - d,
                  qint64(row.width) * p.columnsPerMHz + 2 * d);
        }
    }
    if (s.otherDeviceGuardFlag) {
        const int d = guardSteps(s.otherDeviceGuardKHz);
        // Covers the device's own column and d columns on either side: 3 steps block 7 entries.
        for (const auto& [column, kHz] : p.otherDevices)
            block(map, m + column - d, 2 * d + 1);
    }
    if (s.spectrumGuardFlag) {
        // Blocks clipped to the map: a wide guard near an end must not wrap round.
        const int d = guardSteps(s.spectrumGuardKHz);
        // Both trace maps count, and only points strictly above the threshold block anything; a
        // point exactly at it leaves the channel free.
        for (const SpectrumTraceMap* trace : {p.data1Map.get(), p.data2Map.get()})
            for (const auto& [column, point] : trace->points)
                if (point.level > s.detectThreshold)
                    block(map, m + column - d, 2 * d + 1);
    }
}
