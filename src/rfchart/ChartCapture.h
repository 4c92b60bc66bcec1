#pragma once
// Capturing: the capture clock's start and stop, the closing of each second,
// alerts into the rows, and the file viewer's loading chain (it is what the
// chart file reader loads into).
#include "platform/WallClock.h"
#include "rfchart/ChartFileForm.h"
#include "rfchart/ChartPart.h"
#include "rfchart/SrRecords.h"

#include <QStringList>

#include <cstdint>

struct AlertEvent;

class ChartCapture : public ChartFileForm, ChartPart {
public:
    explicit ChartCapture(CStatusRecoderForm& form);

    void SetRecording(bool recording) { m_recording = recording; }
    void SetCaptureStartPending() { m_captureStartPending = true; }
    // Capture and frame buttons.
    void CloseCaptureSecond();
    void OnAlertEvent(int deviceKind, const AlertEvent& event);
    void TrimOldAlertsAndMarks();
    // Capture clock, capture and loading (live and file modes).
    void CaptureOrOpen();
    void QuitOrCloseFile();
    void SetCaptureRequester(int requester) { m_captureRequester = requester; }
    void RedrawChildren();
    bool captureRunning() const { return m_captureRunning; }
    int captureRequester() const { return m_captureRequester; }

    // What the file reader calls.
    QString GetEventMessageText(int code) const override;
    void NotifySlotChanged(int slot) override;
    void SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold) override;
    void FinishChartFileLoad(int row, int slot, int sampleCount) override;

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;

    void onLoadStep(int id);
    void startCapture();
    void stopCapture();
    // Capture.
    bool m_captureRunning = false;
    int m_captureRequester;
    bool m_keepData = false;
    bool m_recording = false;
    bool m_captureStartPending = false;
    bool m_startTimeTaken = false;
    SystemTime m_captureStart;
    platform::WallClockReading m_captureStartReading;
    std::uint8_t m_searchEventReported = 0;
    // Loading.
    QStringList m_loadNames, m_loadPaths;
    int m_loadNext = 0;
    bool m_loadedSomething = false;
};
