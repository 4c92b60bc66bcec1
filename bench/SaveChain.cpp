// Saving 82 full-day rows of the live recorder through its save chain: one
// file per 50 ms chain step while the capture clock keeps ticking. Reports
// the slowest step (what the UI thread spends in one) and the capture
// seconds closed meanwhile.
#include "OffscreenApp.h"
#include "config/Config.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/TimerService.h"
#include "platform/WallClock.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/XListBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Drives a real save chain on hand-cranked clocks, so one benchmark iteration replays the
// program's timing step by step. Setup fills each channel row of an online recorder form with a
// full sample ring and marks it capturing. SaveAll then opens modal dialogs, which the installed
// script answers; while the progress dialog is up, the script itself advances the timers. Every
// advance goes through the run lambda, which moves the wall clock and the timers together and
// keeps the longest step. The setup order matters: receivers must be registered before the rows
// are rebuilt, and the rows must exist before they are filled.
QApplication& app() { return offscreenApp("bench_SaveChain"); }

SystemTime startTime()
{
    SystemTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 1;
    t.hour = 8;
    return t;
}

class OnlineFrame final : public StandaloneRecorderFrame {
public:
    bool IsOnline() const override { return true; }
    QString FormatGpChLabel(int, int, int, int) const override { return QStringLiteral("GP01/CH01~512.050MHz"); }
};

void BM_SaveChainOf82FullDayRows(benchmark::State& state)
{
    app();
    RegisterRecorderMessages();
    QTemporaryDir docs;
    platform::setDocumentsFolderOverride(docs.path());
    g_autoSaveSettings = AutoSaveSettings{};
    platform::ManualWallClock clock{startTime()};
    // The form is given both the clock and the timer service, so they are declared before it and
    // destroyed after it.
    platform::ManualTimerService timers;
    CDataManager manager;
    OnlineFrame frame;
    ClearDeviceAddresses();
    std::int32_t next = 0;
    for (int i = 0; i < 41; ++i) {
        // The varying number goes into the top byte: i = 0 gives 2 and i = 40 gives 42, so the 41
        // receivers get distinct addresses.
        const std::uint32_t address = 0x0000007Fu | (std::uint32_t(i + 2) << 24);
        manager.RegisterReceiver(address, next);
        AddDeviceAddress(kAddressReceiver, address);
    }

    CStatusRecoderForm form(manager, frame, CStatusRecoderForm::LiveMode, CStatusRecoderForm::kMainChart, nullptr,
                            clock);
    form.setTimerService(timers);
    form.OnInitDialog();
    form.intake().RebuildChannelRows();
    CXListBox& list = *form.channelList();
    SrSample s;
    s.flags = SrData;
    s.avgA = s.avgB = s.avgC = 60;
    s.maxA = s.maxB = s.maxC = 70;
    s.minA = s.minB = s.minC = 50;
    s.qlMin = 3600;
    for (int row = 0; row < list.CountRows(); ++row) {
        CSRData& data = list.SlotData(list.GetRowSlot(row));
        data.Samples().setStart(startTime());
        // Pushing exactly kCapacity samples leaves no free slot, so each row has the most data it
        // can hold when the save begins.
        for (int i = 0; i < SrSampleRing::kCapacity; ++i)
            data.Samples().push(s);
        data.setRowState(SrRowCapturing);
    }
    form.capture().SetCaptureStartPending();

    double slowestMs = 0;
    std::int64_t secondsClosed = 0;
    int msIntoSecond = 0;
    // The simulated clocks never run ahead of real time: the chain waits for
    // the disk in real time, as it would in the program.
    QElapsedTimer real;
    real.start();
    std::int64_t simulatedMs = 0;
    const auto run = [&](int ms) {
        for (int t = 0; t < ms; t += 10) {
            simulatedMs += 10;
            // Only the surplus is slept: at 500 ms simulated and 480 ms real, the wait is 20 ms.
            // When real time is ahead there is no sleep. The wait stays outside the stopwatch
            // below.
            if (const std::int64_t ahead = simulatedMs - real.elapsed(); ahead > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(ahead));
            // The remainder outlives each call, so a 10 ms call still counts towards the next
            // second. The wall clock moves before the timers, so a callback due in this step
            // already sees the new second.
            if ((msIntoSecond += 10) >= 1000) {
                msIntoSecond -= 1000;
                clock.advance(1);
            }
            QElapsedTimer step;
            step.start();
            timers.advance(10);
            slowestMs = std::max(slowestMs, step.nsecsElapsed() / 1e6);
        }
    };
    platform::ModalSeam::Script script([&](QDialog& d) {
        if (auto* progress = qobject_cast<SrProgressDialog*>(&d)) {
            // These timers move only through run, so the loop must crank them until the chain sets
            // the flag; waiting without it would never end.
            while (!progress->finishedFlag())
                run(10);
            return int(QDialog::Accepted);
        }
        if (auto* chooser = qobject_cast<QFileDialog*>(&d)) {
            // Picks the folder the chooser already shows, so the save goes on without a user.
            emit chooser->filesSelected({chooser->directory().absolutePath()});
            return int(QDialog::Accepted);
        }
        return 1;
    });

    for (auto _ : state) {
        const CSRData& first = list.SlotData(list.GetRowSlot(0));
        run(1000); // the capture clock's first tick takes the start
        const std::int64_t before = timeToSeconds(first.Samples().timeAt(first.Samples().size() - 1));
        const std::uint32_t startMs = timers.now();
        // Drops the steps of the warm-up second, so the maximum covers only the save and the
        // run-out after it.
        slowestMs = 0;
        benchmark::DoNotOptimize(form.saver().SaveAll());
        // Rounds the elapsed time up to a whole second: after 4,120 ms it runs 880 ms more. An
        // exact multiple gets one full extra second.
        run(1000 - int((timers.now() - startMs) % 1000));
        const std::int64_t after = timeToSeconds(first.Samples().timeAt(first.Samples().size() - 1));
        secondsClosed = after - before;
        state.counters["simulated_s"] = (timers.now() - startMs) / 1000.0;
        state.counters["seconds_closed"] = double(secondsClosed);
        state.counters["slowest_step_ms"] = slowestMs;
        state.counters["files_failed"] = double(form.saver().lastFailedFiles().size());
    }
    platform::setDocumentsFolderOverride(QString());
    ClearDeviceAddresses();
}
BENCHMARK(BM_SaveChainOf82FullDayRows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
