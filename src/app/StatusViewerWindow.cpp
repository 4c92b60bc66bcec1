#include "app/StatusViewerWindow.h"

#include "app/MainFrame.h"
#include "app/OptGpChDisplaySet.h"
#include "app/PaneIds.h"

static_assert(WM_CHANNEL_NAME_FORMAT_CHANGED_ID == WM_CHANNEL_NAME_FORMAT_CHANGED);

platform::Handle FramePropertyList::Handle() const { return m_frame.GetPropertyListWnd(); }
ChannelRecord* FramePropertyList::GetRowRecord(int row) const { return m_frame.GetPropertyListRowRecord(row); }
platform::Handle FrameDeviceList::Handle() const { return m_frame.GetDeviceListWnd(); }
platform::Handle FrameRecorder::FormHandle() const { return m_frame.GetRecorderFormWnd(); }
platform::Handle FrameAnalyzer::Handle() const { return m_frame.PaneHandle(pane::SpectrumAnalyzer); }

FrameStatusPartners::FrameStatusPartners(CMainFrame& frame)
    : propertyList(frame), deviceList(frame), recorder(frame), analyzer(frame)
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
}
