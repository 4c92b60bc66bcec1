#pragma once
// The socket window of one registered device: the rest of the program sends
// it requests, poll switches, listeners and stops as messages, and it
// answers on the UI thread. The order of the exchanges is its scheduler's;
// TCP exchanges run without blocking, the rare datagram connect on a worker.
#include "link/DevicePacket.h"
#include "link/LinkScheduler.h"
#include "link/LinkState.h"
#include "model/DeviceRecords.h"
#include "platform/MessageTarget.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <vector>

class CDataManager;
class LinkHost;

class CMMSocket : public QObject, public platform::MessageTarget {
public:
    // `address` in network order. The data manager and the host (the socket
    // manager's) must outlive the window.
    CMMSocket(CDataManager& dataManager, LinkHost& host, std::uint32_t address, QObject* parent = nullptr);
    ~CMMSocket() override;

    // ---- State the protocol reads and writes ----
    std::uint32_t address = 0;           // network order (also state.address)
    LinkState state;                     // linkLost, property window, check flags, caches, alert bits
    std::uint8_t customSettingState = 0; // copy of customSettingOk at every successful request
    std::uint8_t kind = 0;               // of the exchange in progress (or the last one)
    std::array<std::uint8_t, 2> codecModeCache{255, 255};

    LinkHost& host() const { return m_host; }
    CDataManager& dataManager() const { return m_dataManager; }
    const std::vector<platform::Handle>& listeners() const { return m_listeners; }
    bool connectBusy() const { return m_scheduler.connectBusy(); }
    int pollState() const { return m_scheduler.pollState(); }
    bool pendingFlag() const { return m_scheduler.pendingFlag(); }
    bool hasTcpConnection() const { return m_scheduler.hasTcpConnection(); }

    // Kills the timers and waits for the worker (WM_SOCKET_STOP without the
    // queue and socket rules): nothing runs for this window afterwards.
    void halt() { m_scheduler.halt(); }
    // Shuts down and forgets the TCP connection and the datagram socket.
    void closeSockets() { m_scheduler.closeSockets(); }
    // True while one of the window's handlers runs (removal must then defer).
    bool inHandler() const { return m_handlerDepth > 0; }

    // Held while a handler of the window runs: the window is not freed under it.
    class HandlerScope {
    public:
        explicit HandlerScope(CMMSocket& socket) : m_depth(socket.m_handlerDepth) { ++m_depth; }
        ~HandlerScope() { --m_depth; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        int& m_depth;
    };

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    CDataManager& m_dataManager;
    LinkHost& m_host;
    std::vector<platform::Handle> m_listeners;
    int m_handlerDepth = 0;
    LinkScheduler m_scheduler;
};

// Hands a request to a device's socket window (the window owns it from now
// on); returns false, sending nothing, when `socket` is no window.
bool SendDeviceRequest(platform::Handle socket, platform::Handle requester, const DeviceRequest& request);
