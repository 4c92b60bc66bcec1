/*
 * Runs numbered steps from one-shot timers and follows one request at a time to a socket window.
 * Send presets the shared reply state and hands the request over, onMessage or Poll settles it,
 * and a later step reads the outcome through Poll. m_outstanding says whether a reply is still
 * accepted, m_replyArrived whether the outcome stands. A new Send overwrites both, so a sequence
 * must have finished with one reply before it sends again.
 */
#include "devices/DeviceStepEngine.h"

#include "config/Config.h"
#include "devices/DevicesLog.h"
#include "link/DatagramExchange.h"
#include "link/LinkResult.h"
#include "link/LinkScheduler.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "link/TcpExchange.h"
#include "model/DeviceRecords.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcDevices, "dez.devices", QtWarningMsg)

DeviceStepEngine::DeviceStepEngine(StepHandler onStep, QObject* parent) : QObject(parent), m_onStep(std::move(onStep))
{
}

DeviceStepEngine::~DeviceStepEngine()
{
    closeHandle();
}

std::uint32_t DeviceStepEngine::ReplyGuardMs()
{
    const std::uint32_t retries = std::uint32_t(std::max(g_retryCount, 0));
    const std::uint32_t tryMs = std::uint32_t(std::max(g_networkTimeout, int(devlink::DatagramExchange::kWaitMs)));
    // With g_retryCount 2 this is three tries and two gaps, each gap a resend spacing plus one
    // drain; the sum is then doubled and 1000 ms added. A negative retry count was raised to 0,
    // which leaves one try and no gap.
    const std::uint32_t exchange = (retries + 1) * tryMs
                                   + retries * (std::uint32_t(LinkScheduler::kResendSpacingMs)
                                                + std::uint32_t(devlink::TcpExchange::kDrainMs));
    return 2 * exchange + kGuardMarginMs;
}

void DeviceStepEngine::Arm(int step, std::uint32_t ms)
{
    if (!m_stopped)
        setOneShotTimer(step, std::max<std::uint32_t>(ms, 1));
}

void DeviceStepEngine::Stop()
{
    m_stopped = true;
    m_outstanding = false;
    timerService().disarmAll(*this);
}

void DeviceStepEngine::Send(platform::Handle socket, std::uint32_t address, std::uint8_t kind, std::uint8_t channel,
                            bool isSet, std::uint8_t command, std::uint8_t value)
{
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    request.address = address;
    request.kind = kind;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    request.value = value;
    Send(socket, request);
}

void DeviceStepEngine::Send(platform::Handle socket, const DeviceRequest& prepared)
{
    DeviceRequest request = prepared;
    if (request.timeout == 0)
        request.timeout = g_networkTimeout;
    const std::uint8_t command = request.command;
    // Preset before the hand-over: a reply may come while it is handed over.
    m_replyArrived = false;
    m_result = kLinkFailed;
    m_command = command;
    m_outstanding = true;
    m_sentAt = timerService().now();
    m_socket = socket;
    // A failed hand-over brings no reply, so the outcome is settled here and the request is not
    // counted in m_requests.
    if (!SendDeviceRequest(socket, handle(), request)) {
        qCDebug(lcDevices, "command %u: no socket window", unsigned(command));
        m_outstanding = false;
        m_replyArrived = true;
        m_result = kLinkTimeout;
        return;
    }
    ++m_requests;
}

DeviceStepEngine::Reply DeviceStepEngine::Poll()
{
    // Tested only while the outcome is open, so a reply that has already come is not overwritten
    // by the time-out, however late the step polls.
    if (!m_replyArrived && m_outstanding
        && (!platform::isWindow(m_socket)
            || platform::ticksBetween(m_sentAt, timerService().now()) > ReplyGuardMs())) {
        qCDebug(lcDevices, "command %u: no reply (window gone or past %u ms)", unsigned(m_command), ReplyGuardMs());
        m_outstanding = false;
        m_replyArrived = true;
        m_result = kLinkTimeout;
    }
    if (!m_replyArrived)
        return Reply::Pending;
    return m_result == kLinkDone ? Reply::Ok : Reply::Failed;
}

void DeviceStepEngine::SetReply(int result)
{
    m_outstanding = false;
    m_replyArrived = true;
    m_result = result;
}

platform::Result DeviceStepEngine::onMessage(platform::Message& message)
{
    if (message.id != linkmsg::WM_DEVICE_REPLY)
        return 0;
    // A reply nobody waits for any more (its request passed the guard) is not
    // taken for the next request's; a failed scan answers with command 0.
    if (!m_outstanding || (message.wParam != m_command && message.wParam != 0))
        return 0;
    m_outstanding = false;
    m_result = int(message.lParam);
    m_replyArrived = true;
    return 0;
}

void DeviceStepEngine::onTimer(int id)
{
    // Stopped before the handler runs, because the handler may arm the same step again; stopping
    // afterwards would cancel that new timer.
    stopTimer(id);
    if (!m_stopped && m_onStep)
        m_onStep(id);
}
