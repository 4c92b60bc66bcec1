/*
 * Answers the requests of the status rows and the status viewer by passing them to the frame, its
 * channel plan and its panes, and keeps two things of its own: the popup menu being tracked and
 * the blink phases. A pane registers its menu with SetOpenPopupMenu so that CloseOpenPopupMenu can
 * dismiss it later. UpdateBlinkTick matches the frame's tick timer to the online state and to what
 * can be seen.
 */
#include "app/FrameStatusShell.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/PropertyWindowHost.h"
#include "app/ShellGlobals.h"
#include "platform/TimerService.h"

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QMenu>

QString FrameStatusShell::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel)
{
    return m_frame.channelPlan().FormatGpChLabel(destinationCode, bandCode, group, channel);
}

void FrameStatusShell::SetOpenPopupMenu(QMenu* menu, platform::Handle owner)
{
    m_openPopupMenu = menu;
    m_openPopupOwner = menu ? owner : platform::kNoHandle;
}

void FrameStatusShell::CloseOpenPopupMenu()
{
    // m_openPopupMenu is a QPointer, so a menu deleted in the meantime reads as null here.
    if (!m_openPopupMenu)
        return;
    m_openPopupMenu->close();
    platform::sendMessage(m_openPopupOwner, platform::WM_CANCELMODE);
    SetOpenPopupMenu(nullptr, platform::kNoHandle);
}

void FrameStatusShell::RunReceiverProperty(const ReceiverPropertyRequest& request)
{
    RunReceiverPropertyWindow(m_frame, request);
}

std::int64_t FrameStatusShell::CurrentSecond() const { return QDateTime::currentSecsSinceEpoch(); }

int FrameStatusShell::TrackPopupMenu(QMenu& menu)
{
    const QAction* chosen = menu.exec(QCursor::pos() + QPoint(12, 12));
    // 0 stands for a dismissed menu, so an action whose data is 0 or not a number looks the same
    // to the caller.
    return chosen ? chosen->data().toInt() : 0;
}

int FrameStatusShell::BlinkPhase(int index) const
{
    // An index outside 0 to 3 gives 0 and does not reach m_blink.
    return index >= 0 && index < 4 ? m_blink.phase(index) : 0;
}

void FrameStatusShell::ResetReceiverBand(std::uint32_t address)
{
    m_frame.channelPlan().ResetReceiverBand(address);
}

platform::Handle FrameStatusShell::SimpleStatusViewerHandle() const
{
    const SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    return ssv ? ssv->FormHandle() : platform::kNoHandle;
}

bool FrameStatusShell::SimpleStatusViewerShown() const
{
    const QWidget* ssv = m_frame.paneWindow(pane::SimpleStatusViewer);
    return ssv && ssv->isVisibleTo(&m_frame);
}

void FrameStatusShell::UpdateBlinkTick()
{
    if (!m_frame.lifecycle().IsCreated() || m_frame.lifecycle().IsDestroyed())
        return;
    // Only live rows blink: offline, nothing on screen needs the tick.
    const QWidget* viewer = m_frame.GetStatusViewer();
    const bool blinking = g_online != 0 && ((viewer && viewer->isVisibleTo(&m_frame)) || SimpleStatusViewerShown());
    // A pending tick is left alone, so repeated calls do not restart its wait. The timer is
    // one-shot and has to be set again after it fires.
    if (!blinking)
        m_frame.stopTimer(CMainFrame::kTimerTick);
    else if (!m_frame.hasTimer(CMainFrame::kTimerTick))
        m_frame.setOneShotTimer(CMainFrame::kTimerTick, m_blink.untilNextAdvance(m_frame.timerService().now()));
}

bool FrameStatusShell::IsLoadingSettings() const { return g_loadingSettings != 0; }
