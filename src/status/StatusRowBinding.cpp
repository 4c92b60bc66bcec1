/*
 * Ties a status row to a receiver address and a channel id and answers questions about them from
 * the frame's device lists and sockets. Channel lookups go through found(), which keeps its last
 * result until the lists or the channel id change. receiver() builds on it and also refreshes the
 * stored address, by which socketWindow() and readActive() find the socket. The context's frame is
 * used unchecked, so it must be set.
 */
#include "status/StatusRowBinding.h"

#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "status/StatusConversions.h"
#include "status/StatusPartners.h"

void StatusRowBinding::bind(std::uint32_t address, std::int32_t channelId)
{
    m_address = address;
    m_channelId = channelId;
    m_disconnected = m_context.frame->IsReceiverDisconnected(address);
    // The socket is found by m_address, so the new address has to be in place by now; with no
    // socket m_active keeps its former value.
    readActive();
    m_bound = true;
}

CDataManager& StatusRowBinding::data() const { return *m_context.frame->GetDataManager(); }

bool StatusRowBinding::online() const { return m_context.frame->IsOnline(); }

StatusRowBinding::Found& StatusRowBinding::found() const
{
    const DeviceLists& lists = data().Devices();
    // The cached pointers hold only while the generation stands still. A mismatch drops the
    // receiver too, which is then looked up on first need.
    if (m_found.lists != &lists || m_found.generation != lists.generation() || m_found.channelId != m_channelId) {
        m_found = Found{};
        m_found.lists = &lists;
        m_found.generation = lists.generation();
        m_found.channelId = m_channelId;
        m_found.channel = m_channelId < 0 ? nullptr : lists.FindChannel(m_channelId);
    }
    return m_found;
}

ChannelRecord* StatusRowBinding::channel() const { return found().channel; }

ReceiverRecord* StatusRowBinding::receiver()
{
    if (m_channelId >= 0) {
        Found& f = found();
        // The flag tells a channel without a receiver from one not looked up yet, so a null result
        // is not searched for again.
        if (!f.receiverLooked) {
            f.receiverLooked = true;
            const std::uint32_t owner = data().Devices().FindReceiverIpByChannel(m_channelId);
            f.receiver = owner ? data().Devices().FindReceiver(owner) : nullptr;
        }
        // The receiver's address may have changed since: the row follows it.
        if (f.receiver) {
            m_address = f.receiver->address;
            return f.receiver;
        }
    }
    // Reached with no channel or no owner for it: the last known address decides, and 0 gives
    // null.
    return m_address ? data().Devices().FindReceiver(m_address) : nullptr;
}

platform::Handle StatusRowBinding::socketWindow() const
{
    const CMSocketManager* sockets = m_context.frame->GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr;
    return socket ? socket->handle() : platform::kNoHandle;
}

void StatusRowBinding::readActive()
{
    const CMSocketManager* sockets = m_context.frame->GetSocketManager();
    if (const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr)
        m_active = socket->customSettingConfirmed();
}

bool StatusRowBinding::afLive(const ReceiverRecord& rx) const
{
    return m_active && online() && !m_disconnected && !IsChannelAbsent(rx, m_channelId);
}

bool StatusRowBinding::showsLive(const ReceiverRecord& rx) const
{
    return online() && !g_devicesConnected && !m_disconnected && !IsChannelAbsent(rx, m_channelId);
}
