#pragma once
// Shared pieces of the link tests: a window that records what the link
// sends it, bounded waiting on the event loop, and a fixture that resets the
// program-wide state the link reads.
#include "config/Config.h"
#include "devsim/NetEmulator.h"
#include "link/LinkEnvironment.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "link/SocketProtocol.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <QObject>
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace linktest {

using devsim::ipv4;

// Network order, as records and the link keep addresses.
inline std::uint32_t net(std::uint32_t hostOrder) { return htonl(hostOrder); }

// Handles the event loop until `done` or `ms` have passed; true if done.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    const std::int64_t end = devsim::steadyMs() + ms;
    while (!done()) {
        if (devsim::steadyMs() >= end)
            return false;
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Handles the event loop for ms (to see that something does not happen).
inline void pumpFor(int ms) { waitFor([] { return false; }, ms); }

struct Received {
    platform::MessageId id;
    platform::WParam wParam;
    platform::LParam lParam;
    std::int32_t eventCode = -1; // of an alert event
    std::int64_t timeMs;
};

class Recorder : public QObject, public platform::MessageTarget {
public:
    std::vector<Received> messages;
    std::function<void(const Received&)> onReceive;

    std::vector<Received> of(platform::MessageId id) const
    {
        std::vector<Received> out;
        for (const Received& r : messages)
            if (r.id == id)
                out.push_back(r);
        return out;
    }
    std::vector<int> replies() const
    {
        std::vector<int> out;
        for (const Received& r : of(linkmsg::WM_DEVICE_REPLY))
            out.push_back(int(r.lParam));
        return out;
    }
    std::vector<int> alertCodes() const
    {
        std::vector<int> out;
        for (const Received& r : of(linkmsg::WM_ALERT_EVENT))
            out.push_back(r.eventCode);
        return out;
    }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        Received r{m.id, m.wParam, m.lParam, -1, devsim::steadyMs()};
        if (const AlertEvent* e = m.payloadAs<AlertEvent>())
            r.eventCode = e->eventCode;
        messages.push_back(r);
        if (onReceive)
            onReceive(r);
        return 0;
    }
};

// Fresh configuration, environment and protocol hooks for every test.
class LinkTest : public ::testing::Test {
protected:
    bool online = true;
    bool loading = false;
    bool devicesConnected = false;
    Recorder deviceList, alertViewer, requester;
    CDataManager dm;
    CMSocketManager sockets;
    devsim::NetEmulator emu;
    std::vector<std::vector<std::uint8_t>> parsed; // every accepted reply handed to the parser

    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        LinkEnvironment& env = linkEnvironment();
        env = LinkEnvironment();
        env.online = [this] { return online; };
        env.loadingSettings = [this] { return loading; };
        env.devicesConnected = [this] { return devicesConnected; };
        env.deviceList = [this] { return deviceList.handle(); };
        env.alertViewer = [this] { return alertViewer.handle(); };
        socketProtocol() = SocketProtocol();
        socketProtocol().parseReply = [this](CMMSocket&, std::span<const std::uint8_t> reply) {
            parsed.emplace_back(reply.begin(), reply.end());
            return 0;
        };
    }

    void TearDown() override
    {
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZavSockets();
        sockets.RemoveAllZqSockets();
        emu.stop();
        linkEnvironment() = LinkEnvironment();
        socketProtocol() = SocketProtocol();
    }

    // A registered receiver with its socket window (linkLost cleared), served by the emulator.
    CMMSocket& addReceiver(std::uint32_t hostAddress, std::uint8_t model = 4)
    {
        if (!emu.find(hostAddress))
            emu.addReceiver(hostAddress, model);
        dm.RegisterReceiver(net(hostAddress), g_nextChannelId);
        auto s = std::make_unique<CMMSocket>(dm, net(hostAddress));
        s->state.linkLost = false;
        return *sockets.AddReceiverSocket(std::move(s));
    }

    static DeviceRequest request(std::uint32_t hostAddress, std::uint8_t command, std::uint8_t kind = 1,
                                 std::uint8_t isSet = 0, std::uint8_t channel = 0)
    {
        DeviceRequest r;
        InitDeviceRequest(r, g_networkTimeout);
        r.address = net(hostAddress);
        r.kind = kind;
        r.channel = channel;
        r.isSet = isSet;
        r.command = command;
        return r;
    }

    void send(CMMSocket& s, const DeviceRequest& r, Recorder* to = nullptr)
    {
        ASSERT_TRUE(SendDeviceRequest(s.handle(), to ? to->handle() : requester.handle(), r));
    }
};

} // namespace linktest
