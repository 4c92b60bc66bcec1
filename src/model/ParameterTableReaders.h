#pragma once
// The readers of the region's adviser parameter tables (TARGET_BAND,
// TV_CHANNEL, SCAN_PARAMETER), shared by the adviser's and the analyzer's
// parameter databases: each owner names where the tables go.
#include "model/CpaRecords.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class ChannelPlanTree;
class CDataManager;
class ModelHost;
namespace platform { class DatabaseRecordSet; }

struct CpaParameterDbSettings {
    QString programFolder; // no trailing separator
    QString targetDbPath; // CpaTARGET
    QString tvChannelDbPath; // CpaTV_CH
    QString scanDbPath; // CpaSCAN
    int location = 1;
};

// What Reset prepares and Load reads (the receiver list is built, not read).
enum class CpaParameterKind : int { TargetBand = 0, TvChannel = 1, Receivers = 2, ScanParameter = 3 };

// Where one owner keeps what the readers fill.
struct ParameterTableTargets {
    // TARGET_BAND
    std::vector<TargetBandRow>* targetBands = nullptr;
    QHash<quint8, BandDestinations>* bandDestinations = nullptr;
    quint16* firstMHz = nullptr;
    quint16* lastMHz = nullptr;
    qint32* columnCount = nullptr;
    std::vector<quint8>* columnTv = nullptr; // TV position of each grid column
    std::vector<quint8>* availability = nullptr;
    quint8 columnsPerMHz = 40;
    quint16 margin = 40;
    // TV_CHANNEL
    std::vector<TvChannelRow>* tvChannels = nullptr; // plus a closing row
    std::vector<qint32>* tvWork = nullptr;
    qint32* tvCount = nullptr;
    quint8* stepKHz = nullptr;
    // SCAN_PARAMETER
    std::vector<ScanParameterRow>* scanParameters = nullptr;
    std::vector<quint8>* intervals = nullptr; // distinct non-zero INTERVAL values, ascending
    QHash<quint16, quint8>* scanBands = nullptr; // INTERVAL | SIMUKE_CODE << 8 -> BAND_CODE
    // Takes the largest interval (the adviser's is a packed header field).
    std::function<void(quint16)> setDefaultInterval;
};

// Runs the table's query of the region and its reader; a database error
// goes to the host and leaves what was read so far. Returns the reader's count.
int QueryParameterTable(CpaParameterKind kind, const CpaParameterDbSettings& settings, const ModelHost& host,
                        const ChannelPlanTree* tree, const ParameterTableTargets& targets);

int ReadTargetBandTable(platform::DatabaseRecordSet& rs, const ChannelPlanTree* tree,
                        const ParameterTableTargets& targets);
int ReadTvChannelTable(platform::DatabaseRecordSet& rs, const ParameterTableTargets& targets);
int ReadScanParameterTable(platform::DatabaseRecordSet& rs, const ParameterTableTargets& targets);

// One registered receiver as the receiver lists take it.
struct CpaReceiverSource {
    quint32 address = 0; // network order
    quint8 destinationCode = 0;
    char name[16] = {};
};

// The registered receivers in g_receiverIps order (those with a record).
std::vector<CpaReceiverSource> RegisteredReceiverSources(const CDataManager* dataManager);
// Entries with the destination position (255 none) and the name, or
// "<dotted address>" when it is empty.
std::vector<ScanReceiverEntry> BuildScanReceiverEntries(const std::vector<CpaReceiverSource>& sources,
                                                        const ChannelPlanTree* tree);
