#pragma once
// The analyzer's view of the region's parameter tables: the 25 kHz grid,
// the TV channel of every column, the scan ranges and intervals, the
// registered receivers and the analyzer's scan conditions. The tables are
// read by the readers the adviser's parameter database uses too.
#include "model/ParameterTableReaders.h"
#include "spectrum/SpectrumScanConditions.h"
#include "spectrum/SpectrumTraceMap.h"

#include <QHash>
#include <map>
#include <memory>
#include <vector>

class CDataManager;
class ChannelPlanTree;
class CpaPresetDatabase;
class ModelHost;

class SpectrumParameterDatabase {
public:
    SpectrumParameterDatabase();
    SpectrumParameterDatabase(const SpectrumParameterDatabase&) = delete;
    SpectrumParameterDatabase& operator=(const SpectrumParameterDatabase&) = delete;

    // Set by the analyzer window before the first load.
    void SetSources(const CpaPresetDatabase* presets, const ChannelPlanTree* tree, const CDataManager* dataManager,
                    CpaParameterDbSettings settings, const ModelHost* host);

    // 0 TARGET_BAND, 1 TV_CHANNEL, 2 the receiver list, 3 SCAN_PARAMETER.
    int Load(int table);
    int QueryTable(int table, const QString& programFolder);
    int BuildReceiverList();
    int BuildReceiverList(const std::vector<CpaReceiverSource>& sources);

    const CpaPresetDatabase* presets = nullptr;
    quint16 firstMHz = 0;
    quint16 lastMHz = 0;
    qint32 columnCount = 0;
    std::vector<quint8> intervals;
    QHash<quint16, quint8> scanBands; // destination x 256 + INTERVAL -> BAND_CODE
    quint8 stepKHz = 25;
    quint8 columnsPerMHz = 40;
    qint32 tvCount = 0;
    qint32 receiverCount = 0;
    SpectrumScanConditions conditions{};
    QHash<quint8, BandDestinations> bandDestinations;
    std::vector<TargetBandRow> targetBands;
    std::vector<TargetBandRow> visibleBands;
    std::vector<TvChannelRow> tvChannels; // tvCount + a closing row
    std::vector<ScanReceiverEntry> receivers;
    std::vector<ScanParameterRow> scanParameters;
    std::vector<quint8> columnTv;
    std::vector<quint8> availability;
    quint16 marginColumns = 40;

    // Working tables of the analyzer window.
    std::vector<ScanTargetEntry> scanTargets;
    std::unique_ptr<SpectrumTraceMap> liveMap;
    std::unique_ptr<SpectrumTraceMap> data1Map;
    std::unique_ptr<SpectrumTraceMap> data2Map;
    std::map<quint16, quint32> otherDevices; // grid column -> kHz
    std::vector<qint32> tvOtherDevices; // per TV channel + 1: lowest column, -1 none
    std::vector<const CpaFormatRow*> adviserChannels;
    std::vector<qint32> adviserChannelFirstIndex; // per TV channel + 1: first index into adviserChannels, -1 none
    std::vector<qint32> tvWork; // sized by the TV_CHANNEL reader
    std::vector<quint8> selectedTvIndexes; // TV_INDEX of each TV channel the adviser avoids

private:
    ParameterTableTargets targets();

    const ChannelPlanTree* m_tree = nullptr;
    const CDataManager* m_dataManager = nullptr;
    const ModelHost* m_host = nullptr;
    CpaParameterDbSettings m_settings;
};
