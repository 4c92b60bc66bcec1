// The device list of a full system (41 receivers, 14 of them portable in
// 14 base units, 9 remote units): a rebuild of the device tree, and one
// round of state texts over all 82 channels, which the status rows send up
// to 20 times a second.
#include "OffscreenApp.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/TreeDeviceForm.h"
#include "QuietLinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <QApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

QApplication& app() { return offscreenApp("bench_DeviceTree"); }

// The link of an online system at rest: online is set here and the other flags keep their
// defaults, so no device procedure is shown as running.
class OnlineLink final : public QuietLinkHost {
public:
    LinkFlags flags() const override
    {
        LinkFlags f;
        f.online = true;
        return f;
    }
};

// Plays both roles the tree form needs, the device frame and the host of the device list, and
// Frame() hands back this same object. The form therefore reaches its data, sockets and report
// through one System, which has to outlive it.
class System final : public DeviceFrame, public DeviceListHost {
public:
    // Builds the system in the data manager and in the address tables side by side. The address
    // tables are shared by the whole process, so they are cleared first and again in the
    // destructor; otherwise devices of one benchmark would still be listed in the next.
    System()
    {
        ClearDeviceAddresses();
        std::int32_t nextId = 0;
        NewReceiver details;
        details.inUse = 1;
        for (int i = 0; i < 41; ++i) {
            // Receivers 0 to 26 are fixed and 27 to 40 are portable, which gives 27 + 14 = 41.
            const bool portable = i >= 27;
            details.housedInBaseUnit = portable ? 1 : 0;
            details.modelCode = portable ? kModelDezH07CK : kModelDezM08CK;
            // Addresses are kept in network byte order. Receivers, base units and remote units
            // start at offsets 0x100, 0x200 and 0x300, so with at most 41 of a kind the ranges
            // never meet.
            const std::uint32_t a = htonl(0x0A000100u + std::uint32_t(i));
            // The loop does not step nextId itself; distinct channel ids depend on this call
            // moving it on.
            data.RegisterReceiver(a, nextId, nullptr, nullptr, details);
            AddDeviceAddress(kAddressReceiver, a);
            if (portable) {
                const std::uint32_t unit = htonl(0x0A000200u + std::uint32_t(i));
                BaseUnitRecord* b = data.Devices().RegisterBaseUnit(unit);
                // The slot has to hold the very value the receiver was registered under, byte
                // order included, because the address is what ties the two records together. Only
                // slot 0 is filled, so each base unit houses one receiver.
                b->slotAddresses[0] = a;
                b->slotUsed[0] = 1;
                AddDeviceAddress(kAddressBaseUnit, unit);
            }
        }
        for (int i = 0; i < 9; ++i) {
            const std::uint32_t a = htonl(0x0A000300u + std::uint32_t(i));
            data.Devices().RegisterRemoteUnit(a);
            AddDeviceAddress(kAddressRemoteUnit, a);
        }
    }
    ~System() override { ClearDeviceAddresses(); }

    // The benchmark's device list has no other panes or dialogs to reach.
    int PropertyListRowOf(std::int32_t) const override { return -1; }
    platform::Handle AlertViewerWnd() const override { return platform::kNoHandle; }
    bool IsReceiverScanning(std::uint32_t) const override { return false; }
    void SetOpenPopupMenu(QMenu*, platform::Handle) override {}
    void AddNewDevice() override {}
    void SearchDevices() override {}
    void RunSingleSettings(const SingleSettingRequest&) override {}
    void OpenPropertyWindow(const DevicePropertyRequest&) override {}

    // DeviceFrame
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return true; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void TakeOffline() override {}
    // DeviceListHost
    DeviceFrame& Frame() const override { return const_cast<System&>(*this); }
    platform::Handle PropertyListWnd() const override { return platform::kNoHandle; }
    SelectionFeed* Selection() const override { return nullptr; }
    platform::Handle SpectrumAnalyzerWnd() const override { return platform::kNoHandle; }
    platform::Handle SimpleStatusViewWnd() const override { return platform::kNoHandle; }
    StatusPageTarget* StatusPages() const override { return nullptr; }
    bool IsLoadingSettings() const override { return false; }
    void OnOnlineMonitoring() override {}

    // Declared before the sockets, which are built on a reference to it; destruction runs in
    // reverse, so the link also outlives them.
    OnlineLink link;
    CDataManager data;
    CMSocketManager sockets{link};
    DeviceProcessReport report;
};

void BM_RebuildDeviceTree(benchmark::State& state)
{
    app();
    System system;
    // Declared after the system it refers to, so it is destroyed first.
    CTreeDeviceForm form(system);
    form.resize(204, 700);
    for (auto _ : state)
        form.builder().RebuildDeviceTree(0);
    // With 82 channels this reports 82 + 41 receivers + 14 base units = 137; the 9 remote units
    // are not in the sum.
    state.counters["items"] = double(system.data.Devices().Channels().size() + 41 + 14);
}
BENCHMARK(BM_RebuildDeviceTree)->Unit(benchmark::kMillisecond);

void BM_StateTextRound(benchmark::State& state)
{
    app();
    System system;
    CTreeDeviceForm form(system);
    form.resize(204, 700);
    // The tree is filled once before the timed loop, so the rounds measure text changes on
    // existing rows and not the rebuild.
    form.builder().RebuildDeviceTree(0);
    // The ids are gathered beforehand to keep the walk over the channel records out of the
    // measured time.
    std::vector<std::int32_t> ids;
    for (const auto& channel : system.data.Devices().Channels())
        ids.push_back(channel->id);
    // Both strings are made before the loop, so no round pays for building one.
    const QString texts[2] = {QStringLiteral("SLEEP"), QStringLiteral("HH1")};
    int round = 0;
    for (auto _ : state) {
        // Rounds 0, 1, 2 send SLEEP, HH1, SLEEP. Repeating one text would let any check for an
        // unchanged text cut the work short.
        const QString& text = texts[round++ & 1]; // the text changes every round
        for (std::int32_t id : ids)
            form.SetChannelStateText(id, text);
    }
    state.counters["channels"] = double(ids.size());
}
BENCHMARK(BM_StateTextRound)->Unit(benchmark::kMicrosecond);

} // namespace
