#pragma once
// The mouse on the device tree: a press on an item's icon or label selects
// (Shift a range, Ctrl a toggle) and a move past the drag distance starts a
// drag of the selection; a press beside the items starts the rubber band;
// the right button selects what the context menu will act on.
#include <QPoint>

class CViewTree;
class DeviceListHost;
class DeviceTreeBand;
class DeviceTreeDrag;
class QTreeWidgetItem;

class DeviceTreeMouse {
public:
    DeviceTreeMouse(CViewTree& tree, DeviceListHost& host, DeviceTreeBand& band, DeviceTreeDrag& drag);

    // Positions in viewport coordinates.
    void ButtonDown(int keyFlags, const QPoint& pos);
    void RightButtonDown(const QPoint& pos);
    void Move(const QPoint& pos, bool leftButton);
    void ButtonUp(const QPoint& pos);
    // The item is about to be deleted (null: all items).
    void Forget(const QTreeWidgetItem* item);

    bool HitsIconOrLabel(const QTreeWidgetItem* item, const QPoint& pos) const;
    bool HitsExpandButton(const QTreeWidgetItem* item, const QPoint& pos) const;

private:
    void ApplyClickSelection(QTreeWidgetItem* item, int keyFlags);
    void SelectRange(QTreeWidgetItem* current, QTreeWidgetItem* clicked);
    // The recorder brackets a press's selection changes with these.
    void announcePress(int code) const;

    CViewTree& m_tree;
    DeviceListHost& m_host;
    DeviceTreeBand& m_band;
    DeviceTreeDrag& m_drag;
    // A click being tracked: the release or a move past the drag distance decides.
    bool m_clicking = false;
    QTreeWidgetItem* m_pressItem = nullptr;
    QPoint m_pressPos;
    int m_pressFlags = 0;
};
