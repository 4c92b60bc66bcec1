/*
 * Owns a page's rows in two phases. Until make() runs, Bind only queues channel and row index,
 * after writing the position into the channel's record; from then on it sends the bind message to
 * the row itself. The queue is emptied when the rows are made and is not filled again, so a
 * channel is found in the queue or in a row. The cleanup methods handle both places and do not
 * create rows.
 */
#include "status/StatusPageRows.h"

#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

#include <algorithm>
#include <utility>

static_assert(StatusPageRows::kCount == CQKBBaseForm::kRowCount);

void StatusPageRows::make()
{
    if (m_made)
        return;
    // Set before the loop, so that a call coming back here while rows are being built does not
    // build a second set.
    m_made = true;
    for (int i = 0; i < kCount; ++i) {
        auto* row = new CQKBForm(m_page, m_context, i, m_page.pageIndex(), &m_page);
        row->installEventFilter(&m_page);
        row->SetDisplaySetting(m_page.displaySetting());
        m_rows[std::size_t(i)] = row;
    }
    m_page.scroller().layoutRows();
    const CDataManager* data = m_context.frame->GetDataManager();
    // The queue is emptied before the first row binds, so code run by the binding no longer sees
    // these channels as waiting.
    for (const WaitingRow& waiting : std::exchange(m_waiting, {})) {
        // The receiver may have moved to another address meanwhile.
        const std::uint32_t now = data ? data->Devices().FindReceiverIpByChannel(waiting.channelId) : 0;
        m_rows[std::size_t(waiting.row)]->BindWaiting(now ? now : waiting.address, waiting.channelId);
    }
}

const std::array<CQKBForm*, StatusPageRows::kCount>& StatusPageRows::all()
{
    make();
    return m_rows;
}

std::span<CQKBForm* const> StatusPageRows::existing() const
{
    return m_made ? std::span<CQKBForm* const>(m_rows) : std::span<CQKBForm* const>();
}

void StatusPageRows::Bind(int index, std::uint32_t address, std::int32_t channelId)
{
    if (m_made) {
        if (index >= 0 && index < kCount)
            platform::sendMessage(m_rows[std::size_t(index)]->handle(), WM_BIND_CHANNEL, platform::WParam(address),
                                  platform::LParam(channelId));
        return;
    }
    // As a row of a hidden page binds.
    if (index < 0 || index >= kCount || g_deviceProcedureGaveUp)
        return;
    // The first channel queued for a row keeps it; later ones are dropped and their records stay
    // untouched.
    if (std::any_of(m_waiting.begin(), m_waiting.end(), [&](const WaitingRow& w) { return w.row == index; }))
        return;
    CDataManager* data = m_context.frame->GetDataManager();
    ChannelRecord* ch
        = data && data->Devices().FindReceiver(address) ? data->Devices().FindChannel(channelId) : nullptr;
    if (!ch)
        return;
    // Recorded now, so the channel has its position on this page although the row does not exist
    // yet. UnbindAll sets it back to -1.
    ch->pageRows[m_page.pageIndex()] = index;
    m_waiting.push_back(WaitingRow{index, address, channelId});
}

std::vector<std::int32_t> StatusPageRows::channels() const
{
    std::vector<std::int32_t> ids;
    for (const WaitingRow& waiting : m_waiting)
        ids.push_back(waiting.channelId);
    // Adds nothing before the rows are made, just as the queue adds nothing afterwards.
    for (const CQKBForm* row : existing())
        if (row->isBound())
            ids.push_back(row->binding().channelId());
    return ids;
}

void StatusPageRows::UnbindAll()
{
    for (CQKBForm* row : existing())
        row->Unbind();
    CDataManager* data = m_context.frame->GetDataManager();
    for (const WaitingRow& waiting : std::exchange(m_waiting, {}))
        if (ChannelRecord* ch = data ? data->Devices().FindChannel(waiting.channelId) : nullptr)
            ch->pageRows[m_page.pageIndex()] = -1;
}

void StatusPageRows::ReleaseAll()
{
    m_waiting.clear();
    for (CQKBForm* row : existing())
        row->Release();
}

void StatusPageRows::DropVanished()
{
    const CDataManager* data = m_context.frame->GetDataManager();
    // Without a data manager every channel counts as gone, which frees all rows.
    const auto vanished = [data](std::int32_t channelId) { return !data || !data->Devices().FindChannel(channelId); };
    std::erase_if(m_waiting, [&](const WaitingRow& w) { return vanished(w.channelId); });
    for (CQKBForm* row : existing())
        if (row->isBound() && vanished(row->binding().channelId()))
            row->Release();
}
