#pragma once
// The region's custom channel-plan databases: the custom twins of the
// channel-plan (CHP_format), adviser (CPA_format) and TV-channel (TV_CHANNEL)
// files. A short-lived object built where it is needed: it reads the
// region's custom sources from the configuration, and its callers build and
// compare custom blocks, export and import ".src" files and write plans into
// the tables through it. It keeps the working state itself and hands each
// concern to a class of its own: the connections and queries, the ".src"
// exchange, the plan writer, the settings-file blocks, the device-plan check.
#include "model/CustomBlockFiles.h"
#include "model/CustomPlanState.h"
#include "model/CustomPlanStore.h"
#include "model/CustomPlanWriter.h"
#include "model/DevicePlanCheck.h"
#include "model/SrcFileExchange.h"

#include <span>

class CDataManager;

// Handles every waiting message of the thread; returns 0.
int PumpMessages();

class ChannelPlanDatabase : public CustomPlanState {
public:
    using BandInfo = CustomPlanBandInfo;

    // The data manager's host and channel-plan tree serve the object while it lives.
    explicit ChannelPlanDatabase(const CDataManager& data);
    // Knows the sources but does not look up their band-block names and
    // enabled-channel counts: writing the custom blocks needs neither.
    struct SourcesOnly {};
    ChannelPlanDatabase(const CDataManager& data, SourcesOnly);
    ~ChannelPlanDatabase();

    // ---- Connections and queries --------------------------------------
    void Reset();
    void ClearFileList() { m_exchange.ClearFileList(); }
    void CloseFiles() { m_exchange.CloseFiles(); }
    bool Open(bool useChannelPlan, bool useAdviser) { return m_store.Open(useChannelPlan, useAdviser); }
    void Close() { m_store.Close(); }
    void CollectCustomModels();
    QString GetBandBlockName(std::uint8_t code) { return m_store.GetBandBlockName(code); }
    int CountEnabledChannels(std::uint8_t code) { return m_store.CountEnabledChannels(code); }
    bool LoadBandInfo(std::uint8_t blockCode, std::uint8_t bandCode) { return m_store.LoadBandInfo(blockCode, bandCode); }
    int GetMaxCpaGroupIndex(std::uint8_t bandCode) { return m_store.GetMaxCpaGroupIndex(bandCode); }
    bool CountTvChannelsOfSources() { return m_store.CountTvChannelsOfSources(); }
    int CountTvChannelsOfBand(std::uint8_t bandCode) { return m_store.CountTvChannelsOfBand(bandCode); }
    EnabledChannels ReadGroupsFromDatabase(std::uint8_t code, bool fillGroups, bool useChannelPlan, bool useAdviser,
                                           bool presetsOnly)
    {
        return m_store.ReadGroupsFromDatabase(code, fillGroups, useChannelPlan, useAdviser, presetsOnly);
    }
    bool ReadTvChannelUse(std::uint8_t code) { return m_store.ReadTvChannelUse(code); }

    // ---- ".src" exchange files ----------------------------------------
    bool ExportSrcFiles(const QString& folder, const QString& customName)
    {
        return m_exchange.ExportSrcFiles(folder, customName);
    }
    bool BuildCustomBlock(bool useChannelPlan, const QString& folder, const QString& customName, std::uint8_t code,
                          bool useAdviser)
    {
        return m_exchange.BuildCustomBlock(useChannelPlan, folder, customName, code, useAdviser);
    }
    bool ReadSourceFile(SourceFileKind kind, const QString& path, const QString& folder, const QString& customName,
                        bool withUserList)
    {
        return m_exchange.ReadSourceFile(kind, path, folder, customName, withUserList);
    }
    bool ExtractFromSettingsFile(const QString& path, const QString& folder, const QString& customName)
    {
        return m_exchange.ExtractFromSettingsFile(path, folder, customName);
    }
    bool ExtractFromCpaFile(const QString& path, const QString& folder, const QString& customName, bool withUserList)
    {
        return m_exchange.ExtractFromCpaFile(path, folder, customName, withUserList);
    }
    bool WriteSrcFromBlock(QIODevice& file, const QString& folder, const QString& customName)
    {
        return m_exchange.WriteSrcFromBlock(file, folder, customName);
    }
    bool ImportSrcFiles() { return m_exchange.ImportSrcFiles(); }
    bool ImportOneSrcFile(const QString& path) { return m_exchange.ImportOneSrcFile(path); }
    bool OpenImportFile(const QString& path) { return m_exchange.OpenImportFile(path); }
    bool ReadImportHeader(QIODevice& file) { return m_exchange.ReadImportHeader(file); }
    bool ReadImportBody(int fileIndex) { return m_exchange.ReadImportBody(fileIndex); }
    ImportedPlanUse ClassifyImportedPlan(int k) const { return m_exchange.ClassifyImportedPlan(k); }
    bool HasUsableUserChannel(int k) { return m_exchange.HasUsableUserChannel(k); }

    // ---- Writing plans into the databases -----------------------------
    bool WriteUserGroups(int k) { return m_writer.WriteUserGroups(k); }
    bool DeleteUserGroups(std::uint8_t code) { return m_writer.DeleteUserGroups(code); }
    bool InsertUserGroup(int k, int g, std::uint8_t block) { return m_writer.InsertUserGroup(k, g, block); }
    bool ApplyTvChannelRules(int k) { return m_writer.ApplyTvChannelRules(k); }
    bool EnableAllChannels(std::uint8_t code) { return m_writer.EnableAllChannels(code); }
    bool ResetBandBlockToDefault(std::uint8_t code) { return m_writer.ResetBandBlockToDefault(code); }
    bool IsFrequencyUsable(int k, double mhz) { return m_writer.IsFrequencyUsable(k, mhz); }

    // ---- Custom blocks and comparisons --------------------------------
    BlockWriting WriteCustomBlocks(QIODevice* file, const QString& customName, bool useChannelPlan, bool useAdviser)
    {
        return m_blocks.WriteCustomBlocks(file, customName, useChannelPlan, useAdviser);
    }
    PlanComparison ReadCustomBlocks(int& flags, QIODevice& file, int i, bool checkRegion, bool useChannelPlan,
                                    bool useAdviser)
    {
        return m_blocks.ReadCustomBlocks(flags, file, i, checkRegion, useChannelPlan, useAdviser);
    }
    PlanComparison CheckDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination)
    {
        return m_deviceCheck.CheckDeviceCustomPlan(payload, destination);
    }

    // The connections, for the custom channel-plan dialog's own statements
    // (null or closed when not open).
    platform::DatabaseConnection* channelPlanConnection() const { return m_store.channelPlanConnection(); }
    platform::DatabaseConnection* adviserConnection() const { return m_store.adviserConnection(); }
    platform::DatabaseConnection* tvChannelConnection() const { return m_store.tvChannelConnection(); }

private:
    CustomPlanStore m_store;
    CustomPlanWriter m_writer;
    SrcFileExchange m_exchange;
    CustomBlockFiles m_blocks;
    DevicePlanCheck m_deviceCheck;
};

// The device link's check of a command-26 reply: builds an object, opens the
// channel-plan database, compares and closes. Same accepts the reply; a
// database error is caught, reported and rejects it.
PlanComparison CheckDeviceCustomPlan(const CDataManager& data, std::span<const std::uint8_t> payload,
                                     std::uint8_t destination);
