// The receiver property window's live part: one transmitter pane paint (the
// skin images cached as pixmaps), and one second of a receiver polled every
// 50 ms with the window open, both panes repainting on every status.
// Targets: a paint under 1 ms; under 5% of one core (the second's CPU time
// below 50 ms).
#include "devconfig/Property_RUV.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

namespace {
QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_PropertyWindow";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

class OnlineHost : public LinkHost {
public:
    LinkFlags flags() const override { return {}; }
};

// Online, the receiver registered without a socket window: nothing goes to a device.
class BenchFrame : public DeviceFrame {
public:
    OnlineHost host;
    CDataManager data;
    CMSocketManager sockets{host};
    DeviceProcessReport report;
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return true; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
};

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
    int FirstPageRowOf(std::int32_t) const override { return -1; }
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
    BenchFrame frame;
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
        for (std::int32_t id : rx->channelIds) {
            ChannelRecord* ch = frame.data.FindChannel(id);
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
        for (std::int32_t id : rx->channelIds) {
            ChannelStatusBlock& s = frame.data.FindChannel(id)->channelStatus;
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
} // namespace
