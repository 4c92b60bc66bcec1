/*
 * Works out which 25 kHz steps of the range stay free. Scan peaks and other devices are collected
 * in maps keyed by step, and each addition also updates a slot table holding the lowest occupied
 * step of each TV row. Compute then sets the whole availability map to 1 and clears the blocked
 * stretches. Adding or removing an entry does not touch that map, so IsFrequencyAvailable answers
 * for the state at the last Compute. Map indexes include the margin; positions and slots do not.
 */
#include "chplan/CpaAvailabilityMap.h"

#include <algorithm>

namespace {

// Sets count bytes from start to 0, dropping what falls outside the map:
// guards from a file can reach far beyond the margin.
void blockBounded(std::vector<quint8>& map, qint64 start, qint64 count)
{
    // The stretch is clipped at both ends, so start -5 with count 8 clears bytes 0 to 2. A
    // negative count clears nothing.
    const qint64 begin = std::max<qint64>(start, 0);
    const qint64 end = std::min<qint64>(start + std::max<qint64>(count, 0), static_cast<qint64>(map.size()));
    if (begin < end)
        std::fill(map.begin() + begin, map.begin() + end, quint8(0));
}

// The step lying exactly at the guard distance stays free: 100 kHz is 4 steps and gives 3, while
// 25 kHz and 0 both give 0.
qint64 guardSteps(quint16 guardKHz)
{
    const qint64 d = guardKHz / 25;
    return d > 0 ? d - 1 : 0;
}

// The slot of a TV row takes position p (stored + 1, 0 empty) when it is
// empty or holds a higher position.
void takeSlot(std::vector<qint32>& slotTable, int row, quint16 p)
{
    if (row < 0 || row >= static_cast<int>(slotTable.size()))
        return;
    qint32& slot = slotTable[static_cast<size_t>(row)];
    if (slot == 0 || slot - 1 > p)
        slot = p + 1;
}

} // namespace

CpaAvailabilityMap::CpaAvailabilityMap(CpaParameterDatabase& params) : m_params(params) {}

// Expects a frequency at or above the range start, since the subtraction is unsigned. With a start
// of 470 MHz, 470125 kHz gives 5.
quint16 CpaAvailabilityMap::PositionOf(quint32 kHz) const
{
    return static_cast<quint16>((kHz - quint32(m_params.firstMHz) * 1000u) / 25u);
}

int CpaAvailabilityMap::tvRowOfPosition(quint32 position) const
{
    return position < m_params.gridMap.size() ? m_params.gridMap[position] : -1;
}

void CpaAvailabilityMap::Compute(const std::vector<TargetBandRow>& selectedBands, const std::vector<int>& selectedTvRows)
{
    std::vector<quint8>& map = m_params.availabilityMap;
    if (m_params.targetBands.empty() || map.empty())
        return;
    std::fill(map.begin(), map.end(), quint8(1));
    const CpaFileHeader& h = m_params.header;
    const qint64 margin = m_params.margin;
    const qint64 S = m_params.firstMHz;
    const qint64 base = S * 1000 / 25;
    for (const TargetBandRow& b : selectedBands) {
        // Band guards lie outside the band but take in its edge step: a start guard of 100 kHz
        // blocks the 4 steps s-3 to s, an end guard of 100 kHz the steps e to e+3.
        const qint64 g = b.startGuard / 25;
        const qint64 s = margin + qint64(b.startFreq) * 1000 / 25 - base;
        blockBounded(map, s - g + 1, g);
        const qint64 e = margin + qint64(b.endFreq) * 1000 / 25 - base;
        blockBounded(map, e, b.endGuard / 25);
    }
    if (h.useTvChannels && h.tvFlag) {
        const qint64 d = guardSteps(h.tvGuardKhz);
        for (int row : selectedTvRows) {
            if (row < 0 || row >= static_cast<int>(m_params.tvChannels.size()))
                continue;
            const TvChannelRow& tv = m_params.tvChannels[static_cast<size_t>(row)];
            // One MHz is 40 steps. An 8 MHz channel with a 100 kHz guard blocks 320 + 2 * 3 = 326
            // steps.
            blockBounded(map, margin + (qint64(tv.startFreq) - S) * 40 - d, qint64(tv.width) * 40 + 2 * d);
        }
    }
    if (h.useOtherDevices && h.otherDeviceFlag) {
        const qint64 d = guardSteps(h.otherDeviceGuardKhz);
        for (const auto& [p, kHz] : otherDevices)
            blockBounded(map, margin + p - d, 2 * d + 1);
    }
    if (h.useSpectrum && h.scanFlag) {
        const qint64 d = guardSteps(h.spectrumGuardKhz);
        // A peak exactly at the threshold does not block.
        for (const auto& [p, peak] : peaks)
            if (peak.level > h.detectThreshold)
                blockBounded(map, margin + p - d, 2 * d + 1);
    }
}

bool CpaAvailabilityMap::IsFrequencyAvailable(quint32 kHz) const
{
    const std::vector<quint8>& map = m_params.availabilityMap;
    const quint64 index = quint64(m_params.margin) + (kHz - quint32(m_params.firstMHz) * 1000u) / 25u;
    return index < map.size() && map[index] != 0;
}

void CpaAvailabilityMap::ResetPeaks()
{
    peaks.clear();
    m_params.peakSlots.assign(static_cast<size_t>(std::max(0, m_params.tvChannelCount)) + 1, 0);
}

quint16 CpaAvailabilityMap::AddScanPeak(quint32 kHz, quint8 level)
{
    if (level == 255)
        return 0;
    const quint32 step = (kHz - quint32(m_params.firstMHz) * 1000u) / 25u;
    const quint16 p = static_cast<quint16>(step);
    // Outside the per-step TV table lies outside the adviser's range.
    if (step >= m_params.gridMap.size())
        return p;
    // Only a stronger reading replaces a stored one, so each step keeps its highest level over
    // repeated scans.
    auto it = peaks.find(p);
    if (it != peaks.end() && it->second.level >= level)
        return p;
    peaks[p] = CpaPeak{kHz, level};
    takeSlot(m_params.peakSlots, tvRowOfPosition(p), p);
    return p;
}

int CpaAvailabilityMap::AddOtherDevice(quint32 kHz)
{
    // The full 32-bit step is checked before it is narrowed to 16 bits; a frequency far outside
    // could otherwise pass as a valid position.
    const quint32 step = (kHz - quint32(m_params.firstMHz) * 1000u) / 25u;
    if (step >= m_params.gridMap.size())
        return -1;
    const quint16 p = static_cast<quint16>(step);
    const int row = tvRowOfPosition(p);
    if (row < static_cast<int>(m_params.tvChannels.size())
        && m_params.tvChannels[static_cast<size_t>(row)].selectEnable == 0)
        return -2;
    if (otherDevices.count(p))
        return -1;
    otherDevices.emplace(p, kHz);
    takeSlot(m_params.otherDeviceSlots, row, p);
    return p;
}

void CpaAvailabilityMap::RemoveOtherDevice(quint16 position)
{
    auto it = otherDevices.find(position);
    if (it == otherDevices.end())
        return;
    const int row = tvRowOfPosition(position);
    if (row >= 0 && row < static_cast<int>(m_params.otherDeviceSlots.size())) {
        qint32& slot = m_params.otherDeviceSlots[static_cast<size_t>(row)];
        // The slot changes only if it names the removed device. The map is sorted, so the next
        // entry is the new lowest if it lies in the same row: with devices at 40 and 47, removing
        // 40 turns the slot from 41 into 48. This must precede the erase, which invalidates the
        // iterator.
        if (slot == position + 1) {
            auto next = std::next(it);
            slot = next != otherDevices.end() && tvRowOfPosition(next->first) == row ? next->first + 1 : 0;
        }
    }
    otherDevices.erase(it);
}

void CpaAvailabilityMap::RemoveAllOtherDevices()
{
    otherDevices.clear();
    m_params.otherDeviceSlots.assign(static_cast<size_t>(std::max(0, m_params.tvChannelCount)) + 1, 0);
}

