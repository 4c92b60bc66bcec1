// The simple status viewer as the main display under a full system's
// traffic: 41 emulated receivers polled every 50 ms feed the 82 rows of the
// "All tuners" page, and the grid shows all 82 panels in Large, offscreen.
// Reports the process's CPU time (user + system) with the grid shown against
// the link and the status rows alone (target: under 10% of one core), and the
// timer events the grid and its panels receive per second (under 100).
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator serves from a child process, so the CPU time is the program's.
// DEZ_SIMPLESTATUSVIEWER_SECONDS sets each measured phase (30 s by default).
#include "NetnsBench.h"
#include "StatusBenchSetup.h"
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/SimpleStatusLayout.h"
#include "status/SimpleStatusViewForm.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusMessages.h"
#include "common/StatusPartnerStandIns.h"
#include "status/StatusViewForm.h"

#include <QApplication>
#include <QEvent>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kReceivers = 41;
constexpr int kLarge = 2;

using namespace statusbench;

QApplication& app() { return offscreenApp("bench_SimpleStatusViewer"); }

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The main frame's services; the rows find the simple viewer through it.
class BenchShell final : public StatusShell {
public:
    platform::Handle simpleViewer = platform::kNoHandle;
    QString FormatGpChLabel(int, int, int, int) override { return {}; }
    void SetOpenPopupMenu(QMenu*, platform::Handle) override {}
    void CloseOpenPopupMenu() override {}
    void RunReceiverProperty(const ReceiverPropertyRequest&) override {}
    std::int64_t CurrentSecond() const override { return std::int64_t(platform::tickCount() / 1000); }
    int TrackPopupMenu(QMenu&) override { return 0; }
    int BlinkPhase(int m) const override { return m > 0 ? int(platform::tickCount() / 500) % (m + 1) : 0; }
    void ResetReceiverBand(std::uint32_t) override {}
    platform::Handle SimpleStatusViewerHandle() const override { return simpleViewer; }
    bool SimpleStatusViewerShown() const override { return true; }
    bool IsLoadingSettings() const override { return false; }
};

// Counts the timer events of the whole process and of the simple viewer: the
// grid, its panels and their children, any Qt timer inside the grid's
// storage, and the grid's own timer ticks, which come through the thread's
// timer table (CountedGrid).
class TimerCounter : public QObject {
public:
    const QObject* viewer = nullptr;
    std::size_t viewerBytes = 0;
    long all = 0, ofViewer = 0, paints = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Paints of the viewer's widgets, to tell where its time goes.
        if (event->type() == QEvent::Paint && viewer && belongs(watched))
            ++paints;
        if (event->type() != QEvent::Timer)
            return false;
        ++all;
        if (viewer && belongs(watched))
            ++ofViewer;
        return false;
    }

private:
    bool belongs(const QObject* o) const
    {
        const auto* base = reinterpret_cast<const char*>(viewer);
        const auto* at = reinterpret_cast<const char*>(o);
        if (at >= base && at < base + viewerBytes)
            return true;
        for (; o; o = o->parent())
            if (o == viewer)
                return true;
        return false;
    }
};

// The simple viewer as the program makes it, its timer ticks counted.
class CountedGrid final : public CSimpleStatusViewForm {
public:
    CountedGrid(const StatusContext& context, TimerCounter& counter) : CSimpleStatusViewForm(context), m_counter(counter)
    {
    }

protected:
    void onTimer(int id) override
    {
        ++m_counter.ofViewer;
        CSimpleStatusViewForm::onTimer(id);
    }

private:
    TimerCounter& m_counter;
};

struct Phase {
    double cpu = 0;          // process CPU per second of wall time
    double timers = 0;       // timer events per second, whole process
    double viewerTimers = 0; // of the simple viewer
    double paints = 0;       // paint events of the simple viewer's widgets
};

Phase measure(int seconds, Partners<BenchShell>& partners, TimerCounter& counter)
{
    counter.all = counter.ofViewer = counter.paints = 0;
    const double c0 = processSeconds();
    const std::uint32_t t0 = platform::tickCount();
    for (int s = 0; s < seconds; ++s) {
        platform::pumpMessages(1000);
        partners.forget();
    }
    const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    Phase p;
    p.cpu = (processSeconds() - c0) / wall;
    p.timers = double(counter.all) / wall;
    p.viewerTimers = double(counter.ofViewer) / wall;
    p.paints = double(counter.paints) / wall;
    return p;
}

void BM_SimpleViewerUnderFullTraffic(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        resetDevices();
        g_statusInterval = 50;
        g_mainDisplay = 1;
        OnlineFrame frame;
        Partners<BenchShell> partners;
        connectReceivers(frame, kReceivers);
        // The status rows convert every status; the viewer is not shown in
        // the simple main display.
        const StatusContext context = partners.context(frame);
        auto statusViewer = std::make_unique<CStatusViewForm>(context);
        platform::sendMessage(statusViewer->handle(), WM_REBUILD_ALL_TUNERS);
        TimerCounter counter;
        app().installEventFilter(&counter);

        const int seconds = phaseSeconds("DEZ_SIMPLESTATUSVIEWER_SECONDS");
        platform::pumpMessages(1000);
        const Phase base = measure(seconds, partners, counter);

        auto grid = std::make_unique<CountedGrid>(context, counter);
        counter.viewer = grid.get();
        counter.viewerBytes = sizeof(CountedGrid);
        grid->Create();
        grid->SetScale(kLarge);
        // Wide and tall enough that every panel is on screen.
        const int columns = 6;
        const int width = columns * (SimplePanelWidth(kLarge) + 16) + 20;
        grid->resize(width, 200);
        grid->show();
        platform::pumpMessages(100);
        partners.shell.simpleViewer = grid->handle();
        platform::sendMessage(grid->handle(), WM_SSV_RELAYOUT);
        const int rows = (CSimpleStatusViewForm::kSlots + grid->Columns() - 1) / grid->Columns();
        grid->resize(width, rows * (grid->Panel(0).Rect().height() + 32) + 20);
        platform::pumpMessages(1000);
        int bound = 0;
        for (int s = 0; s < CSimpleStatusViewForm::kSlots; ++s)
            bound += grid->Panel(s).IsBound() && grid->Panel(s).IsShown();
        const Phase with = measure(seconds, partners, counter);
        int live = 0;
        for (int s = 0; s < CSimpleStatusViewForm::kSlots; ++s)
            live += grid->Panel(s).IsLive() && !grid->Histories(s).scale[kLarge].empty();
        app().removeEventFilter(&counter);

        state.counters["panels_shown"] = bound;
        state.counters["panels_live"] = live;
        state.counters["scale"] = grid->Scale();
        state.counters["cpu_base_percent"] = 100.0 * base.cpu;
        state.counters["cpu_with_viewer_percent"] = 100.0 * with.cpu;
        state.counters["viewer_cpu_percent"] = 100.0 * (with.cpu - base.cpu);
        state.counters["viewer_timer_events_per_s"] = with.viewerTimers;
        state.counters["viewer_paints_per_s"] = with.paints;
        state.counters["process_timer_events_per_s_base"] = base.timers;
        state.counters["process_timer_events_per_s_with"] = with.timers;
        std::printf("%d receivers at 50 ms, %d s each: process %.2f%% of one core without the simple viewer, "
                    "%.2f%% with %d panels in Large (%d live): the viewer %.2f%%\n"
                    "timer events per second: the viewer %.1f; the process %.1f without it, %.1f with it; "
                    "the viewer's widgets painted %.0f times a second\n",
                    kReceivers, seconds, 100.0 * base.cpu, 100.0 * with.cpu, bound, live,
                    100.0 * (with.cpu - base.cpu), with.viewerTimers, base.timers, with.timers, with.paints);
        std::fflush(stdout);
        partners.shell.simpleViewer = platform::kNoHandle;
        grid.reset();
        statusViewer.reset();
        frame.sockets.RemoveAllReceiverSockets();
    }
}
BENCHMARK(BM_SimpleViewerUnderFullTraffic)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        for (int i = 0; i < kReceivers; ++i) {
            devsim::ReceiverModel& m = emu.addReceiver(receiverAddress(i), 4, "1.10");
            std::lock_guard lock(m.mutex());
            m.setChannelPresence(3);
        }
    });
    if (!started) {
        std::fprintf(stderr, "bench_SimpleStatusViewer: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
