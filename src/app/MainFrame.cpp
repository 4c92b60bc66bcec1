/*
 * Builds the main window, passes its commands, timers and window events to the parts that handle
 * them, and takes it down again. The constructor resets the global device state and makes the
 * device side and the channel plan; Create() must then run to add the view, menu, panes and
 * definitions. Until Create() marks the lifecycle as created, the show and theme handlers hold
 * back their refresh timers. Commands are offered to the panes first, then to the online part, and
 * last to the switch here. Delayed work comes back through onTimer(), and closing goes through the
 * lifecycle, which can refuse it.
 */
#include "app/MainFrame.h"

#include "app/ChildView.h"
#include "app/DezodazizevedarApp.h"
#include "app/DockPane.h"
#include "app/MainMenuBar.h"
#include "model/GpChDisplaySetting.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ProgramLinkHost.h"
#include "app/ProgramModelHost.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramPropertyListServices.h"
#include "app/ProgramShellServices.h"
#include "app/PropertyWindowHost.h"
#include "app/SettingLockAccess.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "chplan/RecommendedSummary.h"
#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SaveFailure.h"
#include "devconfig/PairingTable.h"
#include "devices/ProcedureFlags.h"
#include "devices/StatusPageTarget.h"
#include "devices/SystemVersionInfo.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbError.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "platform/AppProfile.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"
#include "platform/SingleInstance.h"
#include "platform/TimerService.h"
#include "platform/Xml.h"
#include "proplist/PropertyListMessages.h"
#include "model/StatusPageCount.h"
#include "status/StatusPartners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

} // namespace

// The plan lives inside the data manager, so the result is null while there is no data manager,
// and callers have to allow for that.
ChannelPlanTree* CMainFrame::GetChannelPlan() const
{
    CDataManager* data = m_devices->GetDataManager();
    return data ? &data->ChannelPlan() : nullptr;
}

// A null argument is replaced by the program's own object, so later code uses both pointers
// without checking. The parts that take the frame in their member initialisers are built before
// this body runs, when m_devices and m_channelPlan are still null.
CMainFrame::CMainFrame(std::unique_ptr<ShellServices> services, std::unique_ptr<PaneFactory> factory)
    : m_services(services ? std::move(services) : std::make_unique<ProgramShellServices>()),
      m_factory(factory ? std::move(factory) : std::make_unique<ProgramPaneFactory>())
{
    m_devices = std::make_unique<FrameDevices>(*this);
    // These services become the instance that XListFrameServices::instance() returns; the
    // destructor withdraws them.
    XListFrameServices::install(&m_paneServices);

    // No device is registered and nothing runs yet.
    ClearDeviceAddresses();
    // The flags are globals and outlive a frame, so a second frame in the same process would
    // otherwise start with the first one's online or busy state.
    g_nextChannelId = 0;
    g_online = 0;
    g_loadingSettings = 0;
    g_busy = 0;
    ResetProcedureFlags();
    g_abortStartup = 0;
    ClearPairingTable();

    // Must come after m_devices is made, because the channel plan takes that object's model host.
    m_channelPlan = std::make_unique<FrameChannelPlan>(*this, m_devices->modelHost());

    // The stamp is filled first because the last two version bytes are taken from it. A month up
    // to 12 and a day up to 31 fit in a byte without loss.
    g_buildStamp = BuildStamp{};
    g_programVersion[0] = 4;
    g_programVersion[1] = 51;
    g_programVersion[2] = std::uint8_t(g_buildStamp.month);
    g_programVersion[3] = std::uint8_t(g_buildStamp.day);

    setObjectName(QStringLiteral("XTPMainFrame"));
    resize(FramePlacement::kInitialSize);
    setMinimumSize(FramePlacement::kMinimumTrackSize);
    // Without tracking, Qt delivers mouse moves only while a button is held, so mouseMoveEvent()
    // hears of drags and not of plain pointer movement.
    setMouseTracking(false);
}

CMainFrame::~CMainFrame()
{
    // If another frame has installed its own services since, they are left in place.
    if (XListFrameServices::instance() == &m_paneServices)
        XListFrameServices::install(nullptr);
    // A frame that was created but not yet destroyed goes through Destroy() here, while its parts
    // still exist.
    if (m_lifecycle.IsCreated() && !m_lifecycle.IsDestroyed())
        m_lifecycle.Destroy();
    // Done while this class is still whole: by the time a base destructor runs, the members are
    // gone and onMessage() is no longer this override.
    closeHandle();
}

// The steps build on each other: the definitions and the channel plan are loaded before the panes
// are made, and pane handles are asked for only afterwards. Both returns give true, so a caller
// learns of a cancelled start from g_abortStartup and not from the result.
bool CMainFrame::Create()
{
    // setCentralWidget() hands the view to Qt's ownership, so m_view is a plain pointer that is
    // not deleted here.
    m_view = new CChildView(*m_factory, this);
    setCentralWidget(m_view);
    m_mainMenu = new MainMenuBar(*this, *menuBar());

    m_statusText = new QLabel(QStringLiteral("Information"), this);
    m_statusText->setFont(FramePanes::paneFont());
    statusBar()->addWidget(m_statusText, 1);

    m_devices->CreateDefinitions(m_folders.programFolder());
    m_channelPlan->Load();

    setWindowTitle(QString::fromLatin1(kProductName));

    m_panes.createPanes();
    // Has to follow createPanes(), since it passes on the handles of two panes.
    m_channelPlan->GetGpChDisplaySet()->setNoticeTargets(m_paneServices.PaneHandle(pane::StatusViewer),
                                                         m_paneServices.PaneHandle(pane::PropertyList));

    m_devices->GetDefinitions()->LoadRuvDefinitions();
    m_devices->GetDefinitions()->ReadOqbFile();

    m_progress = m_factory->CreateSettingChangeProgress(this);

    // Start-up options; a cancel ends the program before anything is shown.
    const int mode = g_openFileAtStart ? 1 : 0;
    // Each mode has its own "fixed" flag that skips the dialog. With g_openFileAtStart set and
    // g_startupVevFixed at 1, mode is 1, fixed is true and RunStartupOptions() is not called.
    const bool fixed = mode == 0 ? g_startupExeFixed != 0 : g_startupVevFixed != 0;
    if (!fixed && !m_services->RunStartupOptions(*this, mode)) {
        // The early return leaves out MarkCreated(), the docking layout and all the timers below.
        g_abortStartup = 1;
        m_lifecycle.SetForcedClose(true); // nothing to ask yet
        close();
        return true;
    }
    // Going online directly here would run before the docking layout is loaded and the frame is
    // marked as created, so it is left to a timer.
    if (mode == 0 && g_startupExeMode == 1)
        setOneShotTimer(kTimerGoOnline, 1000);
    // Other values of g_startupVevMode load nothing. onTimer() chooses between the two loads and
    // waits until start-up is done.
    if (mode == 1 && (g_startupVevMode == 1 || g_startupVevMode == 2))
        setOneShotTimer(kTimerAutoLoad, 1000);

    GetToolBar()->ApplyMainDisplay();
    m_panes.LoadDockingLayout(false);

    m_panes.PlaceSimpleViewAtStart();

    m_channelPlan->DetectCustomPlan();
    m_options.RenameLoadMenuForRegion();

    // Uses the same clock that onTimer() passes in later, so the first blink interval counts from
    // here.
    m_statusShell.blinkPhases().reset(timerService().now());
    setOneShotTimer(kTimerTick, kBlinkTickMs);

    // Each pane gets its display settings by the same message, with its own value as the last
    // parameter. The recorder and the simple status view are looked up first and passed over when
    // they are absent.
    platform::sendMessage(m_paneServices.PaneHandle(pane::DeviceList), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.deviceList);
    platform::sendMessage(m_paneServices.PaneHandle(pane::PropertyList), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.propertyList);
    platform::sendMessage(handleOf(GetStatusViewer()), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.statusViewer());
    if (RecorderPane* live = m_paneServices.Recorder(pane::ZuRadavOrevize))
        platform::sendMessage(live->ChartHandle(), WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.zuRadavOrevize);
    if (SimpleStatusViewPane* ssv = m_paneServices.SimpleStatusView())
        platform::sendMessage(ssv->FormHandle(), WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.simpleStatusViewer());

    // From here on changeEvent() and showEvent() may set the refresh timer, so this waits until
    // the panes and the layout are in place.
    m_lifecycle.MarkCreated();
    m_statusShell.UpdateBlinkTick();
    return true;
}

// Null until Create() has made the view; refresh() checks for that.
QWidget* CMainFrame::GetStatusViewer() const
{
    return m_view ? m_view->statusViewer() : nullptr;
}

// The first taker wins: an id claimed by the panes or the online part does not reach the switch.
// An id nobody knows is ignored without a message.
void CMainFrame::OnCommand(int id)
{
    if (m_panes.OnViewCommand(id))
        return;
    if (m_online.OnDeviceCommand(id))
        return;
    switch (id) {
    case 38014:
        // With another main display the command still counts as handled but does nothing.
        if (g_mainDisplay == 0)
            m_panes.OnViewStatusViewer();
        return;
    case kCmdDefaultSizeAndLayout:
        m_panes.OnDefaultSizeAndLayout();
        return;
    case kCmdVersionInformation:
        if (auto* app = CDezodazizevedarApp::instance())
            app->OnVersionInformation();
        return;
    case kCmdExit:
        close();
        return;
    case kCmdReceiverChLabelSettings:
        m_options.OnReceiverChLabelSettings();
        return;
    case kCmdGpChDisplaySetting:
        m_options.OnGpChDisplaySetting();
        return;
    case kCmdDisplaySettings:
        m_options.OnDisplaySettings();
        return;
    case kCmdOtherSettings:
        m_options.OnOtherSettings();
        return;
    case kCmdStartupSettings:
        m_options.OnStartupSettings();
        return;
    case kCmdRegionSetting:
        // The region can be changed only while offline; online the command is dropped.
        if (g_online == 0)
            m_options.OnRegionSetting();
        return;
    case kCmdLinkToMessageLog:
        m_options.OnLinkToMessageLog();
        return;
    case kCmdFileNew:
    case kCmdFileOpen:
    case kCmdFileSave:
    case kCmdFileSaveAs:
        // Checked again here because a command can come from an accelerator as well as from the
        // menu.
        if (!m_settingFiles.IsFileCommandEnabled(id))
            return;
        if (id == kCmdFileNew)
            m_settingFiles.OnFileNew();
        else if (id == kCmdFileOpen)
            m_settingFiles.OnFileOpen();
        else if (id == kCmdFileSave)
            m_settingFiles.OnFileSave();
        else
            m_settingFiles.OnFileSaveAs();
        return;
    default:
        return;
    }
}

// ---- Timers and messages -----------------------------------------------------------

platform::Result CMainFrame::onMessage(platform::Message& message)
{
    // Takes the same way as the window's close button, through closeEvent(), so the lifecycle can
    // still refuse.
    if (message.id == platform::WM_CLOSE) {
        close();
        return 0;
    }
    // Runs as the menu command would, so the search has one entry point for both.
    if (message.id == WM_SEARCH_DEVICES) {
        m_online.OnDeviceCommand(kCmdSearchDevices);
        return 0;
    }
    return 0;
}

// The timers set in this class are one-shot, so a case that has to go on waiting sets its own
// timer again.
void CMainFrame::onTimer(int id)
{
    // Whatever timer fires, the blink phases advance at most once per 500 ms.
    m_statusShell.blinkPhases().onTimer(timerService().now());
    switch (id) {
    case kTimerScreenSaver:
        refresh();
        break;
    case kTimerGoOnline:
        m_online.OnOnlineMonitoring();
        break;
    case kTimerAutoLoad:
        // Looks again every 100 ms until start-up is done. If that happens 250 ms after the first
        // firing, the checks at 0, 100 and 200 ms only set the timer again and the one at 300 ms
        // starts the load.
        if (g_startupDone != 1) {
            setOneShotTimer(kTimerAutoLoad, 100);
        } else if (g_startupVevMode == 1) {
            m_loads.OnLoadAllReceivers();
        } else if (g_startupVevMode == 2) {
            m_loads.OnLoadAllReceiversAndTransmitters();
        }
        break;
    case kTimerWaitScanEnd:
        // The switch must not run during a scan, so this polls every 100 ms until the analyzer
        // reports that it has stopped.
        if (m_services->IsAnalyzerScanning(*this))
            setOneShotTimer(kTimerWaitScanEnd, 100);
        else
            m_online.SwitchOnlineOffline();
        break;
    case kTimerReadSettingFile:
        m_settingFiles.runDeferredRead();
        break;
    case kTimerRefresh:
        refresh();
        break;
    case kTimerTick:
        // Set again for the next advance; stopped if offline by a way that did not say so.
        m_statusShell.UpdateBlinkTick();
        break;
    default:
        break;
    }
}

void CMainFrame::refresh()
{
    // Panes without a window yet are skipped. update() only queues a repaint, so repeated calls
    // before the next paint are merged.
    for (int id : {pane::DeviceList, pane::MessageLog})
        if (QWidget* w = paneWindow(id))
            w->update();
    if (QWidget* sv = GetStatusViewer())
        sv->update();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Such events can also arrive while the window is being built or torn down; the lifecycle
    // check keeps them from setting a timer then.
    if (m_lifecycle.IsCreated() && !m_lifecycle.IsDestroyed()
        && (event->type() == QEvent::ThemeChange || event->type() == QEvent::PaletteChange))
        setOneShotTimer(kTimerRefresh, 500);
    // Framed by then, whether or not the window manager moved the window.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        m_placement.Framed();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_placement.Shown();
    // A show before creation is finished leaves m_shown false, so the floating panes are still
    // shown again at the first show after it.
    if (!m_lifecycle.IsCreated() || m_lifecycle.IsDestroyed())
        return;
    setOneShotTimer(kTimerRefresh, 500);
    // The layout showed the floating panes before the frame: a window
    // manager keeps them above it only once they are shown after it.
    if (!std::exchange(m_shown, true))
        QMetaObject::invokeMethod(this, [this] { m_panes.ShowFloatingPanesAgain(); }, Qt::QueuedConnection);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_placement.Framed();
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    // The frame has nothing of its own to type into, so focus goes to the view; before Create()
    // there is none.
    if (m_view)
        m_view->setFocus();
}

// ---- Close, destroy and restart -----------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open, so the exit command, WM_CLOSE and the window's
    // own button all depend on this answer.
    if (m_lifecycle.OnClose())
        event->accept();
    else
        event->ignore();
}

void CMainFrame::BringToFront()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    // A minimised frame is restored even with a dialog open, but it is raised and activated only
    // without one, so that it does not take the front place from the dialog.
    if (isMinimized())
        showNormal();
    if (!QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event)
{
    QMainWindow::mouseMoveEvent(event);
    m_panes.onMouseMove(event);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event)
{
    QMainWindow::mouseReleaseEvent(event);
    m_panes.onMouseRelease();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only the simple status viewer's dock gets special treatment; other watched objects fall
    // through to the base class.
    if (watched == dock(pane::SimpleStatusViewer)) {
        // A press on the maximised floating simple status viewer starts our own drag
        // instead of the docking framework's.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Returning true swallows the press. If the panes decline the drag, the press goes on
            // to the dock as usual. Global coordinates are used because the dock floats apart from
            // the frame.
            if (me->button() == Qt::LeftButton && m_panes.BeginSimpleStatusViewDrag(me->globalPosition().toPoint()))
                return true;
        }
        // Only observed, not swallowed: the dock still has to handle its own move or resize.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_panes.FollowSimpleViewPlace();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The frame's services to the panes: their windows, what the frame asks of
// them for the others, its folders, pane rectangles and the open popup menu.
