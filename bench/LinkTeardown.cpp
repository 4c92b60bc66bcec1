// How long the program waits when it takes down links that are busy: a
// socket window removed while the reply to its status is on its way (the
// device answers after 400 ms), the polls of 41 receivers stopped while each
// waits for a reply that never comes, and a search destroyed while its
// receive waits. Goals: the removal and the destruction well under the reply
// and the quiet window they must not wait out (300 ms), and stopping the
// polls under a third of the network timeout.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
#include "NetnsBench.h"

#include "config/Config.h"
#include "QuietLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "link/UDPSocket.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSilentReceivers = 41;
constexpr std::uint32_t kSlow = devsim::ipv4(127, 0, 0, 2);
std::uint32_t silent(int i) { return devsim::ipv4(127, 0, 1, std::uint8_t(i + 2)); }

class Host : public QuietLinkHost {
public:
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.online = true;
        return f;
    }
};

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_LinkTeardown";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

double msSince(std::uint32_t t0) { return double(platform::ticksBetween(t0, platform::tickCount())); }

CMMSocket* addReceiver(CDataManager& dm, CMSocketManager& sockets, Host& host, std::uint32_t hostAddress)
{
    const std::uint32_t a = htonl(hostAddress);
    dm.RegisterReceiver(a, g_nextChannelId)->modelCode = 4;
    auto s = std::make_unique<CMMSocket>(dm, host, a);
    s->SetLinkLost(false);
    return sockets.AddReceiverSocket(std::move(s));
}

void report(benchmark::State& state, const char* what, double ms, double goal)
{
    state.counters["wall_ms"] = ms;
    std::printf("%s: %.1f ms (goal < %.0f ms)\n", what, ms, goal);
    std::fflush(stdout);
}

void BM_RemoveWindowWithReplyOnItsWay(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        state.PauseTiming();
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        Host host;
        CDataManager dm;
        CMSocketManager sockets(host);
        CMMSocket* w = addReceiver(dm, sockets, host, kSlow);
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        platform::pumpMessages(100); // the status request sent, its reply 300 ms away
        state.ResumeTiming();
        const std::uint32_t t0 = platform::tickCount();
        sockets.RemoveReceiverSocket(htonl(kSlow));
        report(state, "window removed with its reply on its way (400 ms)", msSince(t0), 300);
    }
}
BENCHMARK(BM_RemoveWindowWithReplyOnItsWay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopPollsOfSilentReceivers(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        state.PauseTiming();
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        Host host;
        CDataManager dm;
        CMSocketManager sockets(host);
        std::vector<CMMSocket*> windows;
        for (int i = 0; i < kSilentReceivers; ++i)
            windows.push_back(addReceiver(dm, sockets, host, silent(i)));
        for (CMMSocket* w : windows)
            platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        platform::pumpMessages(200); // every status request waits for its reply
        state.ResumeTiming();
        const std::uint32_t t0 = platform::tickCount();
        for (CMMSocket* w : windows)
            platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        report(state, "polls of 41 silent receivers stopped", msSince(t0), g_networkTimeout / 3.0);
        state.PauseTiming();
        sockets.RemoveAllReceiverSockets();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopPollsOfSilentReceivers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestroyRunningSearch(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        state.PauseTiming();
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        Host host;
        CDataManager dm;
        CMSocketManager sockets(host);
        auto search = std::make_unique<CUDPSocket>(sockets, dm);
        search->SetAdapter(devsim::ipv4(127, 0, 0, 1), 0xFF000000);
        search->StartSearch(kKindReceiver);
        platform::pumpMessages(50); // the reply in, the receive waiting for the next
        state.ResumeTiming();
        const std::uint32_t t0 = platform::tickCount();
        search.reset();
        report(state, "search destroyed while its receive waits (500 ms window)", msSince(t0), 300);
        state.PauseTiming();
        sockets.RemoveAllReceiverSockets();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DestroyRunningSearch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        emu.addReceiver(kSlow, 4);
        emu.setBehaviour(kSlow, {.delayMs = 400});
        for (int i = 0; i < kSilentReceivers; ++i) {
            emu.addReceiver(silent(i), 4);
            emu.setBehaviour(silent(i), {.silent = true});
        }
    });
    if (!started) {
        std::fprintf(stderr, "bench_LinkTeardown: the device emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
