#pragma once
// The services of later subsystems that the shell calls: the settings list,
// the channel-plan databases, the start-up option dialog and the online
// switch. Every method here is a recording stand-in until its
// subsystem is built; the real one overrides it, and the frame stays as is.
#include <QString>
#include <QStringList>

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

    // Frame commands whose work lives outside the shell.
    virtual void OnOnlineMonitoring(CMainFrame&) { record(QStringLiteral("OnOnlineMonitoring")); }
    virtual void FinishOffline(CMainFrame&) { record(QStringLiteral("FinishOffline")); }
    // The online/offline switch itself, once the analyzer's scan has ended.
    virtual void RunOnlineSwitch(CMainFrame&) { record(QStringLiteral("RunOnlineSwitch")); }
    virtual bool IsAnalyzerScanning(CMainFrame&) { return analyzerScanning; }
    virtual void OnDisplaySettings(CMainFrame&) { record(QStringLiteral("OnDisplaySettings")); }
    // Menu and accelerator commands not handled by the frame itself.
    virtual void OnCommand(CMainFrame&, int id) { record(QStringLiteral("OnCommand %1").arg(id)); }

    // What the stand-ins were asked, in order.
    QStringList calls;
    bool startupOptionsAccepted = true;
    bool analyzerScanning = false;

protected:
    void record(const QString& call) { calls.append(call); }
};
