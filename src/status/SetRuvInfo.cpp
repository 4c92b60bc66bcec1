/*
 * Sends one transmitter-information request to a receiver and polls for its answer. The
 * constructor arms the send timer, onTimer() builds and sends the request, then keeps rearming the
 * wait timer until onMessage() has stored a reply. The outcome is read through finished() and
 * lastResult().
 */
#include "status/SetRuvInfo.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

CSetRuvInfo::CSetRuvInfo(DeviceFrame& frame, std::uint32_t address, std::uint8_t channel)
    : m_frame(frame), m_address(address), m_channel(channel)
{
    setOneShotTimer(kTimerSend, 1);
}

CSetRuvInfo::~CSetRuvInfo() { closeHandle(); }

platform::Result CSetRuvInfo::onMessage(platform::Message& message)
{
    if (message.id == linkmsg::WM_DEVICE_REPLY) {
        m_result = int(message.lParam);
        m_replyArrived = true;
    }
    return 0;
}

void CSetRuvInfo::onTimer(int id)
{
    stopTimer(id);
    if (id == kTimerSend) {
        // m_replyArrived starts true and m_result 0, so the first tick goes straight on to the
        // send.
        if (!m_replyArrived) {
            setOneShotTimer(kTimerSend, kPollMs);
            return;
        }
        if (m_result != 0) {
            m_finished = true;
            return;
        }
        DeviceRequest request;
        InitDeviceRequest(request, g_networkTimeout);
        request.address = m_address;
        request.kind = kKindReceiver;
        request.channel = m_channel;
        request.isSet = 0;
        request.command = cmd::TransmitterInfo;
        // Flag and result are reset before the send, so a reply that comes in while sending is not
        // overwritten. The 4 stays as the result if the request cannot be sent.
        m_replyArrived = false;
        m_result = 4;
        const CMSocketManager* sockets = m_frame.GetSocketManager();
        const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr;
        // Without a socket window nobody would ever answer.
        if (!socket || !SendDeviceRequest(socket->handle(), handle(), request)) {
            m_finished = true;
            return;
        }
        setOneShotTimer(kTimerWait, kPollMs);
    } else if (id == kTimerWait) {
        if (m_replyArrived)
            m_finished = true;
        else
            setOneShotTimer(kTimerWait, kPollMs);
    }
}
