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

// A link of its own for one run: configuration, address tables and channel
// ids start afresh.
struct Link {
    struct Fresh {
        Fresh()
        {
            resetConfiguration();
            ClearDeviceAddresses();
            g_nextChannelId = 0;
        }
    } fresh;
    Host host;
    CDataManager dm;
    CMSocketManager sockets{host};

    CMMSocket* addReceiver(std::uint32_t hostAddress)
    {
        const std::uint32_t a = htonl(hostAddress);
        dm.RegisterReceiver(a, g_nextChannelId)->modelCode = 4;
        auto s = std::make_unique<CMMSocket>(dm, host, a);
        s->SetLinkLost(false);
        return sockets.AddReceiverSocket(std::move(s));
    }
};

// Times what `busy` returns: `busy` makes a fresh link busy (untimed) and
// returns the take-down to time; the link goes afterwards, untimed too.
template <class Busy>
void measure(benchmark::State& state, const char* what, double goalMs, Busy busy)
{
    app();
    for (auto _ : state) {
        state.PauseTiming();
        auto link = std::make_unique<Link>();
        auto takeDown = busy(*link);
        state.ResumeTiming();
        const std::uint32_t t0 = platform::tickCount();
        takeDown();
        const double ms = msSince(t0);
        state.PauseTiming();
        state.counters["wall_ms"] = ms;
        std::printf("%s: %.1f ms (goal < %.0f ms)\n", what, ms, goalMs);
        std::fflush(stdout);
        link->sockets.RemoveAllReceiverSockets();
        link.reset();
        state.ResumeTiming();
    }
}

void BM_RemoveWindowWithReplyOnItsWay(benchmark::State& state)
{
    measure(state, "window removed with its reply on its way (400 ms)", 300, [](Link& link) {
        CMMSocket* w = link.addReceiver(kSlow);
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        platform::pumpMessages(100); // the status request sent, its reply 300 ms away
        return [&link] { link.sockets.RemoveReceiverSocket(htonl(kSlow)); };
    });
}
BENCHMARK(BM_RemoveWindowWithReplyOnItsWay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopPollsOfSilentReceivers(benchmark::State& state)
{
    measure(state, "polls of 41 silent receivers stopped", g_networkTimeout / 3.0, [](Link& link) {
        std::vector<CMMSocket*> windows;
        for (int i = 0; i < kSilentReceivers; ++i)
            windows.push_back(link.addReceiver(silent(i)));
        for (CMMSocket* w : windows)
            platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        platform::pumpMessages(200); // every status request waits for its reply
        return [windows] {
            for (CMMSocket* w : windows)
                platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        };
    });
}
BENCHMARK(BM_StopPollsOfSilentReceivers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestroyRunningSearch(benchmark::State& state)
{
    measure(state, "search destroyed while its receive waits (500 ms window)", 300, [](Link& link) {
        auto search = std::make_unique<CUDPSocket>(link.sockets, link.dm);
        search->SetAdapter(devsim::ipv4(127, 0, 0, 1), 0xFF000000);
        search->StartSearch(kKindReceiver);
        platform::pumpMessages(50); // the reply in, the receive waiting for the next
        return [search = std::move(search)]() mutable { search.reset(); };
    });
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
