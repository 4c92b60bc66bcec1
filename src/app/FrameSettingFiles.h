#pragma once
// The settings file: the File commands, the save question, the compare with
// the open file, the whole configuration written as a ".rid2" file, and the
// read deferred to the frame's timer 5000 (set by the opener).
#include "app/FrameIds.h"

#include <QString>
#include <QtGlobal>

class CMainFrame;
class QIODevice;

class FrameSettingFiles : public FrameIds {
public:
    explicit FrameSettingFiles(CMainFrame& frame) : m_frame(frame) {}

    void SetCurrentSettingFile(const QString& path, int formatVersion = 20);
    QString CurrentSettingFilePath() const { return m_settingFilePath; }
    int settingFileVersion() const { return m_settingFileVersion; }
    void ScheduleSettingFileRead(qint64 offset, int kind, int argument, int delayMs = 1);
    // The whole configuration as a ".rid2" file; false on a short write.
    bool WriteSettingFile(QIODevice& file);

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
    // Whether the last save dialog was cancelled.
    bool SaveCancelled() const { return m_saveCancelled; }
    void SetSaveCancelled(bool cancelled) { m_saveCancelled = cancelled; }

    // The "File Open" progress of the read.
    void sendProgress(int percent, bool finished);
    // Timer 5000: the scheduled read of the current file.
    void runDeferredRead();

private:
    void readSettingFile(QIODevice& file, int kind, int customFlag);
    void emptyConfiguration(int ssvResetCode);
    bool isFreshConfiguration() const;
    // The save question; `createError` is shown when the new file cannot be written.
    bool querySaveSettingFile(const QString& createError);
    // The save dialog and the write; `createError` is the message of a file that cannot be written.
    bool saveAsFromDialog(const QString& createError);
    // Shows `failureText` with the file and the reason when the save fails.
    bool saveSettingFileTo(const QString& path, const QString& failureText);
    void setOpenSettingFile(const QString& name, const QString& path);
    bool checkAndOpenSettingFile(const QString& path, const QString& name, bool commandLine);

    CMainFrame& m_frame;
    QString m_settingFilePath;
    int m_settingFileVersion = 20;
    QString m_settingFileName;
    bool m_saveCancelled = false;
    qint64 m_readOffset = 0;
    int m_readKind = 0;
    int m_readArgument = 0;
};
