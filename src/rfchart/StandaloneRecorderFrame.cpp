/*
 * Answers a lone pane's text and folder questions from shared helpers; a folder set through
 * SetMessageLogFolder replaces the general one, not the day folder.
 */
#include "rfchart/StandaloneRecorderFrame.h"

#include "status/AlertTexts.h"

QString StandaloneRecorderFrame::GetEventMessageText(int code) const { return EventMessageText(code); }

QString StandaloneRecorderFrame::GetMessageLogDayFolder(const SystemTime& when) const
{
    return recorderMessageLogDayFolder(when);
}

QString StandaloneRecorderFrame::GetMessageLogFolder() const
{
    return m_folder.isEmpty() ? recorderMessageLogFolder() : m_folder;
}
