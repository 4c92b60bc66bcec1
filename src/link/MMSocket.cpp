/*
 * Turns the messages and timer ticks that reach a device's window into calls on its scheduler, and
 * keeps the listener list and the property window itself. A request enters through
 * SendDeviceRequest, travels as a message payload and ends in the scheduler's onDeviceRequest
 * together with the requester's handle. Both entry points hold a HandlerScope while they run,
 * which is what inHandler reports to the code that removes windows.
 */
#include "link/MMSocket.h"

#include "link/SocketMessages.h"
#include "platform/TimerService.h"

#include <algorithm>

using platform::Handle;
using platform::Message;

bool SendDeviceRequest(Handle socket, Handle requester, const DeviceRequest& request)
{
    if (!platform::isWindow(socket))
        return false;
    platform::sendMessage(socket, Message(linkmsg::WM_DEVICE_REQUEST, requester, 0, platform::makePayload<DeviceRequest>(request)));
    return true;
}

CMMSocket::CMMSocket(CDataManager& dataManager, LinkHost& host, std::uint32_t address_, QObject* parent)
    : CMMSocket(dataManager, host, address_, platform::TimerService::real())
{
    setParent(parent);
}

CMMSocket::CMMSocket(CDataManager& dataManager, LinkHost& host, std::uint32_t address_, platform::TimerService& clock)
    : platform::MessageTarget(clock), m_address(address_), m_dataManager(dataManager), m_host(host), m_scheduler(*this)
{
    m_state.address = address_;
}

CMMSocket::~CMMSocket()
{
    // The close comes before the halt, because halt waits for the worker and the close wakes one
    // that is blocked on its connection.
    m_scheduler.closeSockets();
    m_scheduler.halt();
    closeHandle();
}

platform::Result CMMSocket::onMessage(Message& m)
{
    HandlerScope scope(*this);
    if (m.id == LinkTransport::workerDoneMessage()) {
        m_scheduler.onWorkerDone();
        return 0;
    }
    switch (m.id) {
    case linkmsg::WM_DEVICE_REQUEST:
        if (const DeviceRequest* request = m.payloadAs<DeviceRequest>())
            m_scheduler.onDeviceRequest(*request, m.wParam);
        return 0;
    case linkmsg::WM_POLL_RECEIVER: m_scheduler.onPoll(kKindReceiver, m.wParam != 0); return 0;
    case linkmsg::WM_POLL_ZQ: m_scheduler.onPoll(kKindBaseUnit, m.wParam != 0); return 0;
    case linkmsg::WM_POLL_ZAV: m_scheduler.onPoll(kKindRemoteUnit, m.wParam != 0); return 0;
    case linkmsg::WM_REGISTER_LISTENER:
        // A zero handle and a handle already listed are skipped, so a listener registered twice is
        // held once and a single unregister removes it.
        if (m.wParam && std::find(m_listeners.begin(), m_listeners.end(), m.wParam) == m_listeners.end())
            m_listeners.push_back(m.wParam);
        return 0;
    case linkmsg::WM_UNREGISTER_LISTENER: std::erase(m_listeners, m.wParam); return 0;
    case linkmsg::WM_SET_PROPERTY_WINDOW: m_state.propertyWindow = m.wParam; return 0;
    case linkmsg::WM_SOCKET_STOP: m_scheduler.onSocketStop(false); return 0;
    case linkmsg::WM_SOCKET_CLOSE: m_scheduler.onSocketStop(true); return 0;
    default: return MessageTarget::onMessage(m);
    }
}

void CMMSocket::onTimer(int id)
{
    HandlerScope scope(*this);
    m_scheduler.onTimer(id);
}
