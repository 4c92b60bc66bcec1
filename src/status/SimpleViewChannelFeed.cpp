#include "status/SimpleViewChannelFeed.h"

#include "status/ChannelFeed.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

SimpleViewChannelFeed::SimpleViewChannelFeed(StatusShell& shell, std::function<platform::Handle()> viewer)
    : m_shell(shell), m_viewer(std::move(viewer))
{
    m_message.payload = std::make_unique<SimpleStatusUpdate>();
}

void SimpleViewChannelFeed::bound(const ChannelStatusNotice& notice)
{
    m_held.erase(notice.values.channelId);
    send(WM_SSV_BIND_SLOT, notice.values, 0);
}

void SimpleViewChannelFeed::status(const ChannelStatusNotice& notice)
{
    if (notice.values.meterWord == -1 && !m_shell.SimpleStatusViewerShown()) {
        Held& held = m_held[notice.values.channelId];
        held.values = notice.values;
        held.page0Row = notice.page0Row;
        return;
    }
    if (!m_held.empty()) // most statuses come with nothing held
        m_held.erase(notice.values.channelId);
    send(WM_SSV_STATUS_UPDATE, notice.values, notice.page0Row);
}

void SimpleViewChannelFeed::connection(int state, std::uint32_t address)
{
    platform::sendMessage(m_viewer(), WM_SSV_CONNECTION, platform::WParam(state), address);
}

void SimpleViewChannelFeed::relayout(int page, int row)
{
    platform::sendMessage(m_viewer(), WM_SSV_RELAYOUT, platform::WParam(page), row);
}

void SimpleViewChannelFeed::resendHeld()
{
    auto held = std::move(m_held);
    m_held.clear();
    for (const auto& [channelId, h] : held)
        send(WM_SSV_STATUS_UPDATE, h.values, h.page0Row);
}

void SimpleViewChannelFeed::send(platform::MessageId id, const SimpleStatusUpdate& values, std::int32_t page0Row)
{
    const platform::Handle to = m_viewer();
    if (!platform::isWindow(to))
        return;
    static_cast<SimpleStatusUpdate&>(*m_message.payload) = values;
    m_message.id = id;
    m_message.wParam = 0;
    m_message.lParam = page0Row;
    platform::sendMessage(to, m_message);
}
