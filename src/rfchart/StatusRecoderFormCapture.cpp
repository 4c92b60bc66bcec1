// The chart form's timers, the start and stop of a capture, the loading
// chain of the file viewer, and the live intake: status, alerts, the
// rebuild of the channel rows and the selection shared with other panes.
#include "rfchart/StatusRecoderForm.h"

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
#include "rfchart/ChartFileIo.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString kFileCaption = QStringLiteral("RE Dodev Eduvadad");
constexpr int kRowHeight = 40;
// One loaded file takes one row and one slot, so the slot count is also the file limit. The
// message in onLoadStep spells that limit out as text and has to be changed by hand along with
// kSlots.
constexpr int kMaxFiles = CXListBox::kSlots;

// Row texts read back from the list go through this before they are compared with freshly built
// text or shown in the save question.
QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

QString dotted(std::uint32_t address)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&address);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

// Slot numbers index the per-slot data. A row can come back with no slot, so check here before
// calling SlotData.
bool validSlot(int slot) { return slot >= 0 && slot < CXListBox::kSlots; }

} // namespace

// Timers.

void CStatusRecoderForm::onTimer(int id)
{
    // Two kinds of timer meet here. The refresh, second and schedule-check timers keep ticking
    // until someone stops them, while the start, resize, load, save and trigger timers are single
    // steps that stop themselves and arm the next one if needed.
    switch (id) {
    case kTimerCaptureStop:
        if (!m_frame.IsOnline() && m_captureRunning)
            stopCapture();
        break;
    case kTimerRefreshTick:
        // A tick that arrives while a refresh is still running is dropped; the next tick catches
        // up.
        if (m_mode == LiveMode && !m_refreshRunning)
            RefreshChart(true);
        break;
    case kTimerCaptureSecond: CloseCaptureSecond(); break;
    case kTimerCaptureStart:
        // Stopped before the call because CaptureOrOpen can open dialogs, and their event loops
        // would let this timer fire again in the middle of the start.
        stopTimer(id);
        CaptureOrOpen();
        // startCapture clears this flag only on the path that asks about saving. A restart skips
        // that path, so the flag set by RebuildChannelRows has to be dropped here.
        m_keepData = false;
        m_frame.UpdateGroupControlState();
        break;
    case kTimerResize:
        stopTimer(id);
        RedrawChildren();
        break;
    case kTimerScheduleCheck: onScheduleCheck(); break;
    case kTimerScheduleTrigger: onScheduleTrigger(); break;
    case kTimerLoadStart:
    case kTimerLoadFile:
    case kTimerLoadEnd: onLoadStep(id); break;
    case kTimerSaveStart:
    case kTimerSaveFile:
    case kTimerSaveEnd: onSaveStep(id); break;
    default: break;
    }
}

void CStatusRecoderForm::RedrawChildren()
{
    QWidget* const children[] = {m_channelList, m_markButton, m_slider, m_scrollBar,
                                 m_autoScroll,  m_alertList,  m_markList};
    for (QWidget* w : children)
        if (w)
            w->update();
}

// Capture.

void CStatusRecoderForm::CaptureOrOpen()
{
    // The mode decides the meaning of the command: file mode picks files and loads them, live mode
    // starts a capture. Both ways end by setting the requester back to the operator, so a restart
    // or online request counts for one start only.
    m_frame.UpdateGroupControlState();
    if (m_mode == FileMode) {
        stopTimer(kTimerRefreshTick);
        const QStringList files = filechooser::openFiles(this, QString(),
                                                         QStringLiteral("srd Files(*.srd, *.srd2) (*.srd *.srd2)"),
                                                         m_frame.GetMessageLogFolder(), true);
        if (!files.isEmpty()) {
            update();
            m_loadNames.clear();
            m_loadPaths.clear();
            for (const QString& path : files) {
                if (m_loadPaths.size() >= kMaxFiles)
                    break;
                // The two lists run in parallel and onLoadStep reads them by the same index, so
                // they must grow together. "C:/log/a.srd" is stored as that path and the name
                // "a.srd".
                m_loadPaths << path;
                m_loadNames << path.section(QLatin1Char('/'), -1);
            }
            // Drops the last path section: "C:/log/a.srd" gives "C:/log", which becomes the folder
            // for the next dialog.
            const QString folder = m_loadPaths.last().section(QLatin1Char('/'), 0, -2);
            m_frame.SetMessageLogFolder(folder);
            m_lastOpenFolder = folder;
            m_loadNext = 0;
            m_loadedSomething = false;
            setTimer(kTimerLoadStart, kChainStepMs);
            // The load chain runs from timers while the progress dialog is up. The code below
            // depends on Run() returning only when the chain has ended: it reads
            // m_loadedSomething, which onLoadStep sets, and then empties the lists that onLoadStep
            // reads.
            m_progress->Run();
            if (m_loadedSomething) {
                m_labels = {};
                ClearChart();
                SrSyncRowNotice notice;
                notice.slot = m_chartedSlot;
                SyncMarkList(notice);
                RefreshChart();
            }
            m_loadNames.clear();
            m_loadPaths.clear();
        }
        UpdateFrameButtons();
        m_captureRequester = RequesterOperator;
        return;
    }
    startCapture();
    UpdateFrameButtons();
    m_captureRequester = RequesterOperator;
}

// Starts every row that is not yet capturing. The requester shapes the path: an operator's start
// may ask about unsaved data and be cancelled, a start from going online may ask but is not
// stopped by a cancel, and a restart never asks and leaves capturing rows as they are.
void CStatusRecoderForm::startCapture()
{
    CXListBox& list = *m_channelList;
    // m_keepData saves the row data from this clearing once and is then used up; the lists and the
    // time axis are reset either way.
    const auto clearAnswered = [&] {
        if (!m_keepData)
            clearAllRowData();
        m_keepData = false;
        m_alertList->clear();
        m_markList->clear();
        resetTimeAxis();
    };
    if (m_captureRequester != RequesterRestart) {
        int stopped = 0;
        // Adds up the comparisons, so the sum is the number of stopped rows. With none there is
        // nothing to save, and the start goes on as if the answer had been not to save.
        for (int row = 0; row < list.CountRows(); ++row)
            stopped += list.GetRowState(row) == SrRowStopped;
        const int answer = stopped ? AskSaveCaptureData() : int(AnswerDontSave);
        if (answer == AnswerDontSave) {
            clearAnswered();
        } else if (answer == AnswerSave) {
            // A failed save abandons the start before anything is cleared, so the captured data is
            // still there for another try.
            if (!SaveAll()) {
                m_captureRequester = RequesterOperator;
                return;
            }
            clearAnswered();
        } else if (m_captureRequester != RequesterOnline) {
            m_captureRequester = RequesterOperator;
            return;
        }
    }
    // The holds start at the opposite ends of the range, maximum at 0 and minimum at 0xFF, so that
    // the first readings can move both.
    m_maxHold = 0;
    m_minHold = 0xFF;
    if (validSlot(m_chartedSlot))
        list.SlotData(m_chartedSlot).setHolds(0, 0xFF);
    RedrawChart();
    setTimer(kTimerRefreshTick, kTimerIntervalMs);

    // Rows already capturing are skipped and keep their samples. That is how a restart adds new
    // rows to a running capture without disturbing the others.
    for (int row = 0; row < list.CountRows(); ++row) {
        const int slot = list.GetRowSlot(row);
        if (!validSlot(slot) || list.SlotData(slot).rowState() == SrRowCapturing)
            continue;
        CSRData& data = list.SlotData(slot);
        list.ClearSlotSamples(slot);
        list.ClearSlotAlerts(slot);
        list.ClearSlotMarks(slot);
        if (m_captureRequester == RequesterRestart) {
            // The start reading is taken once and reused until stopCapture clears the flag, so all
            // rows that join by a restart share one start. The milliseconds are zeroed to begin on
            // a whole second: 10:15:30.420 becomes 10:15:30.000.
            if (!m_startTimeTaken) {
                m_captureStartReading = m_clock.read();
                m_captureStartReading.local.milliseconds = 0;
                m_captureStart = m_captureStartReading.local;
                m_startTimeTaken = true;
            }
            // A row that joins late is padded with no-data from the capture start to now, which
            // keeps its samples in step with the rows that were already running.
            data.FillNoDataUntilNow(m_captureStartReading);
        }
        data.setNoDataReported(false);
        data.setRowState(SrRowCapturing);
        NotifySlotChanged(slot);
    }
    // A restart joins a capture that RebuildChannelRows already holds as running, so only the
    // other starts mark one as running with its start pending.
    if (m_captureRequester != RequesterRestart) {
        m_captureStartPending = true;
        m_captureRunning = true;
    }
    m_alertList->clear();
    m_markList->clear();
    RefreshChart();
    SrSyncRowNotice notice;
    notice.slot = m_chartedSlot;
    SyncMarkList(notice);
    m_recording = true;
    NotifyRecordingFlag();
    // With saveTiming 0 and an interval already armed, the schedule is left alone, so a restart in
    // mid-capture does not arm it a second time.
    if (g_autoSaveSettings.autoSave == 1 && !(g_autoSaveSettings.saveTiming == 0 && m_schedule.interval().armed))
        ArmAutoSaveSchedule();
}

// Ends the capture but keeps the samples. The stopped state given to the rows is what startCapture
// later counts to decide whether to ask about saving.
void CStatusRecoderForm::stopCapture()
{
    for (int row = 0; row < m_channelList->CountRows(); ++row)
        m_channelList->SetRowState(row, SrRowStopped);
    m_captureRunning = false;
    m_captureStartPending = false;
    m_recording = false;
    // Makes the next capture take a start reading of its own instead of reusing this one.
    m_startTimeTaken = false;
    NotifyRecordingFlag();
    if (g_autoSaveSettings.autoSave == 1)
        StopAutoSaveSchedule();
    UpdateFrameButtons();
    RedrawChildren();
}

// In live mode this only stops the capture. In file mode it closes the current row, first offering
// to save it if the row is in the stopped state; a cancel, a refused folder or a failed save
// leaves the file open.
void CStatusRecoderForm::QuitOrCloseFile()
{
    if (m_mode == LiveMode) {
        stopCapture();
        return;
    }
    CXListBox& list = *m_channelList;
    const int rows = list.CountRows();
    const int row = list.currentRow();
    if (row < 0 || row >= rows || row >= CXListBox::kSlots || rows == 0)
        return;
    // Read now because the row is deleted below, while the slot number is still needed to clear
    // the data and to notify the others.
    const int slot = list.GetRowSlot(row);
    if (list.GetRowState(row) == SrRowStopped) {
        CStatusEditorList question(this);
        question.AddName(removeAmpersands(list.GetRowText(row)));
        const int answer = question.Ask();
        if (answer == AnswerCancel)
            return;
        if (answer == AnswerSave) {
            if (!ChooseSaveFolder(ProposeSaveFolder()))
                return;
            // The batch covers just this row, since total is the end of the range and not a count:
            // for row 3, current is 3 and total is 4.
            m_batch = SaveBatch{};
            m_batch.folder = m_frame.GetMessageLogFolder();
            m_batch.current = row;
            m_batch.total = row + 1;
            m_batch.saveEveryRow = 0;
            runSaveChain();
            if (!m_failedFiles.isEmpty())
                return; // the file stays open with its edits
        }
    }
    if (validSlot(slot))
        clearRowData(slot);
    list.SetRowState(row, SrRowEmpty);
    m_alertList->clear();
    m_markList->clear();
    list.DeleteRow(row);
    // The row above takes over the selection: closing row 2 selects row 1, and closing row 0 stays
    // on row 0, which is then the former row 1.
    const int selected = row > 0 ? row - 1 : 0;
    m_maxHold = 0;
    m_minHold = 0xFF;
    m_labels = {};
    ClearChart();
    m_scrollBar->setEnabled(false);
    {
        // Signals are blocked so that the selection handling does not run while m_selectedRow and
        // m_chartedSlot still describe the closed row. It is called by hand once both are set.
        const QSignalBlocker block(list);
        list.setCurrentRow(selected);
    }
    m_selectedRow = std::uint8_t(selected);
    m_chartedSlot = std::uint8_t(list.CountRows() ? list.GetRowSlot(selected) : 0);
    if (list.CountRows() > 0) {
        OnChannelListSelChange();
    } else {
        update();
        m_total = m_end = 0;
    }
    NotifyFilesClosed();
    NotifySlotChanged(slot);
    UpdateFrameButtons();
    RedrawChildren();
}

// Loading.

void CStatusRecoderForm::onLoadStep(int id)
{
    // Each step stops its own timer and arms the next, so the event loop gets a turn between files
    // and the progress dialog can repaint. The order is one start step, one file step per path
    // plus a last one that finds the list finished, then the end step.
    stopTimer(id);
    CXListBox& list = *m_channelList;
    const int count = int(m_loadPaths.size());
    if (id == kTimerLoadStart) {
        sendProgress(0, false);
        setTimer(kTimerLoadFile, kChainStepMs);
        return;
    }
    if (id == kTimerLoadEnd) {
        sendProgress(100, true);
        UpdateAddChartButton();
        return;
    }
    if (m_loadNext >= count) {
        setTimer(kTimerLoadEnd, kChainEndMs);
        return;
    }
    // Advanced before the checks, so m_loadNext counts the files begun, including this one; the
    // progress figure below relies on that.
    const int index = m_loadNext++;
    const QString& path = m_loadPaths[index];
    const QString& name = m_loadNames[index];
    // The first file that cannot be added ends the whole chain. Files loaded before it stay in the
    // list, and the ones after it are not tried.
    const auto stop = [&] {
        sendProgress(100, false);
        setTimer(kTimerLoadEnd, kChainStepMs);
    };
    // The path is converted in the same way as the names kept by the list, otherwise a path with
    // angle brackets would not be recognised as loaded. The comparison is case-sensitive.
    for (int row = 0; row < list.CountRows(); ++row)
        if (list.GetRowFileName(row) == CXListBox::ReplaceAngleBrackets(path)) {
            ShowMessageBox(QStringLiteral("This file is already loaded.\n") + name, kFileCaption, MsgIconError,
                           MsgButtonsOk);
            stop();
            return;
        }
    if (list.CountRows() >= kMaxFiles) {
        ShowMessageBox(QStringLiteral("The maximum number of files is 82.\nPlease delete the file that you registered "
                                      "when\nyou want to add a file."),
                       kFileCaption, MsgIconError, MsgButtonsOk);
        stop();
        return;
    }
    if (!ReadChartFile(*this, list, path, name, true, list.CountRows())) {
        stop();
        return;
    }
    m_loadedSomething = true;
    // The fraction is cut, not rounded: with three files the steps show 33, 66 and 100. The last
    // value is set outright so that float division cannot leave it short.
    sendProgress(m_loadNext >= count ? 100 : int(float(m_loadNext) / float(count) * 100.0f), false);
    setTimer(kTimerLoadFile, kChainStepMs);
}

// Live intake.

int CStatusRecoderForm::findRow(const ChannelRecord* channel) const { return m_channelList->FindRowByChannel(channel); }

// Chooses what a row says about its transmitter. Offline, or with batteryValid at 1, it is the
// stored name; otherwise the power-save and status bytes choose between the label, "SLEEP" and "NO
// DATA".
QString CStatusRecoderForm::GetTransmitterText(const ChannelRecord& channel, bool sleepText) const
{
    const TransmitterSettingsBlock& settings = channel.transmitterSettings;
    const TransmitterStatusBlock& tx = channel.transmitterStatus;
    if (!m_frame.IsOnline() || settings.batteryValid == 1)
        return platform::ansiFieldToString(settings.transmitterName);
    if (settings.powerSave != 0 && settings.powerSave != 1 && (tx.status3 == 0 || (tx.status0 & 0x0F) == 0)) {
        // Having passed the outer test, a nonzero status3 means the low four bits of status0 are
        // zero. So the label appears only for that mix together with status4 at 1; with status3 at
        // 0 the answer is "SLEEP", or "NO DATA" if the caller does not want the sleep text.
        if (tx.status3 != 0 && tx.status4 == 1)
            return platform::ansiFieldToString(tx.transmitterLabel);
        return sleepText ? QStringLiteral("SLEEP") : QStringLiteral("NO DATA");
    }
    return QStringLiteral("NO DATA");
}

// The setting is a pair of bits: 1 shows the name, 2 the transmitter text, 3 both with a colon
// between them, and 0 leaves the second line of the row empty.
QString CStatusRecoderForm::BuildRowDetailText(const ChannelRecord& channel) const
{
    const QString label = platform::ansiFieldToString(channel.transmitterSettings.transmitterName);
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

// Builds the two-line row text and the matching file name. It returns false, with both outputs
// untouched, if the channel is not one of the receiver's two. A receiver named "RX1" gives
// "RX1[CH-1]" as the first line and "RX1_CH1" as the file name for its first channel.
bool CStatusRecoderForm::BuildRowText(const ReceiverRecord& receiver, const ChannelRecord& channel, QString& text,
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
        return false;
    }
    text = first + QLatin1Char('\n') + BuildRowDetailText(channel);
    return true;
}

// Swaps the texts of one row in place. The channel must not be null, because live mode reads its
// id for the notice at the end.
void CStatusRecoderForm::replaceRowText(int row, const QString& text, const QString& fileNameText,
                                        std::uint32_t address, ChannelRecord* channel)
{
    CXListBox& list = *m_channelList;
    const int selected = list.currentRow();
    {
        // Replacing the texts may move the current row, so the selection is put back with signals
        // blocked and the selection handling does not run for a mere change of text.
        const QSignalBlocker block(list);
        list.setUpdatesEnabled(false);
        list.ReplaceRowTexts(text, std::int32_t(address), channel, fileNameText, row);
        list.SetItemHeight(row, kRowHeight);
        list.setCurrentRow(selected);
        list.setUpdatesEnabled(true);
    }
    if (m_mode == LiveMode)
        NotifyChannelStatus(channel->id);
}

// Handles a status change known only by its channel. It gives up quietly if the list is not built,
// or if the channel has no receiver or no row.
void CStatusRecoderForm::OnChannelStatusChanged(ChannelRecord* channel)
{
    if (!m_listBuilt || !m_channelList->HasRows() || !channel)
        return;
    const std::uint32_t address = m_manager.FindReceiverIpByChannel(channel->id);
    const ReceiverRecord* receiver = m_manager.FindReceiver(address);
    const int row = findRow(channel);
    if (!receiver || row < 0)
        return;
    if (m_frame.IsOnline() && !g_reconnectPausesRecording)
        m_channelList->AddRowRawEvent(row);
    QString text, fileNameText;
    // Rows are redrawn only when the text differs. The file name is built from the same base name
    // and channel number as the text, so comparing the text covers both.
    if (BuildRowText(*receiver, *channel, text, fileNameText)
        && text != removeAmpersands(m_channelList->GetRowText(row)))
        replaceRowText(row, text, fileNameText, address, channel);
}

void CStatusRecoderForm::OnChannelStatus(const ChannelRecord& constChannel, int, bool capture)
{
    // The row is found by its channel: the caller's row numbers are its own page's.
    auto* channel = const_cast<ChannelRecord*>(&constChannel);
    if (!m_listBuilt || !m_channelList->HasRows())
        return;
    const std::uint32_t address = m_manager.FindReceiverIpByChannel(channel->id);
    const ReceiverRecord* receiver = m_manager.FindReceiver(address);
    const int row = findRow(channel);
    if (!receiver || row < 0)
        return;
    // Bit 0 stands for the receiver's first channel and bit 1 for its second. With a presence of
    // 0x01, a status for the second channel is ignored: no event is stored and the text stays.
    const std::uint8_t presence = receiver->receiverBlock.channelPresence;
    if ((channel->id == receiver->channelIds[0] && !(presence & 0x01))
        || (channel->id == receiver->channelIds[1] && !(presence & 0x02)))
        return;
    // Only rows in the capturing state take samples; a stopped row still gets its text updated
    // below.
    if (capture) {
        const int slot = m_channelList->GetRowSlot(row);
        if (validSlot(slot) && m_channelList->SlotData(slot).rowState() == SrRowCapturing)
            m_channelList->SlotData(slot).AddRawEvent(*channel);
    }
    QString text, fileNameText;
    if (BuildRowText(*receiver, *channel, text, fileNameText)
        && text != removeAmpersands(m_channelList->GetRowText(row)))
        replaceRowText(row, text, fileNameText, address, channel);
}

// State 0 ends the capture, 1 starts the refresh ticks, and 2 only leaves a mark that
// RebuildChannelRows uses to begin a capture once the rows exist. Messages reach this in live mode
// only, so QuitOrCloseFile amounts to stopCapture here.
void CStatusRecoderForm::OnOnlineStateChanged(int state)
{
    if (state == 0) {
        m_switchingOnline = false;
        stopTimer(kTimerRefreshTick);
        QuitOrCloseFile();
    } else if (state == 1) {
        setTimer(kTimerRefreshTick, kTimerIntervalMs);
    } else if (state == 2) {
        m_switchingOnline = true;
    }
    UpdateFrameButtons();
    update();
}

// Only records what happened. The work is done by the next RebuildChannelRows, which reads these
// flags to choose the selection and whether to restart the capture.
void CStatusRecoderForm::OnRecorderDevicesAdded()
{
    m_devicesAddedOrRemoved = true;
    // Remembered now because the rebuild fills the list. It lets a capture start by itself when
    // devices are added to an empty list.
    m_listWasEmptyAtAdd = m_channelList->CountRows() == 0;
}

void CStatusRecoderForm::OnRecorderDeviceRemoved() { m_devicesAddedOrRemoved = true; }

void CStatusRecoderForm::OnRecorderDevicesConnected() { m_devicesConnected = true; }

// Rebuilds all rows from the registered receivers while captured data stays in its slot. It notes
// the slot and state of rows whose receiver is still registered, empties the list, adds the rows
// in receiver order, and finally decides from the pending flags whether a capture should start.
void CStatusRecoderForm::RebuildChannelRows()
{
    CXListBox& list = *m_channelList;
    // One entry per old row, so a receiver with two channels has two entries with the same
    // address, in row order.
    struct Kept {
        int slot;
        std::uint32_t address;
        std::uint8_t state;
    };
    std::vector<Kept> kept;
    // An address of 0 means no device and never counts as registered.
    const auto registered = [](std::uint32_t address) {
        return address != 0 && std::find(g_receiverIps, g_receiverIps + g_receiverCount, address)
            != g_receiverIps + g_receiverCount;
    };
    const int oldRows = list.CountRows();
    for (int row = 0; row < oldRows; ++row) {
        const int slot = list.GetRowSlot(row);
        if (!validSlot(slot))
            continue;
        CSRData& data = list.SlotData(slot);
        const auto address = std::uint32_t(data.deviceAddress());
        if (registered(address)) {
            kept.push_back({slot, address, data.rowState()});
        } else {
            clearRowData(slot);
            data.setRowState(SrRowEmpty);
        }
    }
    const int selectedBefore = list.currentRow();
    list.setUpdatesEnabled(false);
    {
        const QSignalBlocker block(list);
        // Gives back every row's slot, not just those of the rows in use, so that the rows added
        // below can be tied to slots afresh.
        for (int row = 0; row < CXListBox::kSlots; ++row)
            list.ReleaseRowSlot(row);
        list.clear();
    }

    // Stand-alone receivers first, then the receivers in the base units' slots.
    std::vector<ReceiverRecord*> receivers;
    for (int i = 0; i < g_receiverCount; ++i)
        if (ReceiverRecord* r = m_manager.FindReceiver(g_receiverIps[i]); r && !r->housedInBaseUnit)
            receivers.push_back(r);
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (const BaseUnitRecord* unit = m_manager.FindBaseUnit(g_baseUnitIps[i]))
            for (int n = 0; n < 3; ++n) // packed record: read by name
                if (const std::uint32_t address = unit->slotAddresses[n])
                    if (ReceiverRecord* r = m_manager.FindReceiver(address))
                        receivers.push_back(r);

    // The kept slots are reserved before any row is added. Otherwise a new receiver early in the
    // list could take a slot whose data belongs to a receiver further down.
    std::array<bool, CXListBox::kSlots> taken{};
    for (const Kept& k : kept)
        taken[std::size_t(k.slot)] = true;
    int p = 0;
    for (ReceiverRecord* receiver : receivers) {
        for (int n = 0; n < 2; ++n) {
            const std::int32_t id = receiver->channelIds[n];
            ChannelRecord* channel = id == -1 ? nullptr : m_manager.FindChannel(id);
            if (!channel || p >= CXListBox::kSlots)
                continue;
            QString text, fileNameText;
            BuildRowText(*receiver, *channel, text, fileNameText);
            int slot = CXListBox::kNoSlot;
            std::uint8_t state = SrRowEmpty;
            bool wasKept = false;
            // Takes the first kept entry for this address and removes it, so the receiver's next
            // channel gets the next entry. If the old rows held slots 4 and 5, the first channel
            // gets 4 and the second 5.
            const auto hit = std::find_if(kept.begin(), kept.end(),
                                          [&](const Kept& k) { return k.address == receiver->address; });
            if (hit != kept.end()) {
                slot = hit->slot;
                state = hit->state;
                wasKept = true;
                kept.erase(hit);
            } else {
                // A new channel gets the lowest free slot. If there is none, the channel is left
                // out and p does not advance, so the rows stay without gaps.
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
                const QSignalBlocker block(list);
                list.AddChannelRow(p, text, std::int32_t(receiver->address), channel, fileNameText, slot);
            }
            list.SetItemHeight(p, kRowHeight);
            CSRData& data = list.SlotData(slot);
            data.setRowState(state);
            // A free slot can still hold samples, alerts and marks from an earlier row, so a fresh
            // row clears them. A kept row must not, as its data is what the rebuild preserves.
            if (fresh) {
                list.ClearSlotSamples(slot);
                list.ClearSlotAlerts(slot);
                list.ClearSlotMarks(slot);
                data.setNoDataReported(m_frame.IsOnline() && m_frame.IsReceiverDisconnected(receiver->address));
            }
            if (m_mode == LiveMode)
                NotifyChannelStatus(channel->id);
            ++p;
        }
    }
    for (const Kept& k : kept) {
        // Channels that no longer exist on a registered receiver.
        clearRowData(k.slot);
        list.SlotData(k.slot).setRowState(SrRowEmpty);
    }
    m_listBuilt = true;

    const int rows = list.CountRows();
    if (rows > 0) {
        const bool notice = m_devicesAddedOrRemoved || m_devicesConnected;
        // The old selection returns only if a device notice led to this rebuild and the row number
        // still exists; in other cases row 0 is selected.
        const int row = notice && selectedBefore >= 0 && selectedBefore < rows ? selectedBefore : 0;
        {
            const QSignalBlocker block(list);
            list.setCurrentRow(row);
        }
        m_selectedRow = std::uint8_t(row);
        m_chartedSlot = std::uint8_t(list.GetRowSlot(row));
        list.update();
        UpdateFrameButtons();
        if (m_frame.IsOnline()) {
            bool restart = false;
            // Reconnected devices alone restart only a capture that is already running, and its
            // data is kept. Without any device notice, only the switch to online starts one. Added
            // or removed devices restart a running capture, or start one if the list was empty
            // when they were added.
            if (m_devicesConnected && !m_devicesAddedOrRemoved) {
                if (m_captureRunning) {
                    m_captureRequester = RequesterRestart;
                    m_keepData = true;
                    restart = true;
                }
            } else if (!m_devicesAddedOrRemoved) {
                if (m_switchingOnline) {
                    m_switchingOnline = false;
                    m_captureRequester = RequesterOnline;
                    m_captureRunning = true;
                    restart = true;
                }
            } else if (m_captureRunning || m_listWasEmptyAtAdd) {
                m_listWasEmptyAtAdd = false;
                m_captureRequester = RequesterRestart;
                m_captureRunning = true;
                restart = true;
            }
            // The capture is not started from here: kTimerCaptureStart leads through onTimer to
            // CaptureOrOpen, which reads the requester and the keep flag set above.
            if (restart) {
                setTimer(kTimerRefreshTick, kTimerIntervalMs);
                if (!g_devicesConnected)
                    setTimer(kTimerCaptureStart, kTimerIntervalMs);
            }
        }
        // The notices are used up, so the next rebuild is judged only by what arrives from now on.
        m_devicesAddedOrRemoved = m_devicesConnected = false;
        list.setUpdatesEnabled(true);
        SrSyncRowNotice n;
        n.slot = m_chartedSlot;
        SyncMarkList(n);
        SendMarkRecord(n);
    } else {
        m_selectedAlertText.clear();
        m_alertList->clear();
        m_markList->clear();
        m_selectedMarkIndex = -1;
        m_labels = {};
        ClearChart();
        list.setUpdatesEnabled(true);
        list.update();
        UpdateFrameButtons();
        m_devicesAddedOrRemoved = m_devicesConnected = false;
    }
    // Only the main live chart announces the new rows, after they and the selection are final.
    if (m_mode == LiveMode && m_mainFlag)
        sendToView(SyncRowsRebuilt, 0);
}

// Removes all rows together with their data. The slots are cleared first because they are found
// through the rows.
void CStatusRecoderForm::OnRecorderClearAll()
{
    CXListBox& list = *m_channelList;
    if (list.CountRows() > 0) {
        for (int row = 0; row < list.CountRows(); ++row) {
            const int slot = list.GetRowSlot(row);
            if (validSlot(slot))
                clearRowData(slot);
        }
        list.ClearAllRows();
        m_total = m_end = m_prevTotal = m_prevEnd = 0;
        m_selectedAlertText.clear();
        m_alertList->clear();
        m_selectedMarkIndex = -1;
        m_markList->clear();
        m_labels = {};
        m_autoScroll->setChecked(true);
        m_scrollBar->setEnabled(false);
        ClearChart();
        list.update();
        UpdateFrameButtons();
        update();
        // Makes the channel status handlers return at once until RebuildChannelRows has filled the
        // list again.
        m_listBuilt = false;
    }
    if (m_mode == LiveMode && m_mainFlag)
        sendToView(SyncRowsRebuilt, 0);
}

void CStatusRecoderForm::OnRowTextSettingReload() { OnRowTextSettingPreview(g_displaySettings.zuRadavOrevize); }

// Applies a value without storing it in the settings; the reload handler goes back to the stored
// value through the same path.
void CStatusRecoderForm::OnRowTextSettingPreview(int setting)
{
    m_rowTextSetting = setting;
    RefreshRowTexts();
}

void CStatusRecoderForm::RefreshRowTexts()
{
    CXListBox& list = *m_channelList;
    list.setUpdatesEnabled(false);
    for (int row = 0; row < list.CountRows(); ++row) {
        ChannelRecord* channel = list.GetRowChannel(row);
        if (!channel)
            continue;
        const std::uint32_t address = m_manager.FindReceiverIpByChannel(channel->id);
        const ReceiverRecord* receiver = m_manager.FindReceiver(address);
        QString text, fileNameText;
        if (receiver && BuildRowText(*receiver, *channel, text, fileNameText)
            && text != removeAmpersands(list.GetRowText(row)))
            replaceRowText(row, text, fileNameText, address, channel);
    }
    list.setUpdatesEnabled(true);
    list.update();
}

// Follows selection changes made in other panes. m_selectedElsewhere holds one mark per row;
// operation 1 clears all marks, 7 leaves only the given channel, 3 and 6 add it, and 4 removes it.
// Operation 9 changes no mark but settles the current row when several are marked.
void CStatusRecoderForm::OnSelectionSync(int operation, std::int32_t channelId)
{
    if (!(m_mode == LiveMode && m_mainFlag) || m_syncingSelection)
        return;
    CXListBox& list = *m_channelList;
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
    // With fewer than two marks the current row may follow the channel in the message, and
    // operation 9 has nothing to settle. With two or more, nothing moves until operation 9, and
    // then only if the current row is unmarked: with rows 2 and 5 marked and row 0 current, the
    // selection goes to row 2.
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
    // Operations 1 and 4 change the marks only and leave the current row where it is.
    if (operation != 3 && operation != 6 && operation != 7 && operation != 9)
        return;
    const ChannelRecord* selected = current >= 0 ? list.GetRowChannel(current) : nullptr;
    const int row = rowOf(id);
    if ((selected && selected->id == id) || row < 0)
        return;
    // The selection handling started by setCurrentRow can reach SelectChannelInOtherPanes. The
    // flag makes that return at once, so the change is not sent back to the panes it came from.
    m_syncingSelection = true;
    list.setCurrentRow(row); // runs the selection handling
    m_syncingSelection = false;
}

// The outgoing side of the selection sync: it clears the other panes' selection, then adds this
// channel. An unknown channel sends nothing.
void CStatusRecoderForm::SelectChannelInOtherPanes(std::int32_t channelId)
{
    if (!(m_mode == LiveMode && m_mainFlag) || m_syncingSelection)
        return;
    m_syncingSelection = true;
    if (m_manager.FindChannel(channelId)) {
        m_frame.SendSelectionSync(1, channelId);
        m_frame.SendSelectionSync(3, channelId);
        // While the flag is set OnSelectionSync ignores any echo of these messages, so the marks
        // are set here by hand to match what was sent: only the current row.
        m_selectedElsewhere.fill(0);
        const int current = m_channelList->currentRow();
        if (current >= 0 && current < CXListBox::kSlots)
            m_selectedElsewhere[std::size_t(current)] = 1;
    }
    m_syncingSelection = false;
}

// The auto-save schedule.

void CStatusRecoderForm::ArmAutoSaveSchedule()
{
    // Arms the schedule from the present time and drops the busy flags, since a leftover one would
    // make onScheduleTrigger wait.
    m_schedule.Arm(g_autoSaveSettings, m_clock.read().local);
    m_autoSaving = false;
    m_userCommandRunning = false;
    setTimer(kTimerScheduleCheck, kTimerIntervalMs);
    update();
}

void CStatusRecoderForm::StopAutoSaveSchedule()
{
    m_autoSaving = false;
    m_userCommandRunning = false;
    stopTimer(kTimerScheduleCheck);
    m_schedule.Stop();
    update();
}

void CStatusRecoderForm::ArmAbsoluteTime(int k) { m_schedule.ArmAbsoluteTime(k, g_autoSaveSettings, m_clock.read().local); }

void CStatusRecoderForm::DisarmAbsoluteTime(int k) { m_schedule.DisarmAbsoluteTime(k, g_autoSaveSettings); }

// Polls the schedule on each tick. Going offline ends the schedule here; a due save is passed on
// to the trigger timer and not run inside the check.
void CStatusRecoderForm::onScheduleCheck()
{
    if (!m_frame.IsOnline()) {
        StopAutoSaveSchedule();
        return;
    }
    if (g_autoSaveSettings.autoSave == 1 && m_schedule.Check(g_autoSaveSettings, m_clock.read().local))
        setTimer(kTimerScheduleTrigger, kChainStepMs);
}

void CStatusRecoderForm::onScheduleTrigger()
{
    stopTimer(kTimerScheduleTrigger);
    // While a save or a user command is running, the trigger arms itself again and retries, so a
    // due save is delayed and not lost.
    if (m_userCommandRunning || m_autoSaving) {
        setTimer(kTimerScheduleTrigger, kChainStepMs);
        return;
    }
    // Several times can fall due together. Each call takes one of them, and the loop ends when
    // none is left.
    while (m_schedule.TakePending(g_autoSaveSettings))
        StartAutoSave();
}

// The code says how much to redo: 0 stops the schedule, 1 to 4 arm it anew as a whole, and 5 to 7
// touch only the absolute time numbered k. All except 0 leave the schedule alone unless auto-save
// is on.
void CStatusRecoderForm::OnAutoSaveSettingChanged(int code, int k)
{
    const bool on = g_autoSaveSettings.autoSave == 1;
    switch (code) {
    case 0:
        StopAutoSaveSchedule();
        NotifyFrame(SyncHeaderTexts);
        break;
    case 1:
        NotifyFrame(SyncHeaderTexts);
        if (on)
            ArmAutoSaveSchedule();
        break;
    case 2:
    case 3:
    case 4:
        if (on)
            ArmAutoSaveSchedule();
        break;
    case 5:
    case 7:
        if (on)
            ArmAbsoluteTime(k);
        break;
    case 6:
        if (on)
            DisarmAbsoluteTime(k);
        break;
    default: break;
    }
}

void CStatusRecoderForm::OnAutoSaveSettingClose()
{
    // The visibility test means the frame is told only when an open dialog really closes; the
    // focus returns to the channel list in any case.
    if (m_autoSaveSetting && m_autoSaveSetting->isVisible()) {
        m_autoSaveSetting->hide();
        NotifyFrame(SyncAutoSaveSettingClosed);
    }
    m_channelList->setFocus();
}

// Created on first use and then kept. Closing only hides it, so later calls return the same
// dialog.
CSRAutoSaveSetting* CStatusRecoderForm::autoSaveSettingDialog()
{
    if (!m_autoSaveSetting)
        m_autoSaveSetting = new CSRAutoSaveSetting(handle(), this);
    return m_autoSaveSetting;
}

void CStatusRecoderForm::OpenAutoSaveSettings()
{
    CSRAutoSaveSetting* dialog = autoSaveSettingDialog();
    dialog->show();
    dialog->raise();
}

// Numbered messages of the intake and the auto-save dialog.

bool CStatusRecoderForm::onRecorderMessage(platform::Message& message, platform::Result& result)
{
    // Returning true means the message was ours, even if it was ignored in file mode; false leaves
    // it to other handlers.
    result = 0;
    if (message.id == WM_SR_AUTOSAVESET_CHANGED()) {
        OnAutoSaveSettingChanged(int(message.wParam), int(message.lParam));
        return true;
    }
    if (message.id == WM_SR_AUTOSAVESET_CLOSE()) {
        OnAutoSaveSettingClose();
        return true;
    }
    // Files are shown, not recorded: device traffic is for the live chart.
    const bool live = m_mode == LiveMode;
    switch (message.id) {
    case linkmsg::WM_CHANNEL_STATUS_CHANGED:
        // The id may belong to no known channel; the handler checks for null, so the lookup result
        // is passed on as it is.
        if (live)
            OnChannelStatusChanged(m_manager.FindChannel(std::int32_t(message.wParam)));
        return true;
    case linkmsg::WM_ALERT_EVENT:
        // The payload is tested first, and an alert without one is dropped but still counts as
        // handled.
        if (const AlertEvent* event = message.payloadAs<AlertEvent>())
            OnAlertEvent(int(message.wParam), *event);
        return true;
    case WM_ONLINE_STATE_CHANGED:
        if (live)
            OnOnlineStateChanged(int(message.wParam));
        return true;
    case WM_RESTART_MONITORING:
        if (live)
            RebuildChannelRows();
        return true;
    case WM_RECORDER_DEVICES_ADDED: OnRecorderDevicesAdded(); return true;
    case WM_RECORDER_DEVICE_REMOVED: OnRecorderDeviceRemoved(); return true;
    case WM_RECORDER_DEVICES_CONNECTED: OnRecorderDevicesConnected(); return true;
    case WM_RECORDER_CLEAR_ALL: OnRecorderClearAll(); return true;
    case WM_DISPLAY_SETTING_RELOAD: OnRowTextSettingReload(); return true;
    case WM_DISPLAY_SETTING_PREVIEW: OnRowTextSettingPreview(int(message.lParam)); return true;
    case xlist::WM_SELECTION_SYNC: OnSelectionSync(int(message.wParam), std::int32_t(message.lParam)); return true;
    case kIgnoredMessage: return true;
    default: return false;
    }
}
