// Refreshing the 82 property-list rows of a page online, with every receiver
// connected. Targets: an incremental refresh of all rows with one changed
// cell each under 2 ms; a full refresh of all rows under 20 ms; a page
// switch (every row emptied, then 82 rows bound) under 50 ms.
#include "PropertyListBench.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SettingTableForm.h"
#include "status/QKBBaseForm.h"
#include "status/StatusViewForm.h"
#include "common/StatusPartnerStandIns.h"

#include <benchmark/benchmark.h>

namespace {

using namespace proplistbench;

// The page comes first so that it is destroyed last: the status forms and the property list are
// built on contexts that point into its frame and definitions.
struct RefreshBench {
    BenchPage page;
    StatusPagesStandIn pages;
    StatusContext statusContext;
    std::unique_ptr<CQKBBaseForm> allTuners, empty;
    std::unique_ptr<CSettingTableForm> form;

    RefreshBench()
    {
        page.frame.setOnline(true);
        statusContext.frame = &page.frame;
        statusContext.pages = &pages;
        allTuners = std::make_unique<CQKBBaseForm>(statusContext, 0);
        empty = std::make_unique<CQKBBaseForm>(statusContext, 1);
        // The order matches the indices given to the two forms above. BenchPage places its
        // channels on page 0, so page 1 serves as the empty one.
        pages.pages = {allTuners.get(), empty.get()};
        PropertyListContext context;
        context.frame = &page.frame;
        context.pages = &pages;
        context.definitions = &page.definitions;
        form = std::make_unique<CSettingTableForm>(context);
        form->resize(1400, 800);
        // Selecting the page and refreshing it in full here means that the timed loops start from
        // rows already bound and filled.
        select(*allTuners);
        refreshAll(true);
    }
    // The property list goes first because its context points at pages. The raw pointers in pages
    // are then dropped before the two status forms they refer to are destroyed with the members.
    ~RefreshBench()
    {
        form.reset();
        pages.pages.clear();
    }
    void select(CQKBBaseForm& p)
    {
        platform::sendMessage(form->handle(), WM_STATUS_PAGE_SELECTED, platform::WParam(p.pageIndex()), 0);
    }
    // Sends one message per channel, 82 in all. The last argument picks the kind of refresh: 0 for
    // full, 1 for incremental.
    void refreshAll(bool full)
    {
        for (const auto& entry : page.channels)
            platform::sendMessage(form->handle(), WM_REFRESH_CHANNEL, platform::WParam(entry.first),
                                  full ? 0 : 1);
    }
};

void IncrementalRefreshOfAPage(benchmark::State& state)
{
    RefreshBench bench;
    std::uint8_t mode = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The mode alternates 2, 1, 2 and so on, so each pass finds one changed value in every
        // channel. With a constant value, the passes after the first would have no change to show.
        // The writes to the records are kept out of the timing.
        mode = mode == 1 ? 2 : 1;
        for (const auto& entry : bench.page.channels)
            bench.page.frame.data.Devices().FindChannel(entry.first)->channelStatus.encryptionMode = mode;
        state.ResumeTiming();
        bench.refreshAll(false);
    }
}
BENCHMARK(IncrementalRefreshOfAPage)->Unit(benchmark::kMillisecond);

void FullRefreshOfAPage(benchmark::State& state)
{
    RefreshBench bench;
    for (auto _ : state)
        bench.refreshAll(true);
}
BENCHMARK(FullRefreshOfAPage)->Unit(benchmark::kMillisecond);

// One iteration is two selections, to the empty page and back. It ends on the filled page, which
// is the state the next iteration starts from.
void PageSwitch(benchmark::State& state)
{
    RefreshBench bench;
    for (auto _ : state) {
        bench.select(*bench.empty);
        bench.select(*bench.allTuners);
    }
}
BENCHMARK(PageSwitch)->Unit(benchmark::kMillisecond);

} // namespace
