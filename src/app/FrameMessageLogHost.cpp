/*
 * Forwards the queries of a log or alert pane to the frame's devices and panes, or to the shell
 * globals. The frame sits in a QPointer that turns null when the frame is deleted; queries that
 * need it then return null or kNoHandle, while the online and restart queries read globals.
 */
#include "app/FrameMessageLogHost.h"

#include "app/MainFrame.h"
#include "app/ShellGlobals.h"

FrameMessageLogHost::FrameMessageLogHost(CMainFrame* frame) : m_frame(frame) {}

CMainFrame* FrameMessageLogHost::frameOf(QWidget* pane)
{
    for (QWidget* w = pane; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMainFrame*>(w))
            return frame;
    return nullptr;
}

CDataManager* FrameMessageLogHost::GetDataManager() const
{
    return m_frame ? m_frame->devices().GetDataManager() : nullptr;
}

CMSocketManager* FrameMessageLogHost::GetSocketManager() const
{
    return m_frame ? m_frame->devices().GetSocketManager() : nullptr;
}

bool FrameMessageLogHost::IsOnline() const
{
    return g_online != 0;
}

bool FrameMessageLogHost::IsRestartPending() const
{
    return g_restartPending != 0;
}

platform::Handle FrameMessageLogHost::GetRecorderFormWnd() const
{
    return m_frame ? m_frame->devices().GetRecorderFormWnd() : platform::kNoHandle;
}

SelectionFeed* FrameMessageLogHost::Selection() const
{
    return m_frame ? &m_frame->panes().channelFeed().selection() : nullptr;
}
