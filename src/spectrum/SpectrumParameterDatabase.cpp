/*
 * Holds the analyzer's tables and fills them on request. SetSources comes first, then Load picks a
 * table: QueryTable hands the reader targets(), mostly pointers to this object's members, while
 * the receiver list is built from the data manager. Table 1 has to be loaded before table 3, which
 * sizes the trace maps from tvCount.
 */
#include "spectrum/SpectrumParameterDatabase.h"

#include "model/ModelHost.h"

SpectrumParameterDatabase::SpectrumParameterDatabase()
    : liveMap(std::make_unique<SpectrumTraceMap>())
    , data1Map(std::make_unique<SpectrumTraceMap>())
    , data2Map(std::make_unique<SpectrumTraceMap>())
{
    InitSpectrumScanConditions(conditions, 0);
}

void SpectrumParameterDatabase::SetSources(const CpaPresetDatabase* presetDatabase, const ChannelPlanTree* tree,
                                           const CDataManager* dataManager, CpaParameterDbSettings settings,
                                           const ModelHost* host)
{
    presets = presetDatabase;
    m_tree = tree;
    m_dataManager = dataManager;
    m_settings = std::move(settings);
    m_host = host;
    // Read from m_settings because the parameter was moved from above; the cast keeps only the low
    // 8 bits.
    conditions.region = static_cast<quint8>(m_settings.location);
}

ParameterTableTargets SpectrumParameterDatabase::targets()
{
    ParameterTableTargets t;
    t.targetBands = &targetBands;
    t.bandDestinations = &bandDestinations;
    t.firstMHz = &firstMHz;
    t.lastMHz = &lastMHz;
    t.columnCount = &columnCount;
    t.columnTv = &columnTv;
    t.availability = &availability;
    t.columnsPerMHz = columnsPerMHz;
    t.margin = marginColumns;
    t.tvChannels = &tvChannels;
    t.tvWork = &tvWork;
    t.tvCount = &tvCount;
    t.stepKHz = &stepKHz;
    t.scanParameters = &scanParameters;
    t.intervals = &intervals;
    t.scanBands = &scanBands;
    t.setDefaultInterval = [this](quint16 interval) { conditions.intervalKHz = interval; };
    return t;
}

int SpectrumParameterDatabase::Load(int table)
{
    switch (table) {
    case 0:
        QueryTable(0, m_settings.programFolder);
        return static_cast<int>(targetBands.size());
    case 1:
        QueryTable(1, m_settings.programFolder);
        // Sized after the query, which gets tvCount as a target. There is one slot more than the
        // count, all reset to -1 for none: 50 channels give 51 entries.
        tvOtherDevices.assign(static_cast<size_t>(tvCount) + 1, -1);
        adviserChannelFirstIndex.assign(static_cast<size_t>(tvCount) + 1, -1);
        return tvCount;
    case 2:
        receiverCount = BuildReceiverList();
        return receiverCount;
    case 3:
        for (SpectrumTraceMap* map : {liveMap.get(), data1Map.get(), data2Map.get()})
            map->resizeTvTable(tvCount);
        QueryTable(3, m_settings.programFolder);
        return static_cast<int>(scanParameters.size());
    default:
        return 0;
    }
}

int SpectrumParameterDatabase::QueryTable(int table, const QString& programFolder)
{
    // Table 2 is refused as well, since receivers come from BuildReceiverList.
    if (table != 0 && table != 1 && table != 3)
        return 0;
    // The folder is replaced in a copy, so a query on another folder leaves m_settings as it was.
    CpaParameterDbSettings settings = m_settings;
    settings.programFolder = programFolder;
    QueryParameterTable(static_cast<CpaParameterKind>(table), settings, m_host ? *m_host : ModelHost::standalone(),
                        m_tree, targets());
    // The result is 0 even after a query; Load takes its counts from the members instead.
    return 0;
}

int SpectrumParameterDatabase::BuildReceiverList(const std::vector<CpaReceiverSource>& sources)
{
    receivers = BuildScanReceiverEntries(sources, m_tree);
    return static_cast<int>(receivers.size());
}

int SpectrumParameterDatabase::BuildReceiverList()
{
    return BuildReceiverList(RegisteredReceiverSources(m_dataManager));
}
