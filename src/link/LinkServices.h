#pragma once
// What the protocol code needs of the rest of the program: program flags,
// the device list, status pages, property windows, the spectrum views,
// alert receivers, regions, the custom-plan check, transmitter-type files
// and the pairing and scan tables. The socket window provides the real
// ones; tests record the calls.
#include "link/LinkTables.h"
#include "model/DeviceRecords.h"

#include <cstdint>
#include <span>

struct LinkFlags {
    bool online = false;
    bool loadingSettings = false;
    bool devicesConnected = false;
    bool deviceProcessRunning = false;
    bool onlineProcRunning = false;
    bool customPlanActive = false;
    int location = 1;                   // region 1..4
    char minFirmwareVersion[4] = {};    // configuration [General] Version
};

class LinkServices {
public:
    virtual ~LinkServices() = default;

    virtual LinkFlags flags() const = 0;
    virtual SystemTime now() const;

    // Device list: label of a receiver or base unit (empty name: the
    // address is shown), of a remote unit; channel presence of portables.
    virtual void setDeviceLabel(std::uint32_t /*address*/, const char (&/*name*/)[16]) {}
    virtual void setRemoteUnitLabel(std::uint32_t /*address*/, const char (&/*name*/)[16]) {}
    virtual void channelConnection(std::int32_t /*channelId*/, bool /*present*/) {}

    // Status viewer and the receiver's registered property window.
    virtual void groupChannelChanged(std::uint32_t /*address*/, std::int32_t /*channelId*/) {}
    virtual bool channelOnVisiblePage(std::int32_t /*channelId*/) const { return false; }
    // Property window of the receiver: channel 1 or 2.
    virtual void transmitterTypeChangedToPropertyWindow(int /*channel*/) {}
    // Property list: channel id and receiver address.
    virtual void transmitterTypeChangedToPropertyList(std::int32_t /*channelId*/, std::uint32_t /*address*/) {}

    // Spectrum analyzer and channel-plan adviser.
    virtual bool isScanParameterVisible() const { return false; }
    virtual void deviceListChanged() {}
    virtual void spectrumData(std::span<const std::uint8_t> /*packet*/, std::uint32_t /*address*/) {}

    // Message log and alert viewer; kind 1 receiver, 6 base unit, 2 remote unit.
    virtual void alertEvent(std::uint8_t /*kind*/, const AlertEvent& /*event*/) {}

    virtual bool hasRegion(std::uint8_t /*destinationCode*/) const { return true; }
    virtual bool isKnownDestinationCode(std::uint8_t /*destinationCode*/) const { return true; }
    virtual bool receiverSocketExists(std::uint32_t /*address*/) const { return true; }

    // 0 when the receiver's reported custom plan equals the one of the
    // destination; anything else (or an exception) is a mismatch.
    virtual int checkDeviceCustomPlan(std::span<const std::uint8_t> /*payload*/, std::uint8_t /*destination*/) { return 1; }

    // Reads a transmitter-type file into `out`; false when it cannot.
    virtual bool readTransmitterType(const TransmitterTypeRecord& /*type*/, TransmitterTypeBlock& /*out*/) { return false; }

    // Tables kept by the pairing wizards and the channel-scan dialogs.
    virtual std::span<PairingEntry> pairingEntries() { return {}; }
    virtual ChannelScanResult* channelScanResult() { return nullptr; }
};
