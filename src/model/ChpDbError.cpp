#include "model/ChpDbError.h"

#include "config/Config.h"
#include "model/ModelHost.h"
#include "model/ModelLog.h"
#include "platform/DebugOutput.h"

namespace {

const char* codeName(platform::DatabaseError::Code code)
{
    using Code = platform::DatabaseError::Code;
    switch (code) {
    case Code::FileNotFound: return "file not found";
    case Code::OpenFailed: return "open failed";
    case Code::BadConnectionString: return "bad connection string";
    case Code::NotOpen: return "not open";
    case Code::StatementFailed: return "statement failed";
    case Code::TransactionFailed: return "transaction failed";
    case Code::NoSuchColumn: return "no such column";
    case Code::NoCurrentRecord: return "no current record";
    case Code::ConversionFailed: return "conversion failed";
    }
    return "unknown";
}

} // namespace

QString ChpDbConnectionString(const QString& programFolder, const QString& configuredPath)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"") + programFolder + configuredPath
        + QLatin1Char('"');
}

void ChpDbRequireName(const QString& programFolder, const QString& configuredPath)
{
    if (!configuredPath.isEmpty())
        return;
    // A configuration read as missing or refused has no names: the box says
    // which, as the file was when its values were read (a writer may have
    // made it since).
    const QString ini = configFilePathIn(programFolder);
    const ConfigFileState state = configFilePath() == ini ? loadedConfigFileState() : checkConfigFile(ini);
    const QString text = state.kind == ConfigFileState::Missing
                             ? QStringLiteral("The configuration file \"%1\" does not exist.").arg(ini)
                         : state.kind == ConfigFileState::Unreadable
                             ? QStringLiteral("The configuration file \"%1\" cannot be read: %2.").arg(ini, state.why)
                             : QStringLiteral("The configuration file \"%1\" names no database.").arg(ini);
    throw platform::DatabaseError(platform::DatabaseError::Code::FileNotFound, QStringLiteral("Connection"), text);
}

QString ChpDbErrorText(const platform::DatabaseError& error)
{
    // Every failure of the database layer counts as the provider's
    // unspecified error; the description says what went wrong.
    constexpr quint32 unspecified = 0x80004005u;
    return QStringLiteral("Error Code = %1(%2)\n%3\n%4")
        .arg(unspecified, 8, 16, QLatin1Char('0'))
        .arg(QStringLiteral("Unspecified error"), error.source, error.description);
}

void ChpDbReportError(const ModelHost& host, const platform::DatabaseError& error)
{
    // The description may name a configured file: the category gets its kind only.
    qCWarning(lcModel, "database error: %s (%s)", codeName(error.code), qPrintable(error.source));
    platform::debugOutput(error.description);
    host.databaseError(error);
}
