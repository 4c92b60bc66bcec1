/*
 * Answers the RF chart recorder's requests by passing them on to the main frame's parts, such as
 * its pane services, devices, folders, channel plan and status shell. Event texts and day folders
 * have a second source for when the first gives an empty string. The chart handles come from the
 * pane windows the frame holds, and the only state kept here is the pair of frame handles used
 * before such a window can be found.
 */
#include "app/MainFrameRecorder.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "controls/XListMessages.h"
#include "status/AlertTexts.h"
#include "status/StatusViewForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"

#include <QDateTime>

QString MainFrameRecorder::GetEventMessageText(int code) const
{
    const QString text = m_frame.paneServices().GetEventMessageText(code);
    return text.isEmpty() ? EventMessageText(code) : text;
}

bool MainFrameRecorder::IsOnline() const { return m_frame.devices().IsOnline(); }

namespace {

// Any nonzero mode selects ZuRadavOrevize and 0 selects ReDodevEduvadad. The result is null when
// the pane has no window or its window is of another type, so callers must test it.
CStatusRecoderFrame* chartFrame(const CMainFrame& frame, int mode)
{
    return dynamic_cast<CStatusRecoderFrame*>(frame.paneWindow(mode ? pane::ZuRadavOrevize : pane::ReDodevEduvadad));
}

} // namespace

platform::Handle MainFrameRecorder::ChartViewHandle(int mode) const
{
    const CStatusRecoderFrame* f = chartFrame(m_frame, mode);
    return f ? f->view()->handle() : platform::kNoHandle;
}

platform::Handle MainFrameRecorder::ChartFrameHandle(int mode) const
{
    const CStatusRecoderFrame* f = chartFrame(m_frame, mode);
    // Until the frame can return the pane, the handle given to ChartFrameCreated for this mode is
    // used, or kNoHandle if there was none. Modes 1 and 2 would share slot 1.
    return f ? f->handle() : m_building[mode ? 1 : 0];
}

QString MainFrameRecorder::GetMessageLogDayFolder(const SystemTime& when) const
{
    const QDateTime at(QDate(when.year, when.month, when.day), QTime(when.hour, when.minute, when.second));
    const QString folder = m_frame.paneServices().GetMessageLogDayFolder(at);
    // Without a message log the recorder keeps its own day folders.
    return folder.isEmpty() ? recorderMessageLogDayFolder(when) : folder;
}

QString MainFrameRecorder::GetMessageLogFolder() const { return m_frame.folders().GetMessageLogFolder(); }

void MainFrameRecorder::SetMessageLogFolder(const QString& folder) { m_frame.folders().SetMessageLogFolder(folder); }

QString MainFrameRecorder::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) const
{
    return m_frame.channelPlan().FormatGpChLabel(destinationCode, bandCode, group, channel);
}

void MainFrameRecorder::CloseOpenPopupMenu() { m_frame.statusShell().CloseOpenPopupMenu(); }

void MainFrameRecorder::SetOpenPopupMenu(QMenu* menu, platform::Handle owner)
{
    m_frame.statusShell().SetOpenPopupMenu(menu, owner);
}

bool MainFrameRecorder::IsReceiverDisconnected(std::uint32_t address) const
{
    return m_frame.devices().IsReceiverDisconnected(address);
}

void MainFrameRecorder::SendSelectionSync(int operation, std::int32_t channelId)
{
    // A clear is announced with channel 0 whatever id was passed, so listeners never see a stale
    // channel with it.
    m_frame.panes().channelFeed().selection().Announce(
        {SelectionNotice::From::Recorder, operation, operation == kSelClear ? 0 : channelId});
}

// Capture starts: the status viewer's group-control buttons follow the lock again.
void MainFrameRecorder::UpdateGroupControlState()
{
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_UPDATE_GROUP_CONTROL_STATE);
}
