// One RF chart of a full-day slot at one hour per division: preparing the
// drawing data and painting the form offscreen, at the nominal size and at
// 1920 x 300; then the twelve charts of a view, and what a chart holds of
// its own besides the slot's day (it reads the samples in place).
#include "OffscreenApp.h"
#include "model/DataManager.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/XListBox.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A View sets up one or more charts over a single slot. The first chart owns the list and its
// samples, and the others are given that list and show the same slot. All get the same size and
// view state, after which redraw prepares and paints them one after another in each timed pass.
// The counters at the end describe the main chart and the samples it reads.
QApplication& app() { return offscreenApp("bench_ChartRedraw"); }

// The charts are created with references to manager and frame, so they are declared last and
// destroyed first.
struct View {
    CDataManager manager;
    StandaloneRecorderFrame frame;
    std::vector<std::unique_ptr<CStatusRecoderForm>> charts;

    View(int count, QSize size)
    {
        app();
        RegisterRecorderMessages();
        for (int i = 0; i < count; ++i) {
            // Chart 0 is the main chart and chart i is sub chart i - 1, so a count of 12 gives the
            // main chart and sub charts 0 to 10. count must be at least 1, since charts[0]
            // supplies the list.
            auto chart = std::make_unique<CStatusRecoderForm>(manager, frame, CStatusRecoderForm::FileMode,
                                                              i == 0 ? CStatusRecoderForm::kMainChart : i - 1);
            chart->OnInitDialog();
            charts.push_back(std::move(chart));
        }
        CXListBox& list = *charts[0]->channelList();
        list.AddFileRow(QStringLiteral("/f/day.srd2"), 1, QStringLiteral("day.srd2"), 0);
        const int slot = list.GetRowSlot(0);
        SrSampleRing& ring = list.SlotData(slot).Samples();
        SystemTime start;
        start.year = 2024;
        start.month = 5;
        start.day = 6;
        ring.setStart(start);
        // Fills the ring to its capacity. base stays within 25 to 81, so base - 12 is at least 13
        // and base + 6 at most 87, and no byte wraps round. The last field runs from 3540 to 5039.
        for (int i = 0; i < SrSampleRing::kCapacity; ++i) {
            const auto base = std::uint8_t(50 + int(25 * std::sin(i / 900.0)) + i % 7);
            ring.push(SrSample{SrData, std::uint8_t(base - 2), std::uint8_t(base + 4), std::uint8_t(base - 8),
                               std::uint8_t(base - 6), base, std::uint8_t(base - 12), base, std::uint8_t(base + 6),
                               std::uint8_t(base - 6), std::uint16_t(3540 + (i * 7) % 1500)});
        }
        list.SlotData(slot).setRowState(SrRowCapturing);
        // Called only once the samples are in the ring, with the full capacity as the count
        // loaded.
        charts[0]->capture().FinishChartFileLoad(0, slot, SrSampleRing::kCapacity);
        ChartViewState state;
        state.part = ChartViewState::All;
        state.zoomLevel = 10;
        state.position = SrSampleRing::kCapacity;
        state.sampleCount = SrSampleRing::kCapacity;
        for (std::size_t i = 0; i < charts.size(); ++i) {
            // A sub chart has no list of its own here, so it must be given the main chart's before
            // it can show a slot from it. The main chart skips both steps.
            if (i > 0) {
                charts[i]->SetDataList(&list);
                charts[i]->sync().ShowSlotInChart(slot);
            }
            // Size and geometry are settled before the view state, so the state is applied to a
            // chart that already has its final size.
            charts[i]->resize(size);
            charts[i]->layout().UpdateGeometry();
            charts[i]->sync().ApplyViewState(state);
        }
    }
};

// The View and the image are made outside the timed loop. The charts paint over one another in the
// same image, which is enough because only the time matters, and render needs no visible window.
void redraw(benchmark::State& state, int count, QSize size)
{
    View view(count, size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (auto& chart : view.charts) {
            // The data is prepared again in each pass, so the time covers both preparing and
            // painting.
            chart->chartWindow().PrepareChartData();
            chart->render(&image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    CStatusRecoderForm& main = *view.charts[0];
    const ChartWindow& drawn = main.chartWindow();
    // Taken from the main chart alone, so with twelve charts this is still the figure of one. The
    // byte count below uses capacity, not size, because that is the memory really held.
    state.counters["points"] = double(drawn.points().size());
    // What one chart holds for drawing, against the day it reads in place.
    state.counters["chart_bytes"] = double(drawn.points().capacity() * sizeof(ChartPoint)
                                           + drawn.markers().capacity() * sizeof(MarkMarker));
    // The charts share this ring, so its bytes count once for the whole view.
    state.counters["day_bytes"] =
        double(main.channelList()->SlotData(main.model().chartedSlot()).Samples().allocatedBytes());
}

} // namespace

static void BM_ChartRedrawNominal(benchmark::State& state) { redraw(state, 1, QSize(1050, 235)); }
static void BM_ChartRedrawWide(benchmark::State& state) { redraw(state, 1, QSize(1920, 300)); }
// Uses the nominal size, so its time compares directly with twelve times the single chart's.
static void BM_ChartRedrawTwelveCharts(benchmark::State& state) { redraw(state, 12, QSize(1050, 235)); }
BENCHMARK(BM_ChartRedrawNominal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawTwelveCharts)->Unit(benchmark::kMillisecond);
