// A full property list (82 rows x 48 columns) repainted offscreen.
#include "OffscreenApp.h"
#include "controls/XListCtrl.h"
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QHeaderView>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
QApplication& app() { return offscreenApp("bench_GridPaint"); }

// Fills a grid with mixed content, so that a repaint meets both alignments, enabled and disabled
// cells, and selected and plain rows.
std::unique_ptr<CXListCtrl> fullGrid()
{
    auto grid = std::make_unique<CXListCtrl>(false);
    grid->painter().SetPropertyListMode(true);
    grid->painter().SetGridLines(true);
    for (int c = 0; c < 48; ++c) {
        grid->InsertColumn(c, QStringLiteral("Column %1").arg(c), c % 3 ? Qt::AlignLeft : Qt::AlignRight, 60);
        grid->AddColumnInfo(c, 60, c, QStringLiteral("Column %1").arg(c));
    }
    // Static because the grid is handed the addresses of these records and outlives this function.
    // Their contents are never set here.
    static int records[82];
    for (int r = 0; r < 82; ++r) {
        grid->InsertItem(r, QStringLiteral("%1 CH%2 LABEL%3").arg(r + 1).arg(r % 2 + 1).arg(r));
        grid->SetRowObject(r, &records[r], r);
        for (int c = 0; c < 48; ++c) {
            // Disables the cells on every seventh diagonal: in row 0 these are columns 0, 7, 14 up
            // to 42.
            grid->EnableCell(r, c, (r + c) % 7 != 0);
            // Column 0 already has its text from InsertItem.
            if (c > 0)
                grid->SetItemText(r, c, QStringLiteral("V%1-%2").arg(r).arg(c));
        }
        if (r % 5 == 0)
            grid->SelectRow(r, 1, 0);
    }
    // Every row and column on one page.
    grid->resize(48 * 60 + 40, 82 * 25 + 60);
    return grid;
}
} // namespace

static void BM_GridFullRepaint(benchmark::State& state)
{
    app();
    auto grid = fullGrid();
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = 82 * 48;
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);

// The path of a real repaint: the shown window's backing store (offscreen platform).
// QWidget::render above goes through an intermediate transparent pixmap and a blend.
static void BM_GridFullRepaintShown(benchmark::State& state)
{
    app();
    auto grid = fullGrid();
    grid->show();
    // Lets the work caused by showing the window finish before timing starts.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // repaint() paints at once, where update() would only queue a request for the event loop.
        // The header has a viewport of its own and needs its own call.
        grid->viewport()->repaint();
        grid->horizontalHeader()->viewport()->repaint();
    }
}
BENCHMARK(BM_GridFullRepaintShown)->Unit(benchmark::kMillisecond);

// The same grid in a window of one full-HD screen (the part a user sees).
static void BM_GridScreenRepaintShown(benchmark::State& state)
{
    app();
    auto grid = fullGrid();
    grid->resize(1920, 1080);
    grid->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        grid->viewport()->repaint();
        grid->horizontalHeader()->viewport()->repaint();
    }
}
BENCHMARK(BM_GridScreenRepaintShown)->Unit(benchmark::kMillisecond);

static void BM_GridCellChangeRepaint(benchmark::State& state)
{
    app();
    auto grid = fullGrid();
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        // Steps through the rows and columns 1 to 47 together: step 100 changes row 18, column 7.
        // As 82 and 47 share no factor, a cell returns only after 3,854 steps, and the number
        // written is new each time.
        grid->SetItemText(i % 82, 1 + i % 47, QString::number(i));
        QRect cell;
        grid->GetCellRect(i % 82, 1 + i % 47, &cell);
        // The cell's rectangle is relative to the viewport while render() expects the grid's own
        // coordinates, hence the shift by the viewport's position.
        grid->render(&image, QPoint(), QRegion(cell.translated(grid->viewport()->pos())));
        ++i;
    }
}
BENCHMARK(BM_GridCellChangeRepaint)->Unit(benchmark::kMicrosecond);
