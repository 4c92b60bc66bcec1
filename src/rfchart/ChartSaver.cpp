// Saving: the save chain, its folders and file names, and the questions asked
// before recorded data are dropped.
#include "rfchart/ChartSaver.h"

#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/TransmitterText.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QDir>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

namespace {

// Writes the rows' recorded data to files and decides when those data may be dropped. SaveAll,
// SaveFileRow, StartAutoSave and QueryClose fill m_batch and call runSaveChain, which starts a
// chain of timer steps in onSaveStep: start, one row after another, end. File contents are built
// on the UI thread and written by a background task, whose result the next step collects. Failures
// gather in m_failedFiles and m_failedSlots; callers read them after the chain and keep the data
// when a file was not written.
const QString kLiveCaption = QStringLiteral("ZU Radav Orevize");

// ProposeSaveFolder spells the same text out for its folder names, so changing this caption does
// not change them.
const QString kFileCaption = QStringLiteral("RE Dodev Eduvadad");

// Device names go into file names: nothing in them may name another folder.
QString fileNamePart(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    return text;
}

// Used for row texts that become file names or dialog entries; "A&B" turns into "AB".
QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

// m_closeCaller starts as the ordinary caller. ClearAll changes it for the length of its
// QueryClose call, which asks or saves differently depending on it.
ChartSaver::ChartSaver(ChartModel& model, ChartShell& shell, ChartEventLists& lists, ChartSync& sync,
                       ChartWindow& window)
    : ChartPart(model, shell), m_lists(lists), m_sync(sync), m_window(window),
      m_closeCaller(ChartModel::CallerOrdinary)
{
}

bool ChartSaver::autoSaving() const { return m_model.autoSaving(); }

bool ChartSaver::userCommandRunning() const { return m_model.userCommandRunning(); }

// Narrows the batch to one row: for row 3, current is 3 and total 4, so the chain ends after one
// step forward. In file mode a row that is not stopped is passed over, and the result is still
// true because nothing failed.
bool ChartSaver::SaveFileRow(int row)
{
    m_batch = SaveBatch{};
    m_batch.folder = m_shell.frame().GetMessageLogFolder();
    m_batch.current = row;
    m_batch.total = row + 1;
    m_batch.saveEveryRow = 0;
    runSaveChain();
    return m_failedFiles.isEmpty();
}

void ChartSaver::sendProgress(int percent, bool finished)
{
    SrProgress p;
    p.percent = percent;
    p.finished = finished;
    p.title = m_model.mode() == ChartModel::LiveMode ? kLiveCaption : kFileCaption;
    p.deviceName = m_model.mode() == ChartModel::FileMode ? QStringLiteral("Now loading")
                   : m_model.autoSaving()                 ? QStringLiteral("Now saving automatically")
                                                          : QStringLiteral("Now saving");
    m_shell.progress().OnProgress(p);
}

// Builds number, receiver name, channel mark, label and transmitter, then the batch's suffix. The
// one-based row number in front keeps two rows of one save from sharing a name. Without a
// receiver, its name and the label stay empty, so row 2 begins "3_[CH-1]__".
QString ChartSaver::BuildLiveFileName(int row) const
{
    const ChannelRecord* channel = m_shell.controls().channelList()->GetRowChannel(row);
    if (!channel)
        return QString();
    const ReceiverRecord* receiver
        = m_shell.manager().Devices().FindReceiver(m_shell.manager().Devices().FindReceiverIpByChannel(channel->id));
    QString name = QString::asprintf("%d_", row + 1);
    QString label;
    if (receiver) {
        name += fileNamePart(platform::ansiFieldToString(receiver->receiverBlock.name));
        // Models below this code take the band from the receiver, the others from the channel
        // itself.
        const int band = receiver->modelCode < kModelDezM08CK ? receiver->receiverBlock.band : channel->currentBand;
        label = m_shell.frame().FormatGpChLabel(receiver->destinationCode, band, channel->channelStatus.group,
                                                channel->channelStatus.channelNumber);
    }
    // The channel id says which channel it is, whatever the row's place.
    const bool second = receiver && channel->id == receiver->channelIds[1];
    name += second ? QStringLiteral("[CH-2]_") : QStringLiteral("[CH-1]_");
    // Keeps what follows the first tilde of the label, or the whole label when it has none.
    const qsizetype tilde = label.indexOf(QLatin1Char('~'));
    name += fileNamePart(tilde >= 0 ? label.mid(tilde + 1) : label);
    name += QLatin1Char('_');
    name += fileNamePart(transmitterText(*channel, m_shell.frame().IsOnline(), false));
    name += m_batch.suffix;
    return name;
}

// Callers look at m_failedFiles as soon as this returns, so they rely on the progress Run()
// holding them until the steps are done. The timer is armed first so that the first step is
// already due when Run() begins.
void ChartSaver::runSaveChain()
{
    // A write of an earlier chain that was stopped ends before this one starts.
    if (m_pendingWrite.valid())
        m_pendingWrite.get();
    m_failedFiles.clear();
    m_failedSlots.clear();
    m_shell.armTimer(chartTimer::kSaveStart, chartTimer::kChainStepMs);
    m_shell.progress().Run();
}

// Counts the current row as done and reports it. The percentage is cut, not rounded: 3 of 8 gives
// 37. A total of 0 counts as 100, which avoids a division by zero. armNext is false when the
// calling step goes straight on to the next row itself.
void ChartSaver::advanceSaveBatch(bool armNext)
{
    ++m_batch.current;
    const int percent = m_batch.total ? int(float(m_batch.current) / float(m_batch.total) * 100.0f) : 100;
    sendProgress(percent, false);
    if (armNext)
        m_shell.armTimer(chartTimer::kSaveFile, chartTimer::kChainStepMs);
}

// One step of the chain, chosen by timer id. The timer is disarmed first, so a step runs once
// unless it arms a timer again; a branch that forgets to arm the next one would stall the chain.
void ChartSaver::onSaveStep(int id)
{
    m_shell.disarmTimer(id);
    CXListBox& list = *m_shell.controls().channelList();
    if (id == chartTimer::kSaveStart) {
        if (m_model.mode() == ChartModel::LiveMode) {
            // Rows without samples are not written, so they do not shorten the others to nothing.
            m_commonSampleCount = 0;
            // Finds the shortest row that has samples, and live files are then written with that
            // count: rows of 500, 0 and 320 samples give 320. It stays 0 when no row has samples.
            for (int row = 0; row < m_batch.total; ++row) {
                const int slot = list.GetRowSlot(row);
                const int n = slot >= 0 && slot < CXListBox::kSlots ? list.SlotData(slot).Samples().size() : 0;
                if (n > 0)
                    m_commonSampleCount = m_commonSampleCount == 0 ? n : std::min(m_commonSampleCount, n);
            }
        }
        sendProgress(0, false);
        m_shell.armTimer(chartTimer::kSaveFile, chartTimer::kChainStepMs);
        return;
    }
    if (id == chartTimer::kSaveFile) {
        // The previous step's file has had the step's pause to reach the disk;
        // a slower disk is given another pause instead of being waited for.
        if (m_pendingWrite.valid()) {
            // A wait of zero seconds only asks whether the write has ended, so the UI thread does
            // not block on a slow disk.
            if (m_pendingWrite.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                m_shell.armTimer(chartTimer::kSaveFile, chartTimer::kChainStepMs);
                return;
            }
            // get() also empties the future, so valid() is false until another write starts. The
            // batch has not advanced yet, and file name and slot were remembered when the write
            // began.
            if (!m_pendingWrite.get()) {
                m_failedFiles << m_pendingFile;
                m_failedSlots.push_back(m_pendingSlot);
            }
            advanceSaveBatch(false);
        }
        // Tested after the pending write is collected, so the last file's result is known before
        // the end step reports failures.
        if (m_batch.current >= m_batch.total) {
            m_shell.armTimer(chartTimer::kSaveEnd, chartTimer::kChainEndMs);
            return;
        }
        const int row = m_batch.current;
        const int slot = list.GetRowSlot(row);
        // A row without a usable slot is passed over without counting as a failure, and the batch
        // still advances below.
        if (slot >= 0 && slot < CXListBox::kSlots) {
            QString path;
            int count = -1;
            if (m_model.mode() == ChartModel::LiveMode) {
                // With no samples the path stays empty, which later means that nothing is written
                // and nothing has failed.
                if (!list.SlotData(slot).Samples().empty()) {
                    path = m_batch.folder + QLatin1Char('/') + BuildLiveFileName(row);
                    count = m_commonSampleCount;
                }
            } else if (m_batch.saveEveryRow == 1 || list.SlotData(slot).rowState() == SrRowStopped) {
                // In file mode the row's own text names the file, freed of ampersands and line
                // breaks. count stays -1, so the live mode's common length is not applied.
                path = m_batch.folder + QLatin1Char('/')
                    + removeAmpersands(list.GetRowText(row)).remove(QLatin1Char('\n'));
            }
            QString target;
            QByteArray bytes;
            if (!path.isEmpty() && ChartFileImage(list, path, slot, count, &target, &bytes)) {
                // The bytes are taken here; the disk's part runs beside the UI.
                m_pendingFile = QDir::toNativeSeparators(path).section(QLatin1Char('/'), -1);
                m_pendingSlot = slot;
                // The task holds its own target and bytes and touches no chart state, so the rows
                // may change while it writes. The batch is not advanced here; the next step does
                // that once the result is in.
                m_pendingWrite = std::async(std::launch::async, [target, bytes = std::move(bytes)] {
                    return platform::saveFile(target, bytes);
                });
                m_shell.armTimer(chartTimer::kSaveFile, chartTimer::kChainStepMs);
                return;
            }
            // A path without a file image means the contents could not be built, which counts as a
            // failure like a failed write.
            if (!path.isEmpty()) {
                m_failedFiles << QDir::toNativeSeparators(path).section(QLatin1Char('/'), -1);
                m_failedSlots.push_back(slot);
            }
        }
        // No write was started for this row, so it is counted now and the next step armed.
        advanceSaveBatch(true);
        return;
    }
    // chartTimer::kSaveEnd
    sendProgress(100, true);
    if (!m_failedFiles.isEmpty())
        ShowMessageBox(
            QStringLiteral("Dezodazizevedar failed to save these files:\n") + m_failedFiles.join(QLatin1Char('\n')),
            m_model.mode() == ChartModel::LiveMode ? kLiveCaption : kFileCaption, MsgIconError, MsgButtonsOk);
    // Clearing and the new schedule apply to automatic saves alone. The auto-saving flag is tested
    // here, so it must not be reset before this block.
    if (g_autoSaveSettings.autoSave == 1 && m_model.autoSaving()) {
        if (g_autoSaveSettings.afterSaving == 1) {
            for (int row = 0; row < list.CountRows(); ++row) {
                const int slot = list.GetRowSlot(row);
                // A row whose file was not written keeps its data.
                if (slot < 0 || slot >= CXListBox::kSlots
                    || std::find(m_failedSlots.begin(), m_failedSlots.end(), slot) != m_failedSlots.end())
                    continue;
                // Reached for slots with no failed file, which includes rows that had nothing to
                // write.
                clearRowData(slot);
            }
            m_model.span().counts.total = m_model.span().counts.end = 0;
            clearShownChart();
        }
        m_shell.armTimer(chartTimer::kScheduleTrigger, chartTimer::kChainStepMs);
    }
    m_model.setAutoSaving(false);
    m_sync.UpdateAddChartButton();
}

// Empties one slot and then tells the view, so the view is notified after the data have changed.
// Holds of 0 and 0xFF are the extremes a first sample can replace, and the painter shows them as
// empty boxes.
void ChartSaver::clearRowData(int slot)
{
    m_shell.controls().channelList()->slotStore().ClearSamples(slot);
    m_shell.controls().channelList()->slotStore().ClearAlerts(slot);
    m_shell.controls().channelList()->slotStore().ClearMarks(slot);
    m_shell.controls().channelList()->SlotData(slot).setHolds(0, 0xFF);
    m_sync.sendToView(SyncSlotChanged, slot);
}

// Reaches slots through the rows, so it has to run while the rows still exist.
void ChartSaver::clearAllRowData()
{
    for (int row = 0; row < m_shell.controls().channelList()->CountRows(); ++row) {
        const int slot = m_shell.controls().channelList()->GetRowSlot(row);
        if (slot >= 0 && slot < CXListBox::kSlots)
            clearRowData(slot);
    }
}

// An emptied chart: no time labels, events or marks, and the view back at
// its live end.
void ChartSaver::clearShownChart()
{
    m_model.span().labels = {};
    m_shell.controls().alertList()->clear();
    m_shell.controls().markList()->clear();
    m_shell.controls().autoScrollBox()->setChecked(true);
    m_shell.controls().scrollBar()->setEnabled(false);
    m_window.RefreshChart();
    m_window.ClearChart();
    m_shell.surface().update();
}

// The blocker keeps the scroll bar's signals from reaching their handlers while range and value
// are reset; it ends with the method.
void ChartSaver::resetTimeAxis()
{
    m_model.span().labels = {};
    const QSignalBlocker block(m_shell.controls().scrollBar());
    m_shell.controls().scrollBar()->setRange(0, 0);
    m_shell.controls().scrollBar()->setValue(0);
    m_shell.controls().scrollBar()->setEnabled(false);
}

// Creates the folder at once so the chooser can open in it; ChooseSaveFolder removes it again if
// it is not used. Live mode names it by time inside the day folder, so 14:30:05 gives "143005".
// File mode takes the first free name, trying the plain one, then _2, _3 and so on.
QString ChartSaver::ProposeSaveFolder()
{
    const SystemTime now = m_shell.clock().read().local;
    const QString day = m_shell.frame().GetMessageLogDayFolder(now);
    QString folder;
    if (m_model.mode() == ChartModel::LiveMode) {
        folder = day + QLatin1Char('/') + QString::asprintf("%02d%02d%02d", now.hour, now.minute, now.second);
    } else {
        // The day folder stands in when no last folder is known, and it is remembered for the
        // following saves.
        if (m_lastOpenFolder.isEmpty())
            m_lastOpenFolder = day;
        folder = m_lastOpenFolder + QStringLiteral("/RE Dodev Eduvadad");
        for (int n = 2; QFileInfo::exists(folder); ++n)
            folder = m_lastOpenFolder + QStringLiteral("/RE Dodev Eduvadad_%1").arg(n);
    }
    platform::ensureFolder(folder);
    return folder;
}

// Asks for the folder and stores it in the frame, from where the callers read it back. False means
// cancelled or not a folder, and then the frame's setting is unchanged.
bool ChartSaver::ChooseSaveFolder(const QString& proposed)
{
    const QString title
        = QStringLiteral("Please select the location where you want to save the capture files.\r\n"
                         "The capture files are saved in the location where you select by clicking OK button.");
    const QString chosen = QDir::cleanPath(filechooser::chooseFolder(&m_shell.surface(), title, proposed));
    const bool cancelled = chosen.isEmpty() || chosen == QLatin1String(".");
    // Both paths are cleaned before comparing, so a trailing slash does not make the proposed
    // folder look like another one and get it removed.
    if (cancelled || chosen != QDir::cleanPath(proposed))
        QDir().rmdir(proposed); // only an empty folder goes
    if (cancelled)
        return false;
    if (QFileInfo(chosen).isDir()) {
        m_shell.frame().SetMessageLogFolder(chosen);
        return true;
    }
    ShowMessageBox(QStringLiteral("Dezodazizevedar failed to save files.\r\n"
                                  "Please retry to click \"Save all\" button to save files."),
                   m_model.mode() == ChartModel::LiveMode ? kLiveCaption : kFileCaption, MsgIconError, MsgButtonsOk);
    return false;
}

// Returns false on a cancelled choice or a failed file, which callers take as a sign not to drop
// data.
bool ChartSaver::SaveAll()
{
    if (!ChooseSaveFolder(ProposeSaveFolder()))
        return false;
    m_batch = SaveBatch{};
    m_batch.folder = m_shell.frame().GetMessageLogFolder();
    if (m_model.mode() == ChartModel::LiveMode) {
        // Read once after the folder is chosen, so all files of this save carry the same time even
        // if writing takes longer.
        const SystemTime now = m_shell.clock().read().local;
        m_batch.suffix = QString::asprintf("_%02d%02d%02d.srd2", now.hour, now.minute, now.second);
    }
    if (m_shell.controls().channelList()->CountRows() > 0) {
        m_batch.total = m_shell.controls().channelList()->CountRows();
        // Matters in file mode, where rows that are not stopped are then written too; live mode
        // goes by samples instead.
        m_batch.saveEveryRow = 1;
        runSaveChain();
    }
    // Files that were not written keep their rows as they are.
    return m_failedFiles.isEmpty();
}

// Saves without asking for a folder. The auto-saving flag is set first because the progress text
// and the chain's last step depend on it. One clock reading serves folder and file suffix, so the
// two agree.
void ChartSaver::StartAutoSave()
{
    m_model.setAutoSaving(true);
    m_failedFiles.clear();
    const SystemTime now = m_shell.clock().read().local;
    const QString day = m_shell.frame().GetMessageLogDayFolder(now);
    QString base = day;
    if (g_autoSaveSettings.saveFolder == 1) {
        // A usable custom folder gets a subfolder for the day. Otherwise this save goes to the
        // usual day folder and the setting is replaced by the default folder.
        if (QFileInfo(g_autoSaveSettings.customPath).isDir() && !g_autoSaveSettings.customPath.isEmpty()) {
            base = g_autoSaveSettings.customPath + QLatin1Char('/')
                + QString::asprintf("%04d%02d%02d", now.year, now.month, now.day);
            platform::ensureFolder(base);
        } else {
            g_autoSaveSettings.customPath = g_autoSaveSettings.defaultFolder;
        }
    }
    m_batch = SaveBatch{};
    m_batch.folder = base + QLatin1Char('/') + QString::asprintf("%02d%02d%02d", now.hour, now.minute, now.second);
    platform::ensureFolder(m_batch.folder);
    m_batch.suffix = QString::asprintf("_%02d%02d%02d.srd2", now.hour, now.minute, now.second);
    if (m_shell.controls().channelList()->CountRows() > 0) {
        m_batch.total = m_shell.controls().channelList()->CountRows();
        runSaveChain();
    } else {
        // No chain runs to clear it, and later saves would wait for good.
        m_model.setAutoSaving(false);
    }
}

int ChartSaver::AskSaveCaptureData()
{
    m_shell.frame().CloseOpenPopupMenu();
    const int answer = ShowSaveMessageBox(QStringLiteral("     Your capture data are left in ZU Radav Orevize.  \n     "
                                                         "Do you save these data?"),
                                          kLiveCaption, MsgButtonsSaveDontSaveCancel);
    // Any answer other than 1 or 0 counts as Cancel, so an unexpected result keeps the data.
    return answer == 1 ? ChartModel::AnswerSave : answer == 0 ? ChartModel::AnswerDontSave : ChartModel::AnswerCancel;
}

// True lets the caller go on, false tells it to stop. Live mode clears its rows here before
// returning true; file mode leaves removal to the caller.
bool ChartSaver::QueryClose()
{
    CXListBox& list = *m_shell.controls().channelList();
    if (m_model.mode() == ChartModel::LiveMode) {
        int held = 0;
        for (int row = 0; row < list.CountRows(); ++row) {
            const int state = list.GetRowState(row);
            // Adds 1 for a stopped or capturing row; below it only matters whether the sum is
            // zero. With none held, the answer stays at not saving and the clearing runs without a
            // question.
            held += state == SrRowStopped || state == SrRowCapturing;
        }
        int answer = ChartModel::AnswerDontSave;
        if (held) {
            // Clear all asks even when automatic saving is on; other callers are asked only when
            // it is off and otherwise save directly.
            if (m_closeCaller == ChartModel::CallerClearAll || g_autoSaveSettings.autoSave == 0)
                answer = AskSaveCaptureData();
            else
                answer = ChartModel::AnswerSave;
        }
        if (answer == ChartModel::AnswerCancel)
            return false;
        if (answer == ChartModel::AnswerSave) {
            // Closing the program with automatic saving on needs no folder question. Other saves
            // go through SaveAll, where cancelling the folder choice also ends the close.
            if (g_autoSaveSettings.autoSave == 1 && m_closeCaller == ChartModel::CallerProgramClose) {
                StartAutoSave();
                if (!m_failedFiles.isEmpty())
                    return false;
            } else if (!SaveAll()) {
                return false;
            }
        }
        // Reached after a full save or a refusal to save, so nothing is cleared while a failed
        // file still needs its data. Capturing rows keep their state, and a running capture is
        // marked as pending a start.
        clearAllRowData();
        m_window.RefreshChart();
        for (int row = 0; row < list.CountRows(); ++row)
            if (list.GetRowState(row) != SrRowCapturing)
                list.SetRowState(row, SrRowEmpty);
        if (m_model.capture().running)
            m_model.setCaptureStartPending(true);
        resetTimeAxis();
        m_model.span().maxHold = 0;
        m_model.span().minHold = 0xFF;
        return true;
    }

    CStatusEditorList dialog(&m_shell.surface());
    // In file mode stopped rows are the ones offered for saving. With none there is no question
    // and the close goes ahead.
    for (int row = 0; row < list.CountRows(); ++row)
        if (list.GetRowState(row) == SrRowStopped)
            dialog.AddName(removeAmpersands(list.GetRowText(row)));
    if (dialog.names().isEmpty())
        return true;
    const int answer = dialog.Ask();
    if (answer == ChartModel::AnswerCancel)
        return false;
    if (answer == ChartModel::AnswerDontSave)
        return true;
    if (!ChooseSaveFolder(ProposeSaveFolder()))
        return false;
    m_batch = SaveBatch{};
    m_batch.folder = m_shell.frame().GetMessageLogFolder();
    if (list.CountRows() > 0) {
        m_batch.total = list.CountRows();
        // Restricts the chain to stopped rows, the same ones the dialog listed.
        m_batch.saveEveryRow = 0;
        runSaveChain();
    }
    if (!m_failedFiles.isEmpty())
        return false;
    // Done after the failure check: an emptied row state would keep the row out of the next
    // question although its file is missing.
    for (int row = 0; row < list.CountRows(); ++row)
        if (list.GetRowState(row) == SrRowStopped)
            list.SetRowState(row, SrRowEmpty);
    const int selected = m_model.selectedRow();
    list.setCurrentRow(selected);
    m_lists.OnChannelListSelChange();
    return true;
}

// The command flag surrounds the whole call and must be reset on the way out. In file mode saved
// rows leave the stopped state, so QueryClose does not offer them again.
void ChartSaver::SaveAllCommand()
{
    m_model.setUserCommandRunning(true);
    if (SaveAll() && m_model.mode() == ChartModel::FileMode)
        for (int row = 0; row < m_shell.controls().channelList()->CountRows(); ++row)
            if (m_shell.controls().channelList()->GetRowState(row) == SrRowStopped)
                m_shell.controls().channelList()->SetRowState(row, SrRowCapturing);
    m_sync.UpdateFrameButtons();
    m_shell.controls().Redraw();
    m_model.setUserCommandRunning(false);
}

// Sets the caller before QueryClose and puts it back afterwards, also when the user cancels, so a
// later close is not treated as Clear all.
void ChartSaver::ClearAll()
{
    m_model.setUserCommandRunning(true);
    m_closeCaller = ChartModel::CallerClearAll;
    if (QueryClose()) {
        if (m_model.mode() == ChartModel::FileMode) {
            // File mode's QueryClose has not cleared the samples, so it happens here, and before
            // ClearAllRows, because clearAllRowData finds the slots through the rows.
            clearAllRowData();
            m_model.span().counts.total = m_model.span().counts.end = 0;
            m_shell.controls().channelList()->ClearAllRows();
        }
        clearShownChart();
        m_sync.UpdateFrameButtons();
        m_shell.controls().Redraw();
    }
    m_model.setUserCommandRunning(false);
    m_closeCaller = ChartModel::CallerOrdinary;
    if (m_model.mode() == ChartModel::FileMode && m_model.isMainChart())
        m_sync.NotifyFilesClosed();
}

// Parent folder first, then the log folder, which becomes the default that StartAutoSave falls
// back on. A custom path that is empty or no longer a folder is dropped and saveFolder set to 0,
// so automatic saves use the day folder.
void ChartSaver::PrepareAutoSaveFolders()
{
    platform::ensureFolder(recorderProductFolder());
    platform::ensureFolder(recorderMessageLogFolder());
    g_autoSaveSettings.defaultFolder = recorderMessageLogFolder();
    if (g_autoSaveSettings.customPath.isEmpty() || !QFileInfo(g_autoSaveSettings.customPath).isDir()) {
        g_autoSaveSettings.customPath.clear();
        g_autoSaveSettings.saveFolder = 0;
    }
}
