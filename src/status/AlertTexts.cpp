/*
 * Turns alert codes and device data into the texts shown in lists. Receivers and base units have
 * separate tables with their own numbering, and the event's address decides which one applies.
 * Unknown codes give an empty string rather than an error, so callers must cope with empty text.
 */
#include "status/AlertTexts.h"

#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <arpa/inet.h>

namespace {

constexpr int kReceiverAlertCount = 17;
constexpr int kBaseUnitAlertCount = 4;

const char* const kReceiverTexts[kReceiverAlertCount] = {
    "Word sync is lost synchronization.",
    "Communication time-out occurred.",
    "Cooling FAN is out of order.",
    "ANT DC OUT terminal is over current.",
    "Left channel of headphone output is over load.",
    "Right channel of headphone output is over load.",
    "CPU EEPROM error occurred.",
    "RF EEPROM error occurred.",
    "Both channels of headphone output are over load.",
    "Receiver's codec mode is mismatched with Transmitter's codec mode.",
    "Rf level is excessive.",
    "Receiver cannot decrypt the encrypted signal.",
    "Quality level is low.",
    "Rf level is low.",
    "Transmitter's battery level is low.",
    "Audio signal is reached clipping level.",
    "PLL is out of order.",
};

const char* const kBaseUnitTexts[kBaseUnitAlertCount] = {
    "Communication time-out occurred.",
    "ANT-a DC OUT terminal is over current.",
    "ANT-b DC OUT terminal is over current.",
    "CPU EEPROM error occurred.",
};

} // namespace

QString ReceiverAlertText(int code)
{
    // A release shares its raise's text: 20 becomes 3, the ANT DC OUT text. 34 is not shifted and
    // fails the next test.
    if (code >= kReceiverAlertCount && code < 2 * kReceiverAlertCount)
        code -= kReceiverAlertCount;
    if (code < 0 || code >= kReceiverAlertCount)
        return QString();
    return QString::fromLatin1(kReceiverTexts[code]);
}

QString BaseUnitAlertText(int code)
{
    if (code < 0 || code >= kBaseUnitAlertCount)
        return QString();
    return QString::fromLatin1(kBaseUnitTexts[code]);
}

QString AlertMessageText(int code)
{
    // Code 18 gives nothing here, although ReceiverAlertText(18) returns the time-out text.
    return code >= 0 && code < kReceiverAlertCount ? ReceiverAlertText(code) : QString();
}

QString EventMessageText(int code)
{
    // 1, 10, 12 and 13 repeat receiver texts; 34 and 35 lie just past the receiver codes, which
    // end at 33.
    switch (code) {
    case 1: return QStringLiteral("Communication time-out occurred.");
    case 10: return QStringLiteral("Rf level is excessive.");
    case 12: return QStringLiteral("Quality level is low.");
    case 13: return QStringLiteral("Rf level is low.");
    case 34: return QStringLiteral("Dezodazizevedar was not able to acquire data before updating graph.");
    case 35: return QStringLiteral("The process of searching devices was executed.");
    default: return QString();
    }
}

QString AlertEventText(const CDataManager& data, const AlertEvent& event)
{
    // The same number differs by device: 0 is lost word sync on a receiver but a time-out on a
    // base unit.
    return data.Devices().IsBaseUnitRegistered(event.address) ? BaseUnitAlertText(event.eventCode)
                                                    : ReceiverAlertText(event.eventCode);
}

QString bracketedAddress(std::uint32_t address)
{
    // Host order puts the first octet in the top byte, so 0x01020304 prints as 1, 2, 3, 4.
    const std::uint32_t a = ntohl(address);
    return QStringLiteral("<%1.%2.%3.%4>").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

QString alertDeviceName(const AlertEvent& event)
{
    const QString name = platform::ansiFieldToString(event.deviceName).trimmed();
    return name.isEmpty() ? bracketedAddress(event.address) : name;
}

QString alertDeviceLabel(const AlertEvent& event)
{
    const QString name = alertDeviceName(event);
    // Channel 0 means no channel, so the label is the bare name.
    return event.channel ? name + QStringLiteral("[CH-%1]").arg(event.channel) : name;
}

QString listDateTimeText(const platform::SystemTime& t)
{
    // Zero padding with the largest unit first makes text order equal time order.
    return QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}
