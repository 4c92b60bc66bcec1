#include "rfchart/RecorderFrame.h"

#include "status/AlertTexts.h"

QString RecorderFrame::GetEventMessageText(int code) const
{
    return EventMessageText(code);
}
