#pragma once
// What occupies the adviser's range (other devices, scan peaks) and the
// availability map built from it: one byte per 25 kHz step from the range
// start (with its margin), 0 where a band edge, a chosen TV channel, an
// other device or a peak above the threshold, each with its guard, blocks it.
#include "model/CpaParameterDatabase.h"

#include <map>
#include <vector>

struct CpaPeak {
    quint32 kHz = 0;
    quint8 level = 0;
};

class CpaAvailabilityMap {
public:
    explicit CpaAvailabilityMap(CpaParameterDatabase& params);

    // The map anew from the chosen bands and TV rows and what the header enables.
    void Compute(const std::vector<TargetBandRow>& selectedBands, const std::vector<int>& selectedTvRows);
    bool IsFrequencyAvailable(quint32 kHz) const;
    quint16 AddScanPeak(quint32 kHz, quint8 level);
    void ResetPeaks();
    // Step 4: the position, -1 already entered (or outside the range), -2 in
    // a TV channel that cannot be selected.
    int AddOtherDevice(quint32 kHz);
    void RemoveOtherDevice(quint16 position);
    void RemoveAllOtherDevices();
    // The step of a frequency counted from the range start (no margin).
    quint16 PositionOf(quint32 kHz) const;

    std::map<quint16, quint32> otherDevices; // position -> kHz
    std::map<quint16, CpaPeak> peaks; // position -> peak

private:
    int tvRowOfPosition(quint32 position) const;

    CpaParameterDatabase& m_params;
};
