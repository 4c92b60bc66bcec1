// Start-up load of the shipped channel plans: the tree and the adviser
// presets of each region, as the main frame reads them once when created.
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Times complete loads: each call of loadRegion opens the region's databases, fills a new tree and
// new presets and drops them on return, so no pass reuses objects of an earlier one. One benchmark
// takes the regions singly, the other runs the four in a row. main creates the QCoreApplication
// first, because the database folder is taken from it.
const char* kRegions[] = {"Japan", "NorthAmerica", "Europe", "China"};

// region must be 1 to 4, as it is used less one as the index of the name.
void loadRegion(int region)
{
    const QString folder = QCoreApplication::applicationDirPath();
    ChannelPlanDbSettings settings;
    settings.programFolder = folder;
    settings.chpDbPath = QStringLiteral("/ChpDB_%1.mdb").arg(QLatin1String(kRegions[region - 1]));
    settings.location = region;
    ChannelPlanConnections connections(settings);
    ChannelPlanTree tree;
    tree.LoadChannelPlan(connections);
    CpaPresetDatabase presets;
    const int rows = presets.Load(tree, folder, QStringLiteral("/CpaDB_%1.mdb").arg(QLatin1String(kRegions[region - 1])));
    benchmark::DoNotOptimize(rows);
    // Checked on each load, so an empty tree or preset set ends the run instead of giving a very
    // short time.
    if (tree.regionCount == 0 || rows == 0)
        throw std::runtime_error("shipped databases not found beside the benchmark");
}

void BM_LoadOneRegion(benchmark::State& state)
{
    const int region = static_cast<int>(state.range(0));
    for (auto _ : state)
        loadRegion(region);
}
BENCHMARK(BM_LoadOneRegion)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_LoadAllRegions(benchmark::State& state)
{
    for (auto _ : state)
        for (int region = 1; region <= 4; ++region)
            loadRegion(region);
}
BENCHMARK(BM_LoadAllRegions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
