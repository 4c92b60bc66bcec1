#pragma once
// How the channel-plan and adviser readers reach their databases and report
// a caught database error: its description to the debugger output, then to
// the model's host, which shows the error box ("Error Code = %08lx(%s)\n%s\n%s").
#include "platform/Database.h"

#include <QString>

class ModelHost;

// "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"<folder><path>\"".
QString ChpDbConnectionString(const QString& programFolder, const QString& configuredPath);

// Throws, when the configuration names no database (`configuredPath` empty,
// as with no configuration file at all), the error that names the
// configuration file and why it gave no name (missing, refused as no regular
// file or too large, or no such key); the path alone would name the
// program's folder. Called before every open of a configured database.
void ChpDbRequireName(const QString& programFolder, const QString& configuredPath);

// The text of the error box for a caught error.
QString ChpDbErrorText(const platform::DatabaseError& error);

void ChpDbReportError(const ModelHost& host, const platform::DatabaseError& error);
