#pragma once
// The services of later subsystems that the shell calls: the settings list,
// the channel-plan databases, the start-up option dialog and the device
// dialogs. Every method here is a recording stand-in until its
// subsystem is built; the real one overrides it, and the frame stays as is.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class CMainFrame;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The start-up option dialog in mode 0 (no file) or 1 (file given);
    // false when it was cancelled.
    virtual bool RunStartupOptions(CMainFrame&, int mode)
    {
        record(QStringLiteral("RunStartupOptions %1").arg(mode));
        return startupOptionsAccepted;
    }

    virtual void ExportSettingList(CMainFrame&) { record(QStringLiteral("ExportSettingList")); }

    virtual bool IsAnalyzerScanning(CMainFrame&) { return analyzerScanning; }

    // The device dialogs the frame's device commands run. Mode 0 of the
    // search is the online switch's, 1 the search command's; true when it
    // succeeded.
    virtual bool RunDeviceSearch(CMainFrame&, int mode)
    {
        record(QStringLiteral("RunDeviceSearch %1").arg(mode));
        return searchSucceeds;
    }
    // False when the add dialog ended with Cancel.
    virtual bool RunDeviceAdd(CMainFrame&)
    {
        record(QStringLiteral("RunDeviceAdd"));
        return addAccepted;
    }
    virtual void RunOmitList(CMainFrame&) { record(QStringLiteral("RunOmitList")); }
    // The procedures' report dialog in mode 1 (base-unit slots) or 2 (conflicting addresses).
    virtual void ShowDeviceReport(CMainFrame&, int mode) { record(QStringLiteral("ShowDeviceReport %1").arg(mode)); }
    struct CustomCheckRow {
        std::uint32_t address; // network order
        QString name;
    };
    // The custom-check report in mode 0.
    virtual void ShowCustomCheckReport(CMainFrame&, const std::vector<CustomCheckRow>& rows)
    {
        record(QStringLiteral("ShowCustomCheckReport %1").arg(rows.size()));
    }
    virtual void RunPairingWizard(CMainFrame&) { record(QStringLiteral("RunPairingWizard")); }
    virtual void RunSettingLock(CMainFrame&) { record(QStringLiteral("RunSettingLock")); }
    // The lock's password prompt; false on Cancel, else the typed password.
    virtual bool RunSettingLockAccess(CMainFrame&, QString& typed)
    {
        record(QStringLiteral("RunSettingLockAccess"));
        typed = lockAccessTyped;
        return lockAccessAccepted;
    }
    virtual void OnDisplaySettings(CMainFrame&) { record(QStringLiteral("OnDisplaySettings")); }
    // Option > Receiver CH Label settings.
    virtual void RunReceiverChLabelSettings(CMainFrame&) { record(QStringLiteral("RunReceiverChLabelSettings")); }

    // What the stand-ins were asked, in order.
    QStringList calls;
    bool startupOptionsAccepted = true;
    bool analyzerScanning = false;
    bool searchSucceeds = true;
    bool addAccepted = true;
    bool lockAccessAccepted = true;
    QString lockAccessTyped;
    bool loadSelectionAccepted = true;
    bool loadGoesOnline = false;

protected:
    void record(const QString& call) { calls.append(call); }
};
