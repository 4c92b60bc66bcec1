#pragma once
// A device frame over a real data manager and socket manager for the
// benchmarks of the device procedures; no pane is there to tell.
#include "devices/DeviceFrame.h"
#include "devices/DeviceRegistration.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"

#include <sys/resource.h>

// The link's flags while online: those of the switch to online unless a
// procedure runs on its own (the device search).
class SwitchHost : public LinkHost {
public:
    bool online = false;
    bool duringSwitch = true;
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.online = online;
        f.devicesConnected = online && duringSwitch;
        f.onlineProcRunning = online && duringSwitch;
        f.deviceProcessRunning = online && !duringSwitch;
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
};

struct NoDialog : RegistrationCaller {
    void CloseAsCancelled() override {}
};

// Seconds of CPU this process used so far.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
