// Capturing: the capture clock's start and stop, the closing of each second,
// alerts into the rows, and the file viewer's loading chain.
#include "rfchart/ChartCapture.h"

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

constexpr int kMaxFiles = CXListBox::kSlots;

bool validSlot(int slot) { return slot >= 0 && slot < CXListBox::kSlots; }

} // namespace

ChartCapture::ChartCapture(CStatusRecoderForm& form)
    : ChartPart(form), m_captureRequester(CStatusRecoderForm::RequesterOperator)
{
}

// Capture.

void ChartCapture::CloseCaptureSecond()
{
    if (m_form.m_mode != CStatusRecoderForm::LiveMode)
        return;
    for (int row = 0; row < m_form.m_controls.channelList()->CountRows(); ++row) {
        const int slot = m_form.m_controls.channelList()->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots)
            continue;
        CSRData& data = m_form.m_controls.channelList()->SlotData(slot);
        if (data.rowState() != SrRowCapturing)
            continue;
        if (m_captureStartPending) {
            m_captureStartReading = m_form.m_clock.read();
            m_captureStartReading.local.milliseconds = 0;
            m_captureStart = m_captureStartReading.local;
            m_captureStartPending = false;
            m_startTimeTaken = true;
        }
        // A late tick and the next on-time one can fall in one second; the
        // second of them closes nothing and so tells nothing of data: it must
        // not end the gap, or the gap's event is recorded again.
        const bool wasStarted = data.started();
        const std::int64_t cursorBefore = data.cursor();
        const bool withData = m_form.m_controls.channelList()->TickRow(slot);
        if (wasStarted && data.cursor() == cursorBefore)
            continue;
        if (withData) {
            m_searchEventReported = 0;
            data.setNoDataReported(false);
            continue;
        }
        AlertEvent event;
        if (g_deviceProcessRunning) {
            if (!m_searchEventReported) {
                m_searchEventReported = 1;
                for (int r = 0; r < m_form.m_controls.channelList()->CountRows(); ++r) {
                    const ChannelRecord* channel = m_form.m_controls.channelList()->GetRowChannel(r);
                    event.channelId = channel ? channel->id : 0;
                    event.eventCode = EventDeviceSearch;
                    OnAlertEvent(0, event);
                }
            }
            continue;
        }
        if (!data.noDataReported()) {
            data.setNoDataReported(true);
            const ChannelRecord* channel = m_form.m_controls.channelList()->GetRowChannel(row);
            event.channelId = channel ? channel->id : 0;
            event.eventCode = EventNoDataBeforeUpdate;
            OnAlertEvent(0, event);
        }
    }
}

void ChartCapture::OnAlertEvent(int, const AlertEvent& event)
{
    if (!m_form.hasChartedRows())
        return;
    const SystemTime now = m_form.m_clock.read().local;
    SrAlertRecord record;
    record.time = now;
    record.timeText = QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                                        now.minute, now.second);
    record.eventText = m_form.m_frame.GetEventMessageText(event.eventCode);
    record.year = now.year;
    record.month = std::uint8_t(now.month);
    record.day = std::uint8_t(now.day);
    record.hour = std::uint8_t(now.hour);
    record.minute = std::uint8_t(now.minute);
    record.second = std::uint8_t(now.second);
    record.code = std::uint8_t(event.eventCode);
    const ChannelRecord* channel = m_form.m_manager.Devices().FindChannel(event.channelId);
    // The channel is compared first: a row's text is fetched for its own row only.
    for (int row = 0; channel && row < m_form.m_dataList->CountRows(); ++row) {
        if (m_form.m_dataList->GetRowChannel(row) != channel || m_form.m_dataList->GetRowText(row).isEmpty())
            continue;
        const int slot = m_form.m_dataList->GetRowSlot(row);
        if (slot >= 0 && slot < CXListBox::kSlots && m_form.m_dataList->SlotData(slot).rowState() == SrRowCapturing)
            m_form.m_dataList->slotStore().AddAlert(slot, record);
    }
    if (m_form.m_mode == CStatusRecoderForm::LiveMode && m_form.m_mainFlag)
        m_form.m_sync.sendToView(SyncAlertRecorded, 0);
}

void ChartCapture::TrimOldAlertsAndMarks()
{
    const SrSampleRing* samples = m_form.m_window.chartedSamples();
    if (!samples || samples->empty() || m_form.m_dataList->CountRows() == 0)
        return;
    const SystemTime first = samples->timeAt(0);
    for (int row = 0; row < m_form.m_dataList->CountRows(); ++row) {
        const int slot = m_form.m_dataList->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots || m_form.m_dataList->SlotData(slot).rowState() != SrRowCapturing)
            continue;
        m_form.m_dataList->SlotAlerts(slot).RemoveAlertsBefore(first);
        m_form.m_dataList->SlotMarks(slot).RemoveMarksBefore(first);
    }
}

void ChartCapture::RedrawChildren()
{
    QWidget* const children[] = {m_form.m_controls.channelList(), m_form.m_controls.markButton(), m_form.m_controls.slider(),  m_form.m_controls.scrollBar(),
                                 m_form.m_controls.autoScrollBox(),  m_form.m_controls.alertList(),  m_form.m_controls.markList()};
    for (QWidget* w : children)
        if (w)
            w->update();
}

// Capture.

void ChartCapture::CaptureOrOpen()
{
    m_form.m_frame.UpdateGroupControlState();
    if (m_form.m_mode == CStatusRecoderForm::FileMode) {
        m_form.stopTimer(chartTimer::kRefreshTick);
        const QStringList files
            = filechooser::openFiles(&m_form, QString(), QStringLiteral("srd Files(*.srd, *.srd2) (*.srd *.srd2)"),
                                     m_form.m_frame.GetMessageLogFolder(), true);
        if (!files.isEmpty()) {
            m_form.update();
            m_loadNames.clear();
            m_loadPaths.clear();
            for (const QString& path : files) {
                if (m_loadPaths.size() >= kMaxFiles)
                    break;
                m_loadPaths << path;
                m_loadNames << path.section(QLatin1Char('/'), -1);
            }
            const QString folder = m_loadPaths.last().section(QLatin1Char('/'), 0, -2);
            m_form.m_frame.SetMessageLogFolder(folder);
            m_form.m_saver.m_lastOpenFolder = folder;
            m_loadNext = 0;
            m_loadedSomething = false;
            m_form.setTimer(chartTimer::kLoadStart, chartTimer::kChainStepMs);
            m_form.m_progress->Run();
            if (m_loadedSomething) {
                m_form.m_window.m_labels = {};
                m_form.m_window.ClearChart();
                SrSyncRowNotice notice;
                notice.slot = m_form.m_chartedSlot;
                m_form.m_lists.SyncMarkList(notice);
                m_form.m_window.RefreshChart();
            }
            m_loadNames.clear();
            m_loadPaths.clear();
        }
        m_form.m_sync.UpdateFrameButtons();
        m_captureRequester = CStatusRecoderForm::RequesterOperator;
        return;
    }
    startCapture();
    m_form.m_sync.UpdateFrameButtons();
    m_captureRequester = CStatusRecoderForm::RequesterOperator;
}

void ChartCapture::startCapture()
{
    CXListBox& list = *m_form.m_controls.channelList();
    const auto clearAnswered = [&] {
        if (!m_keepData)
            m_form.m_saver.clearAllRowData();
        m_keepData = false;
        m_form.m_controls.alertList()->clear();
        m_form.m_controls.markList()->clear();
        m_form.m_saver.resetTimeAxis();
    };
    if (m_captureRequester != CStatusRecoderForm::RequesterRestart) {
        int stopped = 0;
        for (int row = 0; row < list.CountRows(); ++row)
            stopped += list.GetRowState(row) == SrRowStopped;
        const int answer = stopped ? m_form.m_saver.AskSaveCaptureData() : int(CStatusRecoderForm::AnswerDontSave);
        if (answer == CStatusRecoderForm::AnswerDontSave) {
            clearAnswered();
        } else if (answer == CStatusRecoderForm::AnswerSave) {
            if (!m_form.m_saver.SaveAll()) {
                m_captureRequester = CStatusRecoderForm::RequesterOperator;
                return;
            }
            clearAnswered();
        } else if (m_captureRequester != CStatusRecoderForm::RequesterOnline) {
            m_captureRequester = CStatusRecoderForm::RequesterOperator;
            return;
        }
    }
    m_form.m_window.m_maxHold = 0;
    m_form.m_window.m_minHold = 0xFF;
    if (validSlot(m_form.m_chartedSlot))
        list.SlotData(m_form.m_chartedSlot).setHolds(0, 0xFF);
    m_form.m_window.RedrawChart();
    m_form.setTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);

    for (int row = 0; row < list.CountRows(); ++row) {
        const int slot = list.GetRowSlot(row);
        if (!validSlot(slot) || list.SlotData(slot).rowState() == SrRowCapturing)
            continue;
        CSRData& data = list.SlotData(slot);
        list.slotStore().ClearSamples(slot);
        list.slotStore().ClearAlerts(slot);
        list.slotStore().ClearMarks(slot);
        if (m_captureRequester == CStatusRecoderForm::RequesterRestart) {
            if (!m_startTimeTaken) {
                m_captureStartReading = m_form.m_clock.read();
                m_captureStartReading.local.milliseconds = 0;
                m_captureStart = m_captureStartReading.local;
                m_startTimeTaken = true;
            }
            data.FillNoDataUntilNow(m_captureStartReading);
        }
        data.setNoDataReported(false);
        data.setRowState(SrRowCapturing);
        NotifySlotChanged(slot);
    }
    if (m_captureRequester != CStatusRecoderForm::RequesterRestart) {
        m_captureStartPending = true;
        m_captureRunning = true;
    }
    m_form.m_controls.alertList()->clear();
    m_form.m_controls.markList()->clear();
    m_form.m_window.RefreshChart();
    SrSyncRowNotice notice;
    notice.slot = m_form.m_chartedSlot;
    m_form.m_lists.SyncMarkList(notice);
    m_recording = true;
    m_form.m_sync.NotifyRecordingFlag();
    if (g_autoSaveSettings.autoSave == 1
        && !(g_autoSaveSettings.saveTiming == 0 && m_form.m_autoSave.m_schedule.interval().armed))
        m_form.m_autoSave.ArmAutoSaveSchedule();
}

void ChartCapture::stopCapture()
{
    for (int row = 0; row < m_form.m_controls.channelList()->CountRows(); ++row)
        m_form.m_controls.channelList()->SetRowState(row, SrRowStopped);
    m_captureRunning = false;
    m_captureStartPending = false;
    m_recording = false;
    m_startTimeTaken = false;
    m_form.m_sync.NotifyRecordingFlag();
    if (g_autoSaveSettings.autoSave == 1)
        m_form.m_autoSave.StopAutoSaveSchedule();
    m_form.m_sync.UpdateFrameButtons();
    RedrawChildren();
}

void ChartCapture::QuitOrCloseFile()
{
    if (m_form.m_mode == CStatusRecoderForm::LiveMode) {
        stopCapture();
        return;
    }
    CXListBox& list = *m_form.m_controls.channelList();
    const int rows = list.CountRows();
    const int row = list.currentRow();
    if (row < 0 || row >= rows || row >= CXListBox::kSlots || rows == 0)
        return;
    const int slot = list.GetRowSlot(row);
    if (list.GetRowState(row) == SrRowStopped) {
        CStatusEditorList question(&m_form);
        question.AddName(removeAmpersands(list.GetRowText(row)));
        const int answer = question.Ask();
        if (answer == CStatusRecoderForm::AnswerCancel)
            return;
        if (answer == CStatusRecoderForm::AnswerSave) {
            if (!m_form.m_saver.ChooseSaveFolder(m_form.m_saver.ProposeSaveFolder()))
                return;
            m_form.m_saver.m_batch = ChartSaver::SaveBatch{};
            m_form.m_saver.m_batch.folder = m_form.m_frame.GetMessageLogFolder();
            m_form.m_saver.m_batch.current = row;
            m_form.m_saver.m_batch.total = row + 1;
            m_form.m_saver.m_batch.saveEveryRow = 0;
            m_form.m_saver.runSaveChain();
            if (!m_form.m_saver.m_failedFiles.isEmpty())
                return; // the file stays open with its edits
        }
    }
    if (validSlot(slot))
        m_form.m_saver.clearRowData(slot);
    list.SetRowState(row, SrRowEmpty);
    m_form.m_controls.alertList()->clear();
    m_form.m_controls.markList()->clear();
    list.DeleteRow(row);
    const int selected = row > 0 ? row - 1 : 0;
    m_form.m_window.m_maxHold = 0;
    m_form.m_window.m_minHold = 0xFF;
    m_form.m_window.m_labels = {};
    m_form.m_window.ClearChart();
    m_form.m_controls.scrollBar()->setEnabled(false);
    {
        const QSignalBlocker block(list);
        list.setCurrentRow(selected);
    }
    m_form.m_selectedRow = std::uint8_t(selected);
    m_form.m_chartedSlot = std::uint8_t(list.CountRows() ? list.GetRowSlot(selected) : 0);
    if (list.CountRows() > 0) {
        m_form.m_lists.OnChannelListSelChange();
    } else {
        m_form.update();
        m_form.m_window.m_counts.total = m_form.m_window.m_counts.end = 0;
    }
    m_form.m_sync.NotifyFilesClosed();
    NotifySlotChanged(slot);
    m_form.m_sync.UpdateFrameButtons();
    RedrawChildren();
}

// Loading.

void ChartCapture::onLoadStep(int id)
{
    m_form.stopTimer(id);
    CXListBox& list = *m_form.m_controls.channelList();
    const int count = int(m_loadPaths.size());
    if (id == chartTimer::kLoadStart) {
        m_form.m_saver.sendProgress(0, false);
        m_form.setTimer(chartTimer::kLoadFile, chartTimer::kChainStepMs);
        return;
    }
    if (id == chartTimer::kLoadEnd) {
        m_form.m_saver.sendProgress(100, true);
        m_form.m_sync.UpdateAddChartButton();
        return;
    }
    if (m_loadNext >= count) {
        m_form.setTimer(chartTimer::kLoadEnd, chartTimer::kChainEndMs);
        return;
    }
    const int index = m_loadNext++;
    const QString& path = m_loadPaths[index];
    const QString& name = m_loadNames[index];
    const auto stop = [&] {
        m_form.m_saver.sendProgress(100, false);
        m_form.setTimer(chartTimer::kLoadEnd, chartTimer::kChainStepMs);
    };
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
    m_form.m_saver.sendProgress(m_loadNext >= count ? 100 : int(float(m_loadNext) / float(count) * 100.0f), false);
    m_form.setTimer(chartTimer::kLoadFile, chartTimer::kChainStepMs);
}

// The file reader.

QString ChartCapture::GetEventMessageText(int code) const { return m_form.m_frame.GetEventMessageText(code); }

void ChartCapture::NotifySlotChanged(int slot) { m_form.m_sync.sendToView(SyncSlotChanged, slot); }

void ChartCapture::SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold)
{
    m_form.m_window.m_maxHold = maxHold;
    m_form.m_window.m_minHold = minHold;
}

void ChartCapture::FinishChartFileLoad(int row, int slot, int sampleCount)
{
    ChartWindow& window = m_form.m_window;
    if (window.m_counts.applyLoadedCount(sampleCount, window.pointsPerScreen()))
        m_form.m_controls.autoScrollBox()->setChecked(false);
    CXListBox& list = *m_form.m_controls.channelList();
    {
        const QSignalBlocker block(&list);
        list.setCurrentRow(row);
    }
    m_form.m_selectedRow = std::uint8_t(row);
    m_form.m_chartedSlot = std::uint8_t(slot);
    if (slot >= 0 && slot < CXListBox::kSlots)
        list.SlotData(slot).setHolds(window.m_maxHold, window.m_minHold);
    m_form.m_sync.UpdateFrameButtons();
}
