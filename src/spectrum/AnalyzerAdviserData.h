#pragma once
// What the analyzer takes of the adviser's stored configuration, without a
// window: scan conditions, the chosen TV channels, other devices, the
// availability map and the adviser's channels, all kept in the analyzer's
// parameter database; and the analyzer's traces as the configuration saves them.
#include "spectrum/ScanDataFile.h"

#include <QString>

#include <vector>

class ChannelPlanTree;
class CpaPresetDatabase;
class SpectrumParameterDatabase;
struct CpaConfiguration;
struct CpaFileHeader;
struct CpaTraceEntry;

// A trace of the Scan or File list with its name.
struct NamedScanTrace {
    QString name;
    ScanTrace trace;
};

class AnalyzerAdviserData {
public:
    // The saved name of a trace: at most 32 ANSI bytes, never a split character.
    static constexpr int kSavedNameBytes = 32;

    explicit AnalyzerAdviserData(SpectrumParameterDatabase& parameters) : m_parameters(parameters) {}

    // The scan conditions of the adviser's header.
    void TakeConditions(const CpaFileHeader& h);
    // The TV channels the adviser chose.
    void TakeTvChannels(const CpaConfiguration& c);
    // The adviser's other devices, each where the grid takes it.
    void TakeOtherDevices(const CpaConfiguration& c);
    // The column of an other device; -1 when the column has one, -2 when its
    // TV channel cannot be chosen, -3 off the grid.
    int AddOtherDevice(quint32 kHz);
    void ComputeAvailabilityMap();
    // The adviser's channels: as it listed them, or (fromChannelRecords) its
    // channel records that the availability map still allows.
    void TakeChannels(const CpaConfiguration& c, bool fromChannelRecords, const ChannelPlanTree* tree,
                      const CpaPresetDatabase* presets);
    // The first adviser channel of each TV channel, always after the list it indexes.
    void IndexChannels();
    // The adviser's scan peaks into the Data1 map, and `trace` from it.
    void TakePeaks(const CpaConfiguration& c, ScanTrace& trace);

    // The traces as the configuration stores them, and back.
    static std::vector<CpaTraceEntry> SaveTraces(const std::vector<NamedScanTrace>& rows);
    static std::vector<NamedScanTrace> RestoreTraces(const std::vector<CpaTraceEntry>& saved, quint8 region);

private:
    SpectrumParameterDatabase& m_parameters;
};
