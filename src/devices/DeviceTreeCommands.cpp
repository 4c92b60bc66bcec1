// The device list's commands on the selected devices: deleting them and
// reconnecting one.
#include "devices/DeviceTreeCommands.h"

#include "devices/TreeDeviceForm.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceConnectProc.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/StatusPageTarget.h"
#include "devices/ViewTree.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"

#include <QTreeWidget>

#include <iterator>
#include <vector>

DeviceTreeCommands::DeviceTreeCommands(CTreeDeviceForm& form, DeviceListHost& host) : m_form(form), m_host(host) {}


void DeviceTreeCommands::CloseListEditor()
{
    // The message id is registered by name on the first call and kept for the later ones.
    static const platform::MessageId closeControl = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    platform::sendMessage(m_host.PropertyListWnd(), closeControl, 0, 0);
}

bool DeviceTreeCommands::IsReceiverShownDisconnected(std::uint32_t address) const
{
    const QTreeWidgetItem* item = m_form.FindItemByData(address);
    // An address without an item gives false, so callers treat an unknown device like one not
    // shown as disconnected. The same holds for the two checks below.
    return item && CViewTree::ItemImage(item) == CTreeDeviceForm::kImageReceiverLost;
}

bool DeviceTreeCommands::IsBaseUnitShownDisconnected(std::uint32_t address) const
{
    const QTreeWidgetItem* item = m_form.FindItemByData(address);
    return item && CViewTree::ItemImage(item) == CTreeDeviceForm::kImageZqLost;
}

bool DeviceTreeCommands::IsRemoteUnitShownDisconnected(std::uint32_t address) const
{
    const QTreeWidgetItem* item = m_form.FindRemoteUnitItem(address);
    return item && CViewTree::ItemImage(item) == CTreeDeviceForm::kImageZavLost;
}

void DeviceTreeCommands::OnDeleteDevice()
{
    CloseListEditor();
    m_form.setButtonEnabled(CTreeDeviceForm::kDelete, false);
    if (!m_form.activeTree() || !m_form.data())
        return;
    DeviceFrame& frame = m_host.Frame();
    // Polling is stopped only when online, and the ways out below start it again: the blocked case
    // before its return, the normal one at the end. The offline return further down has nothing to
    // restart.
    if (m_form.online())
        frame.SetStatusPolling(0);

    if (m_form.activeTree() == remoteTree()) {
        if (const QTreeWidgetItem* item = remoteTree()->selectedItems().value(0))
            platform::sendMessage(m_form.handle(), WM_ZAV_LIST_CHANGED, 1, CViewTree::ItemData(item));
    } else if (deviceTree()->GetFirstSelectedItem()) {
        CDataManager& d = *m_form.data();
        // The addresses are collected before anything is removed, because the removals change the
        // tree this loop walks through.
        std::vector<std::uint32_t> receivers, baseUnits;
        bool blocked = false;
        for (const QTreeWidgetItem* item = deviceTree()->GetFirstSelectedItem(); item;
             item = deviceTree()->GetNextSelectedItem(item)) {
            const std::uint32_t address = CViewTree::ItemData(item);
            // The base unit test comes first, since a unit has children too. Of the rest, only
            // items with children count as receivers, so a selected channel does not delete its
            // receiver.
            if (d.Devices().IsBaseUnitRegistered(address)) {
                baseUnits.push_back(address);
                blocked = blocked || CViewTree::ItemImage(item) != CTreeDeviceForm::kImageZqLost;
            } else if (item->childCount() > 0) {
                receivers.push_back(address);
                blocked = blocked || CViewTree::ItemImage(item) == CTreeDeviceForm::kImageReceiver;
            }
        }
        // One device that does not pass the image test stops the whole deletion. With one lost and
        // one connected receiver selected, neither is removed.
        if (blocked) {
            frame.SetStatusPolling(1);
            return;
        }
        for (std::uint32_t address : receivers) {
            // A receiver of this model may stand in a slot of the base unit record that has its
            // own address. That slot is cleared before the receiver is removed, so the unit does
            // not refer to it any longer; the loop stops at the first match.
            if (const ReceiverRecord* r = d.Devices().FindReceiver(address); r && r->modelCode == kModelDezH07CK)
                if (BaseUnitRecord* unit = d.Devices().FindBaseUnit(address))
                    for (int slot = 0; slot < 3; ++slot)
                        if (unit->slotAddresses[slot] == address) {
                            unit->slotAddresses[slot] = 0;
                            unit->slotUsed[slot] = 0;
                            break;
                        }
            platform::sendMessage(m_form.handle(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, address);
        }
        for (std::uint32_t address : baseUnits)
            platform::sendMessage(m_form.handle(), WM_ZQ_LIST_CHANGED, 1, address);
        // The other windows are told once, after the last removal, and not for each device.
        platform::sendMessage(frame.GetRecorderFormWnd(), WM_RECORDER_DEVICE_REMOVED);
        platform::sendMessage(frame.GetStatusViewerWnd(), WM_RESTART_MONITORING);
        platform::sendMessage(m_host.PropertyListWnd(), WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.propertyList);
        if (!m_form.online())
            return;
    }
    frame.SetStatusPolling(1);
}

void DeviceTreeCommands::UnregisterReceiver(std::uint32_t address)
{
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    CDataManager* d = m_form.data();
    // Without a socket nothing is removed, neither the records nor the table entry.
    if (!socket || !d)
        return;
    platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
    // The ids are copied because they are needed after the search and the record itself is removed
    // further down. They stay -1 when there is no record.
    std::int32_t ids[2] = {-1, -1};
    if (const ReceiverRecord* r = d->Devices().FindReceiver(address)) {
        ids[0] = r->channelIds[0];
        ids[1] = r->channelIds[1];
    }
    // Every property-list row that shows one of its channels is emptied, whether
    // or not a status page is visible, so that no row keeps a removed record.
    const StatusPageTarget* pages = m_host.StatusPages();
    const int visible = pages ? pages->GetVisiblePageIndex() : -1;
    for (std::int32_t id : {ids[1], ids[0]}) {
        // The list is asked first. If it knows no row for the channel, the row comes from the
        // channel's record for the visible page, provided that page index lies within pageRows.
        // This has to happen before RemoveChannel, which takes the record away.
        int row = m_host.PropertyListRowOf(id);
        if (row < 0 && visible >= 0)
            if (const ChannelRecord* channel = d->Devices().FindChannel(id))
                if (visible < int(std::size(channel->pageRows)))
                    row = channel->pageRows[visible];
        if (row >= 0)
            platform::sendMessage(m_host.PropertyListWnd(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row), 0);
    }
    d->Devices().RemoveChannel(ids[1]);
    d->Devices().RemoveChannel(ids[0]);
    d->Devices().RemoveReceiver(address);
    // The socket was stopped first and is removed only after the records. The status viewer hears
    // of the removal last, when records, socket and table entry are all gone.
    sockets->RemoveReceiverSocket(address);
    RemoveDeviceAddress(kAddressReceiver, address);
    platform::sendMessage(m_host.Frame().GetStatusViewerWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove,
                          address);
}

void DeviceTreeCommands::UnregisterBaseUnit(std::uint32_t address)
{
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    CMMSocket* socket = sockets ? sockets->FindZqSocket(address) : nullptr;
    CDataManager* d = m_form.data();
    if (!socket || !d)
        return;
    for (int slot = 0; slot < 3; ++slot) {
        // The unit is looked up again in every pass and once more after the message, because
        // handling the message may change the registry; a pointer kept across it could be stale.
        const BaseUnitRecord* unit = d->Devices().FindBaseUnit(address);
        if (!unit || !unit->slotUsed[slot])
            continue;
        platform::sendMessage(m_form.handle(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove,
                              unit->slotAddresses[slot]);
        if (BaseUnitRecord* again = d->Devices().FindBaseUnit(address)) {
            // Cleared after the receiver's removal, since the message above still needs the
            // address from the slot.
            again->slotUsed[slot] = 0;
            again->slotAddresses[slot] = 0;
        }
    }
    // The unit's own socket is stopped only after its slot receivers have been dealt with.
    platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
    d->Devices().RemoveBaseUnit(address);
    sockets->RemoveZqSocket(address);
    RemoveDeviceAddress(kAddressBaseUnit, address);
    platform::sendMessage(m_host.Frame().GetStatusViewerWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove,
                          address);
}

bool DeviceTreeCommands::UnregisterRemoteUnit(std::uint32_t address)
{
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    CMMSocket* socket = sockets ? sockets->FindZavSocket(address) : nullptr;
    CDataManager* d = m_form.data();
    if (!socket || !d)
        return false;
    if (m_form.online()) {
        // Online, a remote unit may be removed only while it is shown as disconnected. Otherwise
        // polling is switched on again and false tells the caller that nothing was removed.
        if (!IsRemoteUnitShownDisconnected(address)) {
            m_host.Frame().SetStatusPolling(1);
            return false;
        }
        platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
    }
    d->Devices().RemoveRemoteUnit(address);
    sockets->RemoveZavSocket(address);
    RemoveDeviceAddress(kAddressRemoteUnit, address);
    return true;
}

std::uint32_t DeviceTreeCommands::connectTarget() const
{
    CDataManager* d = m_form.data();
    if (!d)
        return 0;
    // The tree with the focus decides. If neither has it, for instance because a button took it,
    // the form's active tree does.
    const bool remote = remoteTree()->hasFocus() || (!deviceTree()->hasFocus() && m_form.activeTree() == remoteTree());
    if (remote) {
        const QTreeWidgetItem* item = remoteTree()->selectedItems().value(0);
        return item ? CViewTree::ItemData(item) : 0;
    }
    const QTreeWidgetItem* item = deviceTree()->GetCurrentItem();
    if (!item)
        return 0;
    const std::uint32_t data = CViewTree::ItemData(item);
    // A receiver or base unit gives its own address, a receiver in a slot included. A channel
    // gives the address of its parent, the receiver. A top-level item that is neither a base unit
    // nor has children gives 0, and OnConnect then does nothing.
    if (item->childCount() > 0 || d->Devices().FindBaseUnit(data)) {
        const BaseUnitRecord* unit = d->Devices().FindBaseUnit(data);
        return unit ? unit->address : data;
    }
    return item->parent() ? CViewTree::ItemData(item->parent()) : 0;
}

void DeviceTreeCommands::OnConnect()
{
    const std::uint32_t target = connectTarget();
    CDataManager* d = m_form.data();
    if (!target || !d)
        return;
    DeviceFrame& frame = m_host.Frame();
    frame.GetDeviceProcessReport().m_receiversAvailable = 1;
    platform::sendMessage(frame.GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED);
    RunDeviceConnectProc(frame, target, &m_form);
    std::vector<std::uint32_t> conflicts;
    // Read after the connect procedure has returned, so that conflicts it recorded are included.
    conflicts = d->Queues().ConflictAddresses();
    if (!conflicts.empty()) {
        CCollectCustomCheckDlg report(*d, CCollectCustomCheckDlg::kModeConflicts, &m_form);
        platform::ModalSeam::exec(report);
        // Cleared only once the dialog has closed, so the same conflicts are not reported again at
        // the next connect.
        d->Queues().ClearConflictAddresses();
    }
    if (m_form.online())
        platform::sendMessage(m_host.AlertViewerWnd(), WM_ONLINE_STATE_CHANGED, 1, 0);
}

CViewTree* DeviceTreeCommands::deviceTree() const
{
    return m_form.deviceTree();
}

QTreeWidget* DeviceTreeCommands::remoteTree() const
{
    return m_form.remoteUnitTree();
}
