/*
 * Creates the graph, its zoom slider and its scroll bar, and keeps all three on the same zoom and
 * first column. Slider and scroll bar signals arrive in SetZoom and ScrollTo, which clamp the
 * request, store it in m_zoom and m_firstColumn, pass the column to the graph and redraw. Whenever
 * the code itself moves a control, that control's signals are blocked so the change does not come
 * back as a user request.
 */
#include "chplan/CpaGraphView.h"

#include "chplan/CPA_Graph.h"
#include "chplan/ChannelPlanAdviserModel.h"
#include "config/Config.h"
#include "spectrum/StaticGraph.h"

#include <QLabel>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

namespace {
// Visible columns by zoom step, one row for each of the two region groups told apart in
// VisibleColumns. The counts are even, so the halves taken in SetZoom lose nothing.
constexpr int kVisibleColumns[2][6] = {{72, 48, 24, 18, 12, 6}, {72, 48, 24, 16, 12, 8}};
} // namespace

CpaGraphView::CpaGraphView(QWidget& dialog, ChannelPlanAdviserModel& model) : m_model(model)
{
    m_canvas = new CStaticGraph(nullptr, &dialog);
    m_canvas->setObjectName(QStringLiteral("1733"));
    m_canvas->setGeometry(197, 13, 806, 196);
    auto* scale = new QLabel(QStringLiteral("Frequency scale"), &dialog);
    scale->setObjectName(QStringLiteral("1800"));
    scale->setGeometry(785, 212, 88, 16);
    scale->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    m_slider = new QSlider(Qt::Horizontal, &dialog);
    m_slider->setObjectName(QStringLiteral("1729"));
    // Clear of the text and ending with the graph's panel, not on the border.
    m_slider->setGeometry(877, 202, 126, 36);
    m_slider->setRange(0, 5);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_scroll = new QScrollBar(Qt::Horizontal, &dialog);
    m_scroll->setObjectName(QStringLiteral("1728"));
    m_scroll->setGeometry(196, 209, 580, 18);

    m_graph = std::make_unique<CCPA_Graph>(m_model, m_canvas);
    // The graph gets the address of m_zoom, not a copy, so a new zoom must be stored there before
    // drawing.
    m_graph->scalePosition = &m_zoom;
    m_graph->tvCount = m_model.params().tvChannelCount;
    m_graph->SetScrollPosition(0);
    m_canvas->SetOwnerGraph(m_graph.get());
    // The last permitted first column still fills a page: with 200 columns and 72 visible the
    // range ends at 199 - 72 + 1 = 128, which shows 128 to 199.
    m_scroll->setRange(0, std::max(0, MaxColumn() - VisibleColumns(0) + 1));
    m_scroll->setPageStep(VisibleColumns(0));
    QObject::connect(m_slider, &QSlider::valueChanged, m_slider, [this](int zoom) { SetZoom(zoom); });
    QObject::connect(m_scroll, &QScrollBar::valueChanged, m_scroll, [this](int first) { ScrollTo(first); });
}

CpaGraphView::~CpaGraphView() = default;

int CpaGraphView::VisibleColumns(int zoom) const
{
    const int table = g_location == 3 || g_location == 4 ? 1 : 0;
    return kVisibleColumns[table][std::clamp(zoom, 0, 5)];
}

// This is the index of the last column, not the number of columns; an empty axis gives 0.
int CpaGraphView::MaxColumn() const
{
    // The graph's columns are the axis MHz: the TV channels' widths.
    const CpaParameterDatabase& params = m_model.params();
    return std::max(0, AxisLengthMHz(params.tvChannels, params.tvChannelCount) - 1);
}

void CpaGraphView::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 0, 5);
    if (zoom == m_zoom)
        return;
    const int oldCount = VisibleColumns(m_zoom);
    const int newCount = VisibleColumns(zoom);
    const int max = MaxColumn();
    // Keep the centre column where it was.
    int first = oldCount / 2 + m_firstColumn - newCount / 2;
    if (first < 0)
        first = 0;
    if (oldCount / 2 + m_firstColumn + newCount / 2 > max)
        first = std::max(0, max - newCount + 1);
    m_zoom = zoom;
    const QSignalBlocker blockSlider(m_slider);
    m_slider->setValue(zoom);
    const bool moved = first != m_firstColumn;
    m_firstColumn = first;
    {
        // Changing the range can clamp the old value and emit it, which would run ScrollTo with a
        // column nobody asked for. The range has to come before the value, because setValue clamps
        // to the range in force.
        const QSignalBlocker block(m_scroll);
        m_scroll->setPageStep(newCount);
        m_scroll->setRange(0, std::max(0, max - newCount + 1));
        m_scroll->setValue(first);
    }
    if (moved)
        m_graph->SetScrollPosition(first);
    Redraw();
}

int CpaGraphView::firstColumnInRange(int first) const
{
    return std::clamp(first, 0, std::max(0, MaxColumn() - VisibleColumns(m_zoom) + 1));
}

void CpaGraphView::showFromColumn(int first)
{
    m_firstColumn = first;
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setValue(first);
    }
    m_graph->SetScrollPosition(first);
}

void CpaGraphView::ScrollTo(int first)
{
    first = firstColumnInRange(first);
    if (first == m_firstColumn)
        return;
    showFromColumn(first);
    Redraw();
}

void CpaGraphView::ShowChannelInGraph(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_model.availableChannels.size())
        return;
    const qint32 kHz = m_model.availableChannels[static_cast<size_t>(index)]->frequencyKHz;
    m_graph->highlightKHz = kHz;
    const int column = m_graph->FrequencyToColumn(kHz);
    // A negative column means the frequency has no place on the axis. The highlight is already
    // stored, but the view does not scroll.
    if (column < 0) {
        if (m_graph->redrawOutsideAxis == 1)
            Redraw();
        return;
    }
    // The page shows its columns whole; the one before it and the one after
    // it lie mostly outside the plot.
    const int page = VisibleColumns(m_zoom);
    // The view moves only when the column is off the page. With first column 0 and 24 visible,
    // column 24 is just outside, and the page then starts at 12.
    if (column < m_firstColumn || m_firstColumn + page <= column)
        showFromColumn(firstColumnInRange(column - page / 2));
    Redraw();
}

// Scrolling and zooming only prepare the graph's state; the picture changes here.
void CpaGraphView::Redraw()
{
    if (m_graph)
        m_graph->Draw(1);
}
