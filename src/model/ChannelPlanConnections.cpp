/*
 * Opens database connections on demand: one to the region's channel plan, and one each to the
 * custom twins of the plan and the TV channel database. The connection strings come from the
 * settings, and the custom ones are rewritten from the regular ones. Database errors met while
 * opening or querying are caught here and reported to the host, so a caller learns of them from a
 * closed connection or a false result. DetectCustomPlan runs on the custom pair and closes both
 * when its queries are done.
 */
#include "model/ChannelPlanConnections.h"

#include "model/ChpDbError.h"

// The connection string is built from m_settings, not from the parameter, which has been moved
// from by then; this relies on m_settings being declared first. The host is held by reference and
// must outlive this object.
ChannelPlanConnections::ChannelPlanConnections(ChannelPlanDbSettings settings, const ModelHost& host)
    : m_settings(std::move(settings)), m_host(host),
      m_chpConnectionString(ChpDbConnectionString(m_settings.programFolder, m_settings.chpDbPath))
{
}

// Defined here because the header only forward-declares DatabaseConnection, and unique_ptr needs
// the complete type to delete it.
ChannelPlanConnections::~ChannelPlanConnections() = default;

bool ChannelPlanConnections::IsCustomName(const QString& path)
{
    return path.endsWith(QLatin1String("Custom.mdb"), Qt::CaseSensitive);
}

QString ChannelPlanConnections::ApplyCustomRule(const QString& connectionString)
{
    if (connectionString.endsWith(QLatin1String("Custom.mdb\""), Qt::CaseSensitive))
        return connectionString;
    // The five characters cut are .mdb and the closing quote, so a string ending in Plan.mdb"
    // comes out ending in Plan_Custom.mdb". The input must end that way.
    return connectionString.left(connectionString.size() - 5) + QStringLiteral("_Custom.mdb\"");
}

QString ChannelPlanConnections::GetTvChannelConnectionString() const
{
    return ChpDbConnectionString(m_settings.programFolder, m_settings.tvChannelDbPath);
}

platform::DatabaseConnection* ChannelPlanConnections::OpenChannelPlanConnection()
{
    if (m_channelPlan && m_channelPlan->isOpen())
        return m_channelPlan.get();
    // Replaces a closed connection object, so a pointer from an earlier call is no longer valid
    // after this.
    m_channelPlan = std::make_unique<platform::DatabaseConnection>();
    try {
        ChpDbRequireName(m_settings.programFolder, m_settings.chpDbPath);
        m_channelPlan->openConnectionString(m_chpConnectionString);
    } catch (const platform::DatabaseError& error) {
        ChpDbReportError(m_host, error);
        m_channelPlan->close();
    }
    return m_channelPlan.get();
}

void ChannelPlanConnections::CloseChannelPlanConnection()
{
    if (m_channelPlan && m_channelPlan->isOpen())
        m_channelPlan->close();
}

bool ChannelPlanConnections::OpenCustomPlanConnections(bool channelPlan, bool tvChannel)
{
    try {
        // A connection already open is kept as it is. When either open fails, both are closed,
        // even one that was open before the call.
        if (channelPlan && !(m_customPlan && m_customPlan->isOpen())) {
            ChpDbRequireName(m_settings.programFolder, m_settings.chpDbPath);
            m_customPlan = std::make_unique<platform::DatabaseConnection>();
            m_customPlan->openConnectionString(ApplyCustomRule(m_chpConnectionString));
        }
        if (tvChannel && !(m_customTv && m_customTv->isOpen())) {
            ChpDbRequireName(m_settings.programFolder, m_settings.tvChannelDbPath);
            m_customTv = std::make_unique<platform::DatabaseConnection>();
            m_customTv->openConnectionString(ApplyCustomRule(GetTvChannelConnectionString()));
        }
    } catch (const platform::DatabaseError& error) {
        ChpDbReportError(m_host, error);
        CloseCustomPlanConnections();
        return false;
    }
    return true;
}

void ChannelPlanConnections::CloseCustomPlanConnections()
{
    if (m_customPlan && m_customPlan->isOpen())
        m_customPlan->close();
    if (m_customTv && m_customTv->isOpen())
        m_customTv->close();
}

bool ChannelPlanConnections::DetectCustomPlan(bool& customPlanActive)
{
    if (!m_settings.chpDbIsCustom && !m_settings.cpaDbIsCustom) {
        customPlanActive = false;
        return false;
    }
    // Stays true on each failure below, since only a full run of the checks overwrites it; the
    // caller has to look at the return value as well.
    customPlanActive = true;
    // With just one of the two databases custom, the plan counts as active without a look at the
    // contents.
    if (!(m_settings.chpDbIsCustom && m_settings.cpaDbIsCustom))
        return true;
    const bool tv = m_settings.tvChannelDbIsCustom;
    if (!OpenCustomPlanConnections(true, tv))
        return false;

    struct Check {
        platform::DatabaseConnection* connection;
        QString sql;
    };
    const int location = m_settings.location;
    std::vector<Check> checks;
    if (tv) {
        checks.push_back({m_customTv.get(),
                          QStringLiteral("SELECT TV_CHANNEL_NAME FROM TV_CHANNEL WHERE (LOCATION_CODE = %1) "
                                         "AND (BAND_BLOCK_CODE > 0) AND (USE = 0)").arg(location)});
        checks.push_back({m_customTv.get(),
                          QStringLiteral("SELECT TV_CHANNEL_NAME FROM TV_CHANNEL WHERE (LOCATION_CODE = %1) "
                                         "AND ((GUARD_BAND_L > 0) OR (GUARD_BAND_U > 0))").arg(location)});
    }
    checks.push_back({m_customPlan.get(), QStringLiteral("SELECT FREQUENCY FROM CHP_format WHERE (PRESET_TYPE = 1)")});
    checks.push_back({m_customPlan.get(), QStringLiteral("SELECT FREQUENCY FROM CHP_format WHERE (ENABLED = 0)")});

    try {
        bool found = false;
        // One row from one query is enough to make the plan active, and the remaining queries are
        // then skipped. No rows in any of them means that the custom databases exist but the plan
        // is not in force.
        for (const Check& check : checks) {
            platform::DatabaseRecordSet rs(*check.connection);
            rs.open(check.sql);
            const int count = rs.recordCount();
            rs.close();
            if (count != 0) {
                found = true;
                break;
            }
        }
        customPlanActive = found;
    } catch (const platform::DatabaseError& error) {
        ChpDbReportError(m_host, error);
        CloseCustomPlanConnections();
        return false;
    }
    CloseCustomPlanConnections();
    return true;
}
