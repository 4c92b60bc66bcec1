#pragma once
// The emulator on the network: every device model listens on its own
// loopback address with the fixed ports of its kind (TCP for commands, UDP
// for connect and pre-connect), and one wildcard-bound datagram socket per
// kind answers the search broadcast for every device of that kind. One
// thread serves everything. Run it only inside a private network namespace.
#include "devsim/BaseUnitModel.h"
#include "devsim/DeviceModel.h"
#include "devsim/ReceiverModel.h"
#include "model/DeviceCodes.h"

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace devsim {

// What a hostile device sends for every TCP request instead of its reply.
enum class Junk {
    None,
    RandomBytes,      // kJunkBytes of random bytes
    LengthPastBuffer, // a refusal naming the request whose length runs past a link's buffer, sent whole
    TooShort,         // less than a frame's header
    OtherKind,        // a whole refusal with its checksum naming another device kind,
    OtherChannel,     // ...another channel,
    OtherCommand,     // ...or another command
};
constexpr std::size_t kJunkBytes = 1 << 20;

// Misbehaviour of one device on the network, switchable while it runs.
// Frame faults (refusal byte, bad checksum, another command code) are the
// model's: DeviceModel::injectFault.
struct NetBehaviour {
    bool silent = false;        // requests are recorded but never answered
    int delayMs = 0;            // every reply leaves this much later (on the emulator's time)
    int splitPieces = 1;        // a TCP reply goes out in this many pieces...
    int splitGapMs = 15;        // ...this far apart
    int closeOnRequests = 0;    // the next n TCP requests close the connection unanswered
    bool answerSearch = true;   // false by default for a base unit's portable receivers
    int searchDelayMs = 0;      // the search reply leaves this much later
    Junk junk = Junk::None;     // every TCP request answered with this
};

enum class Transport { Tcp, Udp, Broadcast };

struct ReceivedFrame {
    std::int64_t timeMs = 0;    // steady clock, ms
    Transport transport = Transport::Tcp;
    Bytes bytes;
};

class NetEmulator {
public:
    NetEmulator();
    ~NetEmulator();
    NetEmulator(const NetEmulator&) = delete;
    NetEmulator& operator=(const NetEmulator&) = delete;

    // Addresses in host order (ipv4(127, 0, 0, 2)). A device added while
    // running is served at once. A base unit's slot receivers are served on
    // their own addresses too.
    ReceiverModel& addReceiver(std::uint32_t address, std::uint8_t modelCode = kModelDezM08CK, std::string version = {});
    BaseUnitModel& addBaseUnit(std::uint32_t address, std::array<std::uint32_t, 3> slots = {});
    RemoteUnitModel& addRemoteUnit(std::uint32_t address);
    // A base unit reports `receiver` in its slot from now on (0: the slot
    // empty); a portable receiver not yet served there is served.
    void reportSlot(std::uint32_t baseUnit, int slot, std::uint32_t receiver);
    DeviceModel& add(std::unique_ptr<DeviceModel> model);

    // Before start: the frames received are not kept. For an emulator that
    // serves for hours and is never asked for them (the devsim program, a
    // benchmark's): the log would grow without end, and each time it doubles
    // the serving stalls and a round of replies comes late.
    void keepNoLog() { m_keepLog = false; }
    // Binds every socket and starts serving; false (and why) when a bind fails.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const { return m_thread.joinable(); }

    DeviceModel* find(std::uint32_t address) const;

    void setBehaviour(std::uint32_t address, const NetBehaviour& behaviour);
    NetBehaviour behaviour(std::uint32_t address) const;
    // Gone: its sockets and connections close and it ignores the search;
    // back: it listens again.
    void setGone(std::uint32_t address, bool gone);
    // Sets the channel-alert bits of one channel (0 or 1) of every listed
    // receiver under one lock, so their next polls report them together.
    void setChannelAlerts(const std::vector<std::uint32_t>& receivers, int channel, std::uint8_t bits);
    // Closes the device's open TCP connections now.
    void dropConnections(std::uint32_t address);
    // Sends `frame` now on the device's open TCP connections, as a reply
    // that no request asked for.
    void sendUnasked(std::uint32_t address, const Bytes& frame);

    // Delays count on a time the test moves (setTime) instead of the steady
    // clock, so that a device can answer late on a test's own clock.
    void useManualTime(std::int64_t nowMs);
    void setTime(std::int64_t nowMs);
    // Every byte sent to the emulator has been read and nothing it has to
    // send is due by now: what the devices owe up to now is on its way.
    bool idle() const;

    // What the device received on the network, in order.
    std::vector<ReceivedFrame> frames(std::uint32_t address) const;
    // Frames with the given command byte (byte 4).
    std::vector<ReceivedFrame> frames(std::uint32_t address, std::uint8_t command) const;
    int acceptCount(std::uint32_t address) const;
    // TCP connections of the device that are open now.
    int openConnections(std::uint32_t address) const;
    // Both in one step: every frame logged afterwards met the new behaviour.
    void setBehaviourAndClearLog(std::uint32_t address, const NetBehaviour& behaviour);
    void clearLog(std::uint32_t address);
    // All frames received by every device.
    std::size_t totalFrames() const;
    // True when every byte and datagram sent to the emulator so far has been
    // read and logged. On loopback what a sender has sent is already waiting
    // here, so once the program has stopped sending, waiting for this makes
    // the logs complete.
    bool drained() const;

private:
    struct Device;
    struct Connection;
    struct Scheduled;

    Device* findLocked(std::uint32_t address) const;
    bool openDevice(Device& d, std::string* error);
    void closeDevice(Device& d);
    void closeConnections(Device& d);
    bool openSearchListener(std::uint8_t kind, std::string* error);
    void wake();
    void run();
    void onAccept(Device& d);
    void onConnectionData(Connection& c);
    void onDatagram(Device& d);
    void onSearchDatagram(int fd);
    void sendDatagram(Device& d, const sockaddr_in& to, Bytes reply, int delayMs);
    void answerTcp(Device& d, std::uint64_t connectionId, const Bytes& frame);
    // Sends what the connection takes now and keeps the rest for when it is writable.
    void sendQueued(Connection& c, Bytes bytes);
    // False when the peer has gone.
    bool flush(Connection& c);
    void schedule(std::int64_t due, std::function<void()> action);
    void closeConnection(std::uint64_t id);
    std::int64_t nowLocked() const;

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Scheduled> m_scheduled;
    std::vector<std::pair<std::uint8_t, int>> m_searchSockets; // kind, fd
    std::uint64_t m_nextConnectionId = 1;
    int m_wakeFd = -1;
    bool m_keepLog = true;
    bool m_stopping = false;
    bool m_started = false;
    std::optional<std::int64_t> m_manualTime;
    std::thread m_thread;
    std::mt19937 m_random{20261217}; // a junk device's bytes, the same on every run
};

std::int64_t steadyMs();

} // namespace devsim
