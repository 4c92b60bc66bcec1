/*
 * Paints a finished picture on a widget and passes mouse moves on as posted messages. The renderer
 * keeps the picture and lends the canvas a bare pointer, so it must swap or withdraw that pointer
 * before the image goes. A paint without a picture first asks the renderer to draw one.
 */
#include "spectrum/StaticGraph.h"

#include "spectrum/GraphBase.h"

#include <QMouseEvent>
#include <QPainter>

const platform::MessageId WM_CPA_GRAPH_MOUSEHOVER = platform::registerMessage("WM_CPA_GRAPH_MOUSEHOVER");

namespace {
QPoint g_lastGraphHoverPoint{0, 0};
}

void CGraphBase::HandToCanvas(CStaticGraph* canvas, std::unique_ptr<QImage>& cached, QImage picture, int redraw)
{
    // The canvas gets the new pointer before the assignment to cached destroys the old image, so
    // it is not left pointing at freed memory.
    auto next = std::make_unique<QImage>(std::move(picture));
    if (canvas)
        canvas->SetCachedBitmap(next.get());
    cached = std::move(next);
    if (canvas && redraw != 0)
        canvas->repaint();
}

void CGraphBase::Detach(CStaticGraph* canvas, const std::unique_ptr<QImage>& cached)
{
    // Another picture may have been set on the canvas meanwhile; that one stays.
    if (canvas && cached && canvas->CachedBitmap() == cached.get())
        canvas->SetCachedBitmap(nullptr);
}

CStaticGraph::CStaticGraph(CGraphBase* ownerGraph, QWidget* parent) : QWidget(parent), m_ownerGraph(ownerGraph)
{
    // The picture covers the whole control: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

QPoint CStaticGraph::LastPostedPoint() { return g_lastGraphHoverPoint; }

void CStaticGraph::ResetLastPostedPoint() { g_lastGraphHoverPoint = QPoint(0, 0); }

void CStaticGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_cachedBitmap && m_ownerGraph)
        m_ownerGraph->Draw(0);
    // Tested again because Draw may have left no picture.
    if (m_cachedBitmap)
        painter.drawImage(0, 0, *m_cachedBitmap);
}

platform::Handle CStaticGraph::notifyTarget() const
{
    if (m_notifyTarget != platform::kNoHandle)
        return m_notifyTarget;
    if (auto* target = dynamic_cast<platform::MessageTarget*>(parentWidget()))
        return target->handle();
    return platform::kNoHandle;
}

void CStaticGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The point is shared, so a position equal to the last one posted is skipped even when another
    // canvas posted it.
    if (p != g_lastGraphHoverPoint) {
        platform::postMessage(notifyTarget(), WM_CPA_GRAPH_MOUSEHOVER, static_cast<platform::WParam>(p.x()), p.y());
        g_lastGraphHoverPoint = p;
    }
    QWidget::mouseMoveEvent(event);
}
