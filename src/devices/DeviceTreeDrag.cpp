/*
 * Moves the selected items of the device tree to the visible status page, by mouse or through a
 * direct call. Begin accepts a selection with at least one channel the page lacks and shows a
 * label; Move keeps the label at the cursor and records the status row below it. End takes that
 * row, clears the drag state through Cancel and hands the selection to DropOnStatusRow, which
 * binds the channels one after another. DropOnStatusRow uses none of the drag state, so it also
 * works without a drag.
 */
#include "devices/DeviceTreeDrag.h"

#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/StatusPageTarget.h"
#include "devices/ViewTree.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <QLabel>
#include <QSet>
#include <QStringList>

#include <cstring>
#include <utility>

namespace {

// The channel label: bytes 6 to 21 of the channel's settings-file block.
QString labelOf(const ChannelRecord& channel)
{
    return platform::ansiFieldToString(reinterpret_cast<const char*>(channel.fileBlock) + 6, 16);
}

} // namespace

DeviceTreeDrag::DeviceTreeDrag(CViewTree& tree, DeviceListHost& host) : m_tree(tree), m_host(host) {}

// A base unit is refused, a channel item is tested by itself, and a receiver passes when one of
// its two channels is not on the page yet. pageRows is read only for pages 0 to 16.
bool DeviceTreeDrag::CanAddToVisiblePage(const QTreeWidgetItem* item) const
{
    const StatusPageTarget* pages = m_host.StatusPages();
    const CDataManager* data = m_host.Frame().GetDataManager();
    if (!item || !pages || !data || data->Devices().IsBaseUnitRegistered(CViewTree::ItemData(item)))
        return false;
    const int page = pages->GetVisiblePageIndex();
    if (page < 0 || page >= pages->GetPageCount() || page >= 17)
        return false;
    // A row of -1 means the channel is not on that page. An id without a record counts as not
    // addable.
    auto missing = [&](std::int32_t id) {
        const ChannelRecord* c = data->Devices().FindChannel(id);
        return c && c->pageRows[page] == -1;
    };
    if (m_tree.IsChannelItem(item))
        return missing(std::int32_t(CViewTree::ItemData(item)));
    const ReceiverRecord* receiver = data->Devices().FindReceiver(CViewTree::ItemData(item));
    if (!receiver)
        return false;
    std::int32_t ids[2];
    std::memcpy(ids, receiver->channelIds, sizeof ids); // packed: copied out
    return missing(ids[0]) || missing(ids[1]);
}

// A refusal leaves the drag state and the label as they were. One addable item is enough, so the
// loop stops at the first; DropOnStatusRow sorts out the others.
bool DeviceTreeDrag::Begin(const QPoint& globalPos, const QTreeWidgetItem* dragged)
{
    bool any = false;
    for (QTreeWidgetItem* i = m_tree.GetFirstSelectedItem(); i && !any; i = m_tree.GetNextSelectedItem(i))
        any = CanAddToVisiblePage(i);
    if (!any)
        return false;
    if (!m_image) {
        // Made on the first drag and reused after that. The ToolTip flag makes it a window of its
        // own, so it is moved in global coordinates although the tree owns it.
        m_image = new QLabel(&m_tree, Qt::ToolTip | Qt::FramelessWindowHint);
        // Device names are shown as typed, even when they contain something that looks like
        // markup.
        m_image->setTextFormat(Qt::PlainText);
        m_image->setStyleSheet(QStringLiteral("background: rgba(60,60,60,200); color: rgb(215,215,215);"));
    }
    if (!dragged)
        dragged = m_tree.GetFirstSelectedItem();
    m_image->setText(dragged ? dragged->text(0) : QString());
    m_image->adjustSize();
    m_image->move(globalPos + QPoint(15, 15));
    m_image->show();
    m_dragging = true;
    m_overRow = false;
    m_lastRow = -1;
    return true;
}

void DeviceTreeDrag::Move(const QPoint& globalPos)
{
    if (m_image)
        m_image->move(globalPos + QPoint(15, 15));
    const StatusPageTarget* pages = m_host.StatusPages();
    const int row = pages ? pages->RowAtGlobal(globalPos) : -1;
    // Row 0 counts as a row; without a status page the row is -1.
    m_overRow = row >= 0;
    m_lastRow = row;
}

void DeviceTreeDrag::Cancel()
{
    m_dragging = false;
    m_overRow = false;
    m_lastRow = -1;
    if (m_image)
        m_image->hide();
}

bool DeviceTreeDrag::End(const QPoint& globalPos, bool drop)
{
    // The release point decides the row, not the last mouse move. Row and flag are copied out
    // because Cancel resets both.
    Move(globalPos);
    const bool over = m_overRow;
    const int row = m_lastRow;
    Cancel();
    if (!drop || !over)
        return false;
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* i = m_tree.GetFirstSelectedItem(); i; i = m_tree.GetNextSelectedItem(i))
        items.push_back(i);
    DropOnStatusRow(items, row);
    return true;
}

// Works in two passes: the first collects the channels and their names, the second binds them.
void DeviceTreeDrag::DropOnStatusRow(const std::vector<QTreeWidgetItem*>& items, int targetRow)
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
        const std::uint32_t value = CViewTree::ItemData(item);
        if (data->Devices().IsBaseUnitRegistered(value))
            continue;
        auto add = [&](std::uint32_t address, std::int32_t id) {
            if (const ChannelRecord* c = data->Devices().FindChannel(id); c && c->pageRows[page] == -1) {
                drops.emplace_back(address, id);
                names.append(QStringLiteral("  ") + labelOf(*c));
            }
        };
        if (m_tree.IsChannelItem(item)) {
            // A channel is bound under its receiver's address, which is held by the parent item.
            add(CViewTree::ItemData(item->parent()), std::int32_t(value));
        } else if (const ReceiverRecord* receiver = data->Devices().FindReceiver(value)) {
            std::int32_t ids[2];
            std::memcpy(ids, receiver->channelIds, sizeof ids);
            add(value, ids[0]);
            add(value, ids[1]);
        }
    }
    QSet<std::int32_t> bound;
    int target = targetRow;
    for (const auto& [address, id] : drops) {
        // Looked up again for each entry, because a bind sent earlier in this loop may have given
        // the channel a row.
        const ChannelRecord* c = data->Devices().FindChannel(id);
        if (!c || c->pageRows[page] != -1 || bound.contains(id))
            continue;
        bound.insert(id);
        // Each search starts from the row used last, so the channels go down the page in selection
        // order. When no row is left, the remaining channels stay unbound.
        target = pages->FindFreeRowAfter(target);
        if (target < 0)
            return;
        pages->ApplyDisplaySetting(names);
        platform::sendMessage(pages->RowHandle(target), WM_BIND_CHANNEL, address, id);
    }
}

void DeviceTreeDrag::AnnounceDropped(platform::Handle pane) const
{
    // Its own pane clears as another pane's clear would have it; the others follow the feed.
    platform::sendMessage(pane, xlist::WM_SELECTION_SYNC, kSelClear, 0);
    if (SelectionFeed* feed = m_host.Selection())
        feed->Announce({SelectionNotice::From::DeviceList, kSelClear});
}
