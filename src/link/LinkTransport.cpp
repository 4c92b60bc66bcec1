/*
 * Runs the steps of one device link as one-shot timers whose id is the step number, and ties them
 * to the TCP and datagram exchanges. A TCP exchange that starts leaves its wait step in
 * m_waitStep, and its end runs that step directly; when the start returns false, the wait step is
 * armed as a timer instead. The datagram connect posts a message when it ends, while a timer keeps
 * looking in parallel.
 */
#include "link/LinkTransport.h"

#include "link/MMSocket.h"

#include <algorithm>

platform::MessageId LinkTransport::workerDoneMessage()
{
    static const platform::MessageId id = platform::registerMessage("DezLinkWorkerDone");
    return id;
}

LinkTransport::LinkTransport(CMMSocket& socket, std::function<void(LinkStep)> runStep)
    : m_socket(socket), m_runStep(std::move(runStep)), m_tcp(socket.timerService(), [this] { onTcpEnded(); })
{
}

void LinkTransport::arm(LinkStep step, int ms)
{
    m_socket.setOneShotTimer(int(step), std::uint32_t(std::max(ms, 1)));
}

bool LinkTransport::disarm(LinkStep step)
{
    return m_socket.stopTimer(int(step));
}

bool LinkTransport::armed(LinkStep step) const
{
    return m_socket.hasTimer(int(step));
}

void LinkTransport::killAllTimers()
{
    for (int id = 0; id < kLinkStepCount; ++id)
        m_socket.stopTimer(id);
}

void LinkTransport::onTimer(int id)
{
    // Stopped before the step runs, because the step may arm the same id again and a later stop
    // would kill that new timer.
    m_socket.stopTimer(id);
    if (id >= 0 && id < kLinkStepCount)
        m_runStep(LinkStep(id));
}

void LinkTransport::onWorkerDone()
{
    // Runs the waiting step now instead of at its next look.
    for (LinkStep wait : {LinkStep::RequestWait, LinkStep::ConnectWait, LinkStep::ReceiverPollWait,
                          LinkStep::ZqPollWait, LinkStep::ZavPollWait, LinkStep::ReceiveAgainWait})
        if (disarm(wait)) {
            runFromEnd(wait);
            break;
        }
}

void LinkTransport::runFromEnd(LinkStep step)
{
    m_fromJobEnd = true;
    m_runStep(step);
    m_fromJobEnd = false;
}

void LinkTransport::startTcp(std::uint16_t port, std::span<const std::uint8_t> frame, int timeoutMs, LinkStep wait)
{
    if (m_tcp.start(m_socket.address, port, frame, timeoutMs))
        m_waitStep = wait;
    else
        arm(wait, 1);
}

void LinkTransport::startDrain()
{
    if (m_tcp.startDrain())
        m_waitStep = LinkStep::ReceiveAgainWait;
    else
        arm(LinkStep::ReceiveAgainWait, 1);
}

void LinkTransport::startConnect(std::uint16_t port, std::span<const std::uint8_t> frame, std::size_t expectedReply)
{
    const platform::Handle self = m_socket.handle();
    m_connect.start(m_socket.address, port, frame, expectedReply,
                    [self] { platform::postMessage(self, workerDoneMessage()); });
    arm(LinkStep::ConnectWait, kWaitLookMs);
}

void LinkTransport::onTcpEnded()
{
    CMMSocket::HandlerScope scope(m_socket);
    // Taken and cleared first, since the step run below may start an exchange that stores its own
    // wait step.
    const std::optional<LinkStep> wait = m_waitStep;
    m_waitStep.reset();
    if (wait)
        runFromEnd(*wait);
}

void LinkTransport::waitStep(LinkStep step, bool running, LinkStep next)
{
    if (running) {
        if (step == LinkStep::ConnectWait)
            arm(step, kWaitLookMs);
        else
            m_waitStep = step;
        return;
    }
    if (step == LinkStep::ConnectWait)
        m_connect.join();
    if (m_fromJobEnd) {
        // Cleared before the next step, so that only this one hop skips the timer; a wait step
        // reached from inside it arms its successor normally.
        m_fromJobEnd = false;
        m_runStep(next);
        return;
    }
    arm(next, 1);
}

void LinkTransport::abandonTcp()
{
    // Forgotten first, so that an end reported from here on finds no step to run.
    m_waitStep.reset();
    m_tcp.abandon();
}

void LinkTransport::closeSockets()
{
    // Only when no exchange uses them.
    if (m_connect.running()) {
        m_connect.abort();
        m_connect.join();
    }
    abandonTcp();
    m_tcp.close();
}
