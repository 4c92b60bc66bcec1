#pragma once
// One datagram request and its reply (the connect and pre-connect), on a
// worker thread kept for the owner's life: a socket of its own per attempt,
// one wait for the reply.
#include "link/DatagramSocket.h"
#include "link/DevicePacket.h"
#include "link/ExchangeWorker.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace devlink {

class DatagramExchange {
public:
    static constexpr int kWaitMs = 500; // per attempt

    DatagramExchange() = default;
    DatagramExchange(const DatagramExchange&) = delete;
    DatagramExchange& operator=(const DatagramExchange&) = delete;

    // Sends `frame` and waits for a reply of at most `replyBytes`; `done`
    // runs on the worker when the attempt is over (it may only post). False
    // while the previous attempt still runs.
    bool start(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> frame, std::size_t replyBytes,
               std::function<void()> done);
    bool running() const { return m_worker.running(); }
    void join() { m_worker.join(); }
    // Wakes an attempt waiting for its reply.
    void abort() { m_socket.abort(); }

    // A reply datagram the link takes: accepted, and a whole frame.
    static bool isAccepted(std::span<const std::uint8_t> reply);

    // Outcome of the last attempt, read once it is over: an accepted frame.
    bool ok() const { return m_ok; }
    std::span<const std::uint8_t> reply() const { return {m_reply.data(), m_replyLength}; }

private:
    ExchangeWorker m_worker;
    DatagramSocket m_socket;
    // Written by the worker, read after it ended.
    std::array<std::uint8_t, kPacketBufferSize> m_frame{};
    std::size_t m_frameLength = 0;
    std::array<std::uint8_t, kPacketBufferSize> m_reply{};
    std::size_t m_replyLength = 0;
    bool m_ok = false;
};

} // namespace devlink
