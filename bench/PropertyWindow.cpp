// The receiver property window's live part: one transmitter pane paint (the
// skin images cached as pixmaps), and one second of a receiver polled every
// 50 ms with the window open, both panes repainting on every status.
// Targets: a paint under 1 ms; under 5% of one core. Opens sockets: runs only
// inside a private network namespace (re-executing itself when needed).
#include "DeviceBenchFrame.h"
#include "NetnsBench.h"
#include "OffscreenApp.h"

#include "config/Config.h"
#include "devconfig/Property_RUV.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

namespace {
QApplication& app() { return offscreenApp("bench_PropertyWindow"); }

const std::uint32_t kEmulatedReceiver = devsim::ipv4(127, 0, 0, 2);

struct BenchShell : PropertyWindowShell {
    QString FormatGpChLabel(int, int, int g, int c) override
    {
        return QStringLiteral("A1 %1-%2~470.%3").arg(g).arg(c).arg(c * 25, 3, 10, QLatin1Char('0'));
    }
    bool IsSettingLockOn() const override { return false; }
    bool RunSettingLockAccess(QWidget*) override { return true; }
    void SetReceiverLabel(std::uint32_t, const QString&) override {}
    void SetBaseUnitLabel(std::uint32_t, const QString&) override {}
    void SetChannelLabel(std::int32_t, const QString&) override {}
    bool IsReceiverScanning(std::uint32_t) const override { return false; }
    bool IsSpectrumAnalyzerVisible() const override { return false; }
    bool RowQualityHistory(std::int32_t, std::deque<int>& h, int& counter) const override
    {
        h = {3, 5, 8, 9, 12, 14, 10, 7, 6, 4, 2};
        counter = 0;
        return true;
    }
};

struct Setup {
    OnlineFrame frame; // the receiver registered without a socket window: nothing goes to a device
    BenchShell shell;
    std::uint32_t address = htonl(0x0A000002u);
    ReceiverRecord* rx = nullptr;
    PropertyWindowContext context;
    Setup()
    {
        std::int32_t nextId = 0;
        rx = frame.data.RegisterReceiver(address, nextId);
        rx->modelCode = kModelDezM08CK;
        rx->receiverBlock.channelPresence = 3;
        // The records are packed: read the ids by value, not by reference.
        for (const std::int32_t id : {rx->channelIds[0], rx->channelIds[1]}) {
            ChannelRecord* ch = frame.data.Devices().FindChannel(id);
            ch->channelStatus.channelAlerts = 0x0D;
            ch->channelStatus.rfLevelA = 62;
            ch->channelStatus.rfLevelB = 48;
            ch->channelStatus.afLevel = 6;
            ch->transmitterSettings.batteryValid = 1;
            ch->transmitterSettings.rfPower = 0x4000;
            ch->transmitterStatus.rfRemoteState = 1;
            ch->transmitterStatus.linkQuality = 70;
        }
        context.frame = &frame;
        context.shell = &shell;
    }
    void vary(int tick)
    {
        for (const std::int32_t id : {rx->channelIds[0], rx->channelIds[1]}) {
            ChannelStatusBlock& s = frame.data.Devices().FindChannel(id)->channelStatus;
            s.afLevel = std::uint8_t((tick * 7) % 60);
            s.rfLevelA = std::uint8_t(40 + tick % 40);
            s.meterWord = std::uint16_t(3500 + (tick * 37) % 1500);
        }
    }
};

void TransmitterPanePaint(benchmark::State& state)
{
    app();
    Setup s;
    CProperty_RUV pane(s.context, nullptr);
    pane.resize(263, 102);
    platform::sendMessage(pane.handle(), WM_BIND_CHANNEL, s.address, s.rx->channelIds[0]);
    QPixmap target(263, 102);
    {
        QPainter warm(&target);
        pane.Draw(warm); // the images load once
    }
    int tick = 0;
    for (auto _ : state) {
        s.vary(++tick);
        QPainter p(&target);
        pane.Draw(p);
    }
}
BENCHMARK(TransmitterPanePaint)->Unit(benchmark::kMicrosecond);

// One simulated second: 20 statuses, each repainting both shown panes. The
// time per iteration is the share of one core (10 ms = 1%).
void WindowOpenPolledEvery50ms(benchmark::State& state)
{
    app();
    Setup s;
    CQKVProPertyDlg dlg(s.context);
    dlg.SetTargetDevice(s.address);
    dlg.SetTitle({});
    dlg.SetChannelIds(s.rx->channelIds[0], s.rx->channelIds[1]);
    dlg.show();
    QCoreApplication::processEvents();
    int tick = 0;
    for (auto _ : state) {
        for (int poll = 0; poll < 20; ++poll) {
            s.vary(++tick);
            for (int c = 0; c < 2; ++c)
                platform::sendMessage(dlg.transmitterPane(c)->handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED, 0, 0);
            QCoreApplication::processEvents();
        }
    }
}
BENCHMARK(WindowOpenPolledEvery50ms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window open on the emulated receiver (in a child process), which the
// link polls every 50 ms; the program's whole CPU time per second of it.
void WindowOpenOnEmulatedReceiver(benchmark::State& state)
{
    app();
    const char* secondsText = std::getenv("DEZ_PROPWIN_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 10;
    g_statusInterval = 50;
    for (auto _ : state) {
        Setup s;
        s.address = htonl(kEmulatedReceiver);
        std::int32_t nextId = 100;
        s.rx = s.frame.data.RegisterReceiver(s.address, nextId);
        s.rx->modelCode = kModelDezM08CK;
        auto socket = std::make_unique<CMMSocket>(s.frame.data, s.frame.host, s.address);
        socket->SetLinkLost(false);
        CMMSocket* w = s.frame.sockets.AddReceiverSocket(std::move(socket));
        CQKVProPertyDlg dlg(s.context);
        dlg.SetTargetDevice(s.address);
        dlg.SetTitle({});
        dlg.SetChannelIds(s.rx->channelIds[0], s.rx->channelIds[1]);
        dlg.show();
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        platform::pumpMessages(500);
        const double c0 = cpuSeconds();
        const std::uint32_t t0 = platform::tickCount();
        platform::pumpMessages(std::uint32_t(seconds) * 1000);
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
        state.counters["cpu_percent_of_core"] = 100.0 * (cpuSeconds() - c0) / wall;
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        dlg.close();
        s.frame.sockets.RemoveAllReceiverSockets();
    }
}
BENCHMARK(WindowOpenOnEmulatedReceiver)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    if (!emulator.start([](devsim::NetEmulator& emu) { emu.addReceiver(kEmulatedReceiver, kModelDezM08CK); })) {
        std::fprintf(stderr, "bench_PropertyWindow: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
