/*
 * Runs one UDP socket per exchange: open() makes a fresh descriptor, sendTo() and receive() work
 * on it, and close() or the next open() gives it up. Descriptor and abort flag are atomics because
 * abort() comes from another thread while receive() waits. Once aborted, a socket that is still
 * open receives nothing more until open() clears the flag.
 */
#include "link/DatagramSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devlink {

bool DatagramSocket::open(bool allowBroadcast)
{
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (allowBroadcast) {
        const int one = 1;
        if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
            ::close(fd);
            return false;
        }
    }
    // Cleared before the descriptor is published: the other order could wipe out an abort() made
    // just after isOpen() turned true.
    m_aborted = false;
    m_fd = fd;
    return true;
}

IoStatus DatagramSocket::sendTo(std::uint32_t addressNet, std::uint16_t port, std::span<const std::uint8_t> bytes)
{
    const int fd = m_fd.load();
    if (fd < 0)
        return IoStatus::Failed;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = addressNet;
    for (;;) {
        const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (n == ssize_t(bytes.size()))
            return IoStatus::Ok;
        if (n < 0 && errno == EINTR)
            continue;
        return IoStatus::Failed;
    }
}

IoStatus DatagramSocket::receive(std::span<std::uint8_t> buffer, int timeoutMs, std::size_t& received)
{
    received = 0;
    const int fd = m_fd.load();
    if (fd < 0)
        return IoStatus::Failed;
    // Fixed once, so retries after a signal or an empty wake-up don't extend the wait.
    const std::int64_t deadline = steadyNowMs() + timeoutMs;
    for (;;) {
        const int r = waitFor(fd, POLLIN, deadline);
        // Tested before the poll result, since the shutdown in abort() also ends the wait and
        // would otherwise pass for an arriving datagram.
        if (m_aborted)
            return IoStatus::Closed;
        if (r == 0)
            return IoStatus::TimedOut;
        if (r < 0)
            return IoStatus::Failed;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n >= 0) {
            received = std::size_t(n);
            return IoStatus::Ok;
        }
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        return IoStatus::Failed;
    }
}

void DatagramSocket::close()
{
    // The exchange hands the descriptor to one caller, so a repeated close() does nothing.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

void DatagramSocket::abort()
{
    m_aborted = true;
    const int fd = m_fd.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR); // wakes poll() on Linux even for UDP
}

} // namespace devlink
