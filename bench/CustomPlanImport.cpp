// Import of a full custom plan (12 groups of 24 channels, 12 TV channels)
// into copies of the shipped custom databases of region 4, band block 2
// (bands 15 and 16).
#include "config/Config.h"
#include "model/ChannelPlanDatabase.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "platform/Database.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the import of a plan file that is built in memory and written once to a temporary folder,
// which also becomes the program folder. Before each timed pass the databases are copied there
// again and a new data manager loads its plan from them, so no import meets the rows of an earlier
// one. Dialogs get a scripted answer, and a message recorded by the script counts as a failure.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_CustomPlanImport";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const char* kFiles[] = {"ChpDB_China_Custom.mdb", "CpaDB_China_Custom.mdb", "CpaTvChannel_Custom.mdb"};

// Fresh copies of the shipped custom databases.
bool copyDatabases(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite, so the copy of the previous pass is removed first. On the
    // first pass there is nothing to remove, and that result is ignored.
    for (const char* name : kFiles) {
        QFile::remove(to + QLatin1Char('/') + QLatin1String(name));
        if (!QFile::copy(from + QLatin1Char('/') + QLatin1String(name), to + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    return true;
}

QByteArray fullPlan()
{
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = 4;
    image.header.bandBlockCode = 2;
    image.header.tvChannelCount = 12;
    // The entries vary with i: 5 gives {1, 4, 1} and 6 gives {0, 0, 2}.
    for (int i = 0; i < 12; ++i)
        image.tv[i] = {std::uint8_t(i % 3 ? 1 : 0), std::uint8_t(i % 2 * 4), std::uint8_t(i % 4)};
    // Band block 2 of the shipped region 4 holds bands 15 (606-654 MHz) and
    // 16 (654-702 MHz): six groups in each, 8 MHz apart, 24 channels 150 kHz apart.
    for (int g = 0; g < 12; ++g) {
        image.groups[g].inUse = 1;
        image.groups[g].bandCode = g < 6 ? 15 : 16;
        // Channel numbers count in steps of 25 kHz, 40 to the MHz. Group 7 is the second of band
        // 16: 654 x 40 + 1 + 1 x 320 = 26481.
        const int base = (g < 6 ? 606 : 654) * 40 + 1 + (g % 6) * 8 * 40;
        // The last channel lies 23 x 6 = 138 above base, short of the 320 to the next group, so
        // groups do not overlap. The highest number is 27899, which fits 16 bits.
        for (int j = 0; j < 24; ++j)
            image.groups[g].setChannel(j, std::uint16_t(base + j * 6));
    }
    return BuildSrcFileBytes(image);
}

void BM_ImportFullPlan(benchmark::State& state)
{
    application();
    const QString shipped = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    platform::ModalSeam::Script seam([](QDialog&) { return 1; });
    // The reset comes before the assignments below, which it could otherwise undo.
    resetConfiguration();
    platform::setProgramFolderOverride(dir.path());
    g_location = 4;
    g_chpDbPath = QStringLiteral("\\ChpDB_China.mdb");
    g_cpaDbPath = QStringLiteral("\\CpaDB_China.mdb");
    g_cpaTvChannelDbPath = QStringLiteral("\\CpaTvChannel.mdb");
    // Enters code 2 for region 4, the same pair that fullPlan writes into the header.
    g_sourceCodeCount = 1;
    g_sourceCodes[4][1] = 2;
    g_sourceNames[4][1] = QStringLiteral("Bench");
    const QString src = dir.path() + QStringLiteral("/plan.src");
    {
        // The inner scope closes the file, so its bytes are on disk before the import opens it.
        QFile f(src);
        f.open(QIODevice::WriteOnly);
        f.write(fullPlan());
    }
    // Declared outside the loop so that the old manager is destroyed while the clock is stopped.
    std::unique_ptr<CDataManager> data;

    bool result = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!copyDatabases(shipped, dir.path())) {
            state.SkipWithError("shipped databases not found beside the benchmark");
            break;
        }
        {
            // The connection ends with this scope, so it is not still open on the database during
            // the import.
            platform::DatabaseConnection chp;
            chp.open(dir.path() + QStringLiteral("/ChpDB_China_Custom.mdb"));
            data = std::make_unique<CDataManager>();
            data->ChannelPlan().LoadChannelPlan(chp);
        }
        state.ResumeTiming();
        ChannelPlanDatabase database(*data);
        result = database.ImportOneSrcFile(src);
    }
    // result is that of the last pass, while the script's messages cover the whole run.
    if (!result || !seam.messages().empty())
        state.SkipWithError("the import failed");
    // dir is deleted on return, so the override must not go on naming it.
    platform::setProgramFolderOverride(QString());
}

} // namespace

// The count is fixed, as each pass also needs untimed copying and loading.
BENCHMARK(BM_ImportFullPlan)->Unit(benchmark::kMillisecond)->Iterations(5);
