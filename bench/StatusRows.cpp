// 82 "All tuners" rows taking the statuses of 41 receivers polled every
// 50 ms (1,640 statuses per second): conversion, snapshots and the notices
// to the panes, without painting. Target: under 2% of one core, about 12 us
// per status.
#include "OffscreenApp.h"
#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "common/StatusPartnerStandIns.h"

#include <QApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

namespace {
QApplication& app() { return offscreenApp("bench_StatusRows"); }

// Online, no socket windows: the rows convert and notify, nothing is sent to a device.
class BenchFrame : public DeviceFrame {
public:
    CDataManager data;
    // The override is const but callers need a writable manager, hence the cast; the benchmark's
    // frame object is itself not const.
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return nullptr; }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return true; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}
    DeviceProcessReport report;
};

void StatusesOfAFullSystem(benchmark::State& state)
{
    app();
    BenchFrame frame;
    StatusShellStandIn shell;
    StatusPagesStandIn pages;
    StatusPropertyListStandIn propertyList;
    StatusAlertViewerStandIn alertViewer;
    StatusRecorderStandIn recorder;
    StatusAnalyzerStandIn analyzer;
    StatusDeviceListStandIn deviceList;
    StatusContext context{&frame, &shell, &pages, &propertyList, &recorder, &analyzer, &deviceList};
    // Declared after everything its context points to, so it is destroyed before them.
    CQKBBaseForm page(context, 0);
    pages.pages.push_back(&page);

    std::int32_t nextId = 0;
    std::vector<ChannelRecord*> channels;
    for (int r = 0; r < 41; ++r) {
        const std::uint32_t address = htonl(0x0A000002u + std::uint32_t(r));
        ReceiverRecord* rx = frame.data.RegisterReceiver(address, nextId);
        rx->modelCode = kModelDezM08CK;
        rx->receiverBlock.channelPresence = 3;
        for (int c = 0; c < 2; ++c) {
            const std::int32_t id = rx->channelIds[c];
            // Rows and the channels list fill in the same order, which the timed loop relies on
            // when it pairs channels[i] with row i: receiver 3, channel 1 is row 7 and
            // channels[7].
            CQKBForm* row = page.GetRow(r * 2 + c);
            platform::sendMessage(row->handle(), WM_BIND_CHANNEL, address, id);
            platform::sendMessage(row->handle(), WM_CHANNEL_ACTIVATED);
            channels.push_back(frame.data.Devices().FindChannel(id));
        }
    }

    std::uint32_t tick = 0;
    for (auto _ : state) {
        // One simulated second: 20 polls of every receiver, each reaching both of its rows.
        for (int poll = 0; poll < 20; ++poll) {
            ++tick;
            for (std::size_t i = 0; i < channels.size(); ++i) {
                ChannelStatusBlock& s = channels[i]->channelStatus;
                // The steps are not multiples of their moduli, so all five fields change at every
                // tick. For row 0 at tick 1 this gives 47, 45, 13, 3 and 3511.
                s.rfLevelA = std::uint8_t(40 + (tick * 7 + i) % 60);
                s.rfLevelB = std::uint8_t(40 + (tick * 5 + i) % 60);
                s.afLevel = std::uint8_t((tick * 13 + i) % 80);
                s.status23 = std::uint8_t((tick * 3 + i) % 60);
                s.meterWord = std::uint16_t(3500 + (tick * 11 + i) % 1540);
                platform::sendMessage(page.GetRow(int(i))->handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED);
            }
        }
        state.PauseTiming();
        pages.simpleStatusViewer.clear();
        propertyList.window.clear();
        alertViewer.relabelled.clear();
        deviceList.stateTexts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20 * 82);
    // Seconds per million statuses: microseconds per status.
    state.counters["us_per_status"] = benchmark::Counter(double(state.iterations() * 20 * 82) / 1e6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// An iteration stands for one second of traffic, so 20 ms per iteration is 2% of a core: 20 ms /
// 1,640 is about 12.2 us.
BENCHMARK(StatusesOfAFullSystem)->Unit(benchmark::kMillisecond);
} // namespace
