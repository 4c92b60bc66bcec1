#include "link/TcpExchange.h"

#include "link/LinkLog.h"
#include "link/LinkResult.h"

#include <algorithm>
#include <cstring>

namespace devlink {

namespace {

// FNV-1a: tells two frames apart without keeping their bytes.
std::uint64_t hashOf(std::span<const std::uint8_t> bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace

TcpExchange::TcpExchange(platform::TimerService& clock, std::function<void()> ended)
    : m_deadlines(ExchangeDeadlines::join(*this, clock)), m_ended(std::move(ended)),
      m_watch([this](bool writable) { onReady(writable); })
{
}

TcpExchange::~TcpExchange() { m_deadlines.leave(*this); }

bool TcpExchange::start(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> frame, int timeoutMs)
{
    m_ok = false;
    m_status = kLinkFailed;
    m_reply.fill(0);
    m_replyLength = 0;
    m_frameLength = std::min(frame.size(), m_frame.size());
    std::memcpy(m_frame.data(), frame.data(), m_frameLength);
    m_question = hashOf({m_frame.data(), m_frameLength});
    m_address = address;
    m_timeoutMs = std::max(timeoutMs, 1);
    m_lastSendTick = m_deadlines.now(); // a failed connect is spaced like a failed send
    if (!m_connection.isOpen()) {
        // A connection that cannot be made is one failed try.
        bool inProgress = false;
        if (m_connection.startOpen(address, port, inProgress) != IoStatus::Ok) {
            m_status = kLinkTimeout;
            return false;
        }
        m_watch.setSocket(m_connection.fd());
        if (inProgress) {
            m_step = Step::Connecting;
            m_watch.setWriteEnabled(true);
            watchDeadline(m_timeoutMs);
            return true;
        }
    }
    sendFrame();
    return running();
}

bool TcpExchange::startDrain()
{
    if (!m_connection.isOpen())
        return false;
    m_step = Step::Draining;
    watchReplies();
    // A late reply that came with an earlier one is taken at once.
    watchDeadline(m_connection.hasFrame() ? 1 : kDrainMs);
    return true;
}

void TcpExchange::sendFrame()
{
    m_lastSendTick = m_deadlines.now();
    if (m_connection.sendNow({m_frame.data(), m_frameLength}) != IoStatus::Ok) {
        m_status = kLinkFailed;
        m_step = Step::Idle;
        close();
        return;
    }
    owe();
    m_step = Step::Exchanging;
    watchReplies();
    m_replyDeadline = m_deadlines.now() + std::uint32_t(m_timeoutMs);
    // A frame that arrived before this request was sent may be the reply of
    // an earlier try; it is looked at on the next tick.
    watchDeadline(m_connection.hasFrame() ? 1 : m_timeoutMs);
}

void TcpExchange::owe()
{
    if (m_frameLength <= 4)
        return;
    if (m_owedCount == kMaxOwed) {
        m_owedFirst = (m_owedFirst + 1) % kMaxOwed;
        --m_owedCount;
    }
    m_owed[(m_owedFirst + m_owedCount) % kMaxOwed] = {m_frame[0], m_frame[2], m_frame[3], m_frame[4], m_question};
    ++m_owedCount;
}

TcpExchange::Answer TcpExchange::attribute(std::span<const std::uint8_t> frame)
{
    // Without its checksum a frame's header is not to be trusted, nor where
    // the next frame starts: it answers nothing, and the stream is lost.
    if (const FrameError e = checkFrame(frame); e != FrameError::None) {
        qCDebug(lcLink, "%s: reply to command %u: %s", logName().constData(), m_frame[4], frameErrorText(e));
        return Answer::Broken;
    }
    for (std::size_t i = 0; i < m_owedCount; ++i) {
        const Owed& o = m_owed[(m_owedFirst + i) % kMaxOwed];
        if (o.kind != frame[0] || o.channel != frame[2] || o.command != frame[4])
            continue;
        const Owed answered = o;
        m_owedFirst = (m_owedFirst + i + 1) % kMaxOwed;
        m_owedCount -= i + 1;
        // The same bytes asked by an earlier request still owed: nothing was
        // answered in between (an answer would have passed it), so its reply
        // answers this exchange as well.
        if (answered.question == m_question)
            return Answer::Ours;
        logDropped(frame, Answer::Late, answered);
        return Answer::Late;
    }
    logDropped(frame, Answer::Unasked, {});
    return Answer::Unasked;
}

void TcpExchange::logDropped(std::span<const std::uint8_t> frame, Answer answer, const Owed& to) const
{
    if (answer == Answer::Late)
        qCDebug(lcLink, "%s: late reply to an earlier %s of command %u, channel %u, dropped", logName().constData(),
                to.isSet ? "set" : "get", frame[4], frame[2]);
    else
        qCDebug(lcLink, "%s: reply to command %u, channel %u, that no request awaits, dropped", logName().constData(),
                frame[4], frame[2]);
}

TcpExchange::Taken TcpExchange::takeOwnReply()
{
    std::size_t length = 0;
    while (m_connection.takeFrame(m_other, length)) {
        const Answer answer = attribute({m_other.data(), length});
        if (answer == Answer::Broken)
            return Taken::Broken;
        if (answer != Answer::Ours)
            continue;
        std::memcpy(m_reply.data(), m_other.data(), length);
        m_replyLength = length;
        return Taken::Reply;
    }
    return Taken::Nothing;
}

bool TcpExchange::endOnTaken(Taken taken)
{
    switch (taken) {
    case Taken::Reply: endExchange(IoStatus::Ok); return true;
    case Taken::Broken: failAndClose(kLinkFailed); return true;
    case Taken::Nothing: return false;
    }
    return false;
}

// Reading stays on while the connection is open; between exchanges it only
// collects what arrives.
void TcpExchange::watchReplies()
{
    m_watch.setReadEnabled(true);
}

void TcpExchange::watchDeadline(int ms)
{
    m_deadline = m_deadlines.now() + std::uint32_t(std::max(ms, 1));
    m_deadlines.watch(m_deadline);
}

void TcpExchange::onReady(bool writable)
{
    switch (m_step) {
    case Step::Connecting:
        if (!writable)
            return;
        m_watch.setWriteEnabled(false);
        if (m_connection.finishOpen() != IoStatus::Ok) {
            failAndClose(kLinkTimeout);
            return;
        }
        sendFrame();
        if (!running())
            finish();
        return;
    case Step::Exchanging: {
        const IoStatus r = m_connection.readAvailable();
        if (!endOnTaken(takeOwnReply()) && r != IoStatus::Ok)
            endExchange(r);
        return;
    }
    case Step::Draining: {
        const IoStatus r = m_connection.readAvailable();
        std::size_t got = 0;
        const bool whole = m_connection.takeFrame(m_other, got);
        if (!whole && r == IoStatus::Ok)
            return;
        if (whole)
            drained(got);
        else
            m_connection.takePartial(m_other);
        finish();
        return;
    }
    case Step::Idle:
        // Nothing is awaited: what arrives stays for the next read. At the
        // peer's end or with a full buffer the next exchange looks again.
        if (writable) {
            m_watch.setWriteEnabled(false);
            return;
        }
        if (m_connection.readAvailable() != IoStatus::Ok || m_connection.bufferFull())
            m_watch.setReadEnabled(false);
        return;
    }
}

void TcpExchange::onDeadline()
{
    if (m_step == Step::Idle || std::int32_t(m_deadline - m_deadlines.now()) > 0)
        return;
    switch (m_step) {
    case Step::Connecting: failAndClose(kLinkTimeout); return;
    case Step::Exchanging:
        if (endOnTaken(takeOwnReply()))
            return;
        // Only replies of other frames had come: the wait goes on.
        if (std::int32_t(m_replyDeadline - m_deadlines.now()) > 0) {
            watchDeadline(int(m_replyDeadline - m_deadlines.now()));
            return;
        }
        m_replyLength = m_connection.takePartial(m_reply); // what arrived of a frame
        endExchange(IoStatus::TimedOut);
        return;
    case Step::Draining: {
        std::size_t got = 0;
        if (m_connection.takeFrame(m_other, got))
            drained(got);
        else
            m_connection.takePartial(m_other);
        finish();
        return;
    }
    case Step::Idle: return;
    }
}

// A late frame read between exchanges; one that breaks the stream closes
// the connection, so that what follows it is never read as a reply.
void TcpExchange::drained(std::size_t length)
{
    if (attribute({m_other.data(), length}) == Answer::Broken)
        close();
}

// The reply (or its absence): the exchange's outcome. A reply taken is a
// whole frame with its checksum that names the request.
void TcpExchange::endExchange(IoStatus r)
{
    m_step = Step::Idle;
    m_ok = false;
    if (r == IoStatus::TimedOut) {
        m_status = kLinkTimeout;
        if (m_replyLength > 0)
            close(); // part of a frame: the stream is out of step
        finish();
        return;
    }
    if (r != IoStatus::Ok || m_replyLength == 0) {
        failAndClose(kLinkReceiveFailed);
        return;
    }
    if (m_reply[3] == kReplyAccepted) {
        m_status = kLinkDone;
    } else {
        m_status = kLinkRefused;
        qCDebug(lcLink, "%s: command %u refused", logName().constData(), m_frame[4]);
    }
    m_ok = true;
    finish();
}

QByteArray TcpExchange::logName() const
{
    return linklog::device(m_frame[0], m_address);
}

void TcpExchange::failAndClose(int status)
{
    m_status = status;
    m_step = Step::Idle;
    close();
    finish();
}

void TcpExchange::finish()
{
    m_watch.setWriteEnabled(false);
    m_step = Step::Idle;
    if (m_ended)
        m_ended();
}

// Closing is what keeps a reply on its way from standing in for the reply of
// a later exchange, and it never waits for that reply.
void TcpExchange::abandon()
{
    if (!running())
        return;
    m_step = Step::Idle;
    close();
}

void TcpExchange::close()
{
    // The watch lets go of the descriptor before it is closed.
    m_watch.setReadEnabled(false);
    m_watch.setWriteEnabled(false);
    m_connection.close();
    m_owedCount = 0; // what they answer can no longer come
}

} // namespace devlink
