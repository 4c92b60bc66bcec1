/*
 * Builds the pane's controls on one surface widget and places them from fixed coordinates plus the
 * pixels by which the form exceeds its least size. The constructor sets what does not depend on
 * the size. Layout does the rest, and has to run again after a resize, a scroll or a change of the
 * frequency axis, because it reads the scroll positions and sets the bar ranges.
 */
#include "spectrum/AnalyzerControls.h"

#include "controls/XListCtrlChPlan.h"
#include "spectrum/NamedWidget.h"
#include "spectrum/StaticGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace {
// The bar has 21 positions, 0 to 20, so one round takes 2.1 seconds.
constexpr int kMarqueeMs = 100;
constexpr int kListRowHeight = 20;
constexpr int kListColumnWidth = 260;
} // namespace

AnalyzerControls::AnalyzerControls(QWidget& form)
{
    // The two scroll bars belong to the form and not to the surface, so they stay put while the
    // surface moves.
    surface = new QWidget(&form);
    formH = new QScrollBar(Qt::Horizontal, &form);
    formV = new QScrollBar(Qt::Vertical, &form);

    start = named(new QPushButton(QStringLiteral("Start scan"), surface), 1806);
    start->setGeometry(8, 8, 120, 26);
    parametersButton = named(new QPushButton(QStringLiteral("Scan parameter..."), surface), 1852);
    parametersButton->setGeometry(136, 8, 120, 26);
    sleep = named(new QCheckBox(QStringLiteral("Sleep transmitters while scanning"), surface), 1838);
    sleep->setGeometry(272, 12, 226, 17);
    status = named(new QLabel(surface), 1841);
    status->setGeometry(507, 12, 306, 14);
    countBar = named(new QProgressBar(surface), 1839);
    countBar->setGeometry(507, 28, 306, 6);
    countBar->setTextVisible(false);
    marqueeBar = named(new QProgressBar(surface), 1840);
    // Shares its rectangle with countBar, so only one of the two may be visible at a time.
    marqueeBar->setGeometry(507, 28, 306, 6);
    marqueeBar->setTextVisible(false);
    marqueeBar->setRange(0, kMarqueeSteps);
    marquee = new QTimer(&form);
    marquee->setInterval(kMarqueeMs);

    canvas = named(new CStaticGraph(nullptr, surface), 1828);
    frequencyBar = named(new QScrollBar(Qt::Horizontal, surface), 1829);
    scaleLabel = named(new QLabel(QStringLiteral("Frequency scale"), surface), 1879);
    // A static text starts at its top: centred in its 40 px box it would sit
    // below the slider it names.
    scaleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scale = named(new QSlider(Qt::Horizontal, surface), 1830);
    scale->setRange(0, 5);
    scale->setPageStep(1);

    const auto makeList = [this](int id, const QString& header) {
        auto* list = named(new CXListCtrlChPlan(false, surface), id);
        list->SetRowHeight(kListRowHeight);
        list->InsertColumn(0, header, Qt::AlignLeft, kListColumnWidth);
        return list;
    };
    scanList = makeList(1846, QStringLiteral("Scan list"));
    fileList = makeList(1848, QStringLiteral("File list"));
    save = named(new QPushButton(QStringLiteral("Save"), surface), 32822);
    deleteScan = named(new QPushButton(QStringLiteral("Delete"), surface), 32823);
    open = named(new QPushButton(QStringLiteral("Open"), surface), 32824);
    deleteFile = named(new QPushButton(QStringLiteral("Delete"), surface), 32825);

    topLayer = named(new QComboBox(surface), 1849);
    topLayer->addItems({QStringLiteral("Data1"), QStringLiteral("Data2")});
    data1 = named(new QComboBox(surface), 1850);
    data2 = named(new QComboBox(surface), 1851);
}

void AnalyzerControls::Layout(int W, int H, int axisMHz, int spanMHz)
{
    // Below the smallest size the form scrolls instead of squeezing.
    const bool needH = W < kMinWidth;
    const bool needV = H < kMinHeight;
    const int bar = 14;
    formH->setVisible(needH);
    formV->setVisible(needV);
    const int viewW = W - (needV ? bar : 0);
    const int viewH = H - (needH ? bar : 0);
    formH->setGeometry(0, H - bar, viewW, bar);
    formV->setGeometry(W - bar, 0, bar, viewH);
    // The range is the hidden part of the surface: a form 700 wide without a vertical bar scrolls
    // by 821 - 700 = 121.
    formH->setRange(0, needH ? kMinWidth - viewW : 0);
    formH->setPageStep(std::max(1, viewW));
    formV->setRange(0, needV ? kMinHeight - viewH : 0);
    formV->setPageStep(std::max(1, viewH));
    // Extra pixels beyond the least size, zero for a smaller form, so the coordinates below never
    // shrink.
    const int w = std::max(0, W - kMinWidth);
    const int h = std::max(0, H - kMinHeight);
    // The values are read after setRange has clamped them; once the form is large enough they are
    // 0 and the surface returns to the origin.
    surface->setGeometry(-formH->value(), -formV->value(), kMinWidth + w, kMinHeight + h);
    // The surface is a sibling of the scroll bars and would cover them if it were not kept below.
    surface->lower();

    canvas->setGeometry(8, 48, 805 + w, 196);
    const int g = 580 + w;
    frequencyBar->setGeometry(8, 245, g, 18);
    scaleLabel->setGeometry(g + 24, 246, 120, 40);
    // The slider and the trace choices end 8 pixels inside the form, as the
    // lists do; further right they would be cut at every width.
    scale->setGeometry(g + 113, 235, 120, 40);
    // Each list takes half the extra width. With W = 1021, w is 200 and l is 360: the second list
    // starts at 385 and the combo boxes at 863, ending at 1013, 8 pixels inside the form.
    const int l = 260 + w / 2;
    // The extra height goes to the lists alone; the canvas keeps its 196 pixels.
    const int k = 98 + h;
    scanList->setGeometry(9, 278, l, k);
    save->setGeometry(8, 381 + h, 100, 26);
    deleteScan->setGeometry(116, 381 + h, 100, 26);
    fileList->setGeometry(l + 25, 278, l, k);
    open->setGeometry(l + 25, 381 + h, 100, 26);
    deleteFile->setGeometry(l + 133, 381 + h, 100, 26);
    scanList->SetColumnWidth(0, l);
    fileList->SetColumnWidth(0, l);
    const int x = 2 * l + 143;
    data1->setGeometry(x, 279, 150, 26);
    data2->setGeometry(x, 309, 150, 26);
    topLayer->setGeometry(x, 351, 150, 26);

    frequencyBar->setPageStep(std::max(1, spanMHz));
    // The highest start at which the visible span still ends on the axis: 400 MHz with a span of
    // 100 gives 300, and a span wider than the axis gives 0.
    frequencyBar->setMaximum(std::max(0, axisMHz - spanMHz));
}
