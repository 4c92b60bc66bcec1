#pragma once
// The socket window of one registered device: serialises every request to
// the device, polls the device's status between requests and announces its
// loss and return. Driven by one-shot timers whose id is the state; lives on
// the UI thread. TCP exchanges run there on the non-blocking kept connection
// (a socket notifier and a deadline timer end them); the rare datagram
// connect runs on a worker thread.
#include "link/DatagramSocket.h"
#include "link/DevicePacket.h"
#include "link/ExchangeWorker.h"
#include "link/LinkResult.h"
#include "link/LinkState.h"
#include "link/SocketServices.h"
#include "link/TcpConnection.h"
#include "model/DeviceRecords.h"
#include "platform/MessageTarget.h"

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <cstdint>
#include <vector>

class CDataManager;

// TCP and UDP ports of a device kind (1 receiver, 2 remote unit, 6 base unit).
std::uint16_t tcpPortOfKind(std::uint8_t kind);
std::uint16_t udpPortOfKind(std::uint8_t kind);

class CMMSocket : public QObject, public platform::MessageTarget {
public:
    // Timer states.
    enum State : int {
        kRequestStart = 0, kRequestWait = 1, kRequestEvaluate = 2,
        kConnectStart = 3, kConnectWait = 4, kConnectEvaluate = 5,
        kReceiverPollStart = 6, kReceiverPollWait = 7, kReceiverPollEvaluate = 8,
        kZqPollStart = 9, kZqPollWait = 10, kZqPollEvaluate = 11,
        kZavPollStart = 12, kZavPollWait = 13, kZavPollEvaluate = 14,
        kReceiveAgainStart = 15, kReceiveAgainWait = 16,
    };
    static constexpr std::size_t kBufferSize = kPacketBufferSize;
    static constexpr int kResendSpacingMs = 500;   // between two tries of one request
    static constexpr int kConnectWaitMs = 500;     // per UDP attempt
    static constexpr int kReceiveAgainMs = 1000;   // per drain of a late reply
    static constexpr int kFirstPollDelayMs = 100;
    static constexpr int kZavPollIntervalMs = 3000;
    static constexpr int kZavPollRetryMs = 2000;
    // Timer id of a TCP exchange's deadline (beyond the states).
    static constexpr int kTcpDeadline = 17;

    // `address` in network order. The data manager must outlive the window.
    CMMSocket(CDataManager& dataManager, std::uint32_t address, QObject* parent = nullptr);
    ~CMMSocket() override;

    // ---- State the protocol reads and writes ----
    std::uint32_t address = 0;           // network order (also state.address)
    LinkState state;                     // linkLost, check flags, caches, alert bits
    std::uint8_t customSettingState = 0; // copy of customSettingOk at every successful request
    platform::Handle propertyWindow = platform::kNoHandle;
    std::uint8_t kind = 0;               // of the exchange in progress (or the last one)
    std::array<std::uint8_t, 2> codecModeCache{255, 255};

    LinkServices& services() { return m_services; }
    CDataManager& dataManager() const { return m_dataManager; }
    const std::vector<platform::Handle>& listeners() const { return m_listeners; }
    // The request in progress (valid while one runs and during parsing).
    const PendingRequest& currentRequest() const { return m_current; }
    // What the reply being parsed answers: the request, or the status poll.
    const DeviceRequest& exchangeRequest() const { return m_parsing ? *m_parsing : m_current.request; }
    bool connectBusy() const { return m_connectBusy; }
    int pollState() const { return m_pollState; }
    bool pendingFlag() const { return m_pending; }
    bool hasTcpConnection() const { return m_tcp.isOpen(); }

    // Kills the timers and waits for every worker (WM_SOCKET_STOP without
    // the queue and socket rules): nothing runs for this window afterwards.
    void halt();
    // Shuts down and forgets the TCP connection and the datagram socket.
    void closeSockets();
    // True while one of the window's handlers runs (removal must then defer).
    bool inHandler() const { return m_handlerDepth > 0; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    enum class Exchange { None, Request, Connect, Poll };
    enum class Job { Tcp, Connect, Drain };

    void onDeviceRequest(platform::Message& m);
    void startNextRequest();
    void onPoll(std::uint8_t pollKind, bool start);
    void stopPoll(std::uint8_t pollKind);
    void startPoll(std::uint8_t pollKind);
    void onSocketStop(bool close);
    void resetLinkState();
    void runState(int id);
    bool startJob(Job job, const std::uint8_t* frame, std::size_t length);
    void waitState(int id, Job job, int next);
    void evaluateRequest();
    void evaluateConnect();
    void evaluatePoll(int evaluateState);
    void succeedRequest();
    void failRequest();
    void failPoll();
    void succeedPoll(int evaluateState);
    int parseAccepted(const DeviceRequest& request, std::span<const std::uint8_t> reply);
    void replyToRequester(platform::Handle requester, std::uint8_t command, int status);
    void emptyQueue();
    void announce(bool lost);
    void queueChannelRead(std::uint8_t channel);
    void restartPollAfterRequest();
    std::uint8_t pollKindOfState(int evaluateState) const;
    void sendTcpFrame();
    void watchReplies();
    void onTcpReady(bool writable);
    void onTcpDeadline();
    void endTcpExchange(devlink::IoStatus r);
    void tcpJobEnded();
    void watchTcp(int id, int ms);
    void abandonTcpJob();
    void closeTcp();
    bool jobRunning(Job job) const;
    void awaitJob(Job job, int waitId);
    void armState(int id, int ms);
    void killAllTimers();
    void joinWorkers();

    CDataManager& m_dataManager;
    std::vector<platform::Handle> m_listeners;

    // Exchange in progress (UI thread).
    PendingRequest m_current{};
    DeviceRequest m_pollRequest{};
    const DeviceRequest* m_parsing = nullptr;
    platform::Handle m_requester = platform::kNoHandle;
    Exchange m_exchange = Exchange::None;
    int m_tries = 0;
    int m_returnState = 0;
    bool m_pending = false;
    bool m_connectBusy = false;
    int m_pollState = -1;               // receivers: -1 never started/stopped, 0 stopped, 1 started
    bool m_pollWanted[3] = {};          // receiver, base unit, remote unit poll families running
    std::uint32_t m_lastSendTick = 0;
    std::uint64_t m_generation = 0;     // grows with every halt: handlers stop after one
    int m_handlerDepth = 0;
    bool m_fromWorkerDone = false;

    // Buffers of the jobs; a worker's are read only after its job ended.
    std::array<std::uint8_t, kBufferSize> m_sendBuffer{};
    std::size_t m_sendLength = 0;
    std::array<std::uint8_t, kBufferSize> m_pollBuffer{};
    std::size_t m_pollLength = 0;
    std::array<std::uint8_t, kBufferSize> m_receiveBuffer{};
    std::size_t m_receiveLength = 0;
    std::array<std::uint8_t, kBufferSize> m_drainBuffer{};
    int m_status = kLinkFailed;         // written by the job, read after its end
    bool m_echoOk = true;
    std::uint16_t m_port = 0;
    std::int32_t m_timeoutMs = 500;
    std::uint8_t m_sentCommand = 0;
    std::size_t m_expectedReply = 0;
    devlink::TcpConnection m_tcp;
    devlink::DatagramSocket m_udp;
    // The TCP job in progress on the UI thread.
    enum class TcpStep { Idle, Connecting, Exchanging, Draining };
    TcpStep m_tcpStep = TcpStep::Idle;
    int m_waitState = -1;               // the wait state the TCP job's end runs
    const std::uint8_t* m_tcpFrame = nullptr;
    std::size_t m_tcpFrameLength = 0;
    std::int64_t m_tcpDeadline = 0;     // steady ms
    QSocketNotifier m_readNotifier{QSocketNotifier::Read};
    QSocketNotifier m_writeNotifier{QSocketNotifier::Write};
    // A thread for the datagram connect (started on first use).
    devlink::ExchangeWorker m_worker;
    bool m_jobOk[3] = {};
    SocketServices m_services;
};

// Hands a request to a device's socket window (the window owns it from now
// on); returns false, sending nothing, when `socket` is no window.
bool SendDeviceRequest(platform::Handle socket, platform::Handle requester, const DeviceRequest& request);
