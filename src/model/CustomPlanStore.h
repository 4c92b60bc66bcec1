#pragma once
// The custom twins of the region's channel-plan (CHP_format), adviser
// (CPA_format) and TV-channel (TV_CHANNEL) databases: their connections, the
// queries of the custom-plan tools and the statements that change rows.
// Every value that comes from a database or a file reaches SQL as a bound
// parameter. UI thread only.
#include "model/CustomPlanState.h"

#include <QVariantList>
#include <array>
#include <memory>
#include <vector>

namespace platform {
class DatabaseConnection;
class DatabaseError;
class DatabaseRecordSet;
}

// Whether a band block has enabled channels.
enum class EnabledChannels : int { Found = 1, None = 0, DatabaseError = -1 };

// A plan in a file or a device against the databases.
enum class PlanComparison : int { Same = 0, Different = -1, DatabaseError = -2 };

// The plan table a step works on.
enum class PlanTable { ChannelPlan, Adviser };

class ModelHost;

class CustomPlanStore {
public:
    // The host hears of the databases' errors.
    CustomPlanStore(CustomPlanState& state, const ModelHost& host);
    ~CustomPlanStore();
    CustomPlanStore(const CustomPlanStore&) = delete;
    CustomPlanStore& operator=(const CustomPlanStore&) = delete;

    // The adviser table only when the channel plan's is not wanted.
    static PlanTable tableOf(bool useChannelPlan, bool useAdviser);

    // ---- Connections and queries ---------------------------------------
    bool Open(bool useChannelPlan, bool useAdviser);
    void Close();
    QString GetBandBlockName(std::uint8_t code);
    int CountEnabledChannels(std::uint8_t code);    // rows; -1 none or error; 0 cannot open
    bool LoadBandInfo(std::uint8_t blockCode, std::uint8_t bandCode);
    int GetMaxCpaGroupIndex(std::uint8_t bandCode); // 0..255; -1 no row or error
    bool CountTvChannelsOfSources();
    int CountTvChannelsOfBand(std::uint8_t bandCode);
    // Fills workImage's groups from C01..C12 when fillGroups.
    EnabledChannels ReadGroupsFromDatabase(std::uint8_t code, bool fillGroups, bool useChannelPlan, bool useAdviser,
                                           bool presetsOnly);
    bool ReadTvChannelUse(std::uint8_t code);
    // workImage as the databases hold the band block's plan, with its record
    // (region, name, counts); false after a database error or with more TV
    // channels than the image holds.
    bool BuildWorkImage(std::uint8_t code, const QString& customName, bool useChannelPlan, bool useAdviser);
    // The twelve groups of a plan against the user groups of `table`. A
    // device's plan is read in CHANNEL_INDEX order and every slot it fills
    // must be stored. Throws on a database error.
    PlanComparison compareGroups(const CustomGroupEntry* groups, PlanTable table, std::uint8_t code, bool device,
                                 bool band3Only);

    // ---- Statements that change rows -----------------------------------
    // In its own transaction, unless a batch is open. Throws on error.
    void write(platform::DatabaseConnection& connection, const QString& sql, const QVariantList& params = {});
    // One statement with a band-block code on CHP_format and CPA_format; false after a reported error.
    bool writeBothPlanTables(const QString& sql, std::uint8_t code);
    // One transaction per open connection over many statements.
    void beginBatch();
    bool endBatch();

    // A database error: a debugger line and the host's error box.
    void report(const platform::DatabaseError& error) const;

    // The connections; an absent one is a closed stand-in, so that a
    // statement on it fails with the database layer's error.
    platform::DatabaseConnection& chp() const;
    platform::DatabaseConnection& cpa() const;
    platform::DatabaseConnection& tv() const;
    platform::DatabaseConnection* channelPlanConnection() const { return m_chp.get(); }
    platform::DatabaseConnection* adviserConnection() const { return m_cpa.get(); }
    platform::DatabaseConnection* tvChannelConnection() const { return m_tv.get(); }

private:
    struct GroupRow {
        int bandCode = 0;
        int slot = -1; // 0..23, -1 when the name gives no slot
        std::uint16_t value = 0;
    };
    // The rows of user group C<g> of a band block. Throws on a database error.
    std::vector<GroupRow> readGroupRows(PlanTable table, std::uint8_t code, int g, bool ordered);
    // The rows of every user group C01..C12 of a band block in one query,
    // each group's in the order its own query gives them. Throws on a database error.
    std::array<std::vector<GroupRow>, kCustomPlanGroupCount> readAllGroupRows(PlanTable table, std::uint8_t code);
    static GroupRow groupRowOf(platform::DatabaseRecordSet& rs);
    platform::DatabaseConnection& connectionOf(PlanTable table) const;
    bool openConnection(std::unique_ptr<platform::DatabaseConnection>& connection, const QString& connectionString);

    CustomPlanState& m_state;
    const ModelHost& m_host;
    std::unique_ptr<platform::DatabaseConnection> m_chp;
    std::unique_ptr<platform::DatabaseConnection> m_cpa;
    std::unique_ptr<platform::DatabaseConnection> m_tv;
    bool m_batch = false;
};
