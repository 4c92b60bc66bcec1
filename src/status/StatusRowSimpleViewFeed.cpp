/*
 * Packs a status row's current binding, meter and label values into one reused message for the
 * simple status viewer. While the shell reports that viewer hidden, a status without a meter word
 * is not sent; only its row number is kept, and resendHeld() later builds the message afresh from
 * the row.
 */
#include "status/StatusRowSimpleViewFeed.h"

#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

StatusRowSimpleViewFeed::StatusRowSimpleViewFeed(const CQKBForm& row, const StatusContext& context)
    : m_row(row), m_context(context)
{
    // send() casts the payload to this type unchecked, so it must stay a SimpleStatusUpdate.
    m_message.payload = std::make_unique<SimpleStatusUpdate>();
}

void StatusRowSimpleViewFeed::send(platform::MessageId id, std::int32_t meterWord, std::int32_t page0Row)
{
    if (id == WM_SSV_STATUS_UPDATE && meterWord == -1 && m_context.shell
        && !m_context.shell->SimpleStatusViewerShown()) {
        m_held = true;
        m_heldRow = page0Row;
        return;
    }
    // Whatever gets this far replaces a held status, even when no window can take it.
    m_held = false;
    const platform::Handle to = m_context.pages ? m_context.pages->SimpleStatusViewerHandle() : platform::kNoHandle;
    if (!platform::isWindow(to))
        return;
    const StatusRowBinding& binding = m_row.binding();
    const StatusRowMeters& meters = m_row.meters();
    auto& u = static_cast<SimpleStatusUpdate&>(*m_message.payload);
    u.address = std::int32_t(binding.address());
    u.channelId = binding.channelId();
    u.meterWord = meterWord;
    u.indicator = meters.indicator();
    u.rfA = meters.rfA();
    u.rfB = meters.rfB();
    u.af = meters.af();
    u.battery = meters.battery();
    u.afPeak = meters.afPeak();
    u.disconnected = binding.isDisconnected();
    u.active = binding.isActive();
    u.nameFlag = m_row.label().nameFlag();
    u.label = m_row.label().text();
    m_message.id = id;
    m_message.wParam = 0;
    m_message.lParam = page0Row;
    platform::sendMessage(to, m_message);
}

void StatusRowSimpleViewFeed::resendHeld()
{
    if (m_held && m_row.isBound())
        send(WM_SSV_STATUS_UPDATE, -1, m_heldRow);
}
