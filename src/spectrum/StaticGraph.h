#pragma once
// The canvas of a frequency graph: it paints its renderer's picture and
// posts the mouse position to its parent.
#include "platform/MessageTarget.h"

#include <QImage>
#include <QWidget>

class CGraphBase;

// Posted to the canvas's parent: wParam x, lParam y in canvas pixels.
extern const platform::MessageId WM_CPA_GRAPH_MOUSEHOVER;

class CStaticGraph : public QWidget {
    Q_OBJECT
public:
    explicit CStaticGraph(CGraphBase* ownerGraph = nullptr, QWidget* parent = nullptr);

    void SetOwnerGraph(CGraphBase* ownerGraph) { m_ownerGraph = ownerGraph; }
    CGraphBase* OwnerGraph() const { return m_ownerGraph; }
    // The renderer's current picture (it stays the renderer's).
    void SetCachedBitmap(const QImage* bitmap) { m_cachedBitmap = bitmap; }
    const QImage* CachedBitmap() const { return m_cachedBitmap; }
    // Where the notices go; without one, the parent widget when it takes messages.
    void SetNotifyTarget(platform::Handle target) { m_notifyTarget = target; }

    // The one last posted point that every canvas shares.
    static QPoint LastPostedPoint();
    static void ResetLastPostedPoint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    platform::Handle notifyTarget() const;

    CGraphBase* m_ownerGraph = nullptr;
    const QImage* m_cachedBitmap = nullptr;
    platform::Handle m_notifyTarget = platform::kNoHandle;
};
