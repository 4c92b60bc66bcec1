#pragma once
// The device list's commands on the selected devices: deleting them,
// unregistering a device when its list entry goes, and reconnecting one.
// Whether a device is shown connected is read from its item's image.
#include <cstdint>

class CDataManager;
class CTreeDeviceForm;
class CViewTree;
class DeviceListHost;
class QTreeWidget;

class DeviceTreeCommands {
public:
    DeviceTreeCommands(CTreeDeviceForm& form, DeviceListHost& host);

    // Deletes the selected devices of the active tree; nothing while one is shown connected online.
    void OnDeleteDevice();
    // Each removes the device's link, records and table entry; nothing without its link window.
    void UnregisterReceiver(std::uint32_t address);
    void UnregisterBaseUnit(std::uint32_t address);
    // False when it refused: online, a remote unit shown connected stays.
    bool UnregisterRemoteUnit(std::uint32_t address);
    // Reconnects the device of the focused tree's current item (menu "Connect").
    void OnConnect();
    bool IsReceiverShownDisconnected(std::uint32_t address) const;
    bool IsBaseUnitShownDisconnected(std::uint32_t address) const;
    bool IsRemoteUnitShownDisconnected(std::uint32_t address) const;
    // Closes an open cell editor of the property list before a command.
    void CloseListEditor();

private:
    // The target of the reconnect: a device address, 0 when there is none.
    std::uint32_t connectTarget() const;
    CViewTree* deviceTree() const;
    QTreeWidget* remoteTree() const;

    CTreeDeviceForm& m_form;
    DeviceListHost& m_host;
};
