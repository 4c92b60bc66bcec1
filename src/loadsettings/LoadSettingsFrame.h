#pragma once
// What the load runs need of the main frame besides its device services.
#include "platform/MessageTarget.h"

#include <QString>

#include <functional>

#include <cstdint>

class CMSocketManager;
class DeviceFrame;
struct LinkState;
struct LoadCheckTable;

// A device's socket window and its check flags.
struct LoadSocket {
    platform::Handle window = platform::kNoHandle;
    const LinkState* state = nullptr;
    // The window's own change of the flags: the transmitter information is
    // compared again by the next reply.
    std::function<void()> clearTransmitterInfoMatch;
};
// The frame's lookup: base units among the base-unit sockets, everything else
// among the receivers'.
LoadSocket FindLoadSocketOf(CMSocketManager* sockets, std::uint32_t address, bool baseUnit);

class LoadSettingsFrame {
public:
    virtual ~LoadSettingsFrame() = default;
    virtual DeviceFrame& Devices() = 0;
    virtual LoadCheckTable& GetLoadCheckTable() = 0;
    // Targets of the load's reports; 0 while a pane is not shown.
    virtual platform::Handle GetPropertyListWnd() const = 0;
    virtual platform::Handle GetMessageLogWnd() const = 0;
    // g_loadMode, as the command that starts the load set it.
    virtual int GetLoadMode() const = 0;
    // A cancelled single load whose target stays connected: g_online to 0.
    virtual void ClearOnline() = 0;
    // A region or firmware problem found by a load: g_busy to 1 for the rest of the run.
    virtual void SetBusy() = 0;
    // The single-device file of a single load, for its log line.
    virtual QString GetSingleSettingFileName() const = 0;
    // The device list's label of a channel.
    virtual void SetChannelLabel(std::int32_t channelId, const QString& label) = 0;
    virtual LoadSocket FindLoadSocket(std::uint32_t address, bool baseUnit) = 0;
};
