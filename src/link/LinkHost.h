#pragma once
// The rest of the program as the device link sees it, and the link's only
// way to it: the mode flags, and whatever the program shows or keeps of the
// devices. The frame makes the real one and hands it to the socket manager,
// which hands it on to every socket window and search; tests hand a
// recording one. The way back (requests, polls, stops) is the socket
// manager's API and the socket windows' messages.
//
// Every call is the host's to answer: a host that has nothing to do for one
// says so in its own override.
#include "link/LinkTables.h"
#include "model/DeviceRecords.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <span>

class DeviceDefinitions;

struct LinkFlags {
    bool online = false;
    bool loadingSettings = false;
    bool devicesConnected = false;
    bool deviceProcessRunning = false;
    bool reconnectRunning = false;
    bool versionInfoRunning = false;
    bool onlineProcRunning = false;
    bool customPlanActive = false;
    bool spectrumScanRunning = false;   // in the spectrum analyzer or the adviser's scan step
    int location = 1;                   // region 1..4
    char minFirmwareVersion[4] = {};    // configuration [General] Version

    // Online and none of loading, devices connected, device process, reconnect.
    bool plainOnline() const
    {
        return online && !loadingSettings && !devicesConnected && !deviceProcessRunning && !reconnectRunning;
    }
};

class LinkHost {
public:
    virtual ~LinkHost() = default;

    virtual LinkFlags flags() const = 0;
    // Local date and time, stamped on every status.
    virtual SystemTime now() const;

    // ---- Device list ----
    // A device was lost or is back; kind 1 receiver, 2 remote unit, 6 base unit.
    virtual void deviceConnection(std::uint8_t kind, std::uint32_t address, bool lost) = 0;
    // A portable receiver's channel came or went.
    virtual void channelConnection(std::int32_t channelId, bool present) = 0;
    // Label of a receiver or base unit (an empty name shows the address), of a remote unit.
    virtual void setDeviceLabel(std::uint32_t address, const char (&name)[16]) = 0;
    virtual void setRemoteUnitLabel(std::uint32_t address, const char (&name)[16]) = 0;
    // A registered device the frame shows disconnected (the search lists it again).
    virtual bool isDisconnected(std::uint8_t kind, std::uint32_t address) const = 0;

    // ---- Status viewer and property list ----
    // The band, group or channel of a channel changed; `propertyWindow` is the
    // property window registered with the receiver's socket window (0: none).
    virtual void groupChannelChanged(std::uint32_t address, std::int32_t channelId,
                                     platform::Handle propertyWindow) = 0;
    virtual bool channelOnVisiblePage(std::int32_t channelId) const = 0;
    // A base unit's status came in.
    virtual void baseUnitStatusChanged(std::uint32_t address) = 0;
    // To the property window a receiver's socket window has (none: 0): channel 1 or 2.
    virtual void transmitterTypeChangedToPropertyWindow(platform::Handle window, int channel) = 0;
    // To the property list, with the receiver's address.
    virtual void transmitterTypeChangedToPropertyList(std::int32_t channel, std::uint32_t address) = 0;

    // ---- Spectrum analyzer and channel-plan adviser ----
    virtual bool isScanParameterVisible() const = 0;
    virtual void deviceListChanged() = 0;
    virtual void spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) = 0;

    // ---- Message log and alert viewer; kind 1 receiver, 6 base unit, 2 remote unit ----
    virtual void alertEvent(std::uint8_t kind, const AlertEvent& event) = 0;

    // ---- Regions and the custom plan ----
    virtual bool hasRegion(std::uint8_t destinationCode) const = 0;
    virtual bool isKnownDestinationCode(std::uint8_t destinationCode) const = 0;
    // 0 when the receiver's reported custom plan equals the one of the
    // destination; anything else (or an exception) is a mismatch.
    virtual int checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination) = 0;

    // ---- Transmitter-type files ----
    // Reads the type's file into `out`; false when there is none to read.
    virtual bool readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out) = 0;
    // Reads a new channel's default type at registration; null: not read.
    virtual DeviceDefinitions* definitions() = 0;

    // ---- Tables of the pairing wizards and the channel-scan dialogs ----
    virtual std::span<PairingEntry> pairingEntries() = 0;
    virtual ScanResult* channelScanResult() = 0;
};
