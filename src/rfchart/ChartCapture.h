#pragma once
// Capturing: the capture clock's start and stop, the closing of each second,
// alerts into the rows, and the file viewer's loading chain (it is what the
// chart file reader loads into).
#include "platform/WallClock.h"
#include "rfchart/ChartFileTarget.h"
#include "rfchart/ChartPart.h"
#include "rfchart/SrRecords.h"

#include <QStringList>

#include <cstdint>

class ChartAutoSave;
class ChartEventLists;
class ChartModel;
class ChartSaver;
class ChartShell;
class ChartSync;
class ChartWindow;

struct AlertEvent;

class ChartCapture : public ChartFileTarget, ChartPart {
public:
    ChartCapture(ChartModel& model, ChartShell& shell, ChartAutoSave& autoSave, ChartEventLists& lists,
                 ChartSaver& saver, ChartSync& sync, ChartWindow& window);

    // Capture and frame buttons.
    void CloseCaptureSecond();
    void OnAlertEvent(int deviceKind, const AlertEvent& event);
    void TrimOldAlertsAndMarks();
    // Capture clock, capture and loading (live and file modes).
    void CaptureOrOpen();
    void QuitOrCloseFile();
    void SetCaptureRequester(int requester);
    void SetRecording(bool recording);
    void SetCaptureStartPending();
    bool captureRunning() const;
    int captureRequester() const;
    // The capture-stop and capture-start timers.
    void stopCapture();
    void onCaptureStart();
    // The loading chain's timers.
    void onLoadStep(int id);

    // What the file reader calls.
    QString GetEventMessageText(int code) const override;
    void NotifySlotChanged(int slot) override;
    void SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold) override;
    void FinishChartFileLoad(int row, int slot, int sampleCount) override;

private:
    ChartAutoSave& m_autoSave;
    ChartEventLists& m_lists;
    ChartSaver& m_saver;
    ChartSync& m_sync;
    ChartWindow& m_window;

    void startCapture();
    // Capture.
    bool m_startTimeTaken = false;
    SystemTime m_captureStart;
    platform::WallClockReading m_captureStartReading;
    std::uint8_t m_searchEventReported = 0;
    // Loading.
    QStringList m_loadNames, m_loadPaths;
    int m_loadNext = 0;
    bool m_loadedSomething = false;
};
