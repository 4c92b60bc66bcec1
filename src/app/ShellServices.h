#pragma once
// The services of later subsystems that the shell calls: settings files,
// the channel-plan databases, the start-up option dialog and the online
// switch. Every method here is a recording stand-in until its
// subsystem is built; the real one overrides it, and the frame stays as is.
#include <QFile>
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

    // Settings files.
    virtual void OpenSettingFile(CMainFrame&, const QString& path)
    {
        record(QStringLiteral("OpenSettingFile ") + path);
    }
    // false when the user chose to keep the program running.
    virtual bool QuerySaveSettingFile(CMainFrame&)
    {
        record(QStringLiteral("QuerySaveSettingFile"));
        return saveQueryAllows;
    }
    virtual void ExportSettingList(CMainFrame&) { record(QStringLiteral("ExportSettingList")); }
    // The reader of one settings-file version (kind 0 to 4).
    virtual bool ReadSettingFile(CMainFrame&, QFile&, int kind, int argument)
    {
        record(QStringLiteral("ReadSettingFile %1 %2").arg(kind).arg(argument));
        return true;
    }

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
    bool saveQueryAllows = true;
    bool analyzerScanning = false;

protected:
    void record(const QString& call) { calls.append(call); }
};
