#pragma once
// Owns every socket window, one per registered device, in three lists by
// kind, found by the device's address (network order), and holds the link
// host the windows and the search report to. UI thread only.
#include "link/MMSocket.h"

#include <memory>
#include <vector>

class CMSocketManager {
public:
    // The host must outlive the manager.
    explicit CMSocketManager(LinkHost& host) : m_host(host) {}
    virtual ~CMSocketManager();
    CMSocketManager(const CMSocketManager&) = delete;
    CMSocketManager& operator=(const CMSocketManager&) = delete;

    // The rest of the program, for every window made for this manager.
    LinkHost& host() const { return m_host; }

    // Adding closes any connection the window still holds, then appends it.
    CMMSocket* AddReceiverSocket(std::unique_ptr<CMMSocket> socket);
    CMMSocket* AddZavSocket(std::unique_ptr<CMMSocket> socket);
    CMMSocket* AddZqSocket(std::unique_ptr<CMMSocket> socket);

    // The first window with the address, or null. A base unit matches by its
    // own address only, never by the receivers in its slots.
    CMMSocket* FindReceiverSocket(std::uint32_t address) const;
    CMMSocket* FindZavSocket(std::uint32_t address) const;
    CMMSocket* FindZqSocket(std::uint32_t address) const;

    // Removing stops the window first (timers killed, its worker joined),
    // closes its connections and destroys it; nothing for an unknown address.
    void RemoveReceiverSocket(std::uint32_t address);
    void RemoveZavSocket(std::uint32_t address);
    void RemoveZqSocket(std::uint32_t address);
    void RemoveAllReceiverSockets();
    void RemoveAllZavSockets();
    void RemoveAllZqSockets();

    const std::vector<std::unique_ptr<CMMSocket>>& ReceiverSockets() const { return m_receivers; }
    const std::vector<std::unique_ptr<CMMSocket>>& ZavSockets() const { return m_remoteUnits; }
    const std::vector<std::unique_ptr<CMMSocket>>& ZqSockets() const { return m_baseUnits; }

private:
    using List = std::vector<std::unique_ptr<CMMSocket>>;
    static CMMSocket* add(List& list, std::unique_ptr<CMMSocket> socket);
    static CMMSocket* find(const List& list, std::uint32_t address);
    static void remove(List& list, std::uint32_t address);
    static void removeAll(List& list);
    static void destroy(std::unique_ptr<CMMSocket> socket);

    LinkHost& m_host;
    List m_receivers;
    List m_remoteUnits;
    List m_baseUnits;
};
