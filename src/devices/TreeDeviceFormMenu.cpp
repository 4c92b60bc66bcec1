// The device list's context menu and the commands it offers besides delete
// and connect: the property window and adding channels to the status page.
#include "devices/TreeDeviceForm.h"

#include "config/Config.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceInformation.h"
#include "devices/DeviceListHost.h"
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

// An entry's position here is its number in the menu: BuildContextMenu takes the text, the command
// id and the enabled flag by the same index, so the three must stay in the same order.
const char* const kMenuTexts[] = {"Property", "Device information", "Add to Status Viewer", "Connect",
                                  "Save Single Settings", "Load Single Settings"};

// The text a channel item gives the window: a label with the transmitter
// part keeps only the part after the first ":" and the blank after it.
QString channelCaption(const QString& text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    // "CH1: Stage" has its colon at 3, so the caption starts at 5 and is "Stage". A text without a
    // colon comes back whole, and one that ends at the colon gives an empty caption.
    return colon < 0 ? text : text.mid(colon + 2);
}

} // namespace

// Leaves at most one flag set: 0 for a base unit, 1 for another item with children, 2 for another
// leaf, which is taken for a channel. OnProperty reads the flags later, so this has to run before
// it. Without an item or a data manager all flags stay false and OnProperty does nothing.
void CTreeDeviceForm::setSelectionKind(const QTreeWidgetItem* item)
{
    m_selectionKind = {};
    CDataManager* d = data();
    if (!item || !d)
        return;
    const std::uint32_t value = CViewTree::ItemData(item);
    if (item->childCount() > 0)
        m_selectionKind[d->IsBaseUnitRegistered(value) ? 0 : 1] = true;
    else
        m_selectionKind[d->FindBaseUnit(value) ? 0 : 2] = true;
}

// False only when the unit is connected and its three slots all hold connected receivers; an
// address without a record gives true. The data manager is not tested here, so callers must have
// checked it.
bool CTreeDeviceForm::baseUnitConnectEnabled(std::uint32_t address)
{
    DeviceFrame& frame = m_host.Frame();
    const BaseUnitRecord* unit = data()->FindBaseUnit(address);
    if (!unit || frame.IsZqDisconnected(unit->address))
        return true;
    // One empty or lost slot is enough: with slots 0 and 1 used and connected and slot 2 unused,
    // the answer is true.
    for (int slot = 0; slot < 3; ++slot)
        if (!unit->slotUsed[slot] || frame.IsReceiverDisconnected(unit->slotAddresses[slot]))
            return true;
    return false;
}

// Starts with the entries enabled and switches off what does not apply. It is more than a query:
// it records the selection kind that OnProperty reads, and it can disable the Information button.
CTreeDeviceForm::MenuState CTreeDeviceForm::ContextMenuState(QTreeWidget* tree, QTreeWidgetItem* item)
{
    MenuState state;
    CDataManager* d = data();
    if (!item || !d)
        return state;
    state.shown = true;
    state.enabled.fill(true);
    auto& on = state.enabled;
    const bool gaveUp = g_deviceProcedureGaveUp != 0;
    if (gaveUp) {
        for (int i : {kMenuProperty, kMenuInformation, kMenuAddToStatusViewer, kMenuConnect})
            on[std::size_t(i)] = false;
        setButtonEnabled(kInformation, false);
        return state;
    }
    // The remote-unit tree returns before setSelectionKind, so the kind of the last device tree
    // item stays as it was.
    if (tree == m_remoteTree) {
        for (int i : {kMenuProperty, kMenuAddToStatusViewer, kMenuSaveSingle, kMenuLoadSingle})
            on[std::size_t(i)] = false;
        on[kMenuConnect] = online() && IsRemoteUnitShownDisconnected(CViewTree::ItemData(item));
        return state;
    }

    setSelectionKind(item);
    if (!online()) {
        on[kMenuConnect] = false;
    } else if (m_tree->GetSelectedCount() <= 1) {
        const std::uint32_t value = CViewTree::ItemData(item);
        if (d->FindBaseUnit(value)) {
            on[kMenuConnect] = baseUnitConnectEnabled(value);
        } else {
            // A leaf with a parent stands for the item above it. For a slot receiver without
            // channels that is the base unit, hence the second test against the base units.
            const QTreeWidgetItem* receiver = item->childCount() > 0 || !item->parent() ? item : item->parent();
            const std::uint32_t address = CViewTree::ItemData(receiver);
            on[kMenuConnect] = d->FindBaseUnit(address) ? baseUnitConnectEnabled(address)
                                                        : IsReceiverShownDisconnected(address);
        }
    } else {
        // The sets merge items of one device. A receiver selected with its two channels gives one
        // address three times, so the sum is 1 and Connect depends on that receiver. A base unit
        // selected with a slot receiver that has channels gives 1 + 1 = 2, and Connect is off.
        std::set<std::uint32_t> units, receivers;
        for (const QTreeWidgetItem* i = m_tree->GetFirstSelectedItem(); i; i = m_tree->GetNextSelectedItem(i)) {
            const QTreeWidgetItem* device = i->childCount() > 0 || !i->parent() ? i : i->parent();
            const std::uint32_t address = CViewTree::ItemData(device);
            if (const BaseUnitRecord* unit = d->FindBaseUnit(address))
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
    if (online()) {
        if (const QTreeWidgetItem* current = m_tree->GetCurrentItem()) {
            const std::uint32_t value = CViewTree::ItemData(current);
            // Zero stands for no receiver and skips the scan test. The test follows the tree's
            // current item, which need not be the item the menu was opened on.
            std::uint32_t receiver = 0;
            if (current->childCount() > 0)
                receiver = value;
            else if (!d->IsBaseUnitRegistered(value) && current->parent())
                receiver = CViewTree::ItemData(current->parent());
            if (receiver && m_host.IsReceiverScanning(receiver))
                on[kMenuLoadSingle] = false;
        }
    }
    const StatusPageTarget* pages = m_host.StatusPages();
    if (!pages || pages->GetVisiblePageIndex() == 0 || g_mainDisplay == 1)
        on[kMenuAddToStatusViewer] = false;
    return state;
}

// The caller deletes the menu after use, although it has a parent. OnContextMenu reads the command
// id back from the action's data.
QMenu* CTreeDeviceForm::BuildContextMenu(const MenuState& state, QWidget* parent) const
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

// In the remote-unit tree the click selects the item under it. In the device tree the selection is
// left alone, and without one no menu appears.
void CTreeDeviceForm::OnContextMenu(QTreeWidget* tree, const QPoint& pos)
{
    closePropertyListEditor();
    QTreeWidgetItem* item = nullptr;
    if (tree == m_remoteTree) {
        item = m_remoteTree->itemAt(pos);
        if (!item)
            return;
        m_remoteTree->setCurrentItem(item);
        item->setSelected(true);
        m_remoteTree->setFocus();
        m_activeTree = m_remoteTree;
    } else {
        const int count = m_tree->GetSelectedCount();
        if (count == 0)
            return;
        // A single selected item is meant wherever the click lands; with several, the click has to
        // hit an item.
        item = count == 1 ? m_tree->GetFirstSelectedItem() : m_tree->itemAt(pos);
        if (!item)
            return;
        m_activeTree = m_tree;
    }
    const MenuState state = ContextMenuState(tree, item);
    if (!state.shown)
        return;
    QMenu* menu = BuildContextMenu(state, this);
    QAction* chosen = menu->exec(tree->viewport()->mapToGlobal(pos));
    // The id is read before the menu is deleted, because the menu owns its actions. A dismissed
    // menu gives 0 and runs nothing.
    const int command = chosen ? chosen->data().toInt() : 0;
    delete menu;
    // Focus returns to the tree before the command runs, since OnDeviceInformation picks its tree
    // by focus.
    tree->setFocus();
    if (g_deviceProcedureGaveUp && tree == m_remoteTree)
        update();
    if (command)
        OnMenuCommand(command);
}

void CTreeDeviceForm::OnMenuCommand(int commandId)
{
    switch (commandId) {
    case 38000: OnProperty(); return;
    case 38001: OnDeviceInformation(); return;
    case 38002: OnAddToStatusViewer(); return;
    case 39012: OnConnect(); return;
    default: return; // the single-setting views are not there yet
    }
}

void CTreeDeviceForm::OnPropertyButton()
{
    closePropertyListEditor();
    if (m_activeTree != m_tree)
        return;
    QTreeWidgetItem* item = m_tree->GetCurrentItem();
    if (!item) {
        item = m_tree->GetFirstSelectedItem();
        if (!item)
            return;
        // OnProperty works on the current item, so the first selected one is made current. This
        // happens when several items are selected and none is current.
        m_tree->SetItemSelection(item, true, true);
    }
    setSelectionKind(item);
    OnProperty();
}

// Relies on the flags from setSelectionKind. It goes from the current item to its device and on to
// the receiver whose two channels fill the request.
void CTreeDeviceForm::OnProperty()
{
    CDataManager* d = data();
    QTreeWidgetItem* current = m_tree->GetCurrentItem();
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
    if (d->GetDeviceType(deviceAddress) == kDeviceTypeBaseUnit) {
        if (device->childCount() == 0) {
            request.address = deviceAddress;
            m_host.OpenPropertyWindow(request);
            update();
            return;
        }
        // A base unit is shown through its first slot receiver: the title stays the unit's, while
        // address and channels are the receiver's.
        receiver = device->child(0);
    }
    if (receiver->childCount() == 0)
        return;
    request.address = CViewTree::ItemData(receiver);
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
        // Of two channels, the first gives 0 + 1 < 2 and opens Ch1; the second gives 2 < 2, which
        // is false, and opens Ch2.
        const bool hasNextSibling = parent && parent->indexOfChild(current) + 1 < parent->childCount();
        request.firstPage = hasNextSibling ? DevicePropertyRequest::Ch1 : DevicePropertyRequest::Ch2;
    }
    update();
    m_host.OpenPropertyWindow(request);
    update();
}

void CTreeDeviceForm::OnAddToStatusViewer()
{
    std::vector<QTreeWidgetItem*> items;
    // Collected in display order, whatever order the items were selected in.
    for (QTreeWidgetItem* i = m_tree->GetFirstSelectedItem(); i; i = m_tree->GetNextSelectedItem(i))
        items.push_back(i);
    if (items.empty())
        return;
    StatusPageTarget* pages = m_host.StatusPages();
    if (pages)
        m_tree->DropOnStatusRow(items, pages->FindFreeRowAfter(0));
    platform::sendMessage(handle(), xlist::WM_SELECTION_SYNC, 1, 0);
    platform::sendMessage(m_host.Frame().GetStatusViewerWnd(), xlist::WM_SELECTION_SYNC, 1, 0);
    platform::sendMessage(m_host.PropertyListWnd(), xlist::WM_SELECTION_SYNC, 1, 0);
    setFocus();
    setOneShotTimer(kRepaintTimer, 100);
}

// The menu works on the current item, while the button may use the first selected one. Channels
// are replaced by the item above them, and a leaf without a parent can end with no item and no
// dialog.
void CTreeDeviceForm::runDeviceInformation(QTreeWidget* tree, bool fromMenu)
{
    CDataManager* d = data();
    if (!tree || !d)
        return;
    const QTreeWidgetItem* item = nullptr;
    if (tree == m_remoteTree) {
        item = m_remoteTree->selectedItems().value(0);
    } else if (g_location == 1) {
        item = fromMenu ? m_tree->GetCurrentItem() : m_tree->GetFirstSelectedItem();
        if (item && item->childCount() == 0 && !d->FindBaseUnit(CViewTree::ItemData(item)))
            item = item->parent();
    } else {
        item = m_tree->GetCurrentItem();
        if (item && item->childCount() == 0)
            item = item->parent();
    }
    if (!item)
        return;
    if (fromMenu)
        setOneShotTimer(kRepaintTimer, 100);
    // The tree's address goes through ntohl for the dialog: on a little-endian machine 0x04030201
    // becomes 0x01020304.
    CDeviceInformation dialog(m_host.Frame(), ntohl(CViewTree::ItemData(item)), this);
    platform::ModalSeam::exec(dialog);
    if (fromMenu)
        setOneShotTimer(kRepaintTimer, 100);
}

void CTreeDeviceForm::OnDeviceInformationButton()
{
    closePropertyListEditor();
    runDeviceInformation(m_activeTree, false);
}

void CTreeDeviceForm::OnDeviceInformation()
{
    // When neither tree has the focus, the tree last made active is used.
    QTreeWidget* focused = m_remoteTree->hasFocus() ? m_remoteTree : m_tree->hasFocus() ? m_tree : m_activeTree;
    runDeviceInformation(focused, true);
}
