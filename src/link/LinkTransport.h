#pragma once
// What a device link's steps run on: the exchange over the kept TCP
// connection, the datagram connect on its worker, and the socket window's
// one-shot timers whose id is the step. The end of an exchange runs the wait
// step that waits for it at once, so its evaluation need not wait a tick.
#include "link/DatagramExchange.h"
#include "link/LinkSteps.h"
#include "link/TcpExchange.h"
#include "platform/MessageTarget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class CMMSocket;

class LinkTransport {
public:
    static constexpr int kWaitLookMs = 10; // a worker's end is also looked for this often

    // `runStep` runs a step whose timer fired or whose exchange ended.
    LinkTransport(CMMSocket& socket, std::function<void(LinkStep)> runStep);
    LinkTransport(const LinkTransport&) = delete;
    LinkTransport& operator=(const LinkTransport&) = delete;

    // Posted by the datagram worker when its attempt ends.
    static platform::MessageId workerDoneMessage();

    void arm(LinkStep step, int ms);
    bool disarm(LinkStep step);
    bool armed(LinkStep step) const;
    void killAllTimers();
    void onTimer(int id);
    // The datagram worker has posted its end.
    void onWorkerDone();

    // A TCP exchange that is still running runs `wait` when it ends; one that
    // ended as it started is looked at on the next tick.
    void startTcp(std::uint16_t port, std::span<const std::uint8_t> frame, int timeoutMs, LinkStep wait);
    void startDrain();
    void startConnect(std::uint16_t port, std::span<const std::uint8_t> frame, std::size_t expectedReply);
    // After a wait step found its exchange over (`running` false): evaluates
    // at once when the exchange's end ran it, else on the next tick.
    void waitStep(LinkStep step, bool running, LinkStep next);

    void abandonTcp();
    void abortConnect() { m_connect.abort(); }
    void joinConnect() { m_connect.join(); }
    // Shuts down and forgets the TCP connection and the datagram socket.
    void closeSockets();

    const devlink::TcpExchange& tcp() const { return m_tcp; }
    const devlink::DatagramExchange& connect() const { return m_connect; }

private:
    void onTcpEnded();
    void runFromEnd(LinkStep step);

    CMMSocket& m_socket;
    std::function<void(LinkStep)> m_runStep;
    devlink::TcpExchange m_tcp;
    devlink::DatagramExchange m_connect;
    std::optional<LinkStep> m_waitStep; // the wait step a TCP exchange's end runs
    bool m_fromJobEnd = false;
};
