// The status viewer under a full system's traffic: 41 emulated receivers
// polled every 50 ms, the "All tuners" page shown with its 82 rows and every
// column on, offscreen. Reports the UI thread's CPU time with the page shown
// against the link alone (targets: conversion and drawing under 10% of one
// core on top of the link's own), the time of one 1002-pixel row repaint
// (under 1 ms), and what 17 pages cost over 7 (under 1 MB).
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
// DEZ_STATUSTRAFFIC_SECONDS sets each measured phase (30 s by default).
#include "NetnsBench.h"
#include "StatusBenchSetup.h"
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devsim/NetEmulator.h"
#include "link/LinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "common/StatusPartnerStandIns.h"
#include "status/StatusViewForm.h"

#include <QApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kReceivers = 41;

using namespace statusbench;
using Partners = statusbench::Partners<StatusShellStandIn>;

QApplication& app() { return offscreenApp("bench_StatusTraffic"); }

double uiThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// UI-thread CPU per second of wall time over `seconds`, the stand-ins emptied every second.
double measure(int seconds, Partners& partners)
{
    const double c0 = uiThreadSeconds();
    const std::uint32_t t0 = platform::tickCount();
    for (int s = 0; s < seconds; ++s) {
        platform::pumpMessages(1000);
        partners.forget();
    }
    const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    return (uiThreadSeconds() - c0) / wall;
}

void BM_StatusViewerUnderFullTraffic(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        resetDevices();
        g_statusInterval = 50;
        devsim::NetEmulator emu;
        for (int i = 0; i < kReceivers; ++i) {
            devsim::ReceiverModel& m = emu.addReceiver(receiverAddress(i), 4, "1.10");
            std::lock_guard lock(m.mutex());
            m.setChannelPresence(3);
        }
        std::string error;
        if (!emu.start(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        OnlineFrame frame;
        Partners partners;
        connectReceivers(frame, kReceivers);
        const int seconds = phaseSeconds("DEZ_STATUSTRAFFIC_SECONDS");
        platform::pumpMessages(1000);
        const double linkOnly = measure(seconds, partners);

        const StatusContext context = partners.context(frame);
        auto viewer = std::make_unique<CStatusViewForm>(context);
        platform::sendMessage(viewer->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0xFFFF);
        platform::sendMessage(viewer->handle(), WM_REBUILD_ALL_TUNERS);
        viewer->resize(1280, 82 * 25 + 90);
        viewer->show();
        platform::pumpMessages(1000);
        int bound = 0;
        for (int r = 0; r < CQKBBaseForm::kRowCount; ++r)
            bound += viewer->FindPage(0)->GetRow(r)->isBound();
        const double withViewer = measure(seconds, partners);

        state.counters["rows_bound"] = bound;
        state.counters["ui_cpu_link_only_percent"] = 100.0 * linkOnly;
        state.counters["ui_cpu_with_viewer_percent"] = 100.0 * withViewer;
        state.counters["viewer_extra_percent"] = 100.0 * (withViewer - linkOnly);
        std::printf("%d s each: UI thread %.2f%% of one core for the link alone, %.2f%% with page 0 shown "
                    "(%d rows): conversion and drawing %.2f%%\n",
                    seconds, 100.0 * linkOnly, 100.0 * withViewer, bound, 100.0 * (withViewer - linkOnly));
        std::fflush(stdout);
        viewer.reset();
        frame.sockets.RemoveAllReceiverSockets();
        emu.stop();
    }
}
BENCHMARK(BM_StatusViewerUnderFullTraffic)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One bound row, every column on, repainted 1002 pixels wide.
void BM_RowRepaint1002(benchmark::State& state)
{
    app();
    resetDevices();
    OnlineFrame frame;
    Partners partners;
    const std::uint32_t a = htonl(devsim::ipv4(10, 0, 0, 2));
    ReceiverRecord* rx = registerReceiver(frame.data, a);
    const StatusContext context = partners.context(frame);
    CStatusViewForm viewer(context);
    platform::sendMessage(viewer.handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0xFFFF);
    platform::sendMessage(viewer.handle(), WM_REBUILD_ALL_TUNERS);
    viewer.resize(1280, 400);
    viewer.show();
    platform::pumpMessages(300);
    CQKBForm* row = viewer.FindPage(0)->GetRow(0);
    ChannelRecord* ch = frame.data.Devices().FindChannel(rx->channelIds[0]);
    ch->channelStatus.afLevel = 5;
    ch->transmitterSettings.batteryValid = 1;
    ch->transmitterStatus.rfRemoteState = 1;
    int tick = 0;
    for (auto _ : state) {
        ch->channelStatus.rfLevelA = std::uint8_t(40 + tick++ % 60);
        platform::sendMessage(row->handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED); // converts and repaints
        viewer.FindPage(0)->repaint(QRect(row->pos(), QSize(1002, CQKBForm::kHeight))); // the page paints its rows
        partners.forget();
    }
    state.counters["painted"] = row->lastPaint().painted ? 1 : 0;
}
BENCHMARK(BM_RowRepaint1002)->Unit(benchmark::kMicrosecond);

std::size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// What ten more pages cost: 17 pages against the 7 of a new viewer.
void BM_SeventeenPagesOverSeven(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        resetConfiguration();
        OnlineFrame frame;
        Partners partners;
        const StatusContext context = partners.context(frame);
        CStatusViewForm viewer(context);
        viewer.resize(1280, 700);
        viewer.show();
        platform::pumpMessages(200);
        const std::size_t seven = heapInUse();
        viewer.SetPageCount(17);
        platform::pumpMessages(200);
        const std::size_t seventeen = heapInUse();
        state.counters["extra_KiB"] = double(seventeen - seven) / 1024.0;
        std::printf("17 pages over 7: %.1f KiB more heap\n", double(seventeen - seven) / 1024.0);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_SeventeenPagesOverSeven)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
