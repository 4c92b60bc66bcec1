// The RF chart recorder at its limits: 82 slots holding a full day each.
// Reports the memory the full slots add, one capture second for all 82 slots,
// and writing and reading one full-day chart file.
#include "OffscreenApp.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/WallClock.h"
#include "rfchart/ChartFileTarget.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/XListBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

QApplication& app() { return offscreenApp("bench_Recorder"); }

// Adds the two figures because glibc serves large requests by mmap and counts them apart from its
// ordinary heap chunks. Counting only the first could miss large sample buffers.
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A fixed time, used both for the manual clock and as the start of each ring, so runs do not
// depend on the machine's clock.
SystemTime startTime()
{
    SystemTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 1;
    t.hour = 8;
    return t;
}

// The list is given the manager and the clock by reference, so both are declared before it and
// outlive it. It is held by pointer so that it can be created after the application and the
// receiver.
struct Recorder {
    platform::ManualWallClock clock{startTime()};
    CDataManager manager;
    std::unique_ptr<CXListBox> list;
    ReceiverRecord* receiver = nullptr;

    Recorder()
    {
        app();
        std::int32_t next = 0;
        receiver = manager.RegisterReceiver(0x0200007Fu, next);
        list = std::make_unique<CXListBox>(manager, nullptr, clock);
    }

    // All 82 rows are fed from this one channel, so a single registered receiver is enough.
    ChannelRecord& channel() { return *manager.Devices().FindChannel(receiver->channelIds[0]); }

    // 82 capturing rows, each a full day of data samples.
    void fill()
    {
        SrSample s{SrData, 40, 50, 30, 41, 51, 31, 45, 55, 35, 4200};
        for (int row = 0; row < CXListBox::kSlots; ++row) {
            list->AddChannelRow(row, QStringLiteral("Rx[CH-1]\n"), std::int32_t(receiver->address), &channel(),
                                QStringLiteral("Rx_CH1"));
            list->SetRowState(row, SrRowCapturing);
            // Samples belong to slots, not rows, so the row is first translated to its slot.
            SrSampleRing& ring = list->SlotData(list->GetRowSlot(row)).Samples();
            ring.setStart(startTime());
            for (int i = 0; i < SrSampleRing::kCapacity; ++i) {
                // Only this value varies, climbing from 20 to 79 and starting over: sample 59
                // holds 79 and sample 60 holds 20 again.
                s.avgA = std::uint8_t(20 + i % 60);
                ring.push(s);
            }
            list->TickRow(list->GetRowSlot(row)); // starts the cursor after the last sample
        }
    }
};

void BM_MemoryOf82FullSlots(benchmark::State& st)
{
    double added = 0;
    for (auto _ : st) {
        const std::size_t before = heapInUse();
        Recorder r;
        r.fill();
        // Read while the recorder is still alive, so the difference covers everything it holds,
        // the list and the records as well as the samples.
        added = double(heapInUse() - before);
        benchmark::DoNotOptimize(r.list.get());
    }
    st.counters["added_MB"] = added / 1e6;
}
BENCHMARK(BM_MemoryOf82FullSlots)->Iterations(1)->Unit(benchmark::kMillisecond);

// The slots are full before the first iteration, so every timed tick works on a slot at its limit.
// The 1640 raw events (82 rows of 20) and the clock step happen with the timing paused; only the
// 82 ticks are measured.
void BM_CaptureSecondOf82FullSlots(benchmark::State& st)
{
    Recorder r;
    r.fill();
    for (auto _ : st) {
        st.PauseTiming();
        // A second's worth of status polls (one every 50 ms) on every row.
        for (int row = 0; row < CXListBox::kSlots; ++row)
            for (int poll = 0; poll < 20; ++poll)
                r.list->AddRowRawEvent(row);
        r.clock.advance(1);
        st.ResumeTiming();
        for (int slot = 0; slot < CXListBox::kSlots; ++slot)
            benchmark::DoNotOptimize(r.list->TickRow(slot));
    }
    // Reported so that a reader can see how many samples slot 0 still held at the end.
    st.counters["samples_per_slot"] = r.list->SlotData(0).Samples().size();
}
BENCHMARK(BM_CaptureSecondOf82FullSlots)->Unit(benchmark::kMicrosecond);

// Receives the calls a chart file read makes on its form and ignores them, so the read is timed
// without any display work.
struct QuietForm : ChartFileTarget {
    QString GetEventMessageText(int) const override { return {}; }
    void NotifySlotChanged(int) override {}
    void SetHoldReadouts(std::uint8_t, std::uint8_t) override {}
    void FinishChartFileLoad(int, int, int) override {}
};

void BM_WriteFullDayFile(benchmark::State& st)
{
    Recorder r;
    r.fill();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.srd2"));
    for (auto _ : st)
        if (!WriteChartFile(*r.list, path, 0))
            st.SkipWithError("not written");
}
BENCHMARK(BM_WriteFullDayFile)->Unit(benchmark::kMillisecond);

// The file is written once from the full recorder and read into a second list, so the recorder's
// own slots are not the target. One read is done before the loop with the flag set to true; the
// timed reads pass false.
void BM_ReadFullDayFile(benchmark::State& st)
{
    Recorder r;
    r.fill();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.srd2"));
    WriteChartFile(*r.list, path, 0);
    QuietForm form;
    CXListBox viewer(r.manager);
    ReadChartFile(form, viewer, path, QStringLiteral("day"), true, 0);
    for (auto _ : st)
        if (!ReadChartFile(form, viewer, path, QStringLiteral("day"), false, 0))
            st.SkipWithError("not read");
}
BENCHMARK(BM_ReadFullDayFile)->Unit(benchmark::kMillisecond);

} // namespace
