#pragma once
// The services of the other subsystems that the shell calls: the settings
// list, the analyzer's state, the start-up option dialog, the device dialogs
// and the option dialogs. ProgramShellServices is the program's own.
#include <QString>
#include <cstdint>
#include <vector>

class CMainFrame;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The start-up option dialog in mode 0 (no file) or 1 (file given);
    // false when it was cancelled.
    virtual bool RunStartupOptions(CMainFrame&, int mode) = 0;

    virtual void ExportSettingList(CMainFrame&) = 0;

    virtual bool IsAnalyzerScanning(CMainFrame&) = 0;

    // The device dialogs the frame's device commands run. Mode 0 of the
    // search is the online switch's, 1 the search command's; true when it
    // succeeded.
    virtual bool RunDeviceSearch(CMainFrame&, int mode) = 0;
    // False when the add dialog ended with Cancel.
    virtual bool RunDeviceAdd(CMainFrame&) = 0;
    virtual void RunOmitList(CMainFrame&) = 0;
    // The procedures' report dialog in mode 1 (base-unit slots) or 2 (conflicting addresses).
    virtual void ShowDeviceReport(CMainFrame&, int mode) = 0;
    struct CustomCheckRow {
        std::uint32_t address; // network order
        QString name;
    };
    // The custom-check report in mode 0.
    virtual void ShowCustomCheckReport(CMainFrame&, const std::vector<CustomCheckRow>& rows) = 0;
    virtual void RunPairingWizard(CMainFrame&) = 0;
    virtual void RunSettingLock(CMainFrame&) = 0;
    // The lock's password prompt; false on Cancel, else the typed password.
    virtual bool RunSettingLockAccess(CMainFrame&, QString& typed) = 0;
    virtual void OnDisplaySettings(CMainFrame&) = 0;
    // Option > Receiver CH Label settings.
    virtual void RunReceiverChLabelSettings(CMainFrame&) = 0;
};
