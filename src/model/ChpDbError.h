#pragma once
// How the channel-plan and adviser readers reach their databases and report
// a caught database error: its description to the debugger output, then the
// error box ("Error Code = %08lx(%s)\n%s\n%s", caption "Dezodazizevedar").
// The box goes through a handler that the message-box layer installs
// (InstallDatabaseErrorBox); without one only the debugger line is written.
#include "platform/Database.h"

#include <QString>
#include <functional>

// "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"<folder><path>\"".
QString ChpDbConnectionString(const QString& programFolder, const QString& configuredPath);

// The text of the error box for a caught error.
QString ChpDbErrorText(const platform::DatabaseError& error);

void ChpDbReportError(const platform::DatabaseError& error);
void ChpDbShowError(const platform::DatabaseError& error);

using ChpDbErrorBox = std::function<void(const platform::DatabaseError&)>;
void ChpDbSetErrorBox(ChpDbErrorBox box);
