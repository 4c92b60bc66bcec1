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
    readActive();
    m_bound = true;
}

CDataManager& StatusRowBinding::data() const { return *m_context.frame->GetDataManager(); }

bool StatusRowBinding::online() const { return m_context.frame->IsOnline(); }

ChannelRecord* StatusRowBinding::channel() const
{
    return m_channelId < 0 ? nullptr : data().Devices().FindChannel(m_channelId);
}

ReceiverRecord* StatusRowBinding::receiver()
{
    if (m_channelId >= 0) {
        const std::uint32_t now = data().Devices().FindReceiverIpByChannel(m_channelId);
        if (now != 0)
            m_address = now;
    }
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
