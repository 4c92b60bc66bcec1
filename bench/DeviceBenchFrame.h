#pragma once
// A device frame over a real data manager and socket manager for the
// benchmarks of the device procedures; no pane is there to tell.
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceRegistration.h"
#include "QuietLinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <sys/resource.h>

// The link's flags while online: those of the switch to online unless a
// procedure runs on its own (the device search), or none but online when no
// procedure runs at all (plain status traffic).
class SwitchHost : public QuietLinkHost {
public:
    bool online = false;
    bool duringSwitch = true;
    bool procedureRunning = true;
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.online = online;
        const bool running = online && procedureRunning;
        f.devicesConnected = running && duringSwitch;
        f.onlineProcRunning = running && duringSwitch;
        f.deviceProcessRunning = running && !duringSwitch;
        return f;
    }
};

class BenchFrame : public DeviceFrame {
public:
    SwitchHost host;
    CDataManager data;
    CMSocketManager sockets{host};
    DeviceProcessReport report;

    ~BenchFrame() override
    {
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZavSockets();
        sockets.RemoveAllZqSockets();
    }
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return host.online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}
};

// Online with plain status traffic only.
class OnlineFrame : public BenchFrame {
public:
    OnlineFrame()
    {
        host.online = true;
        host.procedureRunning = false;
    }
};

struct NoDialog : RegistrationCaller {
    void CloseAsCancelled() override {}
};

// The start of every run: the default configuration and no devices.
inline void resetDevices()
{
    resetConfiguration();
    ClearDeviceAddresses();
    g_nextChannelId = 0;
}

// Seconds of CPU this process used so far.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
