#pragma once
// The folders the program works in: its own, and those under the documents
// folder where the message log, the scan data and the settings files go.
// The panes' dialogs may point the last three elsewhere for the session.
#include <QString>

class FrameFolders {
public:
    FrameFolders();

    const QString& programFolder() const { return m_programFolder; }
    QString GetMessageLogFolder() const { return m_messageLogFolder; }
    void SetMessageLogFolder(const QString& folder) { m_messageLogFolder = folder; }
    QString GetScanDataFolder() const { return m_scanDataFolder; }
    void SetScanDataFolder(const QString& folder) { m_scanDataFolder = folder; }
    // The settings-file dialogs' folder under the documents folder, made when missing.
    QString EnsureSettingFileFolder();
    QString GetSettingFileFolder() const { return m_settingFileFolder; }
    void SetSettingFileFolder(const QString& folder) { m_settingFileFolder = folder; }

private:
    QString m_programFolder;
    QString m_messageLogFolder;
    QString m_scanDataFolder;
    QString m_settingFileFolder;
};
