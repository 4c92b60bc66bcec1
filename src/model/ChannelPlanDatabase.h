#pragma once
// The region's custom channel-plan databases: the custom twins of the
// channel-plan (CHP_format), adviser (CPA_format) and TV-channel (TV_CHANNEL)
// files. A short-lived object built where it is needed: it reads the
// region's custom sources from the configuration, builds and compares custom
// blocks, exports and imports ".src" files and writes plans into the tables.
//
// Every value that comes from a database or a file reaches SQL as a bound
// parameter. UI thread only.
#include "model/CustomPlanBlocks.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QIODevice;
class QFile;
class CDataManager;
class ChannelPlanTree;
class ModelHost;
namespace platform { class DatabaseConnection; class DatabaseError; }

// The progress window of the custom channel-plan dialog (0 to 100).
class CustomPlanProgress {
public:
    virtual ~CustomPlanProgress() = default;
    virtual void SetPosition(int position) = 0; // repaints at once
};

// Handles every waiting message of the thread; returns 0.
int PumpMessages();

class ChannelPlanDatabase {
public:
    struct BandInfo {
        QString bandName;
        std::uint8_t bandIndex = 0;
        std::uint8_t maxGroupIndex = 0;
    };

    // The data manager's host and channel-plan tree serve the object while it lives.
    explicit ChannelPlanDatabase(const CDataManager& data);
    ~ChannelPlanDatabase();
    ChannelPlanDatabase(const ChannelPlanDatabase&) = delete;
    ChannelPlanDatabase& operator=(const ChannelPlanDatabase&) = delete;

    // ---- Connections and queries --------------------------------------
    void Reset();
    void ClearFileList();
    void CloseFiles();
    int Open(int useChannelPlan, int useAdviser); // 1 opened, 0 failed
    void Close();
    void CollectCustomModels();
    QString GetBandBlockName(std::uint8_t code);
    int CountEnabledChannels(std::uint8_t code);   // rows; -1 none or error; 0 cannot open
    int LoadBandInfo(std::uint8_t blockCode, std::uint8_t bandCode);
    int GetMaxCpaGroupIndex(std::uint8_t bandCode); // 0..255; -1 no row or error
    int CountTvChannelsOfSources();                 // 1 done, 0 error
    int CountTvChannelsOfBand(std::uint8_t bandCode);
    // 1 enabled channels exist, 0 none, -1 error. Fills workImage's groups
    // from C01..C12 when fillGroups.
    int ReadGroupsFromDatabase(std::uint8_t code, int fillGroups, int useChannelPlan, int useAdviser, int presetsOnly);
    int ReadTvChannelUse(std::uint8_t code);        // 1 done, -1 error

    // ---- ".src" exchange files ----------------------------------------
    int ExportSrcFiles(const QString& folder, const QString& customName);
    int BuildCustomBlock(int useChannelPlan, const QString& folder, const QString& customName, std::uint8_t code,
                         int useAdviser);
    int ReadSourceFile(int kind, const QString& path, const QString& folder, const QString& customName,
                       int withUserList);
    int ExtractFromSettingsFile(const QString& path, const QString& folder, const QString& customName);
    int ExtractFromCpaFile(const QString& path, const QString& folder, const QString& customName, int withUserList);
    int WriteSrcFromBlock(QIODevice& file, const QString& folder, const QString& customName);
    int ImportSrcFiles();
    int ImportOneSrcFile(const QString& path);
    int OpenImportFile(const QString& path);
    int ReadImportHeader(QIODevice& file);
    int ReadImportBody(int fileIndex);
    int ClassifyImportedPlan(int k);
    int HasUsableUserChannel(int k);

    // ---- Writing plans into the databases -----------------------------
    int WriteUserGroups(int k);
    int DeleteUserGroups(std::uint8_t code);
    int InsertUserGroup(int k, int g, std::uint8_t block);
    int ApplyTvChannelRules(int k);
    int EnableAllChannels(std::uint8_t code);
    int ResetBandBlockToDefault(std::uint8_t code);
    int IsFrequencyUsable(int k, double mhz);

    // ---- Custom blocks and comparisons --------------------------------
    // 0 written, -1 building a block failed, -2 opening failed. A null file
    // builds the blocks without writing them.
    int WriteCustomBlocks(QIODevice* file, const QString& customName, int useChannelPlan, int useAdviser);
    // 0 same (or skipped), -1 different, -2 database error. Bit 0 of flags
    // is set when the block carries a custom plan.
    int ReadCustomBlocks(int& flags, QIODevice& file, int i, int checkRegion, int useChannelPlan, int useAdviser);
    // `payload`: the command-26 reply after the frame's 7 head bytes.
    // 0 same, -1 different (or too short), -2 database error (reported).
    int CheckDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination);

    // ---- Progress -----------------------------------------------------
    void SetProgressWindow(std::unique_ptr<CustomPlanProgress> window);
    void SetProgress(int position);

    // The connections, for the custom channel-plan dialog's own statements
    // (null or closed when not open).
    platform::DatabaseConnection* channelPlanConnection() const { return m_chp.get(); }
    platform::DatabaseConnection* adviserConnection() const { return m_cpa.get(); }
    platform::DatabaseConnection* tvChannelConnection() const { return m_tv.get(); }

    // Position of a band-block code among the sources, -1 when none.
    int SourcePosition(std::uint8_t code) const;

    // ---- State read and written by the custom channel-plan dialog ------
    std::uint8_t sourceCount = 0;
    std::uint8_t sourceCodes[kCustomPlanMaxSources] = {};
    QString bandBlockNames[kCustomPlanMaxSources];
    QString sourceNames[kCustomPlanMaxSources];
    QHash<std::uint8_t, std::uint8_t> sourceMap;    // code -> region
    QHash<std::uint8_t, QString> nameMap;           // code -> band-block name
    QHash<std::uint8_t, std::uint8_t> positionMap;  // code -> source position
    QHash<std::uint8_t, std::uint8_t> tvCountMap;   // code -> TV_CHANNEL rows
    QHash<std::uint8_t, BandInfo> bandInfoMap;      // band code -> band info
    std::vector<std::uint8_t> importCodes;
    std::vector<std::uint8_t> exportCodes;
    int exportCount = 0;
    QStringList importPaths;
    std::vector<std::unique_ptr<QFile>> importFiles;
    std::vector<std::unique_ptr<CustomPlanImage>> importImages;
    CustomPlanImage workImage{};
    QString importedPaths[kCustomPlanMaxSources];
    QString exportedPaths[kCustomPlanMaxSources];
    QStringList userLists[kCustomPlanMaxSources];
    int importedCount = 0;
    int importedSourcePositions[kCustomPlanMaxSources] = {};
    int progressPosition = 0;
    int unusable[kCustomPlanMaxSources] = {};
    int unusableAtStart[kCustomPlanMaxSources] = {};
    int unusableCandidate[kCustomPlanMaxSources] = {};

private:
    enum class Table { ChannelPlan, Adviser };
    platform::DatabaseConnection* tableConnection(Table table) const;
    static QString tableName(Table table);
    // A statement that changes rows: in its own transaction, unless the import
    // holds one open batch over the whole writing step. Throws on error.
    void write(platform::DatabaseConnection& connection, const QString& sql, const QVariantList& params = {});
    // Runs a statement with one band-block code on CHP_format and CPA_format; 0 after a reported error.
    int writeBothPlanTables(const QString& sql, std::uint8_t code);
    // Reports a database error: a debugger line and the error box.
    static void report(const platform::DatabaseError& error);
    bool openConnection(std::unique_ptr<platform::DatabaseConnection>& connection, const QString& connectionString);
    struct GroupRow {
        int bandCode = 0;
        int slot = -1; // 0..23, -1 when the name gives no slot
        std::uint16_t value = 0;
    };
    // The rows of user group C<g> of a band block. Throws on a database error.
    std::vector<GroupRow> readGroupRows(Table table, std::uint8_t code, int g, bool ordered);
    int compareGroups(const CustomGroupEntry* fileGroups, Table table, std::uint8_t code, bool device, bool band3Only);
    QString exportFileName(std::uint8_t code, const QString& customName) const;
    bool writeFile(const QString& path, const QByteArray& bytes);
    void beginBatch();
    bool endBatch();

    // A box of the custom-plan dialog (error icon, OK).
    void showMessage(const QString& text, const QString& caption) const;

    const ModelHost& m_host;
    const ChannelPlanTree& m_tree;
    std::unique_ptr<platform::DatabaseConnection> m_chp;
    std::unique_ptr<platform::DatabaseConnection> m_cpa;
    std::unique_ptr<platform::DatabaseConnection> m_tv;
    std::unique_ptr<CustomPlanProgress> m_progress;
    bool m_batch = false;
};

// The device link's check of a command-26 reply: builds an object, opens the
// channel-plan database, compares and closes. 0 accepts the reply; any other
// value rejects it (a database error is caught, reported and gives -2).
int CheckDeviceCustomPlan(const CDataManager& data, std::span<const std::uint8_t> payload, std::uint8_t destination);
