// The live intake: channel status into the rows, the rebuild of the channel
// rows and their texts, and the selection shared with other panes.
#include "rfchart/ChartIntake.h"

#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/TransmitterText.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

// Leaves room for the two lines of a row's text: the name line and the detail line below it.
constexpr int kRowHeight = 40;

QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

// Prints the four bytes in the order they lie in memory, so the result is right for an address
// stored in network byte order, whatever the machine's own order.
QString dotted(std::uint32_t address)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&address);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

// Keeps a slot number outside 0 to kSlots - 1 from being used as an index into the slot data.
bool validSlot(int slot) { return slot >= 0 && slot < CXListBox::kSlots; }

} // namespace


// Live intake.

int ChartIntake::findRow(const ChannelRecord* channel) const
{
    return m_shell.controls().channelList()->FindRowByChannel(channel);
}

QString ChartIntake::GetTransmitterText(const ChannelRecord& channel, bool sleepText) const
{
    return transmitterText(channel, m_shell.frame().IsOnline(), sleepText);
}

QString ChartIntake::BuildRowDetailText(const ChannelRecord& channel) const
{
    const QString label = platform::ansiFieldToString(channel.transmitterSettings.transmitterName);
    // The setting is a pair of bits: 1 shows the transmitter's name, 2 its state text. So 3 gives
    // both with a colon between them, and 0 gives an empty detail line.
    const bool showLabel = m_rowTextSetting & 1;
    const bool showTransmitter = m_rowTextSetting & 2;
    if (showLabel && showTransmitter)
        return label + QStringLiteral("   : ") + GetTransmitterText(channel, true);
    if (showLabel)
        return label;
    if (showTransmitter)
        return GetTransmitterText(channel, true);
    return QString();
}

bool ChartIntake::BuildRowText(const ReceiverRecord& receiver, const ChannelRecord& channel, QString& text,
                               QString& fileNameText) const
{
    QString base = platform::ansiFieldToString(receiver.receiverBlock.name);
    if (base.isEmpty())
        base = QLatin1Char('<') + dotted(receiver.address) + QLatin1Char('>');
    QString first;
    if (channel.id == receiver.channelIds[0]) {
        fileNameText = base + QStringLiteral("_CH1");
        first = base + QStringLiteral("[CH-1]");
    } else if (channel.id == receiver.channelIds[1]) {
        fileNameText = base + QStringLiteral("_CH2");
        first = base + QStringLiteral("[CH-2]");
    } else {
        // Both output strings are left as they were here, so a caller must check the result or
        // start from empty strings.
        return false;
    }
    text = first + QLatin1Char('\n') + BuildRowDetailText(channel);
    return true;
}

void ChartIntake::replaceRowText(int row, const QString& text, const QString& fileNameText, std::uint32_t address,
                                 ChannelRecord* channel)
{
    CXListBox& list = *m_shell.controls().channelList();
    // Replacing the texts may disturb the current row, so it is noted first and put back while
    // signals are blocked. The selection handling therefore does not run for a mere change of
    // text.
    const int selected = list.currentRow();
    {
        const QSignalBlocker block(list);
        list.setUpdatesEnabled(false);
        list.ReplaceRowTexts(text, std::int32_t(address), channel, fileNameText, row);
        list.SetItemHeight(row, kRowHeight);
        list.setCurrentRow(selected);
        list.setUpdatesEnabled(true);
    }
    // The notice goes out only after the list holds the new text and its signals are free again.
    // `channel` must not be null here.
    if (m_model.mode() == ChartModel::LiveMode)
        m_sync.NotifyChannelStatus(channel->id);
}

void ChartIntake::refreshRowText(int row, const ReceiverRecord& receiver, ChannelRecord& channel, std::uint32_t address)
{
    CXListBox& list = *m_shell.controls().channelList();
    // Three checks, the cheapest first: the cached text, then the list's change count, and only
    // then the text the list shows. This runs for each status of a listed channel, so most of the
    // work has to be avoided in the usual case where nothing changed.
    RowText& t = cachedRowText(row, receiver, channel);
    // The channel is neither CH1 nor CH2 of this receiver, so there is no text to show and the row
    // keeps the one it has.
    if (!t.built)
        return;
    const std::uint64_t changes = list.RowTextChangeCount();
    // The list's texts have not changed since this row was last seen to match, so reading the row
    // again could tell nothing new.
    if (t.matched && t.matchedChanges == changes)
        return;
    if (t.text != removeAmpersands(list.GetRowText(row))) {
        // The match is not taken for granted after a replacement: the next status compares with
        // the list once more and only then records the change count.
        t.matched = false;
        replaceRowText(row, t.text, t.fileNameText, address, &channel);
        return;
    }
    t.matched = true;
    t.matchedChanges = changes;
}

// Returns the row's cache entry, with its text rebuilt if an input differs. `row` must not be
// negative. The reference holds only until the cache grows, as a resize can move the entries.
ChartIntake::RowText& ChartIntake::cachedRowText(int row, const ReceiverRecord& receiver, const ChannelRecord& channel)
{
    // Whatever the row's text is made of has to be copied in here. If BuildRowText or the
    // transmitter text starts to use another field, add it, or rows will keep stale text when only
    // that field changes.
    RowTextInputs in{};
    // The whole field is copied, including bytes behind a terminator. A difference there costs one
    // needless rebuild but cannot leave a wrong text.
    std::memcpy(in.receiverName.data(), receiver.receiverBlock.name, in.receiverName.size());
    std::memcpy(in.transmitterName.data(), channel.transmitterSettings.transmitterName, in.transmitterName.size());
    std::memcpy(in.transmitterLabel.data(), channel.transmitterStatus.transmitterLabel, in.transmitterLabel.size());
    in.address = receiver.address;
    in.channelId = channel.id;
    in.channelIds[0] = receiver.channelIds[0];
    in.channelIds[1] = receiver.channelIds[1];
    in.batteryValid = channel.transmitterSettings.batteryValid;
    in.powerSave = channel.transmitterSettings.powerSave;
    in.status0 = channel.transmitterStatus.status0;
    in.status3 = channel.transmitterStatus.status3;
    in.status4 = channel.transmitterStatus.status4;
    in.online = m_shell.frame().IsOnline();
    in.setting = m_rowTextSetting;
    if (std::size_t(row) >= m_rowTexts.size())
        m_rowTexts.resize(std::size_t(row) + 1);
    RowText& t = m_rowTexts[std::size_t(row)];
    // An entry that was just added has no real inputs yet, so `made` is tested before the
    // comparison. Entries belong to rows, not channels: when a row gets another channel, the ids
    // among the inputs differ and force a rebuild.
    if (!t.made || !(t.inputs == in)) {
        t.made = true;
        t.inputs = in;
        t.built = BuildRowText(receiver, channel, t.text, t.fileNameText);
        // What the list was seen to show was compared with the old text, so that match no longer
        // counts.
        t.matched = false;
    }
    return t;
}

void ChartIntake::OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& constChannel, bool capture)
{
    // The list and the row helpers take a mutable record, while the caller hands over a const one.
    auto* channel = const_cast<ChannelRecord*>(&constChannel);
    // A list without rows finds no row: it is not counted first.
    const int row = m_listBuilt ? findRow(channel) : -1;
    if (row < 0)
        return;
    const std::uint32_t address = receiver.address;
    const std::uint8_t presence = receiver.receiverBlock.channelPresence;
    // Bit 0 of the presence byte stands for CH1 and bit 1 for CH2. With a presence of 0x01, a
    // status of CH2 is dropped here, before it can be recorded or change the row's text.
    if ((channel->id == receiver.channelIds[0] && !(presence & 0x01))
        || (channel->id == receiver.channelIds[1] && !(presence & 0x02)))
        return;
    // A device's reconnect pauses the recording: its seconds stay without data.
    if (capture && !g_reconnectPausesRecording) {
        // Recorded data belongs to the slot, not to the row number, which can change in a rebuild.
        // Only a slot in the capturing state takes the event, but the row's text is refreshed
        // below in either case.
        const int slot = m_shell.controls().channelList()->GetRowSlot(row);
        if (validSlot(slot) && m_shell.controls().channelList()->SlotData(slot).rowState() == SrRowCapturing)
            m_shell.controls().channelList()->SlotData(slot).AddRawEvent(*channel);
    }
    refreshRowText(row, receiver, *channel, address);
}

// State 0 ends the refresh timer and the capture, and 1 starts the timer. State 2 only sets a
// flag, which the next rebuild of the rows uses up to start a capture. Other values just bring the
// buttons and the surface up to date.
void ChartIntake::OnOnlineStateChanged(int state)
{
    if (state == 0) {
        m_switchingOnline = false;
        m_shell.disarmTimer(chartTimer::kRefreshTick);
        m_capture.QuitOrCloseFile();
    } else if (state == 1) {
        m_shell.armTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);
    } else if (state == 2) {
        m_switchingOnline = true;
    }
    m_sync.UpdateFrameButtons();
    m_shell.surface().update();
}

void ChartIntake::OnRecorderDevicesAdded()
{
    m_devicesAddedOrRemoved = true;
    // Has to be noted before the rebuild fills the list. It lets restartCaptureAfterRebuild start
    // a capture for the first devices although none was running.
    m_listWasEmptyAtAdd = m_shell.controls().channelList()->CountRows() == 0;
}

void ChartIntake::OnRecorderDeviceRemoved() { m_devicesAddedOrRemoved = true; }

// The flag stays set until the next rebuild, where it keeps the selected row and, if no device was
// added or removed, lets a running capture go on with its data.
void ChartIntake::OnRecorderDevicesConnected() { m_devicesConnected = true; }

// Collects slot, address and state of the rows whose receiver is still registered and empties the
// slots of the others. It finds the slots through the rows, so it must run before the list is
// cleared.
std::vector<ChartIntake::KeptRow> ChartIntake::keepRegisteredRows()
{
    CXListBox& list = *m_shell.controls().channelList();
    std::vector<KeptRow> kept;
    // Address 0 counts as unregistered, even if the table should hold a zero.
    const auto registered = [](std::uint32_t address) {
        return address != 0
            && std::find(g_receiverIps, g_receiverIps + g_receiverCount, address) != g_receiverIps + g_receiverCount;
    };
    const int oldRows = list.CountRows();
    for (int row = 0; row < oldRows; ++row) {
        const int slot = list.GetRowSlot(row);
        if (!validSlot(slot))
            continue;
        CSRData& data = list.SlotData(slot);
        const auto address = std::uint32_t(data.deviceAddress());
        if (registered(address)) {
            // A receiver with two channels gives two entries with the same address, in row order.
            // addChannelRows relies on that order to hand them out again.
            kept.push_back({slot, address, data.rowState()});
        } else {
            m_saver.clearRowData(slot);
            data.setRowState(SrRowEmpty);
        }
    }
    return kept;
}

std::vector<ReceiverRecord*> ChartIntake::receiversInRowOrder() const
{
    // Stand-alone receivers first, then the receivers in the base units' slots.
    std::vector<ReceiverRecord*> receivers;
    for (int i = 0; i < g_receiverCount; ++i)
        if (ReceiverRecord* r = m_shell.manager().Devices().FindReceiver(g_receiverIps[i]); r && !r->housedInBaseUnit)
            receivers.push_back(r);
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (const BaseUnitRecord* unit = m_shell.manager().Devices().FindBaseUnit(g_baseUnitIps[i]))
            for (int n = 0; n < 3; ++n) // packed record: read by name
                if (const std::uint32_t address = unit->slotAddresses[n])
                    if (ReceiverRecord* r = m_shell.manager().Devices().FindReceiver(address))
                        receivers.push_back(r);
    return receivers;
}

void ChartIntake::addChannelRows(std::vector<KeptRow>& kept)
{
    CXListBox& list = *m_shell.controls().channelList();
    std::array<bool, CXListBox::kSlots> taken{};
    // The kept slots are reserved before any row is added. Otherwise a new receiver that comes
    // earlier in the order could take a slot that still holds another receiver's data.
    for (const KeptRow& k : kept)
        taken[std::size_t(k.slot)] = true;
    int p = 0;
    for (ReceiverRecord* receiver : receiversInRowOrder()) {
        for (int n = 0; n < 2; ++n) {
            const std::int32_t id = receiver->channelIds[n];
            ChannelRecord* channel = id == -1 ? nullptr : m_shell.manager().Devices().FindChannel(id);
            // `p` counts only rows really added, so row numbers have no gaps even when a channel
            // is missing or slots are scattered.
            if (!channel || p >= CXListBox::kSlots)
                continue;
            QString text, fileNameText;
            BuildRowText(*receiver, *channel, text, fileNameText);
            int slot = CXListBox::kNoSlot;
            std::uint8_t state = SrRowEmpty;
            bool wasKept = false;
            // The match goes by receiver address, and each hit is used up. With kept slots 4 and 7
            // for one receiver, its first channel gets 4 and its second gets 7. Entries still in
            // `kept` at the end are left for the caller to clear.
            const auto hit = std::find_if(kept.begin(), kept.end(),
                                          [&](const KeptRow& k) { return k.address == receiver->address; });
            if (hit != kept.end()) {
                slot = hit->slot;
                state = hit->state;
                wasKept = true;
                kept.erase(hit);
            } else {
                // A new channel gets the lowest slot that is neither kept nor already given out in
                // this pass.
                for (int s = 0; s < CXListBox::kSlots; ++s)
                    if (!taken[std::size_t(s)]) {
                        slot = s;
                        break;
                    }
            }
            if (!validSlot(slot))
                continue;
            taken[std::size_t(slot)] = true;
            const bool fresh = !wasKept;
            {
                // Keeps the selection handling from running while the list is only partly filled.
                const QSignalBlocker block(list);
                list.AddChannelRow(p, text, std::int32_t(receiver->address), channel, fileNameText, slot);
            }
            list.SetItemHeight(p, kRowHeight);
            CSRData& data = list.SlotData(slot);
            data.setRowState(state);
            // A newly assigned slot must start without samples, alerts or marks from an earlier
            // user. A kept slot skips this, which is how its recording survives the rebuild.
            if (fresh) {
                list.slotStore().ClearSamples(slot);
                list.slotStore().ClearAlerts(slot);
                list.slotStore().ClearMarks(slot);
                data.setNoDataReported(m_shell.frame().IsOnline()
                                       && m_shell.frame().IsReceiverDisconnected(receiver->address));
            }
            if (m_model.mode() == ChartModel::LiveMode)
                m_sync.NotifyChannelStatus(channel->id);
            ++p;
        }
    }
}

// Decides from the pending flags whether a capture goes on or begins, so the caller must clear
// those flags only afterwards. A device added or removed outweighs a mere reconnect when both are
// pending.
void ChartIntake::restartCaptureAfterRebuild()
{
    bool restart = false;
    if (m_devicesConnected && !m_devicesAddedOrRemoved) {
        // After a reconnect alone, only a capture that was already running is restarted, and it is
        // told to keep its data.
        if (m_model.capture().running) {
            m_model.setCaptureRequester(ChartModel::RequesterRestart);
            m_model.setKeepData(true);
            restart = true;
        }
    } else if (!m_devicesAddedOrRemoved) {
        // With no device change pending, a capture starts only if the switch to online was
        // announced before. The flag is cleared so that later rebuilds do not start it again.
        if (m_switchingOnline) {
            m_switchingOnline = false;
            m_model.setCaptureRequester(ChartModel::RequesterOnline);
            m_model.setCaptureRunning(true);
            restart = true;
        }
    } else if (m_model.capture().running || m_listWasEmptyAtAdd) {
        // The empty-list flag counts for one start only. Without the reset, a later device change
        // would start a capture that nobody had running.
        m_listWasEmptyAtAdd = false;
        m_model.setCaptureRequester(ChartModel::RequesterRestart);
        m_model.setCaptureRunning(true);
        restart = true;
    }
    if (restart) {
        m_shell.armTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);
        // The refresh timer is armed for each restart, but the capture start timer only while
        // g_devicesConnected is false.
        if (!g_devicesConnected)
            m_shell.armTimer(chartTimer::kCaptureStart, chartTimer::kIntervalMs);
    }
}

// Builds the list anew in a fixed order: save what is kept, release the slots, clear, add the
// rows, then empty what was not taken up again. Selection, charted slot and pending device flags
// are settled at the end.
void ChartIntake::RebuildChannelRows()
{
    CXListBox& list = *m_shell.controls().channelList();
    std::vector<KeptRow> kept = keepRegisteredRows();
    const int selectedBefore = list.currentRow();
    list.setUpdatesEnabled(false);
    {
        const QSignalBlocker block(list);
        // Goes over the full slot range, not just the present rows, so that no slot stays claimed
        // when the new rows are added. Signals stay blocked so that clearing the list does not run
        // the selection handling.
        for (int row = 0; row < CXListBox::kSlots; ++row)
            list.ReleaseRowSlot(row);
        list.clear();
    }
    addChannelRows(kept);
    for (const KeptRow& k : kept) {
        // Channels that no longer exist on a registered receiver.
        m_saver.clearRowData(k.slot);
        list.SlotData(k.slot).setRowState(SrRowEmpty);
    }
    // Set even if no row came out of it. From here on OnChannelStatus looks its channels up in the
    // list.
    m_listBuilt = true;

    const int rows = list.CountRows();
    if (rows > 0) {
        const bool notice = m_devicesAddedOrRemoved || m_devicesConnected;
        // After a device notice the selection stays at the same row number, not on the same
        // channel: row 3 stays selected if at least four rows remain. In all other cases row 0 is
        // selected.
        const int row = notice && selectedBefore >= 0 && selectedBefore < rows ? selectedBefore : 0;
        {
            const QSignalBlocker block(list);
            list.setCurrentRow(row);
        }
        // The list's signals were blocked for the selection, so the model's row and slot are set
        // by hand here.
        m_model.setSelectedRow(std::uint8_t(row));
        m_model.setChartedSlot(std::uint8_t(list.GetRowSlot(row)));
        list.update();
        m_sync.UpdateFrameButtons();
        // Must come before the device flags are reset below, because the decision is made from
        // them.
        if (m_shell.frame().IsOnline())
            restartCaptureAfterRebuild();
        m_devicesAddedOrRemoved = m_devicesConnected = false;
        list.setUpdatesEnabled(true);
        SrSyncRowNotice n;
        n.slot = m_model.chartedSlot();
        m_lists.SyncMarkList(n);
        m_sync.SendMarkRecord(n);
    } else {
        // With no rows left, the alerts, marks, labels and chart of the row last shown are
        // removed, or they would stay on screen without an owner.
        m_model.selection().alertText.clear();
        m_shell.controls().alertList()->clear();
        m_shell.controls().markList()->clear();
        m_model.selection().markIndex = -1;
        m_model.span().labels = {};
        m_window.ClearChart();
        list.setUpdatesEnabled(true);
        list.update();
        m_sync.UpdateFrameButtons();
        m_devicesAddedOrRemoved = m_devicesConnected = false;
    }
    if (m_model.mode() == ChartModel::LiveMode && m_model.isMainChart())
        m_sync.sendToView(SyncRowsRebuilt, 0);
}

void ChartIntake::OnRecorderClearAll()
{
    CXListBox& list = *m_shell.controls().channelList();
    if (list.CountRows() > 0) {
        // The slots can only be found while the rows exist, so their data is cleared before
        // ClearAllRows.
        for (int row = 0; row < list.CountRows(); ++row) {
            const int slot = list.GetRowSlot(row);
            if (validSlot(slot))
                m_saver.clearRowData(slot);
        }
        list.ClearAllRows();
        m_model.span().counts.total = m_model.span().counts.end = m_model.span().counts.previousTotal
            = m_model.span().counts.previousEnd = 0;
        m_model.selection().alertText.clear();
        m_shell.controls().alertList()->clear();
        m_model.selection().markIndex = -1;
        m_shell.controls().markList()->clear();
        m_model.span().labels = {};
        m_shell.controls().autoScrollBox()->setChecked(true);
        m_shell.controls().scrollBar()->setEnabled(false);
        m_window.ClearChart();
        list.update();
        m_sync.UpdateFrameButtons();
        m_shell.surface().update();
        // Until the next rebuild, statuses find no row and are dropped. An already empty list
        // leaves this flag as it was.
        m_listBuilt = false;
    }
    if (m_model.mode() == ChartModel::LiveMode && m_model.isMainChart())
        m_sync.sendToView(SyncRowsRebuilt, 0);
}

// Takes the value from g_displaySettings again, which replaces one that was only previewed.
void ChartIntake::OnRowTextSettingReload() { OnRowTextSettingPreview(g_displaySettings.zuRadavOrevize); }

void ChartIntake::OnRowTextSettingPreview(int setting)
{
    // The setting is also one of the cached inputs, so the next status of each channel builds its
    // text with the new value too.
    m_rowTextSetting = setting;
    RefreshRowTexts();
}

// Builds the texts directly, without the cache, and goes by the channel each row holds. A row
// without a channel or with an unknown receiver keeps its text.
void ChartIntake::RefreshRowTexts()
{
    CXListBox& list = *m_shell.controls().channelList();
    list.setUpdatesEnabled(false);
    for (int row = 0; row < list.CountRows(); ++row) {
        ChannelRecord* channel = list.GetRowChannel(row);
        if (!channel)
            continue;
        const std::uint32_t address = m_shell.manager().Devices().FindReceiverIpByChannel(channel->id);
        const ReceiverRecord* receiver = m_shell.manager().Devices().FindReceiver(address);
        QString text, fileNameText;
        // Rows that already show the right text are left alone, since a replacement in live mode
        // also sends a status notice.
        if (receiver && BuildRowText(*receiver, *channel, text, fileNameText)
            && text != removeAmpersands(list.GetRowText(row)))
            replaceRowText(row, text, fileNameText, address, channel);
    }
    list.setUpdatesEnabled(true);
    list.update();
}

// Follows the selection of other panes. Operation 1 clears the marked rows, 7 marks one row alone,
// 3 and 6 add a row, and 4 removes one. Operation 9 changes no mark but settles the current row
// when several are marked.
void ChartIntake::OnSelectionSync(int operation, std::int32_t channelId)
{
    // The flag breaks the circle: a notice that arrives while this chart is itself passing on a
    // selection is ignored.
    if (!(m_model.mode() == ChartModel::LiveMode && m_model.isMainChart()) || m_syncingSelection)
        return;
    CXListBox& list = *m_shell.controls().channelList();
    const auto rowOf = [&](std::int32_t id) {
        for (int row = 0; row < list.CountRows() && row < CXListBox::kSlots; ++row)
            if (const ChannelRecord* c = list.GetRowChannel(row); c && c->id == id)
                return row;
        return -1;
    };
    const int target = rowOf(channelId);
    switch (operation) {
    case 1: m_selectedElsewhere.fill(0); break;
    case 7:
        m_selectedElsewhere.fill(0);
        if (target >= 0)
            m_selectedElsewhere[std::size_t(target)] = 1;
        break;
    case 3:
    case 6:
        if (target >= 0)
            m_selectedElsewhere[std::size_t(target)] = 1;
        break;
    case 4:
        if (target >= 0)
            m_selectedElsewhere[std::size_t(target)] = 0;
        break;
    default: break;
    }
    const int marked = int(std::count(m_selectedElsewhere.begin(), m_selectedElsewhere.end(), 1));
    std::int32_t id = channelId;
    const int current = list.currentRow();
    // One marked row can be followed at once, so 9 has nothing left to do. With two or more, the
    // current row stays put until 9 arrives, and even then it moves only if it is not among the
    // marked ones. With rows 2 and 5 marked and row 0 current, 9 selects row 2.
    if (marked < 2) {
        if (operation == 9)
            return;
    } else {
        if (operation != 9 || (current >= 0 && m_selectedElsewhere[std::size_t(current)]))
            return;
        const auto first = std::find(m_selectedElsewhere.begin(), m_selectedElsewhere.end(), 1);
        const ChannelRecord* c = list.GetRowChannel(int(first - m_selectedElsewhere.begin()));
        if (!c)
            return;
        id = c->id;
    }
    if (operation != 3 && operation != 6 && operation != 7 && operation != 9)
        return;
    const ChannelRecord* selected = current >= 0 ? list.GetRowChannel(current) : nullptr;
    const int row = rowOf(id);
    // Selecting the same channel again would run the selection handling for nothing, and a channel
    // without a row cannot be selected.
    if ((selected && selected->id == id) || row < 0)
        return;
    // setCurrentRow runs the selection handling before it returns. With the flag set, a call from
    // there to SelectChannelInOtherPanes ends at once and does not echo the selection.
    m_syncingSelection = true;
    list.setCurrentRow(row); // runs the selection handling
    m_syncingSelection = false;
}

void ChartIntake::SelectChannelInOtherPanes(std::int32_t channelId)
{
    if (!(m_model.mode() == ChartModel::LiveMode && m_model.isMainChart()) || m_syncingSelection)
        return;
    m_syncingSelection = true;
    if (m_shell.manager().Devices().FindChannel(channelId)) {
        // Clear first, then add: in the reverse order the clearing would also wipe the new
        // selection. A channel without a record sends nothing.
        m_shell.frame().SendSelectionSync(1, channelId);
        m_shell.frame().SendSelectionSync(3, channelId);
        // The marks kept here are brought in line with what the other panes were just told: the
        // current row alone.
        m_selectedElsewhere.fill(0);
        const int current = m_shell.controls().channelList()->currentRow();
        if (current >= 0 && current < CXListBox::kSlots)
            m_selectedElsewhere[std::size_t(current)] = 1;
    }
    m_syncingSelection = false;
}
