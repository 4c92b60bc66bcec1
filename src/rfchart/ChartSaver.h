#pragma once
// Saving: the save chain, its folders and file names, and the questions asked
// before recorded data are dropped.

#include "rfchart/ChartPart.h"

#include <QString>
#include <QStringList>

#include <future>
#include <vector>

class ChartEventLists;
class ChartModel;
class ChartShell;
class ChartSync;
class ChartWindow;

class ChartSaver : ChartPart {
public:
    ChartSaver(ChartModel& model, ChartShell& shell, ChartEventLists& lists, ChartSync& sync, ChartWindow& window);

    // Saving and the unsaved-data questions.
    bool SaveAll();
    void StartAutoSave();
    QString ProposeSaveFolder();
    bool ChooseSaveFolder(const QString& proposed);
    int AskSaveCaptureData();
    bool QueryClose();
    void SetCloseCaller(int caller) { m_closeCaller = caller; }
    void SaveAllCommand();
    void ClearAll();
    void PrepareAutoSaveFolders();
    // The file a live row is saved to (without the folder).
    QString BuildLiveFileName(int row) const;
    const QStringList& lastFailedFiles() const { return m_failedFiles; }
    bool autoSaving() const;
    bool userCommandRunning() const;
    // Saves the file viewer's row to the chosen folder; false when it failed.
    bool SaveFileRow(int row);
    void SetLastOpenFolder(const QString& folder) { m_lastOpenFolder = folder; }
    // The loading chain reports through the same progress dialog.
    void sendProgress(int percent, bool finished);
    void clearRowData(int slot);
    void clearAllRowData();
    void resetTimeAxis();
    // The save chain's timers.
    void onSaveStep(int id);

private:
    ChartEventLists& m_lists;
    ChartSync& m_sync;
    ChartWindow& m_window;

    void runSaveChain();
    void clearShownChart();
    void advanceSaveBatch(bool armNext);
    // Saving.
    struct SaveBatch {
        int total = 0;
        int current = 0;
        QString suffix;
        QString folder;
        int saveEveryRow = 1;
    };
    SaveBatch m_batch;
    int m_commonSampleCount = 0;
    QString m_lastOpenFolder;
    int m_closeCaller;
    QStringList m_failedFiles;
    std::vector<int> m_failedSlots;
    // The chain's file being written to disk off the UI thread during the
    // step's pause (the disk's sync can take longer than a step), and what it is.
    std::future<bool> m_pendingWrite;
    QString m_pendingFile;
    int m_pendingSlot = -1;
};
