// The all-devices load over 41 emulated DEZ-M08CK receivers: a mode-0 run
// (compare and send phases) and a mode-1 run (with the transmitter phase,
// both channels of every receiver with a linked transmitter), each reporting the wall time,
// the transactions handed to the link and the program's CPU time. The
// mode-1 time is set by the pauses the sequence itself makes (about 19 s a
// receiver); DEZ_LOADALL_MODE1_RECEIVERS loads only the first N of them.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator runs in a child process, so the CPU time measured is the program's.
#include "DeviceBenchFrame.h"
#include "OffscreenApp.h"
#include "NetnsBench.h"

#include "config/Config.h"
#include "devsim/ReceiverModel.h"
#include "link/MMSocket.h"
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadSettings.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/AddressTables.h"
#include "platform/Clock.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kReceivers = 41;

std::uint32_t receiverAddress(int n) { return devsim::ipv4(127, 0, 2, std::uint8_t(n + 2)); }

// The link works while a load runs, online or not.
class LoadHost : public QuietLinkHost {
public:
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.loadingSettings = true;
        return f;
    }
};

class LoadFrame : public DeviceFrame, public LoadSettingsFrame {
public:
    LoadHost host;
    CDataManager data;
    CMSocketManager sockets{host};
    DeviceProcessReport report;
    LoadCheckTable checks;
    int mode = 0;

    ~LoadFrame() override { sockets.RemoveAllReceiverSockets(); }
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return false; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}

    DeviceFrame& Devices() override { return *this; }
    LoadCheckTable& GetLoadCheckTable() override { return checks; }
    platform::Handle GetPropertyListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    int GetLoadMode() const override { return mode; }
    void ClearOnline() override {}
    void SetBusy() override {}
    QString GetSingleSettingFileName() const override { return {}; }
    void SetChannelLabel(std::int32_t, const QString&) override {}
    LoadSocket FindLoadSocket(std::uint32_t address, bool baseUnit) override
    {
        return FindLoadSocketOf(&sockets, address, baseUnit);
    }
};

void runLoad(benchmark::State& state, int mode)
{
    offscreenApp("bench_LoadAll");
    platform::ModalSeam::Script answers([](QDialog&) { return 2; }); // the summary's question: stay offline

    const char* limit = std::getenv("DEZ_LOADALL_MODE1_RECEIVERS");
    const int receivers = mode == 1 && limit ? std::clamp(std::atoi(limit), 1, kReceivers) : kReceivers;
    for (auto _ : state) {
        resetDevices();
        LoadFrame frame;
        frame.mode = mode;
        for (int n = 0; n < receivers; ++n) {
            const std::uint32_t a = htonl(receiverAddress(n));
            ReceiverRecord* rx = frame.data.RegisterReceiver(a, g_nextChannelId);
            rx->modelCode = kModelDezM08CK;
            rx->destinationCode = devsim::plan::destinationOf(kModelDezM08CK); // what the emulated receivers report
            // Both channels' transmitters are linked and of the type the emulated ones report.
            const devsim::ReceiverModel::TransmitterInfo info;
            for (const std::int32_t id : rx->channelIds) {
                ChannelRecord& ch = *frame.data.Devices().FindChannel(id);
                ch.transmitterStatus.rfRemoteState = 1;
                TransmitterTypeBlock& t = ch.transmitterType;
                t.rfPowerCount = std::uint8_t(info.rfPower.size());
                t.rfPowerEntries = info.rfPower;
                t.inputLevel = info.inputLevel;
                t.attStep = info.attStep;
                t.attMax = info.attMax;
                t.attMin = info.attMin;
                t.lcfCount = std::uint8_t(info.lcf.size());
                t.lcfEntries = info.lcf;
                t.phantom = 2;
            }
            AddDeviceAddress(kAddressReceiver, a);
            auto s = std::make_unique<CMMSocket>(frame.data, frame.host, a);
            s->SetLinkLost(false);
            frame.sockets.AddReceiverSocket(std::move(s));
        }
        const double cpu0 = cpuSeconds();
        const std::uint32_t t0 = platform::tickCount();
        CLoadSettings load(frame);
        load.OnInitDialog();
        while (load.result() == 0)
            platform::pumpMessages(5);
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        const int transactions = load.run().engine().RequestCount();
        state.counters["wall_s"] = wall;
        state.counters["transactions"] = transactions;
        state.counters["cpu_s"] = cpu;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["receivers"] = receivers;
        state.counters["s_per_receiver"] = wall / receivers;
        std::printf("mode %d load of %d receivers: %.2f s wall, %d transactions, program CPU %.2f s (%.1f%% of one "
                    "core), ended %s\n",
                    mode, receivers, wall, transactions, cpu, 100.0 * cpu / wall,
                    load.run().GoesOnline() ? "loaded" : "with settings not applied");
        if (!load.run().Findings().Summary().isEmpty())
            std::printf("the load's summary:\n%s\n", qPrintable(load.run().Findings().Summary()));
        std::fflush(stdout);
        if (!load.run().GoesOnline())
            state.SkipWithError("the load ended with settings not applied");
    }
}

void BM_LoadAllReceivers(benchmark::State& state) { runLoad(state, 0); }
void BM_LoadAllWithTransmitters(benchmark::State& state) { runLoad(state, 1); }
BENCHMARK(BM_LoadAllReceivers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LoadAllWithTransmitters)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        for (int n = 0; n < kReceivers; ++n) {
            devsim::ReceiverModel& rx = emu.addReceiver(receiverAddress(n), kModelDezM08CK);
            for (int ch = 0; ch < 2; ++ch) {
                rx.setTransmitterLink(ch, true);
                rx.channels[std::size_t(ch)].txStatus[3] = 1;
            }
        }
    });
    if (!started) {
        std::fprintf(stderr, "bench_LoadAll: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
