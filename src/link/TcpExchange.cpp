#include "link/TcpExchange.h"

#include "link/LinkLog.h"
#include "link/LinkResult.h"

#include <algorithm>
#include <cstring>

namespace devlink {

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
    m_echoOk = true;
    m_reply.fill(0);
    m_replyLength = 0;
    m_frameLength = std::min(frame.size(), m_frame.size());
    std::memcpy(m_frame.data(), frame.data(), m_frameLength);
    m_address = address;
    m_timeoutMs = std::max(timeoutMs, 1);
    m_lastSendTick = m_deadlines.now(); // a failed connect is spaced like a failed send
    // A retry may take the late reply of its earlier try as its own; any
    // other command would read a reply owed to another, so it starts afresh.
    if (m_connection.isOpen() && m_repliesOwed > 0 && m_frameLength > 4 && m_frame[4] != m_lastCommand)
        close();
    m_lastCommand = m_frameLength > 4 ? m_frame[4] : 0;
    if (!m_connection.isOpen()) {
        m_repliesOwed = 0;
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
    ++m_repliesOwed;
    m_step = Step::Exchanging;
    watchReplies();
    // A frame that arrived before this request was sent is its reply, as it
    // would be for a blocking read; it is taken on the next tick.
    watchDeadline(m_connection.hasFrame() ? 1 : m_timeoutMs);
}

bool TcpExchange::takeReply(std::span<std::uint8_t> into, std::size_t& length)
{
    if (!m_connection.takeFrame(into, length))
        return false;
    m_repliesOwed = std::max(m_repliesOwed - 1, 0);
    return true;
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
        if (takeReply(m_reply, m_replyLength))
            endExchange(IoStatus::Ok);
        else if (r != IoStatus::Ok)
            endExchange(r);
        return;
    }
    case Step::Draining: {
        const IoStatus r = m_connection.readAvailable();
        std::size_t got = 0;
        const bool whole = takeReply(m_drain, got);
        if (!whole && r == IoStatus::Ok)
            return;
        if (!whole)
            m_connection.takePartial(m_drain);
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
        if (takeReply(m_reply, m_replyLength)) {
            endExchange(IoStatus::Ok);
            return;
        }
        m_replyLength = m_connection.takePartial(m_reply); // what arrived of a frame
        endExchange(IoStatus::TimedOut);
        return;
    case Step::Draining: {
        std::size_t got = 0;
        if (!takeReply(m_drain, got))
            m_connection.takePartial(m_drain);
        finish();
        return;
    }
    case Step::Idle: return;
    }
}

// The reply (or its absence): the exchange's outcome.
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
    const FrameError e = checkFrame(reply());
    if (e == FrameError::LengthBeyondBuffer || e == FrameError::TooShort)
        close(); // the rest of that frame would be read as the next reply
    bool ok = true;
    if (m_reply[3] == kReplyAccepted) {
        m_status = e == FrameError::None ? kLinkDone : kLinkFailed;
        ok = e == FrameError::None;
    } else if (m_replyLength < kPacketOverhead) {
        m_status = kLinkFailed;
        ok = false;
    } else {
        m_status = kLinkRefused;
        qCDebug(lcLink, "%s: command %u refused", logName().constData(), m_frame[4]);
    }
    if (!ok)
        qCDebug(lcLink, "%s: reply to command %u: %s", logName().constData(), m_frame[4], frameErrorText(e));
    if (ok && m_reply[4] != m_frame[4]) {
        m_echoOk = false;
        qCDebug(lcLink, "%s: reply to command %u names command %u", logName().constData(), m_frame[4], m_reply[4]);
    }
    m_ok = ok;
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
}

} // namespace devlink
