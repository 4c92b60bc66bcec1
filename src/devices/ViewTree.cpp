#include "devices/ViewTree.h"

#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/StatusPageTarget.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

using xlist::kSyncRowCleared;
using xlist::kSyncSelectedRow;
using xlist::WM_SELECTION_SYNC;

namespace {

platform::MessageId closeControlMessage()
{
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

// The channel label: bytes 6 to 21 of the channel's settings-file block.
QString labelOf(const ChannelRecord& channel)
{
    return platform::ansiFieldToString(reinterpret_cast<const char*>(channel.fileBlock) + 6, 16);
}

} // namespace

CViewTree::CViewTree(DeviceListHost& host, QWidget* parent) : QTreeWidget(parent), m_host(host)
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

CViewTree::~CViewTree() = default;

// --- Items ---

std::uint32_t CViewTree::ItemData(const QTreeWidgetItem* item)
{
    return item ? std::uint32_t(item->data(0, kDataRole).toULongLong()) : 0;
}

void CViewTree::SetItemData(QTreeWidgetItem* item, std::uint32_t data)
{
    item->setData(0, kDataRole, qulonglong(data));
    m_indexValid = false;
}

void CViewTree::SetItemImage(QTreeWidgetItem* item, int image)
{
    if (!item || ItemImage(item) == image)
        return;
    item->setData(0, kImageRole, image);
    if (m_images && image >= 0 && image < int(m_images->size()))
        item->setIcon(0, (*m_images)[std::size_t(image)]);
}

int CViewTree::ItemImage(const QTreeWidgetItem* item)
{
    const QVariant v = item ? item->data(0, kImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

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
    for (QTreeWidgetItem* i = item; i && inside(i); i = NextItem(i)) {
        if (i == m_current)
            m_current = nullptr;
        if (i == m_lastFocused)
            m_lastFocused = nullptr;
        if (i == m_pressItem)
            m_pressItem = nullptr;
        m_remembered.remove(i);
    }
    delete item;
    m_indexValid = false;
}

void CViewTree::DeleteAllItems()
{
    m_current = m_lastFocused = m_pressItem = nullptr;
    m_remembered.clear();
    clear();
    m_indexValid = false;
}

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

void CViewTree::rebuildIndex() const
{
    m_index.clear();
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        m_index.emplace(ItemData(i), i); // the first in display order wins
    m_indexValid = true;
}

QTreeWidgetItem* CViewTree::FindItemByData(std::uint32_t data) const
{
    if (!m_indexValid)
        rebuildIndex();
    const auto it = m_index.find(data);
    return it == m_index.end() ? nullptr : it->second;
}

QTreeWidgetItem* CViewTree::FindItemExcept(std::uint32_t data, const QTreeWidgetItem* except) const
{
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (i != except && ItemData(i) == data)
            return i;
    return nullptr;
}

bool CViewTree::IsChannelItem(const QTreeWidgetItem* item) const
{
    const CDataManager* data = m_host.Frame().GetDataManager();
    return item && item->parent() && item->childCount() == 0 && data && !data->IsBaseUnitRegistered(ItemData(item));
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
    int n = 0;
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i), ++n)
        if (i == item)
            return n;
    return -1;
}

// --- Selection ---

void CViewTree::paintSelected(QTreeWidgetItem* item, bool selected)
{
    item->setData(0, kSelectedRole, selected);
    // Highlighted whether or not the tree has the focus.
    if (selected) {
        item->setBackground(0, palette().brush(QPalette::Active, QPalette::Highlight));
        item->setForeground(0, palette().brush(QPalette::Active, QPalette::HighlightedText));
    } else {
        item->setBackground(0, QBrush());
        item->setForeground(0, QBrush());
    }
}

void CViewTree::SetItemSelection(QTreeWidgetItem* item, bool selected, bool focus, int keyFlags)
{
    if (!item)
        return;
    if (focus && selected) {
        if (m_lastFocused != item) {
            paintSelected(item, true);
            if (QTreeWidgetItem* old = m_lastFocused) {
                m_lastFocused = nullptr;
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
    if (IsChannelItem(item) && !m_echo)
        NotifyChannelSelection(item, IsSelected(item) ? kSyncSelectedRow : kSyncRowCleared);
}

platform::Handle CViewTree::statusViewerWnd() const
{
    return m_host.Frame().GetStatusViewerWnd();
}

void CViewTree::NotifyChannelSelection(QTreeWidgetItem* item, int type)
{
    if (m_echo || m_blockWord || !item || item->childCount() > 0 || (type != kSyncSelectedRow && type != kSyncRowCleared))
        return;
    const CDataManager* data = m_host.Frame().GetDataManager();
    const ChannelRecord* channel = data ? data->FindChannel(std::int32_t(ItemData(item))) : nullptr;
    if (!channel)
        return;
    platform::sendMessage(statusViewerWnd(), WM_SELECTION_SYNC, platform::WParam(type), channel->id);
    int row = -1;
    if (const StatusPageTarget* pages = m_host.StatusPages()) {
        const int page = pages->GetVisiblePageIndex();
        if (page >= 0 && page < 17)
            row = channel->pageRows[page];
    }
    platform::postMessage(m_host.PropertyListWnd(), WM_SELECTION_SYNC, platform::WParam(type), row);
}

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

void CViewTree::deselectAll()
{
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
        if (IsSelected(i))
            SetItemSelection(i, false);
}

void CViewTree::ForgetCurrent()
{
    m_current = m_lastFocused = nullptr;
}

void CViewTree::SelectOnly(QTreeWidgetItem* item)
{
    if (!item) {
        deselectAll();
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

void CViewTree::SetAllSelection(QTreeWidgetItem* item, bool selected, bool following)
{
    for (QTreeWidgetItem* i = item; i; i = following ? NextItem(i) : nullptr) {
        if (IsSelected(i) != selected)
            SetItemSelection(i, selected);
        SelectChildren(i, selected, true);
        if (!following)
            break;
    }
}

void CViewTree::SelectRange(QTreeWidgetItem* current, QTreeWidgetItem* clicked)
{
    const bool forward = GetItemIndex(clicked) >= GetItemIndex(current);
    QTreeWidgetItem* first = forward ? current : clicked;
    QTreeWidgetItem* second = forward ? clicked : current;
    QSet<QTreeWidgetItem*> secondChildren;
    for (int i = 0; i < second->childCount(); ++i)
        secondChildren.insert(second->child(i));
    enum { Before, Inside, After } where = Before;
    for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i)) {
        if (i == first)
            where = Inside;
        if (where == Before) {
            if (forward && IsSelected(i))
                SetItemSelection(i, false);
        } else if (where == Inside) {
            SetItemSelection(i, true);
            if (i == second) {
                SelectChildren(i, true, false);
                where = After;
            }
        } else if (forward && IsSelected(i) && !secondChildren.contains(i)) {
            SetItemSelection(i, false);
        }
    }
}

void CViewTree::ApplyClickSelection(QTreeWidgetItem* item, int keyFlags)
{
    const bool channel = IsChannelItem(item);
    if ((keyFlags & kShift) && m_current) {
        SelectRange(m_current, item);
        if (item->childCount() > 0)
            SelectChildren(item, IsSelected(item), true);
    } else if (keyFlags & kCtrl) {
        if (IsSelected(item)) {
            SetItemSelection(item, false, true, kCtrl);
            if (m_lastFocused == item)
                m_lastFocused = nullptr;
        } else {
            SetItemSelection(item, true, true, kCtrl);
        }
        if (channel) {
            QTreeWidgetItem* parent = item->parent();
            for (int i = 0; parent && i < parent->childCount(); ++i)
                if (!IsSelected(parent->child(i))) {
                    SetItemSelection(parent, false);
                    break;
                }
        } else {
            SelectChildren(item, IsSelected(item), true);
        }
    } else if (!IsSelected(item)) {
        SelectOnly(item);
        SetItemSelection(item, true, true, kMouse);
        if (!channel)
            SelectChildren(item, true, true);
    }
    UpdateDeleteButton();
    UpdateDeviceButtons();
}

void CViewTree::UpdateDeleteButton()
{
    DeviceFrame& frame = m_host.Frame();
    const CDataManager* data = frame.GetDataManager();
    bool anyDevice = false;
    for (QTreeWidgetItem* i = GetFirstSelectedItem(); i && data; i = GetNextSelectedItem(i)) {
        const std::uint32_t address = ItemData(i);
        bool connected;
        if (data->IsBaseUnitRegistered(address))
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
        SetItemSelection(item, true, true, kMouse);
    }
}

// --- Mouse ---

bool CViewTree::hitsIconOrLabel(const QTreeWidgetItem* item, const QPoint& pos) const
{
    if (!item)
        return false;
    const QRect r = visualItemRect(item);
    const int textWidth = fontMetrics().horizontalAdvance(item->text(0));
    return pos.x() >= r.left() && pos.x() < r.left() + iconSize().width() + 6 + textWidth;
}

bool CViewTree::hitsExpandButton(const QTreeWidgetItem* item, const QPoint& pos) const
{
    if (!item || item->childCount() == 0)
        return false;
    const QRect r = visualItemRect(item);
    return pos.x() < r.left() && pos.x() >= r.left() - indentation();
}

QPoint CViewTree::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CViewTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::RightButton) {
        rightButtonDown(pos);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (hitsExpandButton(item, pos)) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    platform::sendMessage(m_host.PropertyListWnd(), closeControlMessage(), 0, 0);
    OnButtonDown(keyFlagsOf(event->modifiers()), pos);
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press: handled as a press, the view does not expand on it.
    mousePressEvent(event);
}

void CViewTree::OnButtonDown(int keyFlags, const QPoint& pos)
{
    platform::sendMessage(m_host.Frame().GetRecorderFormWnd(), WM_SELECTION_SYNC, 8, 0);
    QTreeWidgetItem* item = itemAt(pos);
    if (!item)
        platform::sendMessage(m_pane, WM_TREE_DELETE_ENABLE, 0);
    m_echo = false;
    m_blockWord = 0;
    if (item && hitsIconOrLabel(item, pos)) {
        ApplyClickSelection(item, keyFlags);
        // TrackClick: the release or a move past the drag distance decides.
        m_track = Track::Click;
        m_pressItem = item;
        m_pressPos = pos;
        m_pressFlags = keyFlags;
        viewport()->update();
    } else {
        TrackRubberBand(keyFlags, pos);
    }
    platform::sendMessage(m_host.Frame().GetRecorderFormWnd(), WM_SELECTION_SYNC, 9, 0);
}

void CViewTree::TrackRubberBand(int keyFlags, const QPoint& pos)
{
    setFocus();
    m_track = Track::Band;
    m_pressPos = pos;
    m_pressContent = pos + contentOffset();
    m_pressFlags = keyFlags;
    m_bandRunning = false;
    m_remembered.clear();
    if (keyFlags & (kShift | kCtrl))
        for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
            if (IsSelected(i))
                m_remembered.insert(i);
    m_lastMouse = pos;
    m_bandTimer.start(kBandTimerMs, this);
}

void CViewTree::bandMove(const QPoint& pos)
{
    m_lastMouse = pos;
    const int distance = QApplication::startDragDistance();
    if (!m_bandRunning) {
        const QPoint d = pos - m_pressPos;
        if (std::abs(d.x()) <= distance && std::abs(d.y()) <= distance)
            return;
        m_bandRunning = true;
        if (!(m_pressFlags & (kShift | kCtrl)))
            deselectAll();
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_band->show();
    }
    // Scrolls one line while the cursor is outside the view.
    const QRect view = viewport()->rect();
    const int line = std::max(1, sizeHintForRow(0));
    if (pos.y() < view.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - line);
    else if (pos.y() > view.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + line);
    if (pos.x() < view.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - line);
    else if (pos.x() > view.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + line);
    const QRect band = QRect(m_pressContent, pos + contentOffset()).normalized();
    m_band->setGeometry(band.translated(-contentOffset()));
    SelectItemsInRect(band, m_pressFlags);
    UpdateDeviceButtons();
}

void CViewTree::endBand(bool cancelled)
{
    m_bandTimer.stop();
    if (m_band)
        m_band->hide();
    const bool started = m_bandRunning;
    m_bandRunning = false;
    m_track = Track::None;
    m_remembered.clear();
    if (cancelled) {
        deselectAll();
    } else if (!started && !(m_pressFlags & (kShift | kCtrl))) {
        deselectAll();
        UpdateDeviceButtons();
    }
}

void CViewTree::SelectItemsInRect(const QRect& band, int keyFlags)
{
    platform::sendMessage(m_host.SimpleStatusViewWnd(), WM_SSV_DRAG_STATE, 1);
    const QPoint offset = contentOffset();
    for (QTreeWidgetItem* i = itemAt(0, 0) ? topLevelItem(0) : nullptr; i; i = itemBelow(i)) {
        const bool before = m_remembered.contains(i);
        const bool inside = visualItemRect(i).translated(offset).intersects(band);
        bool changed = false;
        bool deselectedOutside = false;
        if (inside) {
            if (!before) {
                changed = !IsSelected(i);
                SetItemSelection(i, true);
            } else if (keyFlags & kCtrl) {
                changed = IsSelected(i);
                SetItemSelection(i, false);
            } else if (keyFlags & kShift) {
                m_remembered.remove(i);
            }
        } else if (IsSelected(i) != before) {
            changed = true;
            deselectedOutside = !before;
            SetItemSelection(i, before);
        }
        if (changed && i->childCount() > 0 && !IsChannelItem(i))
            SelectChildren(i, !deselectedOutside && IsSelected(i), false);
    }
    viewport()->update();
    platform::sendMessage(m_host.SimpleStatusViewWnd(), WM_SSV_DRAG_STATE, 0);
}

void CViewTree::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_bandTimer.timerId()) {
        QTreeWidget::timerEvent(event);
        return;
    }
    // Keeps scrolling while the mouse rests outside the view.
    if (m_track == Track::Band && !viewport()->rect().contains(m_lastMouse))
        bandMove(m_lastMouse);
}

void CViewTree::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        dragMove(viewport()->mapToGlobal(pos));
        return;
    }
    if (m_track == Track::Band) {
        bandMove(pos);
        return;
    }
    if (m_track == Track::Click && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = pos - m_pressPos;
        const int distance = QApplication::startDragDistance();
        if (std::abs(d.x()) > distance || std::abs(d.y()) > distance) {
            m_track = Track::None;
            BeginDrag(viewport()->mapToGlobal(m_pressPos));
            if (m_dragging)
                dragMove(viewport()->mapToGlobal(pos));
        }
    }
}

void CViewTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        endDrag(viewport()->mapToGlobal(pos), true);
        setFocus();
        return;
    }
    if (m_track == Track::Band) {
        endBand(false);
        return;
    }
    if (m_track == Track::Click) {
        m_track = Track::None;
        QTreeWidgetItem* item = m_pressItem;
        if (item && !(m_pressFlags & (kShift | kCtrl)) && IsSelected(item)) {
            SelectOnly(item);
            SetItemSelection(item, true, true, kMouse);
            UpdateDeleteButton();
        }
        setFocus();
        UpdateDeviceButtons();
    }
}

void CViewTree::rightButtonDown(const QPoint& pos)
{
    if (m_dragging) {
        cancelDrag();
        return;
    }
    QTreeWidgetItem* item = itemAt(pos);
    if (item && hitsIconOrLabel(item, pos)) {
        if (!IsSelected(item)) {
            if (m_lastFocused && IsSelected(m_lastFocused)) {
                SetItemSelection(m_lastFocused, false);
                SelectChildren(m_lastFocused, false, true);
            } else if (QTreeWidgetItem* first = GetFirstSelectedItem()) {
                for (QTreeWidgetItem* i = first; i; i = NextItem(i))
                    if (IsSelected(i))
                        SetItemSelection(i, false);
            }
            SetItemSelection(item, true);
            SelectChildren(item, true, true);
        }
        SetItemSelection(item, true, true, kMouse);
        viewport()->update();
    } else {
        deselectAll();
        ForgetCurrent();
    }
}

// --- Keys ---

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    if (m_track == Track::Band && event->key() == Qt::Key_Escape) {
        endBand(true);
        return;
    }
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (!m_current)
        m_current = GetFirstSelectedItem();
    QTreeWidgetItem* from = m_current;
    if (!from)
        return;
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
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
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QSet<QTreeWidgetItem*> keep{target};
        for (QTreeWidgetItem* i = NextItem(target); i; i = NextItem(i)) {
            bool below = false;
            for (QTreeWidgetItem* p = i->parent(); p; p = p->parent())
                below = below || p == target;
            if (!below)
                break;
            keep.insert(i);
        }
        for (QTreeWidgetItem* i = topLevelItem(0); i; i = NextItem(i))
            if (!keep.contains(i) && IsSelected(i))
                SetItemSelection(i, false);
        SetItemSelection(target, true, true, kMouse);
        SelectChildren(target, true, false);
    }
    m_current = target;
    scrollToItem(target);
    UpdateDeleteButton();
    UpdateDeviceButtons();
}

// --- Dragging ---

bool CViewTree::CanAddToVisiblePage(const QTreeWidgetItem* item) const
{
    const StatusPageTarget* pages = m_host.StatusPages();
    const CDataManager* data = m_host.Frame().GetDataManager();
    if (!item || !pages || !data || data->IsBaseUnitRegistered(ItemData(item)))
        return false;
    const int page = pages->GetVisiblePageIndex();
    if (page < 0 || page >= pages->GetPageCount() || page >= 17)
        return false;
    auto missing = [&](std::int32_t id) {
        const ChannelRecord* c = data->FindChannel(id);
        return c && c->pageRows[page] == -1;
    };
    if (IsChannelItem(item))
        return missing(std::int32_t(ItemData(item)));
    const ReceiverRecord* receiver = data->FindReceiver(ItemData(item));
    if (!receiver)
        return false;
    std::int32_t ids[2];
    std::memcpy(ids, receiver->channelIds, sizeof ids); // packed: copied out
    return missing(ids[0]) || missing(ids[1]);
}

bool CViewTree::BeginDrag(const QPoint& globalPos)
{
    bool any = false;
    for (QTreeWidgetItem* i = GetFirstSelectedItem(); i && !any; i = GetNextSelectedItem(i))
        any = CanAddToVisiblePage(i);
    if (!any)
        return false;
    if (!m_dragImage) {
        m_dragImage = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragImage->setTextFormat(Qt::PlainText);
        m_dragImage->setStyleSheet(QStringLiteral("background: rgba(60,60,60,200); color: rgb(215,215,215);"));
    }
    QTreeWidgetItem* dragged = m_pressItem ? m_pressItem : GetFirstSelectedItem();
    m_dragImage->setText(dragged ? dragged->text(0) : QString());
    m_dragImage->adjustSize();
    m_dragImage->move(globalPos + QPoint(15, 15));
    m_dragImage->show();
    m_dragging = true;
    m_overRow = false;
    m_lastRow = -1;
    return true;
}

void CViewTree::dragMove(const QPoint& globalPos)
{
    if (m_dragImage)
        m_dragImage->move(globalPos + QPoint(15, 15));
    const StatusPageTarget* pages = m_host.StatusPages();
    const int row = pages ? pages->RowAtGlobal(globalPos) : -1;
    m_overRow = row >= 0;
    m_lastRow = row;
}

void CViewTree::cancelDrag()
{
    m_dragging = false;
    m_overRow = false;
    m_lastRow = -1;
    if (m_dragImage)
        m_dragImage->hide();
}

void CViewTree::endDrag(const QPoint& globalPos, bool drop)
{
    dragMove(globalPos);
    const bool over = m_overRow;
    const int row = m_lastRow;
    cancelDrag();
    if (drop && over) {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItem* i = GetFirstSelectedItem(); i; i = GetNextSelectedItem(i))
            items.push_back(i);
        DropOnStatusRow(items, row);
        platform::sendMessage(m_pane, WM_SELECTION_SYNC, 1, 0);
        platform::sendMessage(statusViewerWnd(), WM_SELECTION_SYNC, 1, 0);
        platform::sendMessage(m_host.PropertyListWnd(), WM_SELECTION_SYNC, 1, 0);
    }
    UpdateDeviceButtons();
}

void CViewTree::DropOnStatusRow(const std::vector<QTreeWidgetItem*>& items, int targetRow)
{
    StatusPageTarget* pages = m_host.StatusPages();
    const CDataManager* data = m_host.Frame().GetDataManager();
    if (!pages || !data)
        return;
    const int page = pages->GetVisiblePageIndex();
    if (page < 0 || page >= 17)
        return;
    // Names of the channels the page lacks, then each bound in turn; a
    // channel met twice (a receiver and its channel item) is bound once.
    QStringList names;
    std::vector<std::pair<std::uint32_t, std::int32_t>> drops;
    for (QTreeWidgetItem* item : items) {
        const std::uint32_t value = ItemData(item);
        if (data->IsBaseUnitRegistered(value))
            continue;
        auto add = [&](std::uint32_t address, std::int32_t id) {
            if (const ChannelRecord* c = data->FindChannel(id); c && c->pageRows[page] == -1) {
                drops.emplace_back(address, id);
                names.append(QStringLiteral("  ") + labelOf(*c));
            }
        };
        if (IsChannelItem(item)) {
            add(ItemData(item->parent()), std::int32_t(value));
        } else if (const ReceiverRecord* receiver = data->FindReceiver(value)) {
            std::int32_t ids[2];
            std::memcpy(ids, receiver->channelIds, sizeof ids);
            add(value, ids[0]);
            add(value, ids[1]);
        }
    }
    QSet<std::int32_t> bound;
    int target = targetRow;
    for (const auto& [address, id] : drops) {
        const ChannelRecord* c = data->FindChannel(id);
        if (!c || c->pageRows[page] != -1 || bound.contains(id))
            continue;
        bound.insert(id);
        target = pages->FindFreeRowAfter(target);
        if (target < 0)
            return;
        pages->ApplyDisplaySetting(names);
        platform::sendMessage(pages->RowHandle(target), WM_BIND_CHANNEL, address, id);
    }
}
