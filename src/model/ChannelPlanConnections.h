#pragma once
// The frame's connections to the region's channel-plan databases, and the
// start-up check of whether the custom channel plan is in force.
#include "model/ModelHost.h"

#include <QString>
#include <memory>

namespace platform { class DatabaseConnection; }

struct ChannelPlanDbSettings {
    QString programFolder; // no trailing separator
    QString chpDbPath; // the region's ChpDB value, begins with a backslash
    QString cpaDbPath; // the region's CpaDB value
    QString tvChannelDbPath; // CpaTV_CH
    bool chpDbIsCustom = false;
    bool cpaDbIsCustom = false;
    bool tvChannelDbIsCustom = false;
    int location = 1;
};

class ChannelPlanConnections {
public:
    // The host hears of the databases' errors.
    explicit ChannelPlanConnections(ChannelPlanDbSettings settings, const ModelHost& host = ModelHost::standalone());
    ~ChannelPlanConnections();
    ChannelPlanConnections(const ChannelPlanConnections&) = delete;
    ChannelPlanConnections& operator=(const ChannelPlanConnections&) = delete;

    // A name whose last ten characters are exactly "Custom.mdb".
    static bool IsCustomName(const QString& path);
    // The custom twin of a connection string: "_Custom" before the final
    // ".mdb" unless it already ends with "Custom.mdb".
    static QString ApplyCustomRule(const QString& connectionString);

    QString GetChpConnectionString() const { return m_chpConnectionString; }
    QString GetTvChannelConnectionString() const;

    // Open (reported once on failure) or closed; never null.
    platform::DatabaseConnection* OpenChannelPlanConnection();
    void CloseChannelPlanConnection();
    bool OpenCustomPlanConnections(bool channelPlan, bool tvChannel);
    void CloseCustomPlanConnections();
    // Sets customPlanActive as the custom databases say; false when there
    // is no custom database or a check failed.
    bool DetectCustomPlan(bool& customPlanActive);

    const ChannelPlanDbSettings& settings() const { return m_settings; }
    platform::DatabaseConnection* customPlanConnection() const { return m_customPlan.get(); }
    platform::DatabaseConnection* customTvChannelConnection() const { return m_customTv.get(); }

private:
    ChannelPlanDbSettings m_settings;
    const ModelHost& m_host;
    QString m_chpConnectionString;
    std::unique_ptr<platform::DatabaseConnection> m_channelPlan;
    std::unique_ptr<platform::DatabaseConnection> m_customPlan;
    std::unique_ptr<platform::DatabaseConnection> m_customTv;
};
