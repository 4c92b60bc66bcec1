// The frame's device commands: the switch between offline editing and online
// monitoring, the search, add, omit list, pairing, setting lock,
// version query and adviser commands, and the notifications that keep every
// pane in step with the mode.
#include "app/MainFrame.h"

#include "app/OptGpChDisplaySet.h"
#include "app/PaneIds.h"
#include "app/ProgramLinkHost.h"
#include "app/ProgramModelHost.h"
#include "app/ShellGlobals.h"
#include "app/XToolBar.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "config/LockPassword.h"
#include "config/Config.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "devices/OnlineProc.h"
#include "devices/ProcedureFlags.h"
#include "devices/SystemVersionInfo.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/CpaParameterDatabase.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "status/StatusPageCount.h"

#include <QDialog>
#include <array>
#include <cstring>

namespace {

constexpr char kProduct[] = "Dezodazizevedar";
constexpr char kScanQuestion[] = "There are scanning receivers. If you change to Offline\r\nmode, receivers' frequency "
                                 "setting are changed.\r\nDo you want to change to Offline mode?";
constexpr char kSlotsQuestion[] = "ZQs' configurations have been changed. If you change\nto Online mode, these "
                                  "configurations may be lost.\nDo you want to save to rid2 file?";
constexpr char kOfflineFinished[] = "The process of changing in Offline mode was finished.";
constexpr char kWrongPassword[] = "Inserted Password is incorrect!";

// The records are packed: the ids are copied out, never referenced.
std::array<std::int32_t, 2> channelIdsOf(const ReceiverRecord& receiver)
{
    std::array<std::int32_t, 2> ids{};
    // memcpy needs no alignment, so it can read the ids wherever the packing put them. It takes
    // eight bytes, two 32-bit ids.
    std::memcpy(ids.data(), receiver.channelIds, sizeof ids);
    return ids;
}

} // namespace

// Sends in the order of the list, so the caller decides which pane hears of the change first.
// State 1 stands for online and 0 for offline.
void CMainFrame::tellOnlineState(std::initializer_list<platform::Handle> panes, int state)
{
    for (platform::Handle h : panes)
        platform::sendMessage(h, WM_ONLINE_STATE_CHANGED, platform::WParam(state), 0);
}

void CMainFrame::redrawAll()
{
    // findChildren() searches recursively, so widgets nested deep inside the panes are marked for
    // repainting too.
    update();
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
}

// Decides from the global mode flags alone, apart from the adviser, which also asks whether the
// analyzer is scanning. Ids not listed here count as disabled.
bool CMainFrame::IsDeviceCommandEnabled(int id) const
{
    // A base unit alone is enough to allow the load commands, even with no receiver registered.
    const bool anyReceiver = g_receiverCount > 0 || g_baseUnitCount > 0;
    switch (id) {
    case kCmdOnline:
        return g_busy == 0;
    case kCmdSearchDevices:
        return g_online != 0 && g_busy == 0;
    case kCmdAddDevice:
        return g_busy == 0;
    case kCmdOmitList:
        return g_online == 0;
    case kCommandLoadAllReceivers:
    case kCommandLoadAllWithTransmitters:
    case kCommandLoadSelected:
        return g_online == 0 && anyReceiver && g_busy == 0;
    case kCmdPairingWizard:
        return g_online != 0 && g_settingLockOn == 0;
    // Stays enabled while the lock is on, because the same command leads back to the lock dialog;
    // OnSettingLock() then asks for the password.
    case kCmdSettingLock:
        return true;
    case kCommandSystemVersion:
        return g_online != 0;
    case kCmdChannelPlanAdviser:
        return g_busy == 0 && g_settingLockOn == 0 && !m_services->IsAnalyzerScanning(const_cast<CMainFrame&>(*this));
    default:
        return false;
    }
}

// The result tells whether the id belongs to this table, not whether anything ran. A known but
// disabled command returns true, so the caller stops looking for another handler.
bool CMainFrame::OnDeviceCommand(int id)
{
    static const std::pair<int, void (CMainFrame::*)()> handlers[] = {
        {kCmdOnline, &CMainFrame::OnOnlineMonitoring},
        {kCmdSearchDevices, &CMainFrame::OnSearchDevices},
        {kCmdAddDevice, &CMainFrame::AddNewDevice},
        {kCmdOmitList, &CMainFrame::OnOmitIpAddressList},
        {kCommandLoadAllReceivers, &CMainFrame::OnLoadAllReceivers},
        {kCommandLoadAllWithTransmitters, &CMainFrame::OnLoadAllReceiversAndTransmitters},
        {kCommandLoadSelected, &CMainFrame::OnLoadSelected},
        {kCmdPairingWizard, &CMainFrame::OnPairingWizard},
        {kCmdSettingLock, &CMainFrame::OnSettingLock},
        {kCommandSystemVersion, &CMainFrame::OnSystemVersionInformation},
        {kCmdChannelPlanAdviser, &CMainFrame::OnChannelPlanAdviser},
    };
    for (const auto& [command, handler] : handlers) {
        if (command != id)
            continue;
        if (IsDeviceCommandEnabled(id))
            (this->*handler)();
        return true;
    }
    return false;
}

// ---- The online command and the switch ---------------------------------------------

void CMainFrame::OnOnlineMonitoring()
{
    closeInPlaceEditor();
    // Only leaving online mode during a scan needs the question. On yes, the analyzer is told to
    // go offline and a timer waits for the scan to end before SwitchOnlineOffline() runs;
    // otherwise the mode stays as it is.
    if (g_online != 0 && m_services->IsAnalyzerScanning(*this)) {
        if (ShowMessageBox(QString::fromLatin1(kScanQuestion), QStringLiteral("Spectrum Analyzer"), MsgIconQuestion,
                           MsgButtonsYesNo)
            == 1) {
            platform::sendMessage(PaneHandle(pane::SpectrumAnalyzer), WM_ONLINE_STATE_CHANGED, 0, 0);
            setOneShotTimer(kTimerWaitScanEnd, 100);
        } else if (m_toolBar) {
            // The mode has not changed, so the toolbar's buttons are put back to online.
            m_toolBar->ShowOnlineButtons();
        }
        return;
    }
    SwitchOnlineOffline();
}

// Sends each status row that shows one of the receiver's two channels its receiver address and
// channel id again. With three pages that is at most six messages. A missing receiver or viewer
// ends it quietly.
void CMainFrame::rebindChannels(std::uint32_t receiver)
{
    const ReceiverRecord* r = m_dataManager->FindReceiver(receiver);
    auto* viewer = dynamic_cast<StatusViewerPane*>(GetStatusViewer());
    if (!r || !viewer)
        return;
    // The second bound caps the page index even if the global count is larger. A row of -1 means
    // the channel is not on that page.
    for (int page = 0; page < g_statusPageCount && page < kMaxStatusPages; ++page)
        for (std::int32_t id : channelIdsOf(*r))
            if (const ChannelRecord* ch = m_dataManager->FindChannel(id); ch && ch->pageRows[page] != -1)
                platform::sendMessage(viewer->PageRowHandle(page, ch->pageRows[page]), WM_BIND_CHANNEL,
                                      platform::WParam(receiver), platform::LParam(id));
}

// Registration always makes the socket window; a device without one is
// skipped so that the later devices are still stopped.
void CMainFrame::stopReceiversAndRemoteUnits(bool rebind, bool tellPropertyList)
{
    // The two flags fit the callers: a normal switch to offline rebinds the rows only, a failed
    // search also refreshes the property list, and FinishOffline() does neither.
    for (int i = 0; i < g_receiverCount; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        CMMSocket* socket = m_socketManager->FindReceiverSocket(address);
        if (!socket)
            continue;
        platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
        if (rebind)
            rebindChannels(address);
        if (tellPropertyList)
            if (const ReceiverRecord* r = m_dataManager->FindReceiver(address))
                for (std::int32_t id : channelIdsOf(*r))
                    platform::sendMessage(GetPropertyListWnd(), linkmsg::WM_CHANNEL_STATUS_CHANGED,
                                          platform::WParam(id), 0);
    }
    // Remote units have no channels to rebind here, so they only get the stop message.
    for (int i = 0; i < g_remoteUnitCount; ++i)
        if (CMMSocket* socket = m_socketManager->FindZavSocket(g_remoteUnitIps[i]))
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
}

void CMainFrame::showDeviceReports()
{
    // The two reports are independent: changed base units give report 1 and address conflicts give
    // report 2, so both can appear one after the other.
    if (m_dataManager->IsAnyBaseUnitChanged())
        m_services->ShowDeviceReport(*this, 1);
    std::vector<std::uint32_t> conflicts;
    m_dataManager->GetConflictAddresses(conflicts);
    if (!conflicts.empty()) {
        m_services->ShowDeviceReport(*this, 2);
        // Cleared once shown, so that the next call does not report the same conflicts again.
        m_dataManager->ClearConflictAddresses();
    }
}

// Stops each mismatched receiver, collects its row for the report, and then either removes it or
// shows it as lost. The report comes last, when the model is already up to date.
void CMainFrame::showCustomCheckReport(bool afterSearch)
{
    std::vector<ShellServices::CustomCheckRow> rows;
    for (const CustomMismatchEntry& entry : m_deviceProcessReport.m_customMismatchList) {
        const auto address = std::uint32_t(entry.address);
        CMMSocket* socket = m_socketManager->FindReceiverSocket(address);
        if (socket) {
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
            socket->SetLinkLost(true);
            // Zero keeps the receiver out of the activation loop in OnSearchDevices(), which skips
            // sockets with this state.
            socket->customSettingState = 0;
            const ReceiverRecord* r = m_dataManager->FindReceiver(address);
            // The name is copied into the row now, because the record may be removed a few lines
            // further down.
            rows.push_back({address, r ? platform::ansiFieldToString(r->receiverBlock.name) : QString()});
        }
        if (entry.notRegistered) {
            if (const ReceiverRecord* r = m_dataManager->FindReceiver(address)) {
                // The ids have to be read before the removals, since they are stored in the
                // receiver's record. The channels go first, then the receiver, and its socket
                // last; the socket pointer must not be used after that.
                const auto ids = channelIdsOf(*r);
                m_dataManager->RemoveChannel(ids[1]);
                m_dataManager->RemoveChannel(ids[0]);
            }
            m_dataManager->RemoveReceiver(address);
            m_socketManager->RemoveReceiverSocket(address);
        } else if (afterSearch) {
            // A receiver that stays registered is only marked as lost, and only after a search
            // from online mode.
            ShowDeviceLost(address);
        }
    }
    m_services->ShowCustomCheckReport(*this, rows);
}

// Toggles the mode. Going online runs the connection dialog and a device search, then starts
// polling or reports a lost link for each device; going offline stops the sockets and tells the
// panes. The early returns leave the program offline.
void CMainFrame::SwitchOnlineOffline()
{
    const platform::Handle toolBar = handleOf(m_toolBar);
    if (g_location == 1) {
        if (g_online != 0) {
            // Taken on leaving online mode, so that the next switch back can tell whether the
            // slots were edited offline.
            m_dataManager->SnapshotBaseUnits();
        } else if (m_dataManager->HaveBaseUnitSlotsChanged()) {
            const int answer = ShowSaveMessageBox(QString::fromLatin1(kSlotsQuestion), QString::fromLatin1(kProduct),
                                                  MsgButtonsSaveDontSaveCancel);
            // Answer 2 stops the switch, 1 saves first, and anything else goes on without saving.
            bool abort = answer == 2;
            if (answer == 1) {
                // OnFileSave() reports a cancel only through this member, so an old value has to
                // be cleared before the call.
                m_saveCancelled = false;
                OnFileSave();
                abort = m_saveCancelled;
            }
            if (abort) {
                // The mode is still offline, so the toolbar is told to show that again.
                platform::sendMessage(toolBar, WM_ONLINE_STATE_CHANGED, 0, 0);
                return;
            }
        }
    }

    closeInPlaceEditor();
    // The device list, status viewer and property list are sent this before the mode flag changes.
    for (platform::Handle h : {GetDeviceListWnd(), GetStatusViewerWnd(), GetPropertyListWnd()})
        platform::sendMessage(h, xlist::WM_SELECTION_SYNC, 1, 0);

    // Flipped before the work starts, so code called from here on already sees the new mode. The
    // failure paths below set it back to 0.
    g_online = g_online ? 0 : 1;
    if (g_online) {
        platform::sendMessage(GetRecorderFormWnd(), WM_ONLINE_STATE_CHANGED, 2, 0);
        // Cleared first, so that the results read after the search belong to this run.
        m_deviceProcessReport.Reset();
        g_devicesConnected = 1;
        if (RunOnlineProc(*this, this) != QDialog::Accepted) {
            g_devicesConnected = 0;
            g_online = 0;
            return;
        }
        SetStatusPolling(0);
        tellOnlineState({toolBar, GetDeviceListWnd(), GetStatusViewerWnd(), PaneHandle(pane::MessageLog),
                         GetAlertViewerWnd(), GetRecorderFormWnd(), PaneHandle(pane::SpectrumAnalyzer)},
                        1);
        // Raised only for the length of the search and lowered before its result is looked at.
        g_deviceProcessRunning = 1;
        const bool found = m_services->RunDeviceSearch(*this, 0);
        g_deviceProcessRunning = 0;
        // A finished search is not enough; receivers must also be available. The flags are cleared
        // before the panes are told, so a pane that reads g_online already sees offline.
        if (!found || !m_deviceProcessReport.m_receiversAvailable) {
            g_online = 0;
            g_devicesConnected = 0;
            StopSocketsAndRefreshPanes();
            platform::sendMessage(GetStatusViewerWnd(), WM_RESTART_MONITORING);
            return;
        }
        // A custom mismatch replaces the usual device reports; the two kinds are not shown
        // together.
        if (m_deviceProcessReport.m_customMismatchFound)
            showCustomCheckReport(false);
        else
            showDeviceReports();

        // g_online is tested on each round, so the loop ends if the mode drops to offline while
        // messages are being handled. A unit with no socket or a lost link is reported to the
        // device list, the others start polling.
        for (int i = 0; i < g_baseUnitCount && g_online; ++i) {
            const std::uint32_t address = g_baseUnitIps[i];
            CMMSocket* socket = m_socketManager->FindZqSocket(address);
            if (!socket || socket->state.linkLost)
                platform::sendMessage(GetDeviceListWnd(), linkmsg::WM_ZQ_CONNECTION, 1, platform::LParam(address));
            else
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_ZQ, 1, 0);
        }
        // This loop is not cut short when the mode drops, because the rows and the property list
        // still need their update; only the polling and the lost-link notice depend on g_online. A
        // live receiver whose customSettingOk is 0 gets none of the messages. A lost one with
        // customSettingOk set is reported and refreshed in the property list, but not rebound.
        for (int i = 0; i < g_receiverCount; ++i) {
            const std::uint32_t address = g_receiverIps[i];
            CMMSocket* socket = m_socketManager->FindReceiverSocket(address);
            if (!socket)
                continue;
            const bool lost = socket->state.linkLost;
            const bool customOk = socket->state.customSettingOk != 0;
            if (g_online) {
                if (lost)
                    platform::sendMessage(GetDeviceListWnd(), linkmsg::WM_RECEIVER_CONNECTION, 1,
                                          platform::LParam(address));
                else if (customOk)
                    platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 1, 0);
            }
            if (!lost && customOk)
                rebindChannels(address);
            if (customOk)
                if (const ReceiverRecord* r = m_dataManager->FindReceiver(address))
                    for (std::int32_t id : channelIdsOf(*r))
                        platform::sendMessage(GetPropertyListWnd(), linkmsg::WM_CHANNEL_STATUS_CHANGED,
                                              platform::WParam(id), 0);
        }
        // Follows the same rule as the base units: no socket or a lost link is reported, anything
        // else is polled.
        for (int i = 0; i < g_remoteUnitCount && g_online; ++i) {
            const std::uint32_t address = g_remoteUnitIps[i];
            CMMSocket* socket = m_socketManager->FindZavSocket(address);
            if (!socket || socket->state.linkLost)
                platform::sendMessage(GetDeviceListWnd(), linkmsg::WM_ZAV_CONNECTION, 1, platform::LParam(address));
            else
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_ZAV, 1, 0);
        }
        platform::sendMessage(GetStatusViewerWnd(), WM_RESTART_MONITORING);
        g_devicesConnected = 0;
    } else {
        // The shown transmitter texts become the channels' names before the links stop.
        if (DeviceListPane* list = DeviceList())
            list->StoreTransmitterNames();
        g_deviceProcedureGaveUp = 0;
        // Rebinds the status rows but leaves the property list alone. The sockets are stopped
        // before the panes hear of the new mode.
        stopReceiversAndRemoteUnits(true, false);
        tellOnlineState({toolBar, GetDeviceListWnd(), GetStatusViewerWnd()}, 0);
        // Sent after the state change, so the viewer already knows it is offline when it redraws.
        platform::sendMessage(GetStatusViewerWnd(), WM_REDRAW_STATUS);
        tellOnlineState({PaneHandle(pane::MessageLog), GetAlertViewerWnd(), GetRecorderFormWnd(),
                         PaneHandle(pane::SpectrumAnalyzer)},
                        0);
        sendLogMessage(GetMessageLogWnd(), QString::fromLatin1(kProduct), QString::fromLatin1(kOfflineFinished));
    }
    // Reached after a completed switch in either direction, but not from the early returns above.
    platform::sendMessage(PaneHandle(pane::SpectrumAnalyzer), linkmsg::WM_DEVICE_LIST_CHANGED, 0, 0);
    redrawAll();
}

// Does not touch g_online: the callers clear it first, and the panes told here are always told
// offline.
void CMainFrame::StopSocketsAndRefreshPanes()
{
    g_deviceProcedureGaveUp = 0;
    stopReceiversAndRemoteUnits(true, true);
    tellOnlineState({handleOf(m_toolBar), GetDeviceListWnd(), PaneHandle(pane::MessageLog), GetAlertViewerWnd(),
                     GetStatusViewerWnd()},
                    0);
    platform::sendMessage(GetStatusViewerWnd(), WM_REDRAW_STATUS);
    redrawAll();
}

// Goes offline at once, without the questions of SwitchOnlineOffline() and without a log entry.
void CMainFrame::TakeOffline()
{
    g_online = 0;
    StopSocketsAndRefreshPanes();
}

// Stops the sockets and tells the panes, ending with the log line. It does not change g_online and
// does not rebind rows, so a caller that needs either has to see to it.
void CMainFrame::FinishOffline()
{
    g_deviceProcedureGaveUp = 0;
    stopReceiversAndRemoteUnits(false, false);
    tellOnlineState({handleOf(m_toolBar), GetDeviceListWnd(), GetStatusViewerWnd()}, 0);
    platform::sendMessage(GetStatusViewerWnd(), WM_REDRAW_STATUS);
    tellOnlineState({PaneHandle(pane::MessageLog), GetAlertViewerWnd(), GetRecorderFormWnd(),
                     PaneHandle(pane::SpectrumAnalyzer)},
                    0);
    sendLogMessage(GetMessageLogWnd(), QString::fromLatin1(kProduct), QString::fromLatin1(kOfflineFinished));
}

// ---- Search and add ----------------------------------------------------------------

void CMainFrame::OnSearchDevices()
{
    closeInPlaceEditor();
    // Polling stays off during the search. It is turned on again only on the success path below;
    // otherwise the program goes offline.
    SetStatusPolling(0);
    m_deviceProcessReport.Reset();
    platform::sendMessage(GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED, 0, 0);
    g_deviceProcessRunning = 1;
    const bool found = m_services->RunDeviceSearch(*this, 1);
    g_deviceProcessRunning = 0;
    platform::sendMessage(GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED, 0, 0);

    if (found && m_deviceProcessReport.m_receiversAvailable) {
        if (m_deviceProcessReport.m_customMismatchFound) {
            // True makes receivers that stay registered appear as lost, unlike the call in
            // SwitchOnlineOffline().
            showCustomCheckReport(true);
        } else {
            for (int i = 0; i < g_receiverCount; ++i) {
                CMMSocket* socket = m_socketManager->FindReceiverSocket(g_receiverIps[i]);
                // Listeners are woken only for receivers with a live link and a non-zero custom
                // state; each listener of such a socket gets its own message.
                if (socket && !socket->state.linkLost && socket->customSettingState)
                    for (platform::Handle listener : socket->listeners())
                        platform::sendMessage(listener, WM_CHANNEL_ACTIVATED, 0, 0);
            }
        }
        SetStatusPolling(1);
    } else {
        // A failed search from online mode ends in offline mode, with the flags cleared before the
        // panes are told.
        g_online = 0;
        g_devicesConnected = 0;
        StopSocketsAndRefreshPanes();
    }
    // Sent on success and on failure alike.
    platform::sendMessage(GetStatusViewerWnd(), WM_RESTART_MONITORING);
}

void CMainFrame::AddNewDevice()
{
    // Null when the analyzer's window does not exist yet; then there is no scan to pause or
    // resume.
    auto* analyzer = dynamic_cast<SpectrumAnalyzerPane*>(paneWindow(pane::SpectrumAnalyzer));
    if (analyzer)
        analyzer->PauseScan(true);
    closeInPlaceEditor();
    m_deviceProcessReport.Reset();
    if (m_services->RunDeviceAdd(*this)) {
        // The mismatch report needs both a mismatch and available receivers; in every other case
        // the usual device reports are shown.
        if (m_deviceProcessReport.m_customMismatchFound && m_deviceProcessReport.m_receiversAvailable)
            showCustomCheckReport(false);
        else
            showDeviceReports();
        platform::sendMessage(GetRecorderFormWnd(), WM_RECORDER_DEVICES_ADDED, 0, 0);
        platform::sendMessage(GetStatusViewerWnd(), WM_RESTART_MONITORING);
    }
    // Outside the success branch, so that a cancelled dialog also lets the scan go on.
    if (analyzer)
        analyzer->ResumeScan();
}

void CMainFrame::OnOmitIpAddressList()
{
    closeInPlaceEditor();
    m_services->RunOmitList(*this);
}

// ---- Pairing, lock, version query, adviser -----------------------------------------

void CMainFrame::OnPairingWizard()
{
    closeInPlaceEditor();
    // Set for exactly the length of the wizard call, so other code can tell that pairing is under
    // way.
    g_pairingWizardRunning = 1;
    m_services->RunPairingWizard(*this);
    g_pairingWizardRunning = 0;
}

void CMainFrame::OnSettingLock()
{
    closeInPlaceEditor();
    // With the lock off, the dialog opens directly. With it on, the typed password has to match
    // first: a cancelled prompt ends quietly, and a wrong entry shows a message without opening
    // the dialog.
    if (g_settingLockOn == 0) {
        m_services->RunSettingLock(*this);
        return;
    }
    QString typed;
    if (!m_services->RunSettingLockAccess(*this, typed))
        return;
    if (lockPasswordMatches(typed)) {
        m_services->RunSettingLock(*this);
        return;
    }
    ShowMessageBox(QString::fromLatin1(kWrongPassword), QString::fromLatin1(kProduct), MsgIconInformation,
                   MsgButtonsOk);
}

void CMainFrame::OnSystemVersionInformation()
{
    closeInPlaceEditor();
    SetStatusPolling(0);
    // The query sets and clears its running flags and restarts the polling.
    RunSystemVersionQuery(*this, this);
}

void CMainFrame::OnChannelPlanAdviser()
{
    CDataManager* data = GetDataManager();
    if (!data)
        return;
    closeInPlaceEditor();
    // The wizard works on the region's parameter tables and the registered receivers.
    CpaParameterDatabase params(GetCpaPresetDatabase(), &data->ChannelPlan(),
                                {platform::programFolder(), g_cpaTargetDbPath, g_cpaTvChannelDbPath, g_cpaScanDbPath,
                                 g_location},
                                *m_modelHost);
    // Handed over before the resets, the last of which is for the receivers.
    params.setDataManager(data);
    params.Reset(CpaParameterKind::TargetBand);
    params.Reset(CpaParameterKind::TvChannel);
    params.Reset(CpaParameterKind::ScanParameter);
    params.Reset(CpaParameterKind::Receivers);

    CChannelPlanAdvisor::Services services;
    services.analyzer = PaneHandle(pane::SpectrumAnalyzer);
    // The sets are rebuilt before the display is switched, so it does not start from an old
    // selection. The display set is looked up at each call because it may be absent.
    services.setRecommendedGpChDisplay = [this](bool on) {
        if (COptGpChDisplaySet* display = GetGpChDisplaySet()) {
            display->RebuildRecommendedSets();
            display->SetEnabled(on ? 1 : 0);
        }
    };
    services.deviceFrame = this;
    services.propertyList = GetPropertyListWnd();
    services.spectrumPoints = PlanSpectrumPoints(data->ChannelPlan(), *data);
    services.model.rfLevelUnit = g_rfLevelUnit;
    // The services are moved into the wizard and must not be used afterwards. params is declared
    // earlier, so it outlives the wizard that refers to it.
    CChannelPlanAdvisor wizard(params, GetCpaPresetDatabase(), std::move(services), this);
    // Scan data reach the wizard while it is open.
    m_linkHost->setSpectrumSink(
        [&wizard](std::span<const std::uint8_t> packet, std::uint32_t address) { wizard.OnSpectrumData(packet, address); });
    // Blocks until the wizard closes, so the sink has to be set before this call for scan data to
    // arrive.
    platform::ModalSeam::exec(wizard);
    // The sink holds a reference to the local wizard. Left in place, the next packet after this
    // method returns would call an object that no longer exists.
    m_linkHost->setSpectrumSink({});
}
