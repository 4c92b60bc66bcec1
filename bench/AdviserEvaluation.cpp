// The adviser's availability map and group evaluation on the shipped region
// with the most channels: every band selected, every TV channel active, 50
// other devices and 2,000 scan peaks. The map and the evaluation of group
// types 0, 1 and 4 are reported apart.
#include "chplan/CPA_Step7.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "config/Config.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaConfig.h"
#include "model/CpaParameterDatabase.h"
#include "model/CpaPresetDatabase.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Runs the adviser on one shared World, which the first benchmark that asks for it builds and
// which then stays for the rest of the process. Its constructor loads the four regions, keeps the
// one with the most preset rows, makes the selections, adds the devices and peaks and computes the
// map once, so a benchmark starts from a filled model. The benchmarks repeat the map, the group
// list refresh, or both in turn on that same model. Their setup needs the QApplication that main
// creates before it runs them.
const char* kRegions[] = {"Japan", "NorthAmerica", "Europe", "China"};

// The parameter database is given the addresses of tree and presets, so a Region stays in one
// place on the heap and only its pointer moves. params is declared after both and is therefore
// destroyed before them.
struct Region {
    ChannelPlanTree tree;
    CpaPresetDatabase presets;
    std::unique_ptr<CpaParameterDatabase> params;
    int rows = 0;
};

// region counts from 1 and is used less one as the index, so 4 opens "/ChpDB_China.mdb". params
// stays null here; World creates it only for the region it keeps.
std::unique_ptr<Region> loadRegion(int region)
{
    const QString folder = QCoreApplication::applicationDirPath();
    auto r = std::make_unique<Region>();
    ChannelPlanDbSettings settings;
    settings.programFolder = folder;
    settings.chpDbPath = QStringLiteral("/ChpDB_%1.mdb").arg(QLatin1String(kRegions[region - 1]));
    settings.location = region;
    ChannelPlanConnections connections(settings);
    r->tree.LoadChannelPlan(connections);
    r->rows = r->presets.Load(r->tree, folder, QStringLiteral("/CpaDB_%1.mdb").arg(QLatin1String(kRegions[region - 1])));
    return r;
}

struct World {
    std::unique_ptr<Region> region;
    std::unique_ptr<platform::ModalSeam::Script> seam;
    std::unique_ptr<CChannelPlanAdvisor> wizard;

    World()
    {
        int best = 1;
        for (int i = 1; i <= 4; ++i) {
            auto r = loadRegion(i);
            // The first region is taken whatever its count. After that only a strictly larger
            // count replaces it, so a tie keeps the lower number.
            if (!region || r->rows > region->rows) {
                region = std::move(r);
                best = i;
            }
        }
        if (!region || region->rows == 0)
            throw std::runtime_error("shipped databases not found beside the benchmark");
        // The winner becomes the current location before the parameter database, the configuration
        // and the adviser are set up for it.
        g_location = best;
        const QString folder = QCoreApplication::applicationDirPath();
        region->params = std::make_unique<CpaParameterDatabase>(
            &region->presets, &region->tree,
            CpaParameterDbSettings{folder, QStringLiteral("/CpaTarget.mdb"), QStringLiteral("/CpaTvChannel.mdb"),
                                   QStringLiteral("/CpaScan.mdb"), best});
        for (CpaParameterKind k : {CpaParameterKind::TargetBand, CpaParameterKind::TvChannel,
                                   CpaParameterKind::ScanParameter})
            region->params->Reset(k);
        // The script returns 2 for a dialog handed to it, as no user is there to answer one.
        seam = std::make_unique<platform::ModalSeam::Script>([](QDialog&) { return 2; });
        ResetCpaConfiguration(static_cast<quint8>(best));
        wizard = std::make_unique<CChannelPlanAdvisor>(*region->params, &region->presets,
                                                       CChannelPlanAdvisor::Services{});
        ChannelPlanAdviserModel& m = wizard->model();
        CpaParameterDatabase& p = m.params();
        CpaFileHeader& h = m.header();
        h.bandsFlag = h.tvFlag = h.otherDeviceFlag = h.scanFlag = h.stabilityFlag = h.channelsFlag = 1;
        // One tick per loaded band, set before the collect call that turns ticks into the
        // selection.
        m.pages.bandTicks.assign(p.targetBands.size(), true);
        m.CollectSelectedBands();
        // A negative count would become a huge size_t, so it is raised to 0 first.
        m.pages.tvTicks.assign(static_cast<size_t>(std::max(0, p.tvChannelCount)), true);
        m.CollectSelectedTvChannels();
        const quint32 first = quint32(p.firstMHz) * 1000;
        const quint32 span = (quint32(p.lastMHz) - p.firstMHz) * 1000;
        // Dividing before multiplying keeps each offset below span, and / 25 * 25 rounds it down
        // to a multiple of 25. With a span of 240000 the step is 4800, so i = 1 gives 4800.
        for (quint32 i = 0; i < 50; ++i)
            m.availability.AddOtherDevice(first + (span / 50 * i) / 25 * 25);
        // The same spacing with 2000 steps: for a span of 240000 the step is 120, so i = 1 gives
        // 100 and i = 2 gives 225 after rounding down.
        for (quint32 i = 0; i < 2000; ++i)
            m.availability.AddScanPeak(first + (span / 2000 * i) / 25 * 25, 60);
        m.ApplyStabilityConditions();
        // The map comes last, once selections, devices, peaks and conditions are in place.
        // BM_GroupEvaluation never computes it, so this is the map it finds when run alone.
        m.ComputeAvailabilityMap();
        state();
    }
    // Goes to stderr, which keeps it out of the benchmark results on stdout.
    void state() const
    {
        std::fprintf(stderr, "region %d: %d preset channels, %zu bands, %d TV channels, %zu other devices, %zu peaks\n",
                     g_location, region->rows, wizard->model().selectedBands.size(),
                     region->params->tvChannelCount, wizard->model().availability.otherDevices.size(),
                     wizard->model().availability.peaks.size());
    }
};

// The World is never deleted, so its destructor cannot run after main's QApplication has gone.
// Callers fetch it before their timed loop, which keeps the loading out of the figures.
World& world()
{
    static World* w = new World;
    return *w;
}

void BM_AvailabilityMap(benchmark::State& state)
{
    ChannelPlanAdviserModel& m = world().wizard->model();
    for (auto _ : state) {
        m.ComputeAvailabilityMap();
        benchmark::DoNotOptimize(m.params().availabilityMap.data());
    }
}
BENCHMARK(BM_AvailabilityMap)->Unit(benchmark::kMillisecond);

void BM_GroupEvaluation(benchmark::State& state)
{
    CChannelPlanAdvisor& w = *world().wizard;
    CCPA_Step7& page = w.pages().step7();
    page.OnGroupType(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Raised again before each refresh, so a pass does not depend on how the previous one left
        // the flag.
        w.model().step7Rebuild = true;
        page.RefreshGroupList();
    }
    state.counters["available"] = static_cast<double>(w.model().availableChannels.size());
}
BENCHMARK(BM_GroupEvaluation)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MapAndEvaluation(benchmark::State& state)
{
    CChannelPlanAdvisor& w = *world().wizard;
    CCPA_Step7& page = w.pages().step7();
    page.OnGroupType(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The map is recomputed before the rebuild is requested, so the refresh works on the new
        // map.
        w.model().ComputeAvailabilityMap();
        w.model().step7Rebuild = true;
        page.RefreshGroupList();
    }
}
BENCHMARK(BM_MapAndEvaluation)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so the default must be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
