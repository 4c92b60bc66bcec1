// The link polling a full system: the device emulator (in a child process)
// with 41 receivers, 14 base units and 9 remote units, polled by the socket
// windows for 30 s at the configured intervals. Reports the program's own CPU
// time per second of polling, its peak memory, and each kind's poll rate.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
// DEZ_LINKPOLL_SECONDS shortens or lengthens the run.
#include "NetnsBench.h"

#include "config/Config.h"
#include "QuietLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kReceivers = 41, kBaseUnits = 14, kRemoteUnits = 9;

std::uint32_t deviceAddress(int index) { return devsim::ipv4(127, 0, 1, std::uint8_t(index + 2)); }

// Status replies per device, counted as the program hears of them: a
// receiver's by a listener on its window, a base unit's status and a remote
// unit's label by the host (both come with every poll).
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
    void baseUnitStatusChanged(std::uint32_t address) override { ++m_polls[address]; }
    void setRemoteUnitLabel(std::uint32_t address, const char (&)[16]) override { ++m_polls[address]; }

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

struct Usage {
    double user = 0, system = 0; // s
    long wakeups = 0;            // voluntary context switches, every thread
};

Usage usage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6,
            double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6, u.ru_nvcsw};
}

void BM_LinkPollFullSystem(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_LinkPoll";
    char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const char* secondsText = std::getenv("DEZ_LINKPOLL_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 30;

    for (auto _ : state) {
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        PollCounts polls;
        CountingHost host(polls);
        CDataManager dm;
        CMSocketManager sockets(host);
        std::vector<std::pair<std::uint8_t, CMMSocket*>> windows;
        std::vector<std::unique_ptr<StatusListener>> listeners;
        int i = 0;
        for (int n = 0; n < kReceivers; ++n, ++i) {
            const std::uint32_t a = htonl(deviceAddress(i));
            dm.RegisterReceiver(a, g_nextChannelId)->modelCode = 4;
            auto s = std::make_unique<CMMSocket>(dm, host, a);
            s->SetLinkLost(false);
            windows.emplace_back(kKindReceiver, sockets.AddReceiverSocket(std::move(s)));
            listeners.push_back(std::make_unique<StatusListener>(polls, a));
            platform::sendMessage(windows.back().second->handle(), linkmsg::WM_REGISTER_LISTENER,
                                  listeners.back()->handle());
        }
        for (int n = 0; n < kBaseUnits; ++n, ++i) {
            const std::uint32_t a = htonl(deviceAddress(i));
            dm.Devices().RegisterBaseUnit(a);
            auto s = std::make_unique<CMMSocket>(dm, host, a);
            s->SetLinkLost(false);
            windows.emplace_back(kKindBaseUnit, sockets.AddZqSocket(std::move(s)));
        }
        for (int n = 0; n < kRemoteUnits; ++n, ++i) {
            const std::uint32_t a = htonl(deviceAddress(i));
            dm.Devices().RegisterRemoteUnit(a);
            auto s = std::make_unique<CMMSocket>(dm, host, a);
            s->SetLinkLost(false);
            windows.emplace_back(kKindRemoteUnit, sockets.AddZavSocket(std::move(s)));
        }

        for (auto& [kind, w] : windows) {
            const platform::MessageId id = kind == kKindBaseUnit ? linkmsg::WM_POLL_ZQ
                                           : kind == kKindRemoteUnit ? linkmsg::WM_POLL_ZAV
                                                                     : linkmsg::WM_POLL_RECEIVER;
            platform::sendMessage(w->handle(), id, 1);
        }
        // Measure after the first polls have started.
        platform::pumpMessages(500);
        polls.clear();
        const Usage u0 = usage();
        const std::uint32_t t0 = platform::tickCount();
        platform::pumpMessages(std::uint32_t(seconds) * 1000);
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
        const Usage u1 = usage();
        const double cpu = (u1.user - u0.user) + (u1.system - u0.system);

        double minRate[3] = {1e9, 1e9, 1e9}, sumRate[3] = {};
        int lost = 0;
        int totalPolls = 0;
        for (const auto& [address, n] : polls)
            totalPolls += n;
        for (auto& [kind, w] : windows) {
            const int k = kind == kKindReceiver ? 0 : kind == kKindBaseUnit ? 1 : 2;
            const double rate = polls[w->address] / wall;
            minRate[k] = std::min(minRate[k], rate);
            sumRate[k] += rate;
            lost += w->state.linkLost ? 1 : 0;
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["peak_rss_MiB"] = double(u.ru_maxrss) / 1024.0;
        state.counters["rx_polls_per_s_min"] = minRate[0];
        state.counters["rx_polls_per_s_mean"] = sumRate[0] / kReceivers;
        state.counters["zq_polls_per_s_mean"] = sumRate[1] / kBaseUnits;
        state.counters["zav_polls_per_s_mean"] = sumRate[2] / kRemoteUnits;
        state.counters["devices_lost"] = lost;
        const double wakeupsPerPoll = totalPolls ? double(u1.wakeups - u0.wakeups) / totalPolls : 0.0;
        state.counters["user_percent"] = 100.0 * (u1.user - u0.user) / wall;
        state.counters["system_percent"] = 100.0 * (u1.system - u0.system) / wall;
        state.counters["wakeups_per_poll"] = wakeupsPerPoll;
        std::printf("polled %.1f s: program CPU %.2f%% of one core (user %.2f%%, system %.2f%%), peak RSS %.1f MiB; "
                    "receivers %.1f/s (min %.1f), base units %.2f/s, remote units %.2f/s; lost %d; "
                    "%.2f voluntary context switches per status poll\n",
                    wall, 100.0 * cpu / wall, 100.0 * (u1.user - u0.user) / wall, 100.0 * (u1.system - u0.system) / wall,
                    double(u.ru_maxrss) / 1024.0, sumRate[0] / kReceivers, minRate[0], sumRate[1] / kBaseUnits,
                    sumRate[2] / kRemoteUnits, lost, wakeupsPerPoll);
        std::fflush(stdout);

        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZqSockets();
        sockets.RemoveAllZavSockets();
    }
}
BENCHMARK(BM_LinkPollFullSystem)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        int i = 0;
        for (int n = 0; n < kReceivers; ++n)
            emu.addReceiver(deviceAddress(i++), 4);
        for (int n = 0; n < kBaseUnits; ++n)
            emu.addBaseUnit(deviceAddress(i++));
        for (int n = 0; n < kRemoteUnits; ++n)
            emu.addRemoteUnit(deviceAddress(i++));
    });
    if (!started) {
        std::fprintf(stderr, "bench_LinkPoll: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
