#pragma once
// What the device subsystem needs of the main frame: the data manager and the
// socket manager it owns, the windows it tells, the mode, the procedures'
// report state, and the frame's services over the registered devices'
// socket windows (written once here, on what the frame supplies). The main
// frame is one; tests hand a small one.
#include "devices/DeviceProcessReport.h"
#include "platform/MessageTarget.h"

#include <cstdint>

class CDataManager;
class CMSocketManager;

class DeviceFrame {
public:
    virtual ~DeviceFrame() = default;

    virtual CDataManager* GetDataManager() const = 0;
    virtual CMSocketManager* GetSocketManager() const = 0;
    // The windows the device procedures tell; 0 while one is not shown.
    virtual platform::Handle GetDeviceListWnd() const = 0;
    virtual platform::Handle GetStatusViewerWnd() const = 0;
    // The live RF chart's form.
    virtual platform::Handle GetRecorderFormWnd() const = 0;
    virtual bool IsOnline() const = 0;
    virtual DeviceProcessReport& GetDeviceProcessReport() = 0;
    // The device list shows the device with its communication-lost image.
    virtual void ShowDeviceLost(std::uint32_t address) = 0;
    // The message log's list form; 0 while it does not exist.
    virtual platform::Handle GetMessageLogWnd() const = 0;
    // The frame's online/offline command (it toggles the mode).
    virtual void OnOnlineMonitoring() = 0;
    // A device procedure's final checks failed: the program goes offline at
    // once, its links stopped and the panes refreshed.
    virtual void TakeOffline() = 0;

    // --- Device state (addresses in network order) ---
    // True without a socket window, else its lost flag; offline the flag is
    // set first, so every device then answers disconnected.
    bool IsReceiverDisconnected(std::uint32_t address);
    bool IsZqDisconnected(std::uint32_t address);   // a base unit's own address
    bool IsZavDisconnected(std::uint32_t address);
    // 1 starts, 0 stops the status polling of every registered base unit,
    // receiver and remote unit, in that order, skipping those flagged lost;
    // any other value does nothing.
    void SetStatusPolling(int start);
    // Closes the connection of a receiver, or of a base unit and the
    // receivers in its slots, and shows them lost.
    void CloseDeviceSockets(std::uint32_t address);
    // A registered receiver's channel whose transmitter settings are not known.
    bool HasIndefiniteTransmitter() const;
    bool IsKnownDestinationCode(std::uint8_t code) const;
};

// Sends the poll switch of the kind (1 receiver, 2 remote unit, 6 base unit)
// to the socket window of every device in the kind's address table, in table
// order, except those flagged lost.
void SendPollToRegistered(CMSocketManager& sockets, std::uint8_t kind, bool start);
