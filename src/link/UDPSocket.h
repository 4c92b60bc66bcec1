#pragma once
// The device search for one kind: one search datagram to the directed
// broadcast address of the local subnet (address | ~mask, never
// 255.255.255.255), replies collected until 500 ms pass without one. Every
// new device that answers is registered at once (records and socket window).
#include "link/DatagramSocket.h"
#include "platform/MessageTarget.h"
#include "platform/WorkerThread.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CDataManager;
class CMSocketManager;

class CUDPSocket : public QObject, public platform::MessageTarget {
public:
    static constexpr int kWindowMs = 500;       // quiet time that ends the search
    static constexpr int kReceiveBytes = 100;   // of one reply datagram
    static constexpr std::size_t kFoundCapacity = 256;

    CUDPSocket(CMSocketManager& sockets, CDataManager& data, QObject* parent = nullptr);
    // Stops first: the socket closed, the receive thread joined.
    ~CUDPSocket() override;

    // The adapter to search on, as the creator sets it: dotted-decimal
    // texts of 20 ANSI characters.
    char localAddress[20] = {};
    char subnetMask[20] = {};
    // Writes both texts from host-order values.
    void SetAdapter(std::uint32_t addressHost, std::uint32_t maskHost);

    // kind 1 receivers, 2 remote units, 6 base units.
    void StartSearch(std::uint8_t kind);
    bool done() const { return m_done != 0; }
    // Kills the timers, closes the socket and joins the receive thread.
    void Stop();

    // Addresses in network order; each list holds at most 256.
    const std::vector<std::uint32_t>& FoundBaseUnits() const { return m_foundBaseUnits; }
    const std::vector<std::uint32_t>& FoundReceivers() const { return m_foundReceivers; }
    const std::vector<std::uint32_t>& FoundRemoteUnits() const { return m_foundRemoteUnits; }

    // New devices that answered but were not registered because their kind's
    // limit (41 receivers, 14 base units, 9 remote units) was reached.
    int RefusedForLimit() const { return m_refusedForLimit; }

    // A first octet 1..223, a last octet 1..254, and the local subnet.
    bool IsSameSubnet(std::uint32_t addressNet) const;
    // A received datagram that is a search reply: a whole frame of the
    // search command within kReceiveBytes.
    static bool IsSearchReply(std::span<const std::uint8_t> received);
    // Handles one valid search reply (UI thread).
    void OnSearchReply(std::span<const std::uint8_t> reply);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    bool SendBroadcast();
    bool startReceive();
    void runState(int id);
    static void addFound(std::vector<std::uint32_t>& list, std::uint32_t address);
    bool adapter(std::uint32_t& localNet, std::uint32_t& maskNet) const;

    CMSocketManager& m_sockets;
    CDataManager& m_data;
    devlink::DatagramSocket m_socket;
    std::array<std::uint8_t, 256> m_request{};
    std::array<std::uint8_t, 256> m_receiveBuffer{};
    std::size_t m_receiveLength = 0;
    std::uint8_t m_done = 0;
    int m_refusedForLimit = 0;
    std::uint8_t m_kind = 0;
    std::uint16_t m_port = 0;
    int m_tries = 0;
    std::uint32_t m_windowStart = 0;
    bool m_threadStarted = false;
    bool m_threadResult = false;       // written by the receive thread
    platform::WorkerThread m_thread;
    std::vector<std::uint32_t> m_foundBaseUnits, m_foundReceivers, m_foundRemoteUnits;
};
