/*
 * Keeps the state that the parts of the property list share, indexed by grid row, and answers
 * questions about the devices through the frame in its context. A missing frame, data manager or
 * socket gives null or false instead of an error. Page and lock changes are stored first and then
 * signalled, so a slot that reads the model already sees the new value.
 */
#include "proplist/PropertyListModel.h"

#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"

#include <algorithm>
#include <iterator>

PropertyListModel::PropertyListModel(PropertyListContext context) : m_context(std::move(context)) {}

CDataManager* PropertyListModel::data() const
{
    return m_context.frame ? m_context.frame->GetDataManager() : nullptr;
}

bool PropertyListModel::online() const { return m_context.frame && m_context.frame->IsOnline(); }

// online() is tested first and also proves that the frame is not null.
bool PropertyListModel::disconnected(std::uint32_t address) const
{
    return online() && m_context.frame->IsReceiverDisconnected(address);
}

bool PropertyListModel::linkReady(std::uint32_t address) const
{
    const CMSocketManager* sockets = m_context.frame ? m_context.frame->GetSocketManager() : nullptr;
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    return socket && socket->customSettingConfirmed();
}

ChannelRecord* PropertyListModel::channelAt(int row) const
{
    return row >= 0 && row < kPropertyListRowCount ? m_rows[std::size_t(row)].channel : nullptr;
}

void PropertyListModel::bindRow(int row, ChannelRecord* channel)
{
    if (row >= 0 && row < kPropertyListRowCount)
        m_rows[std::size_t(row)].channel = channel;
}

// Gives -1 as well when the page index lies outside the channel's pageRows.
int PropertyListModel::rowOf(const ChannelRecord& channel) const
{
    return m_pageIndex >= 0 && m_pageIndex < int(std::size(channel.pageRows)) ? channel.pageRows[m_pageIndex] : -1;
}

bool PropertyListModel::needsFullRefresh(int row) const
{
    return row >= 0 && row < kPropertyListRowCount && m_rows[std::size_t(row)].needsFullRefresh;
}

void PropertyListModel::setNeedsFullRefresh(int row, bool on)
{
    if (row >= 0 && row < kPropertyListRowCount)
        m_rows[std::size_t(row)].needsFullRefresh = on;
}

// The row is not range-checked here, so it must be 0 to 81.
void PropertyListModel::clearRow(int row)
{
    Row& r = m_rows[std::size_t(row)];
    // The grid's row is made anew: it shows no channel.
    r.channel = nullptr;
    r.copy = RowSettingCopy{};
    r.bandBlock = -1;
    removeRfPowerChoices(row);
}

// Leaves the RF power choices alone, unlike clearRow(); the caller has to drop them with
// clearRfPowerChoices().
void PropertyListModel::clearAllRows()
{
    // Every bound row has editors, and the grid makes each such row anew.
    for (Row& r : m_rows) {
        r.channel = nullptr;
        r.copy = RowSettingCopy{};
        r.bandBlock = -1;
        r.refreshDeferred = false;
    }
}

// The signal is sent even when the index stays the same.
void PropertyListModel::setPageIndex(int index)
{
    m_pageIndex = index;
    emit pageChanged(index);
}

void PropertyListModel::setUnlocked(bool unlocked)
{
    m_unlocked = unlocked;
    emit lockChanged(unlocked);
}

// Appends without looking for an earlier entry of the row; removeRfPowerChoices() takes out all
// entries of a row at once.
void PropertyListModel::addRfPowerChoices(int row, const QStringList& texts)
{
    m_rfPowerChoices.push_back({row, texts});
}

void PropertyListModel::removeRfPowerChoices(int row)
{
    std::erase_if(m_rfPowerChoices, [row](const RfPowerChoiceList& e) { return e.row == row; });
}
