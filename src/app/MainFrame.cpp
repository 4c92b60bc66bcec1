#include "app/MainFrame.h"

#include "app/ChildView.h"
#include "app/DezodazizevedarApp.h"
#include "app/DockPane.h"
#include "app/MainMenuBar.h"
#include "app/OptGpChDisplaySet.h"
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
#include "platform/ScreenFit.h"
#include "platform/SingleInstance.h"
#include "platform/TimerService.h"
#include "platform/Xml.h"
#include "proplist/PropertyListMessages.h"
#include "status/StatusPageCount.h"
#include "status/StatusPartners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cstring>

namespace {

// "(x,y)" of the simple status viewer's stored corners.
bool parsePoint(const QString& text, QPoint& out)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('(')) || !t.endsWith(QLatin1Char(')')))
        return false;
    const QStringList parts = t.mid(1, t.size() - 2).split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX);
    const int y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY)
        return false;
    out = QPoint(x, y);
    return true;
}

} // namespace

ChannelPlanTree* CMainFrame::GetChannelPlan() const
{
    return m_dataManager ? &m_dataManager->ChannelPlan() : nullptr;
}

CMainFrame::CMainFrame(std::unique_ptr<ShellServices> services, std::unique_ptr<PaneFactory> factory)
    : m_services(services ? std::move(services) : std::make_unique<ProgramShellServices>()),
      m_factory(factory ? std::move(factory) : std::make_unique<ProgramPaneFactory>())
{
    // The model reads the region, the modes and the message box from the shell.
    m_modelHost = std::make_unique<ProgramModelHost>();
    m_dataManager = std::make_unique<CDataManager>(*m_modelHost);
    // The device link reads the modes and reports to the panes through its host.
    m_linkHost = std::make_unique<ProgramLinkHost>(*m_dataManager, [this](int paneId) { return PaneHandle(paneId); });
    m_socketManager = std::make_unique<CMSocketManager>(*m_linkHost);
    // Both hosts answer a device's link state from its socket window.
    m_modelHost->setFrame(this);
    m_linkHost->setFrame(this);
    XListFrameServices::install(this);

    // No device is registered and nothing runs yet.
    ClearDeviceAddresses();
    g_nextChannelId = 0;
    g_online = 0;
    g_loadingSettings = 0;
    g_busy = 0;
    ResetProcedureFlags();
    g_abortStartup = 0;
    ClearPairingTable();

    m_programFolder = platform::programFolder();
    m_chpConnection = ChpDbConnectionString(m_programFolder, g_chpDbPath);
    m_cpaConnection = ChpDbConnectionString(m_programFolder, g_cpaDbPath);
    ChannelPlanDbSettings db;
    db.programFolder = m_programFolder;
    db.chpDbPath = g_chpDbPath;
    db.cpaDbPath = g_cpaDbPath;
    db.tvChannelDbPath = g_cpaTvChannelDbPath;
    db.chpDbIsCustom = g_chpDbIsCustom != 0;
    db.cpaDbIsCustom = g_cpaDbIsCustom != 0;
    db.tvChannelDbIsCustom = g_cpaTvChannelDbIsCustom != 0;
    db.location = g_location;
    m_channelPlanConnections = std::make_unique<ChannelPlanConnections>(db, *m_modelHost);
    m_cpaPresets = std::make_unique<CpaPresetDatabase>(*m_modelHost);
    m_skinFolder = m_programFolder + QStringLiteral("/skin");
    const QString documents = platform::documentsFolder();
    m_messageLogFolder = documents + QStringLiteral("/Dezodazizevedar/MSG_LOG");
    m_scanDataFolder = documents + QStringLiteral("/Dezodazizevedar/Scan_data_File");

    g_buildStamp = BuildStamp{};
    g_programVersion[0] = 4;
    g_programVersion[1] = 51;
    g_programVersion[2] = std::uint8_t(g_buildStamp.month);
    g_programVersion[3] = std::uint8_t(g_buildStamp.day);

    setObjectName(QStringLiteral("XTPMainFrame"));
    resize(kInitialWidth, kInitialHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(false);
}

CMainFrame::~CMainFrame()
{
    if (XListFrameServices::instance() == this)
        XListFrameServices::install(nullptr);
    if (m_created && !m_destroyed)
        destroyFrame();
    closeHandle();
}

void CMainFrame::createGpChDisplaySet()
{
    m_gpChDisplaySet = std::make_unique<COptGpChDisplaySet>(this);
    m_gpChDisplaySet->setChannelPlan(&m_dataManager->ChannelPlan());
    m_gpChDisplaySet->LoadTargetBands(m_programFolder, g_cpaTargetDbPath, g_location);
    m_gpChDisplaySet->RebuildRecommendedSets();
    m_dataManager->ChannelPlan().SetRecommendation(m_gpChDisplaySet.get());
    m_gpChDisplaySet->setSummaryOpener([this](QWidget* parent) {
        CRecommendedSummary summary(GetCpaPresetDatabase(), m_gpChDisplaySet->recommendedList(), parent);
        platform::ModalSeam::exec(summary);
    });
}

bool CMainFrame::Create()
{
    m_view = new CChildView(*m_factory, this);
    setCentralWidget(m_view);
    m_mainMenu = new MainMenuBar(*this, *menuBar());

    m_statusText = new QLabel(QStringLiteral("Information"), this);
    m_statusText->setFont(FramePanes::paneFont());
    statusBar()->addWidget(m_statusText, 1);

    m_definitions = std::make_unique<DeviceDefinitions>(*m_dataManager, m_programFolder);
    m_definitions->LoadZqDefinitions();
    m_definitions->LoadDezDefinitions();
    m_linkHost->setDefinitions(m_definitions.get());
    m_dataManager->ChannelPlan().LoadChannelPlan(*m_channelPlanConnections);
    m_cpaPresets->Load(m_dataManager->ChannelPlan(), m_programFolder, g_cpaDbPath);
    createGpChDisplaySet();

    setWindowTitle(QString::fromLatin1(kProductName));

    m_panes.createPanes();
    m_gpChDisplaySet->setNoticeTargets(PaneHandle(pane::StatusViewer), PaneHandle(pane::PropertyList));

    m_definitions->LoadRuvDefinitions();
    m_definitions->ReadOqbFile();

    m_progress = m_factory->CreateSettingChangeProgress(this);

    // Start-up options; a cancel ends the program before anything is shown.
    const int mode = g_openFileAtStart ? 1 : 0;
    const bool fixed = mode == 0 ? g_startupExeFixed != 0 : g_startupVevFixed != 0;
    if (!fixed && !m_services->RunStartupOptions(*this, mode)) {
        g_abortStartup = 1;
        m_forcedClose = true; // nothing to ask yet
        close();
        return true;
    }
    if (mode == 0 && g_startupExeMode == 1)
        setOneShotTimer(kTimerGoOnline, 1000);
    if (mode == 1 && (g_startupVevMode == 1 || g_startupVevMode == 2))
        setOneShotTimer(kTimerAutoLoad, 1000);

    GetToolBar()->ApplyMainDisplay();
    m_panes.LoadDockingLayout(false);

    if (SimpleStatusViewPane* ssv = SimpleStatusView()) {
        DockPane* d = dock(pane::SimpleStatusViewer);
        if (g_ssvMaximize == 1) {
            ssv->StoreRect(d->screenRect());
            // A floating simple status viewer fills its whole monitor.
            if (d->isFloating())
                if (QScreen* s = QGuiApplication::screenAt(d->geometry().center()))
                    d->setGeometry(s->geometry());
            ssv->SetMaximizedState(true);
        } else {
            QPoint start, end;
            QRect r = d->screenRect();
            if (parsePoint(g_ssvStartPoint, start) && parsePoint(g_ssvEndPoint, end) && end.x() > start.x()
                && end.y() > start.y())
                r = platform::fitOnScreen(QRect(start, end - QPoint(1, 1))); // right and bottom are exclusive
            ssv->StoreRect(r);
            if (d->isFloating())
                d->setGeometry(r);
            ssv->SetMaximizedState(false);
        }
    }

    bool customPlanActive = false;
    m_channelPlanConnections->DetectCustomPlan(customPlanActive);
    g_customPlanActive = customPlanActive ? 1 : 0;
    m_options.RenameLoadMenuForRegion();

    m_blink.reset(timerService().now());
    setTimer(kTimerTick, 20);

    platform::sendMessage(PaneHandle(pane::DeviceList), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.deviceList);
    platform::sendMessage(PaneHandle(pane::PropertyList), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.propertyList);
    platform::sendMessage(handleOf(GetStatusViewer()), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.statusViewer());
    if (RecorderPane* live = Recorder(pane::ZuRadavOrevize))
        platform::sendMessage(live->ChartHandle(), WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.zuRadavOrevize);
    if (SimpleStatusViewPane* ssv = SimpleStatusView())
        platform::sendMessage(ssv->FormHandle(), WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.simpleStatusViewer());

    m_created = true;
    return true;
}

QWidget* CMainFrame::GetStatusViewer() const
{
    return m_view ? m_view->statusViewer() : nullptr;
}

void CMainFrame::OnCommand(int id)
{
    if (m_panes.OnViewCommand(id))
        return;
    if (m_online.OnDeviceCommand(id))
        return;
    switch (id) {
    case 38014:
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

platform::Handle CMainFrame::PaneHandle(int paneId) const
{
    return handleOf(paneWindow(paneId));
}

RecorderPane* CMainFrame::Recorder(int paneId) const
{
    return dynamic_cast<RecorderPane*>(paneWindow(paneId));
}

SimpleStatusViewPane* CMainFrame::SimpleStatusView() const
{
    return dynamic_cast<SimpleStatusViewPane*>(paneWindow(pane::SimpleStatusViewer));
}

void CMainFrame::closeInPlaceEditor()
{
    platform::sendMessage(PaneHandle(pane::PropertyList), wmXListCtrlCloseControl());
}

void CMainFrame::OnOnlineMonitoring()
{
    m_online.OnOnlineMonitoring();
}

void CMainFrame::TakeOffline()
{
    m_online.TakeOffline();
}

// ---- Timers and messages -----------------------------------------------------------

platform::Result CMainFrame::onMessage(platform::Message& message)
{
    if (message.id == platform::WM_CLOSE) {
        close();
        return 0;
    }
    if (message.id == WM_SEARCH_DEVICES) {
        m_online.OnDeviceCommand(kCmdSearchDevices);
        return 0;
    }
    return 0;
}

void CMainFrame::onTimer(int id)
{
    // Whatever timer fires, the blink phases advance at most once per 500 ms.
    m_blink.onTimer(timerService().now());
    switch (id) {
    case kTimerScreenSaver:
        refresh();
        break;
    case kTimerGoOnline:
        OnOnlineMonitoring();
        break;
    case kTimerAutoLoad:
        if (g_startupDone != 1) {
            setOneShotTimer(kTimerAutoLoad, 100);
        } else if (g_startupVevMode == 1) {
            m_loads.OnLoadAllReceivers();
        } else if (g_startupVevMode == 2) {
            m_loads.OnLoadAllReceiversAndTransmitters();
        }
        break;
    case kTimerWaitScanEnd:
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
    default:
        break;
    }
}

void CMainFrame::refresh()
{
    for (int id : {pane::DeviceList, pane::MessageLog})
        if (QWidget* w = paneWindow(id))
            w->update();
    if (QWidget* sv = GetStatusViewer())
        sv->update();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (m_created && !m_destroyed
        && (event->type() == QEvent::ThemeChange || event->type() == QEvent::PaletteChange))
        setOneShotTimer(kTimerRefresh, 500);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_created && !m_destroyed)
        setOneShotTimer(kTimerRefresh, 500);
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (m_view)
        m_view->setFocus();
}

// ---- Close, destroy and restart -----------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_destroyed) {
        event->accept();
        return;
    }
    CloseChannelPlanConnection();
    if (!m_forcedClose) {
        g_abortStartup = 1;
        // Asked even while a procedure gave up, so the configuration can be saved.
        if (!userAllowsClose()) {
            g_abortStartup = 0;
            event->ignore();
            return;
        }
    }

    // The settings-list export reads the grid: it must hold every channel, not only the shown page's.
    int visiblePage = 0;
    if (const auto* pages = dynamic_cast<const StatusPages*>(GetStatusViewer()))
        visiblePage = pages->VisiblePageIndex();
    else if (const auto* target = dynamic_cast<const StatusPageTarget*>(GetStatusViewer()))
        visiblePage = target->GetVisiblePageIndex();
    if (visiblePage != 0)
        platform::sendMessage(GetPropertyListWnd(), WM_REBUILD_PROPERTY_LIST, 0, 0);
    m_services->ExportSettingList(*this);
    // An aborted start keeps the stored arrangement and placement.
    if (m_created) {
        platform::AppProfile profile;
        profile.writeBinary(QString::fromLatin1(kProfileCommandBarsSection), QStringLiteral("State"),
                            QByteArray());
        profile.writeBinary(QString::fromLatin1(kProfileNormalLayoutSection), QStringLiteral("State"),
                            saveState(1));
        WindowPlacement placement;
        placement.showCmd = isMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
        placement.normal = normalGeometry().isValid() ? normalGeometry() : geometry();
        profile.writeBinary(QString::fromLatin1(kProfileSettingsSection),
                            QString::fromLatin1(kProfileWindowPositionEntry), placement.toBytes());
    }
    event->accept();
    destroyFrame();
}

bool CMainFrame::userAllowsClose()
{
    if (RecorderPane* files = Recorder(pane::ReDodevEduvadad); files && !files->QueryClose())
        return false;
    if (RecorderPane* live = Recorder(pane::ZuRadavOrevize)) {
        live->SetCloseMode(2);
        const bool ok = live->QueryClose();
        live->SetCloseMode(0);
        if (!ok)
            return false;
    }
    return m_settingFiles.QuerySaveSettingFile();
}

void CMainFrame::destroyFrame()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (int id : {kTimerScreenSaver, kTimerGoOnline, kTimerAutoLoad, kTimerWaitScanEnd, kTimerTick,
                   kTimerReadSettingFile, kTimerRefresh})
        stopTimer(id);

    m_panes.destroyPaneWindows();

    m_socketManager.reset();
    m_linkHost.reset();
    m_definitions.reset();
    m_dataManager.reset(); // the tree goes before the setting it consults
    m_gpChDisplaySet.reset();

    if (m_created)
        m_panes.SaveDockingLayout(false);
    WriteIniKeys(configFilePathIn(m_programFolder),
                 {{QString::fromLatin1(ConfigKey::General), QString::fromLatin1(ConfigKey::MainDisplay),
                   QString::number(g_mainDisplay)}});

    if (auto* app = CDezodazizevedarApp::instance()) {
        app->SetNoAccelerators(true);
        app->ExitInstance();
    }
}

void CMainFrame::CloseChannelPlanConnection()
{
    if (m_channelPlanConnections)
        m_channelPlanConnections->CloseChannelPlanConnection();
}

void CMainFrame::RestartProgram()
{
    g_restartPending = 1;
    m_online.FinishOffline();
    CloseChannelPlanConnection();
    m_forcedClose = true;
    g_abortStartup = 1;
    // The answers do not stop the restart; they only let the user save.
    if (RecorderPane* files = Recorder(pane::ReDodevEduvadad))
        files->QueryClose();
    if (RecorderPane* live = Recorder(pane::ZuRadavOrevize))
        live->QueryClose();
    m_settingFiles.QuerySaveSettingFile();
    if (g_instanceMutex)
        g_instanceMutex->release();
    platform::pumpMessages();
    platform::restartProgram(QStringList());  // a plain start: no settings file
    platform::pumpMessages();
    close();
}

void CMainFrame::BringToFront()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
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
    // A press on the maximised floating simple status viewer starts our own drag
    // instead of the docking framework's.
    if (watched == dock(pane::SimpleStatusViewer) && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && m_panes.BeginSimpleStatusViewDrag(me->globalPosition().toPoint()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The frame's services to the panes: their windows, what the frame asks of
// them for the others, its folders, pane rectangles and the open popup menu.

namespace {

// The property list's highest row (41 receivers of two channels).
constexpr int kLastPropertyListRow = 81;
// The group-control column of "Time Reset" and the value it sends.
constexpr int kTimeResetColumn = 43;

template <class Pane>
Pane* paneAs(QWidget* window)
{
    return dynamic_cast<Pane*>(window);
}

} // namespace

COptGpChDisplaySet* CMainFrame::GetGpChDisplaySet()
{
    if (!m_gpChDisplaySet && m_dataManager)
        createGpChDisplaySet();
    return m_gpChDisplaySet.get();
}

platform::Handle CMainFrame::GetMessageLogWnd() const
{
    const auto* log = paneAs<MessageLogPane>(paneWindow(pane::MessageLog));
    return log ? log->MessageLogHandle() : PaneHandle(pane::MessageLog);
}

platform::Handle CMainFrame::GetAlertViewerWnd() const
{
    const auto* log = paneAs<MessageLogPane>(paneWindow(pane::MessageLog));
    return log ? log->AlertViewerHandle() : platform::kNoHandle;
}

platform::Handle CMainFrame::GetPropertyListWnd() const
{
    return PaneHandle(pane::PropertyList);
}

platform::Handle CMainFrame::GetDeviceListWnd() const
{
    return PaneHandle(pane::DeviceList);
}

platform::Handle CMainFrame::GetStatusViewerWnd() const
{
    return handleOf(GetStatusViewer());
}

platform::Handle CMainFrame::GetRecorderFormWnd() const
{
    const RecorderPane* live = Recorder(pane::ZuRadavOrevize);
    return live ? live->ChartHandle() : platform::kNoHandle;
}

bool CMainFrame::IsOnline() const
{
    return g_online != 0;
}

DeviceListPane* CMainFrame::DeviceList() const
{
    return paneAs<DeviceListPane>(paneWindow(pane::DeviceList));
}

void CMainFrame::ShowDeviceLost(std::uint32_t address)
{
    if (DeviceListPane* list = DeviceList())
        list->ShowDeviceDisconnected(address);
}

ChannelRecord* CMainFrame::GetPropertyListRowRecord(int row) const
{
    if (row < 0 || row > kLastPropertyListRow)
        return nullptr;
    const auto* list = paneAs<PropertyListPane>(paneWindow(pane::PropertyList));
    return list ? list->GetRowRecord(row) : nullptr;
}

bool CMainFrame::IsPropertyListPaneVisible() const
{
    const DockPane* d = dock(pane::PropertyList);
    const QWidget* w = paneWindow(pane::PropertyList);
    return d && !d->isHidden() && w && w->isVisible();
}

PropertyListContext CMainFrame::propertyListContext()
{
    PropertyListContext c;
    c.frame = this;
    // The status viewer and the analyzer serve the list once they offer these.
    c.pages = dynamic_cast<StatusPages*>(GetStatusViewer());
    c.analyzer = dynamic_cast<StatusAnalyzer*>(paneWindow(pane::SpectrumAnalyzer));
    c.recommendation = m_gpChDisplaySet.get();
    c.definitions = m_definitions.get();
    c.lockAccess = &settingLockPrompt();
    c.paneVisible = [this] { return IsPropertyListPaneVisible(); };
    c.services = std::make_shared<ProgramPropertyListServices>(*this);
    return c;
}

StatusPropertyList* CMainFrame::GetStatusPropertyList() const
{
    return paneAs<StatusPropertyList>(paneWindow(pane::PropertyList));
}

bool CMainFrame::IsScanParameterVisible() const
{
    const auto* analyzer = paneAs<SpectrumAnalyzerPane>(paneWindow(pane::SpectrumAnalyzer));
    return analyzer && analyzer->IsScanParameterVisible();
}

void CMainFrame::SetPropertyListEditText(const QString& text)
{
    if (auto* list = paneAs<PropertyListPane>(paneWindow(pane::PropertyList)))
        list->SetEditedText(text);
}

QString CMainFrame::GetStatusPageName(int page) const
{
    if (page < 0 || page >= g_statusPageCount)
        return QString();
    const auto* viewer = paneAs<StatusViewerPane>(GetStatusViewer());
    return viewer ? viewer->GetPageName(page) : QString();
}

QString CMainFrame::GetEventMessageText(int code) const
{
    const auto* log = paneAs<MessageLogPane>(paneWindow(pane::MessageLog));
    return log ? log->EventMessageText(code) : QString();
}

QString CMainFrame::GetMessageLogDayFolder(const QDateTime& when) const
{
    auto* log = paneAs<MessageLogPane>(paneWindow(pane::MessageLog));
    if (!log)
        return QString();
    log->EnsureLogFolder(when);
    return log->GetLogFolder();
}

bool CMainFrame::GetPaneRect(int paneId, QRect& rect) const
{
    const DockPane* d = dock(paneId);
    if (!d || !m_panes.IsPaneOpen(paneId))
        return false;
    rect = d->isFloating() ? d->frameGeometry() : QRect(d->mapToGlobal(QPoint(0, 0)), d->size());
    return true;
}

void CMainFrame::MoveSimpleStatusViewPane(int left, int top, int right, int bottom)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!d || !paneWindow(pane::SimpleStatusViewer))
        return;
    d->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    d->update();
}

void CMainFrame::FitSimpleStatusViewToMonitor()
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!d || !paneWindow(pane::SimpleStatusViewer))
        return;
    QScreen* s = QGuiApplication::screenAt(d->geometry().center());
    if (!s)
        s = screen();
    if (s)
        d->setGeometry(s->geometry());
}

void CMainFrame::GroupTimeReset(const QString& label)
{
    if (auto* viewer = paneAs<StatusViewerPane>(GetStatusViewer()))
        viewer->SendGroupControl(kTimeResetColumn, 0, label);
}

void CMainFrame::SetOpenPopupMenu(QMenu* menu, platform::Handle owner)
{
    m_openPopupMenu = menu;
    m_openPopupOwner = menu ? owner : platform::kNoHandle;
}

void CMainFrame::CloseOpenPopupMenu()
{
    if (!m_openPopupMenu)
        return;
    m_openPopupMenu->close();
    platform::sendMessage(m_openPopupOwner, platform::WM_CANCELMODE);
    SetOpenPopupMenu(nullptr, platform::kNoHandle);
}

QString CMainFrame::EnsureSettingFileFolder()
{
    const QString product = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar");
    const QString folder = product + QStringLiteral("/Setting_File");
    if (m_settingFileFolder != folder) {
        // Failures are not reported here: the file dialogs open elsewhere then.
        QDir().mkpath(folder);
        m_settingFileFolder = folder;
    }
    return m_settingFileFolder;
}

// What the status rows and the status viewer need of the main frame.

void CMainFrame::RunReceiverProperty(const ReceiverPropertyRequest& request)
{
    RunReceiverPropertyWindow(*this, request);
}

std::int64_t CMainFrame::CurrentSecond() const { return QDateTime::currentSecsSinceEpoch(); }

int CMainFrame::TrackPopupMenu(QMenu& menu)
{
    const QAction* chosen = menu.exec(QCursor::pos() + QPoint(12, 12));
    return chosen ? chosen->data().toInt() : 0;
}

platform::Handle CMainFrame::SimpleStatusViewerHandle() const
{
    const SimpleStatusViewPane* ssv = SimpleStatusView();
    return ssv ? ssv->FormHandle() : platform::kNoHandle;
}

bool CMainFrame::IsLoadingSettings() const { return g_loadingSettings != 0; }

void CMainFrame::ResetReceiverBand(std::uint32_t address)
{
    ReceiverRecord* rx = m_dataManager->Devices().FindReceiver(address);
    ChannelRecord* ch1 = rx ? m_dataManager->Devices().FindChannel(rx->channelIds[0]) : nullptr;
    ChannelRecord* ch2 = rx ? m_dataManager->Devices().FindChannel(rx->channelIds[1]) : nullptr;
    if (ch1 && ch2)
        ResetReceiverBand(*rx, *ch1, *ch2);
}

// The frame's channel-plan services: GP/CH labels and a receiver's default band.

namespace {

constexpr std::uint8_t kEncryptionOff = 1;
constexpr std::uint8_t kPowerSaveActive = 1;
constexpr std::uint8_t kAntDcOutputOn = 1;
constexpr std::uint8_t kAntDcOutputNone = 255; // a portable receiver has no antenna output
// The default band's index: the older receivers of region 1 start on band 4.
constexpr int kOlderRegionOneBandIndex = 4;

} // namespace

QString CMainFrame::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel)
{
    ChannelPlanTree& plan = m_dataManager->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    const int bandIndex = plan.FindBandIndex(region, bandCode);
    const ChannelPlanChannel& node = plan.GetChannelNode(bandIndex, region, group, channel);
    if (node.channelIndex < 0)
        return QString();
    const bool named = node.chNameDispType != 0;
    const QString header = named ? g_channelNameHeader : QString();
    const QString delimiter = named ? g_channelNameDelimiter : QString();
    const QString name = node.groupName + QLatin1Char('/') + header + node.channelName + delimiter;
    const QString frequency = QString::asprintf("%.3f", double(node.frequency));
    COptGpChDisplaySet* display = GetGpChDisplaySet();
    if (!display || display->IsRecommendedChannel(bandCode, group, channel))
        return name + QLatin1Char('~') + frequency + QStringLiteral("MHz");
    return QLatin1Char('(') + name + QStringLiteral(")~(") + frequency + QStringLiteral("MHz)");
}

void CMainFrame::ResetReceiverBand(ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2)
{
    ChannelPlanTree& plan = m_dataManager->ChannelPlan();
    const std::uint8_t model = receiver.modelCode;
    const int code = plan.GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(model));
    const int bandIndex = hasUnitBand(model) && g_location == 1 ? kOlderRegionOneBandIndex : 0;
    const std::uint8_t band = std::uint8_t(plan.GetBandCodeFiltered(code, bandIndex, 0));
    const std::uint8_t bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(code, band));
    int group = 0;
    int channel = 0;
    plan.GetDefaultGroupChannel(code, band, group, channel);

    receiver.destinationCode = std::uint8_t(code);
    receiver.receiverBlock.band = band;
    receiver.receiverBlock.antDcOutput = model == kModelDezH07CK ? kAntDcOutputNone : kAntDcOutputOn;
    if (!hasUnitBand(model))
        receiver.receiverBlock.bandBlock = bandBlock;
    for (ChannelRecord* ch : {&ch1, &ch2}) {
        ch->currentBand = band;
        ch->transmitterType.band = band;
        if (!hasUnitBand(model))
            ch->channelStatus.band = band;
        TransmitterSettingsBlock& t = ch->transmitterSettings;
        t.phantomSwitch &= 0x0F;
        ch->channelStatus.group = std::uint8_t(group);
        ch->channelStatus.channelNumber = std::uint16_t(channel);
        ch->channelStatus.encryptionMode = kEncryptionOff;
        t.powerSave = kPowerSaveActive;
        t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | 0x10);
        t.att = 0;
        t.lcf = 0;
        if ((t.rfPower & 0xF000) == 0)
            SetDefaultRfPower(*ch);
        std::memset(ch->channelStatus.encryptionPassword, ' ', sizeof ch->channelStatus.encryptionPassword);
    }
}

void CMainFrame::SetDefaultRfPower(ChannelRecord& channel) const
{
    ::SetDefaultRfPower(channel, g_location);
}
