/*
 * Fills the adviser's tables for one region, one kind at a time. Load hands QueryParameterTable
 * pointers to this object's members, and Reset adds the working arrays that are sized by the TV
 * channel count. TV channels therefore have to be reset before scan parameters.
 */
#include "model/CpaParameterDatabase.h"

CpaParameterDatabase::CpaParameterDatabase(const CpaPresetDatabase* presetDatabase, const ChannelPlanTree* tree,
                                           CpaParameterDbSettings settings, const ModelHost& host)
    : presets(presetDatabase), m_host(host), m_tree(tree), m_settings(std::move(settings))
{
    InitCpaFileHeader(header, static_cast<quint8>(m_settings.location));
}

void CpaParameterDatabase::Reset(CpaParameterKind kind)
{
    switch (kind) {
    case CpaParameterKind::TargetBand:
        Load(kind);
        break;
    case CpaParameterKind::TvChannel:
        Load(kind);
        // Sized after Load, which delivers tvChannelCount through the tvCount pointer.
        peakSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        otherDeviceSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        break;
    case CpaParameterKind::Receivers:
        receiverCount = BuildReceiverList();
        break;
    case CpaParameterKind::ScanParameter:
        // Uses the count left by the last TV channel load; with none so far, one slot is made.
        scanSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        Load(kind);
        break;
    }
}

ParameterTableTargets CpaParameterDatabase::targets()
{
    // The pointers and the lambda refer to this object, so the result must not outlive it.
    ParameterTableTargets t;
    t.targetBands = &targetBands;
    t.bandDestinations = &bandDestinations;
    t.firstMHz = &firstMHz;
    t.lastMHz = &lastMHz;
    t.columnCount = &gridPoints;
    t.columnTv = &gridMap;
    t.availability = &availabilityMap;
    t.columnsPerMHz = pointsPerMHz;
    t.margin = margin;
    t.tvChannels = &tvChannels;
    t.tvWork = &tvWork;
    t.tvCount = &tvChannelCount;
    t.stepKHz = &gridStep;
    t.scanParameters = &scanParameters;
    t.intervals = &intervals;
    t.scanBands = &intervalBands;
    t.setDefaultInterval = [this](quint16 interval) { header.scanIntervalKhz = interval; };
    return t;
}

void CpaParameterDatabase::Load(CpaParameterKind kind)
{
    QueryParameterTable(kind, m_settings, m_host, m_tree, targets());
}

int CpaParameterDatabase::BuildReceiverList(const std::vector<CpaReceiverSource>& sources)
{
    receivers = BuildScanReceiverEntries(sources, m_tree);
    return static_cast<int>(receivers.size());
}

int CpaParameterDatabase::BuildReceiverList()
{
    // Only Reset stores the returned count in receiverCount; a direct call leaves that member
    // unchanged.
    return BuildReceiverList(RegisteredReceiverSources(m_dataManager));
}
