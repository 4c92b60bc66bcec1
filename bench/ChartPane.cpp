// A live RF chart pane with twelve charts, each charting a full-day slot at
// one hour per division: the per-second refresh (the main chart's tick, whose
// report makes the view refresh the eleven sub charts) and one layout of the
// pane at 1920 x 1080.
#include "OffscreenApp.h"
#include "model/DataManager.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"

#include <QApplication>
#include <QSlider>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

QApplication& app() { return offscreenApp("bench_ChartPane"); }

class PaneServices : public StandaloneRecorderFrame {
public:
    platform::Handle ChartViewHandle(int) const override { return pane ? pane->view()->handle() : platform::kNoHandle; }
    platform::Handle ChartFrameHandle(int) const override { return pane ? pane->handle() : platform::kNoHandle; }
    CStatusRecoderFrame* pane = nullptr;
};

struct Pane {
    CDataManager manager;
    PaneServices services;
    std::unique_ptr<CStatusRecoderFrame> frame;

    Pane()
    {
        app();
        RegisterRecorderMessages();
        frame = std::make_unique<CStatusRecoderFrame>(manager, services, CStatusRecoderForm::LiveMode);
        services.pane = frame.get();
        frame->resize(1920, 1080);
        frame->show();
        CStatusRecoderForm& main = *frame->view()->mainChart();
        CXListBox& list = *main.channelList();
        SystemTime start;
        start.year = 2024;
        start.month = 5;
        start.day = 6;
        for (int row = 0; row < 12; ++row) {
            list.AddFileRow(QStringLiteral("/f/%1").arg(row), 1, QStringLiteral("row %1").arg(row), row);
            const int slot = list.GetRowSlot(row);
            SrSampleRing& ring = list.SlotData(slot).Samples();
            ring.setStart(start);
            for (int i = 0; i < SrSampleRing::kCapacity; ++i) {
                const auto base = std::uint8_t(50 + int(25 * std::sin((i + row * 97) / 900.0)) + i % 7);
                ring.push(SrSample{SrData, std::uint8_t(base - 2), std::uint8_t(base + 4), std::uint8_t(base - 8),
                                   std::uint8_t(base - 6), base, std::uint8_t(base - 12), base, std::uint8_t(base + 6),
                                   std::uint8_t(base - 6), std::uint16_t(3540 + (i * 7) % 1500)});
            }
            list.SlotData(slot).setRowState(SrRowCapturing);
        }
        for (int row = 1; row < 12; ++row) {
            list.setCurrentRow(row);
            main.sync().OnAddChart();
        }
        list.setCurrentRow(0);
        main.controls().slider()->setValue(1); // one hour per division, passed on to the sub charts
        frame->view()->LayoutCharts();
    }
};

Pane& pane()
{
    static Pane* p = new Pane();
    return *p;
}

void BM_PerSecondRefresh(benchmark::State& state)
{
    Pane& p = pane();
    CStatusRecoderView& view = *p.frame->view();
    CStatusRecoderForm& main = *view.mainChart();
    CXListBox& list = *main.channelList();
    for (auto _ : state) {
        state.PauseTiming();
        // A new second in every slot, the oldest dropped, as the capture clock leaves it.
        for (int row = 0; row < list.CountRows(); ++row) {
            SrSampleRing& ring = list.SlotData(list.GetRowSlot(row)).Samples();
            ring.push(ring.last());
        }
        state.ResumeTiming();
        main.chartWindow().RefreshChart(true);
    }
    state.counters["charts"] = view.chartCount();
    state.counters["sub_scale"] = view.subChart(10)->chartWindow().timeDivision();
    state.counters["sub_points"] = double(view.subChart(10)->chartWindow().points().size());
}
BENCHMARK(BM_PerSecondRefresh)->Unit(benchmark::kMillisecond);

void BM_Layout1920x1080(benchmark::State& state)
{
    Pane& p = pane();
    CStatusRecoderView& view = *p.frame->view();
    const int height = 1080 - CStatusRecoderFrame::kStripHeight;
    int width = 1920;
    for (auto _ : state) {
        // A width changed by a pixel each time, so every chart is really resized.
        width = width == 1920 ? 1919 : 1920;
        view.resize(width, height);
        view.LayoutCharts();
    }
}
BENCHMARK(BM_Layout1920x1080)->Unit(benchmark::kMicrosecond);

} // namespace
