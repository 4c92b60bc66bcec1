/*
 * Sends one frame by datagram from a worker, waits for a single reply and records whether the
 * device accepted it.
 */
#include "link/DatagramExchange.h"

#include "link/LinkLog.h"

#include <algorithm>
#include <cstring>

namespace devlink {

bool DatagramExchange::start(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> frame,
                             std::size_t replyBytes, std::function<void()> done)
{
    // Refused while an exchange runs, because the worker is still using the frame and reply
    // buffers.
    if (m_worker.running())
        return false;
    m_ok = false;
    m_frameLength = std::min(frame.size(), m_frame.size());
    // Copied because the caller's frame may be gone by the time the worker sends it. Anything
    // beyond the buffer is cut off.
    std::memcpy(m_frame.data(), frame.data(), m_frameLength);
    replyBytes = std::min(replyBytes, m_reply.size());
    return m_worker.start([this, address, port, replyBytes] {
        m_reply.fill(0);
        m_replyLength = 0;
        bool ok = false;
        if (m_socket.open() && m_socket.sendTo(address, port, {m_frame.data(), m_frameLength}) == IoStatus::Ok
            && m_socket.receive({m_reply.data(), replyBytes}, kWaitMs, m_replyLength) == IoStatus::Ok) {
            ok = isAccepted(reply());
            const auto device = [&] { return linklog::device(m_frame[0], address); };
            if (m_replyLength <= 3 || m_reply[3] != kReplyAccepted)
                qCDebug(lcLink, "%s: command %u refused", device().constData(), m_frame[4]);
            else if (!ok)
                qCDebug(lcLink, "%s: reply to command %u: %s", device().constData(), m_frame[4],
                        frameErrorText(checkFrame(reply())));
        }
        m_socket.close();
        // Stored last, so the result stays false until the exchange has finished.
        m_ok = ok;
    }, std::move(done));
}

bool DatagramExchange::isAccepted(std::span<const std::uint8_t> reply)
{
    // The length test comes first because it protects the read of byte 3.
    return reply.size() > 3 && reply[3] == kReplyAccepted && checkFrame(reply) == FrameError::None;
}

} // namespace devlink
