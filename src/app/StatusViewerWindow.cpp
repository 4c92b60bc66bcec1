#include "app/StatusViewerWindow.h"

#include "app/MainFrame.h"
#include "app/OptGpChDisplaySet.h"
#include "app/PaneIds.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

static_assert(WM_CHANNEL_NAME_FORMAT_CHANGED_ID == WM_CHANNEL_NAME_FORMAT_CHANGED);

platform::Handle FramePropertyList::Handle() const { return m_frame.GetPropertyListWnd(); }
ChannelRecord* FramePropertyList::GetRowRecord(int row) const { return m_frame.GetPropertyListRowRecord(row); }
platform::Handle FrameDeviceList::Handle() const { return m_frame.GetDeviceListWnd(); }
platform::Handle FrameRecorder::FormHandle() const { return m_frame.GetRecorderFormWnd(); }
platform::Handle FrameAnalyzer::Handle() const { return m_frame.PaneHandle(pane::SpectrumAnalyzer); }

FrameStatusPartners::FrameStatusPartners(CMainFrame& frame)
    : propertyList(frame), deviceList(frame), recorder(frame), analyzer(frame), groupControl(frame)
{
    context.frame = &frame;
    context.shell = &frame;
    context.propertyList = &propertyList;
    context.alertViewer = &alertViewer;
    context.recorder = &recorder;
    context.analyzer = &analyzer;
    context.deviceList = &deviceList;
    context.groupControl = &groupControl;
}

StatusViewerWindow::StatusViewerWindow(CMainFrame& frame, QWidget* parent)
    : FrameStatusPartners(frame), CStatusViewForm(FrameStatusPartners::context, parent)
{
    groupControl.SetViewer(this);
    groupControl.ApplyEnablingRule();
}

int StatusViewerWindow::FindFreeRowAfter(int row) const
{
    const CQKBBaseForm* page = GetVisiblePage();
    const CQKBForm* free = page ? page->FindFreeRowAfter(page->GetRow(row)) : nullptr;
    return free ? free->rowIndex() : -1;
}

void StatusViewerWindow::ApplyDisplaySetting(const QStringList&)
{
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
