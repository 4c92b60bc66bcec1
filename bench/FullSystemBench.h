#pragma once
// The emulated system the device-procedure benchmarks run against: 27
// receivers (DEZ-M08C unless told), 14 base units with one portable receiver
// each and 9 remote units, served by the emulator in a child process inside
// a private network.
#include "DeviceBenchFrame.h"
#include "NetnsBench.h"
#include "OffscreenApp.h"

#include "devices/DeviceProcessDialog.h"
#include "model/DeviceCodes.h"
#include "platform/Adapters.h"
#include "platform/ModalSeam.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace benchsystem {

constexpr int kReceivers = 27, kBaseUnits = 14, kRemoteUnits = 9;

inline std::uint32_t receiverAddress(int n) { return devsim::ipv4(127, 0, 1, std::uint8_t(n + 2)); }
inline std::uint32_t baseUnitAddress(int n) { return devsim::ipv4(127, 0, 2, std::uint8_t(n + 2)); }
inline std::uint32_t slotAddress(int n) { return devsim::ipv4(127, 0, 3, std::uint8_t(n + 2)); }
inline std::uint32_t remoteUnitAddress(int n) { return devsim::ipv4(127, 0, 4, std::uint8_t(n + 2)); }

// The search on the loopback's one host address; its dialogs run, and any
// report or message is answered at once.
struct SearchSetting {
    platform::Adapters::TestList adapters{{{devsim::ipv4(127, 0, 0, 1), devsim::ipv4(255, 0, 0, 0)}}};
    platform::ModalSeam::Script script{
        [](QDialog& d) { return dynamic_cast<DeviceProcessDialog*>(&d) ? d.exec() : 1; }};
};

// Runs `run` once per iteration with a fresh frame that has nothing
// registered, in the offscreen application with the search setting. Timing
// is paused when `run` starts: it resumes it once its own set-up is done.
template <class Run>
void eachFreshFrame(benchmark::State& state, const char* name, Run run)
{
    offscreenApp(name);
    const SearchSetting setting;
    for (auto _ : state) {
        state.PauseTiming();
        resetDevices();
        BenchFrame frame;
        run(frame);
    }
}

// The full system with fixed receivers of the given model.
inline void addFullSystem(devsim::NetEmulator& emu, std::uint8_t receiverModel)
{
    for (int n = 0; n < kReceivers; ++n)
        emu.addReceiver(receiverAddress(n), receiverModel);
    for (int n = 0; n < kBaseUnits; ++n)
        emu.addBaseUnit(baseUnitAddress(n), {slotAddress(n), 0, 0});
    for (int n = 0; n < kRemoteUnits; ++n)
        emu.addRemoteUnit(remoteUnitAddress(n));
}

// Starts the system, then runs the program's registered benchmarks.
inline int runWithEmulatedSystem(int argc, char** argv, const char* name, std::uint8_t receiverModel = kModelDezM08C)
{
    benchnet::enterPrivateNetwork(argc, argv, DEZ_NETNS_RUN);
    benchnet::EmulatorProcess emulator;
    const bool started = emulator.start([&](devsim::NetEmulator& emu) { addFullSystem(emu, receiverModel); });
    if (!started) {
        std::fprintf(stderr, "%s: the emulator did not start\n", name);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsystem
