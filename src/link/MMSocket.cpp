#include "link/MMSocket.h"

#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/DevicePacket.h"
#include "link/LinkEnvironment.h"
#include "link/SocketMessages.h"
#include "link/SocketProtocol.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

using platform::Handle;
using platform::LParam;
using platform::Message;
using platform::WParam;

namespace {

// Posted by a worker when its job ends, so the waiting state need not wait
// for its next 10-ms look.
platform::MessageId workerDoneMessage()
{
    static const platform::MessageId id = platform::registerMessage("DezLinkWorkerDone");
    return id;
}

constexpr int kPollKindReceiver = 0, kPollKindZq = 1, kPollKindZav = 2;

int pollFamily(std::uint8_t kind)
{
    return kind == kKindBaseUnit ? kPollKindZq : kind == kKindRemoteUnit ? kPollKindZav : kPollKindReceiver;
}

int firstPollState(std::uint8_t kind)
{
    return kind == kKindBaseUnit ? CMMSocket::kZqPollStart
                                 : kind == kKindRemoteUnit ? CMMSocket::kZavPollStart : CMMSocket::kReceiverPollStart;
}

// The command named in the reply to a request that failed or was dropped:
// the request's own, but 0 for a scan.
std::uint8_t failureReplyCommand(std::uint8_t command)
{
    return command == cmd::Scan ? 0 : command;
}

// Keeps the handler depth for the removal rule (a window is never freed
// while one of its handlers is on the stack).
struct HandlerScope {
    explicit HandlerScope(int& depth) : d(depth) { ++d; }
    ~HandlerScope() { --d; }
    int& d;
};

} // namespace

std::uint16_t tcpPortOfKind(std::uint8_t kind)
{
    switch (kind) {
    case kKindRemoteUnit: return 51001;
    case kKindBaseUnit: return 51002;
    default: return std::uint16_t(g_tcpPort);
    }
}

std::uint16_t udpPortOfKind(std::uint8_t kind)
{
    switch (kind) {
    case kKindRemoteUnit: return 51011;
    case kKindBaseUnit: return 51012;
    default: return std::uint16_t(g_udpPort);
    }
}

bool SendDeviceRequest(Handle socket, Handle requester, const DeviceRequest& request)
{
    if (!platform::isWindow(socket))
        return false;
    platform::sendMessage(socket, Message(linkmsg::WM_DEVICE_REQUEST, requester, 0, platform::makePayload<DeviceRequest>(request)));
    return true;
}

CMMSocket::CMMSocket(CDataManager& dataManager, std::uint32_t address_, QObject* parent)
    : QObject(parent), address(address_), m_dataManager(dataManager), m_services(*this)
{
    state.address = address_;
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    QObject::connect(&m_readNotifier, &QSocketNotifier::activated, this, [this] { onTcpReady(false); });
    QObject::connect(&m_writeNotifier, &QSocketNotifier::activated, this, [this] { onTcpReady(true); });
}

CMMSocket::~CMMSocket()
{
    m_tcp.abort();
    m_udp.abort();
    halt();
    closeSockets();
    closeHandle();
}

// ---------------------------------------------------------------------------
// Messages

platform::Result CMMSocket::onMessage(Message& m)
{
    HandlerScope scope(m_handlerDepth);
    if (m.id == workerDoneMessage()) {
        // Run the waiting state now instead of at its next look.
        for (int id : {kRequestWait, kConnectWait, kReceiverPollWait, kZqPollWait, kZavPollWait, kReceiveAgainWait})
            if (stopTimer(id)) {
                m_fromWorkerDone = true;
                runState(id);
                m_fromWorkerDone = false;
                break;
            }
        return 0;
    }
    switch (m.id) {
    case linkmsg::WM_DEVICE_REQUEST: onDeviceRequest(m); return 0;
    case linkmsg::WM_POLL_RECEIVER: onPoll(kKindReceiver, m.wParam != 0); return 0;
    case linkmsg::WM_POLL_ZQ: onPoll(kKindBaseUnit, m.wParam != 0); return 0;
    case linkmsg::WM_POLL_ZAV: onPoll(kKindRemoteUnit, m.wParam != 0); return 0;
    case linkmsg::WM_REGISTER_LISTENER:
        if (m.wParam && std::find(m_listeners.begin(), m_listeners.end(), m.wParam) == m_listeners.end())
            m_listeners.push_back(m.wParam);
        return 0;
    case linkmsg::WM_UNREGISTER_LISTENER: std::erase(m_listeners, m.wParam); return 0;
    case linkmsg::WM_SET_PROPERTY_WINDOW: propertyWindow = m.wParam; return 0;
    case linkmsg::WM_SOCKET_STOP: onSocketStop(false); return 0;
    case linkmsg::WM_SOCKET_CLOSE: onSocketStop(true); return 0;
    default: return MessageTarget::onMessage(m);
    }
}

void CMMSocket::onDeviceRequest(Message& m)
{
    const DeviceRequest* request = m.payloadAs<DeviceRequest>();
    if (!request)
        return;
    const LinkEnvironment& env = linkEnvironment();
    if (m_connectBusy || (env.plainOnline() && state.linkLost))
        return; // dropped without a reply

    PendingRequest pending;
    pending.request = *request;
    if (request->subCode != 3 && request->subCode != 4)
        std::memset(pending.request.extra, 0, sizeof pending.request.extra);
    pending.requester = m.wParam;
    const bool queued = m_dataManager.FirstPendingRequest(pending.request.address) != nullptr;
    m_dataManager.AddPendingRequest(pending);
    if (queued) {
        m_pending = true;
        // Normally the running exchange (or the next poll) serves the queue;
        // after a stop nothing does, so the oldest request starts now.
        const bool pollArmed = hasTimer(kReceiverPollStart) || hasTimer(kZqPollStart) || hasTimer(kZavPollStart);
        if (m_exchange == Exchange::None && !pollArmed && !(env.plainOnline() && pending.request.kind == kKindRemoteUnit))
            startNextRequest();
        return;
    }
    if (env.plainOnline() && !env.spectrumScanRunning()) {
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

void CMMSocket::startNextRequest()
{
    const LinkEnvironment& env = linkEnvironment();
    for (;;) {
        const PendingRequest* first = m_dataManager.FirstPendingRequest(address);
        if (!first)
            return;
        m_current = *first;
        m_pending = false;
        m_requester = m_current.requester;
        m_tries = 0;
        kind = m_current.request.kind;
        stopPoll(kind);

        m_timeoutMs = m_current.request.timeout;
        m_sentCommand = m_current.request.command;
        std::vector<std::uint8_t> frame;
        socketProtocol().buildPacket(*this, m_current, frame);
        if (m_sentCommand == cmd::Connect)
            state.linkLost = true; // the next successful TCP exchange announces the device back (the builder does too)
        frame.resize(std::min<std::size_t>(frame.size(), kBufferSize - 2));
        appendChecksum(frame); // once, so that every resend carries the same bytes
        std::copy(frame.begin(), frame.end(), m_sendBuffer.begin());
        m_sendLength = frame.size();
        m_status = kLinkFailed;

        if (!env.online() && !env.loadingSettings()) {
            // Answered at once and taken off the queue, so that it cannot
            // block the device's later requests.
            m_dataManager.RemovePendingRequest(address);
            m_exchange = Exchange::None;
            const std::uint64_t generation = m_generation;
            replyToRequester(m_requester, m_sentCommand, kLinkTimeout);
            if (generation != m_generation)
                return;
            continue;
        }
        if (m_sentCommand == cmd::Connect || m_sentCommand == cmd::PreConnect) {
            m_port = udpPortOfKind(kind);
            m_expectedReply = m_sentCommand == cmd::Connect ? 13 : 10;
            m_connectBusy = true;
            m_exchange = Exchange::Connect;
            // The connect request leaves the queue; the rest of this device's
            // queue is answered 5 by the reset.
            m_dataManager.RemovePendingRequest(address);
            const std::uint64_t generation = m_generation;
            resetLinkState();
            if (generation != m_generation)
                return;
            armState(kConnectStart, 1);
        } else {
            m_port = tcpPortOfKind(kind);
            m_exchange = Exchange::Request;
            armState(kRequestStart, 1);
        }
        return;
    }
}

void CMMSocket::resetLinkState()
{
    closeSockets();
    state.resetCaches(); // alert sets too
    codecModeCache = {255, 255};
    emptyQueue();
}

// Empties this device's queue only (other devices' requests stay); each
// request still waiting is answered once with 5. The request in progress is
// off the queue by then and answered by its own path.
void CMMSocket::emptyQueue()
{
    const std::uint64_t generation = m_generation;
    m_pending = false;
    for (const PendingRequest& p : m_dataManager.TakePendingRequests(address)) {
        replyToRequester(p.requester, failureReplyCommand(p.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
}

void CMMSocket::replyToRequester(Handle requester, std::uint8_t command, int status)
{
    if (requester != platform::kNoHandle)
        platform::sendMessage(requester, linkmsg::WM_DEVICE_REPLY, command, status);
}

// ---------------------------------------------------------------------------
// Polling

void CMMSocket::onPoll(std::uint8_t pollKind, bool start)
{
    const LinkEnvironment& env = linkEnvironment();
    if ((!env.online() && !env.loadingSettings()) || state.linkLost)
        return;
    if (start)
        startPoll(pollKind);
    else
        stopPoll(pollKind);
}

void CMMSocket::startPoll(std::uint8_t pollKind)
{
    const int family = pollFamily(pollKind);
    if (family == kPollKindReceiver) {
        m_pending = false;
        m_tries = 0;
        if (m_pollState == 1)
            return;
        m_pollState = 1;
    }
    InitDeviceRequest(m_pollRequest, g_networkTimeout);
    m_pollRequest.address = address;
    m_pollRequest.kind = pollKind;
    m_pollRequest.command = cmd::Status;
    const std::vector<std::uint8_t> frame = DevicePacket{pollKind, 0, 0, 0, cmd::Status, {0xFF}}.encode();
    std::copy(frame.begin(), frame.end(), m_pollBuffer.begin());
    m_pollLength = frame.size();
    m_pollWanted[family] = true;
    kind = pollKind;
    // While a request exchange runs, its end restarts the poll.
    if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
        return;
    armState(firstPollState(pollKind), kFirstPollDelayMs);
}

void CMMSocket::stopPoll(std::uint8_t pollKind)
{
    const int family = pollFamily(pollKind);
    const int first = firstPollState(pollKind);
    for (int id = first; id < first + 3; ++id)
        stopTimer(id);
    if (m_exchange == Exchange::Poll) {
        // Waits for the poll's exchange; its reply is not evaluated.
        abandonTcpJob();
        stopTimer(kReceiveAgainStart);
        stopTimer(kReceiveAgainWait);
        m_exchange = Exchange::None;
    }
    m_pollWanted[family] = false;
    if (family == kPollKindReceiver)
        m_pollState = 0;
}

void CMMSocket::restartPollAfterRequest()
{
    const LinkEnvironment& env = linkEnvironment();
    if (env.loadingSettings() || env.devicesConnected() || env.deviceProcessRunning())
        return;
    onPoll(kind, true);
}

// ---------------------------------------------------------------------------
// Stop and close

void CMMSocket::onSocketStop(bool close)
{
    const LinkEnvironment& env = linkEnvironment();
    const Exchange interrupted = m_exchange;
    const PendingRequest current = m_current;
    const bool emptyAll = close || !(env.online() || env.devicesConnected() || env.loadingSettings())
                          || env.versionInfoRunning();
    if (emptyAll) {
        // Wakes a worker blocked on the connection, which is closed anyway.
        m_tcp.abort();
        m_udp.abort();
    }
    halt();
    state.channelPresence[0] = state.channelPresence[1] = 255;
    if (!close)
        m_pollState = -1;
    if (emptyAll)
        closeSockets();
    if (interrupted == Exchange::Request || interrupted == Exchange::Connect) {
        // The cut-off request gets its one reply instead of blocking the queue.
        if (interrupted == Exchange::Request)
            m_dataManager.RemovePendingRequest(address);
        const std::uint64_t generation = m_generation;
        replyToRequester(current.requester, failureReplyCommand(current.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
    if (emptyAll) {
        m_dataManager.TakePendingRequests(address); // dropped before they started: no reply
        m_pending = false;
    }
}

void CMMSocket::halt()
{
    ++m_generation;
    killAllTimers();
    abandonTcpJob();
    joinWorkers();
    m_exchange = Exchange::None;
    m_connectBusy = false;
    m_pollWanted[0] = m_pollWanted[1] = m_pollWanted[2] = false;
}

void CMMSocket::killAllTimers()
{
    for (int id = kRequestStart; id <= kReceiveAgainWait; ++id)
        stopTimer(id);
    stopTimer(kTcpDeadline);
}

void CMMSocket::joinWorkers()
{
    m_worker.join();
}

void CMMSocket::closeSockets()
{
    // Only when no job uses them.
    if (m_worker.running()) {
        m_tcp.abort();
        m_udp.abort();
        joinWorkers();
    }
    if (m_tcpStep != TcpStep::Idle) {
        m_tcp.abort();
        abandonTcpJob();
    }
    closeTcp();
    m_udp.close();
}

void CMMSocket::closeTcp()
{
    // The notifiers let go of the descriptor before it is closed.
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    m_tcp.close();
}

// ---------------------------------------------------------------------------
// Timer states

// The job's own end message runs the waiting state; this look is the fallback.
constexpr int kWaitLookMs = 10;

void CMMSocket::armState(int id, int ms)
{
    setOneShotTimer(id, std::uint32_t(std::max(ms, 1)));
}

void CMMSocket::onTimer(int id)
{
    HandlerScope scope(m_handlerDepth);
    stopTimer(id);
    if (id == kTcpDeadline)
        onTcpDeadline();
    else
        runState(id);
}

bool CMMSocket::startJob(Job job, const std::uint8_t* frame, std::size_t length)
{
    const int slot = int(job);
    m_jobOk[slot] = false;
    if (job == Job::Tcp) {
        m_echoOk = true;
        m_receiveBuffer.fill(0);
        m_receiveLength = 0;
        m_tcpFrame = frame;
        m_tcpFrameLength = length;
        m_lastSendTick = platform::tickCount(); // a failed connect is spaced like a failed send
        if (!m_tcp.isOpen()) {
            // A connection that cannot be made is one failed try.
            bool inProgress = false;
            if (m_tcp.startOpen(address, m_port, inProgress) != devlink::IoStatus::Ok) {
                m_status = kLinkTimeout;
                return false;
            }
            m_readNotifier.setSocket(m_tcp.fd());
            m_writeNotifier.setSocket(m_tcp.fd());
            if (inProgress) {
                m_tcpStep = TcpStep::Connecting;
                m_writeNotifier.setEnabled(true);
                watchTcp(kTcpDeadline, std::max(m_timeoutMs, 1));
                return true;
            }
        }
        sendTcpFrame();
        return m_tcpStep != TcpStep::Idle;
    }
    if (job == Job::Drain) {
        // Late replies to earlier tries go to a buffer of their own, so the
        // accepted reply stays what is parsed.
        if (!m_tcp.isOpen())
            return false;
        m_tcpStep = TcpStep::Draining;
        watchReplies();
        // A late reply that came with an earlier one is taken at once.
        watchTcp(kTcpDeadline, m_tcp.hasFrame() ? 1 : kReceiveAgainMs);
        return true;
    }
    const Handle self = handle();
    auto done = [self] { platform::postMessage(self, workerDoneMessage()); };
    const bool started = m_worker.start([this, frame, length] {
        m_echoOk = true;
        m_receiveBuffer.fill(0);
        m_receiveLength = 0;
        bool ok = false;
        if (!m_udp.open()) {
            m_status = kLinkFailed;
        } else if (m_udp.sendTo(address, m_port, {frame, length}) != devlink::IoStatus::Ok) {
            m_status = kLinkFailed;
        } else {
            const devlink::IoStatus r = m_udp.receive({m_receiveBuffer.data(), m_expectedReply}, kConnectWaitMs,
                                                      m_receiveLength);
            if (r == devlink::IoStatus::TimedOut) {
                m_status = kLinkTimeout;
            } else if (r != devlink::IoStatus::Ok) {
                m_status = kLinkReceiveFailed;
            } else if (m_receiveLength > 3 && m_receiveBuffer[3] == kReplyAccepted) {
                ok = checkFrame({m_receiveBuffer.data(), m_receiveLength}) == FrameError::None;
            } else {
                m_status = kLinkConnectRejected;
            }
        }
        m_udp.close();
        m_jobOk[1] = ok;
    }, done);
    if (!started)
        m_status = kLinkFailed;
    return started;
}

void CMMSocket::watchTcp(int id, int ms)
{
    m_tcpDeadline = devlink::steadyNowMs() + ms;
    armState(id, ms);
}

// Sends the frame of the TCP job and waits for the reply.
void CMMSocket::sendTcpFrame()
{
    m_lastSendTick = platform::tickCount();
    if (m_tcp.sendNow({m_tcpFrame, m_tcpFrameLength}) != devlink::IoStatus::Ok) {
        m_status = kLinkFailed;
        m_tcpStep = TcpStep::Idle;
        closeTcp();
        return;
    }
    m_tcpStep = TcpStep::Exchanging;
    watchReplies();
    // A frame that arrived before this request was sent is its reply, as it
    // would be for a blocking read; it is taken on the next tick.
    watchTcp(kTcpDeadline, m_tcp.hasFrame() ? 1 : std::max(m_timeoutMs, 1));
}

// The read notifier stays on while the connection is open (switching it
// costs the event loop a wake-up each time); between exchanges it only
// collects what arrives.
void CMMSocket::watchReplies()
{
    if (!m_readNotifier.isEnabled())
        m_readNotifier.setEnabled(true);
}

void CMMSocket::onTcpReady(bool writable)
{
    HandlerScope scope(m_handlerDepth);
    switch (m_tcpStep) {
    case TcpStep::Connecting:
        if (!writable)
            return;
        m_writeNotifier.setEnabled(false);
        stopTimer(kTcpDeadline);
        if (m_tcp.finishOpen() != devlink::IoStatus::Ok) {
            m_status = kLinkTimeout;
            m_tcpStep = TcpStep::Idle;
            closeTcp();
            tcpJobEnded();
            return;
        }
        sendTcpFrame();
        if (m_tcpStep == TcpStep::Idle)
            tcpJobEnded();
        return;
    case TcpStep::Exchanging: {
        const devlink::IoStatus r = m_tcp.readAvailable();
        if (m_tcp.takeFrame(m_receiveBuffer, m_receiveLength))
            endTcpExchange(devlink::IoStatus::Ok);
        else if (r != devlink::IoStatus::Ok)
            endTcpExchange(r);
        return;
    }
    case TcpStep::Draining: {
        const devlink::IoStatus r = m_tcp.readAvailable();
        std::size_t got = 0;
        const bool whole = m_tcp.takeFrame(m_drainBuffer, got);
        if (!whole && r == devlink::IoStatus::Ok)
            return;
        if (!whole)
            m_tcp.takePartial(m_drainBuffer);
        m_jobOk[2] = whole;
        tcpJobEnded();
        return;
    }
    case TcpStep::Idle:
        // Nothing is awaited: what arrives stays for the next read. At the
        // peer's end or with a full buffer the next exchange looks again.
        if (writable) {
            m_writeNotifier.setEnabled(false);
            return;
        }
        if (m_tcp.readAvailable() != devlink::IoStatus::Ok || m_tcp.bufferFull())
            m_readNotifier.setEnabled(false);
        return;
    }
}

void CMMSocket::onTcpDeadline()
{
    switch (m_tcpStep) {
    case TcpStep::Connecting:
        m_status = kLinkTimeout;
        m_tcpStep = TcpStep::Idle;
        closeTcp();
        tcpJobEnded();
        return;
    case TcpStep::Exchanging:
        if (m_tcp.takeFrame(m_receiveBuffer, m_receiveLength)) {
            endTcpExchange(devlink::IoStatus::Ok);
            return;
        }
        m_receiveLength = m_tcp.takePartial(m_receiveBuffer); // what arrived of a frame
        endTcpExchange(devlink::IoStatus::TimedOut);
        return;
    case TcpStep::Draining: {
        std::size_t got = 0;
        m_jobOk[2] = m_tcp.takeFrame(m_drainBuffer, got);
        if (!m_jobOk[2])
            m_tcp.takePartial(m_drainBuffer);
        tcpJobEnded();
        return;
    }
    case TcpStep::Idle: return;
    }
}

// The reply (or its absence) of a TCP exchange: the job's outcome.
void CMMSocket::endTcpExchange(devlink::IoStatus r)
{
    m_tcpStep = TcpStep::Idle;
    m_jobOk[0] = false;
    if (r == devlink::IoStatus::TimedOut) {
        m_status = kLinkTimeout;
        if (m_receiveLength > 0)
            closeTcp(); // part of a frame: the stream is out of step
        tcpJobEnded();
        return;
    }
    if (r != devlink::IoStatus::Ok || m_receiveLength == 0) {
        m_status = kLinkReceiveFailed;
        closeTcp();
        tcpJobEnded();
        return;
    }
    const FrameError e = checkFrame({m_receiveBuffer.data(), m_receiveLength});
    if (e == FrameError::LengthBeyondBuffer || e == FrameError::TooShort)
        closeTcp(); // the rest of that frame would be read as the next reply
    bool ok = true;
    if (m_receiveBuffer[3] == kReplyAccepted) {
        if (e != FrameError::None) {
            m_status = kLinkFailed;
            ok = false;
        }
    } else if (m_receiveLength < kPacketOverhead) {
        m_status = kLinkFailed;
        ok = false;
    } else {
        m_status = kLinkRefused;
    }
    if (ok && m_receiveBuffer[4] != m_tcpFrame[4])
        m_echoOk = false;
    m_jobOk[0] = ok;
    tcpJobEnded();
}

// Ends the TCP job and runs the state that waits for it.
void CMMSocket::tcpJobEnded()
{
    stopTimer(kTcpDeadline);
    if (m_writeNotifier.isEnabled())
        m_writeNotifier.setEnabled(false);
    m_tcpStep = TcpStep::Idle;
    const int wait = m_waitState;
    m_waitState = -1;
    if (wait >= 0) {
        m_fromWorkerDone = true;
        runState(wait);
        m_fromWorkerDone = false;
    }
}

// Finishes a TCP job whose outcome nobody wants any more. A reply on its way
// is still read (blocking, as long as the exchange had left), so that it
// cannot stand in for the reply of the next exchange; a connection left in
// doubt is closed.
void CMMSocket::abandonTcpJob()
{
    if (m_tcpStep == TcpStep::Idle)
        return;
    const TcpStep step = m_tcpStep;
    m_tcpStep = TcpStep::Idle;
    m_waitState = -1;
    stopTimer(kTcpDeadline);
    if (step == TcpStep::Connecting) {
        closeTcp();
        return;
    }
    std::size_t got = 0;
    const devlink::IoStatus r = m_tcp.readFrame(step == TcpStep::Draining ? std::span<std::uint8_t>(m_drainBuffer)
                                                                         : std::span<std::uint8_t>(m_receiveBuffer),
                                                devlink::remainingMs(m_tcpDeadline), got);
    if (step == TcpStep::Exchanging)
        m_receiveLength = got;
    if (r != devlink::IoStatus::Ok)
        closeTcp();
}

bool CMMSocket::jobRunning(Job job) const
{
    return job == Job::Connect ? m_worker.running() : m_tcpStep != TcpStep::Idle;
}

// After a job started: its end runs `waitId` (a worker's end by message, with
// a look every 10 ms as the fallback); a job that ended at once is looked at
// on the next tick.
void CMMSocket::awaitJob(Job job, int waitId)
{
    if (job != Job::Connect && jobRunning(job))
        m_waitState = waitId;
    else
        armState(waitId, job == Job::Connect ? kWaitLookMs : 1);
}

void CMMSocket::waitState(int id, Job job, int next)
{
    if (jobRunning(job)) {
        if (job == Job::Connect)
            armState(id, kWaitLookMs);
        else
            m_waitState = id;
        return;
    }
    if (job == Job::Connect)
        m_worker.join();
    if (m_fromWorkerDone) {
        // Told by the job itself: evaluate now rather than a tick later.
        m_fromWorkerDone = false;
        runState(next);
        return;
    }
    armState(next, 1);
}

void CMMSocket::runState(int id)
{
    const LinkEnvironment& env = linkEnvironment();
    if (!env.online() && !env.devicesConnected() && !env.loadingSettings())
        return;
    switch (id) {
    case kRequestStart:
        startJob(Job::Tcp, m_sendBuffer.data(), m_sendLength);
        awaitJob(Job::Tcp, kRequestWait);
        break;
    case kRequestWait: waitState(id, Job::Tcp, kRequestEvaluate); break;
    case kRequestEvaluate: evaluateRequest(); break;
    case kConnectStart:
        startJob(Job::Connect, m_sendBuffer.data(), m_sendLength);
        awaitJob(Job::Connect, kConnectWait);
        break;
    case kConnectWait: waitState(id, Job::Connect, kConnectEvaluate); break;
    case kConnectEvaluate: evaluateConnect(); break;
    case kReceiverPollStart:
    case kZqPollStart:
    case kZavPollStart:
        if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
            return; // the request's end restarts the poll
        m_exchange = Exchange::Poll;
        m_timeoutMs = g_networkTimeout;
        kind = pollKindOfState(id + 2);
        m_port = tcpPortOfKind(kind);
        m_status = kLinkFailed;
        startJob(Job::Tcp, m_pollBuffer.data(), m_pollLength);
        awaitJob(Job::Tcp, id + 1);
        break;
    case kReceiverPollWait:
    case kZqPollWait:
    case kZavPollWait: waitState(id, Job::Tcp, id + 1); break;
    case kReceiverPollEvaluate:
    case kZqPollEvaluate:
    case kZavPollEvaluate: evaluatePoll(id); break;
    case kReceiveAgainStart:
        startJob(Job::Drain, nullptr, 0);
        awaitJob(Job::Drain, kReceiveAgainWait);
        break;
    case kReceiveAgainWait: waitState(id, Job::Drain, m_returnState); break;
    default: break;
    }
}

std::uint8_t CMMSocket::pollKindOfState(int evaluateState) const
{
    return evaluateState == kZqPollEvaluate ? kKindBaseUnit
           : evaluateState == kZavPollEvaluate ? kKindRemoteUnit : kKindReceiver;
}

// ---------------------------------------------------------------------------
// Evaluation

void CMMSocket::evaluateRequest()
{
    const bool ok = m_jobOk[0];
    if (!ok) {
        // A failed try: again, no sooner than 500 ms after the last send,
        // until g_retryCount + 1 tries have been made.
        if (m_tries >= g_retryCount) {
            failRequest();
            return;
        }
        ++m_tries;
        const std::uint32_t since = platform::ticksBetween(m_lastSendTick, platform::tickCount());
        armState(kRequestStart, since >= std::uint32_t(kResendSpacingMs) ? 1 : int(kResendSpacingMs - since));
        return;
    }
    if (m_tries > 0) {
        // Read once for every failed try, so late replies to them do not
        // stand in for the replies of later requests.
        --m_tries;
        m_returnState = kRequestEvaluate;
        armState(kReceiveAgainStart, 1);
        return;
    }
    if (!m_echoOk) {
        m_status = kLinkFailed;
        failRequest();
        return;
    }
    succeedRequest();
}

int CMMSocket::parseAccepted(const DeviceRequest& request, std::span<const std::uint8_t> reply)
{
    if (reply.size() < 4 || reply[3] != kReplyAccepted)
        return kLinkDone;
    m_parsing = &request;
    const int result = socketProtocol().parseReply(*this, reply);
    m_parsing = nullptr;
    return result;
}

void CMMSocket::succeedRequest()
{
    customSettingState = state.customSettingOk;
    m_tries = 0;
    parseAccepted(m_current.request, {m_receiveBuffer.data(), m_receiveLength});
    const int status = m_status == kLinkRefused ? kLinkRefused : kLinkDone;
    m_status = status;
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
    m_dataManager.RemovePendingRequest(address);
    m_exchange = Exchange::None;
    if (m_dataManager.FirstPendingRequest(address))
        startNextRequest();
    else
        restartPollAfterRequest();
}

void CMMSocket::failRequest()
{
    const std::uint64_t generation = m_generation;
    state.linkLost = true;
    closeSockets();
    replyToRequester(m_requester, failureReplyCommand(m_sentCommand), m_status);
    if (generation != m_generation)
        return;
    announce(true);
    if (generation != m_generation)
        return;
    m_dataManager.RemovePendingRequest(address);
    m_exchange = Exchange::None;
    emptyQueue();
}

void CMMSocket::evaluateConnect()
{
    if (m_jobOk[1]) {
        m_tries = 0;
        parseAccepted(m_current.request, {m_receiveBuffer.data(), m_receiveLength});
        m_status = kLinkDone;
        m_connectBusy = false;
        m_exchange = Exchange::None;
        replyToRequester(m_requester, m_sentCommand, kLinkDone);
        return;
    }
    if (m_tries < g_retryCount) {
        ++m_tries;
        armState(kConnectStart, 1);
        return;
    }
    m_status = kLinkTimeout;
    m_connectBusy = false;
    m_exchange = Exchange::None;
    state.linkLost = true;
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

void CMMSocket::evaluatePoll(int evaluateState)
{
    const std::uint8_t pollKind = pollKindOfState(evaluateState);
    if (m_pending && pollKind != kKindRemoteUnit && m_dataManager.FirstPendingRequest(address)) {
        m_exchange = Exchange::None;
        startNextRequest();
        return;
    }
    m_pending = false;
    if (!m_jobOk[0]) {
        if (m_tries >= g_retryCount) {
            failPoll();
            return;
        }
        ++m_tries;
        m_exchange = Exchange::None;
        armState(evaluateState - 2, pollKind == kKindRemoteUnit ? kZavPollRetryMs : 1);
        return;
    }
    if (m_tries > 0) {
        --m_tries;
        m_returnState = evaluateState;
        armState(kReceiveAgainStart, 1);
        return;
    }
    if (!m_echoOk) {
        m_status = kLinkFailed;
        failPoll();
        return;
    }
    succeedPoll(evaluateState);
}

void CMMSocket::failPoll()
{
    state.linkLost = true;
    m_exchange = Exchange::None;
    m_pollWanted[pollFamily(kind)] = false;
    if (kind == kKindReceiver)
        m_pollState = 0;
    closeSockets();
    const std::uint64_t generation = m_generation;
    announce(true);
    if (generation != m_generation)
        return;
    emptyQueue();
}

void CMMSocket::succeedPoll(int evaluateState)
{
    const std::uint8_t pollKind = pollKindOfState(evaluateState);
    m_tries = 0;
    const std::uint64_t generation = m_generation;
    parseAccepted(m_pollRequest, {m_receiveBuffer.data(), m_receiveLength});
    if (state.linkLost) {
        state.linkLost = false;
        announce(false);
    }
    if (generation != m_generation)
        return;
    const LinkEnvironment& env = linkEnvironment();
    if (pollKind == kKindReceiver) {
        for (Handle h : std::vector<Handle>(m_listeners))
            platform::sendMessage(h, linkmsg::WM_CHANNEL_STATUS_CHANGED, 0, 0);
        for (int ch = 0; ch < 2; ++ch) {
            if (!state.transmitterTypeChanged[ch])
                continue;
            const ReceiverRecord* rx = m_dataManager.FindReceiver(address);
            const ChannelRecord* c = rx ? m_dataManager.FindChannel(rx->channelIds[ch]) : nullptr;
            if (c && c->transmitterSettings.transmitterModel != 0 && platform::isWindow(propertyWindow))
                platform::sendMessage(propertyWindow, linkmsg::WM_TRANSMITTER_TYPE_CHANGED, WParam(ch + 1), 0);
            platform::sendMessage(env.propertyList(), linkmsg::WM_TRANSMITTER_TYPE_CHANGED, WParam(ch), LParam(address));
            state.transmitterTypeChanged[ch] = false;
        }
        if (!m_pollWanted[kPollKindReceiver])
            return; // stopped by a handler meanwhile
        if (!state.customSettingOk) {
            // A failed custom-setting check ends the polling.
            m_exchange = Exchange::None;
            m_pollState = 0;
            m_pollWanted[kPollKindReceiver] = false;
            return;
        }
        const ReceiverRecord* rx = m_dataManager.FindReceiver(address);
        if (rx && (rx->modelCode == 4 || rx->modelCode == 6)) {
            for (int ch = 0; ch < 2; ++ch) {
                const ChannelRecord* c = m_dataManager.FindChannel(rx->channelIds[ch]);
                if (c && c->channelStatus.codecMode != codecModeCache[ch]) {
                    codecModeCache[ch] = c->channelStatus.codecMode;
                    queueChannelRead(std::uint8_t(ch + 1));
                }
            }
            // Outside plain online mode a read starts at once; its end restarts the poll.
            if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
                return;
        }
        armState(kReceiverPollStart, g_statusInterval);
    } else if (pollKind == kKindBaseUnit) {
        platform::sendMessage(env.propertyList(), linkmsg::WM_ZQ_STATUS_CHANGED, address, 0);
        platform::sendMessage(env.alertViewer(), linkmsg::WM_ZQ_STATUS_CHANGED, address, 0);
        if (!m_pollWanted[kPollKindZq])
            return;
        armState(kZqPollStart, g_statusIntervalZq);
    } else {
        if (!m_pollWanted[kPollKindZav])
            return;
        armState(kZavPollStart, kZavPollIntervalMs);
    }
    // Until the next poll starts, a request need not wait for it.
    if (!m_pending)
        m_exchange = Exchange::None;
}

void CMMSocket::queueChannelRead(std::uint8_t channel)
{
    const LinkEnvironment& env = linkEnvironment();
    if (!env.online() && !env.loadingSettings())
        return;
    DeviceRequest r;
    InitDeviceRequest(r, g_networkTimeout);
    r.address = address;
    r.kind = kKindReceiver;
    r.channel = channel;
    r.isSet = 0;
    r.command = cmd::ChannelRead;
    Message m(linkmsg::WM_DEVICE_REQUEST, 0, 0, platform::makePayload<DeviceRequest>(r));
    onDeviceRequest(m);
}

void CMMSocket::announce(bool lost)
{
    const LinkEnvironment& env = linkEnvironment();
    const WParam w = lost ? 1 : 0;
    switch (kind) {
    case kKindBaseUnit:
        platform::sendMessage(env.deviceList(), linkmsg::WM_ZQ_CONNECTION, w, LParam(address));
        socketProtocol().reportConnectionAlert(*this, lost);
        break;
    case kKindRemoteUnit:
        platform::sendMessage(env.deviceList(), linkmsg::WM_ZAV_CONNECTION, w, LParam(address));
        socketProtocol().reportConnectionAlert(*this, lost);
        break;
    default:
        platform::sendMessage(env.deviceList(), linkmsg::WM_RECEIVER_CONNECTION, w, LParam(address));
        socketProtocol().reportConnectionAlert(*this, lost);
        for (Handle h : std::vector<Handle>(m_listeners))
            platform::sendMessage(h, linkmsg::WM_RECEIVER_CONNECTION, w, LParam(address));
        break;
    }
}
