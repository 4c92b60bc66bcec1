#pragma once
// What the device link reads from the rest of the program: the mode flags
// of the main frame and the windows it reports to. The shell installs its
// own readers at start; the defaults (offline, no windows) let the link run
// on its own in tests.
#include "platform/MessageTarget.h"

#include <cstdint>
#include <functional>

class DeviceDefinitions;
class LinkServices;

struct LinkEnvironment {
    std::function<bool()> online;                // default: offline
    std::function<bool()> loadingSettings;       // default: not loading
    std::function<bool()> devicesConnected = [] { return false; };
    std::function<bool()> deviceProcessRunning = [] { return false; };
    std::function<bool()> reconnectRunning = [] { return false; };
    std::function<bool()> versionInfoRunning = [] { return false; };
    std::function<bool()> onlineProcRunning = [] { return false; };
    std::function<bool()> customPlanActive = [] { return false; };
    // A spectrum scan runs in the spectrum analyzer or the adviser's scan step.
    std::function<bool()> spectrumScanRunning = [] { return false; };

    // Windows that hear about devices (0: none).
    std::function<platform::Handle()> deviceList = [] { return platform::kNoHandle; };
    std::function<platform::Handle()> propertyList = [] { return platform::kNoHandle; };
    std::function<platform::Handle()> alertViewer = [] { return platform::kNoHandle; };
    std::function<platform::Handle()> messageLog = [] { return platform::kNoHandle; };

    // The frame's view of a registered device (the search lists devices it
    // reports disconnected). Default: connected.
    std::function<bool(std::uint32_t address)> isReceiverDisconnected = [](std::uint32_t) { return false; };
    std::function<bool(std::uint32_t address)> isZqDisconnected = [](std::uint32_t) { return false; };
    std::function<bool(std::uint32_t address)> isZavDisconnected = [](std::uint32_t) { return false; };

    // Reads a new channel's transmitter type file at registration; null: not read.
    DeviceDefinitions* definitions = nullptr;

    // The rest of the program as the reply parser sees it (labels, status
    // pages, spectrum views, custom-plan check, type files, pairing and scan
    // tables). The socket window answers flags, alerts and its own windows
    // itself and hands everything else to these; null: nothing is done.
    LinkServices* programServices = nullptr;

    LinkEnvironment();

    // g_online and none of loading, devices connected, device process, reconnect.
    bool plainOnline() const
    {
        return online() && !loadingSettings() && !devicesConnected() && !deviceProcessRunning() && !reconnectRunning();
    }
};

LinkEnvironment& linkEnvironment();
