#pragma once
// One exchange over a device's kept TCP connection, on the owner's thread
// and without blocking it: connect when there is no connection, send the
// frame, read until its own reply has arrived or the deadline passes; or
// drain one late reply. The socket's watch and the thread's shared deadline
// timer drive it; `ended` hears when an exchange or a drain is over.
//
// A reply names the device kind, channel and command of its request but not
// whether it was a get or a set (byte 3 is the accept mark for both). The
// frames sent on the connection are kept in order until answered: a reply
// answers the oldest of them with its kind, channel and command, as a device
// answers in the order it is asked, and the exchange takes it only when that
// frame asked what the exchange asks (the same bytes: a retry, or the same
// request made again). Any other reply, late or never asked for, is dropped.
// A frame whose checksum does not fit, or whose length runs past the buffer,
// answers nothing: the try fails and the connection is closed, since where
// the next frame starts can no longer be told.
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

    // Sends `frame` (connecting first when needed) and waits for its reply;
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
    std::span<const std::uint8_t> reply() const { return {m_reply.data(), m_replyLength}; }
    // When the last exchange sent its frame (or began to connect), and how
    // long ago that is, on the clock's milliseconds.
    std::uint32_t lastSendTick() const { return m_lastSendTick; }
    std::uint32_t sinceLastSend() const { return m_deadlines.now() - m_lastSendTick; }

private:
    enum class Step { Idle, Connecting, Exchanging, Draining };

    // A frame sent whose reply has not been read.
    struct Owed {
        std::uint8_t kind = 0, channel = 0, isSet = 0, command = 0;
        std::uint64_t question = 0; // its bytes, hashed
    };
    enum class Answer { Ours, Late, Unasked, Broken };
    enum class Taken { Nothing, Reply, Broken };
    static constexpr std::size_t kMaxOwed = 16; // the oldest is forgotten past this

    void sendFrame();
    void owe();
    // Which frame sent `frame` answers; that one and the ones before it are
    // no longer owed (the device has passed them).
    Answer attribute(std::span<const std::uint8_t> frame);
    void logDropped(std::span<const std::uint8_t> frame, Answer answer, const Owed& to) const;
    // Takes whole frames until the exchange's own reply or a broken frame.
    Taken takeOwnReply();
    // Ends the exchange on what was taken; false when nothing was.
    bool endOnTaken(Taken taken);
    void drained(std::size_t length);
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
    std::array<std::uint8_t, kPacketBufferSize> m_other{}; // a frame read, before it is known to be the reply
    bool m_ok = false;
    int m_status = 0;
    std::uint32_t m_lastSendTick = 0;
    std::uint64_t m_question = 0; // the frame's, hashed
    // Oldest first, in a ring; emptied when the connection closes. A try that
    // timed out leaves its frame here, its reply still on the way.
    std::array<Owed, kMaxOwed> m_owed{};
    std::size_t m_owedFirst = 0;
    std::size_t m_owedCount = 0;
    // On the deadlines' clock: when the running step is looked at next, and
    // when the exchange's reply is given up.
    std::uint32_t m_deadline = 0;
    std::uint32_t m_replyDeadline = 0;
};

} // namespace devlink
