#pragma once
// The adviser's frequency material of the region: target bands on a 25 kHz
// grid, TV channels mapped onto it, scan ranges with their scan steps, and
// the registered receivers. One instance per adviser dialog.
#include "model/CpaRecords.h"
#include "model/ModelHost.h"
#include "model/ParameterTableReaders.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class CDataManager;
class ChannelPlanTree;
class CpaPresetDatabase;

class CpaParameterDatabase {
public:
    // The host hears of a database error while a table is read.
    CpaParameterDatabase(const CpaPresetDatabase* presets, const ChannelPlanTree* tree, CpaParameterDbSettings settings,
                         const ModelHost& host = ModelHost::standalone());

    void Reset(CpaParameterKind kind);
    // TARGET_BAND, TV_CHANNEL or SCAN_PARAMETER of the region.
    void Load(CpaParameterKind kind);
    // From the registered receivers (g_receiverIps order, their records in
    // the data manager set here).
    void setDataManager(const CDataManager* dataManager) { m_dataManager = dataManager; }
    const CDataManager* dataManager() const { return m_dataManager; }
    const ChannelPlanTree* tree() const { return m_tree; }
    int BuildReceiverList();
    int BuildReceiverList(const std::vector<CpaReceiverSource>& receivers);

    using BandDestinations = ::BandDestinations;

    const CpaPresetDatabase* presets = nullptr;
    quint16 firstMHz = 0;
    quint16 lastMHz = 0;
    qint32 gridPoints = 0;
    std::vector<quint8> intervals; // distinct non-zero INTERVAL values, ascending
    QHash<quint16, quint8> intervalBands; // INTERVAL | SIMUKE_CODE << 8 -> BAND_CODE
    quint8 gridStep = 25;
    quint8 pointsPerMHz = 40;
    qint32 tvChannelCount = 0;
    qint32 receiverCount = 0;
    CpaFileHeader header{};
    QHash<quint8, BandDestinations> bandDestinations;
    std::vector<TargetBandRow> targetBands;
    std::vector<TvChannelRow> tvChannels; // one per TV channel plus a closing row
    std::vector<ScanReceiverEntry> receivers;
    std::vector<ScanParameterRow> scanParameters;
    std::vector<quint8> gridMap; // TV channel position of each grid point
    std::vector<quint8> availabilityMap;
    quint16 margin = 40;
    // Working arrays of the adviser, sized per TV channel + 1.
    std::vector<qint32> tvWork;
    std::vector<qint32> peakSlots;
    std::vector<qint32> otherDeviceSlots;
    std::vector<qint32> scanSlots;

private:
    ParameterTableTargets targets();

    const ModelHost& m_host;
    const ChannelPlanTree* m_tree = nullptr;
    const CDataManager* m_dataManager = nullptr;
    CpaParameterDbSettings m_settings;
};
