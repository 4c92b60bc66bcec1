#pragma once
// The rubber band of the device tree: a press beside the items and a move
// past the drag distance select what the band crosses. Shift and Ctrl keep
// (Shift) or toggle (Ctrl) what was selected at the press. While the cursor
// rests outside the view a timer keeps the view scrolling.
#include <QBasicTimer>
#include <QObject>
#include <QPoint>
#include <QSet>

class CViewTree;
class DeviceListHost;
class QRubberBand;
class QTreeWidgetItem;

class DeviceTreeBand : public QObject {
public:
    static constexpr int kTimerMs = 75;

    DeviceTreeBand(CViewTree& tree, DeviceListHost& host);

    void Start(int keyFlags, const QPoint& pos); // viewport coordinates
    void Move(const QPoint& pos);
    void End(bool cancelled);
    // Between the press and the release.
    bool isTracking() const { return m_tracking; }
    // The band is shown: the mouse moved past the drag distance.
    bool isRunning() const { return m_running; }
    // The item is about to be deleted.
    void Forget(const QTreeWidgetItem* item);
    void ForgetAll() { m_remembered.clear(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void SelectItemsInRect(const QRect& band, int keyFlags);
    QPoint contentOffset() const;

    CViewTree& m_tree;
    DeviceListHost& m_host;
    bool m_tracking = false;
    bool m_running = false;
    int m_flags = 0;
    QPoint m_pressPos;     // viewport coordinates
    QPoint m_pressContent; // content coordinates (scrolled with the view)
    QPoint m_lastMouse;
    QSet<QTreeWidgetItem*> m_remembered; // selected at the press
    QBasicTimer m_timer;
    QRubberBand* m_rubber = nullptr; // a child of the viewport
};
