#include "rfchart/RecorderFrame.h"
#include "platform/Paths.h"

#include "status/AlertTexts.h"

QString RecorderFrame::GetEventMessageText(int code) const
{
    return EventMessageText(code);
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
