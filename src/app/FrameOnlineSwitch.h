#pragma once
// The frame's device commands: the switch between offline editing and online
// monitoring, the search, add, omit list, pairing, setting lock, version
// query and adviser, with the enabling rules the tool bar and the menu share.
#include "app/FrameIds.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <initializer_list>

class CMainFrame;

class FrameOnlineSwitch : public FrameIds {
public:
    explicit FrameOnlineSwitch(CMainFrame& frame) : m_frame(frame) {}

    bool IsDeviceCommandEnabled(int id) const;
    // Runs a device command when it is enabled; false when `id` is none.
    bool OnDeviceCommand(int id);
    void OnOnlineMonitoring();
    void SwitchOnlineOffline();
    void StopSocketsAndRefreshPanes();
    // A device procedure's final checks failed: offline at once.
    void TakeOffline();
    void FinishOffline();
    void OnSearchDevices();
    void AddNewDevice();
    void OnOmitIpAddressList();
    void OnPairingWizard();
    void OnSettingLock();
    void OnSystemVersionInformation();
    void OnChannelPlanAdviser();
    void tellOnlineState(std::initializer_list<platform::Handle> panes, int state);

private:
    // The toolbar's switch going offline: the links stop and every pane hears of it.
    void switchOffline();
    void rebindChannels(std::uint32_t receiver);
    void showCustomCheckReport(bool afterSearch);
    void showDeviceReports();
    void stopReceiversAndRemoteUnits(bool rebind, bool tellPropertyList);
    void redrawAll();

    CMainFrame& m_frame;
};
