#pragma once
// The program's device side: the data manager and the device link with the
// hosts they report through, the device definitions, and the device frame the
// device procedures reach the program through. Made with the main frame and
// ended before it, in the order the hosts need.
#include "devices/DeviceFrame.h"

#include <QString>
#include <memory>

class CMainFrame;
class DeviceDefinitions;
class ProgramLinkHost;
class ProgramModelHost;

class FrameDevices final : public DeviceFrame {
public:
    explicit FrameDevices(CMainFrame& frame);
    ~FrameDevices() override;

    CDataManager* GetDataManager() const override { return m_dataManager.get(); }
    CMSocketManager* GetSocketManager() const override { return m_socketManager.get(); }
    platform::Handle GetMessageLogWnd() const override;
    platform::Handle GetDeviceListWnd() const override;
    platform::Handle GetStatusViewerWnd() const override;
    platform::Handle GetRecorderFormWnd() const override;
    bool IsOnline() const override;
    DeviceProcessReport& GetDeviceProcessReport() override { return m_deviceProcessReport; }
    void ShowDeviceLost(std::uint32_t address) override;
    // The device commands' notifications; the switch itself is the online part's.
    void OnOnlineMonitoring() override;
    void TakeOffline() override;

    DeviceDefinitions* GetDefinitions() const { return m_definitions.get(); }
    ProgramLinkHost& linkHost() const { return *m_linkHost; }
    ProgramModelHost& modelHost() const { return *m_modelHost; }
    // The base units' and receivers' definitions; the link reads them from then on.
    void CreateDefinitions(const QString& programFolder);
    // The link goes first, the data last: each host outlives what asks it.
    void Destroy();

private:
    CMainFrame& m_frame;
    // The model's host outlives the data manager that asks it.
    std::unique_ptr<ProgramModelHost> m_modelHost;
    std::unique_ptr<CDataManager> m_dataManager;
    std::unique_ptr<ProgramLinkHost> m_linkHost; // outlives the socket manager
    std::unique_ptr<CMSocketManager> m_socketManager;
    std::unique_ptr<DeviceDefinitions> m_definitions;
    DeviceProcessReport m_deviceProcessReport;
};
