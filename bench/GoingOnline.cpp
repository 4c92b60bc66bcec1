// Going online with a full system as the emulator plays it out of the box
// in the shipped region: 27 DEZ-M08CK receivers, 14 base units with one
// DEZ-H07CK each (41 receivers), 9 remote units. Two runs, as a user meets
// them:
//   first  - nothing registered yet: the connect has nothing to do and the
//            online-mode search finds, checks and registers everything;
//   again  - after Offline, everything registered: the connect box checks
//            every device, then the online-mode search checks them all once
//            more.
// BM_GoingOnlineFullSystem runs the two dialogs on a device frame: each phase
// prints its wall time beside the floor its fixed waits set (the search's
// quiet windows, the step and link timers of every request) and what the
// rest is spent on. BM_GoingOnlineAgain runs the program's own frame as
// `make run` starts it (offscreen): Online, Offline, then Online again from
// the tool bar, measured: its wall time, and the longest the GUI thread went
// without handling its events meanwhile (a 5 ms timer's longest interval).
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator runs in a child process, so the CPU time measured is the program's.
#include "DeviceBenchFrame.h"
#include "OffscreenApp.h"
#include "FullSystemBench.h"
#include "ProgramInstallation.h"

#include "app/XToolBar.h"
#include "config/Config.h"
#include "devices/Collect.h"
#include "devices/DeviceCheckMachine.h"
#include "devices/OnlineProc.h"
#include "devices/ProcedureFlags.h"
#include "link/LinkScheduler.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "link/UDPSocket.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "platform/DatabaseConnection.h"
#include "platform/ModalSeam.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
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
    double floorS = 0;
};

void print(const char* run, const char* what, const Phase& p, const char* fixed)
{
    const double beyond = p.wallS - p.floorS;
    std::printf("%-6s %-8s %7.2f s wall, floor %7.2f s (%s + %d requests x %.0f ms of steps); "
                "%.1f ms per request beyond the floor, program CPU %.2f s\n",
                run, what, p.wallS, p.floorS, fixed, p.requests, kStepMsPerRequest,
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
    const int windows = 3 * CCollect::kPasses; // three kinds in region 1
    p.floorS = (windows * double(CUDPSocket::kWindowMs) + p.requests * kStepMsPerRequest) / 1000.0;
    if (!dialog.m_success)
        throw std::runtime_error("the search did not succeed");
    return p;
}

// The connect box checking every registered device, as the switch runs it first.
Phase connect(BenchFrame& frame)
{
    frame.host.online = true;
    frame.host.duringSwitch = true;
    frame.report.Reset();
    // Going offline stopped every socket window; their links start afresh.
    for (const auto* list : {&frame.sockets.ZqSockets(), &frame.sockets.ReceiverSockets(), &frame.sockets.ZavSockets()})
        for (const auto& s : *list)
            platform::sendMessage(s->handle(), linkmsg::WM_SOCKET_CLOSE);
    COnlineProc dialog(frame);
    const double cpu0 = cpuSeconds();
    const std::uint32_t t0 = platform::tickCount();
    g_onlineProcRunning = 1;
    platform::ModalSeam::exec(dialog);
    g_onlineProcRunning = 0;
    Phase p;
    p.wallS = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    p.cpuS = cpuSeconds() - cpu0;
    p.requests = dialog.chain().Engine().RequestCount();
    p.floorS = p.requests * kStepMsPerRequest / 1000.0;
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
        const Phase again = connect(frame);
        const Phase againSearch = search(frame);

        char fixed[96];
        std::snprintf(fixed, sizeof fixed, "%d quiet windows x %d ms", 3 * CCollect::kPasses, CUDPSocket::kWindowMs);
        std::printf("system: %d receivers (%d DEZ-M08CK, %d DEZ-H07CK), %d base units, %d remote units; "
                    "registered %d/%d/%d\n",
                    kReceivers + kBaseUnits, kReceivers, kBaseUnits, kBaseUnits, kRemoteUnits,
                    g_receiverCount, g_baseUnitCount, g_remoteUnitCount);
        print("first", "connect", Phase{}, "nothing registered");
        print("first", "search", first, fixed);
        print("again", "connect", again, "no fixed wait");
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

void BM_GoingOnlineAgain(benchmark::State& state)
{
    offscreenApp("bench_GoingOnline");
    for (auto _ : state) {
        state.PauseTiming();
        const Installation installation;
        if (!installation.shipped()) {
            state.SkipWithError("the shipped files are not beside the benchmark");
            return;
        }
        auto frame = installation.startProgram(QSize(1400, 950));
        if (!frame) {
            state.SkipWithError("the frame was not created");
            return;
        }
        CXToolBar& bar = *frame->GetToolBar();
        bar.button(CXToolBar::kOnline)->click();
        if (g_online != 1 || g_receiverCount != kReceivers + kBaseUnits || g_baseUnitCount != kBaseUnits
            || g_remoteUnitCount != kRemoteUnits) {
            state.SkipWithError("the program did not go online with the whole system");
            return;
        }
        bar.button(CXToolBar::kOffline)->click();
        platform::pumpMessages(500);

        // The GUI thread's gaps: a 5 ms timer's longest interval between two timeouts.
        QElapsedTimer clock;
        qint64 last = 0, longestMs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, clock.elapsed() - last);
            last = clock.elapsed();
        });
        state.ResumeTiming();
        clock.start();
        tick.start(5);
        bar.button(CXToolBar::kOnline)->click();
        const double againS = double(clock.elapsed()) / 1000.0;
        tick.stop();
        longestMs = std::max(longestMs, clock.elapsed() - last);
        state.PauseTiming();
        if (g_online != 1) {
            state.SkipWithError("the program did not go online again");
            return;
        }
        std::printf("online again in the program's frame: %.2f s (goal < 15 s), the GUI thread's longest gap "
                    "%lld ms (goal < 100 ms)\n",
                    againS, static_cast<long long>(longestMs));
        std::fflush(stdout);
        state.counters["again_s"] = againS;
        state.counters["again_max_gap_ms"] = double(longestMs);
        g_online = 0;
        frame.reset(); // the socket windows close before the emulator stops
        platform::pumpMessages(500);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoingOnlineAgain)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsystem::runWithEmulatedSystem(argc, argv, "bench_GoingOnline", kModelDezM08CK);
}
