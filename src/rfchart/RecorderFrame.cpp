#include "rfchart/RecorderFrame.h"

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
