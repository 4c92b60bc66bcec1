#pragma once
// The status viewer in the main frame's client area: the group-control
// buttons, the tab strip with a "+" tab, and the status pages, one shown at
// a time. It adds, renames and deletes pages, keeps page 0 ("All tuners")
// filled with every registered channel, drives the pages' blink phases and
// asks receivers for a newly linked transmitter's information.
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"
#include "status/StatusTransmitterWatch.h"
#include "status/StatusViewLayout.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

class CQKBBaseForm;
class CTabCtrlEx;
class CThemeButton;

// 1 while page 0 is refilled (the simple status grid empties a slot's histories then).
extern std::uint8_t g_allTunersRepopulating;

// Messages of the viewer and the ones it sends (WM_USER-based, as every pane counts them).
inline constexpr platform::MessageId WM_CLEAR_AF_PEAK_HOLD = platform::WM_USER + 5300;
inline constexpr platform::MessageId WM_UPDATE_GROUP_CONTROL_STATE = platform::WM_USER + 5460;
inline constexpr platform::MessageId WM_ADD_STATUS_PAGE = platform::WM_USER + 4200;
inline constexpr platform::MessageId WM_STATUS_PAGE_SELECTED = platform::WM_USER + 5100;
inline constexpr platform::MessageId WM_STATUS_PAGE_RENAMED = platform::WM_USER + 5130;
// The frame's GP/CH display option changed (the option dialog's own number).
inline constexpr platform::MessageId WM_CHANNEL_NAME_FORMAT_CHANGED_ID = platform::WM_USER + 2720;
// WM_SSV_PAGE_COMMAND wParam.
enum SsvPageCommand : int { kSsvPageAdded = 0, kSsvPageDeleteAsked = 1, kSsvPageRenamed = 2, kSsvPageDeleted = 3,
                            kSsvPagesReset = 4 };
// Tab menu.
inline constexpr int kCmdAddPage = 60010;
inline constexpr int kCmdDeletePage = 60011;
inline constexpr int kCmdRenamePage = 60012;

class CStatusViewForm : public QWidget, public platform::MessageTarget, public StatusPages {
    Q_OBJECT
public:
    static constexpr int kTimerBlink500 = 300;
    static constexpr int kTimerBlink1000 = 400;
    static constexpr int kTimerGroupControl = 800;
    static constexpr int kTimerFirstLayout = 1000;
    static constexpr int kGroupControlMs = 2000;

    // The context's partners must outlive the viewer; its `pages` is the viewer.
    CStatusViewForm(const StatusContext& context, QWidget* parent = nullptr);
    ~CStatusViewForm() override;

    // --- Pages ---
    CQKBBaseForm* GetVisiblePage() const;
    int GetVisiblePageIndex() const;
    CQKBBaseForm* FindPage(int index) const;
    CQKBBaseForm* GetAllTunersPage() const { return FindPage(0); }
    bool IsAllTunersPageVisible() const;
    void ShowPage(int index);
    void UnbindAllRows();
    // 0 done, -1 refused or cancelled.
    int AddPage();
    void RenameCurrentPage();
    void DeletePage(int index);
    // WM_ADD_STATUS_PAGE: n pages, the first seven named afresh.
    int SetPageCount(int n);
    void RepopulateAllTuners();
    // A channel was renamed: its rows on every page show it again.
    void RelabelChannel(std::int32_t channelId);
    int pageCount() const { return int(m_pages.size()); }
    QString GetPageName(int index) const;
    CTabCtrlEx* tabStrip() const { return m_tabs; }
    // The strip's close command (the question, then the current page deleted).
    void OnCloseTab();
    void OnTabMenuCommand(int id);
    // The tab menu with its items enabled as shown; the choice runs.
    void ShowTabMenu();

    // --- StatusPages ---
    int VisiblePageIndex() const override { return GetVisiblePageIndex(); }
    CQKBBaseForm* GetPage(int index) const override { return FindPage(index); }
    platform::Handle SimpleStatusViewerHandle() const override;

    // --- Layout and display ---
    const StatusViewLayout& layout() const { return m_layout; }
    std::uint16_t displayWord() const { return m_displayWord; }
    CThemeButton* groupButton(int id) const;
    void ApplyDisplaySetting(std::uint16_t word);
    void LayoutControls();
    const StatusTransmitterWatch& transmitterWatch() const { return m_watch; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CQKBBaseForm* createPage(int index, const QString& name);
    void onTabChanged(int index);
    void selectTabQuietly(int index);
    void sendTo(platform::Handle to, platform::MessageId id, platform::WParam w = 0, platform::LParam l = 0);
    platform::Handle propertyListHandle() const;
    platform::Handle deviceListHandle() const;
    void gpChChanged(std::uint32_t address, std::int32_t channelId);
    QStringList pageNames() const;

    StatusContext m_context;
    std::vector<CQKBBaseForm*> m_pages; // creation order
    int m_current = 0;
    CTabCtrlEx* m_tabs = nullptr;
    bool m_quietTabs = false;
    std::map<int, CThemeButton*> m_buttons;
    StatusViewLayout m_layout;
    std::uint16_t m_displayWord = 5;
    std::uint16_t m_groupWord = 1024;
    bool m_initialised = false;
    StatusTransmitterWatch m_watch{*this, m_context};
};
