#pragma once
// The kept TCP connection of one device link: non-blocking steps driven by
// an event loop that watches fd() (startOpen/finishOpen, sendNow,
// readAvailable/takeFrame).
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

// What a stream delivered past the last frame taken: a frame may arrive in
// pieces and several may arrive at once; frames are taken one at a time.
class FrameStream {
public:
    static constexpr std::size_t kCapacity = 4096;

    // Where the next bytes read go; grew() counts what was written there.
    std::span<std::uint8_t> room() { return {m_in + m_length, kCapacity - m_length}; }
    void grew(std::size_t n) { m_length += n; }
    std::size_t size() const { return m_length; }
    bool full() const { return m_length == kCapacity; }

    // True when a whole frame (or a full buffer) waits for takeFrame().
    bool hasFrame() const;
    // Moves one whole frame (9 + the length field bytes) into `buffer`;
    // bytes beyond it stay for the next one. A frame announcing more than
    // `buffer` holds stops at its end, and one announcing more than the
    // stream's capacity is dropped as far as it came (the frame check then
    // rejects it; close the connection).
    bool takeFrame(std::span<std::uint8_t> buffer, std::size_t& received);
    // Moves what arrived of an unfinished frame into `buffer` and forgets it.
    std::size_t takePartial(std::span<std::uint8_t> buffer);
    void clear() { m_length = 0; }

private:
    std::uint8_t m_in[kCapacity] = {};
    std::size_t m_length = 0;
};

class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection() { close(); }
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Starts connecting; `inProgress` tells to wait until fd() is writable
    // and then call finishOpen().
    IoStatus startOpen(std::uint32_t addressNet, std::uint16_t port, bool& inProgress);
    // The outcome of a connect in progress; closes on failure.
    IoStatus finishOpen();
    // One send that must take the whole frame at once (a frame is small;
    // a peer whose buffers are full counts as failed).
    IoStatus sendNow(std::span<const std::uint8_t> bytes);
    // Reads what has arrived without waiting. Ok: go on waiting (or take a
    // frame); Closed or Failed: the connection is done, what arrived stays
    // for takeFrame().
    IoStatus readAvailable();
    // As FrameStream's, on what arrived.
    bool hasFrame() const { return m_in.hasFrame(); }
    bool bufferFull() const { return m_in.full(); }
    bool takeFrame(std::span<std::uint8_t> buffer, std::size_t& received) { return m_in.takeFrame(buffer, received); }
    std::size_t takePartial(std::span<std::uint8_t> buffer) { return m_in.takePartial(buffer); }

    // Shuts down both directions and closes; harmless when closed.
    void close();

private:
    int m_fd = -1;
    FrameStream m_in;
};

std::int64_t steadyNowMs();
// Blocks (on a worker thread) until `events` are ready on fd or the deadline
// passes: 1 ready, 0 timed out, -1 error.
int waitFor(int fd, short events, std::int64_t deadlineMs);

} // namespace devlink
