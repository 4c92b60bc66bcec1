#pragma once
// Shared pieces of the link tests: a window that records what the link
// sends it, bounded waiting on the event loop, and a fixture with a fresh
// configuration, a recording link host and the emulator.
#include "FakeLinkHost.h"
#include "common/NetworkTimeouts.h"
#include "config/Config.h"
#include "devsim/NetEmulator.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"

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
// The loop is handled once more when the time is up, so that a thread kept
// off the processor past the deadline still gets what is already queued.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    const std::int64_t end = devsim::steadyMs() + ms;
    while (!done()) {
        const bool last = devsim::steadyMs() >= end;
        platform::pumpMessages();
        if (last)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

using testnet::kUnreachedTimeoutMs;

// Handles the event loop for ms (to see that something does not happen).
inline void pumpFor(int ms) { waitFor([] { return false; }, ms); }

struct Received {
    platform::MessageId id;
    platform::WParam wParam;
    platform::LParam lParam;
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

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        Received r{m.id, m.wParam, m.lParam, devsim::steadyMs()};
        messages.push_back(r);
        if (onReceive)
            onReceive(r);
        return 0;
    }
};

// Fresh configuration and a recording host (online) for every test.
class LinkTest : public ::testing::Test {
protected:
    FakeLinkHost host;
    bool& online = host.linkFlags.online;
    bool& loading = host.linkFlags.loadingSettings;
    bool& devicesConnected = host.linkFlags.devicesConnected;
    Recorder requester;
    CDataManager dm;
    // The windows' clock: the real one, or with useTestClock() this one, on
    // which only runClock() moves time. It outlives the windows.
    platform::ManualTimerService clock;
    platform::TimerService* windowClock = &platform::TimerService::real();
    bool devicesOnClock = false;
    CMSocketManager sockets{host};
    devsim::NetEmulator emu;

    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        online = true;
    }

    void TearDown() override
    {
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZavSockets();
        sockets.RemoveAllZqSockets();
        emu.stop();
    }

    // A registered device's socket window (linkLost cleared).
    CMMSocket& addWindow(std::uint8_t kind, std::uint32_t hostAddress)
    {
        auto s = std::make_unique<CMMSocket>(dm, host, net(hostAddress), *windowClock);
        s->SetLinkLost(false);
        if (kind == kKindBaseUnit)
            return *sockets.AddZqSocket(std::move(s));
        if (kind == kKindRemoteUnit)
            return *sockets.AddZavSocket(std::move(s));
        return *sockets.AddReceiverSocket(std::move(s));
    }

    // A registered receiver with its socket window, served by the emulator.
    CMMSocket& addReceiver(std::uint32_t hostAddress, std::uint8_t model = 4)
    {
        if (!emu.find(hostAddress))
            emu.addReceiver(hostAddress, model);
        dm.RegisterReceiver(net(hostAddress), g_nextChannelId);
        return addWindow(kKindReceiver, hostAddress);
    }

    // Windows made from here on run on `clock`.
    void useTestClock() { windowClock = &clock; }
    // The emulated devices' delays count on `clock` too, so that a device
    // answers late by the test clock (NetBehaviour::delayMs).
    void devicesOnTestClock()
    {
        emu.useManualTime(clock.now());
        devicesOnClock = true;
    }

    // Moves the test clock on 1 ms at a time until `done` or until `ms` have
    // passed on it; true if done. Before each step every connect has ended
    // and every device that answers has given its reply, so on this clock a
    // time-out passes only where a device is silent, however slowly the
    // machine runs. `step` sees every step (to note send times, say).
    bool runClock(const std::function<bool()>& done, std::uint32_t ms, const std::function<void()>& step = {})
    {
        for (std::uint32_t t = 0;; ++t) {
            settle();
            if (step)
                step();
            if (done())
                return true;
            if (t == ms)
                return false;
            // The devices' time first: what the windows send as the clock
            // moves is received at the new time.
            if (devicesOnClock)
                emu.setTime(std::int64_t(clock.now()) + 1);
            clock.advance(1);
        }
    }

    void settle()
    {
        platform::pumpMessages();
        for (const auto* windows : {&sockets.ReceiverSockets(), &sockets.ZqSockets(), &sockets.ZavSockets()})
            for (const auto& s : *windows) {
                const devsim::NetBehaviour b = emu.behaviour(ntohl(s->address));
                const bool silent = devicesOnClock || b.silent;
                // What a junk device sends leaves at once, and may end the
                // exchange or not: the window reads what came before the clock moves.
                const auto junkRead = [&] {
                    if (s->connecting() || !emu.idle())
                        return false;
                    platform::pumpMessages();
                    return true;
                };
                EXPECT_TRUE(waitFor([&] {
                    return !s->exchangeRunning() || (silent && !s->connecting())
                        || (b.junk != devsim::Junk::None && junkRead());
                }, 20000)) << "no reply on the test clock";
            }
        // Devices on the test clock answer when it says so: every frame sent
        // to them is read and every reply due by now has reached the windows.
        if (devicesOnClock) {
            EXPECT_TRUE(waitFor([&] {
                if (!emu.idle())
                    return false;
                platform::pumpMessages();
                return emu.idle();
            }, 20000)) << "the devices did not settle";
        }
    }

    // The times on the test clock at which `s` sent a frame, noted by the
    // `step` of runClock().
    static std::function<void()> noteSends(const CMMSocket& s, std::vector<std::uint32_t>& times)
    {
        return [&s, &times, last = s.lastSendTick()]() mutable {
            if (s.lastSendTick() != last)
                times.push_back(last = s.lastSendTick());
        };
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
