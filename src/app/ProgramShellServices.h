#pragma once
// The shell services of the running program: each runs the subsystem's own
// dialog or command.
#include "app/ShellServices.h"

class ProgramShellServices : public ShellServices {
public:
    // The start-up option dialog: mode 0 without a file, 1 with one.
    bool RunStartupOptions(CMainFrame& frame, int mode) override;
    // The setting lock and its password prompt (true after the right password).
    void RunSettingLock(CMainFrame& frame) override;
    bool RunSettingLockAccess(CMainFrame& frame, QString& typed) override;
    // Option > Display settings and the tool bar's button.
    void OnDisplaySettings(CMainFrame& frame) override;
    void RunReceiverChLabelSettings(CMainFrame& frame) override;
    // The device search: mode 0 during the switch to online, 1 the search command.
    bool RunDeviceSearch(CMainFrame& frame, int mode) override;
    // The add dialog; false when it ended with Cancel.
    bool RunDeviceAdd(CMainFrame& frame) override;
    // The omitted-address list editor.
    void RunOmitList(CMainFrame& frame) override;
    // The procedures' report: mode 1 base-unit slots, 2 conflicting addresses.
    void ShowDeviceReport(CMainFrame& frame, int mode) override;
    // The custom-check report (mode 0) of the receivers whose plan differs.
    void ShowCustomCheckReport(CMainFrame& frame, const std::vector<CustomCheckRow>& rows) override;
    // The Device menu's pairing wizard.
    void RunPairingWizard(CMainFrame& frame) override;
    // The analyzer pane's scanning flag.
    bool IsAnalyzerScanning(CMainFrame& frame) override;
    // "SettingList.csv", written as the main window closes.
    void ExportSettingList(CMainFrame& frame) override;
};
