// The alert viewer and the message log at their limits: relabelling 1000
// listed alert rows at the rate status updates call it (1,640 a second),
// sorting 1000 log rows of multi-line messages, and one flush of 1000
// pending CSV entries.
#include "OffscreenApp.h"
#include "config/Config.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "status/AlertListEntry.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageForm.h"
#include "status/MessageLogFile.h"
#include "status/MessageLogHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Three benchmarks, each with its own fixture. The first registers receivers, feeds the viewer
// alerts until the list is full and then relabels for one channel after another; the second fills
// the log list and sorts it by changing columns; the third queues entries with the clock stopped
// and times only the flush. The two with widgets get the application from app() and a Host that
// answers with fixed values. The first also uses global tables, which it clears before filling
// them.
constexpr int kReceivers = 41;
constexpr int kRows = 1000;
constexpr double kRelabelCallsPerSecond = 1640;

QApplication& app() { return offscreenApp("bench_AlertLog"); }

// Only the data manager can be set; the log benchmark leaves it null. The other answers are
// constant: no sockets, no recorder window, no selection, online and no restart pending.
class Host : public MessageLogHost {
public:
    CDataManager* data = nullptr;
    CDataManager* GetDataManager() const override { return data; }
    CMSocketManager* GetSocketManager() const override { return nullptr; }
    bool IsOnline() const override { return true; }
    bool IsRestartPending() const override { return false; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    SelectionFeed* Selection() const override { return nullptr; }
};

void BM_RelabelChannelRows(benchmark::State& state)
{
    app();
    // The library may call this function several times to settle the iteration count. The address
    // table, the id counter and the alert list are global, so rows of an earlier call would
    // otherwise still be there.
    ClearDeviceAddresses();
    g_nextChannelId = 0;
    g_alertListEntries.clear();
    CDataManager dm;
    Host host;
    host.data = &dm;
    std::vector<const ChannelRecord*> channels;
    std::vector<ReceiverRecord*> receivers;
    for (int i = 0; i < kReceivers; ++i) {
        const std::uint32_t a = htonl(0x0A000001u + std::uint32_t(i));
        ReceiverRecord* rx = dm.RegisterReceiver(a, g_nextChannelId);
        AddDeviceAddress(kAddressReceiver, a);
        platform::stringToAnsiField(QStringLiteral("RX %1").arg(i), rx->receiverBlock.name);
        receivers.push_back(rx);
        // Two channels per receiver make 82 entries for the timed loop to walk through.
        channels.push_back(dm.Devices().FindChannel(rx->channelIds[0]));
        channels.push_back(dm.Devices().FindChannel(rx->channelIds[1]));
    }
    CAlertViewerForm viewer(host, nullptr);
    viewer.resize(800, 300);
    // Alerts of every receiver, its unit and both channels, until 1000 rows are listed.
    int listed = 0;
    // Each code but 1 gives 3 x 41 = 123 rows. Codes 0 and 2 to 8 make 984, and code 9 with
    // channel 0 adds the last 16, from the first 16 receivers.
    for (int code = 0; code <= 16 && listed < kRows; ++code)
        for (int ch = 0; ch <= 2 && listed < kRows; ++ch)
            for (ReceiverRecord* rx : receivers) {
                if (listed == kRows || code == 1) // 1, the time-out, replaces the receiver's rows
                    break;
                AlertEvent e;
                std::memcpy(e.deviceName, rx->receiverBlock.name, 16);
                e.address = rx->address;
                e.channel = std::uint8_t(ch);
                // Channels 1 and 2 map to channelIds[0] and [1]. Channel 0 has no channel record
                // and gets id 0.
                e.channelId = ch ? rx->channelIds[ch - 1] : 0;
                e.eventCode = code;
                viewer.ProcessAlertEvent(e);
                ++listed;
            }
    // An alert that replaced or joined an existing row would leave fewer than 1000. After
    // SkipWithError the timed loop below does not run.
    if (g_alertListEntries.size() != std::size_t(kRows))
        state.SkipWithError("the rows were not listed");
    std::size_t next = 0;
    for (auto _ : state) {
        viewer.RelabelChannelRows(*channels[next]);
        next = (next + 1) % channels.size();
    }
    // Time per call x 1,640 calls a second, in percent of one core.
    state.counters["percent_of_core_at_1640_per_s"] =
        benchmark::Counter(double(state.iterations()) / (kRelabelCallsPerSecond * 100.0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RelabelChannelRows);

void BM_SortMultiLineLog(benchmark::State& state)
{
    app();
    Host host;
    CMessageForm form(host, nullptr);
    form.resize(800, 300);
    // The row count alone would not do, since a row can exist and still be free; the last one must
    // be in use too. The count may pass 1000, so the real one is reported below.
    while (form.list()->rowCount() < kRows || !form.list()->isFreeRow(form.list()->rowCount() - 1))
        form.OnLogMessage(QStringLiteral("DEVICE %1").arg(form.list()->rowCount() % 97),
                          QStringLiteral("Loading settings\nreceiver %1\ndone").arg(form.list()->rowCount()));
    int column = 0;
    for (auto _ : state) {
        // The column runs 1, 2, 0 and so on, so no sort repeats the key of the one before it. Only
        // column 1 passes false as the second argument.
        column = (column + 1) % 3;
        form.SortList(column, column != 1);
    }
    state.counters["rows"] = double(form.list()->rowCount());
}
BENCHMARK(BM_SortMultiLineLog)->Unit(benchmark::kMillisecond);

void BM_Flush1000Entries(benchmark::State& state)
{
    QTemporaryDir dir;
    platform::SystemTime now;
    now.year = 2026;
    now.month = 12;
    now.day = 12;
    MessageLogFile file(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        // The queue is filled again with the clock stopped, so that building 1000 entries does not
        // count towards the flush.
        for (int i = 0; i < kRows; ++i)
            file.append(alertCsvEntry(now, QStringLiteral("RX %1").arg(i % 41), QStringLiteral("CH-1"),
                                      QStringLiteral("Rf level is low.")));
        state.ResumeTiming();
        file.FlushLog(now);
    }
}
BENCHMARK(BM_Flush1000Entries)->Unit(benchmark::kMillisecond);

} // namespace
