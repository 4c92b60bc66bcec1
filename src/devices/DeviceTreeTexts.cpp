/*
 * Builds the device list's strings from records, addresses and display bits, and orders its
 * top-level items. Nothing here keeps state: each result depends on the arguments alone.
 * ComposeChannelText joins label and transmitter text with kSeparator, and StoredTransmitterName
 * cuts at the same separator to get the transmitter part back. Addresses come in network byte
 * order and are converted before they are split or compared.
 */
#include "devices/DeviceTreeTexts.h"

#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <arpa/inet.h>

const QString DeviceTreeTexts::kSeparator = QStringLiteral("   : ");

namespace {

constexpr std::uint8_t kNoTransmitterStates = 1; // state bytes 0 and 1 mean no transmitter data

bool noData(std::uint8_t state)
{
    return state <= kNoTransmitterStates;
}

QString stripAngles(QString text)
{
    // Without a '<' the text is returned as it is, even if it holds a '>'.
    if (!text.isEmpty() && text.contains(QLatin1Char('<')))
        text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return text;
}

} // namespace

QString DeviceTreeTexts::DottedAddress(std::uint32_t address)
{
    // After the conversion the first octet is in the top byte: 0x01020304 gives the parts 1, 2, 3
    // and 4.
    const std::uint32_t h = ntohl(address);
    return QStringLiteral("%1.%2.%3.%4").arg(h >> 24).arg((h >> 16) & 255).arg((h >> 8) & 255).arg(h & 255);
}

QString DeviceTreeTexts::BracketedAddress(std::uint32_t address)
{
    return QLatin1Char('<') + DottedAddress(address) + QLatin1Char('>');
}

QString DeviceTreeTexts::DeviceLabel(const char* name16, std::uint32_t address)
{
    // A name of nothing but blanks counts as empty, so the item still shows something to tell it
    // by.
    const QString name = platform::ansiFieldToString(name16, 16).trimmed();
    return name.isEmpty() ? BracketedAddress(address) : name;
}

QString DeviceTreeTexts::ChannelLabel(const ChannelRecord& channel)
{
    // Bytes 6 to 21 of the channel's settings-file block.
    return platform::ansiFieldToString(reinterpret_cast<const char*>(channel.fileBlock) + 6, 16);
}

QString DeviceTreeTexts::BuildTransmitterText(const ChannelRecord& channel, bool online)
{
    const TransmitterSettingsBlock& t = channel.transmitterSettings;
    QString text;
    // Offline the stored name is used whatever the battery flag says. Online without it, powerSave
    // 0 or 1 gives "NO DATA" once the angles are stripped, and 2 or more gives "SLEEP".
    if (online && t.batteryValid != 1)
        text = noData(t.powerSave) ? QStringLiteral("<NO DATA>") : QStringLiteral("SLEEP");
    else
        text = platform::ansiFieldToString(t.transmitterName);
    return stripAngles(text);
}

QString DeviceTreeTexts::ComposeChannelText(std::uint8_t bits, const QString& label, const QString& transmitter)
{
    const bool showLabel = bits & kBitLabel, showTransmitter = bits & kBitTransmitter;
    if (showLabel && showTransmitter)
        return label + kSeparator + transmitter;
    if (showLabel)
        return label;
    return showTransmitter ? transmitter : QString();
}

QString DeviceTreeTexts::StoredTransmitterName(const ChannelRecord& channel, std::uint8_t bits, const QString& itemText)
{
    QString text = itemText;
    // "Ch1   : Mic" becomes "Mic"; a text without the separator is kept whole.
    if (const int at = text.indexOf(kSeparator); at >= 0)
        text = text.mid(at + kSeparator.size());
    // Without this bit the item's text holds no transmitter part, so the name is worked out from
    // the records below, where the first matching case wins.
    if (bits & kBitTransmitter)
        return text;
    const TransmitterSettingsBlock& t = channel.transmitterSettings;
    const TransmitterStatusBlock& s = channel.transmitterStatus;
    const QString noDataText = QStringLiteral("NO DATA"), sleep = QStringLiteral("SLEEP");
    if (t.batteryValid == 1)
        return platform::ansiFieldToString(t.transmitterName);
    if (s.status3 == 0) // no transmitter present
        return noData(t.powerSave) ? noDataText : sleep;
    if ((s.status0 & 0x0F) != 0 || noData(t.powerSave))
        return noDataText;
    if (s.status4 == 1) // the status carries the name
        return platform::ansiFieldToString(s.transmitterLabel);
    return sleep;
}

bool DeviceTreeTexts::CompareDeviceItems(std::uint32_t a, std::uint32_t b, const CDataManager& data)
{
    const bool aBase = data.Devices().IsBaseUnitRegistered(a), bBase = data.Devices().IsBaseUnitRegistered(b);
    // In a mixed pair a goes first exactly when b is the base unit.
    if (aBase != bBase)
        return bBase;
    // Raw network-order values would sort by the last octet first on a little-endian machine.
    // Equal addresses give false, as a sort requires.
    return ntohl(a) < ntohl(b);
}
