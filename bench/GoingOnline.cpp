// Going online with a full system as the emulator plays it out of the box
// in the shipped region: 27 DEZ-M08CK receivers, 14 base units with one
// DEZ-H07CK each (41 receivers), 9 remote units. Two runs, as a user meets
// them:
//   first  - nothing registered yet: the connect has nothing to do and the
//            online-mode search finds, checks and registers everything;
//   again  - after Offline, everything registered: the connect checks every
//            device, then the online-mode search checks them all once more.
// Each phase prints its wall time beside the floor its fixed waits set (the
// search's quiet windows, the connect's spacing of the band-block checks of
// the DEZ-M08CK receivers, the step and link timers of every request) and
// what the rest is spent on.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator runs in a child process, so the CPU time measured is the program's.
#include "DeviceBenchFrame.h"
#include "OffscreenApp.h"
#include "FullSystemBench.h"

#include "config/Config.h"
#include "devices/Collect.h"
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"
#include "link/LinkScheduler.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "link/UDPSocket.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "platform/DatabaseConnection.h"
#include "platform/ModalSeam.h"

#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace benchsystem;

// Timer steps every request costs at the least: the step that sends it and
// the link's start and evaluation steps, 1 ms each.
constexpr double kStepMsPerRequest = 3.0;

struct Phase {
    double wallS = 0;
    double cpuS = 0;
    int requests = 0;
    double blockedS = 0;
    double floorS = 0;
};

void print(const char* run, const char* what, const Phase& p, const char* fixed)
{
    const double beyond = p.wallS - p.floorS;
    std::printf("%-6s %-8s %7.2f s wall, floor %7.2f s (%s + %d requests x %.0f ms of steps); "
                "%d requests, %.2f s blocked, %.1f ms per request beyond the floor, program CPU %.2f s\n",
                run, what, p.wallS, p.floorS, fixed, p.requests, kStepMsPerRequest, p.requests, p.blockedS,
                p.requests ? 1000.0 * beyond / p.requests : 0.0, p.cpuS);
    std::fflush(stdout);
}

// The online-mode search, as the switch runs it after the connect.
Phase search(BenchFrame& frame)
{
    frame.host.online = true;
    frame.host.duringSwitch = true;
    frame.report.Reset();
    CCollect dialog(frame, CCollect::kModeOnline);
    const double cpu0 = cpuSeconds();
    const std::uint32_t t0 = platform::tickCount();
    platform::ModalSeam::exec(dialog);
    Phase p;
    p.wallS = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    p.cpuS = cpuSeconds() - cpu0;
    p.requests = dialog.chain().Engine().RequestCount();
    p.blockedS = dialog.chain().Engine().BlockedMs() / 1000.0;
    const int windows = 3 * CCollect::kPasses; // three kinds in region 1
    p.floorS = (windows * double(CUDPSocket::kWindowMs) + p.requests * kStepMsPerRequest) / 1000.0;
    if (!dialog.m_success)
        throw std::runtime_error("the search did not succeed");
    return p;
}

// The connect of every registered device, as the switch runs it first.
Phase connect(BenchFrame& frame, int& bandBlockChecks)
{
    frame.host.online = true;
    frame.host.duringSwitch = true;
    frame.report.Reset();
    // Going offline stopped every socket window; their links start afresh.
    for (const auto* list : {&frame.sockets.ZqSockets(), &frame.sockets.ReceiverSockets(), &frame.sockets.ZavSockets()})
        for (const auto& s : *list)
            platform::sendMessage(s->handle(), linkmsg::WM_SOCKET_CLOSE);
    QEventLoop loop;
    const CheckVariant online;
    DeviceCheckMachine chain(frame, online, [&](int) { loop.quit(); });
    const double cpu0 = cpuSeconds();
    const std::uint32_t t0 = platform::tickCount();
    if (chain.Start())
        loop.exec();
    Phase p;
    p.wallS = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    p.cpuS = cpuSeconds() - cpu0;
    p.requests = chain.Engine().RequestCount();
    p.blockedS = chain.Engine().BlockedMs() / 1000.0;
    // Each band-block check waits its timer and then as long again, blocked.
    bandBlockChecks = int(chain.Engine().BlockedMs() / online.customWriteBlockMs);
    p.floorS = (bandBlockChecks * double(online.customWriteSpacingMs + online.customWriteBlockMs)
                + p.requests * kStepMsPerRequest)
               / 1000.0;
    return p;
}

void BM_GoingOnlineFullSystem(benchmark::State& state)
{
    eachFreshFrame(state, "bench_GoingOnline", [&](BenchFrame& frame) {
        platform::DatabaseConnection plan;
        plan.open(QCoreApplication::applicationDirPath() + QStringLiteral("/ChpDB_Japan.mdb"));
        frame.data.ChannelPlan().LoadChannelPlan(plan);
        if (frame.data.ChannelPlan().regions.empty())
            throw std::runtime_error("the shipped channel plan is not beside the benchmark");
        state.ResumeTiming();

        const Phase first = search(frame);
        const int registered = g_receiverCount + g_baseUnitCount + g_remoteUnitCount;
        int checks = 0;
        const Phase again = connect(frame, checks);
        const Phase againSearch = search(frame);

        char fixed[96];
        std::snprintf(fixed, sizeof fixed, "%d quiet windows x %d ms", 3 * CCollect::kPasses, CUDPSocket::kWindowMs);
        std::printf("system: %d receivers (%d DEZ-M08CK, %d DEZ-H07CK), %d base units, %d remote units; "
                    "registered %d/%d/%d\n",
                    kReceivers + kBaseUnits, kReceivers, kBaseUnits, kBaseUnits, kRemoteUnits,
                    g_receiverCount, g_baseUnitCount, g_remoteUnitCount);
        print("first", "connect", Phase{}, "nothing registered");
        print("first", "search", first, fixed);
        char spacing[96];
        std::snprintf(spacing, sizeof spacing, "%d band-block checks x %u ms", checks,
                      CheckVariant{}.customWriteSpacingMs + CheckVariant{}.customWriteBlockMs);
        print("again", "connect", again, spacing);
        print("again", "search", againSearch, fixed);
        std::printf("going online: first %.2f s (floor %.2f s), again %.2f s (floor %.2f s)\n", first.wallS,
                    first.floorS, again.wallS + againSearch.wallS, again.floorS + againSearch.floorS);
        std::fflush(stdout);

        state.counters["first_s"] = first.wallS;
        state.counters["first_floor_s"] = first.floorS;
        state.counters["again_connect_s"] = again.wallS;
        state.counters["again_connect_floor_s"] = again.floorS;
        state.counters["again_search_s"] = againSearch.wallS;
        state.counters["again_search_floor_s"] = againSearch.floorS;
        state.counters["registered"] = registered;
    });
}
BENCHMARK(BM_GoingOnlineFullSystem)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsystem::runWithEmulatedSystem(argc, argv, "bench_GoingOnline", kModelDezM08CK);
}
