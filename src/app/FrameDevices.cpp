/*
 * Builds the data manager and the device link, each on a host object through which it reaches the
 * program, and answers the device procedures by asking the frame. Pane handles are looked up at
 * each call, so none is kept here after a pane closes. The definitions come later, through
 * CreateDefinitions, and Destroy takes everything but the model host down.
 */
#include "app/FrameDevices.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ProgramLinkHost.h"
#include "app/ProgramModelHost.h"
#include "app/ShellGlobals.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"

// Each object is made after the one it is given by reference. The link host's pane lookup runs
// when called, so the panes need not exist yet.
FrameDevices::FrameDevices(CMainFrame& frame) : m_frame(frame)
{
    // The model reads the region, the modes and the message box from the shell.
    m_modelHost = std::make_unique<ProgramModelHost>();
    m_dataManager = std::make_unique<CDataManager>(*m_modelHost);
    // The device link reads the modes and reports to the panes through its host.
    m_linkHost = std::make_unique<ProgramLinkHost>(
        *m_dataManager, [&frame](int paneId) { return frame.paneServices().PaneHandle(paneId); });
    m_socketManager = std::make_unique<CMSocketManager>(*m_linkHost);
    // Both hosts answer a device's link state from its socket window.
    m_modelHost->setFrame(&frame);
    m_linkHost->setFrame(&frame);
}

FrameDevices::~FrameDevices() = default;

void FrameDevices::CreateDefinitions(const QString& programFolder)
{
    m_definitions = std::make_unique<DeviceDefinitions>(*m_dataManager, programFolder);
    m_definitions->LoadZqDefinitions();
    m_definitions->LoadDezDefinitions();
    // Handed over after both loads, so the link does not see a half-filled set.
    m_linkHost->setDefinitions(m_definitions.get());
}

void FrameDevices::Destroy()
{
    // The link host has a plain pointer to the definitions, so it goes before them. GetDataManager
    // and GetSocketManager return null afterwards, and linkHost() must no longer be called.
    m_socketManager.reset();
    m_linkHost.reset();
    m_definitions.reset();
    m_dataManager.reset();
}

platform::Handle FrameDevices::GetMessageLogWnd() const
{
    const auto* log = dynamic_cast<MessageLogPane*>(m_frame.paneWindow(pane::MessageLog));
    return log ? log->MessageLogHandle() : m_frame.paneServices().PaneHandle(pane::MessageLog);
}

platform::Handle FrameDevices::GetDeviceListWnd() const
{
    return m_frame.paneServices().PaneHandle(pane::DeviceList);
}

platform::Handle FrameDevices::GetStatusViewerWnd() const
{
    return handleOf(m_frame.GetStatusViewer());
}

platform::Handle FrameDevices::GetRecorderFormWnd() const
{
    // This is the handle of the recorder's chart, not of its pane.
    const RecorderPane* live = m_frame.paneServices().Recorder(pane::ZuRadavOrevize);
    return live ? live->ChartHandle() : platform::kNoHandle;
}

bool FrameDevices::IsOnline() const
{
    return g_online != 0;
}

void FrameDevices::ShowDeviceLost(std::uint32_t address)
{
    if (DeviceListPane* list = m_frame.paneServices().DeviceList())
        list->ShowDeviceDisconnected(address);
}

void FrameDevices::OnOnlineMonitoring()
{
    m_frame.online().OnOnlineMonitoring();
}

void FrameDevices::TakeOffline()
{
    m_frame.online().TakeOffline();
}
