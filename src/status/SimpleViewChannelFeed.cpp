/*
 * Passes channel notices on to the viewer's window and thins them out while the viewer is hidden.
 * A status with meterWord -1 is then parked in its row's slot of m_held, replacing the one before;
 * other statuses go at once. resendHeld later delivers what is parked. m_pending must equal the
 * number of slots marked pending, since it decides whether the slots are searched at all.
 */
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
    // Values parked for this channel, in whichever row, are older than the ones sent now and would
    // overwrite them on a later resend.
    if (m_pending > 0)
        for (Held& held : m_held)
            if (held.values.channelId == notice.values.channelId)
                drop(held);
    send(WM_SSV_BIND_SLOT, notice.values, 0);
}

void SimpleViewChannelFeed::status(const ChannelStatusNotice& notice)
{
    const bool inRange = notice.page0Row >= 0 && notice.page0Row < int(m_held.size());
    if (notice.values.meterWord == -1 && inRange && !m_shell.SimpleStatusViewerShown()) {
        Held& held = m_held[std::size_t(notice.page0Row)];
        held.values = notice.values;
        // Counts the row only the first time: three statuses held for one row add 1, not 3. It has
        // to come before the flag is set.
        m_pending += !held.pending;
        held.pending = true;
        return;
    }
    // A newer status is about to go, so the parked one must not follow it later.
    if (inRange && m_pending > 0) // most statuses come with nothing held
        drop(m_held[std::size_t(notice.page0Row)]);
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

void SimpleViewChannelFeed::drop(Held& held)
{
    if (std::exchange(held.pending, false))
        --m_pending;
}

void SimpleViewChannelFeed::resendHeld()
{
    // Taken out first: the viewer may hold or drop statuses while they go.
    std::vector<std::pair<SimpleStatusUpdate, int>> held;
    held.reserve(std::size_t(m_pending));
    for (std::size_t row = 0; row < m_held.size(); ++row)
        if (std::exchange(m_held[row].pending, false))
            held.emplace_back(m_held[row].values, int(row));
    m_pending = 0;
    for (const auto& [values, row] : held)
        send(WM_SSV_STATUS_UPDATE, values, row);
}

void SimpleViewChannelFeed::send(platform::MessageId id, const SimpleStatusUpdate& values, std::int32_t page0Row)
{
    const platform::Handle to = m_viewer();
    // With no window the values are dropped, not queued.
    if (!platform::isWindow(to))
        return;
    static_cast<SimpleStatusUpdate&>(*m_message.payload) = values;
    m_message.id = id;
    m_message.wParam = 0;
    m_message.lParam = page0Row;
    platform::sendMessage(to, m_message);
}
