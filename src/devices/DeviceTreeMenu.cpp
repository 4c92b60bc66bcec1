// The device list's context menu and the commands it offers besides delete
// and connect: the property window and adding channels to the status page.
#include "devices/DeviceTreeMenu.h"

#include "devices/DeviceTreeCommands.h"
#include "devices/TreeDeviceForm.h"

#include "config/Config.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceInformation.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceTreeDrag.h"
#include "devices/ProcedureFlags.h"
#include "devices/StatusPageTarget.h"
#include "devices/ViewTree.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"

#include <arpa/inet.h>

#include <QMenu>
#include <QTreeWidget>

#include <set>

namespace {

// Indexed by MenuItem, in step with kMenuCommandIds; a new entry has to go to the same position in
// all three.
const char* const kMenuTexts[] = {"Property", "Device information", "Add to Status Viewer", "Connect",
                                  "Save Single Settings", "Load Single Settings"};

// The text a channel item gives the window: a label with the transmitter
// part keeps only the part after the first ":" and the blank after it.
QString channelCaption(const QString& text)
{
    // With "A: Vocal" the colon is at 1, so the text from position 3 on, "Vocal", is returned. A
    // text without a colon is returned whole.
    const int colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.mid(colon + 2);
}

} // namespace

DeviceTreeMenu::DeviceTreeMenu(CTreeDeviceForm& form, DeviceListHost& host) : m_form(form), m_host(host) {}


// At most one of the three flags is set, and none without an item or data. An item with children
// is a base unit or a receiver; one without is a base unit that has no receivers listed, or else a
// channel. OnProperty and runSingleSettings rely on this result later.
void DeviceTreeMenu::setSelectionKind(const QTreeWidgetItem* item)
{
    m_selectionKind = {};
    CDataManager* d = m_form.data();
    if (!item || !d)
        return;
    const std::uint32_t value = CViewTree::ItemData(item);
    if (item->childCount() > 0)
        m_selectionKind[d->Devices().IsBaseUnitRegistered(value) ? 0 : 1] = true;
    else
        m_selectionKind[d->Devices().FindBaseUnit(value) ? 0 : 2] = true;
}

// Connecting makes sense while something of the unit is still absent: the unit itself, or one of
// its three slots being unused or holding a disconnected receiver. Only a connected unit with
// three connected receivers gives false. The data manager must exist, which ContextMenuState
// checks before it calls this.
bool DeviceTreeMenu::baseUnitConnectEnabled(std::uint32_t address)
{
    DeviceFrame& frame = m_host.Frame();
    const BaseUnitRecord* unit = m_form.data()->Devices().FindBaseUnit(address);
    if (!unit || frame.IsZqDisconnected(unit->address))
        return true;
    for (int slot = 0; slot < 3; ++slot)
        if (!unit->slotUsed[slot] || frame.IsReceiverDisconnected(unit->slotAddresses[slot]))
            return true;
    return false;
}

// Starts with everything enabled and then switches items off, so a new menu item is enabled unless
// a rule here says otherwise. Without an item or data the state stays not shown, and OnContextMenu
// opens nothing.
DeviceTreeMenu::MenuState DeviceTreeMenu::ContextMenuState(QTreeWidget* tree, QTreeWidgetItem* item)
{
    MenuState state;
    CDataManager* d = m_form.data();
    if (!item || !d)
        return state;
    state.shown = true;
    state.enabled.fill(true);
    auto& on = state.enabled;
    const bool gaveUp = g_deviceProcedureGaveUp != 0;
    // This return comes before setSelectionKind, so the kind of the previous target stays in
    // force. The form's information button is disabled together with the menu item.
    if (gaveUp) {
        for (int i : {kMenuProperty, kMenuInformation, kMenuAddToStatusViewer, kMenuConnect})
            on[std::size_t(i)] = false;
        m_form.setButtonEnabled(CTreeDeviceForm::kInformation, false);
        return state;
    }
    // For a remote unit only the device information, and while online possibly Connect, can be
    // enabled. The selection kind is left alone, as it describes items of the device tree.
    if (tree == remoteTree()) {
        for (int i : {kMenuProperty, kMenuAddToStatusViewer, kMenuSaveSingle, kMenuLoadSingle})
            on[std::size_t(i)] = false;
        on[kMenuConnect] = m_form.online() && m_form.commands().IsRemoteUnitShownDisconnected(CViewTree::ItemData(item));
        return state;
    }

    setSelectionKind(item);
    if (!m_form.online()) {
        on[kMenuConnect] = false;
    } else if (deviceTree()->GetSelectedCount() <= 1) {
        const std::uint32_t value = CViewTree::ItemData(item);
        if (d->Devices().FindBaseUnit(value)) {
            on[kMenuConnect] = baseUnitConnectEnabled(value);
        } else {
            // Climbs from a channel to its receiver. An item with children or without a parent is
            // already the device.
            const QTreeWidgetItem* receiver = item->childCount() > 0 || !item->parent() ? item : item->parent();
            const std::uint32_t address = CViewTree::ItemData(receiver);
            on[kMenuConnect] = d->Devices().FindBaseUnit(address) ? baseUnitConnectEnabled(address)
                                                        : m_form.commands().IsReceiverShownDisconnected(address);
        }
    } else {
        // With several items selected, Connect needs them all to come down to one device. A
        // receiver selected together with both of its channels gives its address three times, but
        // the set holds it once, so Connect can stay enabled; two different receivers give a size
        // of 2 and disable it.
        std::set<std::uint32_t> units, receivers;
        for (const QTreeWidgetItem* i = deviceTree()->GetFirstSelectedItem(); i;
             i = deviceTree()->GetNextSelectedItem(i)) {
            const QTreeWidgetItem* device = i->childCount() > 0 || !i->parent() ? i : i->parent();
            const std::uint32_t address = CViewTree::ItemData(device);
            if (const BaseUnitRecord* unit = d->Devices().FindBaseUnit(address))
                units.insert(unit->address);
            else
                receivers.insert(address);
        }
        if (units.size() + receivers.size() != 1)
            on[kMenuConnect] = false;
        else if (!receivers.empty())
            on[kMenuConnect] = m_host.Frame().IsReceiverDisconnected(*receivers.begin());
        else
            on[kMenuConnect] = baseUnitConnectEnabled(*units.begin());
    }
    if (m_form.online()) {
        // Looks at the current item, which with several selected need not be the one under the
        // cursor. A channel is checked through its receiver; settings are not loaded into a
        // receiver that is scanning.
        if (const QTreeWidgetItem* current = deviceTree()->GetCurrentItem()) {
            const std::uint32_t value = CViewTree::ItemData(current);
            std::uint32_t receiver = 0;
            if (current->childCount() > 0)
                receiver = value;
            else if (!d->Devices().IsBaseUnitRegistered(value) && current->parent())
                receiver = CViewTree::ItemData(current->parent());
            if (receiver && m_host.IsReceiverScanning(receiver))
                on[kMenuLoadSingle] = false;
        }
    }
    const StatusPageTarget* pages = m_host.StatusPages();
    // Page index 0 takes no channels from this command, and neither does any page while
    // g_mainDisplay is 1.
    if (!pages || pages->GetVisiblePageIndex() == 0 || g_mainDisplay == 1)
        on[kMenuAddToStatusViewer] = false;
    return state;
}

// Object name and data both carry the command id; OnContextMenu reads the data to learn what was
// chosen. The menu is a child of `parent`, but the caller may delete it earlier.
QMenu* DeviceTreeMenu::BuildContextMenu(const MenuState& state, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("30002"));
    for (int i = 0; i < kMenuItemCount; ++i) {
        if (i == kMenuConnect || i == kMenuSaveSingle)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(kMenuTexts[i]));
        action->setObjectName(QString::number(kMenuCommandIds[i]));
        action->setData(kMenuCommandIds[i]);
        action->setEnabled(state.enabled[std::size_t(i)]);
    }
    return menu;
}

// Selects the target, works out the menu state, runs the menu and carries out the command only
// after the menu is gone. The active tree is set first, since the commands act on it.
void DeviceTreeMenu::OnContextMenu(QTreeWidget* tree, const QPoint& pos)
{
    m_form.commands().CloseListEditor();
    QTreeWidgetItem* item = nullptr;
    if (tree == remoteTree()) {
        item = remoteTree()->itemAt(pos);
        if (!item)
            return;
        remoteTree()->setCurrentItem(item);
        item->setSelected(true);
        remoteTree()->setFocus();
        m_form.setActiveTree(remoteTree());
    } else {
        const int count = deviceTree()->GetSelectedCount();
        if (count == 0)
            return;
        // A single selected item is the target wherever the click landed. With several selected,
        // the click has to hit an item.
        item = count == 1 ? deviceTree()->GetFirstSelectedItem() : deviceTree()->itemAt(pos);
        if (!item)
            return;
        m_form.setActiveTree(deviceTree());
    }
    const MenuState state = ContextMenuState(tree, item);
    if (!state.shown)
        return;
    QMenu* menu = BuildContextMenu(state, &m_form);
    // The host knows the open menu only while exec runs its own event loop; it is cleared before
    // the menu is deleted, so no dangling pointer stays behind.
    m_host.SetOpenPopupMenu(menu, m_form.handle());
    QAction* chosen = menu->exec(tree->viewport()->mapToGlobal(pos));
    m_host.SetOpenPopupMenu(nullptr, platform::kNoHandle);
    // The action belongs to the menu, so its id is read before the delete. A menu closed without a
    // choice gives 0, and no command runs.
    const int command = chosen ? chosen->data().toInt() : 0;
    delete menu;
    tree->setFocus();
    if (g_deviceProcedureGaveUp && tree == remoteTree())
        m_form.update();
    if (command)
        OnMenuCommand(command);
}

void DeviceTreeMenu::OnMenuCommand(int commandId)
{
    // These ids must match kMenuCommandIds.
    switch (commandId) {
    case 38000: OnProperty(); return;
    case 38001: OnDeviceInformation(); return;
    case 38002: OnAddToStatusViewer(); return;
    case 39012: m_form.commands().OnConnect(); return;
    case 39015: OnSaveSingleSettings(); return;
    case 39016: OnLoadSingleSettings(); return;
    default: return;
    }
}

// The button has no menu before it that would set the selection kind, so it is set here;
// OnProperty returns at once without one.
void DeviceTreeMenu::OnPropertyButton()
{
    m_form.commands().CloseListEditor();
    if (m_form.activeTree() != deviceTree())
        return;
    QTreeWidgetItem* item = deviceTree()->GetCurrentItem();
    if (!item) {
        item = deviceTree()->GetFirstSelectedItem();
        if (!item)
            return;
        deviceTree()->SetItemSelection(item, true, true);
    }
    setSelectionKind(item);
    OnProperty();
}

// Resolves the current item to a receiver and its channels and passes them to the host as one
// request. A channel leads to its parent, a base unit to its first receiver. The title is taken
// before that last step, so it remains the base unit's name.
void DeviceTreeMenu::OnProperty()
{
    CDataManager* d = m_form.data();
    QTreeWidgetItem* current = deviceTree()->GetCurrentItem();
    if (!d || !current || (!m_selectionKind[0] && !m_selectionKind[1] && !m_selectionKind[2]))
        return;
    const bool channelKind = m_selectionKind[2];
    QTreeWidgetItem* device = channelKind ? current->parent() : current;
    if (!device)
        return;
    DevicePropertyRequest request;
    request.title = device->text(0);
    const std::uint32_t deviceAddress = CViewTree::ItemData(device);
    QTreeWidgetItem* receiver = device;
    if (d->Devices().GetDeviceType(deviceAddress) == kDeviceTypeBaseUnit) {
        // A base unit without receivers has no channels to describe, so the request carries only
        // title and address.
        if (device->childCount() == 0) {
            request.address = deviceAddress;
            m_host.OpenPropertyWindow(request);
            m_form.update();
            return;
        }
        receiver = device->child(0);
    }
    if (receiver->childCount() == 0)
        return;
    request.address = CViewTree::ItemData(receiver);
    // Ch1 and Ch2 follow the order of the child items, not the channel ids.
    const QTreeWidgetItem* ch1 = receiver->child(0);
    const QTreeWidgetItem* ch2 = receiver->childCount() > 1 ? receiver->child(1) : nullptr;
    request.ch1Caption = channelCaption(ch1->text(0));
    request.ch1Id = std::int32_t(CViewTree::ItemData(ch1));
    if (ch2) {
        request.ch2Caption = channelCaption(ch2->text(0));
        request.ch2Id = std::int32_t(CViewTree::ItemData(ch2));
    }
    if (channelKind) {
        const QTreeWidgetItem* parent = current->parent();
        // Opens the page of the channel that was chosen. With two channels, index 0 gives 1 < 2
        // and so Ch1; index 1 gives 2 < 2, which is false, and so Ch2.
        const bool hasNextSibling = parent && parent->indexOfChild(current) + 1 < parent->childCount();
        request.firstPage = hasNextSibling ? DevicePropertyRequest::Ch1 : DevicePropertyRequest::Ch2;
    }
    m_form.update();
    m_host.OpenPropertyWindow(request);
    m_form.update();
}

// Takes the same path as a mouse drop, so DropOnStatusRow also leaves out base units and channels
// already on the page here.
void DeviceTreeMenu::OnAddToStatusViewer()
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* i = deviceTree()->GetFirstSelectedItem(); i; i = deviceTree()->GetNextSelectedItem(i))
        items.push_back(i);
    if (items.empty())
        return;
    StatusPageTarget* pages = m_host.StatusPages();
    if (pages)
        deviceTree()->drag().DropOnStatusRow(items, pages->FindFreeRowAfter(0));
    deviceTree()->drag().AnnounceDropped(m_form.handle());
    m_form.setFocus();
    m_form.RepaintSoon();
}

// Finds the device for the dialog, which depends on the tree, on g_location and on whether the
// menu or the button asked. It blocks until the dialog is closed.
void DeviceTreeMenu::runDeviceInformation(QTreeWidget* tree, bool fromMenu)
{
    CDataManager* d = m_form.data();
    if (!tree || !d)
        return;
    const QTreeWidgetItem* item = nullptr;
    if (tree == remoteTree()) {
        // value(0) gives null for an empty selection, which ends the call below.
        item = remoteTree()->selectedItems().value(0);
    } else if (g_location == 1) {
        item = fromMenu ? deviceTree()->GetCurrentItem() : deviceTree()->GetFirstSelectedItem();
        // A childless item is either a channel, replaced here by its receiver, or a base unit
        // without receivers, which is kept.
        if (item && item->childCount() == 0 && !d->Devices().FindBaseUnit(CViewTree::ItemData(item)))
            item = item->parent();
    } else {
        item = deviceTree()->GetCurrentItem();
        // Here each childless item gives way to its parent; at the top level that is null and no
        // dialog opens.
        if (item && item->childCount() == 0)
            item = item->parent();
    }
    if (!item)
        return;
    if (fromMenu)
        m_form.RepaintSoon();
    // The item holds the address in network byte order, while the dialog is given host order. On a
    // little-endian machine 0x01020304 becomes 0x04030201.
    CDeviceInformation dialog(m_host.Frame(), ntohl(CViewTree::ItemData(item)), &m_form);
    platform::ModalSeam::exec(dialog);
    if (fromMenu)
        m_form.RepaintSoon();
}

void DeviceTreeMenu::OnDeviceInformationButton()
{
    m_form.commands().CloseListEditor();
    runDeviceInformation(m_form.activeTree(), false);
}

void DeviceTreeMenu::OnDeviceInformation()
{
    // The tree with the keyboard focus wins; the form's active tree is used only when neither has
    // it.
    QTreeWidget* focused = remoteTree()->hasFocus() ? remoteTree()
        : deviceTree()->hasFocus()                  ? deviceTree()
                                                    : m_form.activeTree();
    runDeviceInformation(focused, true);
}

// Builds the request from the current item and the kind that setSelectionKind stored last, so that
// kind has to be set before a load. A save without a kind is treated as one for a channel.
void DeviceTreeMenu::runSingleSettings(bool load)
{
    CDataManager* d = m_form.data();
    const QTreeWidgetItem* current = deviceTree()->GetCurrentItem();
    if (!d || !current)
        return;
    SingleSettingRequest request;
    request.load = load;
    const QTreeWidgetItem* device = current;
    const bool anyKind = m_selectionKind[0] || m_selectionKind[1] || m_selectionKind[2];
    if (m_selectionKind[2] || (!anyKind && !load)) {
        // A channel request needs a childless item below a receiver, because the parent supplies
        // the address.
        if (current->childCount() > 0 || !current->parent())
            return;
        request.kind = SingleSettingRequest::Transmitter;
        request.channelId = std::int32_t(CViewTree::ItemData(current));
        // The lowest bit of the id tells the two channels apart: id 6 gives 0, id 7 gives 1.
        request.channel = request.channelId & 1;
        device = current->parent();
    } else if (m_selectionKind[0]) {
        request.kind = SingleSettingRequest::BaseUnit;
    } else if (!anyKind) {
        return; // a load without a kind has no view to show
    }
    request.address = CViewTree::ItemData(device);
    m_form.RepaintSoon();
    // The tree item may name a device the data no longer holds, so the record is checked before
    // the host is called. A channel is checked through its receiver.
    const bool exists = request.kind == SingleSettingRequest::BaseUnit
        ? d->Devices().FindBaseUnit(request.address) != nullptr
        : d->Devices().FindReceiver(request.address) != nullptr;
    if (!exists)
        return;
    // True when no base unit is found for the address, so it is always false for a base unit
    // request.
    request.standAlone = d->Devices().FindBaseUnit(request.address) == nullptr;
    m_host.RunSingleSettings(request);
    m_form.RepaintSoon();
}

void DeviceTreeMenu::OnSaveSingleSettings()
{
    runSingleSettings(false);
}

void DeviceTreeMenu::OnLoadSingleSettings()
{
    runSingleSettings(true);
}

CViewTree* DeviceTreeMenu::deviceTree() const
{
    return m_form.deviceTree();
}

QTreeWidget* DeviceTreeMenu::remoteTree() const
{
    return m_form.remoteUnitTree();
}
