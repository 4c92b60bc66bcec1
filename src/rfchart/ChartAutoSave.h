/*
 * Turns the schedule into saves with two timers. The check timer asks the schedule whether an
 * entry is due and, if so, arms the trigger timer, which waits out a running command or save
 * before it passes the pending entries to the saver.
 */
#pragma once
// The auto-save schedule: its timers, its triggers and its settings dialog.
#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/ChartPart.h"

class ChartModel;
class ChartSaver;
class ChartShell;
class ChartSync;

class CSRAutoSaveSetting;

class ChartAutoSave : ChartPart {
public:
    ChartAutoSave(ChartModel& model, ChartShell& shell, ChartSaver& saver, ChartSync& sync)
        : ChartPart(model, shell), m_saver(saver), m_sync(sync)
    {
    }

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
    // The schedule's timers.
    void onScheduleCheck();
    void onScheduleTrigger();

private:
    ChartSaver& m_saver;
    ChartSync& m_sync;

    // Auto-save.
    AutoSaveSchedule m_schedule;
    // Null until autoSaveSettingDialog is first called.
    CSRAutoSaveSetting* m_autoSaveSetting = nullptr;
};
