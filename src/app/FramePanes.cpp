// The docking panes: their creation, what is shown, the view commands, the
// layout files, the simple status viewer as the main display and its drag.
#include "app/FramePanes.h"

#include "app/MainFrame.h"

#include "app/AppLog.h"
#include "app/ChildView.h"
#include "app/DockPane.h"
#include "app/LayoutRestoreGuard.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/WindowPlacement.h"
#include "app/XToolBar.h"
#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SaveFailure.h"
#include "platform/CheckedOpen.h"
#include "platform/ScreenFit.h"
#include "platform/SaveFile.h"
#include "platform/Xml.h"
#include "proplist/PropertyListMessages.h"
#include "status/StatusViewForm.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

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

} // namespace

QFont FramePanes::paneFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    return f;
}

void FramePanes::createPanes()
{
    m_visible.clear();
    m_visible[pane::StatusViewer] = true;
    m_frame.setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    m_frame.setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    m_frame.setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    m_frame.setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    for (int id : pane::kCreationOrder) {
        const PaneInfo* info = infoOf(id);
        auto* d = new DockPane(id, QString::fromLatin1(info->title), &m_frame);
        d->setFont(paneFont());
        slot(id)->dock = d;
        if (id == pane::ToolBar) {
            // Fixed at the top: no caption, cannot be moved, closed or floated.
            d->setFeatures(QDockWidget::NoDockWidgetFeatures);
            d->setAllowedAreas(Qt::TopDockWidgetArea);
            d->setTitleBarWidget(new QWidget(d));
            m_toolBar = new CXToolBar(m_frame, d);
            m_toolBar->setMinimumSize(info->minimum);
            m_toolBar->setMaximumSize(4000, 40);
            d->setWidget(m_toolBar);
            m_frame.addDockWidget(Qt::TopDockWidgetArea, d);
            continue;
        }
        // Panes never dock at the top edge.
        d->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                       | QDockWidget::DockWidgetFloatable);
        d->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(d, &DockPane::closed, &m_frame, [this](int paneId) { OnPaneClosed(paneId); });
        QObject::connect(d, &QDockWidget::topLevelChanged, &m_frame,
                [this, id](bool floating) { OnPaneFloatingChanged(id, floating); });
        QObject::connect(d, &QDockWidget::visibilityChanged, &m_frame, [this, id](bool shown) {
            if (shown)
                ensurePaneWindow(id);
        });
        QObject::connect(d, &QWidget::customContextMenuRequested, &m_frame,
                [this, d, id](const QPoint& p) { ShowPaneMenu(id, d->mapToGlobal(p)); });
        if (id == pane::SimpleStatusViewer)
            d->installEventFilter(&m_frame);
        if (id == pane::ZuRadavOrevize)
            QObject::connect(d, &QDockWidget::dockLocationChanged, &m_frame, [this] {
                if (RecorderPane* live = m_frame.paneServices().Recorder(pane::ZuRadavOrevize))
                    live->ArrangeControls();
            });
        if (id == pane::DeviceList)
            m_frame.addDockWidget(Qt::LeftDockWidgetArea, d);
        else if (id == pane::MessageLog)
            m_frame.addDockWidget(Qt::BottomDockWidgetArea, d);
        else
            m_frame.tabifyDockWidget(dock(pane::MessageLog), d);
    }
    for (int id : pane::kCreationOrder)
        if (id != pane::ToolBar)
            ensurePaneWindow(id);
    dock(pane::MessageLog)->raise();
    m_frame.resizeDocks({dock(pane::DeviceList)}, {204}, Qt::Horizontal);
    m_frame.resizeDocks({dock(pane::MessageLog)}, {226}, Qt::Vertical);
    m_frame.resizeDocks({dock(pane::ToolBar)}, {40}, Qt::Vertical);
    // The default layout when no default layout file is there.
    m_createdState = m_frame.saveState(kDockingStateVersion);
}

void FramePanes::ensurePaneWindow(int paneId)
{
    PaneSlot* s = slot(paneId);
    if (paneId == pane::ToolBar || !s || s->window || !s->dock)
        return;
    DockPane* d = s->dock;
    QWidget* w = m_frame.paneFactory().CreatePane(paneId, d);
    if (!w)
        return;
    if (auto* r = dynamic_cast<RecorderPane*>(w))
        r->SetMode(paneId == pane::ZuRadavOrevize ? 1 : 0);
    w->setMinimumSize(infoOf(paneId)->minimum);
    s->window = w;
    if (m_mainDisplayWindow && paneId != pane::SimpleStatusViewer)
        setSidePaneMinimums();
    if (paneId == pane::SimpleStatusViewer && m_mainDisplayWindow) {
        // It is the main display: it lives in the client area.
        m_mainDisplayWindow = w;
        m_frame.GetChildView()->setMainDisplayWindow(w);
    } else {
        d->setWidget(w);
    }
    if (!d->isHidden())
        m_visible[paneId] = true;
    if (paneId == pane::SimpleStatusViewer)
        if (auto* ssv = dynamic_cast<SimpleStatusViewPane*>(w))
            ssv->ShowTitleDialog(d->isFloating());
    // Told while it lives whether its tab is on top; the dock outlives it.
    if (auto* analyzer = dynamic_cast<SpectrumAnalyzerPane*>(w))
        QObject::connect(d, &QDockWidget::visibilityChanged, w,
                         [analyzer](bool onScreen) { analyzer->SetOnScreen(onScreen); });
}

// ---- Panes -------------------------------------------------------------------

FramePanes::PaneSlot* FramePanes::slot(int paneId)
{
    const auto* first = std::begin(pane::kCreationOrder);
    const auto* at = std::find(first, std::end(pane::kCreationOrder), paneId);
    return at == std::end(pane::kCreationOrder) ? nullptr : &m_panes[std::size_t(at - first)];
}

const FramePanes::PaneSlot* FramePanes::slot(int paneId) const { return const_cast<FramePanes*>(this)->slot(paneId); }

DockPane* FramePanes::dock(int paneId) const
{
    const PaneSlot* s = slot(paneId);
    return s ? s->dock : nullptr;
}

QWidget* FramePanes::paneWindow(int paneId) const
{
    if (paneId == pane::ToolBar)
        return m_toolBar;
    if (paneId == pane::StatusViewer)
        return m_frame.GetStatusViewer();
    const PaneSlot* s = slot(paneId);
    return s ? s->window : nullptr;
}

bool FramePanes::IsPaneOpen(int paneId) const
{
    if (paneId == pane::StatusViewer)
        return m_frame.GetChildView() && !m_frame.GetChildView()->isHidden() && !m_mainDisplayWindow;
    DockPane* d = dock(paneId);
    return d && !d->isHidden();
}

bool FramePanes::PaneVisibleFlag(int paneId) const
{
    auto it = m_visible.find(paneId);
    return it != m_visible.end() && it->second;
}

void FramePanes::setVisibleFlag(int paneId, bool visible)
{
    m_visible[paneId] = visible;
}

bool FramePanes::keptPaneShown() const
{
    for (int id : kKeptVisible)
        if (PaneVisibleFlag(id))
            return true;
    return false;
}

void FramePanes::updateClientArea()
{
    CChildView* view = m_frame.GetChildView();
    if (!view)
        return;
    const bool show = PaneVisibleFlag(pane::StatusViewer) || m_mainDisplayWindow;
    if (show != view->isHidden())
        return;
    // The docks take the client area while it is hidden and would keep it:
    // shown again, it gets back the room it had.
    if (!show) {
        m_dockRoom.clear();
        for (int id : pane::kCreationOrder)
            if (DockPane* d = dock(id); d && id != pane::ToolBar && d->isVisible() && !d->isFloating())
                m_dockRoom[id] = {m_frame.dockWidgetArea(d), d->size()};
    }
    view->setVisible(show);
    if (!show)
        return;
    QList<QDockWidget*> across, down;
    QList<int> widths, heights;
    for (const auto& [id, room] : m_dockRoom) {
        DockPane* d = dock(id);
        if (!d || !d->isVisible() || d->isFloating() || m_frame.dockWidgetArea(d) != room.area)
            continue;
        if (room.area & (Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea)) {
            down << d;
            heights << room.size.height();
        } else {
            across << d;
            widths << room.size.width();
        }
    }
    m_dockRoom.clear();
    m_frame.resizeDocks(across, widths, Qt::Horizontal);
    m_frame.resizeDocks(down, heights, Qt::Vertical);
}

void FramePanes::ShowPane(int paneId)
{
    DockPane* d = dock(paneId);
    if (!d)
        return;
    ensurePaneWindow(paneId);
    d->show();
    d->raise();
    setVisibleFlag(paneId, true);
}

void FramePanes::ClosePane(int paneId)
{
    if (DockPane* d = dock(paneId); d && paneId != pane::ToolBar)
        d->close();
}

void FramePanes::OnPaneClosed(int paneId)
{
    m_frame.paneServices().closeInPlaceEditor();
    setVisibleFlag(paneId, false);
    // Something must stay visible.
    if (!keptPaneShown())
        OnViewStatusViewer();
}

void FramePanes::setSidePaneMinimums()
{
    // The simple main display's controls need its whole minimum width; beside
    // it the panes at the sides give way down to the Device List's width,
    // their grids and trees scrolling, so a frame of the default width holds
    // it with a pane at either side.
    for (int id : pane::kCreationOrder) {
        QWidget* w = id == pane::ToolBar || id == pane::SimpleStatusViewer ? nullptr : paneWindow(id);
        if (!w)
            continue;
        QSize minimum = infoOf(id)->minimum;
        if (m_mainDisplayWindow && !dock(id)->isFloating())
            minimum.setWidth(std::min(minimum.width(), infoOf(pane::DeviceList)->created.width()));
        w->setMinimumSize(minimum);
    }
}

void FramePanes::OnPaneFloatingChanged(int paneId, bool floating)
{
    m_frame.paneServices().closeInPlaceEditor();
    if (!floating && m_mainDisplayWindow)
        setSidePaneMinimums();
    else if (!floating)
        if (QWidget* w = paneWindow(paneId))
            w->setMinimumSize(infoOf(paneId)->minimum);
    if (paneId == pane::SimpleStatusViewer) {
        SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
        if (ssv)
            ssv->ShowTitleDialog(floating);
        // Floated again after it was docked while maximized: Qt would float
        // it over its monitor, where it last floated.
        if (floating && ssv && std::exchange(m_ssvFloatAtStored, false))
            if (DockPane* d = dock(paneId))
                PlaceFloatingPane(*d, ssv->StoredRect());
        FollowSimpleViewPlace();
    }
}

void FramePanes::ShowPaneMenu(int paneId, const QPoint& globalPos)
{
    QMenu menu(QStringLiteral("[Pane]"), &m_frame);
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setData(38025);
    m_frame.statusShell().SetOpenPopupMenu(&menu, m_frame.handle());
    QAction* chosen = menu.exec(globalPos);
    m_frame.statusShell().SetOpenPopupMenu(nullptr, platform::kNoHandle);
    if (chosen == close)
        m_frame.OnCommand(viewCommandOf(paneId));
}

void FramePanes::OnViewPane(int paneId)
{
    DockPane* d = dock(paneId);
    if (!d)
        return;
    m_frame.paneServices().closeInPlaceEditor();
    const bool wasShown = PaneVisibleFlag(paneId);
    setVisibleFlag(paneId, !wasShown);
    if (wasShown) {
        d->close();
    } else {
        ShowPane(paneId);
        d->activateWindow();
        if (paneId == pane::PropertyList)
            platform::sendMessage(m_frame.paneServices().PaneHandle(pane::PropertyList), WM_SETTING_LOCK_REFRESH);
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

void FramePanes::OnViewStatusViewer()
{
    do {
        m_frame.paneServices().closeInPlaceEditor();
        setVisibleFlag(pane::StatusViewer, !PaneVisibleFlag(pane::StatusViewer));
        updateClientArea();
    } while (!keptPaneShown());
}

void FramePanes::OnDefaultSizeAndLayout()
{
    m_frame.paneServices().closeInPlaceEditor();
    m_frame.showNormal();
    if (!PaneVisibleFlag(pane::StatusViewer)) {
        setVisibleFlag(pane::StatusViewer, true);
        updateClientArea();
    }
    if (g_mainDisplay == 1)
        SetMainDisplay(0, false);
    RequestDefaultLayout();
    LoadDockingLayout(false);
    // The whole window, its frame and title bar included, in the work area.
    m_frame.placement().PlaceDefault(QSize(1024, 768));
    m_frame.show();
    g_mainDisplay = 0;
    if (m_toolBar)
        m_toolBar->ShowMainDisplay(0);
    if (SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView()) {
        ssv->SetMaximizedState(false);
        storeSimpleViewRect(*ssv);
        ssv->SaveWindowSettings();
    }
}

void FramePanes::ShowFloatingPanesAgain()
{
    for (int id : pane::kCreationOrder)
        if (DockPane* d = dock(id); d && d->isFloating() && !d->isHidden()) {
            d->hide();
            d->show();
        }
}

void FramePanes::storeSimpleViewRect(SimpleStatusViewPane& ssv) const
{
    if (const auto rect = SimpleViewFloatingRect())
        ssv.StoreRect(*rect);
}

std::optional<QRect> FramePanes::SimpleViewFloatingRect() const
{
    // A docked pane has no floating place and a maximized one covers its
    // monitor: the last place stays. A closed one keeps the place it had.
    const DockPane* d = dock(pane::SimpleStatusViewer);
    const SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    if (!d || !d->isFloating() || m_mainDisplayWindow || (ssv && ssv->IsMaximizedState()))
        return std::nullopt;
    return d->geometry();
}

QRect FramePanes::SimpleViewMonitor() const
{
    const DockPane* d = dock(pane::SimpleStatusViewer);
    return platform::workAreaOf(d && d->isFloating() ? d->frameGeometry() : m_frame.frameGeometry());
}

void FramePanes::PlaceSimpleViewAtStart()
{
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!ssv || !d)
        return;
    // The keys hold where it floated, before a maximize too; without them,
    // where the layout left it.
    ssv->StoreRect(d->screenRect());
    ssv->LoadStoredRect();
    // Only a floating pane is maximized.
    const bool maximized = g_ssvMaximize == 1 && d->isFloating();
    if (maximized)
        d->setGeometry(SimpleViewMonitor());
    else if (d->isFloating())
        PlaceFloatingPane(*d, ssv->StoredRect());
    ssv->SetMaximizedState(maximized);
}

void FramePanes::StoreSimpleViewSettings()
{
    // The simple main display keeps what it stored when it was chosen.
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    if (!ssv || g_mainDisplay == 1)
        return;
    storeSimpleViewRect(*ssv);
    ssv->SaveWindowSettings();
}

void FramePanes::FollowSimpleViewPlace()
{
    // Moved or sized so that it no longer covers its monitor, or docked, the
    // pane is no longer maximized.
    const DockPane* d = dock(pane::SimpleStatusViewer);
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    if (!d || !ssv || !ssv->IsMaximizedState() || d->isHidden() || m_mainDisplayWindow)
        return;
    if (!d->isFloating()) {
        ssv->SetMaximizedState(false);
        m_ssvFloatAtStored = true;
    } else if (!d->frameGeometry().contains(SimpleViewMonitor())) {
        ssv->SetMaximizedState(false);
    }
}

void FramePanes::fitFloatingPanes()
{
    for (int id : pane::kCreationOrder)
        if (DockPane* d = dock(id); d && d->isFloating()) {
            QRect place = d->geometry();
            if (place.isEmpty())
                place.setSize(d->sizeHint());
            PlaceFloatingPane(*d, place);
        }
}

void FramePanes::PlaceFloatingPane(DockPane& d, const QRect& place) const
{
    // The whole pane, its window frame included, on a monitor: the frame is
    // known once the pane has a window of its own.
    if (d.isWindow())
        d.winId();
    const QWindow* window = d.windowHandle();
    const QMargins frame = window ? window->frameMargins() : QMargins();
    // Grown to the pane's minimum before the fit, so that it cannot grow out of the work area after.
    const QSize minimum = d.minimumSize().expandedTo(d.minimumSizeHint());
    const QRect wanted(place.topLeft(), place.size().expandedTo(minimum));
    d.setGeometry(platform::fitOnScreen(wanted.marginsAdded(frame)).marginsRemoved(frame));
}

bool FramePanes::OnViewCommand(int id)
{
    const int paneId = paneOfViewCommand(id);
    if (!paneId)
        return false;
    if (paneId == pane::SimpleStatusViewer && g_mainDisplay != 0)
        return true;
    OnViewPane(paneId);
    return true;
}

void FramePanes::destroyPaneWindows()
{
    for (int id : {pane::DeviceList, pane::StatusViewer, pane::MessageLog, pane::PropertyList,
                   pane::ZuRadavOrevize, pane::ReDodevEduvadad, pane::SpectrumAnalyzer}) {
        if (id == pane::StatusViewer) {
            if (m_frame.GetChildView())
                m_frame.GetChildView()->destroyStatusViewer();
            continue;
        }
        if (PaneSlot* s = slot(id))
            delete std::exchange(s->window, nullptr);
    }
}

// ---- Layout files --------------------------------------------------------------

QString FramePanes::layoutPath(const char* name) const
{
    return QDir(m_frame.folders().programFolder()).filePath(QString::fromLatin1(name));
}

FramePanes::LayoutOutcome FramePanes::restoreLayoutFile(const QString& path, const QByteArray& ownBytes)
{
    QFile file;
    if (platform::openForReading(file, path, kMaxDockingLayoutBytes) != platform::OpenCheck::Opened)
        return LayoutOutcome::Missing;
    const QByteArray bytes = file.read(kMaxDockingLayoutBytes + 1);
    return restoreLayoutBytes(bytes, !ownBytes.isEmpty() && bytes == ownBytes);
}

FramePanes::LayoutOutcome FramePanes::restoreLayoutBytes(const QByteArray& bytes, bool ours)
{
    // The guard's mark is the file's own hash: a start that ends while it
    // reads the file sets that file aside as well.
    const QByteArray fileHash = DockingStateHash(bytes);
    if (LayoutRestoreGuard::IsFailed(fileHash))
        return LayoutOutcome::SetAside;
    LayoutRestoreGuard guard(fileHash);
    // What this run wrote itself is as safe as the state it came from; any
    // other file waits for a start that can guard its restore.
    if (!guard.Recorded() && !ours) {
        qCWarning(lcApp) << "the profile cannot be written: the saved window layout is not restored";
        return LayoutOutcome::NotRecorded;
    }
    const std::optional<QByteArray> state = ReadDockingLayout(bytes);
    // Marks of earlier starts name the state.
    if (state && LayoutRestoreGuard::IsFailed(DockingStateHash(*state)))
        return LayoutOutcome::SetAside;
    return state && RestoreDockingState(m_frame, *state) ? LayoutOutcome::Restored : LayoutOutcome::Refused;
}

bool FramePanes::LoadDockingLayout(bool backup)
{
    if (LayoutRestoreGuard::TakeInterrupted())
        ShowMessageBox(QString::fromLatin1(kLayoutRestoreFailedText), QStringLiteral("Dezodazizevedar"), MsgIconWarning,
                       MsgButtonsOk);
    const bool defaultRequested = std::exchange(m_defaultLayoutRequest, false);
    LayoutOutcome outcome = LayoutOutcome::Missing;
    if (defaultRequested) {
        outcome = restoreLayoutFile(layoutPath(kDefaultLayout));
    } else if (backup && m_backupLayoutUnread && !m_ownBackup.isEmpty()) {
        outcome = restoreLayoutBytes(m_ownBackup, true);
    } else if (backup) {
        const QString path = layoutPath(kBackupLayout);
        if (!QFile::exists(path))
            return false;
        outcome = restoreLayoutFile(path, m_ownBackup);
        m_backupLayoutUnread = outcome == LayoutOutcome::NotRecorded;
    } else {
        outcome = restoreLayoutFile(layoutPath(kNormalLayout));
        // The user's arrangement, unread while nothing can guard its
        // restore, stays in its file at the quit.
        m_normalLayoutUnread = outcome == LayoutOutcome::NotRecorded;
    }
    const auto absent = [](LayoutOutcome o) { return o == LayoutOutcome::Missing || o == LayoutOutcome::SetAside; };
    if (absent(outcome) && !defaultRequested) {
        if (backup)
            return false;
        outcome = restoreLayoutFile(layoutPath(kDefaultLayout));
        // Without a default layout file the default is the arrangement the
        // panes were created in; a start has them so already.
        if (absent(outcome))
            return false;
    }
    // Default Size and Layout too, whenever the default file gives nothing.
    // The created arrangement is the program's own: it needs no stored guard.
    if (defaultRequested && outcome != LayoutOutcome::Restored) {
        LayoutRestoreGuard guard(DockingStateHash(m_createdState));
        outcome = RestoreDockingState(m_frame, m_createdState) ? LayoutOutcome::Restored : LayoutOutcome::Refused;
    }

    const bool restored = outcome == LayoutOutcome::Restored;
    if (restored) {
        // The backup is no arrangement the user chose over NormalLayout.xml;
        // Default Size and Layout is.
        if (!backup || defaultRequested)
            m_normalLayoutUnread = false;
        fitFloatingPanes();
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
    return restored;
}

bool FramePanes::SaveDockingLayout(bool backup)
{
    // A quit while the status viewer is hidden: the next start shows it, with
    // the room it had rather than what the docks took meanwhile.
    if (!backup && !PaneVisibleFlag(pane::StatusViewer) && !m_mainDisplayWindow) {
        setVisibleFlag(pane::StatusViewer, true);
        updateClientArea();
    }
    const QByteArray bytes = DockingLayoutFile(m_frame.saveState(kDockingStateVersion));
    if (backup && m_backupLayoutUnread) {
        // BackupLayout.xml holds an arrangement no run has read yet: this
        // run's backup is kept here instead.
        m_ownBackup = bytes;
        return true;
    }
    QString error;
    const bool saved = platform::saveFile(layoutPath(backup ? kBackupLayout : kNormalLayout), bytes, &error);
    if (backup)
        m_ownBackup = saved ? bytes : QByteArray();
    if (!saved) {
        ShowSaveFailure(error);
        return false;
    }
    return true;
}

// ---- Main display ----------------------------------------------------------------

void FramePanes::SetMainDisplay(int mode, bool atStart)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    ensurePaneWindow(pane::SimpleStatusViewer);
    QWidget* w = paneWindow(pane::SimpleStatusViewer);
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    if (!d || !w || !ssv)
        return;
    auto* viewer = dynamic_cast<CStatusViewForm*>(m_frame.GetStatusViewer());

    // Set first: the viewer lays itself out for the new main display below.
    g_mainDisplay = mode;
    if (mode == 1) {
        if (!m_mainDisplayWindow) {
            if (!atStart) {
                SaveDockingLayout(true);
                storeSimpleViewRect(*ssv);
                ssv->SaveWindowSettings();
            } else {
                ssv->LoadStoredRect();
            }
            // Unknown at a start: then only the backup layout tells.
            m_simpleViewOpenInDetail = atStart || IsPaneOpen(pane::SimpleStatusViewer);
            ssv->ShowTitleDialog(false);
            m_rememberedStatusViewer = PaneVisibleFlag(pane::StatusViewer);
            setVisibleFlag(pane::StatusViewer, false);
            // The simple status viewer takes the client area.
            d->setWidget(nullptr);
            d->hide();
            m_mainDisplayWindow = w;
            setSidePaneMinimums();
            m_frame.GetChildView()->setMainDisplayWindow(w);
            setVisibleFlag(pane::SimpleStatusViewer, false);
            updateClientArea();
        }
        // The simple viewer goes on with the status viewer's page.
        if (viewer)
            ssv->SelectPage(viewer->GetVisiblePageIndex(), true);
    } else {
        if (m_mainDisplayWindow) {
            m_mainDisplayWindow = nullptr;
            setSidePaneMinimums();
            m_frame.GetChildView()->setMainDisplayWindow(nullptr);
            d->setWidget(w);
            // The backup layout brings the pane back open or closed, as it was.
            if (!LoadDockingLayout(true) && m_simpleViewOpenInDetail)
                d->show();
            setVisibleFlag(pane::SimpleStatusViewer, IsPaneOpen(pane::SimpleStatusViewer));
        }
        ssv->LoadStoredRect();
        ssv->ShowTitleDialog(d->isFloating());
        if (m_rememberedStatusViewer && !PaneVisibleFlag(pane::StatusViewer))
            setVisibleFlag(pane::StatusViewer, true);
        d->setWindowTitle(QStringLiteral("Simple Status Viewer"));
        updateClientArea();
        // The status viewer goes on with the page chosen in the simple viewer.
        if (viewer)
            viewer->ShowPage(ssv->SelectedPage());
    }
}

// ---- Simple status viewer drag ------------------------------------------------------

QRect FramePanes::SimpleStatusViewDragRect(const QRect& stored, const QRect& monitor, const QPoint& cursor)
{
    // Centred under the cursor, then pushed onto the monitor (its left edge wins).
    const int centred = cursor.x() - stored.width() / 2;
    const int rightmost = monitor.left() + monitor.width() - stored.width();
    const int left = std::max(std::min(centred, rightmost), monitor.left());
    return QRect(left, monitor.top(), stored.width(), stored.height());
}

void FramePanes::onMouseMove(QMouseEvent* event)
{
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!m_ssvDragging || !ssv || !d)
        return;
    if (!ssv->IsMaximizedState()) {
        m_ssvDragging = false;
        m_frame.releaseMouse();
        return;
    }
    const QPoint now = event->globalPosition().toPoint();
    if (now == m_ssvDragStart)
        return;
    m_ssvDragging = false;
    m_frame.releaseMouse();
    ssv->LoadStoredRect();
    const QRect target = SimpleStatusViewDragRect(ssv->StoredRect(), SimpleViewMonitor(), now);
    d->setGeometry(target);
    ssv->SetMaximizedState(false);
    if (QWindow* window = d->windowHandle())
        window->startSystemMove();
}

void FramePanes::onMouseRelease()
{
    if (m_ssvDragging) {
        m_ssvDragging = false;
        m_frame.releaseMouse();
    }
}

bool FramePanes::BeginSimpleStatusViewDrag(const QPoint& globalPos)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView();
    if (!d || !ssv || !d->isFloating() || !ssv->IsMaximizedState())
        return false;
    m_ssvDragStart = globalPos;
    m_ssvDragging = true;
    m_frame.grabMouse();
    return true;
}

