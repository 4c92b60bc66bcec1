// The custom setting dialog's cancel: the saved rows of every source of the
// shipped region-1 plan written back into copies of its custom databases.
#include "config/Config.h"
#include "files/SavedPlanRows.h"
#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Copies the databases and the configuration once into a temporary folder, makes that the program
// folder and reads the saved rows of the sources before the clock starts. Each timed pass then
// writes those same rows back, source by source, so the passes do equal work without new copies.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_CustomSettingRestore";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const char* kFiles[] = {"ChpDB_Japan_Custom.mdb", "CpaDB_Japan_Custom.mdb", "CpaTvChannel_Custom.mdb",
                        "DOD_AD.ini"};

void BM_CancelWritesEverySourceBack(benchmark::State& state)
{
    application();
    const QString shipped = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    // A failed copy returns before the folder override is set, so there is nothing to undo.
    for (const char* name : kFiles)
        if (!QFile::copy(shipped + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name)))) {
            state.SkipWithError("shipped databases not found beside the benchmark");
            return;
        }
    platform::setProgramFolderOverride(dir.path());
    loadConfiguration(dir.filePath(QStringLiteral("DOD_AD.ini")));
    // Set after the configuration is loaded, so that a location in the file cannot replace it.
    g_location = 1;
    CDataManager data;
    ChannelPlanDatabase database(data);
    SavedPlanRows rows;
    if (!rows.Load(database, data.host())) {
        state.SkipWithError("the rows cannot be read");
        return;
    }
    // Adds up the rows of the three tables, so the time can be judged against the amount written.
    std::size_t count = 0;
    for (const auto& source : rows.sources())
        count += source.channelPlan.size() + source.adviser.size() + source.tvChannels.size();

    bool written = true;
    for (auto _ : state) {
        const int n = database.sourceCount;
        // With 4 sources, i = 1 passes 25 and 0.25. With none the body never runs, so n is not a
        // zero divisor. A failure clears written, which ends this pass and leaves later ones with
        // nothing to do.
        for (int i = 0; i < n && written; ++i)
            written = rows.Restore(database, data.host(), i, i * 100 / n, 1.0 / n);
    }
    if (!written)
        state.SkipWithError("a write failed");
    state.counters["sources"] = database.sourceCount;
    state.counters["rows"] = double(count);
    platform::setProgramFolderOverride(QString());
}

} // namespace

// Target: under 2 s for the whole cancel.
BENCHMARK(BM_CancelWritesEverySourceBack)->Unit(benchmark::kMillisecond)->Iterations(5);
