/*
 * Carries frames over one non-blocking TCP socket: startOpen() and finishOpen() connect, sendNow()
 * writes a frame, and readAvailable() collects bytes in a FrameStream, from which takeFrame() cuts
 * single frames by their announced length. A descriptor of -1 means closed, and closing also
 * empties the stream, so bytes never pass from one connection to the next. waitFor() stands apart
 * and blocks its thread until a deadline on the steady clock.
 */
#include "link/TcpConnection.h"

#include "link/DevicePacket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devlink {

std::int64_t steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Never negative, because poll() takes a negative timeout as waiting without end.
int remainingMs(std::int64_t deadlineMs)
{
    const std::int64_t left = deadlineMs - steadyNowMs();
    return left > 0 ? int(left) : 0;
}

} // namespace

// The deadline is absolute, so signals do not lengthen the wait: interrupted after 400 of 1000 ms,
// the next poll() gets 600. An error or hang-up on the socket also gives 1 and shows in the read
// or write that follows.
int waitFor(int fd, short events, std::int64_t deadlineMs)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remainingMs(deadlineMs));
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 ? 1 : r;
    }
}

// The address is already in network byte order, while the port is in host order and converted
// here.
IoStatus TcpConnection::startOpen(std::uint32_t addressNet, std::uint16_t port, bool& inProgress)
{
    close();
    inProgress = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return IoStatus::Failed;
    // Sends small frames at once instead of holding them back to be merged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = addressNet;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return IoStatus::Failed;
        }
        inProgress = true;
    }
    // Stored only now, so a failed start leaves the connection closed.
    m_fd = fd;
    return IoStatus::Ok;
}

IoStatus TcpConnection::finishOpen()
{
    const int fd = m_fd;
    if (fd < 0)
        return IoStatus::Failed;
    // A socket becomes writable after a failed connect too; SO_ERROR tells the two apart.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        close();
        return IoStatus::Failed;
    }
    return IoStatus::Ok;
}

IoStatus TcpConnection::sendNow(std::span<const std::uint8_t> bytes)
{
    const int fd = m_fd;
    if (fd < 0)
        return IoStatus::Failed;
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // A partial send leaves a piece of a frame with the peer and the socket open, so the
        // caller has to close it.
        return n == ssize_t(bytes.size()) ? IoStatus::Ok : IoStatus::Failed;
    }
}

IoStatus TcpConnection::readAvailable()
{
    const int fd = m_fd;
    if (fd < 0)
        return IoStatus::Failed;
    // Checked before each read: with no room left, recv() would return 0 and look like a closed
    // peer.
    while (!m_in.full()) {
        const std::span<std::uint8_t> room = m_in.room();
        const ssize_t n = ::recv(fd, room.data(), room.size(), MSG_DONTWAIT);
        if (n > 0) {
            m_in.grew(std::size_t(n));
            if (std::size_t(n) < room.size())
                return IoStatus::Ok; // all there was (what comes later wakes the caller again)
            continue;
        }
        if (n == 0)
            return IoStatus::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return IoStatus::Ok;
        return IoStatus::Failed;
    }
    return IoStatus::Ok;
}

bool FrameStream::hasFrame() const
{
    // A frame announced as 5000 bytes can never be complete in 4096, so a full buffer counts as a
    // frame as well.
    const std::size_t announced = announcedFrameLength({m_in, m_length});
    return announced && (m_length >= announced || full());
}

bool FrameStream::takeFrame(std::span<std::uint8_t> buffer, std::size_t& received)
{
    const std::size_t announced = announcedFrameLength({m_in, m_length});
    const std::size_t deliver = announced ? std::min(announced, buffer.size()) : 0;
    if (!deliver || (m_length < deliver && !full()))
        return false;
    const std::size_t n = std::min(deliver, m_length);
    std::memcpy(buffer.data(), m_in, n);
    received = n;
    // A frame longer than the buffer is dropped whole as far as it came.
    const std::size_t used = announced <= m_length ? announced : m_length;
    // With 50 bytes held and a frame of 20, the other 30 move to the front; the ranges may
    // overlap, hence memmove.
    std::memmove(m_in, m_in + used, m_length - used);
    m_length -= used;
    return true;
}

std::size_t FrameStream::takePartial(std::span<std::uint8_t> buffer)
{
    const std::size_t n = std::min(m_length, buffer.size());
    std::memcpy(buffer.data(), m_in, n);
    // Bytes that did not fit into the buffer are discarded too.
    m_length = 0;
    return n;
}

void TcpConnection::close()
{
    m_in.clear();
    const int fd = m_fd;
    // Cleared before the descriptor is closed, so a second call finds nothing to close.
    m_fd = -1;
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

} // namespace devlink
