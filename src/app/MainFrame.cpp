#include "app/MainFrame.h"

#include "platform/ScreenFit.h"
#include "app/ChildView.h"
#include "config/Config.h"
#include "app/DezodazizevedarApp.h"
#include "app/DockPane.h"
#include "app/MainMenuBar.h"
#include "app/OptGpChDisplaySet.h"
#include "app/PaneIds.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "app/ProgramLinkHost.h"
#include "app/ProgramModelHost.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "chplan/RecommendedSummary.h"
#include "controls/MessageBox.h"
#include "controls/SaveFailure.h"
#include "devconfig/PairingTable.h"
#include "devices/ProcedureFlags.h"
#include "devices/StatusPageTarget.h"
#include "devices/SystemVersionInfo.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChpDbError.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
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
#include "status/StatusPartners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {

struct PaneInfo {
    int id;
    const char* title;
    QSize created;
    QSize minimum;
};

// Sizes at creation and minimum track sizes of the docking panes.
const PaneInfo kPanes[] = {
    {pane::MessageLog, "Message Log", {787, 226}, {403, 228}},
    {pane::DeviceList, "Device List", {204, 610}, {204, 343}},
    {pane::ToolBar, "", {700, 40}, {600, 40}},
    {pane::PropertyList, "Property List", {787, 226}, {403, 228}},
    {pane::ZuRadavOrevize, "ZU Radav Orevize", {787, 226}, {403, 228}},
    {pane::ReDodevEduvadad, "RE Dodev Eduvadad", {787, 226}, {403, 228}},
    {pane::SpectrumAnalyzer, "Spectrum Analyzer", {787, 226}, {403, 228}},
    {pane::SimpleStatusViewer, "Simple Status Viewer", {787, 226}, {433, 228}},
};

const PaneInfo* infoOf(int id)
{
    for (const PaneInfo& s : kPanes)
        if (s.id == id)
            return &s;
    return nullptr;
}

// The view command of each pane (the pane menu's "Close" runs it).
const struct {
    int pane;
    int command;
} kViewCommands[] = {
    {pane::DeviceList, 38013},      {pane::MessageLog, 38015},       {pane::PropertyList, 38016},
    {pane::ZuRadavOrevize, 38026},  {pane::ReDodevEduvadad, 38031},  {pane::SpectrumAnalyzer, 39013},
    {pane::SimpleStatusViewer, 39072},
};

int viewCommandOf(int paneId)
{
    for (const auto& v : kViewCommands)
        if (v.pane == paneId)
            return v.command;
    return 0;
}

int paneOfViewCommand(int command)
{
    for (const auto& v : kViewCommands)
        if (v.command == command)
            return v.pane;
    return 0;
}

// One of these always stays visible; the simple status viewer does not count.
constexpr int kKeptVisible[] = {pane::DeviceList,     pane::StatusViewer,    pane::MessageLog,
                                pane::PropertyList,   pane::ZuRadavOrevize,  pane::ReDodevEduvadad,
                                pane::SpectrumAnalyzer};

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

QFont paneFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    return f;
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
    m_statusText->setFont(paneFont());
    statusBar()->addWidget(m_statusText, 1);

    m_definitions = std::make_unique<DeviceDefinitions>(*m_dataManager, m_programFolder);
    m_definitions->LoadZqDefinitions();
    m_definitions->LoadDezDefinitions();
    m_linkHost->setDefinitions(m_definitions.get());
    m_dataManager->ChannelPlan().LoadChannelPlan(*m_channelPlanConnections);
    m_cpaPresets->Load(m_dataManager->ChannelPlan(), m_programFolder, g_cpaDbPath);
    createGpChDisplaySet();

    setWindowTitle(QString::fromLatin1(kProductName));

    m_visible.clear();
    m_visible[pane::StatusViewer] = true;
    createPanes();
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

    m_toolBar->ApplyMainDisplay();
    LoadDockingLayout(false);

    if (SimpleStatusViewPane* ssv = SimpleStatusView()) {
        DockPane* d = dock(pane::SimpleStatusViewer);
        if (g_ssvMaximize == 1) {
            ssv->StoreRect(d->geometry());
            // A floating simple status viewer fills its whole monitor.
            if (d->isFloating())
                if (QScreen* s = QGuiApplication::screenAt(d->geometry().center()))
                    d->setGeometry(s->geometry());
            ssv->SetMaximizedState(true);
        } else {
            QPoint start, end;
            QRect r = d->geometry();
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
    RenameLoadMenuForRegion();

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

void CMainFrame::createPanes()
{
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    for (int id : pane::kCreationOrder) {
        const PaneInfo* info = infoOf(id);
        auto* d = new DockPane(id, QString::fromLatin1(info->title), this);
        d->setFont(paneFont());
        m_docks[id] = d;
        if (id == pane::ToolBar) {
            // Fixed at the top: no caption, cannot be moved, closed or floated.
            d->setFeatures(QDockWidget::NoDockWidgetFeatures);
            d->setAllowedAreas(Qt::TopDockWidgetArea);
            d->setTitleBarWidget(new QWidget(d));
            m_toolBar = new CXToolBar(*this, d);
            m_toolBar->setMinimumSize(info->minimum);
            m_toolBar->setMaximumSize(4000, 40);
            d->setWidget(m_toolBar);
            addDockWidget(Qt::TopDockWidgetArea, d);
            continue;
        }
        // Panes never dock at the top edge.
        d->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                       | QDockWidget::DockWidgetFloatable);
        d->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(d, &DockPane::closed, this, [this](int paneId) { OnPaneClosed(paneId); });
        connect(d, &QDockWidget::topLevelChanged, this,
                [this, id](bool floating) { OnPaneFloatingChanged(id, floating); });
        connect(d, &QDockWidget::visibilityChanged, this, [this, id](bool shown) {
            if (shown)
                ensurePaneWindow(id);
        });
        connect(d, &QWidget::customContextMenuRequested, this,
                [this, d, id](const QPoint& p) { ShowPaneMenu(id, d->mapToGlobal(p)); });
        if (id == pane::SimpleStatusViewer)
            d->installEventFilter(this);
        if (id == pane::ZuRadavOrevize)
            connect(d, &QDockWidget::dockLocationChanged, this, [this] {
                if (RecorderPane* live = Recorder(pane::ZuRadavOrevize))
                    live->ArrangeControls();
            });
        if (id == pane::DeviceList)
            addDockWidget(Qt::LeftDockWidgetArea, d);
        else if (id == pane::MessageLog)
            addDockWidget(Qt::BottomDockWidgetArea, d);
        else
            tabifyDockWidget(m_docks[pane::MessageLog], d);
    }
    for (int id : pane::kCreationOrder)
        if (id != pane::ToolBar)
            ensurePaneWindow(id);
    m_docks[pane::MessageLog]->raise();
    resizeDocks({m_docks[pane::DeviceList]}, {204}, Qt::Horizontal);
    resizeDocks({m_docks[pane::MessageLog]}, {226}, Qt::Vertical);
    resizeDocks({m_docks[pane::ToolBar]}, {40}, Qt::Vertical);
}

void CMainFrame::ensurePaneWindow(int paneId)
{
    if (paneId == pane::ToolBar || m_windows.count(paneId))
        return;
    DockPane* d = dock(paneId);
    if (!d)
        return;
    QWidget* w = m_factory->CreatePane(paneId, d);
    if (!w)
        return;
    if (auto* r = dynamic_cast<RecorderPane*>(w))
        r->SetMode(paneId == pane::ZuRadavOrevize ? 1 : 0);
    w->setMinimumSize(infoOf(paneId)->minimum);
    m_windows[paneId] = w;
    if (paneId == pane::SimpleStatusViewer && m_mainDisplayWindow) {
        // It is the main display: it lives in the client area.
        m_mainDisplayWindow = w;
        m_view->setMainDisplayWindow(w);
    } else {
        d->setWidget(w);
    }
    if (!d->isHidden())
        m_visible[paneId] = true;
    if (paneId == pane::SimpleStatusViewer)
        if (auto* ssv = dynamic_cast<SimpleStatusViewPane*>(w))
            ssv->ShowTitleDialog(d->isFloating());
}

QWidget* CMainFrame::GetStatusViewer() const
{
    return m_view ? m_view->statusViewer() : nullptr;
}

DockPane* CMainFrame::dock(int paneId) const
{
    auto it = m_docks.find(paneId);
    return it == m_docks.end() ? nullptr : it->second;
}

QWidget* CMainFrame::paneWindow(int paneId) const
{
    if (paneId == pane::ToolBar)
        return m_toolBar;
    if (paneId == pane::StatusViewer)
        return GetStatusViewer();
    auto it = m_windows.find(paneId);
    return it == m_windows.end() ? nullptr : it->second;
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

// ---- Panes -------------------------------------------------------------------

bool CMainFrame::IsPaneOpen(int paneId) const
{
    if (paneId == pane::StatusViewer)
        return m_view && !m_view->isHidden() && !m_mainDisplayWindow;
    DockPane* d = dock(paneId);
    return d && !d->isHidden();
}

bool CMainFrame::PaneVisibleFlag(int paneId) const
{
    auto it = m_visible.find(paneId);
    return it != m_visible.end() && it->second;
}

void CMainFrame::setVisibleFlag(int paneId, bool visible)
{
    m_visible[paneId] = visible;
}

bool CMainFrame::keptPaneShown() const
{
    for (int id : kKeptVisible)
        if (PaneVisibleFlag(id))
            return true;
    return false;
}

void CMainFrame::updateClientArea()
{
    if (m_view)
        m_view->setVisible(PaneVisibleFlag(pane::StatusViewer) || m_mainDisplayWindow);
}

void CMainFrame::ShowPane(int paneId)
{
    DockPane* d = dock(paneId);
    if (!d)
        return;
    ensurePaneWindow(paneId);
    d->show();
    d->raise();
    setVisibleFlag(paneId, true);
}

void CMainFrame::ClosePane(int paneId)
{
    if (DockPane* d = dock(paneId); d && paneId != pane::ToolBar)
        d->close();
}

void CMainFrame::closeInPlaceEditor()
{
    platform::sendMessage(PaneHandle(pane::PropertyList), wmXListCtrlCloseControl());
}

void CMainFrame::OnPaneClosed(int paneId)
{
    closeInPlaceEditor();
    setVisibleFlag(paneId, false);
    // Something must stay visible.
    if (!keptPaneShown())
        OnViewStatusViewer();
}

void CMainFrame::OnPaneFloatingChanged(int paneId, bool floating)
{
    closeInPlaceEditor();
    if (!floating)
        if (QWidget* w = paneWindow(paneId))
            w->setMinimumSize(infoOf(paneId)->minimum);
    if (paneId == pane::SimpleStatusViewer)
        if (SimpleStatusViewPane* ssv = SimpleStatusView())
            ssv->ShowTitleDialog(floating);
}

void CMainFrame::ShowPaneMenu(int paneId, const QPoint& globalPos)
{
    QMenu menu(QStringLiteral("[Pane]"), this);
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setData(38025);
    SetOpenPopupMenu(&menu, handle());
    QAction* chosen = menu.exec(globalPos);
    SetOpenPopupMenu(nullptr, platform::kNoHandle);
    if (chosen == close)
        OnCommand(viewCommandOf(paneId));
}

void CMainFrame::OnViewPane(int paneId)
{
    DockPane* d = dock(paneId);
    if (!d)
        return;
    closeInPlaceEditor();
    const bool wasShown = PaneVisibleFlag(paneId);
    setVisibleFlag(paneId, !wasShown);
    if (wasShown) {
        d->close();
    } else {
        ShowPane(paneId);
        d->activateWindow();
        if (paneId == pane::PropertyList)
            platform::sendMessage(PaneHandle(pane::PropertyList), WM_SETTING_LOCK_REFRESH);
    }
    // Keep something visible.
    if (paneId == pane::DeviceList) {
        if (!keptPaneShown()) {
            setVisibleFlag(pane::StatusViewer, true);
            updateClientArea();
        }
    } else if (paneId == pane::MessageLog) {
        if (!keptPaneShown())
            OnViewStatusViewer();
    } else if (!keptPaneShown() && !PaneVisibleFlag(pane::SimpleStatusViewer)) {
        OnViewStatusViewer();
    }
}

void CMainFrame::OnViewStatusViewer()
{
    do {
        closeInPlaceEditor();
        setVisibleFlag(pane::StatusViewer, !PaneVisibleFlag(pane::StatusViewer));
        updateClientArea();
    } while (!keptPaneShown());
}

void CMainFrame::OnDefaultSizeAndLayout()
{
    closeInPlaceEditor();
    showNormal();
    if (!PaneVisibleFlag(pane::StatusViewer)) {
        setVisibleFlag(pane::StatusViewer, true);
        updateClientArea();
    }
    if (g_mainDisplay == 1)
        SetMainDisplay(0, false);
    RequestDefaultLayout();
    LoadDockingLayout(false);
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const QSize size(std::min(screenRect.width(), 1024), std::min(screenRect.height(), 768));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screenRect));
    show();
    g_mainDisplay = 0;
    if (m_toolBar)
        m_toolBar->ShowMainDisplay(0);
    if (SimpleStatusViewPane* ssv = SimpleStatusView()) {
        ssv->SetMaximizedState(false);
        ssv->StoreRect(dock(pane::SimpleStatusViewer)->geometry());
        ssv->SaveWindowSettings();
    }
}

void CMainFrame::OnCommand(int id)
{
    if (const int paneId = paneOfViewCommand(id)) {
        if (paneId == pane::SimpleStatusViewer && g_mainDisplay != 0)
            return;
        OnViewPane(paneId);
        return;
    }
    if (OnDeviceCommand(id))
        return;
    switch (id) {
    case 38014:
        if (g_mainDisplay == 0)
            OnViewStatusViewer();
        return;
    case kCmdDefaultSizeAndLayout:
        OnDefaultSizeAndLayout();
        return;
    case kCmdVersionInformation:
        if (auto* app = CDezodazizevedarApp::instance())
            app->OnVersionInformation();
        return;
    case kCmdExit:
        close();
        return;
    case kCmdReceiverChLabelSettings:
        OnReceiverChLabelSettings();
        return;
    case kCmdGpChDisplaySetting:
        OnGpChDisplaySetting();
        return;
    case kCmdDisplaySettings:
        OnDisplaySettings();
        return;
    case kCmdOtherSettings:
        OnOtherSettings();
        return;
    case kCmdStartupSettings:
        OnStartupSettings();
        return;
    case kCmdRegionSetting:
        if (g_online == 0)
            OnRegionSetting();
        return;
    case kCmdLinkToMessageLog:
        OnLinkToMessageLog();
        return;
    case kCmdFileNew:
    case kCmdFileOpen:
    case kCmdFileSave:
    case kCmdFileSaveAs:
        if (!IsFileCommandEnabled(id))
            return;
        if (id == kCmdFileNew)
            OnFileNew();
        else if (id == kCmdFileOpen)
            OnFileOpen();
        else if (id == kCmdFileSave)
            OnFileSave();
        else
            OnFileSaveAs();
        return;
    default:
        return;
    }
}

// ---- Layout files --------------------------------------------------------------

QString CMainFrame::layoutPath(const char* name) const
{
    return QDir(m_programFolder).filePath(QString::fromLatin1(name));
}

void CMainFrame::LoadDockingLayout(bool backup)
{
    QString path;
    if (m_defaultLayoutRequest) {
        m_defaultLayoutRequest = false;
        path = layoutPath(kDefaultLayout);
    } else if (backup) {
        path = layoutPath(kBackupLayout);
        if (!QFile::exists(path))
            return;
    } else {
        path = layoutPath(kNormalLayout);
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (backup)
            return;
        file.setFileName(layoutPath(kDefaultLayout));
        if (!file.open(QIODevice::ReadOnly))
            return;
    }

    if (RestoreDockingLayout(*this, file)) {
        // The tool bar stays at the top whatever the file says.
        if (DockPane* bar = dock(pane::ToolBar)) {
            bar->setFloating(false);
            bar->show();
        }
        if (m_mainDisplayWindow)
            dock(pane::SimpleStatusViewer)->hide();
    }

    for (int id : {pane::DeviceList, pane::MessageLog, pane::PropertyList, pane::ZuRadavOrevize,
                   pane::ReDodevEduvadad, pane::SpectrumAnalyzer, pane::SimpleStatusViewer}) {
        const bool open = IsPaneOpen(id);
        if (open)
            ensurePaneWindow(id);
        setVisibleFlag(id, open);
    }
}

bool CMainFrame::SaveDockingLayout(bool backup)
{
    QString error;
    if (!platform::saveFile(layoutPath(backup ? kBackupLayout : kNormalLayout), DockingLayoutFile(saveState(1)), &error)) {
        ShowSaveFailure(error);
        return false;
    }
    return true;
}

// ---- Main display ----------------------------------------------------------------

void CMainFrame::SetMainDisplay(int mode, bool atStart)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    ensurePaneWindow(pane::SimpleStatusViewer);
    QWidget* w = paneWindow(pane::SimpleStatusViewer);
    SimpleStatusViewPane* ssv = SimpleStatusView();
    if (!d || !w || !ssv)
        return;

    if (mode == 1) {
        if (!m_mainDisplayWindow) {
            if (!atStart) {
                SaveDockingLayout(true);
                ssv->StoreRect(d->geometry());
                ssv->SaveWindowSettings();
            } else {
                ssv->LoadStoredRect();
            }
            ssv->ShowTitleDialog(false);
            m_rememberedStatusViewer = PaneVisibleFlag(pane::StatusViewer);
            setVisibleFlag(pane::StatusViewer, false);
            // The simple status viewer takes the client area.
            d->setWidget(nullptr);
            d->hide();
            m_mainDisplayWindow = w;
            m_view->setMainDisplayWindow(w);
            setVisibleFlag(pane::SimpleStatusViewer, false);
            updateClientArea();
        }
    } else {
        if (m_mainDisplayWindow) {
            m_mainDisplayWindow = nullptr;
            m_view->setMainDisplayWindow(nullptr);
            d->setWidget(w);
            const bool hadBackup = QFile::exists(layoutPath(kBackupLayout));
            LoadDockingLayout(true);
            if (!hadBackup || d->isHidden())
                d->show();
            setVisibleFlag(pane::SimpleStatusViewer, true);
        }
        ssv->LoadStoredRect();
        ssv->ShowTitleDialog(d->isFloating());
        if (m_rememberedStatusViewer && !PaneVisibleFlag(pane::StatusViewer))
            setVisibleFlag(pane::StatusViewer, true);
        d->setWindowTitle(QStringLiteral("Simple Status Viewer"));
        updateClientArea();
    }
    g_mainDisplay = mode;
}

// ---- Timers and messages -----------------------------------------------------------

platform::Result CMainFrame::onMessage(platform::Message& message)
{
    if (message.id == platform::WM_CLOSE) {
        close();
        return 0;
    }
    if (message.id == WM_SEARCH_DEVICES) {
        OnDeviceCommand(kCmdSearchDevices);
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
            OnLoadAllReceivers();
        } else if (g_startupVevMode == 2) {
            OnLoadAllReceiversAndTransmitters();
        }
        break;
    case kTimerWaitScanEnd:
        if (m_services->IsAnalyzerScanning(*this))
            setOneShotTimer(kTimerWaitScanEnd, 100);
        else
            SwitchOnlineOffline();
        break;
    case kTimerReadSettingFile:
        runDeferredRead();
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

// ---- Deferred settings-file read ------------------------------------------------------

void CMainFrame::SetCurrentSettingFile(const QString& path, int formatVersion)
{
    m_settingFilePath = path;
    m_settingFileVersion = formatVersion;
}

void CMainFrame::ScheduleSettingFileRead(qint64 offset, int kind, int argument, int delayMs)
{
    m_readOffset = offset;
    m_readKind = kind;
    m_readArgument = argument;
    setOneShotTimer(kTimerReadSettingFile, std::uint32_t(std::max(delayMs, 1)));
}

void CMainFrame::sendProgress(int percent, bool finished)
{
    if (g_busy == 1)
        return;
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = QStringLiteral("File Open");
    record->deviceName = QStringLiteral("Now loading");
    record->item = QStringLiteral("RUV2_OPEN");
    platform::Message m(wmMultiChangeProgress(), 0, 0, std::move(record));
    platform::sendMessage(handleOf(m_progress), m);
    // The progress window repaints; nothing waits here.
    platform::pumpMessages();
}

void CMainFrame::runDeferredRead()
{
    QFile file(m_settingFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("File Open Error"), QString::fromLatin1(kProductName), MsgIconError,
                       MsgButtonsOk);
        sendProgress(100, true);
        return;
    }
    if (file.seek(m_readOffset))
        readSettingFile(file, m_readKind, m_readArgument);
    file.close();
    if (g_location == 1)
        m_dataManager->SnapshotBaseUnits();

    sendProgress(85, false);
    if (RecorderPane* live = Recorder(pane::ZuRadavOrevize)) {
        platform::sendMessage(live->ChartHandle(), WM_RECORDER_CLEAR_ALL);
        platform::sendMessage(live->ChartHandle(), WM_RESTART_MONITORING);
    }
    sendProgress(90, false);
    platform::sendMessage(PaneHandle(pane::DeviceList), WM_REBUILD_DEVICE_TREE);
    sendProgress(95, false);
    if (SimpleStatusViewPane* ssv = SimpleStatusView())
        platform::sendMessage(ssv->FormHandle(), WM_SSV_PAGE_COMMAND, 5);
    sendProgress(100, false);
    if (g_busy != 1) {
        platform::pumpMessages(50);
        sendProgress(100, true);
    }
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
    return QuerySaveSettingFile();
}

void CMainFrame::destroyFrame()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (int id : {kTimerScreenSaver, kTimerGoOnline, kTimerAutoLoad, kTimerWaitScanEnd, kTimerTick,
                   kTimerReadSettingFile, kTimerRefresh})
        stopTimer(id);

    // The pane windows go first; the docks stay for the layout.
    for (int id : {pane::DeviceList, pane::StatusViewer, pane::MessageLog, pane::PropertyList,
                   pane::ZuRadavOrevize, pane::ReDodevEduvadad, pane::SpectrumAnalyzer}) {
        if (id == pane::StatusViewer) {
            if (m_view)
                m_view->destroyStatusViewer();
            continue;
        }
        auto it = m_windows.find(id);
        if (it != m_windows.end()) {
            delete it->second;
            m_windows.erase(it);
        }
    }

    m_socketManager.reset();
    m_linkHost.reset();
    m_definitions.reset();
    m_dataManager.reset(); // the tree goes before the setting it consults
    m_gpChDisplaySet.reset();

    if (m_created)
        SaveDockingLayout(false);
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
    FinishOffline();
    CloseChannelPlanConnection();
    m_forcedClose = true;
    g_abortStartup = 1;
    // The answers do not stop the restart; they only let the user save.
    if (RecorderPane* files = Recorder(pane::ReDodevEduvadad))
        files->QueryClose();
    if (RecorderPane* live = Recorder(pane::ZuRadavOrevize))
        live->QueryClose();
    QuerySaveSettingFile();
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

// ---- Simple status viewer drag ------------------------------------------------------

QRect CMainFrame::SimpleStatusViewDragRect(const QRect& stored, const QRect& monitor, const QPoint& cursor)
{
    // Centred under the cursor, then pushed onto the monitor (its left edge wins).
    const int centred = cursor.x() - stored.width() / 2;
    const int rightmost = monitor.left() + monitor.width() - stored.width();
    const int left = std::max(std::min(centred, rightmost), monitor.left());
    return QRect(left, monitor.top(), stored.width(), stored.height());
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event)
{
    QMainWindow::mouseMoveEvent(event);
    SimpleStatusViewPane* ssv = SimpleStatusView();
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!m_ssvDragging || !ssv || !d)
        return;
    if (!ssv->IsMaximizedState()) {
        m_ssvDragging = false;
        releaseMouse();
        return;
    }
    const QPoint now = event->globalPosition().toPoint();
    if (now == m_ssvDragStart)
        return;
    m_ssvDragging = false;
    releaseMouse();
    QScreen* s = QGuiApplication::screenAt(d->geometry().center());
    if (!s)
        s = screen();
    ssv->LoadStoredRect();
    const QRect target = SimpleStatusViewDragRect(ssv->StoredRect(), s->geometry(), now);
    d->setGeometry(target);
    ssv->SetMaximizedState(false);
    if (QWindow* window = d->windowHandle())
        window->startSystemMove();
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event)
{
    QMainWindow::mouseReleaseEvent(event);
    if (m_ssvDragging) {
        m_ssvDragging = false;
        releaseMouse();
    }
}

bool CMainFrame::BeginSimpleStatusViewDrag(const QPoint& globalPos)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    SimpleStatusViewPane* ssv = SimpleStatusView();
    if (!d || !ssv || !d->isFloating() || !ssv->IsMaximizedState())
        return false;
    m_ssvDragStart = globalPos;
    m_ssvDragging = true;
    grabMouse();
    return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the maximised floating simple status viewer starts our own drag
    // instead of the docking framework's.
    if (watched == dock(pane::SimpleStatusViewer) && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && BeginSimpleStatusViewDrag(me->globalPosition().toPoint()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
