// Reading a docking-layout file at a start: the frame's own file beside the
// files that once held up a start for minutes (elements nested one in
// another, a start tag with a great many attributes), each refused. Those of
// 1 MB are over the size bound; those under it reach the XML reader.
#include "OffscreenApp.h"
#include "common/HostileLayouts.h"

#include "app/DockPane.h"
#include "app/PaneIds.h"

#include <QBuffer>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

// The file the frame writes for its panes as created, one floating.
QByteArray ownLayoutFile()
{
    offscreenApp("bench_LayoutRead");
    QMainWindow window;
    DockPane* messageLog = nullptr;
    for (int id : pane::kCreationOrder) {
        auto* d = new DockPane(id, QString::number(id), &window);
        d->setWidget(new QWidget(d));
        if (id == pane::ToolBar)
            window.addDockWidget(Qt::TopDockWidgetArea, d);
        else if (id == pane::DeviceList)
            window.addDockWidget(Qt::LeftDockWidgetArea, d);
        else if (!messageLog)
            window.addDockWidget(Qt::BottomDockWidgetArea, messageLog = d);
        else
            window.tabifyDockWidget(messageLog, d);
        if (id == pane::PropertyList)
            d->setFloating(true);
    }
    return DockingLayoutFile(window.saveState(kDockingStateVersion));
}

void readFile(benchmark::State& st, const QByteArray& file, bool expectRead)
{
    for (auto _ : st) {
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (ReadDockingLayout(buffer).has_value() != expectRead) {
            st.SkipWithError("the file was not read as expected");
            return;
        }
    }
    st.counters["file_bytes"] = double(file.size());
}

void BM_ReadOwnLayout(benchmark::State& st) { readFile(st, ownLayoutFile(), true); }
BENCHMARK(BM_ReadOwnLayout);

void BM_RefuseNested1MB(benchmark::State& st) { readFile(st, hostile::deeplyNestedLayout(1'000'000), false); }
BENCHMARK(BM_RefuseNested1MB);

void BM_RefuseAttributes90000(benchmark::State& st) { readFile(st, hostile::manyAttributesLayout(90'000), false); }
BENCHMARK(BM_RefuseAttributes90000);

void BM_RefuseNested60KB(benchmark::State& st) { readFile(st, hostile::deeplyNestedLayout(60'000), false); }
BENCHMARK(BM_RefuseNested60KB);

void BM_RefuseAttributes5000(benchmark::State& st) { readFile(st, hostile::manyAttributesLayout(5'000), false); }
BENCHMARK(BM_RefuseAttributes5000);

} // namespace
