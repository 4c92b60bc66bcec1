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
    // The same on `clock`: every timer and time-out of the link runs on it.
    CMMSocket(CDataManager& dataManager, LinkHost& host, std::uint32_t address, platform::TimerService& clock);
    ~CMMSocket() override;

    // ---- State the protocol reads and writes ----
    // Read by all; changed only by the link and through the functions below,
    // so that what the scheduler relies on cannot change behind it.
    const std::uint32_t& address = m_address; // network order (also state.address)
    const LinkState& state = m_state;         // linkLost, property window, check flags, caches, alert bits

    CMMSocket(const CMMSocket&) = delete;
    CMMSocket& operator=(const CMMSocket&) = delete;

    // The device is (no longer) reachable: the next successful exchange
    // announces it back.
    void SetLinkLost(bool lost) { m_state.linkLost = lost; }
    // The device moved to `address` (network order).
    void Readdress(std::uint32_t address)
    {
        m_address = address;
        m_state.address = address;
    }
    // Whether its version was found fit for the program.
    void SetVersionOk(bool ok) { m_state.versionOk = ok ? 1 : 0; }
    // A device check begins: the custom plan is assumed to match until the
    // check finds otherwise, and the status refreshes whole.
    void BeginCustomSettingCheck()
    {
        m_state.customSettingSupported = 1;
        m_state.customSettingOk = 1;
        m_state.statusOnce = 0;
    }
    // The device's custom plan differs from the program's.
    void MarkCustomSettingMismatch() { m_state.customSettingOk = 0; }
    // The next status reply refreshes the receiver block only.
    void RequestStatusOnce() { m_state.statusOnce = 1; }
    // The transmitter information is compared again by the next reply.
    void ClearTransmitterInfoMatch() { m_state.transmitterInfoMatch = 0; }

    // Whether the last successful request found the device's custom plan
    // matching the program's: only then are its statuses taken as they come.
    bool customSettingConfirmed() const { return m_customSettingState != 0; }
    // The device is shut out for a custom plan that differs from the
    // program's: it counts as lost and unconfirmed until a request succeeds.
    void ShutOutForCustomMismatch()
    {
        SetLinkLost(true);
        m_customSettingState = 0;
    }
    // What a successful request does when the plan matched. The link does it
    // itself; a test or bench that skips the device check stands in with it.
    void ConfirmCustomSetting() { m_customSettingState = 1; }

    LinkHost& host() const { return m_host; }
    CDataManager& dataManager() const { return m_dataManager; }
    const std::vector<platform::Handle>& listeners() const { return m_listeners; }
    bool connectBusy() const { return m_scheduler.connectBusy(); }
    int pollState() const { return m_scheduler.pollState(); }
    bool pendingFlag() const { return m_scheduler.pendingFlag(); }
    bool hasTcpConnection() const { return m_scheduler.hasTcpConnection(); }
    // Whether a TCP exchange runs, whether it is still connecting, and when,
    // on the window's clock, the last frame went out.
    bool exchangeRunning() const { return m_scheduler.exchangeRunning(); }
    bool connecting() const { return m_scheduler.connecting(); }
    std::uint32_t lastSendTick() const { return m_scheduler.lastSendTick(); }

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
    friend class LinkScheduler;
    friend class StatusPolling;

    std::uint32_t m_address = 0;
    LinkState m_state;
    std::uint8_t m_customSettingState = 0; // customSettingOk as of the last successful request
    std::uint8_t m_kind = 0;               // of the exchange in progress (or the last one)
    std::array<std::uint8_t, 2> m_codecModeCache{255, 255}; // per channel, as last reported
    CDataManager& m_dataManager;
    LinkHost& m_host;
    std::vector<platform::Handle> m_listeners;
    int m_handlerDepth = 0;
    LinkScheduler m_scheduler;
};

// Hands a request to a device's socket window (the window owns it from now
// on); returns false, sending nothing, when `socket` is no window.
bool SendDeviceRequest(platform::Handle socket, platform::Handle requester, const DeviceRequest& request);
