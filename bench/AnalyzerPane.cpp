// The analyzer pane: CPU of the idle pane (its refresh re-renders every
// 300 ms) with 41 registered receivers, as a share of one core over the
// benchmark's run (DEZ_ANALYZER_IDLE_S seconds, 60 by default), and opening
// a ".scdat" file of 19,601 points into the File list. The pane reads the
// shipped configuration, channel plan and adviser databases beside the
// benchmark, as the program's own pane does.
#include "DeviceBenchFrame.h"
#include "OffscreenApp.h"
#include "config/Config.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"
#include "model/DeviceCodes.h"
#include "spectrum/ScanDataFile.h"
#include "spectrum/SpectrumAnalyzerForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

namespace {

// The form under test is built from three parts: a plan loaded once per process, a frame with its
// registered receivers made anew for each benchmark call, and a context that hands both to the
// form. The plan has to come first, because loading it also loads the configuration behind the
// global paths and location used later; System sees to that. One benchmark lets the event loop run
// and sets CPU time against wall time, the other times a newly made form reading a file.
QApplication& app() { return offscreenApp("bench_AnalyzerPane"); }

// The shipped configuration's region with its plan and presets.
struct ShippedPlan {
    ChannelPlanTree tree;
    CpaPresetDatabase presets;
    QString folder;
    // The configuration is loaded before the global paths and location are copied into the
    // settings. The tree is loaded before the presets, whose Load takes it as input.
    ShippedPlan()
    {
        folder = QCoreApplication::applicationDirPath();
        loadConfiguration(configFilePathIn(folder));
        ChannelPlanDbSettings db;
        db.programFolder = folder;
        db.chpDbPath = g_chpDbPath;
        db.cpaDbPath = g_cpaDbPath;
        db.tvChannelDbPath = g_cpaTvChannelDbPath;
        db.location = g_location;
        ChannelPlanConnections connections(db);
        tree.LoadChannelPlan(connections);
        presets.Load(tree, folder, g_cpaDbPath);
    }
};

// The first call does the loading and needs an application object, because the folder comes from
// QCoreApplication; the benchmarks call app() before it.
const ShippedPlan& shippedPlan()
{
    static const ShippedPlan plan;
    return plan;
}

struct System {
    BenchFrame frame;
    System()
    {
        shippedPlan();
        ClearDeviceAddresses();
        std::int32_t nextId = 0;
        NewReceiver details;
        details.inUse = 1;
        details.modelCode = kModelDezM08CK;
        for (int i = 0; i < 41; ++i) {
            const std::uint32_t a = htonl(0x0A000100u + std::uint32_t(i));
            frame.data.RegisterReceiver(a, nextId, nullptr, nullptr, details);
            AddDeviceAddress(kAddressReceiver, a);
        }
    }
    // The address table is global, so it is emptied here as well, and no receiver of this System
    // is left in it for the next benchmark.
    ~System() { ClearDeviceAddresses(); }
};

// The context holds bare pointers. The plan is static, but the frame belongs to the caller and
// must outlive the form, so the benchmarks declare System before the form.
SpectrumAnalyzerContext context(BenchFrame& frame)
{
    const ShippedPlan& plan = shippedPlan();
    SpectrumAnalyzerContext c;
    c.frame = &frame;
    c.presets = &plan.presets;
    c.tree = &plan.tree;
    c.settings.programFolder = plan.folder;
    c.settings.targetDbPath = g_cpaTargetDbPath;
    c.settings.tvChannelDbPath = g_cpaTvChannelDbPath;
    c.settings.scanDbPath = g_cpaScanDbPath;
    c.settings.location = g_location;
    return c;
}

void BM_IdlePaneCpuShare(benchmark::State& state)
{
    app();
    System system;
    CSpectrumAnalyzerForm form(context(system.frame));
    form.resize(1200, 480);
    form.show();
    // Fractions work: 0.5 becomes a timer of 500 ms.
    const double seconds = qEnvironmentVariableIsSet("DEZ_ANALYZER_IDLE_S")
                               ? qEnvironmentVariable("DEZ_ANALYZER_IDLE_S").toDouble()
                               : 60.0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(int(seconds * 1000), &idle, &QEventLoop::quit);
        // Running the event loop lets the pane's own timers fire, which a plain sleep would
        // prevent.
        idle.exec();
        // CPU seconds x 100 over wall seconds: 0.6 s of CPU in 60 s gives 1 percent.
        state.counters["cpu_percent"] = (cpuSeconds() - before) * 100.0 / (double(wall.elapsed()) / 1000.0);
    }
}
// A fixed count of one stops the library from repeating the long wait to find its own iteration
// count.
BENCHMARK(BM_IdlePaneCpuShare)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OpenScanFile19601Points(benchmark::State& state)
{
    app();
    System system;
    QTemporaryDir dir;
    ScanTrace trace{quint8(g_location)};
    trace.formatWord = 1;
    // The points run from 470000 in steps of 25 to 470000 + 25 x 19600 = 960000, with levels that
    // cycle through 0 to 99.
    for (int i = 0; i < 19601; ++i)
        trace.points.push_back({quint32(470000 + 25 * i), quint8(i % 100)});
    const QString path = dir.filePath(QStringLiteral("full.scdat"));
    WriteScanDataFile(trace, path);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new form for each pass keeps the File list from growing, so the row checked below as
        // fileRows()[0] is the file just read.
        auto form = std::make_unique<CSpectrumAnalyzerForm>(context(system.frame));
        state.ResumeTiming();
        // The row is looked at only if the read succeeded. Its point count shows that the whole
        // file arrived.
        if (!form->files().ReadScanFile(path, QStringLiteral("full%1.scdat").arg(n++)) || form->traces().fileRows()[0].trace.points.size() != 19601)
            state.SkipWithError("the file was not read");
        // Destroying the form is kept out of the time, as its construction is.
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenScanFile19601Points)->Unit(benchmark::kMillisecond);

} // namespace
