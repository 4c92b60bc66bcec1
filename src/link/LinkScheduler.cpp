#include "link/LinkScheduler.h"

#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/DevicePorts.h"
#include "link/AlertDerivation.h"
#include "link/LinkLog.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <vector>

using platform::Handle;
using platform::LParam;

namespace {

// The command named in the reply to a request that failed or was dropped:
// the request's own, but 0 for a scan.
std::uint8_t failureReplyCommand(std::uint8_t command)
{
    return command == cmd::Scan ? 0 : command;
}

} // namespace

LinkScheduler::LinkScheduler(CMMSocket& socket)
    : m_socket(socket), m_transport(socket, [this](LinkStep step) { runStep(step); }),
      m_polling(*this, socket, m_transport)
{
}

// ---------------------------------------------------------------------------
// Requests

void LinkScheduler::onDeviceRequest(const DeviceRequest& request, Handle requester)
{
    const LinkFlags f = m_socket.host().flags();
    if (m_connectBusy || (f.plainOnline() && m_socket.m_state.linkLost))
        return; // dropped without a reply

    CDataManager& data = m_socket.dataManager();
    PendingRequest pending;
    pending.request = request;
    if (request.subCode != cmd::scan::Spectrum && request.subCode != cmd::scan::Stop)
        std::memset(pending.request.extra, 0, sizeof pending.request.extra);
    pending.requester = requester;
    const bool queued = data.Queues().FirstPendingRequest(pending.request.address) != nullptr;
    data.Queues().AddPendingRequest(pending);
    if (queued) {
        m_pending = true;
        // Normally the running exchange (or the next poll) serves the queue;
        // after a stop nothing does, so the oldest request starts now.
        if (m_exchange == Exchange::None && !m_polling.startArmed()
            && !(f.plainOnline() && pending.request.kind == kKindRemoteUnit))
            startNextRequest();
        return;
    }
    if (f.plainOnline() && !f.spectrumScanRunning) {
        const std::uint8_t k = pending.request.kind;
        if (k == kKindRemoteUnit)
            return; // stays queued; the remote-unit poll does not serve the queue
        // A poll exchange in flight finishes first; its evaluation starts the request.
        if (m_exchange == Exchange::Poll && (k == kKindReceiver || k == kKindBaseUnit)) {
            m_pending = true;
            return;
        }
    }
    startNextRequest();
}

void LinkScheduler::startNextRequest()
{
    CDataManager& data = m_socket.dataManager();
    for (;;) {
        const PendingRequest* first = data.Queues().FirstPendingRequest(m_socket.address);
        if (!first)
            return;
        m_current = *first;
        m_pending = false;
        m_requester = m_current.requester;
        m_tries = 0;
        m_socket.m_kind = m_current.request.kind;
        m_polling.stop(m_socket.m_kind);

        m_timeoutMs = m_current.request.timeout;
        m_sentCommand = m_current.request.command;
        std::vector<std::uint8_t> frame =
            PacketBuilder(data, m_socket.m_state, m_socket.host()).build(m_current.request).body();
        if (m_sentCommand == cmd::Connect)
            m_socket.m_state.linkLost = true; // the next successful TCP exchange announces the device back (the builder does too)
        frame.resize(std::min<std::size_t>(frame.size(), m_sendBuffer.size() - 2));
        appendChecksum(frame); // once, so that every resend carries the same bytes
        std::copy(frame.begin(), frame.end(), m_sendBuffer.begin());
        m_sendLength = frame.size();

        const LinkFlags f = m_socket.host().flags();
        if (!f.online && !f.loadingSettings) {
            // Answered at once and taken off the queue, so that it cannot
            // block the device's later requests.
            data.Queues().RemovePendingRequest(m_socket.address);
            m_exchange = Exchange::None;
            const std::uint64_t generation = m_generation;
            replyToRequester(m_requester, m_sentCommand, kLinkTimeout);
            if (generation != m_generation)
                return;
            continue;
        }
        if (m_sentCommand == cmd::Connect || m_sentCommand == cmd::PreConnect) {
            m_port = udpPortOfKind(m_socket.m_kind);
            m_expectedReply = m_sentCommand == cmd::Connect ? 13 : 10;
            m_connectBusy = true;
            m_exchange = Exchange::Connect;
            // The connect request leaves the queue; the rest of this device's
            // queue is answered 5 by the reset.
            data.Queues().RemovePendingRequest(m_socket.address);
            const std::uint64_t generation = m_generation;
            resetLinkState();
            if (generation != m_generation)
                return;
            m_transport.arm(LinkStep::ConnectStart, 1);
        } else {
            m_port = tcpPortOfKind(m_socket.m_kind);
            m_exchange = Exchange::Request;
            m_transport.arm(LinkStep::RequestStart, 1);
        }
        return;
    }
}

void LinkScheduler::resetLinkState()
{
    closeSockets();
    m_socket.m_state.resetCaches(); // alert sets too
    m_socket.m_codecModeCache = {255, 255};
    emptyQueue();
}

// Empties this device's queue only (other devices' requests stay); each
// request still waiting is answered once with 5. The request in progress is
// off the queue by then and answered by its own path.
void LinkScheduler::emptyQueue()
{
    const std::uint64_t generation = m_generation;
    m_pending = false;
    for (const PendingRequest& p : m_socket.dataManager().Queues().TakePendingRequests(m_socket.address)) {
        replyToRequester(p.requester, failureReplyCommand(p.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
}

void LinkScheduler::replyToRequester(Handle requester, std::uint8_t command, int status)
{
    if (requester != platform::kNoHandle)
        platform::sendMessage(requester, linkmsg::WM_DEVICE_REPLY, command, status);
}

// ---------------------------------------------------------------------------
// Polling

void LinkScheduler::onPoll(std::uint8_t pollKind, bool start)
{
    const LinkFlags f = m_socket.host().flags();
    if ((!f.online && !f.loadingSettings) || m_socket.m_state.linkLost)
        return;
    if (start)
        m_polling.start(pollKind);
    else
        m_polling.stop(pollKind);
}

void LinkScheduler::restartPollAfterRequest()
{
    const LinkFlags f = m_socket.host().flags();
    if (f.loadingSettings || f.devicesConnected || f.deviceProcessRunning)
        return;
    onPoll(m_socket.m_kind, true);
}

// ---------------------------------------------------------------------------
// Stop and close

void LinkScheduler::onSocketStop(bool close)
{
    const LinkFlags f = m_socket.host().flags();
    const Exchange interrupted = m_exchange;
    const PendingRequest current = m_current;
    const bool emptyAll = close || !(f.online || f.devicesConnected || f.loadingSettings) || f.versionInfoRunning;
    if (emptyAll)
        m_transport.abortConnect(); // wakes a datagram connect; it is closed anyway
    halt();
    m_socket.m_state.channelPresence[0] = m_socket.m_state.channelPresence[1] = 255;
    if (!close)
        m_polling.forgetState();
    if (emptyAll)
        closeSockets();
    if (interrupted == Exchange::Request || interrupted == Exchange::Connect) {
        // The cut-off request gets its one reply instead of blocking the queue.
        if (interrupted == Exchange::Request)
            m_socket.dataManager().Queues().RemovePendingRequest(m_socket.address);
        const std::uint64_t generation = m_generation;
        replyToRequester(current.requester, failureReplyCommand(current.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
    if (emptyAll) {
        m_socket.dataManager().Queues().TakePendingRequests(m_socket.address); // dropped before they started: no reply
        m_pending = false;
    }
}

void LinkScheduler::halt()
{
    ++m_generation;
    m_transport.killAllTimers();
    m_transport.abandonTcp();
    m_transport.joinConnect();
    m_exchange = Exchange::None;
    m_connectBusy = false;
    m_polling.clearWanted();
}

// ---------------------------------------------------------------------------
// Steps

void LinkScheduler::runStep(LinkStep step)
{
    const LinkFlags f = m_socket.host().flags();
    if (!f.online && !f.devicesConnected && !f.loadingSettings)
        return;
    const std::span<const std::uint8_t> frame{m_sendBuffer.data(), m_sendLength};
    const bool tcpRunning = m_transport.tcp().running();
    switch (step) {
    case LinkStep::RequestStart: m_transport.startTcp(m_port, frame, m_timeoutMs, LinkStep::RequestWait); return;
    case LinkStep::RequestWait: m_transport.waitStep(step, tcpRunning, LinkStep::RequestEvaluate); return;
    case LinkStep::RequestEvaluate: evaluateRequest(); return;
    case LinkStep::ConnectStart: m_transport.startConnect(m_port, frame, m_expectedReply); return;
    case LinkStep::ConnectWait:
        m_transport.waitStep(step, m_transport.connect().running(), LinkStep::ConnectEvaluate);
        return;
    case LinkStep::ConnectEvaluate: evaluateConnect(); return;
    case LinkStep::ReceiveAgainStart: m_transport.startDrain(); return;
    case LinkStep::ReceiveAgainWait: m_transport.waitStep(step, tcpRunning, m_returnStep); return;
    default: break;
    }
    if (const StatusPolling::Steps* poll = StatusPolling::stepsAt(step))
        m_polling.runStep(*poll, step);
}

// ---------------------------------------------------------------------------
// Evaluation

void LinkScheduler::evaluateRequest()
{
    const devlink::TcpExchange& tcp = m_transport.tcp();
    if (!tcp.ok()) {
        // A failed try: again, no sooner than 500 ms after the last send,
        // until g_retryCount + 1 tries have been made.
        if (m_tries >= g_retryCount) {
            failRequest(tcp.status());
            return;
        }
        ++m_tries;
        logRetry(m_sentCommand, linklog::resultText(tcp.status()));
        const std::uint32_t since = tcp.sinceLastSend();
        m_transport.arm(LinkStep::RequestStart,
                        since >= std::uint32_t(kResendSpacingMs) ? 1 : int(kResendSpacingMs - since));
        return;
    }
    if (m_tries > 0) {
        // Read once for every failed try, to take in the late replies to
        // them while they are expected.
        --m_tries;
        m_returnStep = LinkStep::RequestEvaluate;
        m_transport.arm(LinkStep::ReceiveAgainStart, 1);
        return;
    }
    succeedRequest();
}

// A rejected payload is the parser's business (its check flags): the
// exchange itself succeeded.
void LinkScheduler::parseAccepted(const DeviceRequest& request, std::span<const std::uint8_t> reply)
{
    if (reply.size() < 4 || reply[3] != kReplyAccepted)
        return;
    ReplyParser(m_socket.dataManager(), m_socket.m_state, m_socket.host()).parseFrame(request, reply);
}

void LinkScheduler::succeedRequest()
{
    LinkState& state = m_socket.m_state;
    m_socket.m_customSettingState = state.customSettingOk;
    m_tries = 0;
    parseAccepted(m_current.request, m_transport.tcp().reply());
    const int status = m_transport.tcp().status() == kLinkRefused ? kLinkRefused : kLinkDone;
    // The request stays queued while its requester hears of it, so that a
    // request sent from the reply handler waits behind it.
    const std::uint64_t generation = m_generation;
    replyToRequester(m_requester, m_sentCommand, status);
    if (generation != m_generation)
        return;
    if (state.linkLost) {
        state.linkLost = false;
        announce(false);
        if (generation != m_generation)
            return;
    }
    CDataManager& data = m_socket.dataManager();
    data.Queues().RemovePendingRequest(m_socket.address);
    m_exchange = Exchange::None;
    if (data.Queues().FirstPendingRequest(m_socket.address))
        startNextRequest();
    else
        restartPollAfterRequest();
}

void LinkScheduler::failRequest(int status)
{
    const std::uint64_t generation = m_generation;
    m_socket.m_state.linkLost = true;
    closeSockets();
    replyToRequester(m_requester, failureReplyCommand(m_sentCommand), status);
    if (generation != m_generation)
        return;
    announce(true);
    if (generation != m_generation)
        return;
    m_socket.dataManager().Queues().RemovePendingRequest(m_socket.address);
    m_exchange = Exchange::None;
    emptyQueue();
}

void LinkScheduler::evaluateConnect()
{
    if (m_transport.connect().ok()) {
        m_tries = 0;
        parseAccepted(m_current.request, m_transport.connect().reply());
        m_connectBusy = false;
        m_exchange = Exchange::None;
        replyToRequester(m_requester, m_sentCommand, kLinkDone);
        return;
    }
    if (m_tries < g_retryCount) {
        ++m_tries;
        logRetry(m_sentCommand, "got no accepted reply");
        m_transport.arm(LinkStep::ConnectStart, 1);
        return;
    }
    m_connectBusy = false;
    m_exchange = Exchange::None;
    m_socket.m_state.linkLost = true;
    closeSockets();
    const std::uint64_t generation = m_generation;
    replyToRequester(m_requester, m_sentCommand, kLinkTimeout);
    if (generation != m_generation)
        return;
    announce(true);
    if (generation != m_generation)
        return;
    emptyQueue();
}

// After ++m_tries: the try that follows.
void LinkScheduler::logRetry(std::uint8_t command, const char* outcome) const
{
    qCDebug(lcLink, "%s: command %u %s, try %d of %d follows", linklog::device(m_socket.m_kind, m_socket.address).constData(),
            command, outcome, m_tries + 1, g_retryCount + 1);
}

void LinkScheduler::queueChannelRead(std::uint8_t channel)
{
    const LinkFlags f = m_socket.host().flags();
    if (!f.online && !f.loadingSettings)
        return;
    DeviceRequest r;
    InitDeviceRequest(r, g_networkTimeout);
    r.address = m_socket.address;
    r.kind = kKindReceiver;
    r.channel = channel;
    r.isSet = 0;
    r.command = cmd::ChannelRead;
    onDeviceRequest(r, platform::kNoHandle);
}

// The device list, the communication alert and (for a receiver) the
// listeners hear of the loss or return of the device.
void LinkScheduler::announce(bool lost)
{
    qCDebug(lcLink, "%s %s", linklog::device(m_socket.m_kind, m_socket.address).constData(), lost ? "lost" : "back");
    m_socket.host().deviceConnection(m_socket.m_kind, m_socket.address, lost);
    ReportConnectionAlert(m_socket.m_state, m_socket.m_kind, lost, m_socket.dataManager(), m_socket.host());
    if (m_socket.m_kind != kKindBaseUnit && m_socket.m_kind != kKindRemoteUnit)
        for (Handle h : std::vector<Handle>(m_socket.listeners()))
            platform::sendMessage(h, linkmsg::WM_RECEIVER_CONNECTION, lost ? 1 : 0, LParam(m_socket.address));
}
