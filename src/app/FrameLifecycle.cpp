/*
 * Closes the main frame, takes its parts down in a fixed order and can start the program again.
 * OnClose asks the user, exports the settings list, stores the arrangement while the docks still
 * exist and then hands over to Destroy, which a latch lets run only once. RestartProgram puts the
 * same questions without heeding the answers, raises the forced flag, launches the new instance
 * and ends in the frame's close(). The created flag decides whether window arrangement and view
 * settings are stored at all.
 */
#include "app/FrameLifecycle.h"

#include "app/DezodazizevedarApp.h"
#include "app/FrameDevices.h"
#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ShellGlobals.h"
#include "app/ShellServices.h"
#include "app/WindowPlacement.h"
#include "config/Config.h"
#include "controls/SaveFailure.h"
#include "devices/StatusPageTarget.h"
#include "platform/AppProfile.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "proplist/PropertyListMessages.h"
#include "status/StatusPartners.h"

#include <QStringList>

// A repeat call after Destroy returns true and does nothing more. False comes only from a refusal
// by the user, and then nothing has been exported, stored or destroyed.
bool FrameLifecycle::OnClose()
{
    if (m_destroyed)
        return true;
    m_frame.channelPlan().CloseChannelPlanConnection();
    if (!m_forcedClose) {
        g_abortStartup = 1;
        // Asked even while a procedure gave up, so the configuration can be saved.
        if (!userAllowsClose()) {
            g_abortStartup = 0;
            return false;
        }
    }

    // The settings-list export reads the grid: it must hold every channel, not only the shown page's.
    int visiblePage = 0;
    // A viewer with neither interface, or no viewer at all, leaves the index at 0, and then no
    // rebuild is sent.
    if (const auto* pages = dynamic_cast<const StatusPages*>(m_frame.GetStatusViewer()))
        visiblePage = pages->VisiblePageIndex();
    else if (const auto* target = dynamic_cast<const StatusPageTarget*>(m_frame.GetStatusViewer()))
        visiblePage = target->GetVisiblePageIndex();
    if (visiblePage != 0)
        platform::sendMessage(m_frame.paneServices().GetPropertyListWnd(), WM_REBUILD_PROPERTY_LIST, 0, 0);
    m_frame.services().ExportSettingList(m_frame);
    // An aborted start keeps the stored arrangement and placement.
    if (m_created)
        saveArrangement();
    Destroy();
    return true;
}

void FrameLifecycle::saveArrangement() const
{
    platform::AppProfile profile;
    profile.writeBinary(QString::fromLatin1(kProfileCommandBarsSection), QStringLiteral("State"), QByteArray());
    // The 1 is the state's version number: QMainWindow::restoreState rejects a state saved under
    // another one, so the saving and restoring sides must change together.
    profile.writeBinary(QString::fromLatin1(kProfileNormalLayoutSection), QStringLiteral("State"),
                        m_frame.saveState(1));
    WindowPlacement placement;
    placement.showCmd = m_frame.isMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    // The normal geometry is the rectangle a maximized window returns to, so a maximized frame
    // stores its restored size. The current geometry stands in when Qt reports no valid one.
    placement.normal = m_frame.normalGeometry().isValid() ? m_frame.normalGeometry() : m_frame.geometry();
    profile.writeBinary(QString::fromLatin1(kProfileSettingsSection), QString::fromLatin1(kProfileWindowPositionEntry),
                        placement.toBytes());
}

// The first refusal ends the questioning, so later panes and the settings file are not asked. A
// recorder pane that does not exist counts as consent.
bool FrameLifecycle::userAllowsClose()
{
    const FramePaneServices& panes = m_frame.paneServices();
    if (RecorderPane* files = panes.Recorder(pane::ReDodevEduvadad); files && !files->QueryClose())
        return false;
    if (RecorderPane* live = panes.Recorder(pane::ZuRadavOrevize)) {
        // Mode 2 holds only for this query and is reset to 0 before the answer is examined, so a
        // refusal does not leave the pane in it.
        live->SetCloseMode(2);
        const bool ok = live->QueryClose();
        live->SetCloseMode(0);
        if (!ok)
            return false;
    }
    return m_frame.settingFiles().QuerySaveSettingFile();
}

void FrameLifecycle::Destroy()
{
    if (m_destroyed)
        return;
    // Set before the teardown begins, so a call that comes back in while the panes go returns at
    // once.
    m_destroyed = true;
    for (int id : {kTimerScreenSaver, kTimerGoOnline, kTimerAutoLoad, kTimerWaitScanEnd, kTimerTick,
                   kTimerReadSettingFile, kTimerRefresh})
        m_frame.stopTimer(id);

    // Has to come before destroyPaneWindows, while the panes still exist.
    if (m_created)
        m_frame.panes().StoreSimpleViewSettings();
    m_frame.panes().destroyPaneWindows();

    m_frame.devices().Destroy();
    m_frame.channelPlan().DestroyGpChDisplaySet(); // after the tree that consults it

    if (m_created && !m_frame.panes().KeepsNormalLayout())
        m_frame.panes().SaveDockingLayout(false);
    WriteIniKeys(configFilePathIn(m_frame.folders().programFolder()),
                 {{QString::fromLatin1(ConfigKey::General), QString::fromLatin1(ConfigKey::MainDisplay),
                   QString::number(g_mainDisplay)}});

    if (auto* app = CDezodazizevedarApp::instance()) {
        app->SetNoAccelerators(true);
        app->ExitInstance();
    }
}

void FrameLifecycle::RestartProgram()
{
    g_restartPending = 1;
    m_frame.online().FinishOffline();
    m_frame.channelPlan().CloseChannelPlanConnection();
    // Lets the close() at the end pass without putting the questions a second time.
    m_forcedClose = true;
    g_abortStartup = 1;
    // The answers do not stop the restart; they only let the user save.
    const FramePaneServices& panes = m_frame.paneServices();
    if (RecorderPane* files = panes.Recorder(pane::ReDodevEduvadad))
        files->QueryClose();
    if (RecorderPane* live = panes.Recorder(pane::ZuRadavOrevize))
        live->QueryClose();
    m_frame.settingFiles().QuerySaveSettingFile();
    // Released before the new process starts, which would otherwise find this instance still
    // holding the mutex.
    if (g_instanceMutex)
        g_instanceMutex->release();
    platform::pumpMessages();
    platform::restartProgram(QStringList()); // a plain start: no settings file
    platform::pumpMessages();
    m_frame.close();
}
