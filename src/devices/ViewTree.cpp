/*
 * Shows the devices and their channels as a tree and keeps its own selection, stored in an item
 * role and painted as item colours, with Qt's selection switched off. Mouse input goes to a helper
 * that works with the band and drag helpers, while the arrow keys are handled here. Selection
 * changes pass through SetItemSelection, which also announces channels to the selection feed so
 * that other views can follow. Lookups by item data use an index that is rebuilt on the first
 * search after a change. The pane's buttons are updated by messages, which must be requested after
 * the selection has settled.
 */
#include "devices/ViewTree.h"

#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceTreeBand.h"
#include "devices/DeviceTreeDrag.h"
#include "devices/DeviceTreeMouse.h"
#include "devices/StatusPageTarget.h"
#include "model/DataManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSet>

#include <algorithm>

using xlist::kSyncRowCleared;
using xlist::kSyncSelectedRow;

namespace {

platform::MessageId closeControlMessage()
{
    // The static registers the name on the first call and keeps the id for later ones.
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

int keyFlagsOf(Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= CViewTree::kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= CViewTree::kCtrl;
    return flags;
}

} // namespace

// The mouse helper receives references to the band and drag helpers, so m_drag and m_band must be
// declared before m_mouse in the class: members are initialised in declaration order.
CViewTree::CViewTree(DeviceListHost& host, QWidget* parent)
    : QTreeWidget(parent), m_host(host), m_drag(std::make_unique<DeviceTreeDrag>(*this, host)),
      m_band(std::make_unique<DeviceTreeBand>(*this, host)),
      m_mouse(std::make_unique<DeviceTreeMouse>(*this, host, *m_band, *m_drag))
{
    setObjectName(QStringLiteral("1122"));
    setHeaderHidden(true);
    setColumnCount(1);
    // The view draws; the selection is ours.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setRootIsDecorated(true);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemCollapsed, this, &CViewTree::onCollapsed);
}

// Defined here because unique_ptr needs the helpers' complete types to destroy them.
CViewTree::~CViewTree() = default;

bool CViewTree::isBanding() const
{
    return m_band->isRunning();
}

// --- Items ---

std::uint32_t CViewTree::ItemData(const QTreeWidgetItem* item)
{
    // A null item and an item without data both give 0, so 0 cannot tell them apart.
    return item ? std::uint32_t(item->data(0, kDataRole).toULongLong()) : 0;
}

void CViewTree::SetItemData(QTreeWidgetItem* item, std::uint32_t data)
{
    item->setData(0, kDataRole, qulonglong(data));
    // The index is keyed by this value, so the next search has to rebuild it.
    m_indexValid = false;
}

void CViewTree::SetItemImage(QTreeWidgetItem* item, int image)
{
    // An unchanged image returns early and spares the item an update, so repeated connection
    // messages cost little.
    if (!item || ItemImage(item) == image)
        return;
    // The number is stored even when no icon exists for it; the old icon then stays.
    item->setData(0, kImageRole, image);
    if (m_images && image >= 0 && image < int(m_images->size()))
        item->setIcon(0, (*m_images)[std::size_t(image)]);
}

int CViewTree::ItemImage(const QTreeWidgetItem* item)
{
    const QVariant v = item ? item->data(0, kImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// The item is filled before it is inserted, so the tree emits no change signals for its text, data
// and image. From then on the tree owns it.
QTreeWidgetItem* CViewTree::AddItem(QTreeWidgetItem* parent, const QString& text, int image, std::uint32_t data)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kDataRole, qulonglong(data));
    SetItemImage(item, image);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    m_indexValid = false;
    return item;
}

// Deletes the item with everything below it. Pointers to these items held outside this class and
// its helpers are left to the caller.
void CViewTree::DeleteItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Forget every pointer into the subtree before it goes.
    auto inside = [item](const QTreeWidgetItem* i) {
        for (; i; i = i->parent())
            if (i == item)
                return true;
        return false;
    };
    // NextItem visits a subtree without a gap, so the first item outside it ends the loop.
    for (QTreeWidgetItem* i = item; i && inside(i); i = NextItem(i)) {
        if (i == m_current)
            m_current = nullptr;
        if (i == m_lastFocused)
            m_lastFocused = nullptr;
        m_mouse->Forget(i);
        m_band->Forget(i);
    }
    delete item;
    m_indexValid = false;
}

void CViewTree::DeleteAllItems()
{
    // The pointers are dropped here and in the helpers before clear() frees the items.
    m_current = m_lastFocused = nullptr;
    m_mouse->Forget(nullptr);
    m_band->ForgetAll();
    clear();
    m_indexValid = false;
}

// Walks in display order, collapsed branches included: first child, else the next sibling of the
// item or of its nearest ancestor that has one. After the last channel of a receiver comes the
// next receiver; after the last item comes null.
QTreeWidgetItem* CViewTree::NextItem(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    for (const QTreeWidgetItem* i = item; i; i = i->parent()) {
        const QTreeWidgetItem* parent = i->parent();
        const int index = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(i))
                                 : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(i));
        const int count = parent ? parent->childCount() : topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : topLevelItem(index + 1);
    }
    return nullptr;
}

// The reverse of NextItem: a first child leads to its parent, and another item to the last,
// deepest item under the sibling before it. The first item of the tree gives null.
QTreeWidgetItem* CViewTree::PrevItem(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(item))
                             : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (index == 0)
        return parent;
    QTreeWidgetItem* prev = parent ? parent->child(index - 1) : topLevelItem(index - 1);
    while (prev && prev->childCount() > 0)
        prev = prev->child(prev->childCount() - 1);
    return prev;
}

// The index holds plain item pointers, so adding, deleting or changing the data of an item must
// mark it invalid.
void CViewTree::rebuildIndex() const
{
    m_index.clear();
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        m_index.emplace(ItemData(i), i); // the first in display order wins
    m_indexValid = true;
}

QTreeWidgetItem* CViewTree::FindItemByData(std::uint32_t data) const
{
    // A run of changes costs one rebuild, at the next search; searching between changes costs a
    // full walk each time.
    if (!m_indexValid)
        rebuildIndex();
    const auto it = m_index.find(data);
    return it == m_index.end() ? nullptr : it->second;
}

// Walks the tree because the index keeps one item per value and could not find a second item with
// the same data.
QTreeWidgetItem* CViewTree::FindItemExcept(std::uint32_t data, const QTreeWidgetItem* except) const
{
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (i != except && ItemData(i) == data)
            return i;
    return nullptr;
}

// Judged by place: a leaf under a parent that is no registered base unit. It is false without a
// data manager. NotifyChannelSelection still looks for a channel record before it announces
// anything.
bool CViewTree::IsChannelItem(const QTreeWidgetItem* item) const
{
    const CDataManager* data = m_host.Frame().GetDataManager();
    return item && item->parent() && item->childCount() == 0 && data
        && !data->Devices().IsBaseUnitRegistered(ItemData(item));
}

// --- Queries ---

bool CViewTree::IsSelected(const QTreeWidgetItem* item)
{
    return item && item->data(0, kSelectedRole).toBool();
}

QTreeWidgetItem* CViewTree::GetFirstSelectedItem() const
{
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (IsSelected(i))
            return i;
    return nullptr;
}

QTreeWidgetItem* CViewTree::GetNextSelectedItem(const QTreeWidgetItem* item) const
{
    // Starts behind the given item, so a loop may change that item's selection before it asks for
    // the next, but must not delete it.
    for (QTreeWidgetItem* i = NextItem(item); i; i = NextItem(i))
        if (IsSelected(i))
            return i;
    return nullptr;
}

int CViewTree::GetSelectedCount() const
{
    int n = 0;
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        n += IsSelected(i) ? 1 : 0;
    return n;
}

// With no current item a single selected one stands in for it; with none or several selected the
// result is null. The current item itself need not be selected.
QTreeWidgetItem* CViewTree::GetCurrentItem() const
{
    if (m_current)
        return m_current;
    return GetSelectedCount() == 1 ? GetFirstSelectedItem() : nullptr;
}

int CViewTree::GetItemIndex(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    // Counts items inside collapsed branches too, so this is not the visible row number.
    int n = 0;
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i), ++n)
        if (i == item)
            return n;
    return -1;
}

// --- Selection ---

void CViewTree::paintSelected(QTreeWidgetItem* item, bool selected)
{
    // The role is the selection; the colours merely show it. Nothing is announced here, so callers
    // outside SetItemSelection would leave other views out of step.
    item->setData(0, kSelectedRole, selected);
    // Highlighted whether or not the tree has the focus.
    if (selected) {
        item->setBackground(0, palette().brush(QPalette::Active, QPalette::Highlight));
        item->setForeground(0, palette().brush(QPalette::Active, QPalette::HighlightedText));
    } else {
        // Empty brushes give the item back the tree's default colours.
        item->setBackground(0, QBrush());
        item->setForeground(0, QBrush());
    }
}

// Selecting with focus makes the item current and may replace the previous one; otherwise just
// this item's state changes. The focus path announces a channel even if it was already selected,
// while the other path is silent when nothing changes.
void CViewTree::SetItemSelection(QTreeWidgetItem* item, bool selected, bool focus, int keyFlags)
{
    if (!item)
        return;
    if (focus && selected) {
        if (m_lastFocused != item) {
            paintSelected(item, true);
            if (QTreeWidgetItem* old = m_lastFocused) {
                // Cleared before the nested call, so that call no longer finds the old item as the
                // focused one.
                m_lastFocused = nullptr;
                // Moving the focus from A to B without flags deselects A; with kCtrl or kMouse
                // both stay selected, and the caller clears what it does not want.
                if (!(keyFlags & (kCtrl | kMouse)))
                    SetItemSelection(old, false);
            }
        } else if (!IsSelected(item)) {
            paintSelected(item, true);
        }
        m_current = m_lastFocused = item;
        setCurrentItem(item);
    } else {
        if (IsSelected(item) == selected)
            return;
        paintSelected(item, selected);
        if (!selected && item == m_lastFocused && focus)
            m_lastFocused = nullptr;
    }
    // While m_echo is set the change stays within this tree, so a selection taken over from
    // another view is not sent back.
    if (IsChannelItem(item) && !m_echo)
        NotifyChannelSelection(item, IsSelected(item) ? kSyncSelectedRow : kSyncRowCleared);
}

void CViewTree::NotifyChannelSelection(QTreeWidgetItem* item, int type)
{
    if (m_echo || !item || item->childCount() > 0 || (type != kSyncSelectedRow && type != kSyncRowCleared))
        return;
    const CDataManager* data = m_host.Frame().GetDataManager();
    const ChannelRecord* channel = data ? data->Devices().FindChannel(std::int32_t(ItemData(item))) : nullptr;
    if (!channel)
        return;
    // -1 is announced as the row when there are no status pages or the page number is out of
    // range.
    int row = -1;
    if (const StatusPageTarget* pages = m_host.StatusPages()) {
        const int page = pages->GetVisiblePageIndex();
        // The range check guards the index into pageRows.
        if (page >= 0 && page < 17)
            row = channel->pageRows[page];
    }
    if (SelectionFeed* feed = m_host.Selection())
        feed->Announce({SelectionNotice::From::DeviceList, type, channel->id, row, false, true});
}

// The item itself is not touched. Children already in the wanted state are skipped, which avoids
// repeated notices, but a recursive call still descends into them.
void CViewTree::SelectChildren(QTreeWidgetItem* item, bool selected, bool recursive)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (IsSelected(child) != selected)
            SetItemSelection(child, selected);
        if (recursive)
            SelectChildren(child, selected, true);
    }
}

// The current item survives this; SelectOnly calls ForgetCurrent as well when it has to start from
// nothing.
void CViewTree::DeselectAll()
{
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (IsSelected(i))
            SetItemSelection(i, false);
}

void CViewTree::ForgetCurrent()
{
    m_current = m_lastFocused = nullptr;
}

// Selects up to three children and two grandchildren under each, then clears the rest. A base unit
// with three receivers of two channels each gets 3 + 6 = 9 items. The item's own state is left to
// the caller.
void CViewTree::SelectOnly(QTreeWidgetItem* item)
{
    if (!item) {
        DeselectAll();
        ForgetCurrent();
        return;
    }
    QSet<QTreeWidgetItem*> keep;
    for (int i = 0; i < std::min(3, item->childCount()); ++i) {
        QTreeWidgetItem* child = item->child(i);
        keep.insert(child);
        SetItemSelection(child, true);
        for (int j = 0; j < std::min(2, child->childCount()); ++j) {
            keep.insert(child->child(j));
            SetItemSelection(child->child(j), true);
        }
    }
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (i != item && !keep.contains(i) && IsSelected(i))
            SetItemSelection(i, false);
}

// Delete is enabled when at least one device is selected and no selected device is connected.
// Channels are skipped: a lost receiver with its channels gives 1, channels alone give 0, and one
// connected device among them gives 0 at once.
void CViewTree::UpdateDeleteButton()
{
    DeviceFrame& frame = m_host.Frame();
    const CDataManager* data = frame.GetDataManager();
    bool anyDevice = false;
    for (QTreeWidgetItem* i = GetFirstSelectedItem(); i && data; i = GetNextSelectedItem(i)) {
        const std::uint32_t address = ItemData(i);
        bool connected;
        if (data->Devices().IsBaseUnitRegistered(address))
            connected = !frame.IsZqDisconnected(address);
        else if (!IsChannelItem(i))
            connected = !frame.IsReceiverDisconnected(address);
        else
            continue;
        if (connected) {
            platform::sendMessage(m_pane, WM_TREE_DELETE_ENABLE, 0);
            return;
        }
        anyDevice = true;
    }
    platform::sendMessage(m_pane, WM_TREE_DELETE_ENABLE, anyDevice ? 1 : 0);
}

// Counts different top-level items, not selected ones: a slot receiver and a channel of the same
// base unit count as one device and enable the buttons, while two stand-alone receivers disable
// them.
void CViewTree::UpdateDeviceButtons()
{
    const CDataManager* data = m_host.Frame().GetDataManager();
    QSet<std::uint32_t> devices;
    for (QTreeWidgetItem* i = GetFirstSelectedItem(); i && data; i = GetNextSelectedItem(i)) {
        // A base unit owns everything under it; a stand-alone receiver its channels.
        QTreeWidgetItem* top = i;
        while (top->parent())
            top = top->parent();
        devices.insert(ItemData(top));
    }
    platform::sendMessage(m_pane, WM_TREE_DEVICE_BUTTONS_ENABLE, devices.size() == 1 ? 1 : 0);
}

// Keeps a collapsed branch from hiding a partial selection. If all direct children are selected
// the parent is selected too; if just some are, they are cleared. A parent that is already
// selected needs neither.
void CViewTree::onCollapsed(QTreeWidgetItem* item)
{
    if (!item || IsSelected(item) || item->childCount() == 0)
        return;
    bool all = true;
    for (int i = 0; i < item->childCount(); ++i)
        all = all && IsSelected(item->child(i));
    if (!all) {
        for (int i = 0; i < item->childCount(); ++i)
            if (IsSelected(item->child(i)))
                SetItemSelection(item->child(i), false);
    } else {
        // kMouse keeps the previously focused item selected, which may be one of these children.
        SetItemSelection(item, true, true, kMouse);
    }
}

void CViewTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::RightButton) {
        m_mouse->RightButtonDown(pos);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the expand button goes to Qt, which opens or closes the branch; the selection
    // helper does not see it.
    if (m_mouse->HitsExpandButton(item, pos)) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // Sent before the press is handled, so the property list gets its close message before the
    // selection can change.
    platform::sendMessage(m_host.PropertyListWnd(), closeControlMessage(), 0, 0);
    m_mouse->ButtonDown(keyFlagsOf(event->modifiers()), pos);
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press: handled as a press, the view does not expand on it.
    mousePressEvent(event);
}

void CViewTree::mouseMoveEvent(QMouseEvent* event)
{
    m_mouse->Move(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void CViewTree::mouseReleaseEvent(QMouseEvent* event)
{
    // Left releases go to the helper, including those after a press on an expand button.
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    m_mouse->ButtonUp(event->position().toPoint());
}

// --- Keys ---

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    // Escape ends a band selection in progress and goes no further.
    if (m_band->isTracking() && event->key() == Qt::Key_Escape) {
        m_band->End(true);
        return;
    }
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Without a current item the arrows start at the first selected one; with no selection they do
    // nothing.
    if (!m_current)
        m_current = GetFirstSelectedItem();
    QTreeWidgetItem* from = m_current;
    if (!from)
        return;
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
    // Gives null beyond either end of the level, which sends the caller on to PrevItem or
    // NextItem.
    auto sibling = [&](QTreeWidgetItem* i, int step) -> QTreeWidgetItem* {
        QTreeWidgetItem* p = i->parent();
        const int index = (p ? p->indexOfChild(i) : indexOfTopLevelItem(i)) + step;
        const int count = p ? p->childCount() : topLevelItemCount();
        if (index < 0 || index >= count)
            return nullptr;
        return p ? p->child(index) : topLevelItem(index);
    };
    QTreeWidgetItem* target = nullptr;
    if (key == Qt::Key_Right && from->childCount() > 0) {
        target = from->child(0);
    } else {
        target = sibling(from, backward ? -1 : 1);
        if (!target)
            target = backward ? PrevItem(from) : NextItem(from);
        // Up, Down and Right pass over device rows where they can. Down from the last channel of
        // one receiver reaches the next receiver and goes on to its first channel. Up from a first
        // channel reaches its own receiver and goes on to the second channel of the receiver
        // before; without such a receiver it stays on the device row.
        if (target && target->childCount() > 0) {
            if (key == Qt::Key_Up) {
                QTreeWidgetItem* prev = sibling(target, -1);
                if (prev && prev->childCount() > 1)
                    target = prev->child(1);
            } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
                target = target->child(0);
            }
        }
    }
    if (!target)
        return;
    // With Ctrl the current item moves and the selection stays as it is. Otherwise the target and
    // its direct children become selected, and items outside its branch are cleared.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QSet<QTreeWidgetItem*> keep{target};
        for (QTreeWidgetItem* i = NextItem(target); i; i = NextItem(i)) {
            bool below = false;
            for (QTreeWidgetItem* p = i->parent(); p; p = p->parent())
                below = below || p == target;
            // Descendants follow their ancestor directly in display order, so the first item
            // outside ends the search.
            if (!below)
                break;
            keep.insert(i);
        }
        for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
            if (!keep.contains(i) && IsSelected(i))
                SetItemSelection(i, false);
        // The rest is already cleared, so kMouse stops SetItemSelection from deselecting an old
        // focused item that lies inside the kept branch.
        SetItemSelection(target, true, true, kMouse);
        SelectChildren(target, true, false);
    }
    m_current = target;
    scrollToItem(target);
    // Both read the selection, so they come after the last change to it.
    UpdateDeleteButton();
    UpdateDeviceButtons();
}
