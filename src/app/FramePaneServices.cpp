/*
 * Looks up a pane's window through the main frame at each call and casts it to the interface that
 * can answer. Queries about a pane that is not there give null, false, -1 or an empty string, so
 * callers have to expect these while panes are still being made. Questions of floating place and
 * monitor are passed on to FramePanes, which holds the rules for docked, maximized and
 * main-display states. The property list's context differs from the other answers: it hands out
 * pointers that its receiver goes on using.
 */
#include "app/FramePaneServices.h"

#include "app/DockPane.h"
#include "app/MainFrame.h"
#include "app/PaneCast.h"
#include "app/PaneIds.h"
#include "app/ProgramPropertyListServices.h"
#include "app/SettingLockAccess.h"
#include "app/ShellMessages.h"
#include "controls/PaneMessages.h"
#include "proplist/PropertyListColumn.h"
#include "model/DataManager.h"
#include "model/StatusPageCount.h"
#include "status/StatusPartners.h"

#include <QDateTime>

platform::Handle FramePaneServices::SimpleStatusViewFrameHandle() const
{
    return PaneHandle(pane::SimpleStatusViewer);
}

platform::Handle FramePaneServices::PaneHandle(int paneId) const
{
    return handleOf(m_frame.paneWindow(paneId));
}

RecorderPane* FramePaneServices::Recorder(int paneId) const
{
    return paneAs<RecorderPane>(m_frame.paneWindow(paneId));
}

SimpleStatusViewPane* FramePaneServices::SimpleStatusView() const
{
    return paneAs<SimpleStatusViewPane>(m_frame.paneWindow(pane::SimpleStatusViewer));
}

// FramePanes calls this before it toggles a pane and when one closes, docks or floats, so that no
// cell editor stays open over a changed layout.
void FramePaneServices::closeInPlaceEditor() const
{
    platform::sendMessage(PaneHandle(pane::PropertyList), wmXListCtrlCloseControl());
}

platform::Handle FramePaneServices::GetAlertViewerWnd() const
{
    const auto* log = paneAs<MessageLogPane>(m_frame.paneWindow(pane::MessageLog));
    return log ? log->AlertViewerHandle() : platform::kNoHandle;
}

platform::Handle FramePaneServices::GetPropertyListWnd() const
{
    return PaneHandle(pane::PropertyList);
}

DeviceListPane* FramePaneServices::DeviceList() const
{
    return paneAs<DeviceListPane>(m_frame.paneWindow(pane::DeviceList));
}

ChannelRecord* FramePaneServices::GetPropertyListRowRecord(int row) const
{
    if (row < 0 || row >= kPropertyListRowCount)
        return nullptr;
    const auto* list = paneAs<PropertyListPane>(m_frame.paneWindow(pane::PropertyList));
    return list ? list->GetRowRecord(row) : nullptr;
}

// Rows are matched by record address, not by id: the data manager finds the channel's record, and
// the first row that points to that same record wins. A copy of the record in the list would never
// match.
int FramePaneServices::PropertyListRowOf(std::int32_t channelId) const
{
    const auto* list = paneAs<PropertyListPane>(m_frame.paneWindow(pane::PropertyList));
    const CDataManager* data = m_frame.devices().GetDataManager();
    const ChannelRecord* channel = data ? data->Devices().FindChannel(channelId) : nullptr;
    // The channel must be known before the search: a null one would match the first row without a
    // record and return that row as its place.
    if (!list || !channel)
        return -1;
    for (int row = 0; row < kPropertyListRowCount; ++row)
        if (list->GetRowRecord(row) == channel)
            return row;
    return -1;
}

bool FramePaneServices::IsPropertyListPaneVisible() const
{
    const DockPane* d = m_frame.dock(pane::PropertyList);
    const QWidget* w = m_frame.paneWindow(pane::PropertyList);
    // Both tests count: the dock may be open while its window is not made yet, and isVisible also
    // fails while a parent is hidden. A window merely covered by others still passes.
    return d && !d->isHidden() && w && w->isVisible();
}

// The pointers are those of the moment of the call, so a partner window that is made later is
// missing from a context built before it. Only paneVisible is worked out afresh whenever it is
// called.
PropertyListContext FramePaneServices::propertyListContext() const
{
    PropertyListContext c;
    c.frame = &m_frame.devices();
    // The status viewer and the analyzer serve the list once they offer these.
    c.pages = dynamic_cast<StatusPages*>(m_frame.GetStatusViewer());
    c.analyzer = dynamic_cast<StatusAnalyzer*>(m_frame.paneWindow(pane::SpectrumAnalyzer));
    c.definitions = m_frame.devices().GetDefinitions();
    c.shell = &m_frame.statusShell();
    c.lockAccess = &settingLockPrompt();
    c.selection = &m_frame.panes().channelFeed().selection();
    // The lambda holds this object's address, so the context and its copies must not be used after
    // this object is gone.
    c.paneVisible = [this] { return IsPropertyListPaneVisible(); };
    c.services = std::make_shared<ProgramPropertyListServices>(m_frame);
    return c;
}

StatusPropertyList* FramePaneServices::GetStatusPropertyList() const
{
    return paneAs<StatusPropertyList>(m_frame.paneWindow(pane::PropertyList));
}

bool FramePaneServices::IsScanParameterVisible() const
{
    const auto* analyzer = paneAs<SpectrumAnalyzerPane>(m_frame.paneWindow(pane::SpectrumAnalyzer));
    return analyzer && analyzer->IsScanParameterVisible();
}

QString FramePaneServices::GetStatusPageName(int page) const
{
    // Pages count from 0: with a page count of 4, page 3 is the last one asked for and page 4
    // gives an empty name.
    if (page < 0 || page >= g_statusPageCount)
        return QString();
    const auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer());
    return viewer ? viewer->GetPageName(page) : QString();
}

QString FramePaneServices::GetEventMessageText(int code) const
{
    const auto* log = paneAs<MessageLogPane>(m_frame.paneWindow(pane::MessageLog));
    return log ? log->EventMessageText(code) : QString();
}

QString FramePaneServices::GetMessageLogDayFolder(const QDateTime& when) const
{
    auto* log = paneAs<MessageLogPane>(m_frame.paneWindow(pane::MessageLog));
    if (!log)
        return QString();
    // This comes before GetLogFolder so that the folder returned is the one the log uses after
    // preparing for `when`.
    log->EnsureLogFolder(when);
    return log->GetLogFolder();
}

// On false `rect` is left as the caller passed it.
bool FramePaneServices::GetPaneRect(int paneId, QRect& rect) const
{
    const DockPane* d = m_frame.dock(paneId);
    if (!d || !m_frame.panes().IsPaneOpen(paneId))
        return false;
    if (paneId == pane::SimpleStatusViewer) {
        // Its floating place has one rule, wherever it is taken.
        const auto floating = m_frame.panes().SimpleViewFloatingRect();
        // An open pane can still end here: docked, maximized or serving as the main display, it
        // has no floating place to report.
        if (!floating)
            return false;
        rect = *floating;
        return true;
    }
    rect = d->screenRect();
    return true;
}

void FramePaneServices::MoveSimpleStatusViewPane(int left, int top, int right, int bottom) const
{
    DockPane* d = m_frame.dock(pane::SimpleStatusViewer);
    if (!d || !m_frame.paneWindow(pane::SimpleStatusViewer))
        return;
    // Right and bottom are exclusive; a place on a monitor that is gone comes onto one.
    m_frame.panes().PlaceFloatingPane(*d, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    d->update();
}

void FramePaneServices::FitSimpleStatusViewToMonitor() const
{
    DockPane* d = m_frame.dock(pane::SimpleStatusViewer);
    if (!d || !m_frame.paneWindow(pane::SimpleStatusViewer))
        return;
    // A floating pane fills the work area of its own monitor, a docked one that of the main
    // frame's. The maximized state is not set here.
    d->setGeometry(m_frame.panes().SimpleViewMonitor());
}

void FramePaneServices::GroupTimeReset(const QString& label) const
{
    if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
        viewer->SendGroupControl(col::Time, 0, label);
}

void FramePaneServices::SetPropertyListEditText(const QString& text)
{
    // Without a property list the text is dropped.
    if (auto* list = paneAs<PropertyListPane>(m_frame.paneWindow(pane::PropertyList)))
        list->SetEditedText(text);
}
