#pragma once
// The shell services of the running program: the subsystems' real dialogs
// where they exist, the recording stand-ins of ShellServices for the rest.
#include "app/ShellServices.h"

class ProgramShellServices : public ShellServices {
public:
    // The device search: mode 0 during the switch to online, 1 the search command.
    bool RunDeviceSearch(CMainFrame& frame, int mode) override;
    // The procedures' report: mode 1 base-unit slots, 2 conflicting addresses.
    void ShowDeviceReport(CMainFrame& frame, int mode) override;
    // The custom-check report (mode 0) of the receivers whose plan differs.
    void ShowCustomCheckReport(CMainFrame& frame, const std::vector<CustomCheckRow>& rows) override;
    // "SettingList.csv", written as the main window closes.
    void ExportSettingList(CMainFrame& frame) override;
};
