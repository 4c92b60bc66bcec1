// A plain device search that finds a full system on one host address: 27
// DEZ-M08C receivers, 14 base units with one portable receiver each, 9
// remote units, none registered before. Reports the wall time from the start
// of the search to its end; the three quiet windows of at least 500 ms per
// kind alone take about 4.5 s.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
#include "DeviceBenchFrame.h"
#include "FullSystemBench.h"

#include "config/Config.h"
#include "devices/Collect.h"
#include "devices/DeviceProcessDialog.h"
#include "model/AddressTables.h"
#include "platform/Clock.h"
#include "platform/ModalSeam.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace benchsystem;

void BM_SearchFullSystem(benchmark::State& state)
{
    eachFreshFrame(state, "bench_Search", [&](BenchFrame& frame) {
        frame.host.online = true;
        frame.host.duringSwitch = false;
        CCollect dialog(frame, CCollect::kModePlain);
        state.ResumeTiming();

        const std::uint32_t t0 = platform::tickCount();
        platform::ModalSeam::exec(dialog);
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;

        state.counters["wall_s"] = wall;
        state.counters["registered"] = g_receiverCount + g_baseUnitCount + g_remoteUnitCount;
        std::printf("search of %d receivers, %d base units, %d remote units: %.2f s wall, registered %d/%d/%d, "
                    "success %d\n",
                    kReceivers + kBaseUnits, kBaseUnits, kRemoteUnits, wall, g_receiverCount, g_baseUnitCount,
                    g_remoteUnitCount, dialog.m_success);
        std::fflush(stdout);
    });
}
BENCHMARK(BM_SearchFullSystem)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsystem::runWithEmulatedSystem(argc, argv, "bench_Search");
}
