// The frequency graphs: the spectrum graph over the widest region with every
// grid column in both layers, 82 receiver ticks and 20 other devices, at two
// plot widths; the adviser's graph with every channel of the region listed;
// and one paint of a canvas that only blits its picture.
#include "OffscreenApp.h"
#include "chplan/CPA_Graph.h"
#include "chplan/ChannelPlanAdviserModel.h"
#include "config/Config.h"
#include "model/AddressTables.h"
#include "model/CpaParameterDatabase.h"
#include "model/DataManager.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/SpectrumGraphOwner.h"
#include "spectrum/SpectrumParameterDatabase.h"
#include "spectrum/StaticGraph.h"

#include <QApplication>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QApplication& app() { return offscreenApp("bench_FrequencyGraphs"); }

// 470-960 MHz: 19,601 grid columns under 81 TV channels of 6 MHz.
constexpr int kFirstMHz = 470;
constexpr int kLastMHz = 960;
// One column for each 25 kHz, both ends included: 490 MHz x 40 + 1 = 19,601.
constexpr int kColumns = (kLastMHz - kFirstMHz) * 40 + 1;
// The division drops a remainder: 490 / 6 gives 81 channels that end at 956 MHz, and the last 4
// MHz belong to no TV channel.
constexpr int kTvChannels = (kLastMHz - kFirstMHz) / 6;
constexpr int kChannels = 82;

// Returns 82 rows for 81 channels: the extra last row has no width and marks the end at 956 MHz.
// Callers pass kTvChannels as the count, which leaves this closing row out.
std::vector<TvChannelRow> tvRows()
{
    std::vector<TvChannelRow> rows;
    for (int i = 0; i <= kTvChannels; ++i) {
        TvChannelRow r;
        r.tvIndex = static_cast<quint8>(i);
        r.tvChannelName = QString::number(14 + i);
        r.startFreq = static_cast<quint16>(kFirstMHz + 6 * std::min(i, kTvChannels));
        r.endFreq = static_cast<quint16>(i == kTvChannels ? r.startFreq : r.startFreq + 6);
        r.width = i == kTvChannels ? 0 : 6;
        r.selectEnable = 1;
        // The offset in MHz from the start of the region, where startFreq is absolute: row 10
        // starts at 530 MHz and has axisStart 60.
        r.axisStart = 6 * std::min(i, kTvChannels);
        // Clears the flag for rows 2, 7, 12 and so on, so both values occur in the drawing.
        r.flag = i % 5 == 2 ? 0 : 1;
        rows.push_back(r);
    }
    return rows;
}

// 41 receivers of band 11 on 82 channels 0.9 MHz apart from 471 MHz.
void fillReceivers(CDataManager& dm)
{
    ChannelPlanRegion region;
    region.destinationCode = 1;
    ChannelPlanBandBlock block;
    block.bandBlockCode = 1;
    block.bandBlockIndex = 0;
    ChannelPlanBand band;
    band.bandIndex = 0;
    band.bandCode = 11;
    ChannelPlanGroup group;
    group.groupIndex = 1;
    for (int c = 0; c < kChannels; ++c) {
        ChannelPlanChannel ch;
        ch.channelIndex = c;
        // Channel 0 lies at 471.0 MHz and channel 81 at 543.9 MHz, well inside the region.
        ch.frequency = float(471.0 + 0.9 * c);
        group.channels.emplace_back(c, ch);
    }
    // The plan is put together from the inside out: push_back stores a copy, so each level must be
    // complete before it goes into the next.
    band.groups.push_back(group);
    block.bands.push_back(band);
    region.bandBlocks.push_back(block);
    region.bandMap.emplace_back(11, 0);
    dm.ChannelPlan().regions.push_back(region);

    std::int32_t next = 0;
    for (int i = 0; i < kChannels / 2; ++i) {
        ReceiverRecord* r = dm.RegisterReceiver(qToBigEndian(0x7F000002u + std::uint32_t(i)), next);
        r->destinationCode = 1;
        r->receiverBlock.band = 11;
        for (int ch = 0; ch < 2; ++ch) {
            // The result is used without a check; it relies on the receiver having been registered
            // just above with both its channel ids.
            ChannelRecord* c = dm.Devices().FindChannel(r->channelIds[ch]);
            c->channelStatus.group = 1;
            // Gives each of the 82 channels its own number: receiver 3 takes 6 and 7, which are
            // 476.4 and 477.3 MHz, so no two ticks share a frequency.
            c->channelStatus.channelNumber = static_cast<quint16>(2 * i + ch);
            // Receivers 0, 7, 14, 21, 28 and 35 get the other status, on both of their channels.
            c->channelStatus.status2 = i % 7 == 0 ? 3 : 0;
        }
    }
}

// Answers the graph's questions with fixed values, apart from the width and the data manager. The
// scene fills in those two, and dm is null until it does.
struct Owner : SpectrumGraphOwner {
    int extraWidth = 0;
    CDataManager* dm = nullptr;
    int ExtraWidth() const override { return extraWidth; }
    QString Data1SourceText() const override { return kNewSpectrumSource; }
    QString Data2SourceText() const override { return kNewSpectrumSource; }
    bool IsScanning() const override { return false; }
    int ScalePosition() const override { return 0; }
    CDataManager* DataManager() const override { return dm; }
};

// Holds everything one spectrum drawing needs. The member order matters: the graph is built on the
// owner and the canvas, so it comes last and is destroyed first. The graph also keeps pointers to
// its neighbours, so a scene has to stay where it was built.
struct SpectrumScene {
    CDataManager dm;
    SpectrumParameterDatabase db;
    Owner owner;
    CStaticGraph canvas;
    CSA_Graph graph{owner, &canvas};

    explicit SpectrumScene(int plotWidth)
    {
        ClearDeviceAddresses();
        db.firstMHz = kFirstMHz;
        db.lastMHz = kLastMHz;
        db.columnCount = kColumns;
        db.tvChannels = tvRows();
        db.tvCount = kTvChannels;
        for (int c = 0; c < kColumns; ++c) {
            // Column c stands for 470,000 + 25 x c kHz, so the last one, 19,600, falls on 960,000.
            // The key still fits 16 bits.
            const quint32 kHz = quint32(kFirstMHz) * 1000 + quint32(c) * 25;
            // The two layers get sawtooth levels of different slope, 0 to 69 and 0 to 89, so
            // neighbouring columns differ and the curves do not coincide.
            db.data1Map->points[static_cast<quint16>(c)] = ScanPoint{kHz, static_cast<quint8>(c % 70)};
            db.data2Map->points[static_cast<quint16>(c)] = ScanPoint{kHz, static_cast<quint8>((c * 7) % 90)};
        }
        for (int i = 0; i < 20; ++i) {
            const quint32 kHz = 471000 + quint32(i) * 3500;
            // The key is the grid column of the frequency: device 1 at 474,500 kHz gets 4,500 / 25
            // = 180. Spacing and start are multiples of 25 kHz, so nothing is rounded.
            db.otherDevices[static_cast<quint16>((kHz - 470000) / 25)] = kHz;
        }
        fillReceivers(dm);
        owner.dm = &dm;
        // The owner reports only the width beyond the base width, so asking for kBaseWidth itself
        // gives 0.
        owner.extraWidth = plotWidth - CSA_Graph::kBaseWidth;
        graph.SetDatabase(&db);
        graph.tvCount = kTvChannels;
        canvas.SetOwnerGraph(&graph);
    }
    ~SpectrumScene() { ClearDeviceAddresses(); }
};

} // namespace

static void BM_SpectrumGraphDraw(benchmark::State& state)
{
    app();
    SpectrumScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.graph.Draw(0);
    // Read after the loop, from the state the last draw left, so a scene with missing receivers
    // shows up in the report.
    state.counters["ticks"] = double(scene.graph.ReceiverLabels().size());
}
BENCHMARK(BM_SpectrumGraphDraw)->Arg(714)->Arg(1400)->Unit(benchmark::kMillisecond);

static void BM_ChannelPlanGraphDraw(benchmark::State& state)
{
    app();
    CpaParameterDatabase params(nullptr, nullptr, {});
    params.firstMHz = kFirstMHz;
    params.lastMHz = kLastMHz;
    params.gridPoints = kColumns;
    params.tvChannels = tvRows();
    params.tvChannelCount = kTvChannels;
    ChannelPlanAdviserModel model(params, nullptr);
    // A reference, so the settings below go into the model's own header.
    CpaFileHeader& h = model.header();
    h.tvFlag = h.otherDeviceFlag = h.scanFlag = h.channelsFlag = 1;
    h.tvGuardKhz = 250;
    h.otherDeviceGuardKhz = 500;
    h.spectrumGuardKhz = 125;
    h.detectThreshold = 20;
    // Every 125 kHz step of the region, alternately available and not.
    std::vector<CpaFormatRow> rows;
    for (qint32 kHz = kFirstMHz * 1000; kHz < kLastMHz * 1000; kHz += 125) {
        CpaFormatRow r;
        r.frequencyKHz = kHz;
        rows.push_back(r);
    }
    // One entry for each TV channel and one for the 4 MHz after the last; -1 means no listed
    // channel starts there.
    model.availableFirstIndex.assign(kTvChannels + 1, -1);
    model.unavailableFirstIndex.assign(kTvChannels + 1, -1);
    for (const CpaFormatRow& r : rows) {
        const bool available = (r.frequencyKHz / 125) % 2 == 0;
        auto& list = available ? model.availableChannels : model.unavailableChannels;
        auto& first = available ? model.availableFirstIndex : model.unavailableFirstIndex;
        // 530,000 kHz gives 60 / 6 = 10. The last row, 959,875 kHz, gives 489 / 6 = 81, which is
        // why the index lists have kTvChannels + 1 entries.
        const size_t tv = static_cast<size_t>((r.frequencyKHz / 1000 - kFirstMHz) / 6);
        // Taken before the row is appended, so the size is the row's own index. A TV channel spans
        // 48 steps, 24 in each list, so entry 1 becomes 24 in both.
        if (first[tv] < 0)
            first[tv] = static_cast<qint32>(list.size());
        list.push_back(&r);
    }
    CStaticGraph canvas;
    CCPA_Graph graph(model, &canvas);
    int scale = 0;
    // The graph is given the address, not the value, so the variable must stay in scope while it
    // draws.
    graph.scalePosition = &scale;
    for (auto _ : state)
        graph.Draw(0);
    state.counters["channels"] = double(rows.size());
}
BENCHMARK(BM_ChannelPlanGraphDraw)->Unit(benchmark::kMillisecond);

static void BM_CanvasPaint(benchmark::State& state)
{
    app();
    SpectrumScene scene(CSA_Graph::kBaseWidth);
    // Drawn once before timing, because the canvas needs a finished picture and its size is taken
    // from that picture next.
    scene.graph.Draw(0);
    scene.canvas.resize(scene.graph.CachedBitmap()->size());
    QImage target(scene.canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene.canvas.render(&target);
        // Keeps the compiler from dropping the painting as unused; constBits reads the pixels
        // without detaching the image.
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CanvasPaint)->Unit(benchmark::kMicrosecond);
