#pragma once
// Dragging channels of the device tree onto the rows of the visible status
// page: a small label follows the cursor, and a drop binds each channel the
// page lacks to the next free row.
#include "platform/MessageTarget.h"

#include <QPoint>

#include <vector>

class CViewTree;
class DeviceListHost;
class QLabel;
class QTreeWidgetItem;

class DeviceTreeDrag {
public:
    DeviceTreeDrag(CViewTree& tree, DeviceListHost& host);

    bool CanAddToVisiblePage(const QTreeWidgetItem* item) const;
    // Starts a drag of the selection when an item can be added; false when none can.
    bool Begin(const QPoint& globalPos, const QTreeWidgetItem* dragged);
    void Move(const QPoint& globalPos);
    // Ends the drag; true when the selection was dropped on a status row.
    bool End(const QPoint& globalPos, bool drop);
    void Cancel();
    void DropOnStatusRow(const std::vector<QTreeWidgetItem*>& items, int targetRow);
    // Channels were added to the status page: the pane, the status viewer
    // and the property list take up the new rows.
    void AnnounceDropped(platform::Handle pane) const;
    bool isDragging() const { return m_dragging; }
    bool isOverRow() const { return m_overRow; }

private:
    CViewTree& m_tree;
    DeviceListHost& m_host;
    bool m_dragging = false;
    bool m_overRow = false;
    int m_lastRow = -1;
    QLabel* m_image = nullptr; // a child of the tree
};
