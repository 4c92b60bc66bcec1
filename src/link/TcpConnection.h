#pragma once
// The kept TCP connection of one device link. Blocking calls with deadlines,
// made from the link's worker thread; only abort() may be called from
// another thread while a call runs.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace devlink {

enum class IoStatus {
    Ok,
    TimedOut,  // nothing (or not a whole frame) within the time allowed
    Closed,    // the peer closed the connection
    Failed,    // connect, send or receive error
};

class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection() { close(); }
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    bool isOpen() const { return m_fd.load() >= 0; }

    // Connects to addressNet (network order) and port within timeoutMs.
    IoStatus open(std::uint32_t addressNet, std::uint16_t port, int timeoutMs);
    IoStatus sendAll(std::span<const std::uint8_t> bytes);

    // Reads into `buffer` until one whole frame (9 + the length field bytes)
    // has arrived or timeoutMs has passed since the call. A stream may
    // deliver a frame in pieces; bytes beyond the first frame stay for the
    // next read. A frame announcing more than the buffer holds stops at the
    // buffer's end (the frame check then rejects it; close the connection).
    // `received` is what arrived.
    IoStatus readFrame(std::span<std::uint8_t> buffer, int timeoutMs, std::size_t& received);

    // Shuts down both directions and closes; harmless when closed.
    void close();
    // Wakes a call blocked on the connection (from any thread); the
    // connection is unusable afterwards and must be closed by its owner.
    void abort();

private:
    std::atomic<int> m_fd{-1};
    // Bytes read past the last frame delivered (the reading thread's).
    std::uint8_t m_in[4096] = {};
    std::size_t m_inLength = 0;
};

// Milliseconds left until `deadline` of a steady clock in ms, at least 0.
int remainingMs(std::int64_t deadlineMs);
std::int64_t steadyNowMs();

} // namespace devlink
