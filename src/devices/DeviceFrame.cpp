/*
 * Answers whether devices are connected and sends commands to their socket windows. A kind is
 * turned into its address table, poll message and finder, so one loop serves them all. The
 * disconnected queries share linkDown, which marks the socket lost while offline; polling skips
 * such sockets, so a query can affect later polling.
 */
#include "devices/DeviceFrame.h"

#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

namespace {

constexpr std::uint8_t kPowerSaveSleep = 3;

// Not a pure query: offline it sets the lost flag and then reads it back.
bool linkDown(CMMSocket* socket, bool online)
{
    if (!socket)
        return true;
    if (!online)
        socket->SetLinkLost(true);
    return socket->state.linkLost;
}

// The addresses are not copied but the count is, so an entry is meant for use at once, before the
// table changes.
struct KindTable {
    const std::uint32_t* ips;
    int count;
    platform::MessageId poll;
    CMMSocket* (CMSocketManager::*find)(std::uint32_t) const;
};

KindTable tableOf(std::uint8_t kind)
{
    switch (kind) {
    case kKindBaseUnit:
        return {g_baseUnitIps, g_baseUnitCount, linkmsg::WM_POLL_ZQ, &CMSocketManager::FindZqSocket};
    case kKindRemoteUnit:
        return {g_remoteUnitIps, g_remoteUnitCount, linkmsg::WM_POLL_ZAV, &CMSocketManager::FindZavSocket};
    // Any kind other than base unit or remote unit gets the receiver table.
    default:
        return {g_receiverIps, g_receiverCount, linkmsg::WM_POLL_RECEIVER, &CMSocketManager::FindReceiverSocket};
    }
}

} // namespace

void SendPollToRegistered(CMSocketManager& sockets, std::uint8_t kind, bool start)
{
    const KindTable t = tableOf(kind);
    // An address without a socket is skipped as well as one flagged lost.
    for (int i = 0; i < t.count; ++i)
        if (CMMSocket* s = (sockets.*t.find)(t.ips[i]); s && !s->state.linkLost)
            platform::sendMessage(s->handle(), t.poll, start ? 1 : 0);
}

// The socket manager is gone only while the frame is being destroyed.
bool DeviceFrame::IsReceiverDisconnected(std::uint32_t address)
{
    const CMSocketManager* sockets = GetSocketManager();
    return !sockets || linkDown(sockets->FindReceiverSocket(address), IsOnline());
}

bool DeviceFrame::IsZqDisconnected(std::uint32_t address)
{
    const CMSocketManager* sockets = GetSocketManager();
    return !sockets || linkDown(sockets->FindZqSocket(address), IsOnline());
}

bool DeviceFrame::IsZavDisconnected(std::uint32_t address)
{
    const CMSocketManager* sockets = GetSocketManager();
    return !sockets || linkDown(sockets->FindZavSocket(address), IsOnline());
}

void DeviceFrame::SetStatusPolling(int start)
{
    if ((start != 0 && start != 1) || !GetSocketManager())
        return;
    for (std::uint8_t kind : {kKindBaseUnit, kKindReceiver, kKindRemoteUnit})
        SendPollToRegistered(*GetSocketManager(), kind, start == 1);
}

void DeviceFrame::CloseDeviceSockets(std::uint32_t address)
{
    if (!GetSocketManager() || !GetDataManager())
        return;
    CMSocketManager& sockets = *GetSocketManager();
    auto close = [&](CMMSocket* socket, std::uint32_t shown) {
        platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_CLOSE);
        socket->SetLinkLost(true);
        ShowDeviceLost(shown);
    };
    CDataManager& data = *GetDataManager();
    // An address registered as a base unit ends in this branch and is not tried as a receiver. The
    // receivers in its used slots are closed first, the unit's own socket last.
    if (data.Devices().IsBaseUnitRegistered(address)) {
        if (const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address))
            for (int slot = 0; slot < 3; ++slot)
                if (unit->slotUsed[slot])
                    if (CMMSocket* receiver = sockets.FindReceiverSocket(unit->slotAddresses[slot]))
                        close(receiver, unit->slotAddresses[slot]);
        if (CMMSocket* own = sockets.FindZqSocket(address))
            close(own, address);
        return;
    }
    if (CMMSocket* receiver = sockets.FindReceiverSocket(address))
        close(receiver, address);
}

// Needs a data manager, which is not tested here; receivers and channels without a record are
// passed over and do not count as unknown.
bool DeviceFrame::HasIndefiniteTransmitter() const
{
    const CDataManager& data = *GetDataManager();
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* receiver = data.Devices().FindReceiver(g_receiverIps[i]);
        if (!receiver)
            continue;
        for (int ch = 0; ch < 2; ++ch) {
            const ChannelRecord* channel
                = data.Devices().FindChannel(receiver->channelIds[ch]); // packed: read by index
            if (!channel)
                continue;
            // A sleeping transmitter reports no battery; its settings still hold.
            const TransmitterSettingsBlock& t = channel->transmitterSettings;
            // batteryValid 1 is definite whatever the power save value; 0 is definite only with
            // powerSave 3, so 0 with powerSave 1 makes the method return true.
            const bool definite = t.batteryValid == 1 || (t.batteryValid == 0 && t.powerSave == kPowerSaveSleep);
            if (!definite)
                return true;
        }
    }
    return false;
}

bool DeviceFrame::IsKnownDestinationCode(std::uint8_t code) const
{
    return GetDataManager()->ChannelPlan().Codes().codeToReceiverType.contains(code);
}
