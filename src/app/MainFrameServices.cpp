// The frame's services to the panes: their windows, what the frame asks of
// them for the others, its folders, pane rectangles and the open popup menu.
#include "app/SettingLockAccess.h"
#include "app/MainFrame.h"
#include "app/ProgramPropertyListServices.h"

#include "app/DockPane.h"
#include "app/OptGpChDisplaySet.h"
#include "app/PaneInterfaces.h"
#include "app/ShellGlobals.h"
#include "app/ShellServices.h"
#include "controls/PaneMessages.h"
#include "platform/Paths.h"
#include "status/StatusPageCount.h"
#include "status/StatusPartners.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

// The property list's highest row (41 receivers of two channels).
constexpr int kLastPropertyListRow = 81;
// The group-control column of "Time Reset" and the value it sends.
constexpr int kTimeResetColumn = 43;

// Gives null both for a missing window and for one that does not implement Pane, so one test at
// the caller covers both cases.
template <class Pane>
Pane* paneAs(QWidget* window)
{
    return dynamic_cast<Pane*>(window);
}

} // namespace

COptGpChDisplaySet* CMainFrame::GetGpChDisplaySet()
{
    // The set is built on first use, and only once there is a data manager. Before that the result
    // is null and the next call tries again.
    if (!m_gpChDisplaySet && m_dataManager)
        createGpChDisplaySet();
    return m_gpChDisplaySet.get();
}

platform::Handle CMainFrame::GetMessageLogWnd() const
{
    const auto* log = paneAs<MessageLogPane>(paneWindow(pane::MessageLog));
    // A pane window without the MessageLogPane interface still yields its plain pane handle here,
    // whereas GetAlertViewerWnd returns kNoHandle in that case.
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
    // Rows count from 0, so 41 receivers of two channels fill rows 0 to 81. Row 82 or -1 gives
    // null without asking the pane.
    if (row < 0 || row > kLastPropertyListRow)
        return nullptr;
    const auto* list = paneAs<PropertyListPane>(paneWindow(pane::PropertyList));
    return list ? list->GetRowRecord(row) : nullptr;
}

bool CMainFrame::IsPropertyListPaneVisible() const
{
    const DockPane* d = dock(pane::PropertyList);
    const QWidget* w = paneWindow(pane::PropertyList);
    // The dock not being hidden is not enough: isVisible() is also false when a parent of the pane
    // window is hidden.
    return d && !d->isHidden() && w && w->isVisible();
}

PropertyListContext CMainFrame::propertyListContext()
{
    // The pointers gathered here are borrowed, and those to panes are null while the pane is
    // missing or lacks the interface. The paneVisible callback captures the frame, so the context
    // must not be used after the frame is gone.
    PropertyListContext c;
    c.frame = this;
    // The status viewer and the analyzer serve the list once they offer these.
    c.pages = dynamic_cast<StatusPages*>(GetStatusViewer());
    c.analyzer = dynamic_cast<StatusAnalyzer*>(paneWindow(pane::SpectrumAnalyzer));
    // Read directly, not through GetGpChDisplaySet(), so building a context does not create the
    // set. It stays null until something else has asked for it.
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
    // Valid pages run from 0 to g_statusPageCount - 1. With a count of 4, page 3 is passed to the
    // viewer and page 4 gives an empty name.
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
    // The empty string tells the recorder's service to use its own day folder instead.
    if (!log)
        return QString();
    // GetLogFolder() takes no time argument, so the folder for this moment has to be ensured
    // first.
    log->EnsureLogFolder(when);
    return log->GetLogFolder();
}

bool CMainFrame::GetPaneRect(int paneId, QRect& rect) const
{
    const DockPane* d = dock(paneId);
    if (!d || !m_panes.IsPaneOpen(paneId))
        return false;
    // A floating dock's frame geometry is already in screen coordinates and includes the window
    // frame. A docked one is placed relative to its parent, so its corner is mapped to the screen
    // first. When the function returns false, rect is left as it was.
    rect = d->isFloating() ? d->frameGeometry() : QRect(d->mapToGlobal(QPoint(0, 0)), d->size());
    return true;
}

void CMainFrame::MoveSimpleStatusViewPane(int left, int top, int right, int bottom)
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!d || !paneWindow(pane::SimpleStatusViewer))
        return;
    // Right and bottom are exclusive here, but a QRect made from two points includes both corners.
    // Left 0 and right 100 become the points 0 and 99, which is a width of 100; without the
    // subtraction the pane would be one pixel too large each way.
    d->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    d->update();
}

void CMainFrame::FitSimpleStatusViewToMonitor()
{
    DockPane* d = dock(pane::SimpleStatusViewer);
    if (!d || !paneWindow(pane::SimpleStatusViewer))
        return;
    QScreen* s = QGuiApplication::screenAt(d->geometry().center());
    // No screen is found when the pane's centre lies outside all of them, for instance after a
    // monitor was unplugged. The main window's screen is used then.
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
    // Without a menu the owner is dropped too, so no handle stays behind from an earlier menu.
    m_openPopupOwner = menu ? owner : platform::kNoHandle;
}

void CMainFrame::CloseOpenPopupMenu()
{
    if (!m_openPopupMenu)
        return;
    m_openPopupMenu->close();
    // The owner must be told before the next line, which resets m_openPopupOwner to kNoHandle.
    platform::sendMessage(m_openPopupOwner, platform::WM_CANCELMODE);
    SetOpenPopupMenu(nullptr, platform::kNoHandle);
}

QString CMainFrame::EnsureSettingFileFolder()
{
    const QString product = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar");
    const QString folder = product + QStringLiteral("/Setting_File");
    // The path is worked out on each call but created only when it differs from the remembered
    // one, as on the first call or after the documents folder has changed. mkpath also creates the
    // product folder above it.
    if (m_settingFileFolder != folder) {
        // Failures are not reported here: the file dialogs open elsewhere then.
        QDir().mkpath(folder);
        m_settingFileFolder = folder;
    }
    return m_settingFileFolder;
}
