/*
 * Keeps the rows of the alert list in step with the alerts raised on the devices. Incoming events
 * are filtered and put in the data manager's queue, and a chain of one-shot timers takes them out
 * one at a time, alternating between draining and checking for releases. The flags, release ticks
 * and last events live in the device records, not in the form, while g_alertListEntries mirrors
 * the rows. A code that removes rows must therefore keep the slots, the entries and the filler
 * rows consistent.
 */
#include "status/AlertViewerForm.h"

#include "controls/PaneMessages.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/TimerService.h"
#include "platform/WallClock.h"
#include "status/AlertTexts.h"
#include "status/EventListCtrl.h"
#include "status/MessageLogHost.h"

#include <QHash>
#include <algorithm>
#include <cstring>

// Kept oldest first; the searches below walk it backwards to meet the newest entry first.
std::vector<AlertListEntry> g_alertListEntries;

namespace {

constexpr int kReceiverSlots = 17;
constexpr int kReceiverBlocks = 3;
constexpr int kBaseUnitSlots = 4;
// Releases follow the raises directly: receiver code 17 releases 0, base unit code 4 releases 0.
constexpr int kReceiverReleaseOffset = 17;
constexpr int kBaseUnitReleaseOffset = 4;
constexpr int kReceiverTimeout = 1;
constexpr int kBaseUnitTimeout = 0;
// The release of the receiver time-out: offset 17 plus code 1.
constexpr int kRemoteUnitBack = 18;

// Leaves the stored events alone: with its tick at 0 a slot has no release pending, so the release
// check does not get to them.
template <std::size_t N>
void clearSlots(AlertStateBlock<N>& block)
{
    // Packed record: no references into it.
    std::memset(block.raised, 0, sizeof block.raised);
    std::memset(block.times, 0, sizeof block.times);
}

} // namespace

int FindAlertEntryRow(const EventListCtrl& list, const AlertEvent& event, const QString& text)
{
    for (auto it = g_alertListEntries.rbegin(); it != g_alertListEntries.rend(); ++it) {
        if (it->address != event.address || it->channel != event.channel || it->eventText != text)
            continue;
        // Copied because the erase destroys the entry before its label and text are used.
        const AlertListEntry entry = *it;
        // The base of a reverse iterator lies one element further on; stepping once first makes it
        // point at the matched entry itself.
        g_alertListEntries.erase(std::next(it).base());
        return list.findRow(entry.deviceLabel, entry.eventText);
    }
    return -1;
}

CAlertViewerForm::CAlertViewerForm(MessageLogHost& host, QWidget* parent)
    : EventListForm(host, kListId, EventListCtrl::DateTime, parent)
{
    SortList(0, true);
    m_initialised = true;
    // The flags belong to the device records, so any already set would make OnAlertEvent drop the
    // matching raises while this new list is empty.
    clearAllSlots();
}

CAlertViewerForm::~CAlertViewerForm()
{
    closeHandle();
    // The list is global and would otherwise keep entries for rows that die with the form.
    g_alertListEntries.clear();
}

CDataManager* CAlertViewerForm::data() const
{
    return m_host.GetDataManager();
}

std::uint32_t CAlertViewerForm::tickNow() const
{
    return timerService().now();
}

platform::Result CAlertViewerForm::onMessage(platform::Message& m)
{
    switch (m.id) {
    case linkmsg::WM_ALERT_EVENT:
        if (const AlertEvent* e = m.payloadAs<AlertEvent>())
            OnAlertEvent(int(m.wParam), *e);
        return 0;
    case WM_ONLINE_STATE_CHANGED:
        OnOnlineStateChanged(int(m.wParam));
        return 0;
    default:
        return MessageTarget::onMessage(m);
    }
}

// Drops unknown devices and raises already held in a slot, then queues the rest. Nothing starts
// the drain here: the running release check finds the queue filled at its next tick, up to 1000 ms
// later, and switches to the drain timer. Two equal raises can both be queued before the first is
// processed, so ProcessAlertEvent looks for an existing row as well.
void CAlertViewerForm::OnAlertEvent(int kind, const AlertEvent& event)
{
    CDataManager* dm = data();
    if (!dm)
        return;
    const int code = event.eventCode;
    if (kind == kKindBaseUnit) {
        const BaseUnitRecord* unit = dm->Devices().FindBaseUnit(event.address);
        if (!unit || (code >= 0 && code < kBaseUnitSlots && unit->alertState.raised[code]))
            return;
    } else if (kind == kKindReceiver) {
        const ReceiverRecord* rx = dm->Devices().FindReceiver(event.address);
        // The channel indexes alertStates, so 3 and above must be stopped before the next test.
        if (!rx || event.channel >= kReceiverBlocks)
            return;
        // Release codes, 17 and up, fall outside this range and go through to the queue.
        if (code >= 0 && code < kReceiverSlots && rx->alertStates[event.channel].raised[code])
            return;
    }
    // While this is set, onTimer leaves the queue alone and tries again later.
    m_adding = true;
    dm->Queues().AlertEvents().push_back(event);
    m_adding = false;
}

void CAlertViewerForm::OnOnlineStateChanged(int state)
{
    // Starts the timer chain; from here each tick sets the next timer itself.
    if (state == 1)
        setOneShotTimer(kTimerReleaseCheck, kReleaseCheckMs);
    else if (state == 0) {
        // One clearing pass replaces the chain.
        stopTimer(kTimerReleaseCheck);
        stopTimer(kTimerDrain);
        setOneShotTimer(kTimerOffline, kOfflineMs);
    }
}

void CAlertViewerForm::onTimer(int id)
{
    // Each timer is stopped first, so it runs again only if a branch below sets it.
    stopTimer(id);
    // Returning here sets no successor, which ends the chain until the next online message.
    if (m_host.IsRestartPending())
        return;
    CDataManager* dm = data();
    switch (id) {
    case kTimerDrain:
        if (m_adding) {
            setOneShotTimer(kTimerDrain, kDrainMs);
        } else if (dm && !dm->Queues().AlertEvents().empty()) {
            // One event per tick; it leaves the queue after it has been processed.
            const AlertEvent event = dm->Queues().AlertEvents().front();
            ProcessAlertEvent(event);
            dm->Queues().AlertEvents().pop_front();
            setOneShotTimer(kTimerDrain, kDrainMs);
        } else {
            // The queue is empty, so the chain falls back to the slower check.
            setOneShotTimer(kTimerReleaseCheck, kReleaseCheckMs);
        }
        break;
    case kTimerReleaseCheck:
        // Releases wait until the queue is empty, so a queued raise of the same alert can cancel
        // its release before the row is taken out.
        if (!m_adding && (!dm || dm->Queues().AlertEvents().empty())) {
            releaseCheck();
            setOneShotTimer(kTimerReleaseCheck, kReleaseCheckMs);
        } else {
            setOneShotTimer(kTimerDrain, kDrainMs);
        }
        break;
    case kTimerOffline:
        if (m_adding)
            setOneShotTimer(kTimerOffline, kOfflineMs);
        else
            clearForOffline();
        break;
    default:
        return;
    }
    // Compared after each handled tick, so the signal goes out only when the list changes between
    // empty and not empty.
    const bool present = HasAlertRows();
    if (present != m_hadAlertRows) {
        m_hadAlertRows = present;
        emit alertRowsChanged(present);
        if (parentWidget())
            parentWidget()->update();
    }
}

void CAlertViewerForm::releaseCheck()
{
    CDataManager* dm = data();
    if (!dm)
        return;
    const std::uint32_t now = tickNow();
    // A release at tick 10000 is due from 15001 on, because the hold must be exceeded. With checks
    // 1000 ms apart the row can stay about a second longer. The tick is stored signed and
    // converted back here, so values above the signed range survive.
    auto due = [now](std::uint8_t raised, std::int32_t tick) {
        return !raised && tick != 0 && platform::ticksBetween(std::uint32_t(tick), now) > kReleaseHoldMs;
    };
    // A release handled is pending no more, so later checks pass it over.
    for (int i = 0; i < g_receiverCount; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        ReceiverRecord* rx = dm->Devices().FindReceiver(address);
        for (int code = 0; code < kReceiverSlots; ++code)
            for (int block = 0; block < kReceiverBlocks; ++block)
                if (rx && due(rx->alertStates[block].raised[code], rx->alertStates[block].times[code])) {
                    RemoveReleasedAlert(code, address, block);
                    rx = dm->Devices().FindReceiver(address); // a removal may not keep the record
                    if (rx)
                        rx->alertStates[block].times[code] = 0;
                }
    }
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const std::uint32_t address = g_baseUnitIps[i];
        BaseUnitRecord* unit = dm->Devices().FindBaseUnit(address);
        if (!unit)
            break;
        for (int code = 0; code < kBaseUnitSlots; ++code)
            if (due(unit->alertState.raised[code], unit->alertState.times[code])) {
                RemoveReleasedAlert(code, address, 0);
                // Looked up again because the removal may not keep the record.
                if ((unit = dm->Devices().FindBaseUnit(address)) == nullptr)
                    break;
                unit->alertState.times[code] = 0;
            }
    }
}

void CAlertViewerForm::clearForOffline()
{
    // Events queued before the loss must not add rows after the list is cleared.
    if (CDataManager* dm = data())
        dm->Queues().AlertEvents().clear();
    // Flags left set would make OnAlertEvent ignore the same alerts when they are raised after
    // reconnecting.
    clearAllSlots();
    m_list->deleteAllRows();
    m_list->appendFillerRows();
    g_alertListEntries.clear();
}

void CAlertViewerForm::clearAllSlots()
{
    CDataManager* dm = data();
    if (!dm)
        return;
    for (const auto& rx : dm->Devices().Receivers())
        for (auto& block : rx->alertStates)
            clearSlots(block);
    for (const auto& unit : dm->Devices().BaseUnits())
        clearSlots(unit->alertState);
}

// Handles one event by where its address is found: receivers and base units go through their
// slots, a remote unit known by its socket has none, and any other address is dropped.
void CAlertViewerForm::ProcessAlertEvent(const AlertEvent& incoming)
{
    CDataManager* dm = data();
    if (!dm)
        return;
    // The slot update rewrites the code of this copy to the raise code; incoming keeps the address
    // and channel for the lookups.
    AlertEvent event = incoming;
    const QString label = alertDeviceLabel(event);
    const QString dateTime = listDateTimeText(m_clock->read().local);
    const int code = event.eventCode;

    // The slot update shared by receivers and base units; false: nothing to show.
    auto throughSlot = [&](auto& block, int slotCount, int releaseOffset, int timeoutCode, const QString& text) {
        if (code >= 0 && code < slotCount) {
            // A time-out replaces the device's other rows. This must come before the flag is set,
            // because RemoveDeviceRows clears all the device's slots; it also leaves the filler
            // rows to its caller.
            if (code == timeoutCode) {
                RemoveDeviceRows(event.address);
                m_list->fitFillerRows();
            }
            block.raised[code] = 1;
            // Cancels a pending release. A row still in its hold time is then found below and
            // kept, so no second one is added.
            block.times[code] = 0;
        } else if (code >= releaseOffset && code < releaseOffset + slotCount) {
            block.raised[code - releaseOffset] = 0;
            // 0 means "no release pending".
            block.times[code - releaseOffset] = std::int32_t(std::max<std::uint32_t>(tickNow(), 1));
        } else {
            return true; // a code outside the table: listed without a slot
        }
        // Receiver release 20 clears slot 3 and is stored as code 3. RemoveReleasedAlert gets its
        // text from that stored code, and base unit releases have no text of their own.
        const int raise = code >= releaseOffset ? code - releaseOffset : code;
        event.eventCode = raise;
        block.events[raise] = event;
        if (!block.raised[raise])
            return false; // a release: the row goes with the release check
        return m_list->findRow(label, text) < 0;
    };

    if (ReceiverRecord* rx = dm->Devices().FindReceiver(incoming.address)) {
        // Guards the index into alertStates; the device may have changed while the event was
        // queued.
        if (incoming.channel >= kReceiverBlocks)
            return;
        const QString text = ReceiverAlertText(code);
        if (!throughSlot(rx->alertStates[incoming.channel], kReceiverSlots, kReceiverReleaseOffset, kReceiverTimeout,
                         text))
            return;
        addRow(dateTime, label, text, event);
    } else if (dm->Devices().IsBaseUnitRegistered(incoming.address)) {
        BaseUnitRecord* unit = dm->Devices().FindBaseUnit(incoming.address);
        if (!unit)
            return;
        const QString text = BaseUnitAlertText(code);
        if (!throughSlot(unit->alertState, kBaseUnitSlots, kBaseUnitReleaseOffset, kBaseUnitTimeout, text))
            return;
        addRow(dateTime, label, text, event);
    } else if (m_host.GetSocketManager() && m_host.GetSocketManager()->FindZavSocket(incoming.address)) {
        // Without slots there is no hold time and no check for an existing row: code 18 takes the
        // time-out row out at once, and other codes add a row. The label has no channel suffix.
        const QString name = alertDeviceName(event);
        const QString text = ReceiverAlertText(code);
        if (code == kRemoteUnitBack) {
            // Searched before deleting, as the row index holds only while the list is unchanged.
            // It is used when no row shows the present name, as after a rename.
            const int r = FindAlertEntryRow(*m_list, event, text);
            if (m_list->deleteRows(name, text) == 0 && r != -1)
                m_list->deleteRow(r);
            afterRemoval();
        } else {
            addRow(dateTime, name, text, event);
        }
    } else {
        return;
    }
    resortIfNeeded();
}

void CAlertViewerForm::addRow(const QString& dateTime, const QString& label, const QString& text,
                              const AlertEvent& event)
{
    // Past the limit the whole list starts afresh, and the entries go with the rows they describe.
    if (m_list->rowCount() > EventListCtrl::kMaxRows) {
        m_list->deleteAllRows();
        m_list->appendFillerRows();
        g_alertListEntries.clear();
    }
    const int n = m_list->rowCount();
    // A free last row means there are filler rows to use up before the list has to grow.
    if (n > 0 && m_list->isFreeRow(n - 1)) {
        const int row = std::max(0, m_list->firstFreeRow());
        m_list->setText(row, EventListCtrl::DateTime, dateTime);
        m_list->setText(row, EventListCtrl::Device, label);
        m_list->setText(row, EventListCtrl::Event, text);
    } else {
        m_list->insertRow(n, {dateTime, label, text});
        m_list->scrollToBottom();
    }
    // Recorded after both branches, so a filled filler row gets its entry just as an inserted row
    // does.
    RecordAlertEntry(event, label);
}

void CAlertViewerForm::RecordAlertEntry(const AlertEvent& event, const QString& label)
{
    AlertListEntry entry;
    entry.code = event.eventCode;
    entry.channelId = event.channelId;
    entry.deviceName = platform::ansiFieldToString(event.deviceName);
    entry.deviceLabel = label;
    // Must equal the row's Event text, since entries and rows are matched by label and text.
    // Without a data manager the receiver table is used.
    entry.eventText = data() ? AlertEventText(*data(), event) : ReceiverAlertText(event.eventCode);
    entry.address = event.address;
    entry.channel = event.channel;
    g_alertListEntries.push_back(std::move(entry));
}

// Takes out the row of a release whose hold has run out. The slot's stored event supplies the
// name, channel and text to search for; block is ignored for a base unit, which has one block.
void CAlertViewerForm::RemoveReleasedAlert(int code, std::uint32_t address, int block)
{
    CDataManager* dm = data();
    if (!dm || code < 0 || block < 0 || block >= kReceiverBlocks)
        return;
    const AlertEvent* last = nullptr;
    bool active = false;
    QString text;
    if (dm->Devices().IsBaseUnitRegistered(address)) {
        const BaseUnitRecord* unit = dm->Devices().FindBaseUnit(address);
        if (!unit || code >= kBaseUnitSlots)
            return;
        last = &unit->alertState.events[code];
        active = unit->alertState.raised[code];
        text = BaseUnitAlertText(last->eventCode);
    } else {
        const ReceiverRecord* rx = dm->Devices().FindReceiver(address);
        if (!rx || code >= kReceiverSlots)
            return;
        last = &rx->alertStates[block].events[code];
        active = rx->alertStates[block].raised[code];
        text = ReceiverAlertText(last->eventCode);
    }
    if (active)
        return; // raised again during the hold
    // Copied so that the removal below does not depend on the device record.
    const AlertEvent event = *last;
    const int r = FindAlertEntryRow(*m_list, event, text);
    // The stored event carries the name at the time of the alert. After a rename no row matches
    // it, and the row found through the remembered entry is deleted instead.
    if (m_list->deleteRows(alertDeviceLabel(event), text) == 0) {
        if (r == -1)
            return;
        m_list->deleteRow(r);
    }
    afterRemoval();
    resortIfNeeded();
}

void CAlertViewerForm::RemoveDeviceRows(std::uint32_t address)
{
    CDataManager* dm = data();
    if (!dm)
        return;
    QString name;
    if (dm->Devices().IsBaseUnitRegistered(address)) {
        BaseUnitRecord* unit = dm->Devices().FindBaseUnit(address);
        if (!unit)
            return;
        clearSlots(unit->alertState);
        name = platform::ansiFieldToString(unit->baseUnitBlock.name);
    } else {
        ReceiverRecord* rx = dm->Devices().FindReceiver(address);
        if (!rx)
            return;
        for (auto& block : rx->alertStates)
            clearSlots(block);
        name = platform::ansiFieldToString(rx->receiverBlock.name);
    }
    // Follows the same steps as alertDeviceName, otherwise the labels would not match those in the
    // rows.
    name = name.trimmed();
    if (name.isEmpty())
        name = bracketedAddress(address);
    const QString labels[] = {name, name + QStringLiteral("[CH-1]"), name + QStringLiteral("[CH-2]")};
    // Runs from the bottom up, so a deletion does not shift rows still to be visited.
    for (int r = m_list->rowCount() - 1; r >= 0; --r) {
        const QString device = m_list->text(r, EventListCtrl::Device);
        if (std::find(std::begin(labels), std::end(labels), device) != std::end(labels))
            m_list->deleteRow(r);
    }
    pruneEntries();
}

void CAlertViewerForm::afterRemoval()
{
    m_list->fitFillerRows();
    pruneEntries();
}

void CAlertViewerForm::pruneEntries()
{
    // How many rows show each (Device, Event); the newest entries of a pair stay.
    QHash<QString, int> rows;
    for (int r = 0, n = m_list->rowCount(); r < n; ++r)
        if (!m_list->isFreeRow(r))
            ++rows[m_list->text(r, EventListCtrl::Device) + QChar(0) + m_list->text(r, EventListCtrl::Event)];
    std::vector<AlertListEntry> kept;
    kept.reserve(g_alertListEntries.size());
    for (auto it = g_alertListEntries.rbegin(); it != g_alertListEntries.rend(); ++it) {
        // A pair without a row starts at 0 here, so its entries are dropped. With two rows and
        // three entries of a pair, the two newest stay.
        int& left = rows[it->deviceLabel + QChar(0) + it->eventText];
        if (left > 0) {
            --left;
            kept.push_back(std::move(*it));
        }
    }
    // Collected newest first, so the order of adding has to be restored for FindAlertEntryRow.
    std::reverse(kept.begin(), kept.end());
    g_alertListEntries = std::move(kept);
}

void CAlertViewerForm::resortIfNeeded()
{
    // A new row takes the first free place or the end, which fits no other sort order.
    if (!m_list->isDefaultSort())
        SortList(m_list->sortColumn(), m_list->sortAscending());
}

void CAlertViewerForm::SortList(int column, bool ascending)
{
    m_list->sortRows(column, ascending);
    // A row without text in the sort column (an unknown code's Event) is gone.
    pruneEntries();
    m_list->viewport()->update();
}

bool CAlertViewerForm::HasAlertRows() const
{
    // Filler rows do not count as alerts.
    for (int r = 0, n = m_list->rowCount(); r < n; ++r)
        if (!m_list->isFreeRow(r))
            return true;
    return false;
}

void CAlertViewerForm::RelabelBaseUnitRows(std::uint32_t address)
{
    CDataManager* dm = data();
    if (!dm || !m_host.IsOnline())
        return;
    const BaseUnitRecord* unit = dm->Devices().FindBaseUnit(address);
    if (!unit)
        return;
    const QString label = platform::ansiFieldToString(unit->baseUnitBlock.name);
    for (AlertListEntry& entry : g_alertListEntries) {
        if (entry.address != address || entry.deviceLabel == label)
            continue;
        // The old label is the key to the row, so it is replaced only after the search. A
        // relabelled row no longer matches, so the next entry with the same texts finds the next
        // row.
        const int row = m_list->findRow(entry.deviceLabel, entry.eventText);
        if (row >= 0)
            m_list->setText(row, EventListCtrl::Device, label);
        entry.deviceLabel = label;
    }
}

void CAlertViewerForm::RelabelChannelRows(const ChannelRecord& channel)
{
    // This runs with every status: the receiver is looked up and the labels
    // built only once a row of the channel is found listed.
    const ReceiverRecord* rx = nullptr;
    std::uint32_t address = 0;
    QString name;
    QString channelLabel;
    for (AlertListEntry& entry : g_alertListEntries) {
        if (entry.channelId != channel.id)
            continue;
        // Done at the first matching entry; the results serve the remaining ones.
        if (!rx) {
            CDataManager* dm = data();
            if (!dm || !m_host.IsOnline())
                return;
            address = dm->Devices().FindReceiverIpByChannel(channel.id);
            rx = dm->Devices().FindReceiver(address);
            if (!rx)
                return;
            name = platform::ansiFieldToString(rx->receiverBlock.name);
            if (name.isEmpty())
                name = bracketedAddress(address);
            channelLabel = name;
            // An id that matches neither channel leaves the plain name.
            if (channel.id == rx->channelIds[0])
                channelLabel += QStringLiteral("[CH-1]");
            else if (channel.id == rx->channelIds[1])
                channelLabel += QStringLiteral("[CH-2]");
        }
        // The entry has the channel's id but came from another address, so this receiver's name
        // does not apply.
        if (entry.address != address)
            continue;
        // Entries with channel 0 concern the whole device and get the name without a suffix.
        const QString& label = entry.channel ? channelLabel : name;
        if (entry.deviceLabel == label)
            continue;
        const int row = m_list->findRow(entry.deviceLabel, entry.eventText);
        if (row >= 0)
            m_list->setText(row, EventListCtrl::Device, label);
        entry.deviceLabel = label;
    }
}
