/*
 * Runs the status viewer's window: tabs over a set of row pages, the group control buttons and the
 * blink timers. Page 0 lists all tuners and is not deleted; the tab after the last page is the "+"
 * that adds one. Each page's index, its tab's position and g_statusPageCount have to stay in step,
 * with m_current naming the selected page. Clicks arrive through onTabChanged() and the strip's
 * tabClosed, requests from other panes through onMessage(). Tab changes made by code set
 * m_quietTabs so that they are not taken for clicks.
 */
#include "status/StatusViewForm.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"
#include "controls/TabCtrlEx.h"
#include "controls/ThemeButton.h"
#include "controls/XListHelpers.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/ModalSeam.h"
#include "status/NewPageName.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"
#include "model/StatusPageCount.h"
#include "status/StatusRowLayout.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

#include <algorithm>

// Set to 1 while RepopulateAllTuners() binds rows, and back to 0 before it applies the display
// setting.
std::uint8_t g_allTunersRepopulating = 0;

namespace {
constexpr int kPageTemplate = 335;
constexpr int kBackgroundBitmap = 173;
constexpr int kButtonFace = 225;
// Content width without the optional columns; ApplyDisplaySetting() adds theirs.
constexpr int kDisplayBaseWidth = 780;
constexpr int kLabelColumnWidth = 116;

struct ButtonText {
    int id;
    const char* text;
};
// Each id is both the key in m_buttons and the command passed to OnGroupControlCommand(), and
// LayoutControls() and eventFilter() look buttons up by it, so an id changed here must change
// there too.
constexpr ButtonText kButtons[] = {
    {1889, "Power Save"}, {1890, "RF Power"},    {1891, "Input Level"}, {1892, "ATT"},
    {1893, "LCF"},        {1894, "+48V"},        {1622, "Time Reset"},  {1895, "Internal SG"},
    {1897, "Power SW Lock"}, {kIdAllMuting, "All muting"}, {kIdAllUnmuting, "All unmuting"},
    {kIdClearAfPeakHold, "Clear AF Peak hold"},
};

QString defaultPageName(int index)
{
    return index == 0 ? QStringLiteral("All tuners") : QStringLiteral("Page-%1").arg(index);
}

} // namespace

CStatusViewForm::CStatusViewForm(const StatusContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("32804"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Set before any page exists, because createPage() hands this context on.
    m_context.pages = this;
    m_displayWord = g_displaySettings.statusViewer();
    m_groupWord = g_groupControlSetting;

    for (const ButtonText& b : kButtons) {
        auto* button = new CThemeButton(this, b.id, QRect(0, 0, 100, 26));
        button->SetBitmap(kButtonFace);
        button->SetButtonText(QString::fromLatin1(b.text));
        button->SetTextColors(QColor(215, 215, 215), QColor(215, 215, 215), QColor(215, 215, 215),
                              QColor(120, 120, 120));
        button->hide();
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, id = b.id] {
            if (m_context.groupControl)
                m_context.groupControl->OnGroupControlCommand(id);
        });
        m_buttons[b.id] = button;
    }

    m_tabs = new CTabCtrlEx(this);
    m_tabs->setObjectName(QStringLiteral("1533"));
    m_tabs->setPadding(QSize(26, 3));
    m_tabs->setFirstTabFixed(true);
    m_tabs->tabBar()->installEventFilter(this);
    for (int i = 0; i < kDefaultStatusPageCount; ++i)
        m_pages.push_back(createPage(i, defaultPageName(i)));
    m_quietTabs = true;
    // The tab widgets are empty placeholders: the pages are children of this form, and ShowPage()
    // places them. Adding the tabs in list order makes each page's index equal its tab's position.
    for (CQKBBaseForm* page : m_pages)
        m_tabs->addTab(new QWidget, page->GetPageName());
    // This tab has no page. It must stay last, since onTabChanged() takes the last index as the
    // request for a new page and AddPage() inserts in front of it.
    m_tabs->addTab(new QWidget, QStringLiteral("+"));
    m_quietTabs = false;
    g_statusPageCount = kDefaultStatusPageCount;
    connect(m_tabs, &QTabWidget::currentChanged, this, &CStatusViewForm::onTabChanged);
    // The strip has removed the tab of that page already.
    connect(m_tabs, &CTabCtrlEx::tabClosed, this, [this](int index) { DeletePage(index); });
    ShowPage(0);
    // Until here LayoutControls() returns at once; it needs the buttons, the strip and a current
    // page.
    m_initialised = true;
    setOneShotTimer(kTimerFirstLayout, 10);
    setTimer(kTimerBlink500, 500);
    setTimer(kTimerBlink1000, 1000);
    resize(846, 452);
}

CStatusViewForm::~CStatusViewForm()
{
    closeHandle();
    m_watch.cancel();
    // Qt would delete the pages as children, but only after this class's members are gone. They
    // are deleted here while m_context, which they were built with, still exists.
    for (CQKBBaseForm* page : m_pages)
        delete page;
    m_pages.clear();
}

// The new page is hidden and not yet in m_pages; the caller adds it there and gives it a tab.
CQKBBaseForm* CStatusViewForm::createPage(int index, const QString& name)
{
    auto* page = new CQKBBaseForm(m_context, index, this);
    page->setObjectName(QString::number(kPageTemplate));
    page->SetPageName(name);
    page->ApplyDisplaySetting(m_displayWord);
    page->hide();
    return page;
}

// ---- Pages ----

CQKBBaseForm* CStatusViewForm::FindPage(int index) const
{
    // Searches by the page's own index, which DeletePage() renumbers, and gives null when no page
    // has it.
    for (CQKBBaseForm* page : m_pages)
        if (page->pageIndex() == index)
            return page;
    return nullptr;
}

int CStatusViewForm::GetVisiblePageIndex() const
{
    // isVisibleTo() ignores whether the viewer itself is on screen, so the page is found even
    // while the whole form is hidden.
    for (CQKBBaseForm* page : m_pages)
        if (page->isVisibleTo(this))
            return page->pageIndex();
    return -1;
}

CQKBBaseForm* CStatusViewForm::GetVisiblePage() const
{
    const int index = GetVisiblePageIndex();
    // Falls back to page 0 when none is visible; IsAllTunersPageVisible() has no such fallback and
    // answers false then.
    return FindPage(index < 0 ? 0 : index);
}

bool CStatusViewForm::IsAllTunersPageVisible() const { return GetVisiblePageIndex() == 0; }

QString CStatusViewForm::GetPageName(int index) const
{
    const CQKBBaseForm* page = FindPage(index);
    return page ? page->GetPageName() : QString();
}

QStringList CStatusViewForm::pageNames() const
{
    QStringList names;
    for (const CQKBBaseForm* page : m_pages)
        names << page->GetPageName();
    return names;
}

void CStatusViewForm::ShowPage(int index)
{
    CQKBBaseForm* shown = FindPage(index);
    if (!shown)
        return;
    // The fixed area serves until a layout has been computed. The page starts 6 higher and is 6
    // taller, so its bottom edge stays put: y 39 and height 406 become 33 and 412, both ending at
    // 445.
    const QRect area = m_layout.pageArea.isValid() ? m_layout.pageArea : QRect(7, 39, 832, 406);
    shown->setGeometry(area.x(), area.y() - 6, area.width(), area.height() + 6);
    shown->show();
    // Without the quiet flag the tab change would come back through onTabChanged() and show the
    // page a second time.
    selectTabQuietly(index);
    m_current = index;
    for (CQKBBaseForm* page : m_pages)
        if (page != shown)
            page->hide();
}

void CStatusViewForm::selectTabQuietly(int index)
{
    m_quietTabs = true;
    m_tabs->setCurrentIndex(index);
    // The flag is cleared, not restored, so a caller that needs quiet afterwards has to set it
    // again.
    m_quietTabs = false;
}

void CStatusViewForm::UnbindAllRows()
{
    for (CQKBBaseForm* page : m_pages)
        page->UnbindAllRows();
}

int CStatusViewForm::AddPage()
{
    // The count is raised before the test, so both refusals have to take it back: the limit sets
    // it to the maximum, a cancelled dialog subtracts one. The -1 makes onTabChanged() return to
    // the previous tab.
    if (g_statusPageCount++ >= kMaxStatusPages) {
        ShowMessageBox(QStringLiteral("Can not add a new page since exceed maximum page limitation."),
                       QStringLiteral("Status Viewer"), MsgIconWarning, MsgButtonsOk);
        g_statusPageCount = kMaxStatusPages;
        return -1;
    }
    CNewPageName dialog(QString(), pageNames(), this);
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted) {
        --g_statusPageCount;
        return -1;
    }
    // The position of the "+" tab becomes the new page's index. With three pages the strip has
    // four tabs, so the new page gets index 3 and "+" moves to 4.
    const int index = m_tabs->count() - 1;
    // Qt reads a single ampersand in a tab text as a shortcut mark, so the page keeps its name
    // with doubled ones.
    CQKBBaseForm* page = createPage(index, DoubleAmpersands(dialog.name()));
    m_current = index;
    m_pages.push_back(page);
    ApplyDisplaySetting(m_displayWord);
    m_quietTabs = true;
    const int tab = m_tabs->insertTab(index, new QWidget, page->GetPageName());
    m_quietTabs = false;
    if (tab != index)
        return -1;
    ShowPage(index);
    sendTo(propertyListHandle(), WM_STATUS_PAGE_SELECTED, platform::WParam(index));
    sendTo(SimpleStatusViewerHandle(), WM_SSV_PAGE_COMMAND, kSsvPageAdded);
    return 0;
}

void CStatusViewForm::RenameCurrentPage()
{
    CQKBBaseForm* page = FindPage(m_current);
    if (!page || m_current == 0)
        return;
    // The stored name is in its tab form, so it is converted for editing and has its ampersands
    // doubled again afterwards.
    CNewPageName dialog(RemoveAmpersandPrefixes(page->GetPageName()), pageNames(), this);
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    page->SetPageName(DoubleAmpersands(dialog.name()));
    m_tabs->setTabText(m_current, page->GetPageName());
    sendTo(propertyListHandle(), WM_STATUS_PAGE_RENAMED, platform::WParam(m_current));
    sendTo(SimpleStatusViewerHandle(), WM_SSV_PAGE_COMMAND, kSsvPageRenamed);
}

void CStatusViewForm::OnCloseTab()
{
    // "All tuners" is never deleted.
    if (m_current == 0)
        return;
    m_quietTabs = true;
    // The page itself goes in DeletePage(), which is connected to the strip's tabClosed signal.
    m_tabs->OnCloseTab();
    m_quietTabs = false;
}

void CStatusViewForm::DeletePage(int d)
{
    CQKBBaseForm* page = FindPage(d);
    // Page 0 holds every channel; everything relies on it.
    if (d <= 0 || !page)
        return;
    // A channel keeps its row position for each page in pageRows, indexed by page number, so
    // taking a page out means shifting these entries along with the page indexes.
    CDataManager* data = m_context.frame->GetDataManager();
    for (const auto& rx : data->Devices().Receivers()) {
        for (const std::int32_t id : {rx->channelIds[0], rx->channelIds[1]}) {
            ChannelRecord* ch = data->Devices().FindChannel(id);
            if (!ch)
                continue;
            // Positions past the deleted page move down one; the last becomes free.
            for (int j = d; j < g_statusPageCount && j + 1 < kMaxStatusPages; ++j) {
                // With three pages, deleting page 1 turns a channel's positions 4, 0, 2 into 4, 2,
                // -1. Entry 0 is never touched, as d is at least 1.
                ch->pageRows[j] = ch->pageRows[j + 1];
                ch->pageRows[j + 1] = -1;
            }
            // Needed when the deleted page is the last one allowed: the loop above then makes no
            // pass, because j + 1 already reaches the limit.
            if (g_statusPageCount >= kMaxStatusPages)
                ch->pageRows[kMaxStatusPages - 1] = -1;
        }
    }
    // Taken out of the list first, so that nothing walking m_pages meets a page that is being
    // released.
    m_pages.erase(std::find(m_pages.begin(), m_pages.end(), page));
    // The rows are gone with the page; their channels keep the shifted positions.
    page->rows().ReleaseAll();
    delete page;
    --g_statusPageCount;
    // The strip holds one tab per page plus the "+". Three pages make four tabs: if the strip
    // closed the tab itself, three are left against a count of 2 and nothing remains to be done;
    // if not, four are left and the tab is removed here.
    if (m_tabs->count() > g_statusPageCount + 1) {
        m_quietTabs = true;
        // removeTab() does not delete the tab's widget, so it is fetched beforehand and deleted
        // afterwards.
        QWidget* tab = m_tabs->widget(d);
        m_tabs->removeTab(d);
        delete tab;
        m_quietTabs = false;
    }
    // Pages behind the gap move down one, so that index and tab position agree again: page 3
    // becomes page 2.
    for (CQKBBaseForm* other : m_pages)
        if (other->pageIndex() > d)
            other->setPageIndex(other->pageIndex() - 1);
    m_current = 0;
    ShowPage(0);
    sendTo(propertyListHandle(), WM_STATUS_PAGE_SELECTED, 0);
    sendTo(SimpleStatusViewerHandle(), WM_SSV_PAGE_COMMAND, kSsvPageDeleted, d);
}

int CStatusViewForm::SetPageCount(int n)
{
    if (n > kMaxStatusPages) {
        ShowMessageBox(QStringLiteral("Can not add a new page since exceed maximum page limitation."),
                       QStringLiteral("Status Viewer"), MsgIconWarning, MsgButtonsOk);
        return -1;
    }
    // Zero or a negative count still leaves one page.
    n = std::max(n, 1);
    // Surplus pages go from the end, so page 0 stays.
    while (int(m_pages.size()) > n) {
        // Worked out anew on each pass, as DeletePage() goes back to page 0. The loop relies on
        // the close leading through tabClosed to DeletePage(), which shrinks m_pages.
        const int last = int(m_pages.size()) - 1;
        m_current = last;
        selectTabQuietly(last);
        m_quietTabs = true;
        m_tabs->CloseCurrentTab();
        m_quietTabs = false;
    }
    while (int(m_pages.size()) < n) {
        // New pages go in front of the "+" without a name; the loop further down names only the
        // first kDefaultStatusPageCount pages.
        const int index = m_tabs->count() - 1;
        CQKBBaseForm* page = createPage(index, QString());
        m_pages.push_back(page);
        m_quietTabs = true;
        m_tabs->insertTab(index, new QWidget, QString());
        m_quietTabs = false;
        ++g_statusPageCount;
    }
    // Taken from the list itself, which overrides whatever was counted on the way.
    g_statusPageCount = int(m_pages.size());
    // Names the user gave to these first pages are replaced as well. FindPage() finds a page for
    // every i here, since i stays below the number of pages and their indexes have no gaps.
    for (int i = 0; i < std::min(n, kDefaultStatusPageCount); ++i) {
        CQKBBaseForm* page = FindPage(i);
        page->SetPageName(defaultPageName(i));
        page->setPageIndex(i);
        m_tabs->setTabText(i, page->GetPageName());
    }
    ApplyDisplaySetting(m_displayWord);
    ShowPage(0);
    sendTo(propertyListHandle(), WM_STATUS_PAGE_RENAMED, 0);
    sendTo(SimpleStatusViewerHandle(), WM_SSV_PAGE_COMMAND, kSsvPagesReset);
    return 0;
}

// ---- Tabs ----

void CStatusViewForm::onTabChanged(int index)
{
    if (m_quietTabs || index < 0)
        return;
    if (index == m_tabs->count() - 1) {
        // A refused or cancelled page leaves m_current on the former page, so the selection goes
        // back to it from the "+".
        if (AddPage() != 0) {
            selectTabQuietly(m_current);
            m_tabs->tabBar()->update();
        }
        return;
    }
    ShowPage(index);
    sendTo(propertyListHandle(), WM_STATUS_PAGE_SELECTED, platform::WParam(index));
    m_tabs->tabBar()->update();
    if (m_context.deviceList)
        m_context.deviceList->ResendSelection();
}

void CStatusViewForm::OnTabMenuCommand(int id)
{
    xlist::RegisterMessages();
    sendTo(propertyListHandle(), platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL"), 0);
    switch (id) {
    case kCmdAddPage:
        AddPage();
        m_tabs->tabBar()->update();
        break;
    case kCmdDeletePage:
        OnCloseTab();
        m_tabs->tabBar()->update();
        sendTo(SimpleStatusViewerHandle(), WM_SSV_PAGE_COMMAND, kSsvPageDeleteAsked);
        break;
    case kCmdRenamePage:
        RenameCurrentPage();
        break;
    default:
        break;
    }
}

void CStatusViewForm::ShowTabMenu()
{
    QMenu menu(this);
    // The menu acts on the current page, whichever tab the pointer is on.
    const QString name = RemoveAmpersandPrefixes(GetPageName(m_current));
    QAction* add = menu.addAction(QStringLiteral("Add a new page"));
    add->setData(kCmdAddPage);
    add->setObjectName(QString::number(kCmdAddPage));
    QAction* del = menu.addAction(QStringLiteral("Delete ") + name);
    del->setData(kCmdDeletePage);
    del->setObjectName(QString::number(kCmdDeletePage));
    QAction* ren = menu.addAction(QStringLiteral("Change name of ") + name);
    ren->setData(kCmdRenamePage);
    ren->setObjectName(QString::number(kCmdRenamePage));
    del->setEnabled(m_current != 0);
    ren->setEnabled(m_current != 0);
    // Without a shell no menu opens, and 0 runs no command.
    int chosen = 0;
    if (m_context.shell) {
        m_context.shell->SetOpenPopupMenu(&menu, handle());
        chosen = m_context.shell->TrackPopupMenu(menu);
        // The menu lives in this call's stack frame, so the shell's pointer to it is cleared
        // before the menu goes.
        m_context.shell->SetOpenPopupMenu(nullptr, handle());
    }
    if ((chosen == kCmdDeletePage || chosen == kCmdRenamePage) && m_current == 0)
        return;
    if (chosen)
        OnTabMenuCommand(chosen);
}

bool CStatusViewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabs->tabBar() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ShowTabMenu();
            return true;
        }
        // A lone tab is already current, so a click on it raises no currentChanged; the page is
        // added from here instead.
        if (mouse->button() == Qt::LeftButton && m_tabs->count() == 1)
            AddPage();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        // The two ends of the button row are joined for the arrow keys: Left or Up on 1889 goes to
        // the clear button, and Right or Down there comes back.
        if (watched == m_buttons[1889] && (k == Qt::Key_Left || k == Qt::Key_Up)) {
            m_buttons[kIdClearAfPeakHold]->setFocus();
            return true;
        }
        if (watched == m_buttons[kIdClearAfPeakHold] && (k == Qt::Key_Right || k == Qt::Key_Down)) {
            m_buttons[1889]->setFocus();
            return true;
        }
        if (watched == m_buttons[1622] && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            m_buttons[1622]->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CStatusViewForm::keyPressEvent(QKeyEvent* event)
{
    // Returning without ignore() leaves the event accepted, so Escape does not travel on to the
    // parent widget.
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

// ---- Messages ----

platform::Handle CStatusViewForm::SimpleStatusViewerHandle() const
{
    return m_context.shell ? m_context.shell->SimpleStatusViewerHandle() : platform::kNoHandle;
}
platform::Handle CStatusViewForm::propertyListHandle() const
{
    return m_context.propertyList ? m_context.propertyList->Handle() : platform::kNoHandle;
}
platform::Handle CStatusViewForm::deviceListHandle() const
{
    return m_context.deviceList ? m_context.deviceList->Handle() : platform::kNoHandle;
}

void CStatusViewForm::sendTo(platform::Handle to, platform::MessageId id, platform::WParam w, platform::LParam l)
{
    // An absent partner gives kNoHandle, so callers can send without checking for it first.
    if (to != platform::kNoHandle)
        platform::sendMessage(to, id, w, l);
}

void CStatusViewForm::gpChChanged(std::uint32_t address, std::int32_t channelId)
{
    CDataManager* data = m_context.frame->GetDataManager();
    const ReceiverRecord* rx = data->Devices().FindReceiver(address);
    const ChannelRecord* ch = data->Devices().FindChannel(channelId);
    if (!rx || !ch)
        return;
    // The texts are worked out once and offered to every page, since a channel can have a row on
    // several.
    const GpChTexts texts = ChannelGpChTexts(m_context.shell, *rx, *ch);
    for (CQKBBaseForm* page : m_pages)
        page->SetRowGpChTexts(channelId, texts.gpCh, texts.frequency);
}

void CStatusViewForm::RelabelChannel(std::int32_t channelId)
{
    for (CQKBBaseForm* page : m_pages)
        page->RelabelRows(channelId);
}

platform::Result CStatusViewForm::onMessage(platform::Message& m)
{
    // The id is registered at run time and cannot be a case label, so it is compared after the
    // switch.
    static const platform::MessageId tabClose = platform::registerMessage(kTabCtrlExCloseMessageName);
    switch (m.id) {
    case WM_BIND_CHANNEL:
        // When the visible page has no free row, the request is dropped and the sender still gets
        // 0.
        if (CQKBBaseForm* page = GetVisiblePage())
            if (CQKBForm* row = page->GetFirstFreeRow()) {
                platform::sendMessage(row->handle(), WM_BIND_CHANNEL, m.wParam, m.lParam);
                // A new label can change the width of the name column, so the content width is
                // worked out again.
                ApplyDisplaySetting(m_displayWord);
            }
        return 0;
    case WM_REBUILD_ALL_TUNERS:
        RepopulateAllTuners();
        if (!IsAllTunersPageVisible())
            sendTo(propertyListHandle(), linkmsg::WM_DEVICE_LIST_CHANGED);
        return 0;
    case WM_RESTART_MONITORING:
        // The blink timers stay off until the watch's band check completes and starts them again.
        stopTimer(kTimerBlink500);
        stopTimer(kTimerBlink1000);
        m_watch.start();
        stopTimer(kTimerGroupControl);
        if (g_devicesConnected == 1 && m_context.frame->IsOnline())
            setOneShotTimer(kTimerGroupControl, kGroupControlMs);
        return 0;
    case xlist::WM_SELECTION_SYNC:
        if (CQKBBaseForm* page = GetVisiblePage())
            page->selection().OnSelectionSync(int(m.wParam), std::int32_t(m.lParam));
        return 0;
    case WM_ONLINE_STATE_CHANGED:
        // Other values do nothing here. The timers stopped for 0 come back when monitoring
        // restarts and the band check has completed.
        if (m.wParam == 0) {
            stopTimer(kTimerBlink500);
            stopTimer(kTimerBlink1000);
            for (CQKBBaseForm* page : m_pages)
                page->RedrawAllRows();
            update();
        }
        return 0;
    case linkmsg::WM_DEVICE_LIST_CHANGED:
        if (m.wParam == 1)
            for (CQKBBaseForm* page : m_pages)
                page->DropVanishedChannels();
        return 0;
    case WM_CHANNEL_ACTIVATED:
    case linkmsg::WM_GPCH_CHANGED:
        gpChChanged(std::uint32_t(m.wParam), std::int32_t(m.lParam));
        return 0;
    case WM_REDRAW_STATUS:
        if (CQKBBaseForm* page = GetVisiblePage())
            page->RedrawAllRows();
        m_tabs->tabBar()->update();
        return 0;
    case WM_CLEAR_AF_PEAK_HOLD:
        for (CQKBBaseForm* page : m_pages)
            page->ClearAfPeaks();
        return 0;
    case WM_DISPLAY_SETTING_RELOAD:
        ApplyDisplaySetting(g_displaySettings.statusViewer());
        return 0;
    case WM_DISPLAY_SETTING_PREVIEW:
        // A preview reaches the pages but not g_displaySettings, so the reload message brings the
        // stored word back.
        ApplyDisplaySetting(std::uint16_t(m.lParam));
        return 0;
    case WM_GROUP_CONTROL_SETTING_RELOAD:
        m_groupWord = g_groupControlSetting;
        LayoutControls();
        return 0;
    case WM_GROUP_CONTROL_SETTING_PREVIEW:
        // Lasts only until the next reload or resize, as both read g_groupControlSetting again.
        m_groupWord = std::uint16_t(m.lParam);
        LayoutControls();
        return 0;
    case WM_UPDATE_GROUP_CONTROL_STATE:
        if (m_context.groupControl)
            m_context.groupControl->ApplyEnablingRule();
        return 0;
    case WM_ADD_STATUS_PAGE:
        return SetPageCount(int(m.wParam));
    default:
        break;
    }
    if (m.id == tabClose) {
        // DeletePage() also removes the tab if the strip still holds it.
        DeletePage(m_current);
        return 0;
    }
    if (m.id == WM_CHANNEL_NAME_FORMAT_CHANGED_ID) {
        CDataManager* data = m_context.frame->GetDataManager();
        // Bounded by both the device list and the address table. Ids without a channel record are
        // passed over in gpChChanged().
        for (int i = 0; i < int(data->Devices().Receivers().size()) && i < g_receiverCount; ++i)
            if (const ReceiverRecord* rx = data->Devices().FindReceiver(g_receiverIps[i]))
                for (const std::int32_t id : {rx->channelIds[0], rx->channelIds[1]})
                    gpChChanged(g_receiverIps[i], id);
        if (CQKBBaseForm* page = GetVisiblePage())
            page->RedrawAllRows();
        return 0;
    }
    return 0;
}

// ---- Timers ----

void CStatusViewForm::onTimer(int id)
{
    // The watch is asked first and takes ids 500, 600 and 700, so this form's own timers need
    // other numbers.
    if (m_watch.onTimer(id))
        return;
    switch (id) {
    case kTimerBlink500:
    case kTimerBlink1000:
        // Only live rows blink: offline the phases rest until monitoring restarts.
        if (!m_context.frame->IsOnline()) {
            stopTimer(kTimerBlink500);
            stopTimer(kTimerBlink1000);
            break;
        }
        // Comparing with != flips only the phase whose timer fired: on kTimerBlink500 a true 500
        // ms phase becomes false, while the 1000 ms phase is compared with false and stays as it
        // is.
        if (CQKBBaseForm* page = GetVisiblePage())
            page->setBlinkPhases(page->blinkPhase500() != (id == kTimerBlink500),
                                 page->blinkPhase1000() != (id == kTimerBlink1000));
        break;
    case kTimerGroupControl:
        if (m_context.groupControl)
            m_context.groupControl->ApplyEnablingRule();
        break;
    case kTimerFirstLayout:
        LayoutControls();
        break;
    default:
        break;
    }
}

void CStatusViewForm::RepopulateAllTuners()
{
    CQKBBaseForm* all = GetAllTunersPage();
    if (!all)
        return;
    // The rows are freed before binding starts, because a channel that still holds a position on
    // page 0 is passed over below.
    all->UnbindAllRows();
    g_allTunersRepopulating = 1;
    CDataManager* data = m_context.frame->GetDataManager();
    const auto bindChannels = [&](std::uint32_t address, const ReceiverRecord& rx) {
        for (const std::int32_t id : {rx.channelIds[0], rx.channelIds[1]}) {
            const ChannelRecord* ch = id == -1 ? nullptr : data->Devices().FindChannel(id);
            // A position other than -1 means the channel already has its row on page 0, so it is
            // not bound twice.
            if (!ch || ch->pageRows[0] != -1)
                continue;
            // The bind has to take effect before the next channel is handled, or GetFirstFreeRow()
            // would return the same row again. Channels beyond the last free row are left out.
            if (CQKBForm* row = all->GetFirstFreeRow())
                platform::sendMessage(row->handle(), WM_BIND_CHANNEL, address, id);
        }
    };
    // Receivers outside base units come first, in the order of the address table; the housed ones
    // follow, unit by unit and slot by slot.
    const int receivers = std::min<int>(int(data->Devices().Receivers().size()), g_receiverCount);
    for (int i = 0; i < receivers; ++i)
        if (const ReceiverRecord* rx = data->Devices().FindReceiver(g_receiverIps[i]); rx && !rx->housedInBaseUnit)
            bindChannels(g_receiverIps[i], *rx);
    const int baseUnits = std::min<int>(int(data->Devices().BaseUnits().size()), g_baseUnitCount);
    for (int b = 0; b < baseUnits; ++b) {
        const BaseUnitRecord* unit = data->Devices().FindBaseUnit(g_baseUnitIps[b]);
        if (!unit)
            continue;
        // Address 0 marks a slot to skip. The housed test is the reverse of the one in the loop
        // above, so a receiver falls into only one of the two groups.
        for (const std::uint32_t slot : {unit->slotAddresses[0], unit->slotAddresses[1], unit->slotAddresses[2]})
            if (const ReceiverRecord* rx = slot ? data->Devices().FindReceiver(slot) : nullptr;
                rx && rx->housedInBaseUnit)
                bindChannels(slot, *rx);
    }
    g_allTunersRepopulating = 0;
    // The name column follows the labels now on the page.
    ApplyDisplaySetting(m_displayWord);
    // The selection goes, here and in every pane that follows it.
    if (CQKBBaseForm* page = GetVisiblePage())
        page->selection().PublishMenuClear();
    sendTo(deviceListHandle(), WM_TREE_EXPAND_ALL, 0);
    if (m_context.analyzer)
        sendTo(m_context.analyzer->Handle(), linkmsg::WM_DEVICE_LIST_CHANGED);
}

// ---- Display and layout ----

CThemeButton* CStatusViewForm::groupButton(int id) const
{
    // find() leaves the map as it is for an unknown id, where operator[] would add a null button.
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CStatusViewForm::ApplyDisplaySetting(std::uint16_t word)
{
    m_displayWord = word;
    for (CQKBBaseForm* page : m_pages) {
        page->ApplyDisplaySetting(word);
        // Worked out per page, because the name column's width can differ between pages. With
        // kColLabel as the only one of the three it comes to 780 + 116 = 896.
        int width = kDisplayBaseWidth;
        if (word & kColRowNumber)
            width += kRowNumberWidth;
        if (word & kColChannelLabel)
            width += page->nameColumnWidth();
        if (word & kColLabel)
            width += kLabelColumnWidth;
        page->scroller().setContentWidth(width);
    }
    if (CQKBBaseForm* page = GetVisiblePage())
        page->RedrawAllRows();
}

void CStatusViewForm::LayoutControls()
{
    if (!m_initialised)
        return;
    m_layout = ComputeStatusViewLayout(width(), height(), m_groupWord);
    // Setting bit, button id and rectangle share one index, so the tables must keep the same
    // order. An empty rectangle hides the button and leaves its old geometry alone.
    for (int bit = 0; bit < 9; ++bit) {
        CThemeButton* button = m_buttons[kGroupSettingButtonIds[std::size_t(bit)]];
        const QRect& r = m_layout.settingButtonRects[std::size_t(bit)];
        button->setVisible(!r.isEmpty());
        if (!r.isEmpty())
            button->setGeometry(r);
    }
    const std::pair<int, QRect> others[] = {{kIdAllMuting, m_layout.allMuting},
                                            {kIdAllUnmuting, m_layout.allUnmuting},
                                            {kIdClearAfPeakHold, m_layout.clearPeak}};
    for (const auto& [id, r] : others) {
        m_buttons[id]->setVisible(!r.isEmpty());
        if (!r.isEmpty())
            m_buttons[id]->setGeometry(r);
    }
    m_tabs->setGeometry(m_layout.tabStrip);
    // Only the current page is moved; another one gets its place from ShowPage() when it is
    // selected.
    if (CQKBBaseForm* page = FindPage(m_current))
        page->setGeometry(m_layout.visiblePage);
    update();
}

void CStatusViewForm::resizeEvent(QResizeEvent*)
{
    m_groupWord = g_groupControlSetting;
    LayoutControls();
}

void CStatusViewForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = event->rect();
    // WA_OpaquePaintEvent stops Qt from clearing the background, so the whole exposed area has to
    // be filled here before anything else is drawn.
    p.fillRect(area, QColor(38, 38, 38));
    // Loaded on the first paint and kept. When there is no image the plain fill remains; otherwise
    // it is stretched to the width of the area being painted.
    static const QImage background = skin::loadBitmap(kBackgroundBitmap);
    if (!background.isNull())
        p.drawImage(QRect(area.left(), 0, area.width(), background.height()), background);
    theme::drawFrame3d(p, area);
    // The caption is left out when the layout has no setting button to show.
    if (m_layout.settingButtons > 0) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(215, 215, 215));
        p.drawText(QRect(4, 8, 130, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Group control settings"));
    }
}
