#include "rfchart/RecorderFrame.h"
#include "platform/Paths.h"

QString RecorderFrame::GetEventMessageText(int code) const
{
    switch (code) {
    case EventCommunicationTimeout: return QStringLiteral("Communication time-out occurred.");
    case EventRfLevelExcessive: return QStringLiteral("Rf level is excessive.");
    case EventQualityLevelLow: return QStringLiteral("Quality level is low.");
    case EventRfLevelLow: return QStringLiteral("Rf level is low.");
    case EventNoDataBeforeUpdate:
        return QStringLiteral("Dezodazizevedar was not able to acquire data before updating graph.");
    case EventDeviceSearch: return QStringLiteral("The process of searching devices was executed.");
    default: return QString();
    }
}

QString recorderProductFolder() { return platform::documentsFolder() + QStringLiteral("/Dezodazizevedar"); }

QString recorderMessageLogFolder() { return recorderProductFolder() + QStringLiteral("/MSG_LOG"); }

QString RecorderFrame::GetMessageLogDayFolder(const SystemTime& when) const
{
    const QString folder = recorderMessageLogFolder() + QLatin1Char('/')
        + QString::asprintf("%04d%02d%02d", when.year, when.month, when.day);
    platform::ensureFolder(folder);
    return folder;
}

QString RecorderFrame::GetMessageLogFolder() const
{
    return m_messageLogFolder.isEmpty() ? recorderMessageLogFolder() : m_messageLogFolder;
}
