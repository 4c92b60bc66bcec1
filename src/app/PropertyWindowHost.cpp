/*
 * Connects the receiver property window to the main frame. A shell object answers the window's
 * questions and passes renames on to the channel feed, while a context struct carries the pane
 * handles and definitions. The run function builds the shell, then the context and the dialog,
 * fills the dialog from the request and executes it modally. Shell and context point into the
 * frame, so the frame must outlive the call.
 */
#include "app/SettingLockAccess.h"
#include "app/PropertyWindowHost.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "config/Config.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceListPane.h"
#include "platform/ModalSeam.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPartners.h"

namespace {
// Null when the frame's viewer has no pages, when page 0 is missing, or when page 0 finds no row
// for the channel. Later pages are not searched.
CQKBForm* firstPageRow(CMainFrame& frame, std::int32_t channelId)
{
    auto* pages = dynamic_cast<StatusPages*>(frame.GetStatusViewer());
    CQKBBaseForm* page = pages ? pages->GetPage(0) : nullptr;
    return page ? page->FindRowByChannel(channelId) : nullptr;
}
} // namespace

QString FramePropertyWindowShell::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel)
{
    return m_frame.channelPlan().FormatGpChLabel(destinationCode, bandCode, group, channel);
}

bool FramePropertyWindowShell::IsSettingLockOn() const { return g_settingLockOn != 0; }

bool FramePropertyWindowShell::RunSettingLockAccess(QWidget* parent)
{
    return CSettingLockAccess::Ask(parent);
}

void FramePropertyWindowShell::SetReceiverLabel(std::uint32_t address, const QString& text)
{
    m_frame.panes().channelFeed().ReceiverRenamed(address, text);
}

void FramePropertyWindowShell::SetBaseUnitLabel(std::uint32_t address, const QString& text)
{
    // The tree labels base units by the same call as receivers.
    SetReceiverLabel(address, text);
}

void FramePropertyWindowShell::SetChannelLabel(std::int32_t channelId, const QString& text)
{
    m_frame.panes().channelFeed().ChannelRenamed(channelId, text);
}

bool FramePropertyWindowShell::IsReceiverScanning(std::uint32_t) const
{
    return false; // the analyzer pane does not scan yet
}

bool FramePropertyWindowShell::IsSpectrumAnalyzerVisible() const
{
    // isVisible() is also false while a parent of the pane is hidden, and a pane without a window
    // counts as not visible.
    const QWidget* w = m_frame.paneWindow(pane::SpectrumAnalyzer);
    return w && w->isVisible();
}

// Without a row it returns false and leaves both outputs untouched; otherwise the old contents of
// `history` are replaced, in the meter's own order.
bool FramePropertyWindowShell::RowQualityHistory(std::int32_t channelId, std::deque<int>& history, int& counter) const
{
    const CQKBForm* row = firstPageRow(m_frame, channelId);
    if (!row)
        return false;
    history.clear();
    for (int i = 0; i < row->meters().meterHistory().size(); ++i)
        history.push_back(row->meters().meterHistory().at(i));
    counter = 0;
    return true;
}

PropertyWindowContext propertyWindowContext(CMainFrame& frame, PropertyWindowShell& shell)
{
    PropertyWindowContext c;
    c.frame = &frame.devices();
    c.shell = &shell;
    c.propertyList = frame.paneServices().GetPropertyListWnd();
    c.statusViewer = frame.devices().GetStatusViewerWnd();
    c.simpleStatusViewer = frame.paneServices().SimpleStatusViewFrameHandle();
    c.recorderForm = frame.devices().GetRecorderFormWnd();
    c.spectrumAnalyzer = frame.paneServices().PaneHandle(pane::SpectrumAnalyzer);
    c.definitions = frame.devices().GetDefinitions();
    return c;
}

int RunReceiverPropertyWindow(CMainFrame& frame, const ReceiverPropertyRequest& request)
{
    // Declared before the dialog so that it is destroyed after it: the context holds only a
    // pointer to this shell.
    FramePropertyWindowShell shell(frame);
    CQKVProPertyDlg dlg(propertyWindowContext(frame, shell), &frame);
    dlg.SetTargetDevice(request.address);
    dlg.SetTitle(request.title);
    dlg.SetChannelCaptions(request.ch1Caption, request.ch2Caption);
    dlg.SetChannelIds(request.ch1Id, request.ch2Id);
    // The two channel pages become indexes 1 and 2; any other request opens page 0.
    dlg.SetInitialPage(request.firstPage == CQKVProPertyDlg::kPageCh1   ? 1
                       : request.firstPage == CQKVProPertyDlg::kPageCh2 ? 2
                                                                         : 0);
    // Peaks are handed over only when the opener marks them as given, so unset request fields are
    // not taken for readings.
    if (request.peaksGiven)
        dlg.SetAfPeakAccumulators(request.ch1Peak, request.ch2Peak);
    return platform::ModalSeam::exec(dlg);
}
