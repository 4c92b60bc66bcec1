/*
 * Runs the periodic status poll of a device link as a loop of timed steps. start() builds the
 * frame and arms the start step, runStep() sends it and waits for the TCP exchange, and evaluate()
 * yields to a pending request, retries, or ends in succeed() or fail(). succeed() parses the
 * reply, informs the listeners and arms the next start step. Polls and requests take turns through
 * m_exchange in the scheduler. Code called on the way may stop or restart the polling, so m_wanted
 * and the link's generation are checked again after such calls.
 */
#include "link/StatusPolling.h"

#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/DevicePorts.h"
#include "link/LinkHost.h"
#include "link/LinkLog.h"
#include "link/LinkScheduler.h"
#include "link/LinkTransport.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

// A kind that is neither base unit nor remote unit gets the receiver's steps, so callers have no
// error result to check.
const StatusPolling::Steps& StatusPolling::stepsOf(std::uint8_t kind)
{
    static const Steps receiver{0, kKindReceiver, LinkStep::ReceiverPollStart, LinkStep::ReceiverPollWait,
                                LinkStep::ReceiverPollEvaluate};
    static const Steps baseUnit{1, kKindBaseUnit, LinkStep::ZqPollStart, LinkStep::ZqPollWait,
                                LinkStep::ZqPollEvaluate};
    static const Steps remoteUnit{2, kKindRemoteUnit, LinkStep::ZavPollStart, LinkStep::ZavPollWait,
                                  LinkStep::ZavPollEvaluate};
    return kind == kKindBaseUnit ? baseUnit : kind == kKindRemoteUnit ? remoteUnit : receiver;
}

// Null means that the step belongs to no kind's polling.
const StatusPolling::Steps* StatusPolling::stepsAt(LinkStep step)
{
    for (std::uint8_t kind : {kKindReceiver, kKindBaseUnit, kKindRemoteUnit}) {
        const Steps& p = stepsOf(kind);
        if (step == p.start || step == p.wait || step == p.evaluate)
            return &p;
    }
    return nullptr;
}

StatusPolling::StatusPolling(LinkScheduler& link, CMMSocket& socket, LinkTransport& transport)
    : m_link(link), m_socket(socket), m_transport(transport)
{
}

bool StatusPolling::requestRuns() const
{
    return m_link.m_exchange == LinkScheduler::Exchange::Request
        || m_link.m_exchange == LinkScheduler::Exchange::Connect;
}

// The request and its frame exist once for the link, so the latest start decides what the poll
// steps send and how the reply is parsed.
void StatusPolling::start(std::uint8_t pollKind)
{
    const Steps& poll = stepsOf(pollKind);
    if (poll.kind == kKindReceiver) {
        // Reset even when the polling already runs: a repeated start gives the running poll its
        // full number of tries again, but arms no second one. States -1 and 0 both go on to a real
        // start.
        m_link.m_pending = false;
        m_link.m_tries = 0;
        if (m_state == 1)
            return;
        m_state = 1;
    }
    InitDeviceRequest(m_request, g_networkTimeout);
    m_request.address = m_socket.address;
    m_request.kind = pollKind;
    m_request.command = cmd::Status;
    // Encoded once; every poll sends these same bytes until another start replaces them.
    const std::vector<std::uint8_t> frame = DevicePacket{pollKind, 0, 0, 0, cmd::Status, {0xFF}}.encode();
    std::copy(frame.begin(), frame.end(), m_frame.begin());
    m_frameLength = frame.size();
    m_wanted[poll.family] = true;
    // fail() finds the family to switch off through this kind, and runStep() sets it again before
    // each send.
    m_socket.m_kind = pollKind;
    // While a request exchange runs, its end restarts the poll.
    if (requestRuns())
        return;
    m_transport.arm(poll.start, kFirstPollDelayMs);
}

void StatusPolling::stop(std::uint8_t pollKind)
{
    const Steps& poll = stepsOf(pollKind);
    for (LinkStep step : {poll.start, poll.wait, poll.evaluate})
        m_transport.disarm(step);
    if (m_link.m_exchange == LinkScheduler::Exchange::Poll) {
        // Its reply is not evaluated.
        m_transport.abandonTcp();
        // These steps come back to the evaluation through m_returnStep; left armed, they could
        // revive a poll that was stopped.
        m_transport.disarm(LinkStep::ReceiveAgainStart);
        m_transport.disarm(LinkStep::ReceiveAgainWait);
        m_link.m_exchange = LinkScheduler::Exchange::None;
    }
    // succeed() reads this flag after its handlers ran, which is how a stop() made inside a
    // handler keeps the next poll from being armed.
    m_wanted[poll.family] = false;
    if (poll.kind == kKindReceiver)
        m_state = 0;
}

// Only start steps count: a poll that is already waiting for its reply or being evaluated gives
// false.
bool StatusPolling::startArmed() const
{
    for (std::uint8_t kind : {kKindReceiver, kKindBaseUnit, kKindRemoteUnit})
        if (m_transport.armed(stepsOf(kind).start))
            return true;
    return false;
}

void StatusPolling::runStep(const Steps& poll, LinkStep step)
{
    if (step == poll.start) {
        if (requestRuns())
            return; // the request's end restarts the poll
        // Marks the link as taken before anything is sent; stop() abandons the TCP exchange only
        // when it finds this value.
        m_link.m_exchange = LinkScheduler::Exchange::Poll;
        m_socket.m_kind = poll.kind;
        m_transport.startTcp(tcpPortOfKind(poll.kind), {m_frame.data(), m_frameLength}, g_networkTimeout, poll.wait);
    } else if (step == poll.wait) {
        m_transport.waitStep(step, m_transport.tcp().running(), poll.evaluate);
    } else {
        evaluate(poll);
    }
}

void StatusPolling::evaluate(const Steps& poll)
{
    const devlink::TcpExchange& tcp = m_transport.tcp();
    // Comes before the look at the outcome, so a pending request goes first even after a failed
    // poll, and that poll is neither parsed nor counted as a try. Remote unit polls do not give
    // way here.
    if (m_link.m_pending && poll.kind != kKindRemoteUnit
        && m_socket.dataManager().Queues().FirstPendingRequest(m_socket.address)) {
        m_link.m_exchange = LinkScheduler::Exchange::None;
        m_link.startNextRequest();
        return;
    }
    m_link.m_pending = false;
    // A refusal by the device also counts as ok, so only an exchange without a usable reply costs
    // a try.
    if (!tcp.ok()) {
        // With g_retryCount at 2, the first and second failures raise m_tries to 1 and 2 and poll
        // again; the third finds 2 and gives up.
        if (m_link.m_tries >= g_retryCount) {
            fail();
            return;
        }
        ++m_link.m_tries;
        m_link.logRetry(cmd::Status, linklog::resultText(tcp.status()));
        // The link is free during the retry delay, so a request can run before the next try.
        m_link.m_exchange = LinkScheduler::Exchange::None;
        m_transport.arm(poll.start, poll.kind == kKindRemoteUnit ? kZavPollRetryMs : 1);
        return;
    }
    // With m_tries at 2, two evaluations go back through the receive step and the third, at 0,
    // reaches succeed(), provided the exchange still counts as ok.
    if (m_link.m_tries > 0) {
        // Read once for every failed try (as a request does).
        --m_link.m_tries;
        m_link.m_returnStep = poll.evaluate;
        m_transport.arm(LinkStep::ReceiveAgainStart, 1);
        return;
    }
    succeed(poll);
}

// The polling is marked as ended before the loss is announced, so a start() made during the
// announcement is neither ignored as a repeat nor undone afterwards.
void StatusPolling::fail()
{
    m_socket.SetLinkLost(true);
    m_link.m_exchange = LinkScheduler::Exchange::None;
    m_wanted[stepsOf(m_socket.m_kind).family] = false;
    if (m_socket.m_kind == kKindReceiver)
        m_state = 0;
    m_transport.closeSockets();
    // If the generation moved during the announcement, the queue no longer belongs to the link
    // that failed and is left alone.
    const std::uint64_t generation = m_link.m_generation;
    m_link.announce(true);
    if (generation != m_link.m_generation)
        return;
    m_link.emptyQueue();
}

void StatusPolling::succeed(const Steps& poll)
{
    m_link.m_tries = 0;
    // Noted first because parsing and announcing may change the generation; in that case nothing
    // below runs and no further poll is armed here.
    const std::uint64_t generation = m_link.m_generation;
    m_link.parseAccepted(m_request, m_transport.tcp().reply());
    if (m_socket.state.linkLost) {
        m_socket.SetLinkLost(false);
        m_link.announce(false);
    }
    if (generation != m_link.m_generation)
        return;
    const std::uint32_t address = m_socket.address;
    if (poll.kind == kKindReceiver) {
        notifyReceiverPolled();
        if (!m_wanted[poll.family])
            return; // stopped by a handler meanwhile
        if (!m_socket.state.customSettingOk) {
            // A failed custom-setting check ends the polling.
            m_link.m_exchange = LinkScheduler::Exchange::None;
            // Back to 0 so that a later start() for the receiver is not taken for a repeat.
            m_state = 0;
            m_wanted[poll.family] = false;
            return;
        }
        CDataManager& data = m_socket.dataManager();
        const ReceiverRecord* rx = data.Devices().FindReceiver(address);
        if (rx && (rx->modelCode == kModelDezM08CK || rx->modelCode == kModelDezH07CK)) {
            for (int ch = 0; ch < 2; ++ch) {
                const ChannelRecord* c = data.Devices().FindChannel(rx->channelIds[ch]);
                // Only a codec mode that differs from the last one seen queues a read. The cache
                // is updated first, so the same mode on the next poll queues nothing.
                if (c && c->channelStatus.codecMode != m_socket.m_codecModeCache[ch]) {
                    m_socket.m_codecModeCache[ch] = c->channelStatus.codecMode;
                    // Reads number the channels from 1: index 0 asks for channel 1.
                    m_link.queueChannelRead(std::uint8_t(ch + 1));
                }
            }
            // Outside plain online mode a read starts at once; its end restarts the poll.
            if (requestRuns())
                return;
        }
        m_transport.arm(poll.start, g_statusInterval);
    } else if (poll.kind == kKindBaseUnit) {
        m_socket.host().baseUnitStatusChanged(address);
        if (!m_wanted[poll.family])
            return;
        m_transport.arm(poll.start, g_statusIntervalZq);
    } else {
        // No notification is made for this kind, but parsing or announcing may already have led to
        // a stop().
        if (!m_wanted[poll.family])
            return;
        m_transport.arm(poll.start, kZavPollIntervalMs);
    }
    // Until the next poll starts, a request need not wait for it.
    if (!m_link.m_pending)
        m_link.m_exchange = LinkScheduler::Exchange::None;
}

// The listeners hear of every status; the property windows of a changed
// transmitter type.
void StatusPolling::notifyReceiverPolled()
{
    LinkHost& host = m_socket.host();
    LinkState& state = m_socket.m_state;
    const std::uint32_t address = m_socket.address;
    // A handler may register or drop listeners: the list is walked as it
    // was, copied without an allocation when it is short (it nearly always is).
    const std::vector<platform::Handle>& listeners = m_socket.listeners();
    // Up to 8 handles fit in the array; a ninth makes the copy go to the vector. Both outlive the
    // walk, as the span only points into them.
    std::array<platform::Handle, 8> few;
    std::vector<platform::Handle> many;
    std::span<const platform::Handle> walked;
    if (listeners.size() <= few.size()) {
        std::copy(listeners.begin(), listeners.end(), few.begin());
        walked = {few.data(), listeners.size()};
    } else {
        many = listeners;
        walked = many;
    }
    for (platform::Handle h : walked)
        platform::sendMessage(h, linkmsg::WM_CHANNEL_STATUS_CHANGED, 0, 0);
    for (int ch = 0; ch < 2; ++ch) {
        if (!state.transmitterTypeChanged[ch])
            continue;
        CDataManager& data = m_socket.dataManager();
        const ReceiverRecord* rx = data.Devices().FindReceiver(address);
        const ChannelRecord* c = rx ? data.Devices().FindChannel(rx->channelIds[ch]) : nullptr;
        // The property window hears only of a known transmitter model, while the property list
        // below is told of every change.
        if (c && c->transmitterSettings.transmitterModel != kTransmitterUnknown)
            host.transmitterTypeChangedToPropertyWindow(state.propertyWindow, ch + 1);
        // The list takes the channel index from 0, the window above a number from 1.
        host.transmitterTypeChangedToPropertyList(ch, address);
        // Cleared once both were told, so one change is not reported again on the next poll.
        state.transmitterTypeChanged[ch] = false;
    }
}
