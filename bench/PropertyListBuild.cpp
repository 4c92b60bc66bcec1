// Building the 82 property-list rows of a page from the records, as a page
// switch does: 41 receivers of mixed models (portable ones in base units),
// offline and then online with every receiver connected. Target: under 40 ms
// for both builds together.
#include "PropertyListBench.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "proplist/SettingTableForm.h"
#include "common/StatusPartnerStandIns.h"

#include <benchmark/benchmark.h>

namespace {

using namespace proplistbench;

void BuildAPageOfRows(benchmark::State& state)
{
    BenchPage page;
    BenchFrame& frame = page.frame;
    DeviceDefinitions& definitions = page.definitions;
    const auto& channels = page.channels;

    StatusPagesStandIn pages;
    PropertyListContext context;
    context.frame = &frame;
    context.pages = &pages;
    context.definitions = &definitions;
    CSettingTableForm form(context);
    form.resize(1400, 800);

    for (auto _ : state) {
        for (bool online : {false, true}) {
            frame.online = online;
            frame.link.linkFlags.online = online;
            // A page switch empties every row, then binds the page's channels.
            for (int row = 0; row < kPropertyListRowCount; ++row)
                platform::sendMessage(form.handle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
            for (const auto& [id, address] : channels)
                platform::sendMessage(form.handle(), WM_BIND_CHANNEL, platform::WParam(id), address);
        }
    }
}
BENCHMARK(BuildAPageOfRows)->Unit(benchmark::kMillisecond);

} // namespace
