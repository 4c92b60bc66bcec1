#include "link/SocketWatch.h"

#include "link/LinkLog.h"
#include "platform/TimerService.h"

#include <QSocketNotifier>

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

namespace devlink {

// The epoll set of one thread's connections and the one notifier the event
// loop watches for it. It lives while a watch of the thread does.
class EpollSet {
public:
    static EpollSet& acquire();
    void release();

    // Adds, changes or removes `fd`; an added socket gets a key of its own.
    std::uint64_t add(int fd, std::uint32_t events, SocketWatch& watch);
    void modify(int fd, std::uint32_t events, std::uint64_t key);
    void remove(int fd, std::uint64_t key);

private:
    EpollSet();
    ~EpollSet();
    void dispatch();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unordered_map<std::uint64_t, SocketWatch*> m_watches;
    std::uint64_t m_nextKey = 1;
    int m_users = 0;
    bool m_dispatching = false;
};

namespace {
thread_local EpollSet* t_set = nullptr;
}

EpollSet::EpollSet() : m_fd(::epoll_create1(EPOLL_CLOEXEC))
{
    if (m_fd < 0) {
        qCWarning(lcLink, "no epoll set for the device connections (errno %d): their exchanges will time out", errno);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatch(); });
}

EpollSet::~EpollSet()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

EpollSet& EpollSet::acquire()
{
    if (!t_set)
        t_set = new EpollSet;
    ++t_set->m_users;
    return *t_set;
}

void EpollSet::release()
{
    if (--m_users > 0 || m_dispatching)
        return; // a set in the middle of its dispatch goes when that ends
    if (t_set == this)
        t_set = nullptr;
    delete this;
}

std::uint64_t EpollSet::add(int fd, std::uint32_t events, SocketWatch& watch)
{
    const std::uint64_t key = m_nextKey++;
    epoll_event e{};
    e.events = events;
    e.data.u64 = key;
    if (m_fd < 0 || ::epoll_ctl(m_fd, EPOLL_CTL_ADD, fd, &e) != 0)
        return 0;
    m_watches.emplace(key, &watch);
    return key;
}

void EpollSet::modify(int fd, std::uint32_t events, std::uint64_t key)
{
    epoll_event e{};
    e.events = events;
    e.data.u64 = key;
    ::epoll_ctl(m_fd, EPOLL_CTL_MOD, fd, &e);
}

void EpollSet::remove(int fd, std::uint64_t key)
{
    // A descriptor closed behind the watch has already left the set.
    epoll_event unused{};
    ::epoll_ctl(m_fd, EPOLL_CTL_DEL, fd, &unused);
    m_watches.erase(key);
}

// Each ready socket's watch hears of it; a watch that went (or moved to
// another descriptor) while an earlier one was handled is skipped, and what
// stays ready is reported again on the next pass.
void EpollSet::dispatch()
{
    epoll_event events[128];
    const int n = ::epoll_wait(m_fd, events, int(std::size(events)), 0);
    // Replies handled one after another arm their next polls as of this wake.
    const platform::TimerBatch batch;
    m_dispatching = true;
    for (int i = 0; i < n; ++i) {
        for (const bool writable : {false, true}) {
            // Looked up again: the reader's handler may have ended the watch.
            // The key is copied out: epoll_event is packed, and a reference
            // to its 64-bit field would be misaligned.
            const std::uint64_t key = events[i].data.u64;
            const auto it = m_watches.find(key);
            if (it == m_watches.end())
                break;
            if (it->second->wants(events[i].events, writable))
                it->second->notify(writable);
        }
    }
    m_dispatching = false;
    if (m_users == 0) {
        // Its last watch went during the dispatch: the notifier is inside its
        // own signal and goes once that has returned.
        if (t_set == this)
            t_set = nullptr;
        m_notifier.release()->deleteLater();
        delete this;
    }
}

namespace {
std::uint32_t eventsFor(bool read, bool write)
{
    return (read ? std::uint32_t(EPOLLIN) : 0u) | (write ? std::uint32_t(EPOLLOUT) : 0u);
}
} // namespace

SocketWatch::SocketWatch(std::function<void(bool writable)> ready)
    : m_set(EpollSet::acquire()), m_ready(std::move(ready))
{
}

SocketWatch::~SocketWatch()
{
    m_read = m_write = false;
    apply();
    m_set.release();
}

void SocketWatch::setSocket(int fd)
{
    m_read = m_write = false;
    apply();
    m_fd = fd;
}

void SocketWatch::setReadEnabled(bool on)
{
    if (m_read == on)
        return;
    m_read = on;
    apply();
}

void SocketWatch::setWriteEnabled(bool on)
{
    if (m_write == on)
        return;
    m_write = on;
    apply();
}

void SocketWatch::apply()
{
    const bool wanted = (m_read || m_write) && m_fd >= 0;
    if (!wanted) {
        if (m_inSet)
            m_set.remove(m_fd, m_key);
        m_inSet = false;
        m_key = 0;
        return;
    }
    if (m_inSet) {
        m_set.modify(m_fd, eventsFor(m_read, m_write), m_key);
        return;
    }
    m_key = m_set.add(m_fd, eventsFor(m_read, m_write), *this);
    m_inSet = m_key != 0;
}

// As a notifier pair would: an error or hang-up wakes the reader and the
// writer, so that each finds out by its own read or write.
bool SocketWatch::wants(std::uint32_t events, bool writable) const
{
    const std::uint32_t trouble = EPOLLERR | EPOLLHUP;
    return writable ? m_write && (events & (EPOLLOUT | trouble)) : m_read && (events & (EPOLLIN | EPOLLRDHUP | trouble));
}

} // namespace devlink
