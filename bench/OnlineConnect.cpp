// The connect-and-check run of the switch to online over a full emulated
// system: 27 DEZ-M08C receivers, 14 base units with one portable receiver
// each, 9 remote units. Reports the wall time from the start to the end of
// the run and the program's CPU time per request handed to the link (an
// upper bound of the engine's own cost beyond the exchange: it includes the
// link's framing, parsing and socket calls).
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator runs in a child process, so the CPU time measured is the program's.
#include "DeviceBenchFrame.h"
#include "NetnsBench.h"

#include "config/Config.h"
#include "devices/DeviceCheckChain.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceRegistration.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QEventLoop>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kReceivers = 27, kBaseUnits = 14, kRemoteUnits = 9;

std::uint32_t receiverAddress(int n) { return devsim::ipv4(127, 0, 1, std::uint8_t(n + 2)); }
std::uint32_t baseUnitAddress(int n) { return devsim::ipv4(127, 0, 2, std::uint8_t(n + 2)); }
std::uint32_t slotAddress(int n) { return devsim::ipv4(127, 0, 3, std::uint8_t(n + 2)); }
std::uint32_t remoteUnitAddress(int n) { return devsim::ipv4(127, 0, 4, std::uint8_t(n + 2)); }

void BM_OnlineConnectFullSystem(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_OnlineConnect";
    char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);

    for (auto _ : state) {
        state.PauseTiming();
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        BenchFrame frame;
        NoDialog caller;
        DeviceRegistration add(frame, caller, RegistrationPath::ManualAdd);
        for (int n = 0; n < kReceivers; ++n)
            add.RegisterReceiver(htonl(receiverAddress(n)), false, kModelDezM08C);
        for (int n = 0; n < kBaseUnits; ++n) {
            add.RegisterReceiver(htonl(slotAddress(n)));
            const BaseUnitSlotEntry entries[3] = {{true, slotAddress(n)}, {}, {}};
            add.RegisterBaseUnit(htonl(baseUnitAddress(n)), entries);
        }
        for (int n = 0; n < kRemoteUnits; ++n)
            add.RegisterRemoteUnit(htonl(remoteUnitAddress(n)));
        frame.host.online = true;
        int code = 0;
        QEventLoop loop;
        DeviceCheckChain chain(frame, CheckVariant{}, [&](int c) {
            code = c;
            loop.quit();
        });
        state.ResumeTiming();

        const double cpu0 = cpuSeconds();
        const std::uint32_t t0 = platform::tickCount();
        if (chain.Start())
            loop.exec();
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;

        const int requests = chain.Engine().RequestCount();
        int lost = 0;
        for (const auto& s : frame.sockets.ReceiverSockets())
            lost += s->state.linkLost ? 1 : 0;
        state.counters["wall_s"] = wall;
        state.counters["requests"] = requests;
        state.counters["cpu_ms_per_request"] = requests ? 1000.0 * cpu / requests : 0.0;
        state.counters["receivers_lost"] = lost;
        std::printf("online connect of %d receivers, %d base units, %d remote units: %.2f s wall, %d requests, "
                    "program CPU %.3f ms per request, %d receivers lost, result %d\n",
                    kReceivers + kBaseUnits, kBaseUnits, kRemoteUnits, wall, requests,
                    requests ? 1000.0 * cpu / requests : 0.0, lost, code);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_OnlineConnectFullSystem)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        for (int n = 0; n < kReceivers; ++n)
            emu.addReceiver(receiverAddress(n), kModelDezM08C);
        for (int n = 0; n < kBaseUnits; ++n)
            emu.addBaseUnit(baseUnitAddress(n), {slotAddress(n), 0, 0});
        for (int n = 0; n < kRemoteUnits; ++n)
            emu.addRemoteUnit(remoteUnitAddress(n));
    });
    if (!started) {
        std::fprintf(stderr, "bench_OnlineConnect: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
