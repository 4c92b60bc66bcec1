#include "status/SimpleViewChannelFeed.h"

#include "status/ChannelFeed.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

#include <utility>
#include <vector>

SimpleViewChannelFeed::SimpleViewChannelFeed(StatusShell& shell, std::function<platform::Handle()> viewer)
    : m_shell(shell), m_viewer(std::move(viewer))
{
    m_message.payload = std::make_unique<SimpleStatusUpdate>();
}

void SimpleViewChannelFeed::bound(const ChannelStatusNotice& notice)
{
    drop(notice.values.channelId);
    send(WM_SSV_BIND_SLOT, notice.values, 0);
}

void SimpleViewChannelFeed::status(const ChannelStatusNotice& notice)
{
    if (notice.values.meterWord == -1 && !m_shell.SimpleStatusViewerShown()) {
        Held& held = m_held[notice.values.channelId];
        held.values = notice.values;
        held.page0Row = notice.page0Row;
        m_pending += !held.pending;
        held.pending = true;
        return;
    }
    drop(notice.values.channelId);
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

void SimpleViewChannelFeed::drop(std::int32_t channelId)
{
    if (m_pending == 0) // most statuses come with nothing held
        return;
    if (const auto it = m_held.find(channelId); it != m_held.end() && it->second.pending) {
        it->second.pending = false;
        --m_pending;
    }
}

void SimpleViewChannelFeed::resendHeld()
{
    // Taken out first: the viewer may hold or drop statuses while they go.
    std::vector<const Held*> held;
    held.reserve(std::size_t(m_pending));
    for (auto& [channelId, h] : m_held)
        if (std::exchange(h.pending, false))
            held.push_back(&h);
    m_pending = 0;
    for (const Held* h : held)
        send(WM_SSV_STATUS_UPDATE, h->values, h->page0Row);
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
