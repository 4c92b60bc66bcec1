/*
 * Turns a status into a message for the property list that says what changed in the channel,
 * reusing one message object and its mask. notify() gives up early when there is no list, the
 * frame is offline, or the list is deferring or busy. A row that needs a full refresh gets that
 * and nothing is compared; otherwise the records are compared with the snapshots and the mask is
 * sent only on a change.
 */
#include "status/StatusRowPropertyFeed.h"

#include "devices/DeviceFrame.h"
#include "link/SocketMessages.h"
#include "model/DeviceRecords.h"
#include "status/StatusPartners.h"

StatusRowPropertyFeed::StatusRowPropertyFeed(const StatusContext& context) : m_context(context)
{
    m_maskMessage.payload = std::make_unique<StatusChangeMask>();
}

void StatusRowPropertyFeed::clear()
{
    if (m_snapshots)
        m_snapshots->clear();
}

void StatusRowPropertyFeed::notify(const ReceiverRecord& rx, const ChannelRecord& ch, int listRow,
                                   std::uint32_t address)
{
    StatusPropertyList* list = m_context.propertyList;
    auto& mask = static_cast<StatusChangeMask&>(*m_maskMessage.payload);
    // The mask outlives the call, so the marks of the last status must go before Compare fills it.
    mask.clear();
    if (!list || !m_context.frame->IsOnline())
        return;
    // A closed list catches up when shown: nothing is compared for it meanwhile.
    if (list->DeferStatusWhileHidden() || list->CellChangeBusy() || list->MultiChangeBusy())
        return;
    if (list->RowNeedsFullRefresh(listRow)) {
        platform::sendMessage(list->Handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(ch.id), 0);
        list->ClearRowNeedsFullRefresh(listRow);
        return;
    }
    if (!m_snapshots)
        m_snapshots = std::make_unique<StatusSnapshots>();
    bool changed = m_snapshots->Compare(rx, ch, mask);
    const bool scanning = m_context.analyzer && m_context.analyzer->IsReceiverScanning(address);
    // A scan that starts or stops sends the message even when Compare finds nothing.
    if (scanning != m_scanning) {
        m_scanning = scanning;
        changed = true;
    }
    if (!changed)
        return;
    m_maskMessage.id = linkmsg::WM_CHANNEL_STATUS_CHANGED;
    m_maskMessage.wParam = platform::WParam(ch.id);
    m_maskMessage.lParam = 1; // the mask rides as the payload; 0 would mean a full refresh
    platform::sendMessage(list->Handle(), m_maskMessage);
}
