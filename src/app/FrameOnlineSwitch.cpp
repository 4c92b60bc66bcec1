// The frame's device commands: the switch between offline editing and online
// monitoring, the search, add, omit list, pairing, setting lock,
// version query and adviser commands, and the notifications that keep every
// pane in step with the mode.
#include "app/FrameOnlineSwitch.h"

#include "app/FrameLoadCommands.h"
#include "app/FrameSettingFiles.h"
#include "app/MainFrame.h"

#include "model/GpChDisplaySetting.h"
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
#include "model/StatusPageCount.h"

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
    // The copy takes sizeof ids, which is 8 bytes for two 32-bit ids, so the record's array must
    // hold at least two.
    std::array<std::int32_t, 2> ids{};
    std::memcpy(ids.data(), receiver.channelIds, sizeof ids);
    return ids;
}

} // namespace

// Tells the panes in list order, so a caller decides who hears of the change first. State 0 means
// offline and 1 online; the blink tick is updated once, after the whole list.
void FrameOnlineSwitch::tellOnlineState(std::initializer_list<platform::Handle> panes, int state)
{
    for (platform::Handle h : panes)
        platform::sendMessage(h, WM_ONLINE_STATE_CHANGED, platform::WParam(state), 0);
    m_frame.statusShell().UpdateBlinkTick();
}

void FrameOnlineSwitch::redrawAll()
{
    m_frame.update();
    // findChildren searches recursively, so nested widgets are reached too. update() only
    // schedules a paint, so the drawing happens later in the event loop.
    for (QWidget* w : m_frame.findChildren<QWidget*>())
        w->update();
}

bool FrameOnlineSwitch::IsDeviceCommandEnabled(int id) const
{
    // Either kind is enough for the load commands. With remote units alone, all three stay
    // disabled.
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
    case kCmdSettingLock:
        // Stays available while the lock is on, because OnSettingLock is also the way back to the
        // lock dialog.
        return true;
    case kCommandSystemVersion:
        return g_online != 0;
    case kCmdChannelPlanAdviser:
        // A running scan, a busy program or the setting lock blocks the adviser; being offline
        // does not.
        return g_busy == 0 && g_settingLockOn == 0 && !m_frame.services().IsAnalyzerScanning(m_frame);
    default:
        return false;
    }
}

// The result says whether the id belongs to this table, not whether something ran. A load command
// given while online, for instance, returns true and does nothing; false leaves the id to the
// caller.
bool FrameOnlineSwitch::OnDeviceCommand(int id)
{
    using Handler = void (*)(CMainFrame&);
    // Lambdas without captures convert to plain function pointers, so the table can be static and
    // the frame is passed at the call. A new command needs an entry here and a case in
    // IsDeviceCommandEnabled, whose default would otherwise keep it disabled.
    static const std::pair<int, Handler> handlers[] = {
        {kCmdOnline, [](CMainFrame& f) { f.devices().OnOnlineMonitoring(); }},
        {kCmdSearchDevices, [](CMainFrame& f) { f.online().OnSearchDevices(); }},
        {kCmdAddDevice, [](CMainFrame& f) { f.online().AddNewDevice(); }},
        {kCmdOmitList, [](CMainFrame& f) { f.online().OnOmitIpAddressList(); }},
        {kCommandLoadAllReceivers, [](CMainFrame& f) { f.loads().OnLoadAllReceivers(); }},
        {kCommandLoadAllWithTransmitters, [](CMainFrame& f) { f.loads().OnLoadAllReceiversAndTransmitters(); }},
        {kCommandLoadSelected, [](CMainFrame& f) { f.loads().OnLoadSelected(); }},
        {kCmdPairingWizard, [](CMainFrame& f) { f.online().OnPairingWizard(); }},
        {kCmdSettingLock, [](CMainFrame& f) { f.online().OnSettingLock(); }},
        {kCommandSystemVersion, [](CMainFrame& f) { f.online().OnSystemVersionInformation(); }},
        {kCmdChannelPlanAdviser, [](CMainFrame& f) { f.online().OnChannelPlanAdviser(); }},
    };
    for (const auto& [command, handler] : handlers) {
        if (command != id)
            continue;
        if (IsDeviceCommandEnabled(id))
            handler(m_frame);
        return true;
    }
    return false;
}

// ---- The online command and the switch ---------------------------------------------

void FrameOnlineSwitch::OnOnlineMonitoring()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Only leaving online mode during a scan needs the question. Going online, or going offline
    // with an idle analyzer, switches at once.
    if (g_online != 0 && m_frame.services().IsAnalyzerScanning(m_frame)) {
        if (ShowMessageBox(QString::fromLatin1(kScanQuestion), QStringLiteral("Spectrum Analyzer"), MsgIconQuestion,
                           MsgButtonsYesNo)
            == 1) {
            // The analyzer alone hears of the offline state now. Instead of switching, this path
            // starts a 100 ms one-shot timer and returns, so the scan gets time to end.
            platform::sendMessage(m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer), WM_ONLINE_STATE_CHANGED, 0,
                                  0);
            m_frame.setOneShotTimer(kTimerWaitScanEnd, 100);
        } else if (m_frame.GetToolBar()) {
            // The user chose to stay online, so the toolbar has to show the online buttons again.
            m_frame.GetToolBar()->ShowOnlineButtons();
        }
        return;
    }
    SwitchOnlineOffline();
}

// Sends the bind message again to each status row that shows one of the receiver's two channels.
// pageRows holds a channel's row per page, with -1 for a page it is not on: with three pages and
// rows 0, -1 and 3, it gets two messages, for row 0 of page 0 and row 3 of page 2. The data
// manager must exist.
void FrameOnlineSwitch::rebindChannels(std::uint32_t receiver)
{
    const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(receiver);
    auto* viewer = dynamic_cast<StatusViewerPane*>(m_frame.GetStatusViewer());
    // A receiver that is no longer registered, or a viewer of another type, leaves nothing to
    // bind.
    if (!r || !viewer)
        return;
    // The second bound keeps the index below kMaxStatusPages even if the page count were larger.
    for (int page = 0; page < g_statusPageCount && page < kMaxStatusPages; ++page)
        for (std::int32_t id : channelIdsOf(*r))
            if (const ChannelRecord* ch = m_frame.devices().GetDataManager()->Devices().FindChannel(id);
                ch && ch->pageRows[page] != -1)
                platform::sendMessage(viewer->PageRowHandle(page, ch->pageRows[page]), WM_BIND_CHANNEL,
                                      platform::WParam(receiver), platform::LParam(id));
}

// Registration always makes the socket window; a device without one is
// skipped so that the later devices are still stopped.
void FrameOnlineSwitch::stopReceiversAndRemoteUnits(bool rebind, bool tellPropertyList)
{
    // The two flags set how much the panes are refreshed per receiver: switchOffline binds the
    // rows again only, StopSocketsAndRefreshPanes also refreshes the channels in the property
    // list, and FinishOffline does neither. Remote units get just the stop.
    for (int i = 0; i < g_receiverCount; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        CMMSocket* socket = m_frame.devices().GetSocketManager()->FindReceiverSocket(address);
        if (!socket)
            continue;
        // The stop goes first, so the rows are bound to a receiver whose link has already been
        // told to end.
        platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
        if (rebind)
            rebindChannels(address);
        if (tellPropertyList)
            if (const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(address))
                for (std::int32_t id : channelIdsOf(*r))
                    platform::sendMessage(m_frame.paneServices().GetPropertyListWnd(),
                                          WM_REFRESH_CHANNEL, platform::WParam(id), 0);
    }
    for (int i = 0; i < g_remoteUnitCount; ++i)
        if (CMMSocket* socket = m_frame.devices().GetSocketManager()->FindZavSocket(g_remoteUnitIps[i]))
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
}

// The two reports are independent: changed base units bring up report 1, address conflicts report
// 2, and both can appear one after the other.
void FrameOnlineSwitch::showDeviceReports()
{
    if (m_frame.devices().GetDataManager()->Devices().IsAnyBaseUnitChanged())
        m_frame.services().ShowDeviceReport(m_frame, 1);
    std::vector<std::uint32_t> conflicts;
    conflicts = m_frame.devices().GetDataManager()->Queues().ConflictAddresses();
    if (!conflicts.empty()) {
        m_frame.services().ShowDeviceReport(m_frame, 2);
        // The report is passed no addresses, so the conflicts are cleared only after it. Without
        // this they would be reported again next time.
        m_frame.devices().GetDataManager()->Queues().ClearConflictAddresses();
    }
}

// Shuts out the receivers on the custom mismatch list, removes those that are not registered and
// shows a single report for them. For a registered receiver, afterSearch adds the device-lost
// display.
void FrameOnlineSwitch::showCustomCheckReport(bool afterSearch)
{
    std::vector<ShellServices::CustomCheckRow> rows;
    for (const CustomMismatchEntry& entry : m_frame.devices().GetDeviceProcessReport().m_customMismatchList) {
        const auto address = std::uint32_t(entry.address);
        CMMSocket* socket = m_frame.devices().GetSocketManager()->FindReceiverSocket(address);
        // Only an entry with a socket gets a row in the report. Its name is read here, before the
        // receiver record may be removed below, and stays empty when there is no record.
        if (socket) {
            platform::sendMessage(socket->handle(), linkmsg::WM_SOCKET_STOP);
            socket->ShutOutForCustomMismatch();
            const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(address);
            rows.push_back({address, r ? platform::ansiFieldToString(r->receiverBlock.name) : QString()});
        }
        if (entry.notRegistered) {
            if (const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(address)) {
                // The channel ids come from the receiver record, so they are copied and the
                // channels removed before the receiver itself goes.
                const auto ids = channelIdsOf(*r);
                m_frame.devices().GetDataManager()->Devices().RemoveChannel(ids[1]);
                m_frame.devices().GetDataManager()->Devices().RemoveChannel(ids[0]);
            }
            m_frame.devices().GetDataManager()->Devices().RemoveReceiver(address);
            m_frame.devices().GetSocketManager()->RemoveReceiverSocket(address);
        } else if (afterSearch) {
            m_frame.devices().ShowDeviceLost(address);
        }
    }
    // By now unregistered receivers are gone from the data, which is why the rows carry their own
    // address and name.
    m_frame.services().ShowCustomCheckReport(m_frame, rows);
}

// Toggles the mode. At location 1 the base units' slots are looked after first; then the flag
// flips and the online branch runs the connection procedure, the search, the reports and the polls
// in that order. A failed procedure or search returns early with g_online back at 0.
void FrameOnlineSwitch::SwitchOnlineOffline()
{
    const platform::Handle toolBar = handleOf(m_frame.GetToolBar());
    if (g_location == 1) {
        if (g_online != 0) {
            // Taken while still online. On the way back, HaveBaseUnitSlotsChanged decides whether
            // the user is asked about saving.
            m_frame.devices().GetDataManager()->Devices().SnapshotBaseUnits();
        } else if (m_frame.devices().GetDataManager()->Devices().HaveBaseUnitSlotsChanged()) {
            const int answer = ShowSaveMessageBox(QString::fromLatin1(kSlotsQuestion), QString::fromLatin1(kProduct),
                                                  MsgButtonsSaveDontSaveCancel);
            // Answer 2 cancels the switch and answer 1 saves first; any other answer goes online
            // without saving.
            bool abort = answer == 2;
            if (answer == 1) {
                // OnFileSave's outcome is read from this flag, so it is cleared before the call. A
                // save the user cancels then aborts the switch just as Cancel does.
                m_frame.settingFiles().SetSaveCancelled(false);
                m_frame.settingFiles().OnFileSave();
                abort = m_frame.settingFiles().SaveCancelled();
            }
            if (abort) {
                // The mode has not been flipped yet, so only the toolbar has to be brought back to
                // offline.
                platform::sendMessage(toolBar, WM_ONLINE_STATE_CHANGED, 0, 0);
                return;
            }
        }
    }

    m_frame.paneServices().closeInPlaceEditor();
    m_frame.panes().channelFeed().selection().Announce({SelectionNotice::From::Frame, kSelClear});

    // Flipped before the work starts, so code called from here on sees the new mode. An exit that
    // fails to go online must therefore set it back to 0.
    g_online = g_online ? 0 : 1;
    if (g_online) {
        // Only the recorder form gets state 2, ahead of the connection; state 1 follows with the
        // other panes once the procedure has been accepted.
        platform::sendMessage(m_frame.devices().GetRecorderFormWnd(), WM_ONLINE_STATE_CHANGED, 2, 0);
        // The report is read again after the search, so results of an earlier run must not remain
        // in it.
        m_frame.devices().GetDeviceProcessReport().Reset();
        g_devicesConnected = 1;
        if (RunOnlineProc(m_frame.devices(), &m_frame) != QDialog::Accepted) {
            g_devicesConnected = 0;
            g_online = 0;
            return;
        }
        m_frame.devices().SetStatusPolling(0);
        tellOnlineState({toolBar, m_frame.devices().GetDeviceListWnd(), m_frame.devices().GetStatusViewerWnd(),
                         m_frame.paneServices().PaneHandle(pane::MessageLog),
                         m_frame.paneServices().GetAlertViewerWnd(), m_frame.devices().GetRecorderFormWnd(),
                         m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer),
                         m_frame.paneServices().GetPropertyListWnd()},
                        1);
        // The flag is up exactly while the search runs. The second argument is 0 for this search
        // and 1 for the one in OnSearchDevices.
        g_deviceProcessRunning = 1;
        const bool found = m_frame.services().RunDeviceSearch(m_frame, 0);
        g_deviceProcessRunning = 0;
        // A search that did not succeed and one without available receivers end alike. The panes
        // were told 1 just above, so they now have to be told 0.
        if (!found || !m_frame.devices().GetDeviceProcessReport().m_receiversAvailable) {
            g_online = 0;
            g_devicesConnected = 0;
            StopSocketsAndRefreshPanes();
            platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_RESTART_MONITORING);
            return;
        }
        // The mismatch report takes precedence; base unit changes and address conflicts are shown
        // only when no mismatch was found.
        if (m_frame.devices().GetDeviceProcessReport().m_customMismatchFound)
            showCustomCheckReport(false);
        else
            showDeviceReports();

        // g_online is tested on each pass, so the polls end as soon as something clears it during
        // the loop. A unit without a socket or with a lost link is reported to the device list
        // instead of being polled.
        for (int i = 0; i < g_baseUnitCount && g_online; ++i) {
            const std::uint32_t address = g_baseUnitIps[i];
            CMMSocket* socket = m_frame.devices().GetSocketManager()->FindZqSocket(address);
            if (!socket || socket->state.linkLost)
                platform::sendMessage(m_frame.devices().GetDeviceListWnd(), linkmsg::WM_ZQ_CONNECTION, 1,
                                      platform::LParam(address));
            else
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_ZQ, 1, 0);
        }
        // Unlike the loops for base units and remote units, this one runs to its end even if
        // g_online falls: only the polls and lost-link notices depend on it, not the row binding
        // and cell refresh.
        for (int i = 0; i < g_receiverCount; ++i) {
            const std::uint32_t address = g_receiverIps[i];
            CMMSocket* socket = m_frame.devices().GetSocketManager()->FindReceiverSocket(address);
            if (!socket)
                continue;
            // Both states are read before messages go out, so the whole pass works with the same
            // values. A receiver that is lost but has its custom setting confirmed, for example,
            // gets the lost notice and a property list refresh, but no poll and no row binding.
            const bool lost = socket->state.linkLost;
            const bool customOk = socket->state.customSettingOk != 0;
            if (g_online) {
                if (lost)
                    platform::sendMessage(m_frame.devices().GetDeviceListWnd(), linkmsg::WM_RECEIVER_CONNECTION, 1,
                                          platform::LParam(address));
                else if (customOk)
                    platform::sendMessage(socket->handle(), linkmsg::WM_POLL_RECEIVER, 1, 0);
            }
            if (!lost && customOk)
                rebindChannels(address);
            if (customOk)
                if (const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(address))
                    for (std::int32_t id : channelIdsOf(*r))
                        platform::sendMessage(m_frame.paneServices().GetPropertyListWnd(),
                                              WM_REFRESH_CHANNEL, platform::WParam(id), 0);
        }
        for (int i = 0; i < g_remoteUnitCount && g_online; ++i) {
            const std::uint32_t address = g_remoteUnitIps[i];
            CMMSocket* socket = m_frame.devices().GetSocketManager()->FindZavSocket(address);
            if (!socket || socket->state.linkLost)
                platform::sendMessage(m_frame.devices().GetDeviceListWnd(), linkmsg::WM_ZAV_CONNECTION, 1,
                                      platform::LParam(address));
            else
                platform::sendMessage(socket->handle(), linkmsg::WM_POLL_ZAV, 1, 0);
        }
        platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_RESTART_MONITORING);
        // Lowered only here, so the flag covers everything from the connection procedure to the
        // last poll.
        g_devicesConnected = 0;
    } else {
        switchOffline();
    }
    // Reached after a switch in either direction, but not after the early returns above.
    platform::sendMessage(m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer), linkmsg::WM_DEVICE_LIST_CHANGED, 0,
                          0);
    redrawAll();
}

// Expects g_online to be 0 already, as SwitchOnlineOffline leaves it, and a data manager and
// socket manager to exist.
void FrameOnlineSwitch::switchOffline()
{
    const platform::Handle toolBar = handleOf(m_frame.GetToolBar());
    // The shown transmitter texts become the channels' names before the links stop.
    if (DeviceListPane* list = m_frame.paneServices().DeviceList())
        list->StoreTransmitterNames();
    g_deviceProcedureGaveUp = 0;
    // The rows are bound again, but the property list is not refreshed channel by channel; it gets
    // the offline state below instead.
    stopReceiversAndRemoteUnits(true, false);
    // No status follows the stop, so the property list re-applies its cell rules now.
    tellOnlineState({toolBar, m_frame.devices().GetDeviceListWnd(), m_frame.devices().GetStatusViewerWnd(),
                     m_frame.paneServices().GetPropertyListWnd()},
                    0);
    // Sent after the viewer has been told state 0, so that it redraws as offline.
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    tellOnlineState({m_frame.paneServices().PaneHandle(pane::MessageLog),
                     m_frame.paneServices().GetAlertViewerWnd(), m_frame.devices().GetRecorderFormWnd(),
                     m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer)},
                    0);
    sendLogMessage(m_frame.devices().GetMessageLogWnd(), QString::fromLatin1(kProduct),
                   QString::fromLatin1(kOfflineFinished));
}

// The way back when going online or searching fails. Unlike switchOffline it stores no transmitter
// names and logs nothing, but it refreshes each receiver's channels in the property list. It
// leaves g_online alone, so callers clear it first.
void FrameOnlineSwitch::StopSocketsAndRefreshPanes()
{
    g_deviceProcedureGaveUp = 0;
    stopReceiversAndRemoteUnits(true, true);
    tellOnlineState({handleOf(m_frame.GetToolBar()), m_frame.devices().GetDeviceListWnd(),
                     m_frame.paneServices().PaneHandle(pane::MessageLog), m_frame.paneServices().GetAlertViewerWnd(),
                     m_frame.devices().GetStatusViewerWnd()},
                    0);
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    redrawAll();
}

void FrameOnlineSwitch::TakeOffline()
{
    // Cleared before the messages go out, so a pane that reads the flag while handling them
    // already sees offline.
    g_online = 0;
    StopSocketsAndRefreshPanes();
}

// The restart's way offline. It binds no rows, tells the property list nothing and asks for no
// full redraw, but like switchOffline it logs the end of the change.
void FrameOnlineSwitch::FinishOffline()
{
    g_deviceProcedureGaveUp = 0;
    stopReceiversAndRemoteUnits(false, false);
    tellOnlineState(
        {handleOf(m_frame.GetToolBar()), m_frame.devices().GetDeviceListWnd(), m_frame.devices().GetStatusViewerWnd()},
        0);
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    tellOnlineState({m_frame.paneServices().PaneHandle(pane::MessageLog), m_frame.paneServices().GetAlertViewerWnd(),
                     m_frame.devices().GetRecorderFormWnd(), m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer)},
                    0);
    sendLogMessage(m_frame.devices().GetMessageLogWnd(), QString::fromLatin1(kProduct),
                   QString::fromLatin1(kOfflineFinished));
}

// ---- Search and add ----------------------------------------------------------------

void FrameOnlineSwitch::OnSearchDevices()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Polling is off during the search and is switched on again only on success; a failure takes
    // the program offline instead.
    m_frame.devices().SetStatusPolling(0);
    m_frame.devices().GetDeviceProcessReport().Reset();
    // The recorder form gets this message on both sides of the search, whatever the search
    // returns.
    platform::sendMessage(m_frame.devices().GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED, 0, 0);
    g_deviceProcessRunning = 1;
    const bool found = m_frame.services().RunDeviceSearch(m_frame, 1);
    g_deviceProcessRunning = 0;
    platform::sendMessage(m_frame.devices().GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED, 0, 0);

    if (found && m_frame.devices().GetDeviceProcessReport().m_receiversAvailable) {
        if (m_frame.devices().GetDeviceProcessReport().m_customMismatchFound) {
            showCustomCheckReport(true);
        } else {
            // Listeners are activated only for receivers with a live link and a confirmed custom
            // setting. Once a mismatch has been found this step is skipped for all receivers, and
            // the report is shown in its place.
            for (int i = 0; i < g_receiverCount; ++i) {
                CMMSocket* socket = m_frame.devices().GetSocketManager()->FindReceiverSocket(g_receiverIps[i]);
                if (socket && !socket->state.linkLost && socket->customSettingConfirmed())
                    for (platform::Handle listener : socket->listeners())
                        platform::sendMessage(listener, WM_CHANNEL_ACTIVATED, 0, 0);
            }
        }
        m_frame.devices().SetStatusPolling(1);
    } else {
        g_online = 0;
        g_devicesConnected = 0;
        StopSocketsAndRefreshPanes();
    }
    // Needed on both outcomes, since the search stopped the polling or the failure changed the
    // mode.
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_RESTART_MONITORING);
}

void FrameOnlineSwitch::AddNewDevice()
{
    auto* analyzer = dynamic_cast<SpectrumAnalyzerPane*>(m_frame.paneWindow(pane::SpectrumAnalyzer));
    // The scan is paused for the whole add and resumed at the end even when the add fails, so an
    // early return must not be put in between.
    if (analyzer)
        analyzer->PauseScan(true);
    m_frame.paneServices().closeInPlaceEditor();
    m_frame.devices().GetDeviceProcessReport().Reset();
    if (m_frame.services().RunDeviceAdd(m_frame)) {
        if (m_frame.devices().GetDeviceProcessReport().m_customMismatchFound
            && m_frame.devices().GetDeviceProcessReport().m_receiversAvailable)
            showCustomCheckReport(false);
        else
            showDeviceReports();
        // The recorder form and the status viewer are told only after a successful add, once the
        // reports have been closed or skipped.
        platform::sendMessage(m_frame.devices().GetRecorderFormWnd(), WM_RECORDER_DEVICES_ADDED, 0, 0);
        platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_RESTART_MONITORING);
    }
    if (analyzer)
        analyzer->ResumeScan();
}

void FrameOnlineSwitch::OnOmitIpAddressList()
{
    m_frame.paneServices().closeInPlaceEditor();
    m_frame.services().RunOmitList(m_frame);
}

// ---- Pairing, lock, version query, adviser -----------------------------------------

void FrameOnlineSwitch::OnPairingWizard()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Up exactly while the wizard runs; a return added in between would leave it set.
    g_pairingWizardRunning = 1;
    m_frame.services().RunPairingWizard(m_frame);
    g_pairingWizardRunning = 0;
}

// With the lock off, the lock dialog opens directly. With it on, the password has to match first:
// a cancelled entry ends silently, a wrong one brings up a message, and neither reaches the
// dialog.
void FrameOnlineSwitch::OnSettingLock()
{
    m_frame.paneServices().closeInPlaceEditor();
    if (g_settingLockOn == 0) {
        m_frame.services().RunSettingLock(m_frame);
        return;
    }
    QString typed;
    if (!m_frame.services().RunSettingLockAccess(m_frame, typed))
        return;
    if (lockPasswordMatches(typed)) {
        m_frame.services().RunSettingLock(m_frame);
        return;
    }
    ShowMessageBox(QString::fromLatin1(kWrongPassword), QString::fromLatin1(kProduct), MsgIconInformation,
                   MsgButtonsOk);
}

void FrameOnlineSwitch::OnSystemVersionInformation()
{
    m_frame.paneServices().closeInPlaceEditor();
    m_frame.devices().SetStatusPolling(0);
    // The query sets and clears its running flags and restarts the polling.
    RunSystemVersionQuery(m_frame.devices(), &m_frame);
}

void FrameOnlineSwitch::OnChannelPlanAdviser()
{
    CDataManager* data = m_frame.devices().GetDataManager();
    // The channel plan, the parameters and the spectrum points all come from the data manager, so
    // without one the command does nothing.
    if (!data)
        return;
    m_frame.paneServices().closeInPlaceEditor();
    // The wizard works on the region's parameter tables and the registered receivers.
    CpaParameterDatabase params(m_frame.channelPlan().GetCpaPresetDatabase(), &data->ChannelPlan(),
                                {platform::programFolder(), g_cpaTargetDbPath, g_cpaTvChannelDbPath, g_cpaScanDbPath,
                                 g_location},
                                m_frame.devices().modelHost());
    // Handed over before the resets, so that it is in place when the Receivers kind is reset.
    params.setDataManager(data);
    params.Reset(CpaParameterKind::TargetBand);
    params.Reset(CpaParameterKind::TvChannel);
    params.Reset(CpaParameterKind::ScanParameter);
    params.Reset(CpaParameterKind::Receivers);

    CChannelPlanAdvisor::Services services;
    services.analyzer = m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer);
    // The display setting is looked up at each call instead of being captured, and a missing one
    // is skipped. The recommended sets are rebuilt before the display is switched, so turning it
    // on shows current sets.
    services.setRecommendedGpChDisplay = [this](bool on) {
        if (GpChDisplaySetting* display = m_frame.channelPlan().GetGpChDisplaySet()) {
            display->RebuildRecommendedSets();
            display->SetEnabled(on ? 1 : 0);
        }
    };
    services.deviceFrame = &m_frame.devices();
    services.propertyList = m_frame.paneServices().GetPropertyListWnd();
    services.spectrumPoints = PlanSpectrumPoints(data->ChannelPlan(), *data);
    services.model.rfLevelUnit = g_rfLevelUnit;
    // services is moved from here, so it must be complete by this line. params is declared earlier
    // and therefore outlives the wizard.
    CChannelPlanAdvisor wizard(params, m_frame.channelPlan().GetCpaPresetDatabase(), std::move(services), &m_frame);
    // Scan data reach the wizard while it is open.
    m_frame.devices().linkHost().setSpectrumSink(
        [&wizard](std::span<const std::uint8_t> packet, std::uint32_t address) { wizard.OnSpectrumData(packet, address); });
    platform::ModalSeam::exec(wizard);
    // The sink refers to the local wizard, so it is removed before the wizard goes out of scope;
    // otherwise the next packet would reach a destroyed object.
    m_frame.devices().linkHost().setSpectrumSink({});
}
