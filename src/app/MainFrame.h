#pragma once
// The one main window. It owns everything that lives as long as the program
// (data manager, socket manager, client view, docking panes, tool bar), keeps
// the docking layout in files, drives the blink phases and closes the program
// in order. Other windows reach all of this through the main frame.
#include "app/BlinkPhases.h"
#include "app/PaneIds.h"
#include "app/PaneInterfaces.h"
#include "app/ShellServices.h"
#include "controls/XListFrameServices.h"
#include "devices/DeviceFrame.h"
#include "loadsettings/LoadCheckTable.h"
#include "platform/MessageTarget.h"
#include "proplist/PropertyListContext.h"
#include "status/StatusPartners.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class CChildView;
class COptGpChDisplaySet;
class ChannelPlanConnections;
class ChannelPlanTree;
class CpaPresetDatabase;
class CDataManager;
class CXToolBar;
class MainMenuBar;
class DeviceDefinitions;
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
                   public DeviceFrame,
                   public XListFrameServices,
                   public StatusShell {
    Q_OBJECT
public:
    // Frame timers.
    static constexpr int kTimerScreenSaver = 1000;
    static constexpr int kTimerGoOnline = 2000;
    static constexpr int kTimerAutoLoad = 2100;
    static constexpr int kTimerWaitScanEnd = 3000;
    static constexpr int kTimerTick = 4000;
    static constexpr int kTimerReadSettingFile = 5000;
    static constexpr int kTimerRefresh = 8888;

    // "&System version information", while online.
    static constexpr int kCommandSystemVersion = 38038;

    static constexpr int kInitialWidth = 1032;
    static constexpr int kInitialHeight = 768;
    static constexpr int kMinWidth = 1024;
    static constexpr int kMinHeight = 580;

    static constexpr const char* kNormalLayout = "NormalLayout.xml";
    static constexpr const char* kDefaultLayout = "DefaultLayout.xml";
    static constexpr const char* kBackupLayout = "BackupLayout.xml";

    // Null services: the recording stand-ins; null factory: the program's panes.
    explicit CMainFrame(std::unique_ptr<ShellServices> services = nullptr,
                        std::unique_ptr<PaneFactory> factory = nullptr);
    ~CMainFrame() override;

    // The creation sequence; false when the frame could not be created. A
    // cancelled start-up dialog sets g_abortStartup and closes the frame, and
    // the creation still succeeds.
    bool Create();

    // --- Ownership and access ---
    CDataManager* GetDataManager() const override { return m_dataManager.get(); }
    CMSocketManager* GetSocketManager() const override { return m_socketManager.get(); }
    DeviceDefinitions* GetDefinitions() const { return m_definitions.get(); }
    ChannelPlanTree* GetChannelPlan() const;
    ChannelPlanConnections* GetChannelPlanConnections() const { return m_channelPlanConnections.get(); }
    CpaPresetDatabase* GetCpaPresetDatabase() const { return m_cpaPresets.get(); }
    // All GP/CH or only the adviser's recommended ones; the channel-plan tree
    // consults it. Made when it does not exist yet.
    COptGpChDisplaySet* GetGpChDisplaySet();
    void CloseChannelPlanConnection();
    ShellServices& services() const { return *m_services; }
    CChildView* GetChildView() const { return m_view; }
    CXToolBar* GetToolBar() const { return m_toolBar; }
    QWidget* GetStatusViewer() const;
    DockPane* dock(int paneId) const;
    // The pane's window, null until the pane was first shown.
    QWidget* paneWindow(int paneId) const;
    platform::Handle PaneHandle(int paneId) const;
    RecorderPane* Recorder(int paneId) const;
    // The device list; null until pane 1500 was first shown, or while it is a stand-in.
    DeviceListPane* DeviceList() const;
    SimpleStatusViewPane* SimpleStatusView() const;
    platform::Handle SimpleStatusViewFrameHandle() const { return PaneHandle(pane::SimpleStatusViewer); }
    QWidget* SettingChangeProgress() const { return m_progress; }
    const QString& programFolder() const { return m_programFolder; }
    QString GetChpConnectionString() const { return m_chpConnection; }
    QString GetCpaConnectionString() const { return m_cpaConnection; }
    int settingFileVersion() const { return m_settingFileVersion; }

    // --- Services of the frame to the panes (MainFrameServices.cpp) ---
    platform::Handle GetMessageLogWnd() const override;
    void OnOnlineMonitoring() override;
    platform::Handle GetAlertViewerWnd() const;
    platform::Handle GetPropertyListWnd() const;
    platform::Handle GetDeviceListWnd() const override;
    platform::Handle GetStatusViewerWnd() const override;
    platform::Handle GetRecorderFormWnd() const override;
    bool IsOnline() const override;
    DeviceProcessReport& GetDeviceProcessReport() override { return m_deviceProcessReport; }
    void ShowDeviceLost(std::uint32_t address) override;
    // The channel record of a property-list row; null above row 81 or past the list.
    ChannelRecord* GetPropertyListRowRecord(int row) const;
    bool IsPropertyListPaneVisible() const;
    // What the property list is made with; the status rows' partner it then is.
    PropertyListContext propertyListContext();
    StatusPropertyList* GetStatusPropertyList() const;
    bool IsScanParameterVisible() const;
    void SetPropertyListEditText(const QString& text) override;
    // Empty when the page is not below g_statusPageCount.
    QString GetStatusPageName(int page) const;
    QString GetEventMessageText(int code) const;
    // The message log makes the day's folder; the folder it uses.
    QString GetMessageLogDayFolder(const QDateTime& when) const;
    QString GetMessageLogFolder() const { return m_messageLogFolder; }
    void SetMessageLogFolder(const QString& folder) { m_messageLogFolder = folder; }
    QString GetScanDataFolder() const { return m_scanDataFolder; }
    void SetScanDataFolder(const QString& folder) { m_scanDataFolder = folder; }
    // False when the pane is closed or hidden; else its window's screen rectangle.
    bool GetPaneRect(int paneId, QRect& rect) const;
    // Right and bottom exclusive.
    void MoveSimpleStatusViewPane(int left, int top, int right, int bottom);
    void FitSimpleStatusViewToMonitor();
    // "Time Reset" for the selected channels of the status viewer's page.
    void GroupTimeReset(const QString& label);
    // A pane remembers its popup menu while it tracks it; message boxes close it first.
    void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) override;
    void CloseOpenPopupMenu() override;
    // The settings-file dialogs' folder under the documents folder, made when missing.
    QString EnsureSettingFileFolder();
    QString GetSettingFileFolder() const { return m_settingFileFolder; }
    void SetSettingFileFolder(const QString& folder) { m_settingFileFolder = folder; }

    // --- Channel plan (MainFrameChannelPlan.cpp) ---
    // The GP/CH label "group/name~frequency", parenthesised outside the
    // recommended set; empty when the plan has no such channel.
    QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) override;
    // Puts the receiver and its channels on the region's default band, group and channel.
    void ResetReceiverBand(ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2);
    void ResetReceiverBand(std::uint32_t address) override;
    void SetDefaultRfPower(ChannelRecord& channel) const;

    // --- Blink phases (a display with n states reads phase n - 1) ---
    int BlinkPhase(int index) const override { return index >= 0 && index < 4 ? m_blink.phase(index) : 0; }
    const BlinkPhases& blinkPhases() const { return m_blink; }

    // --- What the status rows and the status viewer need of the frame (MainFrameStatus.cpp) ---
    void RunReceiverProperty(const ReceiverPropertyRequest& request) override;
    std::int64_t CurrentSecond() const override;
    int TrackPopupMenu(QMenu& menu) override;
    platform::Handle SimpleStatusViewerHandle() const override;
    bool IsLoadingSettings() const override;

    // --- Panes ---
    bool IsPaneOpen(int paneId) const;
    // The frame's own record of what is shown (1510 is the status viewer).
    bool PaneVisibleFlag(int paneId) const;
    void ShowPane(int paneId);
    void ClosePane(int paneId); // as the pane's close button
    // Pane notifications of the docking framework.
    void OnPaneClosed(int paneId);
    void OnPaneFloatingChanged(int paneId, bool floating);
    void ShowPaneMenu(int paneId, const QPoint& globalPos);

    // View commands.
    void OnViewPane(int paneId); // 38013, 38015, 38016, 38026, 38031, 39013, 39072
    void OnViewStatusViewer();   // 38014
    void OnDefaultSizeAndLayout(); // 38012
    // Runs a menu or accelerator command.
    void OnCommand(int id);
    MainMenuBar* GetMainMenu() const { return m_mainMenu; }

    // --- Option and About commands (MainFrameOptions.cpp) ---
    static constexpr int kCmdExit = 57665;
    static constexpr int kCmdDefaultSizeAndLayout = 38012;
    static constexpr int kCmdReceiverChLabelSettings = 38036;
    static constexpr int kCmdGpChDisplaySetting = 39071;
    static constexpr int kCmdDisplaySettings = 39014;
    static constexpr int kCmdOtherSettings = 38035;
    static constexpr int kCmdStartupSettings = 38034;
    static constexpr int kCmdRegionSetting = 38037;
    static constexpr int kCmdLinkToMessageLog = 38028;
    static constexpr int kCmdVersionInformation = 32787;
    void OnReceiverChLabelSettings();
    void OnGpChDisplaySetting();
    void OnDisplaySettings();
    void OnOtherSettings();
    void OnStartupSettings();
    void OnRegionSetting();
    void OnLinkToMessageLog();
    // In region 1 the load items name the base units too.
    void RenameLoadMenuForRegion();

    // --- Load commands (MainFrameLoad.cpp) ---
    static constexpr int kCommandLoadAllReceivers = 38022;
    static constexpr int kCommandLoadAllWithTransmitters = 38023;
    static constexpr int kCommandLoadSelected = 39068;
    void OnLoadAllReceivers();
    void OnLoadAllReceiversAndTransmitters();
    void OnLoadSelected();
    LoadCheckTable& GetLoadCheckTable() { return m_loadCheckTable; }
    // The load dialog's view of the frame.
    std::unique_ptr<LoadSettingsFrame> MakeLoadServices();

    // --- Layout and main display ---
    void RequestDefaultLayout() { m_defaultLayoutRequest = true; }
    void LoadDockingLayout(bool backup);
    bool SaveDockingLayout(bool backup);
    void SetMainDisplay(int mode, bool atStart);

    // --- Settings-file read, deferred to timer 5000 (set by the opener) ---
    void SetCurrentSettingFile(const QString& path, int formatVersion = 20);
    QString CurrentSettingFilePath() const { return m_settingFilePath; }
    void ScheduleSettingFileRead(qint64 offset, int kind, int argument, int delayMs = 1);
    // The whole configuration as a ".rid2" file; false on a short write.
    bool WriteSettingFile(QIODevice& file);

    // --- Settings-file commands (MainFrameSettingFile.cpp) ---
    static constexpr int kCmdFileNew = 32770;
    static constexpr int kCmdFileOpen = 32771;
    static constexpr int kCmdFileSave = 32797;
    static constexpr int kCmdFileSaveAs = 32773;
    // New, Open and Save only offline with no device process; Save As always.
    bool IsFileCommandEnabled(int id) const;
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // The file named on the command line (quotes removed), without a save question.
    void OpenSettingFile(const QString& commandLine);
    // False when the user cancelled or the save failed.
    bool QuerySaveSettingFile();
    // True when the configuration written now equals the open file byte for byte.
    bool OnCompareSettingFile();
    void SaveAsOnline();
    // The save question, then an empty configuration; false when cancelled.
    bool ResetToNewSettingFile();
    QString SettingFileName() const { return m_settingFileName; }

    // --- Single-device files (MainFrameSingleSetting.cpp) ---
    // The device at g_loadTargetAddress (the transmitter: CH2 when `selector`
    // is 1); false when it is not registered or the file took fewer bytes.
    bool WriteSingleSettingFileReceiver(QIODevice& file, std::uint32_t address);
    bool WriteSingleSettingFileZQ(QIODevice& file);
    bool WriteSingleSettingFileTransmitter(QIODevice& file, std::uint32_t address, int selector, bool defaults);
    // The file dialog and the read into scratch records; false when nothing was read.
    bool OpenSingleSettingFileReceiver(ChannelRecord& ch1, ChannelRecord& ch2, ReceiverRecord& receiver);
    bool OpenSingleSettingFileZQ(BaseUnitRecord& baseUnit, ZqFileRecord& scratch);
    bool OpenSingleSettingFileTransmitter(ChannelRecord& channel);
    // The name of the single-device file last opened, for the single loads' log lines.
    const QString& GetSingleSettingFileName() const { return m_singleSettingFileName; }
    // The single-setting views, with g_singleSettingMode and the load target
    // set (and in load mode the scratch records filled); QDialog::Accepted
    // when the view saved or loaded. `rack` is 0 for a receiver housed in a base unit.
    int RunSingleSettingView(int rack);
    int RunSingleSettingViewZQ(BaseUnitRecord* loaded);
    int RunSingleSettingViewTransmitter(int rack, ChannelRecord* scratch);

    // Adds this close's snapshot to "SettingList.csv" in the message log's
    // folder (MainFrameSettingList.cpp); says nothing when it cannot.
    void ExportSettingList();

    // --- Online switch and device commands (MainFrameOnline.cpp) ---
    static constexpr int kCmdOnline = 32781;
    static constexpr int kCmdSearchDevices = 32783;
    static constexpr int kCmdAddDevice = 32782;
    static constexpr int kCmdOmitList = 32772;
    static constexpr int kCmdPairingWizard = 32785;
    static constexpr int kCmdSettingLock = 32786;
    static constexpr int kCmdChannelPlanAdviser = 39001;
    // The enabling rules of the device commands, shared by the tool bar and the menu.
    bool IsDeviceCommandEnabled(int id) const;
    // Runs a device command when it is enabled; false when `id` is none.
    bool OnDeviceCommand(int id);
    void SwitchOnlineOffline();
    void StopSocketsAndRefreshPanes();
    // A device procedure's final checks failed: offline at once.
    void TakeOffline() override;
    void FinishOffline();
    void OnSearchDevices();
    void AddNewDevice();
    void OnOmitIpAddressList();
    void OnPairingWizard();
    void OnSettingLock();
    void OnSystemVersionInformation();
    void OnChannelPlanAdviser();

    // --- Close and restart ---
    void SetForcedClose(bool forced) { m_forcedClose = forced; }
    bool IsForcedClose() const { return m_forcedClose; }
    bool IsDestroyed() const { return m_destroyed; }
    void RestartProgram();
    // Brings the frame, or its open dialog, to the front (a second start).
    void BringToFront();

    // The simple status viewer drag: the restored rectangle on the monitor.
    static QRect SimpleStatusViewDragRect(const QRect& stored, const QRect& monitor, const QPoint& cursor);
    // Starts the frame's own drag of the floating, maximised simple status viewer.
    bool BeginSimpleStatusViewDrag(const QPoint& globalPos);
    bool IsSimpleStatusViewDragging() const { return m_ssvDragging; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPanes();
    void createGpChDisplaySet();
    void ensurePaneWindow(int paneId);
    void setVisibleFlag(int paneId, bool visible);
    void updateClientArea();
    bool keptPaneShown() const; // one of the panes of which one must stay visible is shown
    void closeInPlaceEditor();
    void runDeferredRead();
    friend class FrameSettingFileHost;
    // Settings files (MainFrameSettingFile.cpp).
    void readSettingFile(QIODevice& file, int kind, int customFlag);
    void emptyConfiguration(int ssvResetCode);
    bool isFreshConfiguration() const;
    // The save question; `createError` is shown when the new file cannot be written.
    bool querySaveSettingFile(const QString& createError);
    // The save dialog and the write; `createError` is the message of a file that cannot be written.
    bool saveAsFromDialog(const QString& createError);
    bool saveSettingFileTo(const QString& path);
    void setOpenSettingFile(const QString& name, const QString& path);
    bool checkAndOpenSettingFile(const QString& path, const QString& name, bool commandLine);
    void runLoad(int mode);
    bool userAllowsClose(); // the recorders and the settings file are asked, in this order
    void refresh();
    // Online switch helpers (MainFrameOnline.cpp).
    void rebindChannels(std::uint32_t receiver);
    void showCustomCheckReport(bool afterSearch);
    void showDeviceReports();
    void tellOnlineState(std::initializer_list<platform::Handle> panes, int state);
    void stopReceiversAndRemoteUnits(bool rebind, bool tellPropertyList);
    void redrawAll();
    void sendProgress(int percent, bool finished);
    void destroyFrame();
    QString layoutPath(const char* name) const;

    std::unique_ptr<ShellServices> m_services;
    LoadCheckTable m_loadCheckTable;
    std::unique_ptr<PaneFactory> m_factory;
    bool m_forcedClose = false;
    bool m_created = false;
    bool m_destroyed = false;
    QLabel* m_statusText = nullptr;
    CChildView* m_view = nullptr;
    CXToolBar* m_toolBar = nullptr;
    std::map<int, DockPane*> m_docks;
    std::map<int, QWidget*> m_windows;
    QWidget* m_progress = nullptr;
    bool m_defaultLayoutRequest = false;
    std::map<int, bool> m_visible;
    bool m_rememberedStatusViewer = false;
    QWidget* m_mainDisplayWindow = nullptr; // the simple status viewer while it is the main display

    // The model's host outlives the data manager that asks it.
    std::unique_ptr<ProgramModelHost> m_modelHost;
    std::unique_ptr<CDataManager> m_dataManager;
    std::unique_ptr<ProgramLinkHost> m_linkHost; // outlives the socket manager
    std::unique_ptr<CMSocketManager> m_socketManager;
    std::unique_ptr<DeviceDefinitions> m_definitions;
    std::unique_ptr<ChannelPlanConnections> m_channelPlanConnections;
    std::unique_ptr<CpaPresetDatabase> m_cpaPresets;
    std::unique_ptr<COptGpChDisplaySet> m_gpChDisplaySet;

    QString m_programFolder;
    QString m_chpConnection;
    QString m_cpaConnection;
    QString m_skinFolder;
    QString m_messageLogFolder;
    QString m_scanDataFolder;
    QString m_settingFilePath;
    int m_settingFileVersion = 20;
    QString m_settingFileName;
    QString m_singleSettingFileName;
    bool m_saveCancelled = false;

    BlinkPhases m_blink;

    qint64 m_readOffset = 0;
    int m_readKind = 0;
    int m_readArgument = 0;

    bool m_ssvDragging = false;
    QPoint m_ssvDragStart;

    DeviceProcessReport m_deviceProcessReport;
    QString m_settingFileFolder;
    QPointer<QMenu> m_openPopupMenu;
    MainMenuBar* m_mainMenu = nullptr;
    platform::Handle m_openPopupOwner = platform::kNoHandle;
};
