// The detailed viewer's frames under a full system's statuses, in this
// thread alone: the "All tuners" page shown offscreen with its 82 rows, a
// round of statuses (one per channel, as a round of polls of 41 receivers
// brings) followed by the page's frame and its paint, twenty rounds a
// simulated second. No network and no timer decides what is painted, so a
// count of instructions (valgrind --tool=callgrind
// --toggle-collect='*measuredSecond*') compares one build with another
// where CPU time on a shared machine cannot. With every column ticked and
// with the shipped setting (the number and the transmitter name: nothing a
// status changes is on screen).
#include "StatusBenchSetup.h"

#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusViewForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace statusbench;
using Partners = statusbench::Partners<StatusShellStandIn>;

constexpr int kReceivers = 41;
constexpr int kRoundsPerSecond = 20;

// Counts the page's paints and their regions' rectangles.
class PaintCounter : public QObject {
public:
    int paints = 0;
    long long rects = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            rects += static_cast<QPaintEvent*>(e)->region().rectCount();
        }
        return false;
    }
};

struct Channel {
    ChannelRecord* record;
    CQKBForm* row;
};

// A status per channel as a device sends them: RF levels that wander a
// little, an AF level that moves with the voice, the trend's meter word
// stepping now and then; the same sequence in every run.
void nextStatus(ChannelRecord& ch, std::uint32_t tick, std::size_t i)
{
    ChannelStatusBlock& s = ch.channelStatus;
    const std::uint32_t n = tick * 2654435761u + std::uint32_t(i) * 40503u;
    s.rfLevelA = std::uint8_t(60 + (n >> 7) % 9);
    s.rfLevelB = std::uint8_t(58 + (n >> 11) % 9);
    s.afLevel = std::uint8_t((n >> 3) % 70);
    s.status23 = s.afLevel;
    if ((n >> 17) % 4 == 0)
        s.meterWord = std::uint16_t(3500 + (tick * 11 + i) % 1540);
}

// One simulated second: each round's statuses, the frame, the paint.
__attribute__((noinline)) void simulatedSecond(std::vector<Channel>& channels, CQKBBaseForm& page,
                                               std::uint32_t& tick)
{
    for (int round = 0; round < kRoundsPerSecond; ++round) {
        ++tick;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            nextStatus(*channels[i].record, tick, i);
            platform::sendMessage(channels[i].row->handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED);
        }
        // The frame as its timer would run it, then the paint it asked for.
        if (page.stopTimer(StatusPageFrames::kTimerFrame))
            page.frames().paintFrame();
        QCoreApplication::sendPostedEvents();
    }
}

// The seconds measured, apart from the first (which paints every row whole).
__attribute__((noinline)) void measuredSecond(std::vector<Channel>& channels, CQKBBaseForm& page, std::uint32_t& tick)
{
    simulatedSecond(channels, page, tick);
}

void frames(benchmark::State& state, std::uint16_t word)
{
    offscreenApp("bench_StatusFrames");
    resetDevices();
    OnlineFrame frame;
    Partners partners;
    for (int r = 0; r < kReceivers; ++r)
        registerReceiver(frame.data, htonl(receiverAddress(r)));
    const StatusContext context = partners.context(frame);
    CStatusViewForm viewer(context);
    platform::sendMessage(viewer.handle(), WM_DISPLAY_SETTING_PREVIEW, 0, word);
    platform::sendMessage(viewer.handle(), WM_REBUILD_ALL_TUNERS);
    viewer.resize(1280, CQKBBaseForm::kRowCount * CQKBForm::kHeight + 90);
    viewer.show();
    platform::pumpMessages(300);
    CQKBBaseForm& page = *viewer.FindPage(0);
    std::vector<Channel> channels;
    for (int r = 0; r < CQKBBaseForm::kRowCount; ++r) {
        CQKBForm* row = page.GetRow(r);
        if (ChannelRecord* ch = row->isBound() ? row->binding().channel() : nullptr) {
            ch->transmitterSettings.batteryValid = 1;
            ch->transmitterSettings.battery = 5;
            ch->transmitterStatus.rfRemoteState = 1;
            channels.push_back({ch, row});
        }
        platform::sendMessage(row->handle(), WM_CHANNEL_ACTIVATED);
    }
    PaintCounter paints;
    page.installEventFilter(&paints);
    std::uint32_t tick = 0;
    simulatedSecond(channels, page, tick); // every row painted once whole
    paints.paints = 0;
    paints.rects = 0;
    for (auto _ : state) {
        measuredSecond(channels, page, tick);
        state.PauseTiming();
        partners.forget();
        state.ResumeTiming();
    }
    const double seconds = double(state.iterations());
    state.counters["rows"] = double(channels.size());
    state.counters["paints_per_s"] = double(paints.paints) / seconds;
    state.counters["rects_per_paint"] = paints.paints ? double(paints.rects) / paints.paints : 0.0;
    state.counters["us_per_status"] = benchmark::Counter(seconds * kRoundsPerSecond * double(channels.size()) / 1e6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FramesEveryColumn(benchmark::State& state) { frames(state, 0xFFFF); }
BENCHMARK(BM_FramesEveryColumn)->Unit(benchmark::kMillisecond);

void BM_FramesShippedSetting(benchmark::State& state) { frames(state, 5); }
BENCHMARK(BM_FramesShippedSetting)->Unit(benchmark::kMillisecond);

} // namespace
