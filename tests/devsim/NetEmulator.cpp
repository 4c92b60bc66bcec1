/*
 * Puts device models on real TCP and UDP sockets, each device on its own address, served by one
 * thread. That thread, run(), polls the sockets, cuts incoming bytes into frames, logs them,
 * passes them to the model's handle() and sends the reply at once or as a scheduled action. Tests
 * change behaviour, time and devices from their own threads; m_mutex guards the shared lists, and
 * wake() makes the loop rebuild its poll set. The loop releases the mutex only while it polls.
 * Where both locks are needed, m_mutex is taken before a model's mutex.
 */
#include "devsim/NetEmulator.h"

#include "link/CommandTable.h"
#include "link/DevicePorts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

// Milliseconds on a monotonic clock, so changes to the wall clock do not shift due times. Log
// entries use it even while manual time is on.
std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One address on the network. For a receiver in a base unit's slot, model points into the base
// unit and owned stays null; otherwise owned holds the model. A descriptor of -1 means the socket
// is not open.
struct NetEmulator::Device {
    DeviceModel* model = nullptr;
    std::unique_ptr<DeviceModel> owned;
    NetBehaviour behaviour;
    bool gone = false;
    int listenFd = -1;
    int udpFd = -1;
    int accepts = 0;
    std::vector<ReceivedFrame> log;
};

// One accepted TCP connection. Code that runs later refers to it by id, because the object is
// destroyed when the connection closes and the system may reuse the descriptor number.
struct NetEmulator::Connection {
    std::uint64_t id = 0;
    int fd = -1;
    Device* device = nullptr;
    Bytes in;
    Bytes out; // what the peer has not taken yet, from outSent on
    std::size_t outSent = 0;
};

// An action for the loop to run once the time reaches due. Equal due times run by order, which is
// the order of queuing.
struct NetEmulator::Scheduled {
    std::int64_t due = 0;
    std::uint64_t order = 0;
    std::function<void()> action;
};

namespace {

sockaddr_in socketAddress(std::uint32_t hostOrder, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(hostOrder);
    return a;
}

// Returns a non-blocking socket bound to the address, and listening if it is a stream, or -1 with
// the reason in error when that is not null. Non-blocking matters because the single loop thread
// would otherwise hang on a socket whose data has gone since poll reported it.
int boundSocket(int type, std::uint32_t hostOrder, std::uint16_t port, std::string* error)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int one = 1;
    // Device sockets and the wildcard search listener share the UDP ports.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (type == SOCK_DGRAM)
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    const sockaddr_in a = socketAddress(hostOrder, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0
        || (type == SOCK_STREAM && ::listen(fd, 16) != 0)) {
        if (error) {
            char text[64];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", hostOrder >> 24, (hostOrder >> 16) & 0xFF,
                          (hostOrder >> 8) & 0xFF, hostOrder & 0xFF, unsigned(port));
            *error = std::string("bind ") + text + ": " + std::strerror(errno);
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

// A hostile device's answer to `request`.
Bytes junkFor(Junk junk, const Bytes& request, std::mt19937& random)
{
    DevicePacket refusal{request[0], 0, request[2], kRefusalMode, request[4], {}};
    switch (junk) {
    case Junk::None: return {};
    case Junk::RandomBytes: {
        Bytes out(kJunkBytes);
        for (std::uint8_t& b : out)
            b = std::uint8_t(random());
        return out;
    }
    // The frame is consistent in itself but its payload alone is twice the packet buffer size.
    case Junk::LengthPastBuffer: refusal.payload.assign(2 * kPacketBufferSize, 0x5A); return refusal.encode();
    case Junk::TooShort: return {request[0], 0, request[2], kRefusalMode, request[4]};
    case Junk::OtherKind: refusal.kind = request[0] == kKindReceiver ? kKindBaseUnit : kKindReceiver; break;
    case Junk::OtherChannel: refusal.channel = std::uint8_t(request[2] + 1); break;
    case Junk::OtherCommand: refusal.command = std::uint8_t(request[4] + 1); break;
    }
    return refusal.encode();
}

// Resetting the descriptor to -1 makes a second call do nothing and lets the other methods see
// that the socket is closed.
void closeFd(int& fd)
{
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    fd = -1;
}

} // namespace

NetEmulator::NetEmulator()
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

NetEmulator::~NetEmulator()
{
    stop();
    // stop() returns early when no thread runs, yet a start() that failed halfway may have left
    // sockets open, so they are closed here as well.
    for (auto& d : m_devices)
        closeDevice(*d);
    for (auto& s : m_searchSockets)
        ::close(s.second);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

ReceiverModel& NetEmulator::addReceiver(std::uint32_t address, std::uint8_t modelCode, std::string version)
{
    return static_cast<ReceiverModel&>(add(std::make_unique<ReceiverModel>(address, modelCode, std::move(version))));
}

BaseUnitModel& NetEmulator::addBaseUnit(std::uint32_t address, std::array<std::uint32_t, 3> slots)
{
    // add() takes and releases m_mutex itself, so the lock for the slot receivers is taken only
    // afterwards.
    auto& unit = static_cast<BaseUnitModel&>(add(std::make_unique<BaseUnitModel>(address, slots)));
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < 3; ++i) {
        if (ReceiverModel* rx = unit.slot(i)) {
            // Each filled slot becomes a device with its own address and sockets, but without
            // ownership: the base unit keeps the receiver.
            auto d = std::make_unique<Device>();
            d->model = rx;
            // A portable receiver is found through its base unit, not by the receiver search.
            d->behaviour.answerSearch = false;
            if (m_started)
                openDevice(*d, nullptr);
            m_devices.push_back(std::move(d));
        }
    }
    wake();
    return unit;
}

void NetEmulator::reportSlot(std::uint32_t baseUnit, int slot, std::uint32_t receiver)
{
    auto* unit = dynamic_cast<BaseUnitModel*>(find(baseUnit));
    if (!unit || slot < 0 || slot > 2)
        return;
    {
        // This lock ends with the block, before find() below takes m_mutex. Holding the model's
        // mutex while waiting for m_mutex would reverse the order used by the loop and could
        // deadlock with it.
        std::lock_guard lock(unit->mutex());
        unit->slotReports[slot] = {std::uint8_t(receiver ? 1 : 0), receiver};
    }
    // A reported address that no device has yet gets a receiver of its own, so that it can be
    // reached; an existing device is left as it is.
    if (receiver && !find(receiver)) {
        addReceiver(receiver, kModelDezH07CK);
        NetBehaviour quiet = behaviour(receiver);
        quiet.answerSearch = false;
        setBehaviour(receiver, quiet);
    }
}

RemoteUnitModel& NetEmulator::addRemoteUnit(std::uint32_t address)
{
    return static_cast<RemoteUnitModel&>(add(std::make_unique<RemoteUnitModel>(address)));
}

DeviceModel& NetEmulator::add(std::unique_ptr<DeviceModel> model)
{
    std::lock_guard lock(m_mutex);
    auto d = std::make_unique<Device>();
    d->model = model.get();
    d->owned = std::move(model);
    // Before start() the device is only listed, and start() opens its sockets. Afterwards they are
    // opened here, and a failure to bind is not reported.
    if (m_started) {
        openDevice(*d, nullptr);
        openSearchListener(d->model->kind(), nullptr);
    }
    DeviceModel& out = *d->model;
    m_devices.push_back(std::move(d));
    wake();
    return out;
}

bool NetEmulator::openSearchListener(std::uint8_t kind, std::string* error)
{
    // One wildcard socket serves all devices of a kind. stop() leaves it open, so a later start()
    // finds it here instead of binding again.
    for (auto& s : m_searchSockets)
        if (s.first == kind)
            return true;
    const int fd = boundSocket(SOCK_DGRAM, INADDR_ANY, fixedPortsOf(kind).udp, error);
    if (fd < 0)
        return false;
    m_searchSockets.emplace_back(kind, fd);
    return true;
}

// Tries both sockets even if the first fails, and succeeds only when both are open.
bool NetEmulator::openDevice(Device& d, std::string* error)
{
    const DevicePorts ports = fixedPortsOf(d.model->kind());
    d.listenFd = boundSocket(SOCK_STREAM, d.model->address(), ports.tcp, error);
    d.udpFd = boundSocket(SOCK_DGRAM, d.model->address(), ports.udp, error);
    return d.listenFd >= 0 && d.udpFd >= 0;
}

void NetEmulator::closeDevice(Device& d)
{
    closeFd(d.listenFd);
    closeFd(d.udpFd);
    closeConnections(d);
}

// Erasing destroys the Connection, so a caller must not keep a reference to one of this device's
// connections across the call.
void NetEmulator::closeConnections(Device& d)
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if ((*it)->device == &d) {
            closeFd((*it)->fd);
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

bool NetEmulator::start(std::string* error)
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return true;
    for (auto& d : m_devices) {
        // A device marked gone stays closed until setGone() brings it back, but its kind still
        // gets a search listener.
        if (!d->gone && !openDevice(*d, error))
            return false;
        if (!openSearchListener(d->model->kind(), error))
            return false;
    }
    m_started = true;
    m_stopping = false;
    // The new thread first waits for m_mutex, so it sees the state only after start() has returned
    // and released it.
    m_thread = std::thread([this] { run(); });
    return true;
}

void NetEmulator::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        wake();
    }
    // Joined without the lock, since the loop needs m_mutex to see m_stopping. Only after the join
    // are the connections and pending actions dropped, when nothing can be using them.
    m_thread.join();
    std::lock_guard lock(m_mutex);
    for (auto& d : m_devices)
        closeDevice(*d);
    m_connections.clear();
    m_scheduled.clear();
    m_started = false;
}

void NetEmulator::wake()
{
    // Adds one to the eventfd's counter, which makes it readable and ends the loop's poll. Several
    // calls before the loop reads it merge into a single wake-up.
    const std::uint64_t one = 1;
    if (m_wakeFd >= 0)
        [[maybe_unused]] auto r = ::write(m_wakeFd, &one, sizeof one);
}

// The caller must hold m_mutex. If two devices share an address, the one added first is found.
NetEmulator::Device* NetEmulator::findLocked(std::uint32_t address) const
{
    for (auto& d : m_devices)
        if (d->model->address() == address)
            return d.get();
    return nullptr;
}

DeviceModel* NetEmulator::find(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    return d ? d->model : nullptr;
}

void NetEmulator::setChannelAlerts(const std::vector<std::uint32_t>& receivers, int channel, std::uint8_t bits)
{
    // Held for the whole list, so the loop answers no request between two receivers: over the
    // network the alerts change together. Addresses that are unknown or belong to another type of
    // device are skipped.
    std::lock_guard lock(m_mutex);
    for (std::uint32_t address : receivers) {
        Device* d = findLocked(address);
        auto* rx = d ? dynamic_cast<ReceiverModel*>(d->model) : nullptr;
        if (!rx)
            continue;
        std::lock_guard modelLock(rx->mutex());
        rx->setChannelAlerts(channel, bits);
    }
}

void NetEmulator::setBehaviour(std::uint32_t address, const NetBehaviour& behaviour)
{
    std::lock_guard lock(m_mutex);
    if (Device* d = findLocked(address))
        d->behaviour = behaviour;
}

// Returns a copy, so a change takes effect only through setBehaviour(). An unknown address yields
// the default behaviour.
NetBehaviour NetEmulator::behaviour(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    return d ? d->behaviour : NetBehaviour{};
}

void NetEmulator::setGone(std::uint32_t address, bool gone)
{
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    // Repeating the current state does nothing; otherwise a second "back" would open new sockets
    // over the ones in use.
    if (!d || d->gone == gone)
        return;
    d->gone = gone;
    // Going closes the listener, the UDP socket and the connections. Coming back opens new
    // sockets, while the log, the accept count and the behaviour are kept.
    if (gone)
        closeDevice(*d);
    else if (m_started)
        openDevice(*d, nullptr);
    wake();
}

void NetEmulator::dropConnections(std::uint32_t address)
{
    std::lock_guard lock(m_mutex);
    if (Device* d = findLocked(address)) {
        // The listening socket stays open, so the peer can connect again at once.
        closeConnections(*d);
        wake();
    }
}

void NetEmulator::sendUnasked(std::uint32_t address, const Bytes& frame)
{
    // Goes straight to each open connection of the device, past the model, the log and any delay.
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    for (auto& c : m_connections)
        if (d && c->device == d)
            [[maybe_unused]] auto n = ::send(c->fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void NetEmulator::useManualTime(std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    // From here on due times are compared with this value, and only setTime() moves it. The
    // wake-up makes the loop drop a timeout worked out from the steady clock.
    m_manualTime = nowMs;
    wake();
}

void NetEmulator::setTime(std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    // Has no effect until useManualTime() has been called.
    if (m_manualTime) {
        m_manualTime = nowMs;
        wake();
    }
}

std::int64_t NetEmulator::nowLocked() const
{
    return m_manualTime ? *m_manualTime : steadyMs();
}

bool NetEmulator::idle() const
{
    {
        std::lock_guard lock(m_mutex);
        // Only actions already due count as work. At manual time 100 an action due at 150 does not
        // stop the emulator from being idle.
        const std::int64_t now = nowLocked();
        for (const Scheduled& s : m_scheduled)
            if (s.due <= now)
                return false;
    }
    return drained();
}

bool NetEmulator::drained() const
{
    // The emulator reads under the lock: holding it, nothing is half read.
    std::lock_guard lock(m_mutex);
    std::vector<pollfd> fds;
    for (auto& d : m_devices)
        for (int fd : {d->listenFd, d->udpFd})
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
    for (auto& s : m_searchSockets)
        fds.push_back({s.second, POLLIN, 0});
    for (auto& c : m_connections)
        fds.push_back({c->fd, POLLIN, 0});
    // A zero timeout only looks. Unread data, a waiting connection, and also a hang-up or error
    // make the result nonzero, so the emulator is not drained.
    return ::poll(fds.data(), fds.size(), 0) == 0;
}

std::vector<ReceivedFrame> NetEmulator::frames(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    return d ? d->log : std::vector<ReceivedFrame>{};
}

std::vector<ReceivedFrame> NetEmulator::frames(std::uint32_t address, std::uint8_t command) const
{
    std::vector<ReceivedFrame> out;
    // frames() returns a copy that lives as long as the loop, so its entries can be moved out
    // without touching the log. Byte 4 is the command; shorter frames are skipped.
    for (ReceivedFrame& f : frames(address))
        if (f.bytes.size() > 4 && f.bytes[4] == command)
            out.push_back(std::move(f));
    return out;
}

int NetEmulator::acceptCount(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    Device* d = findLocked(address);
    return d ? d->accepts : 0;
}

int NetEmulator::openConnections(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    const Device* d = findLocked(address);
    // An unknown address leaves d null, and the count is then 0.
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [&](const auto& c) { return d && c->device == d; }));
}

void NetEmulator::clearLog(std::uint32_t address)
{
    std::lock_guard lock(m_mutex);
    if (Device* d = findLocked(address)) {
        d->log.clear();
        d->accepts = 0;
    }
}

void NetEmulator::setBehaviourAndClearLog(std::uint32_t address, const NetBehaviour& behaviour)
{
    // One lock for both steps, so no frame handled under the old behaviour can appear in the
    // cleared log.
    std::lock_guard lock(m_mutex);
    if (Device* d = findLocked(address)) {
        d->behaviour = behaviour;
        d->log.clear();
        d->accepts = 0;
    }
}

std::size_t NetEmulator::totalFrames() const
{
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (auto& d : m_devices)
        n += d->log.size();
    return n;
}

// The caller must hold m_mutex, which also guards the static counter. Sorting is left to run().
void NetEmulator::schedule(std::int64_t due, std::function<void()> action)
{
    static std::uint64_t order = 0;
    m_scheduled.push_back({due, ++order, std::move(action)});
}

// Looks the connection up by id and does nothing if it is already closed. On a match the
// Connection is destroyed, so references to it end here.
void NetEmulator::closeConnection(std::uint64_t id)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if ((*it)->id == id) {
            closeFd((*it)->fd);
            m_connections.erase(it);
            return;
        }
    }
}

// Each round runs the due actions and builds the poll set under the lock, polls without it, then
// takes it again to handle the events. The lists may change during the poll, so each event is
// checked against the current state before use.
void NetEmulator::run()
{
    std::vector<pollfd> fds;
    enum class Role { Wake, Listen, Udp, Search, Conn };
    struct Ref { Role role; Device* device; std::uint64_t connection; int fd; };
    std::vector<Ref> refs;
    for (;;) {
        int timeout = -1;
        {
            std::unique_lock lock(m_mutex);
            if (m_stopping)
                return;
            // Due actions first, in time order.
            const std::int64_t now = nowLocked();
            std::sort(m_scheduled.begin(), m_scheduled.end(),
                      [](const Scheduled& a, const Scheduled& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
            // With due times 5, 8 and 20 at time 10, ran becomes 2: the first two run now, and the
            // third sets the timeout to about 10 ms.
            std::size_t ran = 0;
            while (ran < m_scheduled.size() && m_scheduled[ran].due <= now)
                ++ran;
            // Moved out of the list before they run, so an action could schedule another without
            // disturbing the loop over the due ones.
            std::vector<Scheduled> due(std::make_move_iterator(m_scheduled.begin()),
                                       std::make_move_iterator(m_scheduled.begin() + std::ptrdiff_t(ran)));
            m_scheduled.erase(m_scheduled.begin(), m_scheduled.begin() + std::ptrdiff_t(ran));
            for (Scheduled& s : due)
                s.action();
            if (!m_scheduled.empty()) {
                std::int64_t next = m_scheduled.front().due;
                for (const Scheduled& s : m_scheduled)
                    next = std::min(next, s.due);
                // On a manual time only setTime() brings the next one due.
                if (!m_manualTime)
                    timeout = int(std::max<std::int64_t>(0, next - steadyMs()));
                else if (next <= *m_manualTime)
                    timeout = 0;
            }
            // fds and refs are filled in step: refs[i] tells what fds[i] belongs to.
            fds.clear();
            refs.clear();
            fds.push_back({m_wakeFd, POLLIN, 0});
            refs.push_back({Role::Wake, nullptr, 0, m_wakeFd});
            for (auto& d : m_devices) {
                if (d->listenFd >= 0) {
                    fds.push_back({d->listenFd, POLLIN, 0});
                    refs.push_back({Role::Listen, d.get(), 0, d->listenFd});
                }
                if (d->udpFd >= 0) {
                    fds.push_back({d->udpFd, POLLIN, 0});
                    refs.push_back({Role::Udp, d.get(), 0, d->udpFd});
                }
            }
            for (auto& s : m_searchSockets) {
                fds.push_back({s.second, POLLIN, 0});
                refs.push_back({Role::Search, nullptr, 0, s.second});
            }
            for (auto& c : m_connections) {
                // POLLOUT is requested only while bytes are waiting. A socket with room is nearly
                // always writable, so asking for it each time would keep the loop spinning.
                fds.push_back({c->fd, short(c->out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
                refs.push_back({Role::Conn, c->device, c->id, c->fd});
            }
        }
        const int r = ::poll(fds.data(), fds.size(), timeout);
        if (r < 0 && errno != EINTR)
            return;
        // A timeout or an interrupting signal: the next round runs what has become due.
        if (r <= 0)
            continue;
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            const Ref& ref = refs[i];
            switch (ref.role) {
            case Role::Wake: {
                std::uint64_t v;
                // Reading resets the counter to zero; without it the next poll would return at
                // once.
                [[maybe_unused]] auto n = ::read(m_wakeFd, &v, sizeof v);
                break;
            }
            case Role::Listen:
                // The device may have gone since the poll set was built.
                if (ref.device->listenFd == ref.fd)
                    onAccept(*ref.device);
                break;
            case Role::Udp:
                if (ref.device->udpFd == ref.fd)
                    onDatagram(*ref.device);
                break;
            case Role::Search: onSearchDatagram(ref.fd); break;
            case Role::Conn: {
                // Either step may close the connection: each finds it afresh.
                const auto connection = [&]() -> Connection* {
                    for (auto& c : m_connections)
                        if (c->id == ref.connection)
                            return c.get();
                    return nullptr;
                };
                if (fds[i].revents & POLLOUT)
                    if (Connection* c = connection(); c && !flush(*c))
                        closeConnection(ref.connection); // the peer has gone
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
                    if (Connection* c = connection())
                        onConnectionData(*c);
                break;
            }
            }
        }
    }
}

void NetEmulator::onAccept(Device& d)
{
    const int fd = ::accept4(d.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++d.accepts;
    auto c = std::make_unique<Connection>();
    // Ids count up and are not reused, unlike descriptors, so a late action cannot reach a newer
    // connection by mistake.
    c->id = m_nextConnectionId++;
    c->fd = fd;
    c->device = &d;
    m_connections.push_back(std::move(c));
}

// TCP keeps no frame borders, so bytes gather in c.in and complete frames are cut off its front.
// With 30 bytes held and a first frame of 12, that frame is handled and the other 18 go through
// the loop again.
void NetEmulator::onConnectionData(Connection& c)
{
    std::uint8_t buf[2048];
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    // Zero means the peer has closed its side. Errors other than "nothing to read" and an
    // interruption end the connection too.
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        closeConnection(c.id);
        return;
    }
    c.in.insert(c.in.end(), buf, buf + n);
    Device& d = *c.device;
    // Copied because the id is still needed when the frame is handled, independently of c.
    const std::uint64_t id = c.id;
    for (;;) {
        const std::size_t total = announcedFrameLength(c.in);
        if (total == 0 || c.in.size() < total) {
            if (c.in.size() > 4 * kPacketBufferSize) // a stream out of step: start over
                c.in.clear();
            return;
        }
        Bytes frame(c.in.begin(), c.in.begin() + std::ptrdiff_t(total));
        c.in.erase(c.in.begin(), c.in.begin() + std::ptrdiff_t(total));
        if (m_keepLog)
            d.log.push_back({steadyMs(), Transport::Tcp, frame});
        // The frame is in the emulator's log but does not reach the model, so it is missing from
        // the model's requests(). Frames still in the buffer are dropped with the connection.
        if (d.behaviour.closeOnRequests > 0) {
            --d.behaviour.closeOnRequests;
            closeConnection(id); // c is gone now
            return;
        }
        answerTcp(d, id, frame);
    }
}

void NetEmulator::answerTcp(Device& d, std::uint64_t connectionId, const Bytes& frame)
{
    if (d.behaviour.silent)
        return;
    // Junk replaces the model's answer entirely: the model neither sees the request nor changes
    // its state.
    if (d.behaviour.junk != Junk::None) {
        for (auto& c : m_connections)
            if (c->id == connectionId) {
                // Queued rather than sent once, since a large junk frame may not fit into the
                // socket's buffer in one go.
                sendQueued(*c, junkFor(d.behaviour.junk, frame, m_random));
                return;
            }
        return;
    }
    const Bytes reply = d.model->handle(frame);
    if (reply.empty())
        return;
    const int pieces = std::clamp(d.behaviour.splitPieces, 1, int(reply.size()));
    const std::int64_t start = nowLocked() + d.behaviour.delayMs;
    // Rounded up, so the last piece may be short or absent. 10 bytes in 4 pieces give a step of 3:
    // 3, 3, 3, 1. 5 bytes in 4 pieces give a step of 2 and only three pieces: 2, 2, 1.
    const std::size_t step = (reply.size() + std::size_t(pieces) - 1) / std::size_t(pieces);
    for (int i = 0; i < pieces; ++i) {
        const std::size_t from = std::size_t(i) * step;
        if (from >= reply.size())
            break;
        Bytes piece(reply.begin() + std::ptrdiff_t(from),
                    reply.begin() + std::ptrdiff_t(std::min(reply.size(), from + step)));
        // Holds the connection's id, not a pointer, because the connection may have closed by the
        // time the action runs; the piece is then dropped.
        auto send = [this, connectionId, piece = std::move(piece)] {
            for (auto& c : m_connections)
                if (c->id == connectionId) {
                    [[maybe_unused]] auto n = ::send(c->fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    return;
                }
        };
        const std::int64_t due = start + std::int64_t(i) * d.behaviour.splitGapMs;
        // Sent directly only when nothing at all is pending. Otherwise even a piece that is due
        // joins the queue, so that it does not overtake earlier pieces.
        if (due <= nowLocked() && m_scheduled.empty())
            send();
        else
            schedule(due, std::move(send));
    }
}

void NetEmulator::sendQueued(Connection& c, Bytes bytes)
{
    // Bytes left over from before go first; new ones are added behind them, so the order of the
    // stream holds.
    if (c.out.empty()) {
        c.out = std::move(bytes);
        c.outSent = 0;
    } else {
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    }
    // A peer that has gone is closed by the loop: the caller may still use c.
    flush(c);
}

// Sends as much as the socket takes. True means the connection is still usable, perhaps with bytes
// left for the next POLLOUT; false means sending failed and the loop should close it.
bool NetEmulator::flush(Connection& c)
{
    while (c.outSent < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outSent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true; // the rest when the peer has read some
        return false;
    }
    c.out.clear();
    c.outSent = 0;
    return true;
}

// One datagram is one frame, so nothing is gathered. Of the behaviour only silent and delayMs
// apply here; junk, splitting and closing belong to TCP.
void NetEmulator::onDatagram(Device& d)
{
    std::uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(d.udpFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0)
        return;
    Bytes frame(buf, buf + n);
    if (m_keepLog)
        d.log.push_back({steadyMs(), Transport::Udp, frame});
    if (d.behaviour.silent)
        return;
    Bytes reply = d.model->handle(frame);
    if (reply.empty())
        return;
    sendDatagram(d, from, std::move(reply), d.behaviour.delayMs);
}

void NetEmulator::sendDatagram(Device& d, const sockaddr_in& to, Bytes reply, int delayMs)
{
    // From the device's own socket, so the reply names the device as sender.
    Device* dev = &d;
    auto send = [dev, to, reply = std::move(reply)] {
        // Looked up when the action runs, not when it is queued: a device that has gone in the
        // meantime sends nothing. The pointer stays valid because devices are not removed from
        // m_devices.
        if (dev->udpFd >= 0)
            ::sendto(dev->udpFd, reply.data(), reply.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
    };
    if (delayMs > 0)
        schedule(nowLocked() + delayMs, std::move(send));
    else
        send();
}

void NetEmulator::onSearchDatagram(int fd)
{
    std::uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0)
        return;
    const Bytes frame(buf, buf + n);
    // Only the search is answered here; a datagram for a device that is
    // gone (it reaches the wildcard socket instead) gets nothing.
    if (frame.size() < 5 || frame[4] != cmd::Search)
        return;
    // One search can draw many replies: each present device whose kind equals byte 0 of the frame
    // answers for itself.
    for (auto& d : m_devices) {
        if (d->gone || d->udpFd < 0 || d->model->kind() != frame[0])
            continue;
        // Logged before the behaviour is checked, so a test can see that the search arrived even
        // at a device that does not answer it.
        if (m_keepLog)
            d->log.push_back({steadyMs(), Transport::Broadcast, frame});
        if (d->behaviour.silent || !d->behaviour.answerSearch)
            continue;
        Bytes reply = d->model->handle(frame);
        if (reply.empty())
            continue;
        // The two delays add up: a searchDelayMs of 20 and a delayMs of 5 send the reply after 25
        // ms.
        sendDatagram(*d, from, std::move(reply), d->behaviour.searchDelayMs + d->behaviour.delayMs);
    }
}

} // namespace devsim
