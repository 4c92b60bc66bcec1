/*
 * Selects tree items with a rectangle kept in content coordinates, so that it stays fixed to the
 * items while the view scrolls. Start notes the press point and the selection of that moment, Move
 * scrolls, redraws the band and works out the selection again from that remembered set, and End
 * forgets the set. The timer calls Move with the last mouse position, so both ways of scrolling
 * share the same code.
 */
#include "devices/DeviceTreeBand.h"

#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/ViewTree.h"

#include <QApplication>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>

DeviceTreeBand::DeviceTreeBand(CViewTree& tree, DeviceListHost& host) : m_tree(tree), m_host(host) {}

QPoint DeviceTreeBand::contentOffset() const
{
    // Viewport position plus this offset gives the content position: a press at y 40 with the bar
    // at 100 lies at 140 and is drawn at 10 once the bar stands at 130. This needs scroll bars
    // that count in pixels, not items.
    return QPoint(m_tree.horizontalScrollBar()->value(), m_tree.verticalScrollBar()->value());
}

void DeviceTreeBand::Forget(const QTreeWidgetItem* item)
{
    // The pointer serves only as a key. A deleted item left in the set could match a new item at
    // the same address.
    m_remembered.remove(const_cast<QTreeWidgetItem*>(item));
}

void DeviceTreeBand::Start(int keyFlags, const QPoint& pos)
{
    m_tree.setFocus();
    m_tracking = true;
    m_pressPos = pos;
    m_pressContent = pos + contentOffset();
    m_flags = keyFlags;
    m_running = false;
    m_remembered.clear();
    // Without Shift or Ctrl the set stays empty, so whatever the band leaves is deselected.
    if (keyFlags & (CViewTree::kShift | CViewTree::kCtrl))
        for (QTreeWidgetItem* i = m_tree.topLevelItem(0); i; i = m_tree.NextItem(i))
            if (CViewTree::IsSelected(i))
                m_remembered.insert(i);
    m_lastMouse = pos;
    m_timer.start(kTimerMs, this);
}

void DeviceTreeBand::Move(const QPoint& pos)
{
    m_lastMouse = pos;
    const int distance = QApplication::startDragDistance();
    if (!m_running) {
        const QPoint d = pos - m_pressPos;
        if (std::abs(d.x()) <= distance && std::abs(d.y()) <= distance)
            return;
        m_running = true;
        if (!(m_flags & (CViewTree::kShift | CViewTree::kCtrl)))
            m_tree.DeselectAll();
        if (!m_rubber)
            m_rubber = new QRubberBand(QRubberBand::Rectangle, m_tree.viewport());
        m_rubber->show();
    }
    // Scrolls one line while the cursor is outside the view.
    const QRect view = m_tree.viewport()->rect();
    const int line = std::max(1, m_tree.sizeHintForRow(0));
    QScrollBar* vertical = m_tree.verticalScrollBar();
    QScrollBar* horizontal = m_tree.horizontalScrollBar();
    if (pos.y() < view.top())
        vertical->setValue(vertical->value() - line);
    else if (pos.y() > view.bottom())
        vertical->setValue(vertical->value() + line);
    if (pos.x() < view.left())
        horizontal->setValue(horizontal->value() - line);
    else if (pos.x() > view.right())
        horizontal->setValue(horizontal->value() + line);
    // Taken after the scrolling above, so the offset is the new one. normalized() allows for a
    // cursor above or left of the press.
    const QRect band = QRect(m_pressContent, pos + contentOffset()).normalized();
    m_rubber->setGeometry(band.translated(-contentOffset()));
    SelectItemsInRect(band, m_flags);
    m_tree.UpdateDeviceButtons();
}

void DeviceTreeBand::End(bool cancelled)
{
    m_timer.stop();
    if (m_rubber)
        m_rubber->hide();
    const bool started = m_running;
    m_running = false;
    m_tracking = false;
    m_remembered.clear();
    if (cancelled) {
        m_tree.DeselectAll();
    } else if (!started && !(m_flags & (CViewTree::kShift | CViewTree::kCtrl))) {
        m_tree.DeselectAll();
        m_tree.UpdateDeviceButtons();
    }
}

void DeviceTreeBand::SelectItemsInRect(const QRect& band, int keyFlags)
{
    platform::sendMessage(m_host.SimpleStatusViewWnd(), WM_SSV_DRAG_STATE, 1);
    const QPoint offset = contentOffset();
    // Starts at the first item rather than the first visible row, so items scrolled out of view
    // are updated too. Children of collapsed parents are passed over by itemBelow and reached only
    // through the SelectChildren call below.
    for (QTreeWidgetItem* i = m_tree.itemAt(0, 0) ? m_tree.topLevelItem(0) : nullptr; i; i = m_tree.itemBelow(i)) {
        const bool before = m_remembered.contains(i);
        const bool inside = m_tree.visualItemRect(i).translated(offset).intersects(band);
        bool changed = false;
        bool deselectedOutside = false;
        if (inside) {
            if (!before) {
                changed = !CViewTree::IsSelected(i);
                m_tree.SetItemSelection(i, true);
            } else if (keyFlags & CViewTree::kCtrl) {
                changed = CViewTree::IsSelected(i);
                m_tree.SetItemSelection(i, false);
            } else if (keyFlags & CViewTree::kShift) {
                // Once crossed with Shift, an item no longer counts as remembered: it stays
                // selected under the band and is deselected when the band leaves it. With Ctrl it
                // stays remembered and is selected again.
                m_remembered.remove(i);
            }
        } else if (CViewTree::IsSelected(i) != before) {
            changed = true;
            deselectedOutside = !before;
            m_tree.SetItemSelection(i, before);
        }
        if (changed && i->childCount() > 0 && !m_tree.IsChannelItem(i))
            m_tree.SelectChildren(i, !deselectedOutside && CViewTree::IsSelected(i), false);
    }
    m_tree.viewport()->update();
    platform::sendMessage(m_host.SimpleStatusViewWnd(), WM_SSV_DRAG_STATE, 0);
}

void DeviceTreeBand::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Keeps scrolling while the mouse rests outside the view.
    if (m_tracking && !m_tree.viewport()->rect().contains(m_lastMouse))
        Move(m_lastMouse);
}
