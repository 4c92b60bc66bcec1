/*
 * Decides what becomes of each device a search has found: it enters its global address table, or
 * its socket and records are removed when the table's limit is reached. Begin must run before a
 * search, since it clears the limit flags and copies the registered base units for later
 * comparison. The Done methods then take one device each, and RemoveUnregistered clears up what
 * stayed outside the tables. Registering a base unit also registers its slot receivers, which can
 * end the caller's run, so m_ended is asked after such calls.
 */
#include "devices/FoundDeviceRegistrar.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/SlotReconciler.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <algorithm>
#include <utility>

namespace {

// A linear search, so it also works between AddDeviceAddress and the sort that follows it.
bool inTable(const std::uint32_t* ips, int count, std::uint32_t address)
{
    return std::find(ips, ips + count, address) != ips + count;
}

} // namespace

// Frame, variant and caller are kept as references and must outlive this object.
FoundDeviceRegistrar::FoundDeviceRegistrar(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                                           std::function<bool()> ended)
    : m_frame(frame), m_variant(variant), m_caller(caller), m_ended(std::move(ended))
{
}

void FoundDeviceRegistrar::Begin()
{
    m_tooManyBaseUnits = m_tooManyReceivers = m_tooManyRemoteUnits = false;
    CDataManager& data = *m_frame.GetDataManager();
    m_snapshots.clear();
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(g_baseUnitIps[i]))
            m_snapshots.emplace(unit->address, *unit);
}

void FoundDeviceRegistrar::MarkLimitReached(std::uint8_t kind)
{
    (kind == kKindBaseUnit ? m_tooManyBaseUnits : kind == kKindRemoteUnit ? m_tooManyRemoteUnits : m_tooManyReceivers)
        = true;
}

bool FoundDeviceRegistrar::LimitReached(std::uint8_t kind) const
{
    return kind == kKindBaseUnit ? m_tooManyBaseUnits : kind == kKindRemoteUnit ? m_tooManyRemoteUnits
                                                                                : m_tooManyReceivers;
}

void FoundDeviceRegistrar::RemoveUnregistered(std::uint8_t kind, const std::vector<std::uint32_t>& found)
{
    // Tests the tables alone, not the limit flags, so the caller picks the kinds. A receiver left
    // out for its custom setting is removed here too.
    for (std::uint32_t a : found) {
        if (kind == kKindBaseUnit && !inTable(g_baseUnitIps, g_baseUnitCount, a))
            removeBaseUnit(a);
        else if (kind == kKindReceiver && !inTable(g_receiverIps, g_receiverCount, a))
            removeReceiver(a);
        else if (kind == kKindRemoteUnit && !inTable(g_remoteUnitIps, g_remoteUnitCount, a))
            removeRemoteUnit(a);
    }
}

void FoundDeviceRegistrar::BaseUnitDone(std::uint32_t address, std::vector<std::uint32_t>& foundReceivers)
{
    CDataManager& data = *m_frame.GetDataManager();
    BaseUnitRecord* unit = data.Devices().FindBaseUnit(address);
    if (!unit || unit->address != address)
        return;
    const platform::Handle deviceList = m_frame.GetDeviceListWnd();
    if (!inTable(g_baseUnitIps, g_baseUnitCount, address)) {
        // Checked before the add, so the table never grows past its limit here; the flag tells the
        // caller about the device dropped.
        if (g_baseUnitCount >= kMaxBaseUnits) {
            removeBaseUnit(address);
            m_tooManyBaseUnits = true;
            return;
        }
        AddDeviceAddress(kAddressBaseUnit, address);
        // The slots are all registered below, so a later call for this unit has nothing to
        // reconcile unless the mark is set again.
        unit->slotsChanged = 0;
        const BaseUnitRecord taken = *unit; // registration may move the records
        for (int i = 0; i < 3; ++i) {
            if (!taken.slotUsed[i])
                continue;
            const std::uint32_t slot = taken.slotAddresses[i];
            DeviceRegistration(m_frame, m_caller, RegistrationPath::Search).RegisterReceiver(slot);
            // Once the run has ended nothing more is touched: the sort and the message below are
            // skipped as well.
            if (m_ended())
                return;
            foundReceivers.push_back(slot);
        }
        // The list is told only after the slots are registered and the table is sorted, so a
        // handler that reads either finds them complete.
        SortIpAddresses(g_baseUnitIps, g_baseUnitCount);
        platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, platform::LParam(address));
        return;
    }
    // A unit already in the table needs work only if its slots changed.
    if (!unit->slotsChanged)
        return;
    // Registered during this search: compared with three empty slots.
    BaseUnitRecord before;
    if (auto it = m_snapshots.find(address); it != m_snapshots.end())
        before = it->second;
    // A copy for the same reason as above: the record may move while slots are being registered.
    const BaseUnitRecord after = *unit;
    SlotReconciler(m_frame, m_variant, m_caller).Reconcile(after, before);
    if (m_ended())
        return;
    // Sent only after a reconciliation that ran to its end, when the set of receivers may be
    // different.
    platform::sendMessage(m_frame.GetRecorderFormWnd(), WM_RESTART_MONITORING);
}

void FoundDeviceRegistrar::ReceiverDone(std::uint32_t address)
{
    // Covers receivers that a base unit's slots have already brought into the table.
    if (inTable(g_receiverIps, g_receiverCount, address))
        return;
    // Comes before the custom setting check, so with a full table a receiver that failed that
    // check is removed too.
    if (g_receiverCount >= kMaxReceivers) {
        removeReceiver(address);
        m_tooManyReceivers = true;
        return;
    }
    const CMMSocket* socket = m_frame.GetSocketManager()->FindReceiverSocket(address);
    // A receiver whose custom setting did not match stays out of the table:
    // its records wait for the caller's report.
    if (!socket || !socket->state.customSettingOk)
        return;
    // Table first, messages second: a window that reads the table on being told finds the address
    // in its sorted place.
    AddDeviceAddress(kAddressReceiver, address);
    SortIpAddresses(g_receiverIps, g_receiverCount);
    platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListAdded,
                          platform::LParam(address));
    platform::sendMessage(m_frame.GetStatusViewerWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListAdded,
                          platform::LParam(address));
}

void FoundDeviceRegistrar::RemoteUnitDone(std::uint32_t address)
{
    // Same order as for a receiver, but without a setting check, and only the device list is told.
    if (inTable(g_remoteUnitIps, g_remoteUnitCount, address))
        return;
    if (g_remoteUnitCount >= kMaxRemoteUnits) {
        removeRemoteUnit(address);
        m_tooManyRemoteUnits = true;
        return;
    }
    AddDeviceAddress(kAddressRemoteUnit, address);
    SortIpAddresses(g_remoteUnitIps, g_remoteUnitCount);
    platform::sendMessage(m_frame.GetDeviceListWnd(), WM_ZAV_LIST_CHANGED, 0, platform::LParam(address));
}

void FoundDeviceRegistrar::removeReceiver(std::uint32_t address)
{
    m_frame.GetSocketManager()->RemoveReceiverSocket(address);
    CDataManager& data = *m_frame.GetDataManager();
    if (const ReceiverRecord* r = data.Devices().FindReceiver(address)) {
        // The ids are copied out first, so that the record is not read again once removal has
        // begun. The receiver goes last because it is what leads to its channels.
        const std::int32_t ids[2] = {r->channelIds[0], r->channelIds[1]};
        data.Devices().RemoveChannel(ids[0]);
        data.Devices().RemoveChannel(ids[1]);
        data.Devices().RemoveReceiver(address); // with its load selection
    }
}

void FoundDeviceRegistrar::removeBaseUnit(std::uint32_t address)
{
    CMSocketManager& sockets = *m_frame.GetSocketManager();
    // The slot addresses must be read before the unit's record is removed. A slot receiver
    // registered in its own right keeps its socket: with slots A (registered), 0 and B
    // (unregistered), only B's socket goes.
    if (const BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(address))
        for (int i = 0; i < 3; ++i)
            if (unit->slotAddresses[i] && !inTable(g_receiverIps, g_receiverCount, unit->slotAddresses[i]))
                sockets.RemoveReceiverSocket(unit->slotAddresses[i]);
    sockets.RemoveZqSocket(address);
    m_frame.GetDataManager()->Devices().RemoveBaseUnit(address);
}

void FoundDeviceRegistrar::removeRemoteUnit(std::uint32_t address)
{
    m_frame.GetSocketManager()->RemoveZavSocket(address);
    m_frame.GetDataManager()->Devices().RemoveRemoteUnit(address);
}
