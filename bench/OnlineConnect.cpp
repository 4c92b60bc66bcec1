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
#include "OffscreenApp.h"
#include "FullSystemBench.h"

#include "config/Config.h"
#include "devices/DeviceCheckMachine.h"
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

using namespace benchsystem;

void BM_OnlineConnectFullSystem(benchmark::State& state)
{
    offscreenApp("bench_OnlineConnect");

    for (auto _ : state) {
        state.PauseTiming();
        resetDevices();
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
        DeviceCheckMachine chain(frame, CheckVariant{}, [&](int c) {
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
    return benchsystem::runWithEmulatedSystem(argc, argv, "bench_OnlineConnect");
}
