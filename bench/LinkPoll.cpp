// The link polling a full system: the device emulator (in a child process)
// with 41 receivers, 14 base units and 9 remote units, polled by the socket
// windows for 30 s at the configured intervals. Reports the program's own CPU
// time per second of polling, its peak memory, and each kind's poll rate.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
// DEZ_LINKPOLL_SECONDS shortens or lengthens the run.
#include "NetnsBench.h"

#include "LinkAlone.h"
#include "model/DeviceCodes.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Measures what polling 64 emulated devices costs this process, as the difference between two
// readings taken around one pump of the message loop. The parent and the emulator's child process
// each build the device list for themselves, walking one running index through receivers, base
// units and remote units in that order. A count or an order changed on one side only would leave
// windows polling addresses of another kind. During the pump, LinkAlone's host and listeners count
// replies into a shared map, which becomes rates per kind afterwards.
constexpr int kReceivers = 41, kBaseUnits = 14, kRemoteUnits = 9;

std::uint32_t deviceAddress(int index) { return devsim::ipv4(127, 0, 1, std::uint8_t(index + 2)); }

struct Usage {
    double user = 0, system = 0; // s
    long wakeups = 0;            // voluntary context switches, every thread
};

// The totals run from process start, so only the difference of two calls means anything.
// RUSAGE_SELF covers every thread here but not the emulator's child process.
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
    // Text that is not a number reads as 0 and is raised to 1, so the window is never empty.
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 30;

    for (auto _ : state) {
        benchlink::Addresses devices;
        int i = 0;
        for (int n = 0; n < kReceivers; ++n)
            devices.receivers.push_back({deviceAddress(i++), kModelDezM08CK});
        for (int n = 0; n < kBaseUnits; ++n)
            devices.baseUnits.push_back(deviceAddress(i++));
        for (int n = 0; n < kRemoteUnits; ++n)
            devices.remoteUnits.push_back(deviceAddress(i++));
        benchlink::LinkAlone link(devices);
        benchlink::PollCounts& polls = link.polls();
        // Measure after the first polls have started.
        platform::pumpMessages(500);
        // Drops the warm-up's replies. The map is emptied in place because the host and the
        // listeners hold references to it.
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
        for (const auto& w : link.windows()) {
            const int k = w.kind == kKindReceiver ? 0 : w.kind == kKindBaseUnit ? 1 : 2;
            // A device that never replied has no entry; the lookup adds one of 0, which pulls its
            // kind's minimum to 0. 150 replies in 30 s give 5 per second.
            const double rate = polls[w.address] / wall;
            minRate[k] = std::min(minRate[k], rate);
            sumRate[k] += rate;
            // Tells the state at the end of the window only: a link lost and regained meanwhile is
            // not counted.
            lost += w.socket->state.linkLost ? 1 : 0;
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        // Linux gives ru_maxrss in KiB, so 51200 reads as 50 MiB.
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
    }
}
// One iteration already spans the whole window; the fixed count keeps the library from repeating
// it.
BENCHMARK(BM_LinkPollFullSystem)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Comes first because it may replace the process by execv, which would discard anything set up
    // earlier.
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    // The callback runs in the forked child, before any Qt application exists in the parent.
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
