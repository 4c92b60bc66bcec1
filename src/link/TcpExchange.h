#pragma once
// One exchange over a device's kept TCP connection, on the owner's thread
// and without blocking it: connect when there is no connection, send the
// frame, read until a whole frame has arrived or the deadline passes; or
// drain one late reply. The socket's watch and the thread's shared deadline
// timer drive it; `ended` hears when an exchange or a drain is over.
#include "link/DevicePacket.h"
#include "link/ExchangeDeadlines.h"
#include "link/SocketWatch.h"
#include "link/TcpConnection.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace devlink {

class TcpExchange final : public ExchangeDeadlines::Client {
public:
    static constexpr int kDrainMs = 1000; // per drain of a late reply

    // Deadlines and send times are on `clock`, the owner's timers' clock.
    TcpExchange(platform::TimerService& clock, std::function<void()> ended);
    ~TcpExchange();
    TcpExchange(const TcpExchange&) = delete;
    TcpExchange& operator=(const TcpExchange&) = delete;

    // Sends `frame` (connecting first when needed) and waits for the reply;
    // false when the exchange ended at once (status() says why).
    bool start(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> frame, int timeoutMs);
    // Reads one late reply into a buffer of its own, so that the reply of the
    // exchange stays what is parsed; false without a connection.
    bool startDrain();
    bool running() const override { return m_step != Step::Idle; }
    bool connecting() const { return m_step == Step::Connecting; }
    std::uint32_t deadline() const override { return m_deadline; }
    void onDeadline() override;
    // Ends what runs without its outcome and without `ended`, closing the
    // connection; the next exchange connects again.
    void abandon();

    bool isOpen() const { return m_connection.isOpen(); }
    void close();

    // Outcome of the last exchange (a drain leaves it alone).
    bool ok() const { return m_ok; }
    int status() const { return m_status; }        // LinkResult
    bool echoOk() const { return m_echoOk; }       // the reply names the command sent
    std::span<const std::uint8_t> reply() const { return {m_reply.data(), m_replyLength}; }
    // When the last exchange sent its frame (or began to connect), and how
    // long ago that is, on the clock's milliseconds.
    std::uint32_t lastSendTick() const { return m_lastSendTick; }
    std::uint32_t sinceLastSend() const { return m_deadlines.now() - m_lastSendTick; }

private:
    enum class Step { Idle, Connecting, Exchanging, Draining };

    void sendFrame();
    // A whole frame from the connection, counted against the replies owed.
    bool takeReply(std::span<std::uint8_t> into, std::size_t& length);
    void watchReplies();
    void watchDeadline(int ms);
    void onReady(bool writable);
    void endExchange(IoStatus r);
    void failAndClose(int status);
    QByteArray logName() const; // the device the frame went to
    void finish();

    ExchangeDeadlines& m_deadlines;
    std::function<void()> m_ended;
    TcpConnection m_connection;
    SocketWatch m_watch;

    Step m_step = Step::Idle;
    std::uint32_t m_address = 0;
    int m_timeoutMs = 0;
    std::array<std::uint8_t, kPacketBufferSize> m_frame{};
    std::size_t m_frameLength = 0;
    std::array<std::uint8_t, kPacketBufferSize> m_reply{};
    std::size_t m_replyLength = 0;
    std::array<std::uint8_t, kPacketBufferSize> m_drain{};
    bool m_ok = false;
    int m_status = 0;
    bool m_echoOk = true;
    std::uint32_t m_lastSendTick = 0;
    // Frames sent on the open connection whose replies have not been read:
    // a try that timed out leaves one, its reply still on the way.
    int m_repliesOwed = 0;
    std::uint8_t m_lastCommand = 0; // of the frame last sent
    // The running exchange's, on the deadlines' clock.
    std::uint32_t m_deadline = 0;
};

} // namespace devlink
