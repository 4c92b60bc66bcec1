// The frame's load commands: the confirmation, the selection dialog for a
// selected-devices load, the load dialog itself, and what follows a load.
#include "app/FrameLoadCommands.h"

#include "app/FrameOnlineSwitch.h"
#include "app/FrameSingleSettings.h"
#include "app/MainFrame.h"
#include "app/PaneIds.h"

#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/XToolBar.h"
#include "controls/MessageBox.h"
#include "devices/DeviceListPane.h"
#include "controls/PaneMessages.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadSelectSetting.h"
#include "loadsettings/LoadDialogLauncher.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"

namespace {

const QString kLoadCaption = QStringLiteral("Load settings");

// The load dialog's view of the frame.
class FrameLoadServices final : public LoadSettingsFrame {
public:
    explicit FrameLoadServices(CMainFrame& frame) : m_frame(frame) {}
    DeviceFrame& Devices() override { return m_frame.devices(); }
    LoadCheckTable& GetLoadCheckTable() override { return m_frame.loads().GetLoadCheckTable(); }
    platform::Handle GetPropertyListWnd() const override { return m_frame.paneServices().GetPropertyListWnd(); }
    platform::Handle GetMessageLogWnd() const override { return m_frame.devices().GetMessageLogWnd(); }
    int GetLoadMode() const override { return g_loadMode; }
    // Clears the flag without telling a pane; runLoad informs them afterwards when the load does
    // not lead back online.
    void ClearOnline() override { g_online = 0; }
    void SetBusy() override { g_busy = 1; }
    QString GetSingleSettingFileName() const override { return m_frame.singleSettings().GetSingleSettingFileName(); }
    void SetChannelLabel(std::int32_t channelId, const QString& label) override
    {
        m_frame.panes().channelFeed().ChannelRenamed(channelId, label);
    }
    LoadSocket FindLoadSocket(std::uint32_t address, bool baseUnit) override
    {
        return FindLoadSocketOf(m_frame.devices().GetSocketManager(), address, baseUnit);
    }

private:
    CMainFrame& m_frame;
};

bool confirmed(const QString& question)
{
    // Result 1 is taken as Yes; with anything else the load is not started.
    return ShowMessageBox(question, kLoadCaption, MsgIconQuestion, MsgButtonsYesNo) == 1;
}

} // namespace

void FrameLoadCommands::OnLoadAllReceivers()
{
    m_frame.paneServices().closeInPlaceEditor();
    if (confirmed(QStringLiteral("Are you sure you want to send all settings to all devices?")))
        runLoad(LOAD_ALL_RECEIVERS);
}

void FrameLoadCommands::OnLoadAllReceiversAndTransmitters()
{
    m_frame.paneServices().closeInPlaceEditor();
    if (confirmed(QStringLiteral("Are you sure you want to send all settings to all devices?")))
        runLoad(LOAD_ALL_WITH_TRANSMITTERS);
}

void FrameLoadCommands::OnLoadSelected()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Emptied so that choices from an earlier load do not carry over. The selection dialog gets
    // this same table, and the load dialog reaches it through GetLoadCheckTable.
    m_loadCheckTable.Clear();
    // Up while the user picks devices and confirms. runLoad lowers it by itself; the reset at the
    // end covers a cancelled dialog, a declined question and a missing data manager.
    g_loadingSettings = 1;
    bool chosen = false;
    if (CDataManager* data = m_frame.devices().GetDataManager()) {
        CLoadSelectSetting select(*data, m_loadCheckTable, &m_frame);
        chosen = platform::ModalSeam::exec(select) == QDialog::Accepted;
    }
    if (chosen && confirmed(QStringLiteral("Are you sure you want to send all settings to your select devices?")))
        runLoad(LOAD_SELECTED);
    g_loadingSettings = 0;
}

// Common path of the three load commands: it publishes the mode, runs the load dialog, stops the
// receiver sockets, and then either goes back online or brings the panes to the offline state.
void FrameLoadCommands::runLoad(int mode)
{
    // Must be set before the dialog runs, because the dialog's view of the frame reads it through
    // GetLoadMode.
    g_loadMode = mode;
    FrameLoadServices services(m_frame);
    // The callback raises the loading flag when the launcher calls it, and the flag falls again
    // below whatever the outcome. The result serves only to choose between going online and the
    // offline refresh.
    const std::uint8_t goOnline
        = LoadDialogLauncher(services).RunLoad(&m_frame, [](LoadRun&) { g_loadingSettings = 1; }) ? 1 : 0;
    g_loadingSettings = 0;
    // The stop is sent on both paths, before monitoring can resume. Receivers without a socket are
    // passed over, and without a socket manager the whole loop is skipped.
    if (CMSocketManager* sockets = m_frame.devices().GetSocketManager())
        for (int i = 0; i < g_receiverCount; ++i)
            if (CMMSocket* s = sockets->FindReceiverSocket(g_receiverIps[i]))
                platform::sendMessage(s->handle(), linkmsg::WM_SOCKET_STOP);
    if (goOnline == 1) {
        // The online command takes over from here, so none of the offline notices below are sent.
        m_frame.devices().OnOnlineMonitoring();
        return;
    }
    // The property list hears it too: its cells follow the offline state.
    m_frame.online().tellOnlineState(
        {m_frame.GetToolBar() ? m_frame.GetToolBar()->handle() : platform::kNoHandle,
         m_frame.devices().GetDeviceListWnd(), m_frame.paneServices().PaneHandle(pane::MessageLog),
         m_frame.paneServices().GetAlertViewerWnd(), m_frame.devices().GetStatusViewerWnd(),
         m_frame.paneServices().GetPropertyListWnd()},
        0);
    // Only the two loads that address all devices tell the spectrum analyzer; after LOAD_SELECTED
    // it gets no message from here.
    if (mode == LOAD_ALL_RECEIVERS || mode == LOAD_ALL_WITH_TRANSMITTERS)
        m_frame.online().tellOnlineState({m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer)}, 0);
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
}

std::unique_ptr<LoadSettingsFrame> FrameLoadCommands::MakeLoadServices()
{
    // The caller owns the object, which keeps a reference to the frame and so must not outlive it.
    return std::make_unique<FrameLoadServices>(m_frame);
}
