// Capturing: the capture clock's start and stop, the closing of each second,
// alerts into the rows, and the file viewer's loading chain.
#include "rfchart/ChartCapture.h"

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
#include "rfchart/ChartAutoSave.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

namespace {

QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

const QString kFileCaption = QStringLiteral("RE Dodev Eduvadad");

// Caps both the paths taken from one pick and the rows the list may hold before another file is
// loaded.
constexpr int kMaxFiles = CXListBox::kSlots;

bool validSlot(int slot) { return slot >= 0 && slot < CXListBox::kSlots; }

} // namespace

ChartCapture::ChartCapture(ChartModel& model, ChartShell& shell, ChartAutoSave& autoSave, ChartEventLists& lists,
                           ChartSaver& saver, ChartSync& sync, ChartWindow& window)
    : ChartPart(model, shell), m_autoSave(autoSave), m_lists(lists), m_saver(saver), m_sync(sync), m_window(window)
{
}

void ChartCapture::SetCaptureRequester(int requester) { m_model.setCaptureRequester(requester); }

void ChartCapture::SetRecording(bool recording) { m_model.setRecording(recording); }

void ChartCapture::SetCaptureStartPending() { m_model.setCaptureStartPending(true); }

bool ChartCapture::captureRunning() const { return m_model.capture().running; }

int ChartCapture::captureRequester() const { return m_model.capture().requester; }

void ChartCapture::onCaptureStart()
{
    // CaptureOrOpen reads keepData, so the flag may be dropped only afterwards. startCapture
    // resets it just where it clears the rows; a cancelled start or a restart would otherwise
    // leave it set for the next one.
    CaptureOrOpen();
    m_model.setKeepData(false);
    m_shell.frame().UpdateGroupControlState();
}

// Capture.

void ChartCapture::CloseCaptureSecond()
{
    if (m_model.mode() != ChartModel::LiveMode)
        return;
    for (int row = 0; row < m_shell.controls().channelList()->CountRows(); ++row) {
        const int slot = m_shell.controls().channelList()->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots)
            continue;
        CSRData& data = m_shell.controls().channelList()->SlotData(slot);
        if (data.rowState() != SrRowCapturing)
            continue;
        // The first capturing row met after a start takes the start time, cut to the whole second,
        // and clears the flag, so the rows after it share that reading. m_startTimeTaken keeps a
        // later restart in startCapture from replacing it.
        if (m_model.capture().startPending) {
            m_captureStartReading = m_shell.clock().read();
            m_captureStartReading.local.milliseconds = 0;
            m_captureStart = m_captureStartReading.local;
            m_model.setCaptureStartPending(false);
            m_startTimeTaken = true;
        }
        // A late tick and the next on-time one can fall in one second; the
        // second of them closes nothing and so tells nothing of data: it must
        // not end the gap, or the gap's event is recorded again.
        const bool wasStarted = data.started();
        // Both values must be read before TickRow, which may change them; a started row whose
        // cursor did not move has had no second closed.
        const std::int64_t cursorBefore = data.cursor();
        const bool withData = m_shell.controls().channelList()->TickRow(slot);
        if (wasStarted && data.cursor() == cursorBefore)
            continue;
        // Data in one row allows the next search event for all rows, but ends the no-data gap of
        // this row only.
        if (withData) {
            m_searchEventReported = 0;
            data.setNoDataReported(false);
            continue;
        }
        AlertEvent event;
        // While the device process runs, a silent second counts as part of the search: one search
        // event goes to every row's channel, then none until some row has data again. The row's
        // own no-data flag is left alone, so silence that outlasts the search can still be
        // reported.
        if (g_deviceProcessRunning) {
            if (!m_searchEventReported) {
                m_searchEventReported = 1;
                for (int r = 0; r < m_shell.controls().channelList()->CountRows(); ++r) {
                    const ChannelRecord* channel = m_shell.controls().channelList()->GetRowChannel(r);
                    event.channelId = channel ? channel->id : 0;
                    event.eventCode = EventDeviceSearch;
                    OnAlertEvent(0, event);
                }
            }
            continue;
        }
        // One event stands for a whole gap. With 30 silent seconds the first sets the flag and
        // records the event, the other 29 skip it, and the next second with data clears the flag.
        if (!data.noDataReported()) {
            data.setNoDataReported(true);
            const ChannelRecord* channel = m_shell.controls().channelList()->GetRowChannel(row);
            event.channelId = channel ? channel->id : 0;
            event.eventCode = EventNoDataBeforeUpdate;
            OnAlertEvent(0, event);
        }
    }
}

void ChartCapture::OnAlertEvent(int, const AlertEvent& event)
{
    if (!m_model.hasChartedRows())
        return;
    const SystemTime now = m_shell.clock().read().local;
    SrAlertRecord record;
    record.time = now;
    record.timeText = QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                                        now.minute, now.second);
    record.eventText = m_shell.frame().GetEventMessageText(event.eventCode);
    record.year = now.year;
    record.month = std::uint8_t(now.month);
    record.day = std::uint8_t(now.day);
    record.hour = std::uint8_t(now.hour);
    record.minute = std::uint8_t(now.minute);
    record.second = std::uint8_t(now.second);
    record.code = std::uint8_t(event.eventCode);
    // An id without a channel adds no record to any row, but the view is still notified below.
    const ChannelRecord* channel = m_shell.manager().Devices().FindChannel(event.channelId);
    // The channel is compared first: a row's text is fetched for its own row only.
    for (int row = 0; channel && row < m_model.dataList()->CountRows(); ++row) {
        // The loop does not stop at a match, so a channel shown in several rows gets the alert in
        // each of them that is capturing.
        if (m_model.dataList()->GetRowChannel(row) != channel || m_model.dataList()->GetRowText(row).isEmpty())
            continue;
        const int slot = m_model.dataList()->GetRowSlot(row);
        if (slot >= 0 && slot < CXListBox::kSlots && m_model.dataList()->SlotData(slot).rowState() == SrRowCapturing)
            m_model.dataList()->slotStore().AddAlert(slot, record);
    }
    if (m_model.mode() == ChartModel::LiveMode && m_model.isMainChart())
        m_sync.sendToView(SyncAlertRecorded, 0);
}

void ChartCapture::TrimOldAlertsAndMarks()
{
    // The charted samples set one time limit for all capturing rows. Without samples there is no
    // limit to go by, and nothing is removed.
    const SrSampleRing* samples = m_window.chartedSamples();
    if (!samples || samples->empty() || m_model.dataList()->CountRows() == 0)
        return;
    const SystemTime first = samples->timeAt(0);
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        const int slot = m_model.dataList()->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots || m_model.dataList()->SlotData(slot).rowState() != SrRowCapturing)
            continue;
        m_model.dataList()->SlotAlerts(slot).RemoveAlertsBefore(first);
        m_model.dataList()->SlotMarks(slot).RemoveMarksBefore(first);
    }
}

// Capture.

void ChartCapture::CaptureOrOpen()
{
    m_shell.frame().UpdateGroupControlState();
    if (m_model.mode() == ChartModel::FileMode) {
        // The refresh tick is a matter of live capture; startCapture arms it again.
        m_shell.disarmTimer(chartTimer::kRefreshTick);
        const QStringList files = filechooser::openFiles(&m_shell.surface(), QString(),
                                                         QStringLiteral("srd Files(*.srd, *.srd2) (*.srd *.srd2)"),
                                                         m_shell.frame().GetMessageLogFolder(), true);
        if (!files.isEmpty()) {
            m_shell.surface().update();
            m_loadNames.clear();
            m_loadPaths.clear();
            for (const QString& path : files) {
                // Picks beyond the limit are dropped without a message; the rows already in the
                // list are counted later, in onLoadStep.
                if (m_loadPaths.size() >= kMaxFiles)
                    break;
                // Paths and names are added in pairs because onLoadStep reads both with one index.
                // For "d/run/a.srd" the name is "a.srd" and the folder taken below is "d/run".
                m_loadPaths << path;
                m_loadNames << path.section(QLatin1Char('/'), -1);
            }
            const QString folder = m_loadPaths.last().section(QLatin1Char('/'), 0, -2);
            m_shell.frame().SetMessageLogFolder(folder);
            m_saver.SetLastOpenFolder(folder);
            // Both must be reset before the timer is armed, as the chain counts on from m_loadNext
            // and reports success through m_loadedSomething.
            m_loadNext = 0;
            m_loadedSomething = false;
            m_shell.armTimer(chartTimer::kLoadStart, chartTimer::kChainStepMs);
            // The timer is armed first so that the chain can run while the progress dialog is up.
            // The lines below need Run to return only after the chain has ended: they read its
            // result and empty the lists it works from.
            m_shell.progress().Run();
            if (m_loadedSomething) {
                m_model.span().labels = {};
                m_window.ClearChart();
                SrSyncRowNotice notice;
                notice.slot = m_model.chartedSlot();
                m_lists.SyncMarkList(notice);
                m_window.RefreshChart();
            }
            m_loadNames.clear();
            m_loadPaths.clear();
        }
        m_sync.UpdateFrameButtons();
        // A requester holds for one attempt only; the next start counts as the operator's unless
        // SetCaptureRequester is called again.
        m_model.setCaptureRequester(ChartModel::RequesterOperator);
        return;
    }
    startCapture();
    m_sync.UpdateFrameButtons();
    m_model.setCaptureRequester(ChartModel::RequesterOperator);
}

void ChartCapture::startCapture()
{
    // The requester decides how the old data is treated. A restart goes straight on and keeps the
    // running clock; the others first settle what happens to stopped rows. After that, each row
    // not yet capturing is emptied and set to capture.
    CXListBox& list = *m_shell.controls().channelList();
    const auto clearAnswered = [&] {
        // keepData spares the row data for this one start; the event lists and the time axis are
        // reset in either case.
        if (!m_model.capture().keepData)
            m_saver.clearAllRowData();
        m_model.setKeepData(false);
        m_shell.controls().alertList()->clear();
        m_shell.controls().markList()->clear();
        m_saver.resetTimeAxis();
    };
    if (m_model.capture().requester != ChartModel::RequesterRestart) {
        int stopped = 0;
        // Each comparison adds 0 or 1. With no stopped row there is nothing to save, so the
        // question is skipped and the start goes on as if the answer were not to save.
        for (int row = 0; row < list.CountRows(); ++row)
            stopped += list.GetRowState(row) == SrRowStopped;
        const int answer = stopped ? m_saver.AskSaveCaptureData() : int(ChartModel::AnswerDontSave);
        if (answer == ChartModel::AnswerDontSave) {
            clearAnswered();
        } else if (answer == ChartModel::AnswerSave) {
            // A failed save gives up the start before anything is cleared, so the stopped rows
            // keep their data.
            if (!m_saver.SaveAll()) {
                m_model.setCaptureRequester(ChartModel::RequesterOperator);
                return;
            }
            clearAnswered();
        } else if (m_model.capture().requester != ChartModel::RequesterOnline) {
            // Any other answer cancels the start. An online request is the exception: it goes on
            // without clearAnswered, though the row loop below still empties the rows that are not
            // capturing.
            m_model.setCaptureRequester(ChartModel::RequesterOperator);
            return;
        }
    }
    // The holds go to the opposite ends of the byte range, from where a running maximum and
    // minimum can begin with any sample.
    m_model.span().maxHold = 0;
    m_model.span().minHold = 0xFF;
    if (validSlot(m_model.chartedSlot()))
        list.SlotData(m_model.chartedSlot()).setHolds(0, 0xFF);
    m_window.RedrawChart();
    m_shell.armTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);

    for (int row = 0; row < list.CountRows(); ++row) {
        const int slot = list.GetRowSlot(row);
        // Rows already capturing are passed over, so a restart for newly added rows leaves their
        // samples, alerts and marks in place.
        if (!validSlot(slot) || list.SlotData(slot).rowState() == SrRowCapturing)
            continue;
        CSRData& data = list.SlotData(slot);
        list.slotStore().ClearSamples(slot);
        list.slotStore().ClearAlerts(slot);
        list.slotStore().ClearMarks(slot);
        if (m_model.capture().requester == ChartModel::RequesterRestart) {
            // The start reading is taken once per capture and lasts until stopCapture. Rows that
            // join later are therefore filled from the same start as the earlier ones, not from
            // the moment they joined.
            if (!m_startTimeTaken) {
                m_captureStartReading = m_shell.clock().read();
                m_captureStartReading.local.milliseconds = 0;
                m_captureStart = m_captureStartReading.local;
                m_startTimeTaken = true;
            }
            data.FillNoDataUntilNow(m_captureStartReading);
        }
        // Reset before the row starts capturing, so that its first gap is reported even if its
        // last capture ended in one.
        data.setNoDataReported(false);
        data.setRowState(SrRowCapturing);
        NotifySlotChanged(slot);
    }
    // The pending flag makes the next CloseCaptureSecond with a capturing row take the start time.
    // A restart leaves it alone, as it would move the start of a capture already under way.
    if (m_model.capture().requester != ChartModel::RequesterRestart) {
        m_model.setCaptureStartPending(true);
        m_model.setCaptureRunning(true);
    }
    m_shell.controls().alertList()->clear();
    m_shell.controls().markList()->clear();
    m_window.RefreshChart();
    SrSyncRowNotice notice;
    notice.slot = m_model.chartedSlot();
    m_lists.SyncMarkList(notice);
    m_model.setRecording(true);
    // With saveTiming 0 an interval already armed keeps its due time. Arming computes it anew from
    // now, so a restart 50 minutes into an hour would put the save off by a full hour.
    if (g_autoSaveSettings.autoSave == 1
        && !(g_autoSaveSettings.saveTiming == 0 && m_autoSave.schedule().interval().armed))
        m_autoSave.ArmAutoSaveSchedule();
}

void ChartCapture::stopCapture()
{
    for (int row = 0; row < m_shell.controls().channelList()->CountRows(); ++row)
        m_shell.controls().channelList()->SetRowState(row, SrRowStopped);
    m_model.setCaptureRunning(false);
    m_model.setCaptureStartPending(false);
    m_model.setRecording(false);
    // Lets the next capture take its own start time instead of filling rows from this one's.
    m_startTimeTaken = false;
    if (g_autoSaveSettings.autoSave == 1)
        m_autoSave.StopAutoSaveSchedule();
    m_sync.UpdateFrameButtons();
    m_shell.controls().Redraw();
}

void ChartCapture::QuitOrCloseFile()
{
    // In live mode this only stops the capture and the data stays; the rest closes the selected
    // file.
    if (m_model.mode() == ChartModel::LiveMode) {
        stopCapture();
        return;
    }
    CXListBox& list = *m_shell.controls().channelList();
    const int rows = list.CountRows();
    const int row = list.currentRow();
    if (row < 0 || row >= rows || row >= CXListBox::kSlots || rows == 0)
        return;
    // Read before the row is deleted, because the notice at the end still needs the slot.
    const int slot = list.GetRowSlot(row);
    // Only a stopped row brings up the question. Cancelling it, or the folder choice, returns
    // before anything is changed.
    if (list.GetRowState(row) == SrRowStopped) {
        CStatusEditorList question(&m_shell.surface());
        question.AddName(removeAmpersands(list.GetRowText(row)));
        const int answer = question.Ask();
        if (answer == ChartModel::AnswerCancel)
            return;
        if (answer == ChartModel::AnswerSave) {
            if (!m_saver.ChooseSaveFolder(m_saver.ProposeSaveFolder()))
                return;
            if (!m_saver.SaveFileRow(row))
                return; // the file stays open with its edits
        }
    }
    // The data goes while the row still holds its slot; DeleteRow comes after.
    if (validSlot(slot))
        m_saver.clearRowData(slot);
    list.SetRowState(row, SrRowEmpty);
    m_shell.controls().alertList()->clear();
    m_shell.controls().markList()->clear();
    list.DeleteRow(row);
    // The row above is selected next: closing row 3 selects row 2. Closing row 0 keeps 0, which is
    // now the file that followed it.
    const int selected = row > 0 ? row - 1 : 0;
    m_model.span().maxHold = 0;
    m_model.span().minHold = 0xFF;
    m_model.span().labels = {};
    m_window.ClearChart();
    m_shell.controls().scrollBar()->setEnabled(false);
    {
        // Without the block, selection handlers would run while the model still names the closed
        // row. OnChannelListSelChange is called below, once the row and slot are set.
        const QSignalBlocker block(list);
        list.setCurrentRow(selected);
    }
    m_model.setSelectedRow(std::uint8_t(selected));
    // An empty list has no row to ask, so the charted slot falls back to 0.
    m_model.setChartedSlot(std::uint8_t(list.CountRows() ? list.GetRowSlot(selected) : 0));
    if (list.CountRows() > 0) {
        m_lists.OnChannelListSelChange();
    } else {
        m_shell.surface().update();
        m_model.span().counts.total = m_model.span().counts.end = 0;
    }
    m_sync.NotifyFilesClosed();
    NotifySlotChanged(slot);
    m_sync.UpdateFrameButtons();
    m_shell.controls().Redraw();
}

// Loading.

void ChartCapture::onLoadStep(int id)
{
    // Each timer of the chain works as a single shot: the step disarms its own and arms the next.
    // The order is start, one step per file, then end, with control returning to the event loop
    // between files.
    m_shell.disarmTimer(id);
    CXListBox& list = *m_shell.controls().channelList();
    const int count = int(m_loadPaths.size());
    if (id == chartTimer::kLoadStart) {
        m_saver.sendProgress(0, false);
        m_shell.armTimer(chartTimer::kLoadFile, chartTimer::kChainStepMs);
        return;
    }
    if (id == chartTimer::kLoadEnd) {
        m_saver.sendProgress(100, true);
        m_sync.UpdateAddChartButton();
        return;
    }
    // Also reached after the last file, whose step arms kLoadFile once more; this is where the
    // chain normally turns to its end.
    if (m_loadNext >= count) {
        m_shell.armTimer(chartTimer::kLoadEnd, chartTimer::kChainEndMs);
        return;
    }
    const int index = m_loadNext++;
    const QString& path = m_loadPaths[index];
    const QString& name = m_loadNames[index];
    // Ends the chain for all files still waiting, not just the current one. Files loaded before it
    // stay in the list, and m_loadedSomething stays set for them.
    const auto stop = [&] {
        m_saver.sendProgress(100, false);
        m_shell.armTimer(chartTimer::kLoadEnd, chartTimer::kChainStepMs);
    };
    // Whole paths are compared, so files of the same name from different folders can be open
    // together.
    for (int row = 0; row < list.CountRows(); ++row)
        if (list.GetRowFileName(row) == CXListBox::ReplaceAngleBrackets(path)) {
            ShowMessageBox(QStringLiteral("This file is already loaded.\n") + name, kFileCaption, MsgIconError,
                           MsgButtonsOk);
            stop();
            return;
        }
    // One pick is already capped, but the rows of earlier picks count too, so the limit is checked
    // again before each file.
    if (list.CountRows() >= kMaxFiles) {
        ShowMessageBox(QStringLiteral("The maximum number of files is 82.\nPlease delete the file that you registered "
                                      "when\nyou want to add a file."),
                       kFileCaption, MsgIconError, MsgButtonsOk);
        stop();
        return;
    }
    // The row count before loading is the index just past the last row, where the new file
    // belongs.
    if (!ReadChartFile(*this, list, path, name, true, list.CountRows())) {
        stop();
        return;
    }
    m_loadedSomething = true;
    // m_loadNext already counts this file: with three files the steps show 33, 66 and 100.
    m_saver.sendProgress(m_loadNext >= count ? 100 : int(float(m_loadNext) / float(count) * 100.0f), false);
    m_shell.armTimer(chartTimer::kLoadFile, chartTimer::kChainStepMs);
}

// The file reader.

QString ChartCapture::GetEventMessageText(int code) const { return m_shell.frame().GetEventMessageText(code); }

void ChartCapture::NotifySlotChanged(int slot) { m_sync.sendToView(SyncSlotChanged, slot); }

void ChartCapture::SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold)
{
    // Kept in the span until FinishChartFileLoad copies them into the file's slot, so the reader
    // has to call this one first.
    m_model.span().maxHold = maxHold;
    m_model.span().minHold = minHold;
}

void ChartCapture::FinishChartFileLoad(int row, int slot, int sampleCount)
{
    ChartSpan& span = m_model.span();
    // When the loaded count calls for it, automatic scrolling is switched off.
    if (span.counts.applyLoadedCount(sampleCount, m_window.pointsPerScreen()))
        m_shell.controls().autoScrollBox()->setChecked(false);
    CXListBox& list = *m_shell.controls().channelList();
    {
        // The signals are blocked so that no selection handler runs before the selected row and
        // charted slot below match the new file.
        const QSignalBlocker block(&list);
        list.setCurrentRow(row);
    }
    m_model.setSelectedRow(std::uint8_t(row));
    m_model.setChartedSlot(std::uint8_t(slot));
    // Stores the holds with the slot, as the span's pair is shared and the next file or capture
    // overwrites it.
    if (slot >= 0 && slot < CXListBox::kSlots)
        list.SlotData(slot).setHolds(span.maxHold, span.minHold);
    m_sync.UpdateFrameButtons();
}
