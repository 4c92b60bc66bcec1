#pragma once
// The exchanges of one device link, in order: the device's request queue,
// the status polls between requests (StatusPolling), the tries of a failed
// exchange, and the loss and return of the device. Steps run on one-shot timers of the socket
// window whose id is the step:
//
//   step                on                                   next
//   RequestStart        sends the request over TCP           RequestWait
//   RequestWait         the exchange ended                   RequestEvaluate
//   RequestEvaluate     failed, tries left                   RequestStart, >= 500 ms after the last send
//                       failed, none left                    - (device lost; its queue answered 5)
//                       accepted after failed tries          ReceiveAgainStart, then RequestEvaluate
//                       accepted                             the next request, or the poll again
//   ConnectStart        sends (pre-)connect by datagram      ConnectWait
//   ConnectWait         the worker ended (or a 10-ms look)   ConnectEvaluate
//   ConnectEvaluate     failed, tries left                   ConnectStart
//                       failed, none left                    - (device lost)
//                       accepted                             - (the requester is answered)
//   <K>PollStart        sends the status poll over TCP       <K>PollWait
//   <K>PollWait         the exchange ended                   <K>PollEvaluate
//   <K>PollEvaluate     a request waits                      the request (RequestStart)
//                       failed, tries left                   <K>PollStart (a remote unit's 2 s later)
//                       failed, none left                    - (device lost; polling stops)
//                       accepted after failed tries          ReceiveAgainStart, then <K>PollEvaluate
//                       accepted                             <K>PollStart after the kind's interval
//   ReceiveAgainStart   reads one late reply (1 s at most)   ReceiveAgainWait
//   ReceiveAgainWait    the read ended                       the evaluate step that asked for it
//
// <K> is Receiver, Zq (base unit) or Zav (remote unit). A TCP exchange that
// ends runs its wait step at once; one that ended as it started is looked at
// on the next tick.
#include "link/LinkSteps.h"
#include "link/LinkTransport.h"
#include "link/StatusPolling.h"
#include "model/DeviceRecords.h"
#include "link/DevicePacket.h"
#include "platform/MessageTarget.h"

#include <array>
#include <cstdint>
#include <span>

class CMMSocket;

class LinkScheduler {
public:
    static constexpr int kResendSpacingMs = 500; // between two tries of one request

    explicit LinkScheduler(CMMSocket& socket);
    LinkScheduler(const LinkScheduler&) = delete;
    LinkScheduler& operator=(const LinkScheduler&) = delete;

    // WM_DEVICE_REQUEST: queues the request and starts it when nothing runs.
    void onDeviceRequest(const DeviceRequest& request, platform::Handle requester);
    // WM_POLL_RECEIVER, WM_POLL_ZQ, WM_POLL_ZAV.
    void onPoll(std::uint8_t pollKind, bool start);
    // WM_SOCKET_STOP and WM_SOCKET_CLOSE.
    void onSocketStop(bool close);
    void onTimer(int id) { m_transport.onTimer(id); }
    // The datagram worker has posted its end.
    void onWorkerDone() { m_transport.onWorkerDone(); }

    // Kills the timers and waits for the worker: nothing runs afterwards.
    void halt();
    // Shuts down and forgets the TCP connection and the datagram socket.
    void closeSockets() { m_transport.closeSockets(); }

    bool connectBusy() const { return m_connectBusy; }
    int pollState() const { return m_polling.state(); }
    bool pendingFlag() const { return m_pending; }
    bool hasTcpConnection() const { return m_transport.tcp().isOpen(); }
    bool exchangeRunning() const { return m_transport.tcp().running(); }
    bool connecting() const { return m_transport.tcp().connecting(); }
    std::uint32_t lastSendTick() const { return m_transport.tcp().lastSendTick(); }

private:
    friend class StatusPolling;
    enum class Exchange { None, Request, Connect, Poll };

    void startNextRequest();
    void restartPollAfterRequest();
    void resetLinkState();
    void runStep(LinkStep step);
    void evaluateRequest();
    void evaluateConnect();
    void succeedRequest();
    void failRequest(int status);
    void parseAccepted(const DeviceRequest& request, std::span<const std::uint8_t> reply);
    void replyToRequester(platform::Handle requester, std::uint8_t command, int status);
    void emptyQueue();
    void announce(bool lost);
    void queueChannelRead(std::uint8_t channel);
    void logRetry(std::uint8_t command, const char* outcome) const;

    CMMSocket& m_socket;
    LinkTransport m_transport;
    StatusPolling m_polling;

    PendingRequest m_current{};
    platform::Handle m_requester = platform::kNoHandle;
    Exchange m_exchange = Exchange::None;
    int m_tries = 0;
    LinkStep m_returnStep = LinkStep::RequestEvaluate; // after a late reply was read
    bool m_pending = false;
    bool m_connectBusy = false;
    std::uint64_t m_generation = 0;        // grows with every halt: handlers stop after one

    std::array<std::uint8_t, kPacketBufferSize> m_sendBuffer{};
    std::size_t m_sendLength = 0;
    std::uint16_t m_port = 0;
    std::int32_t m_timeoutMs = 500;
    std::uint8_t m_sentCommand = 0;
    std::size_t m_expectedReply = 0;
};
