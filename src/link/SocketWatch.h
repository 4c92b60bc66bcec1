#pragma once
// Readiness of one device connection, in the place of a pair of socket
// notifiers. The connections of a thread share one epoll set that the event
// loop watches as a single descriptor: with a notifier per connection, every
// wake-up of the loop polled every device's socket again, which cost more
// than the exchanges themselves on a full system.
//
// Level-triggered as a notifier is: while a direction is on and the socket is
// ready for it, `ready` hears of it on every pass of the event loop. A socket
// with both directions off is out of the set, so a closed peer cannot keep the
// loop awake.
#include <cstdint>
#include <functional>

namespace devlink {

class EpollSet;

class SocketWatch {
public:
    // `ready(writable)`: the socket can be read (false) or written (true).
    explicit SocketWatch(std::function<void(bool writable)> ready);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // A new descriptor, watched in neither direction.
    void setSocket(int fd);
    void setReadEnabled(bool on);
    void setWriteEnabled(bool on);
    bool readEnabled() const { return m_read; }
    bool writeEnabled() const { return m_write; }

    // For the shared set: whether epoll's `events` concern the direction, and
    // telling the owner.
    bool wants(std::uint32_t events, bool writable) const;
    void notify(bool writable) { m_ready(writable); }

private:
    void apply();

    EpollSet& m_set;
    std::function<void(bool)> m_ready;
    int m_fd = -1;
    bool m_read = false;
    bool m_write = false;
    bool m_inSet = false;
    std::uint64_t m_key = 0; // this registration's; a stale event names another
};

} // namespace devlink
