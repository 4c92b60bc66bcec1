#pragma once
// The scan windows a spectrum scan asks of a receiver, built from the scan
// parameter table for one band row, and the receiver settings each window
// keeps so that the scan can put them back.
#include "model/CpaRecords.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

class CDataManager;
class CpaPresetDatabase;
class SpectrumParameterDatabase;
struct ChannelRecord;
struct ReceiverRecord;

// One band row's chosen receiver: its address (network order), -1 "Do not
// scan", -2 the first receiver, 0 no choice.
struct AnalyzerChoice {
    quint8 bandCode = 0;
    qint32 receiver = 0;
};

// The scan windows of one band row (the requested scans of a receiver), as
// Start scan of the analyzer and of step 5 build them.
struct ScanBandRequest {
    quint8 simukeCode = 0;       // the band row's destination code
    quint8 bandCode = 0;
    std::uint32_t address = 0;   // the chosen receiver
    quint8 repeatCount = 1;
    quint8 threshold = 0;
};
struct ScanTargetTables {
    const std::vector<ScanParameterRow>* scanParameters = nullptr;
    std::function<int(int simuke, int band)> mapCodeA;       // band block of (destination, band); 0 none
    std::function<int(int band)> tvIndexCount;               // TV channels of a wide band
    // Pause between appends of the wide bands (ms); 0 in tests.
    std::function<void(int ms)> pause;
};
// Appends the scan windows of `request` (receiver record `rx`) at `interval` kHz.
void AppendScanTargets(const ScanBandRequest& request, const ReceiverRecord& rx, const ChannelRecord* ch1,
                       const ChannelRecord* ch2, int interval, const ScanTargetTables& tables,
                       std::vector<ScanTargetEntry>& out);
// The receiver's own settings into `e`, put back when the scan ends.
void SaveReceiverSettings(ScanTargetEntry& e, const ReceiverRecord& rx, const ChannelRecord* ch1,
                          const ChannelRecord* ch2);
// The scan windows of every visible band row whose chosen receiver is
// registered, at the conditions' interval, as Start scan of the analyzer asks.
std::vector<ScanTargetEntry> BuildRequestedScans(const SpectrumParameterDatabase& parameters,
                                                 const std::vector<AnalyzerChoice>& choices, CDataManager& data,
                                                 const CpaPresetDatabase* presets);
