/*
 * Connects the status viewer to the panes around it. Thin adapters look their pane up through the
 * main frame when called and fall back to a neutral answer when it is not there.
 * FrameStatusPartners gathers the adapters, with the frame's shell, feed and selection, into the
 * context that the viewer's base form is built on. The viewer itself turns row and page requests
 * into calls on the visible page or on a page found by index.
 */
#include "app/StatusViewerWindow.h"

#include "app/MainFrame.h"
#include "model/GpChDisplaySetting.h"
#include "app/PaneCast.h"
#include "app/PaneIds.h"
#include "controls/TabCtrlEx.h"
#include "devices/DeviceMessages.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

// One message goes by two names; the build stops here if their values differ, as a message sent
// under one would be missed under the other.
static_assert(WM_CHANNEL_NAME_FORMAT_CHANGED_ID == WM_CHANNEL_NAME_FORMAT_CHANGED);

platform::Handle FramePropertyList::Handle() const { return m_frame.paneServices().GetPropertyListWnd(); }
ChannelRecord* FramePropertyList::GetRowRecord(int row) const
{
    return m_frame.paneServices().GetPropertyListRowRecord(row);
}

bool FramePropertyList::RowNeedsFullRefresh(int row) const
{
    const StatusPropertyList* list = m_frame.paneServices().GetStatusPropertyList();
    return list && list->RowNeedsFullRefresh(row);
}

void FramePropertyList::ClearRowNeedsFullRefresh(int row)
{
    if (StatusPropertyList* list = m_frame.paneServices().GetStatusPropertyList())
        list->ClearRowNeedsFullRefresh(row);
}

bool FramePropertyList::CellChangeBusy() const
{
    const StatusPropertyList* list = m_frame.paneServices().GetStatusPropertyList();
    return list && list->CellChangeBusy();
}

bool FramePropertyList::MultiChangeBusy() const
{
    const StatusPropertyList* list = m_frame.paneServices().GetStatusPropertyList();
    return list && list->MultiChangeBusy();
}

// A list that does not exist has nothing to catch up.
bool FramePropertyList::DeferStatusWhileHidden()
{
    StatusPropertyList* list = m_frame.paneServices().GetStatusPropertyList();
    // Unlike the other queries on this list, a missing list answers true.
    return !list || list->DeferStatusWhileHidden();
}

platform::Handle FrameDeviceList::Handle() const { return m_frame.devices().GetDeviceListWnd(); }

void FrameDeviceList::SetChannelStateText(std::int32_t channelId, const QString& text)
{
    // The cast gives null when there is no window and when the window is not a device list; the
    // text is then dropped, not kept for later.
    if (auto* list = dynamic_cast<DeviceListPane*>(m_frame.paneWindow(pane::DeviceList)))
        list->SetChannelStateText(channelId, text);
}

void FrameDeviceList::ResendSelection()
{
    if (auto* list = dynamic_cast<DeviceListPane*>(m_frame.paneWindow(pane::DeviceList)))
        list->ResendSelection();
}

StatusRecorder* FrameRecorder::live() const
{
    // Looked up again on each call, as the pane may be closed in between; test the result for null
    // and do not store it.
    RecorderPane* pane = m_frame.paneServices().Recorder(pane::ZuRadavOrevize);
    return pane ? &pane->LiveStatus() : nullptr;
}

platform::Handle FrameRecorder::FormHandle() const { return m_frame.devices().GetRecorderFormWnd(); }

platform::Handle FrameRecorder::ViewHandle() const
{
    const StatusRecorder* r = live();
    return r ? r->ViewHandle() : platform::kNoHandle;
}

bool FrameRecorder::IsCapturing() const
{
    const StatusRecorder* r = live();
    return r && r->IsCapturing();
}

int FrameRecorder::SubMonitorCount() const
{
    const RecorderPane* pane = m_frame.paneServices().Recorder(pane::ZuRadavOrevize);
    return pane ? pane->SubMonitorCount() : 0;
}

void FrameRecorder::OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool recordSample)
{
    if (StatusRecorder* r = live())
        r->OnChannelStatus(receiver, channel, recordSample);
}

platform::Handle FrameAnalyzer::Handle() const { return m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer); }

bool FrameAnalyzer::IsReceiverScanning(std::uint32_t address) const
{
    const auto* analyzer = paneAs<const SpectrumAnalyzerPane>(m_frame.paneWindow(pane::SpectrumAnalyzer));
    return analyzer && analyzer->IsReceiverScanning(address);
}

void FrameAlertViewer::RelabelChannelRows(const ChannelRecord& channel)
{
    // Either the log pane or its alert viewer may be missing, and the call then does nothing.
    if (auto* log = dynamic_cast<MessageLogPane*>(m_frame.paneWindow(pane::MessageLog)))
        if (StatusAlertViewer* viewer = log->AlertViewer())
            viewer->RelabelChannelRows(channel);
}

void FrameAlertViewer::RelabelBaseUnitRows(std::uint32_t address)
{
    if (auto* log = dynamic_cast<MessageLogPane*>(m_frame.paneWindow(pane::MessageLog)))
        if (StatusAlertViewer* viewer = log->AlertViewer())
            viewer->RelabelBaseUnitRows(address);
}

FrameStatusPartners::FrameStatusPartners(CMainFrame& frame)
    : propertyList(frame), deviceList(frame), recorder(frame), analyzer(frame), groupControl(frame)
{
    // The context points into this very object, so a copy would still lead to the adapters of the
    // original.
    context.frame = &frame.devices();
    context.shell = &frame.statusShell();
    context.propertyList = &propertyList;
    context.recorder = &recorder;
    context.analyzer = &analyzer;
    context.deviceList = &deviceList;
    context.groupControl = &groupControl;
    // The all-tuners rows announce what they show; the frame's feed tells the panes.
    context.feed = &frame.panes().channelFeed().feed();
    context.selection = &frame.panes().channelFeed().selection();
}

// The order of the bases in the class declaration, not this list, decides that the context is
// filled before CStatusViewForm receives it. On destruction the form goes first, while the
// adapters it refers to still live.
StatusViewerWindow::StatusViewerWindow(CMainFrame& frame, QWidget* parent)
    : FrameStatusPartners(frame), CStatusViewForm(FrameStatusPartners::context, parent), m_shell(frame.statusShell())
{
    groupControl.SetViewer(this);
    groupControl.ApplyEnablingRule();
}

// Looked at once the show or hide is over; a hide while the frame goes
// away asks nothing, as the viewer goes with it.
void StatusViewerWindow::showEvent(QShowEvent* event)
{
    CStatusViewForm::showEvent(event);
    // With the viewer as context object, Qt discards the queued call if the viewer is destroyed
    // before the event loop reaches it.
    QMetaObject::invokeMethod(this, [this] { m_shell.UpdateBlinkTick(); }, Qt::QueuedConnection);
}

void StatusViewerWindow::hideEvent(QHideEvent* event)
{
    CStatusViewForm::hideEvent(event);
    QMetaObject::invokeMethod(this, [this] { m_shell.UpdateBlinkTick(); }, Qt::QueuedConnection);
}

int StatusViewerWindow::FindFreeRowAfter(int row) const
{
    const CQKBBaseForm* page = GetVisiblePage();
    // The index becomes a row of the page for the search and the result becomes an index again; -1
    // means no visible page or no free row.
    const CQKBForm* free = page ? page->FindFreeRowAfter(page->GetRow(row)) : nullptr;
    return free ? free->rowIndex() : -1;
}

void StatusViewerWindow::ApplyDisplaySetting(const QStringList&)
{
    // The names passed in are not used, and hidden pages stay as they are; PagesBuilt goes through
    // them all.
    if (CQKBBaseForm* page = GetVisiblePage())
        page->ApplyDisplaySetting(page->displaySetting());
}

int StatusViewerWindow::RowAtGlobal(const QPoint& globalPos) const
{
    const CQKBBaseForm* page = GetVisiblePage();
    return page ? page->RowIndexAt(globalPos) : -1;
}

platform::Handle StatusViewerWindow::RowHandle(int row) const
{
    const CQKBBaseForm* page = GetVisiblePage();
    return page ? page->GetRowWindow(row) : platform::kNoHandle;
}

void StatusViewerWindow::SetPageName(int page, const QString& name)
{
    CQKBBaseForm* p = FindPage(page);
    if (!p)
        return;
    // The name is held by the page and by its tab, so both change together; an index without a
    // page changes neither.
    p->SetPageName(name);
    tabStrip()->setTabText(page, name);
}

void StatusViewerWindow::BindRow(int page, int row, std::uint32_t address, std::int32_t channelId)
{
    CQKBBaseForm* p = FindPage(page);
    if (!p)
        return;
    p->setPageIndex(page);
    p->rows().Bind(row, address, channelId);
}

void StatusViewerWindow::PagesBuilt(int pages)
{
    // Each page sizes its name column from the labels it now holds.
    for (int i = 0; i < pages; ++i)
        if (CQKBBaseForm* p = FindPage(i))
            p->ApplyDisplaySetting(p->displaySetting());
    // Pages take tabs 0 to pages - 1, so this is the tab behind the last one: with 3 pages, tab 3
    // reads "+".
    tabStrip()->setTabText(pages, QStringLiteral("+"));
}
