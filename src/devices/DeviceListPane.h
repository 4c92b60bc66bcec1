#pragma once
// What the rest of the program calls directly on the device list pane
// (pane 1500). Addresses are in network order.
#include <QString>

#include <cstdint>

class DeviceListPane {
public:
    virtual ~DeviceListPane() = default;
    // A receiver's or base unit's name; empty shows "<address>".
    virtual void SetReceiverLabel(std::uint32_t address, const QString& name) = 0;
    virtual void SetZavLabel(std::uint32_t address, const QString& name) = 0;
    // The channel's label changed (property list, load engine, property window).
    virtual void SetChannelLabel(std::int32_t channelId, const QString& label) = 0;
    // The status rows' transmitter state text of a channel, online.
    virtual void SetChannelStateText(std::int32_t channelId, const QString& state) = 0;
    // The device's item gets its disconnected image.
    virtual void ShowDeviceDisconnected(std::uint32_t address) = 0;
    // Keeps the shown transmitter texts as the channels' names before going offline.
    virtual void StoreTransmitterNames() = 0;
    // Announces the tree's channel selection again (another status page was chosen).
    virtual void ResendSelection() = 0;
};
