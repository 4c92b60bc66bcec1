/*
 * Answers the frame's requests for dialogs and reports without opening a window. Each override
 * writes its name, with the mode or row count where there is one, to one shared list and returns
 * the answer the test has put in a public field. IsAnalyzerScanning is the exception: it returns
 * its flag and leaves no entry. A test sets the fields before it triggers a command and reads the
 * list afterwards.
 */
#pragma once
// The shell's services as the frame's tests answer them: every call is
// recorded in order, and the test sets what each dialog answers.
#include "app/ShellServices.h"

#include <QStringList>

class RecordingShellServices : public ShellServices {
public:
    bool RunStartupOptions(CMainFrame&, int mode) override
    {
        record(QStringLiteral("RunStartupOptions %1").arg(mode));
        return startupOptionsAccepted;
    }
    void ExportSettingList(CMainFrame&) override { record(QStringLiteral("ExportSettingList")); }
    bool IsAnalyzerScanning(CMainFrame&) override { return analyzerScanning; }
    bool RunDeviceSearch(CMainFrame&, int mode) override
    {
        record(QStringLiteral("RunDeviceSearch %1").arg(mode));
        return searchSucceeds;
    }
    bool RunDeviceAdd(CMainFrame&) override
    {
        record(QStringLiteral("RunDeviceAdd"));
        return addAccepted;
    }
    void RunOmitList(CMainFrame&) override { record(QStringLiteral("RunOmitList")); }
    void ShowDeviceReport(CMainFrame&, int mode) override { record(QStringLiteral("ShowDeviceReport %1").arg(mode)); }
    // Only the number of rows is kept, so three rows give "ShowCustomCheckReport 3" whatever they
    // hold.
    void ShowCustomCheckReport(CMainFrame&, const std::vector<CustomCheckRow>& rows) override
    {
        record(QStringLiteral("ShowCustomCheckReport %1").arg(rows.size()));
    }
    void RunPairingWizard(CMainFrame&) override { record(QStringLiteral("RunPairingWizard")); }
    void RunSettingLock(CMainFrame&) override { record(QStringLiteral("RunSettingLock")); }
    // The typed text is handed over even when the answer is a refusal.
    bool RunSettingLockAccess(CMainFrame&, QString& typed) override
    {
        record(QStringLiteral("RunSettingLockAccess"));
        typed = lockAccessTyped;
        return lockAccessAccepted;
    }
    void OnDisplaySettings(CMainFrame&) override { record(QStringLiteral("OnDisplaySettings")); }
    void RunReceiverChLabelSettings(CMainFrame&) override { record(QStringLiteral("RunReceiverChLabelSettings")); }

    // Grows for the life of the object; nothing here empties it, so counts and positions include
    // earlier calls.
    QStringList calls;
    bool startupOptionsAccepted = true;
    bool analyzerScanning = false;
    bool searchSucceeds = true;
    bool addAccepted = true;
    bool lockAccessAccepted = true;
    QString lockAccessTyped;

protected:
    void record(const QString& call) { calls.append(call); }
};
