#pragma once
// What the device list pane needs of the main frame beyond the device
// services: the other panes it tells, the settings-load mode and the
// frame's online switch.
#include "platform/MessageTarget.h"

#include <cstdint>

#include <QString>

class DeviceFrame;
class QMenu;
class SelectionFeed;
class StatusPageTarget;

// What the device list's "Property" opens the receiver property window with.
struct DevicePropertyRequest {
    QString title;
    std::uint32_t address = 0; // the receiver, or a base unit without slot receivers
    QString ch1Caption, ch2Caption;
    std::int32_t ch1Id = -1, ch2Id = -1;
    enum Page { Utility = 0, Ch1 = 1, Ch2 = 2 };
    int firstPage = Utility;
};

// What the device list's "Save Single Settings" and "Load Single Settings"
// hand to the single-setting views.
struct SingleSettingRequest {
    bool load = false;
    enum Kind { BaseUnit, Receiver, Transmitter };
    int kind = Receiver;
    std::uint32_t address = 0;   // the device (a transmitter's receiver)
    std::int32_t channelId = -1; // a transmitter's channel record
    int channel = 0;             // the id's lowest bit: 0 CH1, 1 CH2
    bool standAlone = true;      // a receiver not housed in a base unit's slot
};

class DeviceListHost {
public:
    virtual ~DeviceListHost() = default;
    virtual DeviceFrame& Frame() const = 0;
    virtual platform::Handle PropertyListWnd() const = 0;
    // Where the device list announces what the operator selected in it; null announces nothing.
    virtual SelectionFeed* Selection() const = 0;
    virtual platform::Handle SpectrumAnalyzerWnd() const = 0;
    virtual platform::Handle SimpleStatusViewWnd() const = 0;
    // The status viewer's pages; null while it is not there.
    virtual StatusPageTarget* StatusPages() const = 0;
    virtual bool IsLoadingSettings() const = 0;
    // The frame's online/offline command, as if the operator chose it.
    virtual void OnOnlineMonitoring() = 0;
    // The property-list row that shows the channel record, whatever page it
    // follows; -1 when none (or the property list cannot tell).
    virtual int PropertyListRowOf(std::int32_t channelId) const = 0;
    virtual platform::Handle AlertViewerWnd() const = 0;
    // The spectrum analyzer scans the receiver.
    virtual bool IsReceiverScanning(std::uint32_t address) const = 0;
    // The frame remembers the open context menu (null: none) for CloseOpenPopupMenu.
    virtual void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) = 0;
    // The frame's add and search commands (the pane's add and search buttons).
    virtual void AddNewDevice() = 0;
    virtual void SearchDevices() = 0;
    // The single-setting view of the request's kind, run modally.
    virtual void RunSingleSettings(const SingleSettingRequest& request) = 0;
    // The receiver property window, run modally.
    virtual void OpenPropertyWindow(const DevicePropertyRequest& request) = 0;
};
