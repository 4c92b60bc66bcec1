#pragma once
// The link alone polling an emulated system: the socket windows of the given
// receivers, base units and remote units with no program around them, each
// receiver heard by a listener that only counts its statuses. The reference
// the whole program's idle cost is measured against, and what bench_LinkPoll
// measures on its own.
#include "QuietLinkHost.h"

#include "config/Config.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <arpa/inet.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace benchlink {

// Status replies per device (host byte order), counted as the program hears
// of them: a receiver's by a listener on its window, a base unit's status and
// a remote unit's label by the host (both come with every poll).
using PollCounts = std::map<std::uint32_t, int>;

class CountingHost : public QuietLinkHost {
public:
    explicit CountingHost(PollCounts& polls) : m_polls(polls) {}
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.online = true;
        return f;
    }
    void baseUnitStatusChanged(std::uint32_t address) override { ++m_polls[ntohl(address)]; }
    void setRemoteUnitLabel(std::uint32_t address, const char (&)[16]) override { ++m_polls[ntohl(address)]; }

private:
    PollCounts& m_polls;
};

class StatusListener : public QObject, public platform::MessageTarget {
public:
    StatusListener(PollCounts& polls, std::uint32_t address) : m_polls(polls), m_address(address) {}

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id == linkmsg::WM_CHANNEL_STATUS_CHANGED)
            ++m_polls[m_address];
        return 0;
    }

private:
    PollCounts& m_polls;
    std::uint32_t m_address;
};

struct Receiver {
    std::uint32_t address; // host byte order
    std::uint8_t model;
};

struct Addresses {
    std::vector<Receiver> receivers;
    std::vector<std::uint32_t> baseUnits, remoteUnits; // host byte order
};

// Registers the devices, opens their windows and starts every poll; the
// windows close when it goes.
class LinkAlone {
public:
    struct Window {
        std::uint8_t kind;
        std::uint32_t address; // host byte order
        CMMSocket* socket;
    };

    explicit LinkAlone(const Addresses& devices) : m_host(m_polls), m_sockets(m_host)
    {
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        for (const auto& [a, model] : devices.receivers) {
            m_dm.RegisterReceiver(htonl(a), g_nextChannelId)->modelCode = model;
            m_windows.push_back({kKindReceiver, a, m_sockets.AddReceiverSocket(socketFor(a))});
            m_listeners.push_back(std::make_unique<StatusListener>(m_polls, a));
            platform::sendMessage(m_windows.back().socket->handle(), linkmsg::WM_REGISTER_LISTENER,
                                  m_listeners.back()->handle());
        }
        for (std::uint32_t a : devices.baseUnits) {
            m_dm.Devices().RegisterBaseUnit(htonl(a));
            m_windows.push_back({kKindBaseUnit, a, m_sockets.AddZqSocket(socketFor(a))});
        }
        for (std::uint32_t a : devices.remoteUnits) {
            m_dm.Devices().RegisterRemoteUnit(htonl(a));
            m_windows.push_back({kKindRemoteUnit, a, m_sockets.AddZavSocket(socketFor(a))});
        }
        for (const Window& w : m_windows) {
            const platform::MessageId id = w.kind == kKindBaseUnit     ? linkmsg::WM_POLL_ZQ
                                           : w.kind == kKindRemoteUnit ? linkmsg::WM_POLL_ZAV
                                                                       : linkmsg::WM_POLL_RECEIVER;
            platform::sendMessage(w.socket->handle(), id, 1);
        }
    }
    ~LinkAlone()
    {
        m_sockets.RemoveAllReceiverSockets();
        m_sockets.RemoveAllZqSockets();
        m_sockets.RemoveAllZavSockets();
    }
    LinkAlone(const LinkAlone&) = delete;
    LinkAlone& operator=(const LinkAlone&) = delete;

    PollCounts& polls() { return m_polls; }
    const std::vector<Window>& windows() const { return m_windows; }

private:
    std::unique_ptr<CMMSocket> socketFor(std::uint32_t address)
    {
        auto s = std::make_unique<CMMSocket>(m_dm, m_host, htonl(address));
        s->SetLinkLost(false);
        return s;
    }

    PollCounts m_polls;
    CountingHost m_host;
    CDataManager m_dm;
    CMSocketManager m_sockets;
    std::vector<Window> m_windows;
    std::vector<std::unique_ptr<StatusListener>> m_listeners;
};

} // namespace benchlink
