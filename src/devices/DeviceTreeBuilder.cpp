/*
 * Turns the registered device records into tree items and keeps those items in step with them. An
 * item carries its device's address or channel id as data, and later updates find it again by that
 * value. The rebuild methods clear a tree and walk the global address tables, the add methods
 * bring in or refresh one device, and the address changes go through readdressItem. Adding and
 * readdressing end in sortTopLevel, which takes the top-level items out and puts them back in
 * order.
 */
#include "devices/DeviceTreeBuilder.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceTreeTexts.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The array is taken by reference, so sizeof ids covers both ids, 8 bytes; as a plain pointer
// parameter it would be the size of a pointer.
void channelIdsOf(const ReceiverRecord& receiver, std::int32_t (&ids)[2])
{
    std::memcpy(ids, receiver.channelIds, sizeof ids); // packed record: copied out
}

} // namespace

DeviceTreeBuilder::DeviceTreeBuilder(CTreeDeviceForm& form, DeviceListHost& host) : m_form(form), m_host(host) {}

CViewTree& DeviceTreeBuilder::tree() const
{
    // Must not be reached before the form has made its device tree, since the pointer is
    // dereferenced unchecked.
    return *m_form.deviceTree();
}

void DeviceTreeBuilder::applyChannelText(QTreeWidgetItem* item, const ChannelRecord& channel)
{
    item->setText(0,
                  DeviceTreeTexts::ComposeChannelText(m_form.displayBits(), DeviceTreeTexts::ChannelLabel(channel),
                                                      DeviceTreeTexts::BuildTransmitterText(channel, m_form.online())));
}

void DeviceTreeBuilder::addChannelItems(QTreeWidgetItem* parent, std::uint32_t address, int ch1Image, int ch2Image)
{
    const ReceiverRecord* receiver = m_form.data()->Devices().FindReceiver(address);
    if (!receiver)
        return;
    std::int32_t ids[2];
    channelIdsOf(*receiver, ids);
    const int images[2] = {ch1Image, ch2Image};
    for (int ch = 0; ch < 2; ++ch) {
        // An id of -1 marks a channel the receiver does not have. An id without a record is
        // skipped as well, so a receiver may get two, one or no children.
        const ChannelRecord* channel = ids[ch] != -1 ? m_form.data()->Devices().FindChannel(ids[ch]) : nullptr;
        if (!channel)
            continue;
        // The signed id is stored as an unsigned value; ApplyChannelLabels casts it back before it
        // looks the channel up.
        QTreeWidgetItem* item = tree().AddItem(parent, QString(), images[ch], std::uint32_t(ids[ch]));
        applyChannelText(item, *channel);
    }
}

void DeviceTreeBuilder::RebuildDeviceTree(int disconnected)
{
    CDataManager* d = m_form.data();
    if (!d)
        return;
    // Painting is held back until the tree is complete. The check for missing data comes before
    // this line, so no path returns with the updates still off.
    tree().setUpdatesEnabled(false);
    tree().DeleteAllItems();
    const int u = disconnected ? CTreeDeviceForm::kImageReceiverLost : CTreeDeviceForm::kImageReceiver;
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* receiver = d->Devices().FindReceiver(g_receiverIps[i]);
        // A receiver housed in a base unit gets no top-level item, because AddBaseUnitItems puts
        // it under its unit. The items follow the order of the address tables, receivers before
        // base units; nothing is sorted here.
        if (!receiver || receiver->housedInBaseUnit)
            continue;
        QTreeWidgetItem* item = tree().AddItem(
            nullptr, DeviceTreeTexts::DeviceLabel(receiver->receiverBlock.name, g_receiverIps[i]), u, g_receiverIps[i]);
        addChannelItems(item, g_receiverIps[i], CTreeDeviceForm::kImageCh1, CTreeDeviceForm::kImageCh2);
    }
    AddBaseUnitItems(disconnected);
    tree().setUpdatesEnabled(true);
}

void DeviceTreeBuilder::AddBaseUnitItems(int disconnected)
{
    // The caller must have made sure that the data manager exists, as RebuildDeviceTree does.
    CDataManager* d = m_form.data();
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const BaseUnitRecord* unit = d->Devices().FindBaseUnit(g_baseUnitIps[i]);
        if (!unit)
            continue;
        QTreeWidgetItem* item
            = tree().AddItem(nullptr, DeviceTreeTexts::DeviceLabel(unit->baseUnitBlock.name, g_baseUnitIps[i]),
                              disconnected ? CTreeDeviceForm::kImageZqLost : CTreeDeviceForm::kImageZq, g_baseUnitIps[i]);
        for (int s = 0; s < 3; ++s) {
            const std::uint32_t slotAddress = unit->slotAddresses[s];
            // Address 0 is an empty slot. The remaining slots keep their own number s, so a gap
            // does not shift their images.
            const ReceiverRecord* receiver = slotAddress ? d->Devices().FindReceiver(slotAddress) : nullptr;
            if (!receiver)
                continue;
            QTreeWidgetItem* slot
                = tree().AddItem(item, DeviceTreeTexts::DeviceLabel(receiver->receiverBlock.name, slotAddress),
                                  disconnected ? CTreeDeviceForm::kImageReceiverLost : CTreeDeviceForm::kImageReceiver, slotAddress);
            const std::uint8_t presence = receiver->receiverBlock.channelPresence;
            // Each slot has four images in a row: channel 1, channel 1 absent, channel 2, channel
            // 2 absent. Slot 1 with channel 2 absent gives kImageSlotCh1 + 2 + 4 + 1, the eighth
            // image. When shown disconnected the presence bits are left out and the plain images
            // are used.
            const int absent1 = !disconnected && !(presence & 1) ? 1 : 0;
            const int absent2 = !disconnected && !(presence & 2) ? 1 : 0;
            addChannelItems(slot, slotAddress, CTreeDeviceForm::kImageSlotCh1 + 4 * s + absent1, CTreeDeviceForm::kImageSlotCh1 + 2 + 4 * s + absent2);
        }
    }
}

void DeviceTreeBuilder::SetRemoteUnitImage(QTreeWidgetItem* item, int image)
{
    // The index is kept as item data beside the icon, and both have to change together. It is used
    // directly as an index into the form's images, so it must lie within them.
    item->setData(0, CViewTree::kImageRole, image);
    item->setIcon(0, m_form.images()[std::size_t(image)]);
}

// Labelled, a unit's image follows its own link state; otherwise all units take the image passed
// in. The tree is cleared even without a data manager and then stays empty, because that check
// sits in the loop condition.
void DeviceTreeBuilder::fillRemoteUnits(bool labelled, int image)
{
    CDataManager* d = m_form.data();
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    m_form.remoteUnitTree()->clear();
    for (int i = 0; i < g_remoteUnitCount && d; ++i) {
        const std::uint32_t address = g_remoteUnitIps[i];
        const RemoteUnitRecord* unit = d->Devices().FindRemoteUnit(address);
        if (!unit)
            continue;
        CMMSocket* socket = sockets ? sockets->FindZavSocket(address) : nullptr;
        // A unit counts as up only when the form is online, its socket exists and the link is not
        // lost. Only such a unit is polled, which also keeps a null socket from being
        // dereferenced.
        const bool up = m_form.online() && socket && !socket->state.linkLost;
        QString text;
        if (labelled) {
            // Polled before its item is added, its image its own.
            if (up)
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_ZAV, 1);
            image = up ? CTreeDeviceForm::kImageZav : CTreeDeviceForm::kImageZavLost;
            text = DeviceTreeTexts::DeviceLabel(unit->name, address);
        } else {
            // Here an unnamed unit shows its bare address.
            text = platform::ansiFieldToString(unit->name).trimmed();
            if (text.isEmpty())
                text = DeviceTreeTexts::DottedAddress(address);
        }
        auto* item = new QTreeWidgetItem(m_form.remoteUnitTree(), QStringList(text));
        item->setData(0, CViewTree::kDataRole, qulonglong(address));
        SetRemoteUnitImage(item, image);
        // In this mode the poll is posted once the item is in the tree, whereas the labelled mode
        // sends it beforehand.
        if (!labelled && up)
            platform::postMessage(socket->handle(), linkmsg::WM_POLL_ZAV, 1);
    }
}

void DeviceTreeBuilder::FillRemoteUnitTree(int image)
{
    fillRemoteUnits(false, image);
}

void DeviceTreeBuilder::RebuildRemoteUnitTree()
{
    // The image given here has no effect on the result, since the labelled mode chooses one for
    // each unit.
    fillRemoteUnits(true, CTreeDeviceForm::kImageZavLost);
}

void DeviceTreeBuilder::AddReceiverItem(std::uint32_t address)
{
    CDataManager* d = m_form.data();
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    const ReceiverRecord* receiver = d ? d->Devices().FindReceiver(address) : nullptr;
    CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    if (!receiver || receiver->housedInBaseUnit || !socket)
        return;
    bool shown = false;
    // A top-level item with this address does not count as the receiver's when a base unit is
    // registered under the same address, as the two are told apart only by the registry.
    for (int i = 0; i < tree().topLevelItemCount() && !shown; ++i)
        shown = CViewTree::ItemData(tree().topLevelItem(i)) == address && !d->Devices().IsBaseUnitRegistered(address);
    if (!shown) {
        const bool lost = socket->state.linkLost;
        // No poll when offline, when the link is lost, or when the devices are connected and this
        // socket's custom setting is already in order.
        if (m_form.online() && !lost && !(g_devicesConnected && socket->state.customSettingOk))
            platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        QTreeWidgetItem* item
            = tree().AddItem(nullptr, DeviceTreeTexts::DeviceLabel(receiver->receiverBlock.name, address),
                              !m_form.online() || lost ? CTreeDeviceForm::kImageReceiverLost : CTreeDeviceForm::kImageReceiver, address);
        addChannelItems(item, address, CTreeDeviceForm::kImageCh1, CTreeDeviceForm::kImageCh2);
    }
    SortDeviceTree();
    m_form.deviceTree()->viewport()->update();
}

void DeviceTreeBuilder::AddBaseUnitItem(std::uint32_t address)
{
    CDataManager* d = m_form.data();
    CMSocketManager* sockets = m_host.Frame().GetSocketManager();
    const BaseUnitRecord* unit = d ? d->Devices().FindBaseUnit(address) : nullptr;
    if (!unit || !sockets)
        return;
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < tree().topLevelItemCount() && !item; ++i)
        if (CViewTree::ItemData(tree().topLevelItem(i)) == address)
            item = tree().topLevelItem(i);
    // Only a new item gets its image and poll here. An item already in the tree keeps its text and
    // image, and just its slots are built again.
    if (!item) {
        CMMSocket* own = sockets->FindZqSocket(address);
        const bool up = m_form.online() && own && !own->state.linkLost;
        item = tree().AddItem(nullptr, DeviceTreeTexts::DeviceLabel(unit->baseUnitBlock.name, address),
                               up ? CTreeDeviceForm::kImageZq : CTreeDeviceForm::kImageZqLost, address);
        if (up)
            platform::sendMessage(own->handle(), linkmsg::WM_POLL_ZQ, 1);
    }
    // Takes the first child each time, as the others move up. The loop ends because DeleteItem
    // takes the child out of its parent.
    while (item->childCount() > 0)
        tree().DeleteItem(item->child(0));
    for (int s = 0; s < 3; ++s) {
        const std::uint32_t slotAddress = unit->slotAddresses[s];
        const ReceiverRecord* receiver = slotAddress ? d->Devices().FindReceiver(slotAddress) : nullptr;
        if (!receiver)
            continue;
        CMMSocket* socket = sockets->FindReceiverSocket(slotAddress);
        // A slot receiver without a socket is shown as lost but still gets its item and channels.
        const bool lost = !socket || socket->state.linkLost;
        // The same conditions as in AddReceiverItem, and in addition no poll while a reconnect is
        // running.
        if (m_form.online() && socket && !lost && !(g_devicesConnected && socket->state.customSettingOk)
            && !g_reconnectRunning)
            platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        QTreeWidgetItem* slot
            = tree().AddItem(item, DeviceTreeTexts::DeviceLabel(receiver->receiverBlock.name, slotAddress),
                              !m_form.online() || lost ? CTreeDeviceForm::kImageReceiverLost : CTreeDeviceForm::kImageReceiver, slotAddress);
        const std::uint8_t presence = receiver->receiverBlock.channelPresence;
        // Same image layout as in AddBaseUnitItems, but here the form's mode decides whether the
        // presence bits count: offline, both channels use their plain images.
        const int absent1 = m_form.online() && !(presence & 1) ? 1 : 0;
        const int absent2 = m_form.online() && !(presence & 2) ? 1 : 0;
        addChannelItems(slot, slotAddress, CTreeDeviceForm::kImageSlotCh1 + 4 * s + absent1, CTreeDeviceForm::kImageSlotCh1 + 2 + 4 * s + absent2);
    }
    SortDeviceTree();
    m_form.deviceTree()->viewport()->update();
}

void DeviceTreeBuilder::sortTopLevel(QTreeWidget* target)
{
    const CDataManager* d = m_form.data();
    if (!d)
        return;
    struct Entry {
        QTreeWidgetItem* item;
        std::uint32_t data;
        bool expanded;
    };
    // Qt forgets the expanded state of an item that is taken out of its tree, so the state is
    // noted first for the top-level items and for expanded items below them.
    std::vector<Entry> entries;
    std::vector<QTreeWidgetItem*> expandedChildren;
    for (QTreeWidgetItem* i = target->topLevelItemCount() ? target->topLevelItem(0) : nullptr; i;
         i = tree().NextItem(i))
        if (i->parent() && i->isExpanded())
            expandedChildren.push_back(i);
    // From here until the items are added back, the entries hold the only pointers to them. A
    // return in between would lose every device from the tree.
    while (target->topLevelItemCount() > 0) {
        QTreeWidgetItem* item = target->topLevelItem(0);
        entries.push_back({item, CViewTree::ItemData(item), item->isExpanded()});
        target->takeTopLevelItem(0);
    }
    // A stable sort keeps items that compare equal in their present order, so repeated sorting
    // does not make them change places.
    std::stable_sort(entries.begin(), entries.end(), [d](const Entry& a, const Entry& b) {
        return DeviceTreeTexts::CompareDeviceItems(a.data, b.data, *d);
    });
    for (const Entry& e : entries) {
        target->addTopLevelItem(e.item);
        // Expanding works only on an item that is in a tree, so it follows the insertion; the
        // deeper items come last, when all their parents are back.
        e.item->setExpanded(e.expanded);
    }
    for (QTreeWidgetItem* i : expandedChildren)
        i->setExpanded(true);
}

void DeviceTreeBuilder::SortDeviceTree()
{
    sortTopLevel(&tree());
    // sortTopLevel moves items without touching the index, so whoever calls it has to invalidate
    // the index afterwards, as readdressItem does too.
    tree().InvalidateIndex();
}

void DeviceTreeBuilder::readdressItem(QTreeWidgetItem* item, std::uint32_t newAddress, const char* name16)
{
    if (!item)
        return;
    // The new address is stored before the sort, which compares by this value.
    item->setData(0, CViewTree::kDataRole, qulonglong(newAddress));
    // A named device keeps its text.
    if (name16 && platform::ansiFieldToString(name16, 16).trimmed().isEmpty())
        item->setText(0, DeviceTreeTexts::BracketedAddress(newAddress));
    // The item may belong to either tree, so its owner is the one sorted and repainted.
    QTreeWidget* owner = item->treeWidget();
    sortTopLevel(owner);
    tree().InvalidateIndex();
    owner->viewport()->update();
}

void DeviceTreeBuilder::ChangeReceiverItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress)
{
    QTreeWidgetItem* item = m_form.FindItemByData(oldAddress);
    // A base unit and a receiver can share an address. If the address found is a base unit's, the
    // search is repeated without that item, so the unit's item is not given the receiver's new
    // address.
    if (item && m_form.data()->Devices().IsBaseUnitRegistered(CViewTree::ItemData(item)))
        item = m_form.deviceTree()->FindItemExcept(oldAddress, item);
    // The record is looked up under the new address, so the registry has to be changed before the
    // tree.
    const ReceiverRecord* receiver = m_form.data()->Devices().FindReceiver(newAddress);
    readdressItem(item, newAddress, receiver ? receiver->receiverBlock.name : nullptr);
}

void DeviceTreeBuilder::ChangeBaseUnitItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress)
{
    const BaseUnitRecord* unit = m_form.data()->Devices().FindBaseUnit(newAddress);
    readdressItem(m_form.FindItemByData(oldAddress), newAddress, unit ? unit->baseUnitBlock.name : nullptr);
}

void DeviceTreeBuilder::ChangeRemoteUnitItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress)
{
    const RemoteUnitRecord* unit = m_form.data()->Devices().FindRemoteUnit(newAddress);
    readdressItem(m_form.FindRemoteUnitItem(oldAddress), newAddress, unit ? unit->name : nullptr);
}

void DeviceTreeBuilder::ApplyChannelLabels()
{
    const CDataManager* d = m_form.data();
    // The walk covers all levels, as channels hang under receivers and under slot receivers. A
    // channel whose record is gone keeps its last text.
    for (QTreeWidgetItem* i = tree().topLevelItemCount() ? tree().topLevelItem(0) : nullptr; i && d;
         i = tree().NextItem(i))
        if (tree().IsChannelItem(i))
            if (const ChannelRecord* channel = d->Devices().FindChannel(std::int32_t(CViewTree::ItemData(i))))
                applyChannelText(i, *channel);
}

void DeviceTreeBuilder::ShowReceiversDisconnected()
{
    for (int i = 0; i < tree().topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree().topLevelItem(i);
        // Base units and the receivers in their slots keep their images; only receivers at the top
        // level are switched.
        if (!m_form.data()->Devices().IsBaseUnitRegistered(CViewTree::ItemData(item)))
            tree().SetItemImage(item, CTreeDeviceForm::kImageReceiverLost);
    }
}
