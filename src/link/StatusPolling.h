#pragma once
// The status polls of one device link, for each of the three kinds: the
// poll frame, which kinds' polling runs, the poll exchange's evaluation and
// what a device's status tells the listeners. The requests of the same link
// take turns with the polls through the scheduler that owns this.
#include "link/DevicePacket.h"
#include "link/LinkSteps.h"
#include "model/DeviceRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CMMSocket;
class LinkScheduler;
class LinkTransport;

class StatusPolling {
public:
    static constexpr int kFirstPollDelayMs = 100;
    static constexpr int kZavPollIntervalMs = 3000;
    static constexpr int kZavPollRetryMs = 2000;

    // The steps of one kind's polling; `family` indexes m_wanted.
    struct Steps {
        int family;
        std::uint8_t kind;
        LinkStep start, wait, evaluate;
    };
    static const Steps& stepsOf(std::uint8_t kind);
    static const Steps* stepsAt(LinkStep step);

    StatusPolling(LinkScheduler& link, CMMSocket& socket, LinkTransport& transport);
    StatusPolling(const StatusPolling&) = delete;
    StatusPolling& operator=(const StatusPolling&) = delete;

    void start(std::uint8_t pollKind);
    void stop(std::uint8_t pollKind);
    // Whether a poll of any kind waits for its start.
    bool startArmed() const;
    // One of the poll steps of `poll`.
    void runStep(const Steps& poll, LinkStep step);
    // Nothing polls any more (a halt).
    void clearWanted() { m_wanted = {}; }
    // Receivers: -1 never started/stopped, 0 stopped, 1 started.
    int state() const { return m_state; }
    void forgetState() { m_state = -1; }

private:
    // A request (or connect) exchange runs: its end restarts the poll.
    bool requestRuns() const;
    void evaluate(const Steps& poll);
    void fail();
    void succeed(const Steps& poll);
    void notifyReceiverPolled();

    LinkScheduler& m_link;
    CMMSocket& m_socket;
    LinkTransport& m_transport;
    DeviceRequest m_request{};
    std::array<std::uint8_t, kPacketBufferSize> m_frame{};
    std::size_t m_frameLength = 0;
    int m_state = -1;
    std::array<bool, 3> m_wanted{}; // receiver, base unit, remote unit polling runs
};
