/*
 * Turns notices from the channel feed into messages to the property list's window. Renames, freed
 * rows and bindings are passed on nearly as they come, while status filters: it drops notices for
 * channels off the visible page or while the list is busy, compares the rest with the copies kept
 * per channel, and sends a mask of what changed. bound empties those copies so that the next
 * comparison starts anew. One message object with its mask is used again for each changed status.
 */
#include "status/PropertyListChannelFeed.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "controls/XListCellData.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "model/DeviceRecords.h"
#include "status/ChannelFeed.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

#include <iterator>

PropertyListChannelFeed::PropertyListChannelFeed(StatusPropertyList& list, StatusAnalyzer* analyzer)
    : m_list(list), m_analyzer(analyzer)
{
    // The payload must stay a StatusChangeMask, since status casts it without a check.
    m_maskMessage.payload = std::make_unique<StatusChangeMask>();
}

void PropertyListChannelFeed::bound(std::int32_t channelId)
{
    // A lookup with find adds no entry for a channel never compared. The scanning flag is kept.
    if (auto it = m_compared.find(channelId); it != m_compared.end())
        it->second.snapshots.clear();
}

void PropertyListChannelFeed::renamed(std::int32_t channelId)
{
    platform::sendMessage(m_list.Handle(), WM_CHANNEL_RENAMED, platform::WParam(channelId));
}

void PropertyListChannelFeed::baseUnitRenamed(std::uint32_t address)
{
    platform::sendMessage(m_list.Handle(), WM_BASE_UNIT_RENAMED, platform::WParam(address));
}

void PropertyListChannelFeed::rowBound(const VisibleRowNotice& notice)
{
    // Such a notice is dropped when the row already shows this channel, so the list does not bind
    // it twice.
    if (notice.onlyWhenUnlisted) {
        const ChannelRecord* listed = m_list.GetRowRecord(notice.row);
        if (listed && listed->id == notice.channelId)
            return;
    }
    platform::sendMessage(m_list.Handle(), WM_BIND_CHANNEL, platform::WParam(notice.channelId), notice.address);
}

void PropertyListChannelFeed::rowFreed(int row)
{
    platform::sendMessage(m_list.Handle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
}

// The list shows the rows that are left, measured again.
void PropertyListChannelFeed::rowsRemoved()
{
    platform::sendMessage(m_list.Handle(), WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.propertyList);
}

// The list's AF output cell takes the text as if it was chosen there. A
// panel's button names no row: the list's row that shows the channel takes
// it, and none when no row does.
void PropertyListChannelFeed::afOutput(const AfOutputNotice& notice)
{
    int row = notice.row;
    // A row named by the notice ends the loop before its first step.
    for (int r = 0; r < xlist::kMaxPropertyRows && row < 0; ++r)
        if (const ChannelRecord* listed = m_list.GetRowRecord(r); listed && listed->id == notice.channelId)
            row = r;
    if (row < 0)
        return;
    auto cell = std::make_unique<XListCellNotice>();
    cell->request.kind = CellEditorKind::DropDown;
    cell->request.row = row;
    cell->request.column = kColumnAfOutput;
    cell->request.text = notice.text;
    xlist::RegisterMessages();
    platform::sendMessage(m_list.Handle(),
                          platform::Message(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE), 0, 0, std::move(cell)));
}

void PropertyListChannelFeed::status(const ChannelStatusNotice& notice, int visiblePage, bool online)
{
    auto& mask = static_cast<StatusChangeMask&>(*m_maskMessage.payload);
    // Bits from the channel handled last must go before any new comparison.
    mask.clear();
    const int listRow = visiblePage >= 0 && visiblePage < int(std::size(notice.channel.pageRows))
                            ? notice.channel.pageRows[visiblePage]
                            : -1;
    // This return and the next one come before Compare, so the copies stay old and a later status
    // still finds the change.
    if (listRow < 0 || !online)
        return;
    // A closed list catches up when shown: nothing is compared for it meanwhile.
    if (m_list.DeferStatusWhileHidden() || m_list.CellChangeBusy() || m_list.MultiChangeBusy())
        return;
    const std::int32_t id = notice.channel.id;
    if (m_list.RowNeedsFullRefresh(listRow)) {
        platform::sendMessage(m_list.Handle(), WM_REFRESH_CHANNEL, platform::WParam(id), 0);
        m_list.ClearRowNeedsFullRefresh(listRow);
        return;
    }
    Compared& compared = m_compared[id];
    bool changed = compared.snapshots.Compare(notice.receiver, notice.channel, mask);
    // Without an analyzer the receiver counts as not scanning. A change of scanning alone sends
    // the message even when the records are equal.
    const bool scanning = m_analyzer && m_analyzer->IsReceiverScanning(notice.address);
    if (scanning != compared.scanning) {
        compared.scanning = scanning;
        changed = true;
    }
    if (!changed)
        return;
    m_maskMessage.id = WM_REFRESH_CHANNEL;
    m_maskMessage.wParam = platform::WParam(id);
    m_maskMessage.lParam = 1; // the mask rides as the payload; 0 would mean a full refresh
    // The receiver must not hold on to the payload: the next status clears the same mask.
    platform::sendMessage(m_list.Handle(), m_maskMessage);
}
