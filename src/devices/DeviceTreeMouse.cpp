/*
 * Turns viewport mouse events into selection changes, drags and rubber-band tracking on the tree.
 * A left press on an icon or label applies its selection at once and stays tracked in m_clicking;
 * a later move may turn it into a drag, and a release without one may still narrow the selection.
 * In both Move and ButtonUp a running drag comes first, then the band, then the tracked click, so
 * one event serves one gesture.
 */
#include "devices/DeviceTreeMouse.h"

#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceTreeBand.h"
#include "devices/DeviceTreeDrag.h"
#include "devices/ViewTree.h"

#include <QApplication>
#include <QSet>

#include <cstdlib>


namespace {

// Each axis is tested by itself and the limit is exclusive: with a distance of 10, (10, 10) is
// still a click and (11, 0) starts a drag.
bool beyondDragDistance(const QPoint& d)
{
    const int distance = QApplication::startDragDistance();
    return std::abs(d.x()) > distance || std::abs(d.y()) > distance;
}

} // namespace

DeviceTreeMouse::DeviceTreeMouse(CViewTree& tree, DeviceListHost& host, DeviceTreeBand& band, DeviceTreeDrag& drag)
    : m_tree(tree), m_host(host), m_band(band), m_drag(drag)
{
}

bool DeviceTreeMouse::HitsIconOrLabel(const QTreeWidgetItem* item, const QPoint& pos) const
{
    if (!item)
        return false;
    const QRect r = m_tree.visualItemRect(item);
    const int textWidth = m_tree.fontMetrics().horizontalAdvance(item->text(0));
    // Only x is tested, so the item has to come from itemAt(pos) or otherwise lie in that row.
    // With left 20, a 16 pixel icon and 50 pixels of text, x from 20 to 91 hits.
    return pos.x() >= r.left() && pos.x() < r.left() + m_tree.iconSize().width() + 6 + textWidth;
}

bool DeviceTreeMouse::HitsExpandButton(const QTreeWidgetItem* item, const QPoint& pos) const
{
    if (!item || item->childCount() == 0)
        return false;
    const QRect r = m_tree.visualItemRect(item);
    // The button lies in the strip one indentation wide before the item: with left 40 and an
    // indentation of 20, x from 20 to 39 hits.
    return pos.x() < r.left() && pos.x() >= r.left() - m_tree.indentation();
}

void DeviceTreeMouse::Forget(const QTreeWidgetItem* item)
{
    // The pointer outlives the press event, so it must be cleared before the item goes. m_clicking
    // stays as it is; ButtonUp checks for the null.
    if (!item || item == m_pressItem)
        m_pressItem = nullptr;
}

void DeviceTreeMouse::announcePress(int code) const
{
    if (SelectionFeed* feed = m_host.Selection())
        feed->Announce({SelectionNotice::From::DeviceList, code});
}

void DeviceTreeMouse::ButtonDown(int keyFlags, const QPoint& pos)
{
    announcePress(kSelPressBegin);
    QTreeWidgetItem* item = m_tree.itemAt(pos);
    if (!item)
        platform::sendMessage(m_tree.paneHandle(), WM_TREE_DELETE_ENABLE, 0);
    m_tree.setEcho(false);
    m_clicking = false;
    if (item && HitsIconOrLabel(item, pos)) {
        ApplyClickSelection(item, keyFlags);
        m_clicking = true;
        m_pressItem = item;
        m_pressPos = pos;
        m_pressFlags = keyFlags;
        m_tree.viewport()->update();
    } else {
        m_band.Start(keyFlags, pos);
    }
    announcePress(kSelPressEnd);
}

void DeviceTreeMouse::ApplyClickSelection(QTreeWidgetItem* item, int keyFlags)
{
    const bool channel = m_tree.IsChannelItem(item);
    QTreeWidgetItem* anchor = m_tree.anchorItem();
    // Shift wins over Ctrl, but without an anchor it falls through to the branches below.
    if ((keyFlags & CViewTree::kShift) && anchor) {
        SelectRange(anchor, item);
        if (item->childCount() > 0)
            m_tree.SelectChildren(item, CViewTree::IsSelected(item), true);
    } else if (keyFlags & CViewTree::kCtrl) {
        // Deselecting with the focus also forgets the item as the last focused.
        m_tree.SetItemSelection(item, !CViewTree::IsSelected(item), true, CViewTree::kCtrl);
        if (channel) {
            // A parent does not stay selected beside an unselected channel; the first one found
            // settles it.
            QTreeWidgetItem* parent = item->parent();
            for (int i = 0; parent && i < parent->childCount(); ++i)
                if (!CViewTree::IsSelected(parent->child(i))) {
                    m_tree.SetItemSelection(parent, false);
                    break;
                }
        } else {
            // Read after the toggle, so the children take the item's new state.
            m_tree.SelectChildren(item, CViewTree::IsSelected(item), true);
        }
    } else if (!CViewTree::IsSelected(item)) {
        // A plain press on an item already selected changes nothing, so a drag can take the whole
        // selection along; ButtonUp narrows it if no drag follows.
        m_tree.SelectOnly(item);
        m_tree.SetItemSelection(item, true, true, CViewTree::kMouse);
        if (!channel)
            m_tree.SelectChildren(item, true, true);
    }
    m_tree.UpdateDeleteButton();
    m_tree.UpdateDeviceButtons();
}

// One walk over the tree selects everything between the two items. A forward range replaces the
// selection, a backward one only adds to it: from index 2 to 5 the items outside 2 to 5 are
// deselected, from 5 back to 2 they keep their state.
void DeviceTreeMouse::SelectRange(QTreeWidgetItem* current, QTreeWidgetItem* clicked)
{
    const bool forward = m_tree.GetItemIndex(clicked) >= m_tree.GetItemIndex(current);
    QTreeWidgetItem* first = forward ? current : clicked;
    QTreeWidgetItem* second = forward ? clicked : current;
    // These children come after the range's last item in the walk and would otherwise be
    // deselected again as lying behind it.
    QSet<QTreeWidgetItem*> secondChildren;
    for (int i = 0; i < second->childCount(); ++i)
        secondChildren.insert(second->child(i));
    enum { Before, Inside, After } where = Before;
    for (QTreeWidgetItem* i = m_tree.topLevelItem(0); i; i = m_tree.NextItem(i)) {
        // Tested before the state is used, so a range of one item enters and leaves Inside in the
        // same pass.
        if (i == first)
            where = Inside;
        if (where == Before) {
            if (forward && CViewTree::IsSelected(i))
                m_tree.SetItemSelection(i, false);
        } else if (where == Inside) {
            m_tree.SetItemSelection(i, true);
            if (i == second) {
                m_tree.SelectChildren(i, true, false);
                where = After;
            }
        } else if (forward && CViewTree::IsSelected(i) && !secondChildren.contains(i)) {
            m_tree.SetItemSelection(i, false);
        }
    }
}

void DeviceTreeMouse::Move(const QPoint& pos, bool leftButton)
{
    QWidget* viewport = m_tree.viewport();
    if (m_drag.isDragging()) {
        m_drag.Move(viewport->mapToGlobal(pos));
        return;
    }
    if (m_band.isTracking()) {
        m_band.Move(pos);
        return;
    }
    if (m_clicking && leftButton && beyondDragDistance(pos - m_pressPos)) {
        // Cleared before the drag begins, so one press makes one attempt, even if Begin starts
        // nothing.
        m_clicking = false;
        // The drag begins where the button went down and is then moved to the present position, so
        // the distance already covered is not lost.
        m_drag.Begin(viewport->mapToGlobal(m_pressPos), m_pressItem);
        if (m_drag.isDragging())
            m_drag.Move(viewport->mapToGlobal(pos));
    }
}

void DeviceTreeMouse::ButtonUp(const QPoint& pos)
{
    if (m_drag.isDragging()) {
        if (m_drag.End(m_tree.viewport()->mapToGlobal(pos), true))
            m_drag.AnnounceDropped(m_tree.paneHandle());
        m_tree.UpdateDeviceButtons();
        m_tree.setFocus();
        return;
    }
    if (m_band.isTracking()) {
        m_band.End(false);
        return;
    }
    if (!m_clicking)
        return;
    m_clicking = false;
    QTreeWidgetItem* item = m_pressItem;
    // The flags are those of the press, not of the release. With A, B and C selected, a plain
    // click on B leaves only B; after a Shift or Ctrl press the selection stands as the press made
    // it.
    if (item && !(m_pressFlags & (CViewTree::kShift | CViewTree::kCtrl)) && CViewTree::IsSelected(item)) {
        m_tree.SelectOnly(item);
        m_tree.SetItemSelection(item, true, true, CViewTree::kMouse);
        m_tree.UpdateDeleteButton();
    }
    m_tree.setFocus();
    m_tree.UpdateDeviceButtons();
}

void DeviceTreeMouse::RightButtonDown(const QPoint& pos)
{
    if (m_drag.isDragging()) {
        m_drag.Cancel();
        return;
    }
    QTreeWidgetItem* item = m_tree.itemAt(pos);
    if (item && HitsIconOrLabel(item, pos)) {
        if (!CViewTree::IsSelected(item)) {
            QTreeWidgetItem* lastFocused = m_tree.lastFocusedItem();
            // If the last focused item is selected, this branch deselects just that item and its
            // children; otherwise every selected item from the first one on is deselected.
            if (lastFocused && CViewTree::IsSelected(lastFocused)) {
                m_tree.SetItemSelection(lastFocused, false);
                m_tree.SelectChildren(lastFocused, false, true);
            } else if (QTreeWidgetItem* first = m_tree.GetFirstSelectedItem()) {
                for (QTreeWidgetItem* i = first; i; i = m_tree.NextItem(i))
                    if (CViewTree::IsSelected(i))
                        m_tree.SetItemSelection(i, false);
            }
            m_tree.SetItemSelection(item, true);
            m_tree.SelectChildren(item, true, true);
        }
        // Also done for an item that was already selected: the rest of the selection stays and
        // only this item is set again as a mouse choice.
        m_tree.SetItemSelection(item, true, true, CViewTree::kMouse);
        m_tree.viewport()->update();
    } else {
        m_tree.DeselectAll();
        m_tree.ForgetCurrent();
    }
}
