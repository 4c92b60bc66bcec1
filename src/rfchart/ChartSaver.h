#pragma once
// Saving: the save chain, its folders and file names, and the questions asked
// before recorded data are dropped.

#include "rfchart/ChartPart.h"

#include <QString>
#include <QStringList>

#include <future>
#include <vector>

class ChartSaver : ChartPart {
public:
    explicit ChartSaver(CStatusRecoderForm& form);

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
    bool autoSaving() const { return m_autoSaving; }
    bool userCommandRunning() const { return m_userCommandRunning; }

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSync;
    friend class ChartPainter;

    void sendProgress(int percent, bool finished);
    void runSaveChain();
    void onSaveStep(int id);
    void advanceSaveBatch(bool armNext);
    void clearRowData(int slot);
    void clearAllRowData();
    void resetTimeAxis();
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
    bool m_autoSaving = false;
    bool m_userCommandRunning = false;
    int m_closeCaller;
    QStringList m_failedFiles;
    std::vector<int> m_failedSlots;
    // The chain's file being written to disk off the UI thread during the
    // step's pause (the disk's sync can take longer than a step), and what it is.
    std::future<bool> m_pendingWrite;
    QString m_pendingFile;
    int m_pendingSlot = -1;
};
