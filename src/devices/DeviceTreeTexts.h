#pragma once
// The texts of the device list, without a window: device and channel labels,
// a channel's transmitter part, the two joined by the display bits, the
// name kept when going offline, and the order of the top-level items.
#include <QString>

#include <cstdint>

class CDataManager;
struct ChannelRecord;

class DeviceTreeTexts {
public:
    // Display bits of the device list.
    static constexpr std::uint8_t kBitLabel = 1;
    static constexpr std::uint8_t kBitTransmitter = 2;
    static const QString kSeparator; // between label and transmitter text

    static QString ChannelLabel(const ChannelRecord& channel);
    static QString DeviceLabel(const char* name16, std::uint32_t address);
    static QString DottedAddress(std::uint32_t address);
    // "<a.b.c.d>"
    static QString BracketedAddress(std::uint32_t address);
    static QString BuildTransmitterText(const ChannelRecord& channel, bool online);
    // Label and transmitter text by display bits 0 (label) and 1 (transmitter).
    static QString ComposeChannelText(std::uint8_t bits, const QString& label, const QString& transmitter);
    // The transmitter name kept when going offline, from the item's text.
    static QString StoredTransmitterName(const ChannelRecord& channel, std::uint8_t bits, const QString& itemText);
    // Strict weak order of top-level items: receivers before base units, then by host-order address.
    static bool CompareDeviceItems(std::uint32_t a, std::uint32_t b, const CDataManager& data);
};
