#pragma once
// The auto-save schedule: its timers, its triggers and its settings dialog.
#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/ChartPart.h"

class CSRAutoSaveSetting;

class ChartAutoSave : ChartPart {
public:
    using ChartPart::ChartPart;

    // The auto-save schedule.
    void ArmAutoSaveSchedule();
    void StopAutoSaveSchedule();
    void ArmAbsoluteTime(int k);
    void DisarmAbsoluteTime(int k);
    void OnAutoSaveSettingChanged(int code, int k);
    void OnAutoSaveSettingClose();
    void OpenAutoSaveSettings();
    CSRAutoSaveSetting* autoSaveSettingDialog();
    const AutoSaveSchedule& schedule() const { return m_schedule; }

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
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;

    void onScheduleCheck();
    void onScheduleTrigger();
    // Auto-save.
    AutoSaveSchedule m_schedule;
    CSRAutoSaveSetting* m_autoSaveSetting = nullptr;
};
