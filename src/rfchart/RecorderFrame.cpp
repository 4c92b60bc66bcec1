/*
 * Builds the default folder paths, each on the one before it; the day name is zero-padded to eight
 * digits, so folder names sort in date order.
 */
#include "rfchart/RecorderFrame.h"
#include "platform/Paths.h"

QString recorderProductFolder() { return platform::documentsFolder() + QStringLiteral("/Dezodazizevedar"); }

QString recorderMessageLogFolder() { return recorderProductFolder() + QStringLiteral("/MSG_LOG"); }

QString recorderMessageLogDayFolder(const SystemTime& when)
{
    const QString folder = recorderMessageLogFolder() + QLatin1Char('/')
        + QString::asprintf("%04d%02d%02d", when.year, when.month, when.day);
    platform::ensureFolder(folder);
    return folder;
}
