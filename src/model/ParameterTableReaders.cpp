/*
 * Loads the target band, TV channel and scan parameter tables of one region into containers the
 * caller supplies, and lists the registered receivers for scanning. QueryParameterTable chooses
 * database and query by table kind, then hands the open record set to the matching reader. Target
 * bands must be read before TV channels, because the channel reader measures from the first band's
 * frequency and writes into the column map the band reader sizes. Receivers come from the data
 * manager: one function copies them out of the records, another turns the copies into display
 * entries.
 */
#include "model/ParameterTableReaders.h"

#include "model/AddressTables.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/Database.h"

#include <algorithm>
#include <cstring>

namespace {

// Sets count bytes from start to value, dropping what falls outside the array.
void fillBounded(std::vector<quint8>& map, qint64 start, qint64 count, quint8 value)
{
    // Clipping keeps the original end: start -40 with count 100 fills 0 to 59. A negative count
    // fills nothing.
    const qint64 begin = std::max<qint64>(start, 0);
    const qint64 end = std::min<qint64>(start + std::max<qint64>(count, 0), static_cast<qint64>(map.size()));
    if (begin < end)
        std::fill(map.begin() + begin, map.begin() + end, value);
}

// Network order puts the first part of the address at the lowest memory address, so copying the
// bytes out works on a host of either byte order.
QString dotted(quint32 networkOrder)
{
    quint8 b[4];
    std::memcpy(b, &networkOrder, 4);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

} // namespace

// Returns the reader's result, or 0 for the receivers kind and after a database error, which is
// caught here and reported through the host.
int QueryParameterTable(CpaParameterKind kind, const CpaParameterDbSettings& settings, const ModelHost& host,
                        const ChannelPlanTree* tree, const ParameterTableTargets& targets)
{
    QString path;
    QString sql;
    const int region = settings.location;
    switch (kind) {
    case CpaParameterKind::TargetBand:
        path = settings.targetDbPath;
        // The reader detects further rows of a band by comparing BAND_INDEX with the row before,
        // so it depends on this order. The second key makes the lowest SIMUKE_CODE the band's
        // first destination.
        sql = QStringLiteral("SELECT * FROM TARGET_BAND WHERE (LOCATION_CODE = %1) ORDER BY BAND_INDEX, SIMUKE_CODE")
                  .arg(region);
        break;
    case CpaParameterKind::TvChannel:
        path = settings.tvChannelDbPath;
        sql = QStringLiteral("SELECT * FROM TV_CHANNEL WHERE (LOCATION_CODE = %1) ORDER BY TV_INDEX").arg(region);
        break;
    case CpaParameterKind::ScanParameter:
        path = settings.scanDbPath;
        sql = QStringLiteral("SELECT * FROM SCAN_PARAMETER WHERE LOCATION_CODE = %1 ORDER BY RECEIVER_TYPE, "
                             "SIMUKE_CODE, BAND_BLOCK_CODE, BAND_CODE, SCAN_INDEX")
                  .arg(region);
        break;
    case CpaParameterKind::Receivers:
        // Receivers are not read from a database; RegisteredReceiverSources gathers them.
        return 0;
    }
    try {
        ChpDbRequireName(settings.programFolder, path);
        platform::DatabaseConnection connection;
        connection.openConnectionString(ChpDbConnectionString(settings.programFolder, path));
        platform::DatabaseRecordSet rs(connection);
        rs.open(sql);
        if (kind == CpaParameterKind::TargetBand)
            return ReadTargetBandTable(rs, tree, targets);
        if (kind == CpaParameterKind::TvChannel)
            return ReadTvChannelTable(rs, targets);
        return ReadScanParameterTable(rs, targets);
    } catch (const platform::DatabaseError& error) {
        // The readers fill the targets in place, so after an error part-way they hold the rows
        // read up to then.
        ChpDbReportError(host, error);
    }
    return 0;
}

int ReadTargetBandTable(platform::DatabaseRecordSet& rs, const ChannelPlanTree* tree,
                        const ParameterTableTargets& t)
{
    // Leaves before anything is cleared, so an empty result keeps the bands loaded earlier.
    if (rs.recordCount() < 1)
        return rs.recordCount();
    std::vector<TargetBandRow>& bands = *t.targetBands;
    bands.clear();
    bands.reserve(static_cast<size_t>(rs.recordCount()));
    t.bandDestinations->clear();
    // BAND_INDEX is read as an unsigned byte, so -1 is below any value and the first row opens a
    // band.
    int lastBandIndex = -1;
    quint8 lastBandCode = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const int bandIndex = rs.getUInt8(QStringLiteral("BAND_INDEX"));
        // A repeated index adds one more destination to the open band and no new band row: two
        // rows with index 0 and codes 1 and 2 give one band with two destinations.
        if (bandIndex == lastBandIndex) {
            const quint8 code = rs.getUInt8(QStringLiteral("SIMUKE_CODE"));
            BandDestinations& d = (*t.bandDestinations)[lastBandCode];
            d.codes.push_back(code);
            // An empty name is added when there is no tree, so that names and codes keep matching
            // positions.
            d.names << (tree ? tree->Codes().codeToSimukeName.value(code) : QString());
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
            d.names << (tree ? tree->Codes().codeToSimukeName.value(row.simukeCode) : QString());
            t.bandDestinations->insert(row.bandCode, d);
            // Both values describe the band just opened; the rows that repeat its index use them
            // to find its destinations.
            lastBandIndex = bandIndex;
            lastBandCode = row.bandCode;
            bands.push_back(std::move(row));
        }
    }
    *t.firstMHz = bands.front().startFreq;
    *t.lastMHz = bands.back().endFreq;
    // A last band below the first leaves an empty range rather than a negative one.
    const int span = std::max(0, *t.lastMHz - *t.firstMHz);
    *t.columnCount = span * t.columnsPerMHz + 1;
    // The extra column closes the range: a 10 MHz span at 40 columns per MHz gives 401. The
    // availability map adds a margin on both sides and one more element, so a margin of 5 makes
    // 412.
    t.columnTv->resize(static_cast<size_t>(*t.columnCount));
    t.availability->resize(static_cast<size_t>(*t.columnCount) + 2 * t.margin + 1);
    return static_cast<int>(bands.size());
}

int ReadTvChannelTable(platform::DatabaseRecordSet& rs, const ParameterTableTargets& t)
{
    const int records = rs.recordCount();
    // As with the bands, an empty result leaves the earlier channels in place.
    if (records < 1)
        return records;
    std::vector<TvChannelRow>& tv = *t.tvChannels;
    tv.clear();
    // One element more than the records, for the closing entry written after the loop.
    tv.resize(static_cast<size_t>(records) + 1);
    t.tvWork->assign(static_cast<size_t>(records) + 1, 0);
    // Set by the target band reader; column 0 of the map stands for this frequency.
    const quint16 firstMHz = *t.firstMHz;
    qint32 axis = 0;
    int n = 0;
    // The record count also limits the loop, so that the rows cannot overrun the space reserved
    // for them.
    for (; !rs.eof() && n < records; rs.moveNext(), ++n) {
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
        row.tvChannelName = rs.getText(QStringLiteral("TV_CHANNEL_NAME"));
        // A channel reaching outside the target bands marks only what lies inside.
        fillBounded(*t.columnTv, qint64(t.columnsPerMHz) * (row.startFreq - firstMHz),
                    qint64(t.columnsPerMHz) * (row.endFreq - row.startFreq), static_cast<quint8>(n));
        // Each channel starts where the widths before it end: widths 6 and 8 give starts 0 and 6,
        // and 14 for the closing entry.
        row.axisStart = axis;
        axis += row.width;
        tv[static_cast<size_t>(n)] = std::move(row);
    }
    // The column that closes the range refers to the closing entry, whose index is n, and not to a
    // channel.
    if (!t.columnTv->empty())
        t.columnTv->back() = static_cast<quint8>(n);
    // The closing entry is the last channel shrunk to zero width at its end frequency, so code
    // that looks one entry ahead finds where the last channel stops.
    TvChannelRow closing = tv[static_cast<size_t>(n) - 1];
    closing.tvIndex = 0;
    closing.startFreq = closing.endFreq;
    closing.firstFreq = closing.endFreq;
    closing.width = 0;
    closing.selectEnable = 1;
    closing.lastIndex = 0;
    closing.axisStart = axis;
    tv[static_cast<size_t>(n)] = closing;
    // Drops the spare elements if fewer rows came than the record count promised.
    tv.resize(static_cast<size_t>(n) + 1);
    *t.stepKHz = 25;
    *t.tvCount = n;
    // The closing entry is not counted, so the vector is one longer than this.
    return n;
}

int ReadScanParameterTable(platform::DatabaseRecordSet& rs, const ParameterTableTargets& t)
{
    // Unlike the other two readers, this one clears its rows even when the result is empty. The
    // intervals list is not cleared, so steps already in it remain.
    t.scanParameters->clear();
    t.scanParameters->reserve(static_cast<size_t>(std::max(0, rs.recordCount())));
    t.scanBands->clear();
    std::vector<quint8>& intervals = *t.intervals;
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
        // A row with interval 0 offers no scan step, but it is still stored and counted below.
        if (row.interval != 0) {
            // The key holds the interval in the low byte and the destination code in the high
            // byte: interval 5 with code 2 is 0x0205.
            t.scanBands->insert(static_cast<quint16>(row.interval | row.simukeCode << 8), row.bandCode);
            // The list stays sorted and without duplicates because its last entry, the largest
            // step, becomes the default: 5, 1, 5, 2 ends as 1, 2, 5 with default 5.
            if (std::find(intervals.begin(), intervals.end(), row.interval) == intervals.end()) {
                intervals.push_back(row.interval);
                std::sort(intervals.begin(), intervals.end());
            }
        }
        t.scanParameters->push_back(std::move(row));
    }
    // Without any scan step the interval keeps its value.
    if (!intervals.empty() && t.setDefaultInterval)
        t.setDefaultInterval(intervals.back());
    return static_cast<int>(t.scanParameters->size());
}

std::vector<CpaReceiverSource> RegisteredReceiverSources(const CDataManager* dataManager)
{
    std::vector<CpaReceiverSource> sources;
    // Without a data manager the list is empty. The count is limited by the table size as well, so
    // the index stays inside the address table.
    for (int i = 0; dataManager && i < g_receiverCount && i < kAddressTableSize; ++i) {
        const ReceiverRecord* record = dataManager->Devices().FindReceiver(g_receiverIps[i]);
        // An address that has no device record is left out, so the result can be shorter than the
        // receiver count.
        if (!record)
            continue;
        CpaReceiverSource s;
        s.address = g_receiverIps[i];
        s.destinationCode = record->destinationCode;
        // Copied as raw bytes over the full field; BuildScanReceiverEntries converts them to text.
        std::memcpy(s.name, record->receiverBlock.name, sizeof s.name);
        sources.push_back(s);
    }
    return sources;
}

std::vector<ScanReceiverEntry> BuildScanReceiverEntries(const std::vector<CpaReceiverSource>& sources,
                                                        const ChannelPlanTree* tree)
{
    std::vector<ScanReceiverEntry> entries;
    entries.reserve(sources.size());
    for (const CpaReceiverSource& s : sources) {
        ScanReceiverEntry e;
        e.address = s.address;
        e.destinationCode = s.destinationCode;
        // 255 means no position, either because the code is not in the plan or because there is no
        // tree.
        e.destinationPosition = tree ? tree->Codes().codeToSimukeIndex.value(s.destinationCode, 255) : 255;
        e.name = platform::ansiFieldToString(s.name, sizeof s.name);
        // A receiver without a name is shown by its address in angle brackets, so that no entry is
        // blank.
        if (e.name.isEmpty())
            e.name = QLatin1Char('<') + dotted(s.address) + QLatin1Char('>');
        entries.push_back(std::move(e));
    }
    return entries;
}
