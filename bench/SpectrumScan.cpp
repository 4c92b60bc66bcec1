// One spectrum scan end to end: 8 emulated DEZ-M08CK receivers (in a child
// process) with one scan window each and no scan time of their own, the
// sleep box off. Reports the wall time against the sum of the sequence's
// own fixed delays for that run, and the program's CPU time.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one.
#include "DeviceBenchFrame.h"
#include "NetnsBench.h"

#include "config/Config.h"
#include "link/MMSocket.h"
#include "model/AddressTables.h"
#include "platform/Clock.h"
#include "spectrum/SpectrumScanSequence.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kReceivers = 8;

std::uint32_t receiverAddress(int n) { return devsim::ipv4(127, 0, 1, std::uint8_t(n + 2)); }

// The delays the sequence arms on its own (not the waits for replies) for N
// band-block receivers in one round, one window each, one pass, no sleep:
// start 1 + 1 + 100; per window 100 + 10 + 100 + 10 + 100 + 10 + 10 + 1 + 10,
// the last one 2000 instead of the final 10; two read passes of 10 + 1 per
// receiver with 10 between them; 10 + 10 to the restore; per receiver
// 100 + 14 x 10 + 10, the last one 1000 instead of the final 10.
std::uint32_t fixedDelayMs(int n)
{
    const std::uint32_t r = std::uint32_t(n);
    return 102 + r * 351 - 10 + 2000 + 2 * 11 * r + 10 + 20 + r * 250 - 10 + 1000;
}

class Display : public SpectrumScanDisplay {
public:
    explicit Display(QEventLoop& loop) : m_loop(loop) {}
    int windows = 0;
    void ScanStatus(const QString&) override {}
    void ScanProgress(int, int, bool) override {}
    void ScanButtonEnabled(bool) override {}
    void ScanWindowWritten(std::uint32_t, std::uint8_t, std::uint8_t, int) override { ++windows; }
    void ScanWindowsCleared() override {}
    void ScanFinished() override { m_loop.quit(); }

private:
    QEventLoop& m_loop;
};

void BM_SpectrumScanEightReceivers(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_SpectrumScan";
    char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    for (auto _ : state) {
        state.PauseTiming();
        resetDevices();
        BenchFrame frame;
        NoDialog caller;
        DeviceRegistration add(frame, caller, RegistrationPath::ManualAdd);
        std::vector<ScanTargetEntry> targets;
        for (int n = 0; n < kReceivers; ++n) {
            const std::uint32_t a = htonl(receiverAddress(n));
            add.RegisterReceiver(a, false, kModelDezM08CK);
            ScanTargetEntry e;
            e.address = a;
            e.repeatCount = 1;
            e.bandBlock = 1;
            e.band = 11;
            e.scanWriteFlag = 1;
            e.group = 1;
            e.firstChannel = 0;
            e.lastChannel = 23;
            targets.push_back(e);
        }
        frame.host.online = true;
        frame.host.duringSwitch = false;
        for (const auto& s : frame.sockets.ReceiverSockets())
            s->SetLinkLost(false);
        QEventLoop loop;
        Display display(loop);
        SpectrumScanSequence sequence(SpectrumScanSequence::Kind::Analyzer, frame, display);
        state.ResumeTiming();

        const double cpu0 = cpuSeconds();
        const std::uint32_t t0 = platform::tickCount();
        sequence.Begin(targets, false);
        loop.exec();
        const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;

        const double fixed = fixedDelayMs(kReceivers) / 1000.0;
        state.counters["wall_s"] = wall;
        state.counters["fixed_delays_s"] = fixed;
        state.counters["over_fixed_percent"] = 100.0 * (wall - fixed) / fixed;
        state.counters["cpu_s"] = cpu;
        std::printf("scan of %d receivers (%d windows written, failed %d): %.3f s wall, fixed delays %.3f s "
                    "(+%.1f%%), program CPU %.3f s\n",
                    kReceivers, display.windows, sequence.failed ? 1 : 0, wall, fixed, 100.0 * (wall - fixed) / fixed,
                    cpu);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_SpectrumScanEightReceivers)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([](devsim::NetEmulator& emu) {
        for (int n = 0; n < kReceivers; ++n)
            emu.addReceiver(receiverAddress(n), kModelDezM08CK).scanMs = 0;
    });
    if (!started) {
        std::fprintf(stderr, "bench_SpectrumScan: the emulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
