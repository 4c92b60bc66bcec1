#include "model/ChpDbError.h"

#include "platform/DebugOutput.h"

namespace {

ChpDbErrorBox& errorBox()
{
    static ChpDbErrorBox box;
    return box;
}

} // namespace

QString ChpDbConnectionString(const QString& programFolder, const QString& configuredPath)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"") + programFolder + configuredPath
        + QLatin1Char('"');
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

void ChpDbSetErrorBox(ChpDbErrorBox box)
{
    errorBox() = std::move(box);
}

void ChpDbShowError(const platform::DatabaseError& error)
{
    // The model shows no windows: the box is the message-box layer's.
    if (errorBox())
        errorBox()(error);
}

void ChpDbReportError(const platform::DatabaseError& error)
{
    platform::debugOutput(error.description);
    ChpDbShowError(error);
}
