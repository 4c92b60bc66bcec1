#include "model/CpaParameterDatabase.h"

#include "model/AddressTables.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <cstring>

namespace {

// Sets count bytes from start to value, dropping what falls outside the map.
void fillBounded(std::vector<quint8>& map, qint64 start, qint64 count, quint8 value)
{
    const qint64 begin = std::max<qint64>(start, 0);
    const qint64 end = std::min<qint64>(start + std::max<qint64>(count, 0), static_cast<qint64>(map.size()));
    if (begin < end)
        std::fill(map.begin() + begin, map.begin() + end, value);
}

QString dotted(quint32 networkOrder)
{
    quint8 b[4];
    std::memcpy(b, &networkOrder, 4);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

} // namespace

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
        peakSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        otherDeviceSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        break;
    case CpaParameterKind::Receivers:
        receiverCount = BuildReceiverList();
        break;
    case CpaParameterKind::ScanParameter:
        scanSlots.assign(static_cast<size_t>(tvChannelCount) + 1, 0);
        Load(kind);
        break;
    }
}

void CpaParameterDatabase::Load(CpaParameterKind kind)
{
    QString path;
    QString sql;
    const int region = m_settings.location;
    switch (kind) {
    case CpaParameterKind::TargetBand:
        path = m_settings.targetDbPath;
        sql = QStringLiteral("SELECT * FROM TARGET_BAND WHERE (LOCATION_CODE = %1) ORDER BY BAND_INDEX, SIMUKE_CODE")
                  .arg(region);
        break;
    case CpaParameterKind::TvChannel:
        path = m_settings.tvChannelDbPath;
        sql = QStringLiteral("SELECT * FROM TV_CHANNEL WHERE (LOCATION_CODE = %1) ORDER BY TV_INDEX").arg(region);
        break;
    case CpaParameterKind::ScanParameter:
        path = m_settings.scanDbPath;
        sql = QStringLiteral("SELECT * FROM SCAN_PARAMETER WHERE LOCATION_CODE = %1 ORDER BY RECEIVER_TYPE, "
                             "SIMUKE_CODE, BAND_BLOCK_CODE, BAND_CODE, SCAN_INDEX")
                  .arg(region);
        break;
    case CpaParameterKind::Receivers:
        return;
    }
    try {
        platform::DatabaseConnection connection;
        connection.openConnectionString(ChpDbConnectionString(m_settings.programFolder, path));
        platform::DatabaseRecordSet rs(connection);
        rs.open(sql);
        if (kind == CpaParameterKind::TargetBand)
            readTargetBands(rs);
        else if (kind == CpaParameterKind::TvChannel)
            readTvChannels(rs);
        else
            readScanParameters(rs);
    } catch (const platform::DatabaseError& error) {
        ChpDbReportError(m_host, error);
    }
}

void CpaParameterDatabase::readTargetBands(platform::DatabaseRecordSet& rs)
{
    if (rs.recordCount() < 1)
        return;
    targetBands.clear();
    targetBands.reserve(static_cast<size_t>(rs.recordCount()));
    bandDestinations.clear();
    int lastBandIndex = -1;
    quint8 lastBandCode = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const int bandIndex = rs.getUInt8(QStringLiteral("BAND_INDEX"));
        if (bandIndex == lastBandIndex) {
            const quint8 code = rs.getUInt8(QStringLiteral("SIMUKE_CODE"));
            BandDestinations& d = bandDestinations[lastBandCode];
            d.codes.push_back(code);
            d.names << (m_tree ? m_tree->codeToSimukeName.value(code) : QString());
            continue;
        }
        TargetBandRow row;
        row.locationCode = rs.getUInt8(QStringLiteral("LOCATION_CODE"));
        row.simukeCode = rs.getUInt8(QStringLiteral("SIMUKE_CODE"));
        row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
        row.bandNameRange = rs.getText(QStringLiteral("BAND_NAME_RANGE"));
        row.startFreq = rs.getUInt16(QStringLiteral("START_FREQ"));
        row.startGuard = rs.getUInt16(QStringLiteral("START_GUARD"));
        row.endFreq = rs.getUInt16(QStringLiteral("END_FREQ"));
        row.endGuard = rs.getUInt16(QStringLiteral("END_GUARD"));
        if (bandIndex > lastBandIndex) {
            row.bandIndex = static_cast<quint8>(bandIndex);
            BandDestinations d;
            d.codes.push_back(row.simukeCode);
            d.names << (m_tree ? m_tree->codeToSimukeName.value(row.simukeCode) : QString());
            bandDestinations.insert(row.bandCode, d);
            lastBandIndex = bandIndex;
            lastBandCode = row.bandCode;
            targetBands.push_back(std::move(row));
        }
    }
    firstMHz = targetBands.front().startFreq;
    lastMHz = targetBands.back().endFreq;
    // A last band below the first leaves an empty range rather than a negative one.
    const int span = std::max(0, lastMHz - firstMHz);
    gridPoints = span * pointsPerMHz + 1;
    gridMap.resize(static_cast<size_t>(gridPoints));
    mhzMap.resize(static_cast<size_t>(span));
    availabilityMap.resize(static_cast<size_t>(gridPoints) + 2 * margin + 1);
}

void CpaParameterDatabase::readTvChannels(platform::DatabaseRecordSet& rs)
{
    const int records = rs.recordCount();
    if (records < 1)
        return;
    tvChannels.clear();
    tvChannels.resize(static_cast<size_t>(records) + 1);
    tvWork.assign(static_cast<size_t>(records) + 1, 0);
    int n = 0;
    for (; !rs.eof(); rs.moveNext(), ++n) {
        TvChannelRow row;
        row.tvIndex = rs.getUInt8(QStringLiteral("TV_INDEX"));
        row.startFreq = rs.getUInt16(QStringLiteral("START_FREQ"));
        row.endFreq = rs.getUInt16(QStringLiteral("END_FREQ"));
        row.width = rs.getUInt8(QStringLiteral("WIDTH"));
        row.selectEnable = rs.getInt32(QStringLiteral("SELECT_ENABLE"));
        row.locationCode = rs.getUInt8(QStringLiteral("LOCATION_CODE"));
        row.bandBlockCode = rs.getUInt8(QStringLiteral("BAND_BLOCK_CODE"));
        row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
        row.groupIndex = rs.getUInt8(QStringLiteral("GROUP_INDEX"));
        row.firstFreq = rs.getFloat(QStringLiteral("FIRST_FREQ"));
        row.freqStep = rs.getUInt8(QStringLiteral("FREQ_STEP"));
        row.lastIndex = rs.getUInt16(QStringLiteral("LAST_INDEX"));
        row.freqOffset = rs.getUInt16(QStringLiteral("FREQ_OFFSET"));
        row.tvChannelName = rs.getText(QStringLiteral("TV_CHANNEL_NAME"));
        // A channel reaching outside the target bands marks only what lies inside.
        fillBounded(gridMap, qint64(pointsPerMHz) * (row.startFreq - firstMHz),
                    qint64(pointsPerMHz) * (row.endFreq - row.startFreq), static_cast<quint8>(n));
        fillBounded(mhzMap, qint64(row.startFreq) - row.freqOffset, row.width, static_cast<quint8>(n));
        widthSum += row.width;
        tvChannels[static_cast<size_t>(n)] = std::move(row);
    }
    if (!gridMap.empty())
        gridMap.back() = static_cast<quint8>(n);
    TvChannelRow closing = tvChannels[static_cast<size_t>(n) - 1];
    closing.tvIndex = 0;
    closing.startFreq = closing.endFreq;
    closing.firstFreq = closing.endFreq;
    closing.width = 0;
    closing.selectEnable = 1;
    closing.lastIndex = 0;
    tvChannels[static_cast<size_t>(n)] = closing;
    gridStep = 25;
    tvChannelCount = n;
}

void CpaParameterDatabase::readScanParameters(platform::DatabaseRecordSet& rs)
{
    scanParameters.clear();
    scanParameters.reserve(static_cast<size_t>(rs.recordCount()));
    intervalBands.clear();
    for (; !rs.eof(); rs.moveNext()) {
        ScanParameterRow row;
        row.locationCode = rs.getUInt8(QStringLiteral("LOCATION_CODE"));
        row.simukeCode = rs.getUInt8(QStringLiteral("SIMUKE_CODE"));
        row.bandBlockCode = rs.getUInt8(QStringLiteral("BAND_BLOCK_CODE"));
        row.bandCode = rs.getUInt8(QStringLiteral("BAND_CODE"));
        row.scanIndex = rs.getUInt8(QStringLiteral("SCAN_INDEX"));
        row.groupIndex = rs.getUInt8(QStringLiteral("GROUP_INDEX"));
        row.interval = rs.getUInt8(QStringLiteral("INTERVAL"));
        row.startCh = rs.getUInt16(QStringLiteral("START_CH"));
        row.endCh = rs.getUInt16(QStringLiteral("END_CH"));
        row.bandName = rs.getText(QStringLiteral("BAND_NAME"));
        row.groupName = rs.getText(QStringLiteral("GROUP_NAME"));
        if (row.interval != 0) {
            intervalBands.insert(static_cast<quint16>(row.interval | row.simukeCode << 8), row.bandCode);
            if (std::find(intervals.begin(), intervals.end(), row.interval) == intervals.end()) {
                intervals.push_back(row.interval);
                std::sort(intervals.begin(), intervals.end());
            }
        }
        scanParameters.push_back(std::move(row));
    }
    // Without any scan step the header keeps its interval.
    if (!intervals.empty())
        header.scanIntervalKhz = intervals.back();
}

int CpaParameterDatabase::BuildReceiverList(const std::vector<CpaReceiverSource>& sources)
{
    receivers.clear();
    receivers.reserve(sources.size());
    for (const CpaReceiverSource& s : sources) {
        ScanReceiverEntry e;
        e.address = s.address;
        e.destinationCode = s.destinationCode;
        e.destinationPosition = m_tree ? m_tree->codeToSimukeIndex.value(s.destinationCode, 255) : 255;
        e.name = platform::ansiFieldToString(s.name, sizeof s.name);
        if (e.name.isEmpty())
            e.name = QLatin1Char('<') + dotted(s.address) + QLatin1Char('>');
        receivers.push_back(std::move(e));
    }
    return static_cast<int>(receivers.size());
}

int CpaParameterDatabase::BuildReceiverList()
{
    std::vector<CpaReceiverSource> sources;
    for (int i = 0; m_dataManager && i < g_receiverCount && i < kAddressTableSize; ++i) {
        const ReceiverRecord* record = m_dataManager->FindReceiver(g_receiverIps[i]);
        if (!record)
            continue;
        CpaReceiverSource s;
        s.address = g_receiverIps[i];
        s.destinationCode = record->destinationCode;
        std::memcpy(s.name, record->receiverBlock.name, sizeof s.name);
        sources.push_back(s);
    }
    return BuildReceiverList(sources);
}
