/*
 * Chooses the text for a transmitter: the stored name if the channel is offline or batteryValid is
 * 1, otherwise the status label, SLEEP or NO DATA.
 */
#include "rfchart/TransmitterText.h"

#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

QString transmitterText(const ChannelRecord& channel, bool online, bool sleepText)
{
    const TransmitterSettingsBlock& settings = channel.transmitterSettings;
    const TransmitterStatusBlock& tx = channel.transmitterStatus;
    if (!online || settings.batteryValid == 1)
        return platform::ansiFieldToString(settings.transmitterName);
    // Power save values 0 and 1 skip this branch and give NO DATA, whatever sleepText says.
    if (settings.powerSave != 0 && settings.powerSave != 1 && (tx.status3 == 0 || (tx.status0 & 0x0F) == 0)) {
        if (tx.status3 != 0 && tx.status4 == 1)
            return platform::ansiFieldToString(tx.transmitterLabel);
        return sleepText ? QStringLiteral("SLEEP") : QStringLiteral("NO DATA");
    }
    return QStringLiteral("NO DATA");
}
