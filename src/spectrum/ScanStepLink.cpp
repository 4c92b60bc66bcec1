/*
 * Connects a scan's steps to the step engine: a step becomes a timer id in Arm, and Send passes a
 * request to the engine, whose reply Poll collects later. The two kinds of scan differ here only
 * in how their steps are numbered.
 */
#include "spectrum/ScanStepLink.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DeviceCodes.h"

#include <cstring>

namespace {
// The adviser's step 0 is the analyzer's work-list step; it has none before it.
constexpr int kWorkListsStep = 1;
} // namespace

ScanStepLink::ScanStepLink(ScanKind kind, DeviceFrame& frame, std::function<void(int timerId)> onTick)
    : m_kind(kind), m_frame(frame), m_engine(std::move(onTick))
{
}

int ScanStepLink::TimerId(int step) const
{
    if (m_kind == ScanKind::Analyzer)
        return step;
    // The adviser's ids run one below its steps: step 3 is timer 2, and StepOf(2) gives 3 again.
    // Step 0 shares timer 0 with step 1 and so comes back as 1.
    return step >= kWorkListsStep ? step - 1 : 0;
}

int ScanStepLink::StepOf(int timerId) const { return m_kind == ScanKind::Analyzer ? timerId : timerId + 1; }

void ScanStepLink::Arm(int step, std::uint32_t ms) { m_engine.Arm(TimerId(step), ms); }

void ScanStepLink::Send(std::uint32_t address, std::uint8_t channel, std::uint8_t command, bool isSet,
                        std::uint8_t subCode, const std::uint8_t* extra, int timeoutMs)
{
    DeviceRequest request;
    // A negative timeout selects g_networkTimeout; 0 is passed on as it is.
    InitDeviceRequest(request, timeoutMs < 0 ? g_networkTimeout : timeoutMs);
    request.address = address;
    request.kind = kKindReceiver;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    request.subCode = subCode;
    request.value = 255;
    // The whole field is copied, so `extra` must point to at least that many bytes.
    if (extra)
        std::memcpy(request.extra, extra, sizeof request.extra);
    CMSocketManager* sockets = m_frame.GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    m_engine.Send(socket ? socket->handle() : platform::kNoHandle, request);
}

DeviceStepEngine::Reply ScanStepLink::Poll(bool lostIsDone, std::uint32_t address)
{
    DeviceStepEngine::Reply r = m_engine.Poll();
    // Only a reply still pending is replaced, so one that has arrived or failed keeps its result
    // even when the receiver is lost.
    if (r == DeviceStepEngine::Reply::Pending && lostIsDone && m_frame.IsReceiverDisconnected(address)) {
        m_engine.SetReply(kLinkDone);
        r = DeviceStepEngine::Reply::Ok;
    }
    return r;
}
