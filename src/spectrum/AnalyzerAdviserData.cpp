/*
 * Moves a stored configuration into the analyzer's parameter database, on a grid of 25 kHz columns
 * that starts at firstMHz, and turns traces into stored entries and back. The grid, the TV table
 * and both trace maps have to be set up beforehand. The availability map builds on the conditions,
 * the chosen TV channels, the other devices and the trace points, so those are taken before it.
 * TakeChannels reads that map when it works from channel records, and IndexChannels follows
 * because it stores positions in the resulting list.
 */
#include "spectrum/AnalyzerAdviserData.h"

#include "model/ChannelPlanTree.h"
#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "platform/AnsiText.h"
#include "spectrum/SpectrumParameterDatabase.h"

#include <algorithm>

namespace {

// Byte offsets within the stored records, shared by SaveTraces and RestoreTraces; changing one
// makes saved traces unreadable.
constexpr size_t kTraceNameOffset = 2;
constexpr size_t kPointLevelOffset = 4;

// Guard steps of a guard in kHz: one step fewer than the guard covers.
int guardSteps(quint16 guardKHz)
{
    // The division drops the remainder: 100 and 110 kHz both give 4 - 1 = 3 steps. Anything below
    // 50 kHz gives 0.
    const int d = guardKHz / 25;
    return d > 0 ? d - 1 : d;
}

// Zeroes `count` bytes of the map from `from`, clipped to the map.
void block(std::vector<quint8>& map, qint64 from, qint64 count)
{
    // Signed arithmetic lets a block start before the map: from -3 with count 7 it clears bytes 0
    // to 3.
    const qint64 begin = std::max<qint64>(0, from);
    const qint64 end = std::min<qint64>(qint64(map.size()), from + count);
    for (qint64 i = begin; i < end; ++i)
        map[size_t(i)] = 0;
}

// The count comes from the stored header and may not agree with the list; the smaller one keeps
// indexes in range.
template <class T>
size_t counted(const std::vector<T>& list, quint32 count)
{
    return std::min<size_t>(list.size(), count);
}

// The BAND_INDEX of a band code in a region of the plan; -1 when it has none.
int bandIndexOf(const ChannelPlanTree& plan, int region, int bandCode)
{
    const ChannelPlanRegion& r = plan.GetRegionAt(region);
    // The band map gives a position in bandBlocks, and the block is then searched for the exact
    // code. A position out of range or a block without the code ends in -1.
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

// peakHold and tvGuardKHz, which later steps use, are not set here and keep the database's values.
void AnalyzerAdviserData::TakeConditions(const CpaFileHeader& h)
{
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
}

void AnalyzerAdviserData::TakeTvChannels(const CpaConfiguration& c)
{
    m_parameters.selectedTvIndexes.clear();
    for (size_t i = 0; i < counted(c.tvChannels, c.header.tvCount); ++i)
        m_parameters.selectedTvIndexes.push_back(CpaTvRecord::from(c.tvChannels[i]).tvIndex);
    const auto& selected = m_parameters.selectedTvIndexes;
    // A chosen channel gets flag 0 and an unchosen one 1; rows that cannot be selected keep the
    // flag they had.
    for (TvChannelRow& row : m_parameters.tvChannels)
        if (row.selectEnable != 0)
            row.flag = std::find(selected.begin(), selected.end(), row.tvIndex) != selected.end() ? 0 : 1;
}

void AnalyzerAdviserData::TakeOtherDevices(const CpaConfiguration& c)
{
    m_parameters.otherDevices.clear();
    // One entry more than there are TV channels, so a columnTv value equal to tvCount still has a
    // place; -1 means no device.
    m_parameters.tvOtherDevices.assign(size_t(std::max(0, m_parameters.tvCount)) + 1, -1);
    // The result is ignored: a device that AddOtherDevice refuses is left out without notice.
    for (size_t i = 0; i < counted(c.otherDevices, c.header.otherDeviceCount); ++i)
        AddOtherDevice(CpaFrequencyRecord::from(c.otherDevices[i]).kHz);
}

// The checks run before anything is stored, so a refused device changes nothing. The first device
// in a column stays.
int AnalyzerAdviserData::AddOtherDevice(quint32 kHz)
{
    const int at = GridColumn(kHz, m_parameters.firstMHz, m_parameters.columnTv.size());
    if (at < 0)
        return -3;
    // The map's key has 16 bits, so the grid must stay within 65536 columns.
    const quint16 column = static_cast<quint16>(at);
    const size_t tv = m_parameters.columnTv[column];
    if (tv < m_parameters.tvChannels.size() && m_parameters.tvChannels[tv].selectEnable == 0)
        return -2;
    if (m_parameters.otherDevices.count(column))
        return -1;
    m_parameters.otherDevices.emplace(column, kHz);
    // Keeps the lowest column per TV channel whatever the order of calls: adding 50, 42 and 60
    // leaves 42.
    std::vector<qint32>& lowest = m_parameters.tvOtherDevices;
    if (tv < lowest.size() && (lowest[tv] < 0 || lowest[tv] > column))
        lowest[tv] = column;
    return column;
}

// Starts with 1 for free and lets the enabled guards clear bytes to 0; as nothing sets a byte
// back, their order does not matter. Grid column c sits at byte marginColumns + c: with 100
// columns and a margin of 10 the map has 121 bytes and column 0 is byte 10.
void AnalyzerAdviserData::ComputeAvailabilityMap()
{
    const SpectrumParameterDatabase& p = m_parameters;
    const SpectrumScanConditions& s = p.conditions;
    const qint64 m = p.marginColumns;
    std::vector<quint8>& map = m_parameters.availability;
    map.assign(size_t(std::max(0, p.columnCount)) + 2 * size_t(m) + 1, 1);

    if (s.tvGuardFlag) {
        const int d = guardSteps(s.tvGuardKHz);
        const size_t rows = std::min(p.tvChannels.size(), size_t(std::max(0, p.tvCount)));
        for (size_t r = 0; r < rows; ++r) {
            const TvChannelRow& row = p.tvChannels[r];
            if (std::find(p.selectedTvIndexes.begin(), p.selectedTvIndexes.end(), row.tvIndex)
                == p.selectedTvIndexes.end())
                continue;
            // With 40 columns per MHz, a 6 MHz channel starting 10 MHz above firstMHz and d = 3,
            // this clears 246 bytes from m + 397: 240 for the channel and 3 on either side.
            block(map, m + (qint64(row.startFreq) - p.firstMHz) * p.columnsPerMHz - d,
                  qint64(row.width) * p.columnsPerMHz + 2 * d);
        }
    }
    if (s.otherDeviceGuardFlag) {
        const int d = guardSteps(s.otherDeviceGuardKHz);
        // d = 3 clears 7 bytes centred on the device; d = 0 still blocks its own column.
        for (const auto& [column, kHz] : p.otherDevices)
            block(map, m + column - d, 2 * d + 1);
    }
    if (s.spectrumGuardFlag) {
        // Blocks clipped to the map: a wide guard near an end must not wrap round.
        const int d = guardSteps(s.spectrumGuardKHz);
        // Both maps must exist, as the pointers are followed unchecked. A level equal to the
        // threshold does not block.
        for (const SpectrumTraceMap* trace : {p.data1Map.get(), p.data2Map.get()})
            for (const auto& [column, point] : trace->points)
                if (point.level > s.detectThreshold)
                    block(map, m + column - d, 2 * d + 1);
    }
}

// The list holds pointers it does not own: the adviser's available rows, or entries of the preset
// database. Their owners have to outlive it. Working from records without a plan or presets leaves
// the list empty.
void AnalyzerAdviserData::TakeChannels(const CpaConfiguration& c, bool fromChannelRecords, const ChannelPlanTree* tree,
                                       const CpaPresetDatabase* presets)
{
    std::vector<const CpaFormatRow*>& list = m_parameters.adviserChannels;
    list.clear();
    if (!fromChannelRecords) {
        list = c.availableChannels;
        return;
    }
    if (!tree || !presets)
        return;
    const ChannelPlanTree& plan = *tree;
    const quint32 base = quint32(m_parameters.firstMHz) * 1000;
    for (size_t i = 0; i < counted(c.channels, c.header.channelCount); ++i) {
        const CpaChannelRecord r = CpaChannelRecord::from(c.channels[i]);
        const int region = plan.FindRegionIndex(r.simukeCode);
        const int band = bandIndexOf(plan, region, r.bandCode);
        const double mhz = plan.GetChannelNode(band, region, r.groupIndex, r.channelIndex).frequency;
        // A record whose band or frequency the plan does not know is skipped.
        if (band < 0 || mhz <= 0)
            continue;
        const qint64 kHz = MhzToKhz(mhz);
        // The preset entry of this channel; CPA_GROUP_INDEX names its group.
        const CpaFormatRow* match = nullptr;
        // Several presets can share a frequency, so the other codes decide; the first full match
        // is taken.
        const auto [from, to] = presets->rowsByFrequency.equal_range(qint32(kHz));
        for (auto it = from; it != to && !match; ++it) {
            const CpaFormatRow& row = it->second;
            if (row.simukeCode == r.simukeCode && row.bandCode == r.bandCode && row.channelIndex == r.channelIndex
                && row.cpaGroupIndex == r.cpaGroupIndex)
                match = &row;
        }
        // A frequency below the grid would turn the difference below into a huge index.
        if (!match || kHz < qint64(base))
            continue;
        // With a base of 470000 and a margin of 10, 470500 kHz lies in column 500 / 25 = 20, which
        // is byte 30.
        const size_t at = size_t(kHz - base) / 25 + m_parameters.marginColumns;
        if (at < m_parameters.availability.size() && m_parameters.availability[at] != 0)
            list.push_back(match);
    }
}

void AnalyzerAdviserData::IndexChannels()
{
    // Entries are positions in adviserChannels; -1 marks a TV channel without one. First means
    // first in list order, not lowest in frequency.
    std::vector<qint32>& first = m_parameters.adviserChannelFirstIndex;
    first.assign(size_t(std::max(0, m_parameters.tvCount)) + 1, -1);
    const quint32 base = quint32(m_parameters.firstMHz) * 1000;
    for (size_t i = 0; i < m_parameters.adviserChannels.size(); ++i) {
        const CpaFormatRow* row = m_parameters.adviserChannels[i];
        // The sign is tested before the cast, since a negative frequency would become a large
        // unsigned one and pass the comparison with the base.
        if (!row || row->frequencyKHz < 0 || quint32(row->frequencyKHz) < base)
            continue;
        const size_t column = (quint32(row->frequencyKHz) - base) / 25;
        if (column >= m_parameters.columnTv.size())
            continue;
        const size_t tv = m_parameters.columnTv[column];
        if (tv < first.size() && first[tv] < 0)
            first[tv] = qint32(i);
    }
}

void AnalyzerAdviserData::TakePeaks(const CpaConfiguration& c, ScanTrace& trace)
{
    SpectrumTraceMap& map = *m_parameters.data1Map;
    map.clear();
    map.resizeTvTable(m_parameters.tvCount);
    // The stored setting is inverted: 0 means that peaks are held.
    const bool peakHold = m_parameters.conditions.peakHold == 0;
    for (size_t i = 0; i < counted(c.scanPeaks, c.header.peakCount); ++i) {
        const CpaPeakRecord peak = CpaPeakRecord::from(c.scanPeaks[i]);
        map.AddPoint(peak.kHz, peak.level, m_parameters.firstMHz, m_parameters.columnTv, peakHold);
    }
    // Read back from the map instead of the file, so the trace shows the points as AddPoint left
    // them and in the map's order.
    trace.points.clear();
    for (const auto& [column, point] : map.points)
        trace.points.push_back({point.kHz, point.level});
}

std::vector<CpaTraceEntry> AnalyzerAdviserData::SaveTraces(const std::vector<NamedScanTrace>& rows)
{
    std::vector<CpaTraceEntry> out;
    for (size_t r = 0; r < rows.size(); ++r) {
        CpaTraceEntry entry;
        // The row number is written but not read back; RestoreTraces relies on the order of the
        // entries.
        entry.values.setU8(0, quint8(r));
        platform::stringToAnsiField(rows[r].name, reinterpret_cast<char*>(entry.values.bytes.data()) + kTraceNameOffset,
                                    size_t(kSavedNameBytes));
        // Has to match the points appended below, because RestoreTraces reads no more than this
        // count.
        entry.values.setU32(CpaTraceEntry::kSubListCountOffset, quint32(rows[r].trace.points.size()));
        for (const ScanTracePoint& p : rows[r].trace.points) {
            CpaSectionRecord point;
            point.setU32(0, p.kHz);
            point.setU8(kPointLevelOffset, p.level);
            entry.subList.push_back(point);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<NamedScanTrace> AnalyzerAdviserData::RestoreTraces(const std::vector<CpaTraceEntry>& saved, quint8 region)
{
    std::vector<NamedScanTrace> rows;
    for (const CpaTraceEntry& entry : saved) {
        NamedScanTrace row;
        row.name = platform::ansiFieldToString(
                       reinterpret_cast<const char*>(entry.values.bytes.data()) + kTraceNameOffset,
                       size_t(kSavedNameBytes))
                       .trimmed();
        // SaveTraces writes no region into an entry, so the caller's region is given to the
        // restored traces.
        row.trace = ScanTrace(region);
        const size_t n = counted(entry.subList, entry.values.u32(CpaTraceEntry::kSubListCountOffset));
        for (size_t i = 0; i < n; ++i)
            row.trace.points.push_back({entry.subList[i].u32(0), entry.subList[i].u8(kPointLevelOffset)});
        rows.push_back(std::move(row));
    }
    return rows;
}
