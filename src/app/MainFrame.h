#pragma once
// The one main window. It makes the parts that live as long as the program
// (the device side, the channel plan, the panes, the shells other windows
// reach the program through), runs the creation sequence, and hands its
// commands, timers and window events to the part whose job they are.
#include "app/FrameChannelPlan.h"
#include "app/FrameDevices.h"
#include "app/FrameFolders.h"
#include "app/FrameLifecycle.h"
#include "app/FrameIds.h"
#include "app/FrameLoadCommands.h"
#include "app/FrameOnlineSwitch.h"
#include "app/FrameOptions.h"
#include "app/FramePaneServices.h"
#include "app/FramePanes.h"
#include "app/FramePlacement.h"
#include "app/FrameSettingFiles.h"
#include "app/FrameSettingList.h"
#include "app/FrameSingleSettings.h"
#include "app/FrameStatusShell.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ShellServices.h"
#include "loadsettings/LoadCheckTable.h"
#include "platform/MessageTarget.h"
#include "proplist/PropertyListContext.h"
#include "status/StatusPartners.h"

#include <QMainWindow>
#include <QPoint>
#include <map>
#include <memory>
#include <vector>

class CChildView;
class ChannelPlanTree;
class CXToolBar;
class MainMenuBar;
class DockPane;
class LoadSettingsFrame;
class CMSocketManager;
class ProgramLinkHost;
class ProgramModelHost;
class StatusPropertyList;
class QDateTime;
class QIODevice;
class QLabel;
class QMenu;
struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;
struct ZqFileRecord;

class CMainFrame : public QMainWindow,
                   public platform::MessageTarget,
                   public FrameIds {
    Q_OBJECT
public:
    // Null services or factory: the program's own (tests hand their own).
    explicit CMainFrame(std::unique_ptr<ShellServices> services = nullptr,
                        std::unique_ptr<PaneFactory> factory = nullptr);
    ~CMainFrame() override;

    // The creation sequence; false when the frame could not be created. A
    // cancelled start-up dialog sets g_abortStartup and closes the frame, and
    // the creation still succeeds.
    bool Create();

    // --- Ownership and access ---
    // The data, the device link and the device frame the procedures reach the program through.
    FrameDevices& devices() const { return *m_devices; }
    ChannelPlanTree* GetChannelPlan() const;
    ShellServices& services() const { return *m_services; }
    CChildView* GetChildView() const { return m_view; }
    CXToolBar* GetToolBar() const { return m_panes.toolBar(); }
    QWidget* GetStatusViewer() const;
    DockPane* dock(int paneId) const { return m_panes.dock(paneId); }
    // The pane's window, null until the pane was first shown.
    QWidget* paneWindow(int paneId) const { return m_panes.paneWindow(paneId); }
    QWidget* SettingChangeProgress() const { return m_progress; }
    PaneFactory& paneFactory() const { return *m_factory; }

    // --- The frame's parts ---
    FramePanes& panes() { return m_panes; }
    const FramePanes& panes() const { return m_panes; }
    FrameOnlineSwitch& online() { return m_online; }
    const FrameOnlineSwitch& online() const { return m_online; }
    FrameSettingFiles& settingFiles() { return m_settingFiles; }
    const FrameSettingFiles& settingFiles() const { return m_settingFiles; }
    FrameSingleSettings& singleSettings() { return m_singleSettings; }
    FrameSettingList& settingList() { return m_settingList; }
    FrameLoadCommands& loads() { return m_loads; }
    FrameOptions& options() { return m_options; }
    FrameFolders& folders() { return m_folders; }
    FrameChannelPlan& channelPlan() const { return *m_channelPlan; }
    // What the status rows and the status viewer reach the program through.
    FrameStatusShell& statusShell() { return m_statusShell; }
    const FramePaneServices& paneServices() const { return m_paneServices; }

    // Runs a menu or accelerator command.
    void OnCommand(int id);
    MainMenuBar* GetMainMenu() const { return m_mainMenu; }

    // Closing, ending and restarting the program.
    FrameLifecycle& lifecycle() { return m_lifecycle; }
    // Brings the frame, or its open dialog, to the front (a second start).
    void BringToFront();
    // Where the whole window stands, and its minimum track size.
    FramePlacement& placement() { return m_placement; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    std::unique_ptr<ShellServices> m_services;
    std::unique_ptr<PaneFactory> m_factory;
    QLabel* m_statusText = nullptr;
    CChildView* m_view = nullptr;
    QWidget* m_progress = nullptr;

    std::unique_ptr<FrameDevices> m_devices;
    std::unique_ptr<FrameChannelPlan> m_channelPlan;

    FrameFolders m_folders;

    MainMenuBar* m_mainMenu = nullptr;

    // The parts; they hold the frame only by reference.
    FramePanes m_panes{*this};
    FrameOnlineSwitch m_online{*this};
    FrameSettingFiles m_settingFiles{*this};
    FrameSingleSettings m_singleSettings{*this};
    FrameSettingList m_settingList{*this};
    FrameLoadCommands m_loads{*this};
    FrameOptions m_options{*this};
    FrameStatusShell m_statusShell{*this};
    FramePaneServices m_paneServices{*this};
    FrameLifecycle m_lifecycle{*this};
    FramePlacement m_placement{*this};
    bool m_shown = false;
};
