// The auto-save schedule: its timers, its triggers and its settings dialog.
#include "rfchart/ChartAutoSave.h"

#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>


// The auto-save schedule.

void ChartAutoSave::ArmAutoSaveSchedule()
{
    // Only the check timer is started here; the trigger timer waits until onScheduleCheck finds an
    // entry due.
    m_schedule.Arm(g_autoSaveSettings, m_shell.clock().read().local);
    // onScheduleTrigger postpones saves while either flag is set, so a flag left over from before
    // would hold back the new schedule.
    m_model.setAutoSaving(false);
    m_model.setUserCommandRunning(false);
    m_shell.armTimer(chartTimer::kScheduleCheck, chartTimer::kIntervalMs);
    m_shell.surface().update();
}

void ChartAutoSave::StopAutoSaveSchedule()
{
    m_model.setAutoSaving(false);
    m_model.setUserCommandRunning(false);
    m_shell.disarmTimer(chartTimer::kScheduleCheck);
    // Stop also clears the pending marks. A trigger timer still armed at this point then finds
    // nothing to take and starts no save.
    m_schedule.Stop();
    m_shell.surface().update();
}

void ChartAutoSave::ArmAbsoluteTime(int k)
{
    m_schedule.ArmAbsoluteTime(k, g_autoSaveSettings, m_shell.clock().read().local);
}

void ChartAutoSave::DisarmAbsoluteTime(int k) { m_schedule.DisarmAbsoluteTime(k, g_autoSaveSettings); }

void ChartAutoSave::onScheduleCheck()
{
    // Going offline ends the whole schedule, not just this check; it runs again only after
    // ArmAutoSaveSchedule is called.
    if (!m_shell.frame().IsOnline()) {
        StopAutoSaveSchedule();
        return;
    }
    // Check only marks the due entries as pending. The saves start from the trigger timer, which
    // can wait for other work.
    if (g_autoSaveSettings.autoSave == 1 && m_schedule.Check(g_autoSaveSettings, m_shell.clock().read().local))
        m_shell.armTimer(chartTimer::kScheduleTrigger, chartTimer::kChainStepMs);
}

void ChartAutoSave::onScheduleTrigger()
{
    m_shell.disarmTimer(chartTimer::kScheduleTrigger);
    // A running command or save puts the trigger off by one more step. The pending entries stay
    // marked meanwhile, so no due save is lost by waiting.
    if (m_model.userCommandRunning() || m_model.autoSaving()) {
        m_shell.armTimer(chartTimer::kScheduleTrigger, chartTimer::kChainStepMs);
        return;
    }
    // Several entries can be pending at once; each one taken makes its own StartAutoSave call.
    while (m_schedule.TakePending(g_autoSaveSettings))
        m_saver.StartAutoSave();
}

void ChartAutoSave::OnAutoSaveSettingChanged(int code, int k)
{
    // Code 0 stops the schedule whatever the setting says, while the arming and disarming codes
    // act only with auto-save on. k matters for codes 5 to 7 alone, which touch one clock time and
    // leave the others as they are.
    const bool on = g_autoSaveSettings.autoSave == 1;
    switch (code) {
    case 0:
        StopAutoSaveSchedule();
        m_sync.NotifyFrame(SyncHeaderTexts);
        break;
    case 1:
        m_sync.NotifyFrame(SyncHeaderTexts);
        if (on)
            ArmAutoSaveSchedule();
        break;
    case 2:
    case 3:
    case 4:
        if (on)
            ArmAutoSaveSchedule();
        break;
    case 5:
    case 7:
        if (on)
            ArmAbsoluteTime(k);
        break;
    case 6:
        if (on)
            DisarmAbsoluteTime(k);
        break;
    default: break;
    }
}

void ChartAutoSave::OnAutoSaveSettingClose()
{
    // The frame is told only when a visible dialog was really hidden, so a repeated close sends no
    // second notice; the focus returns to the channel list either way.
    if (m_autoSaveSetting && m_autoSaveSetting->isVisible()) {
        m_autoSaveSetting->hide();
        m_sync.NotifyFrame(SyncAutoSaveSettingClosed);
    }
    m_shell.controls().channelList()->setFocus();
}

CSRAutoSaveSetting* ChartAutoSave::autoSaveSettingDialog()
{
    // Made at the first request and kept, so closing only hides it and the next opening shows the
    // same dialog.
    if (!m_autoSaveSetting)
        m_autoSaveSetting = new CSRAutoSaveSetting(m_shell.surfaceHandle(), &m_shell.surface());
    return m_autoSaveSetting;
}

void ChartAutoSave::OpenAutoSaveSettings()
{
    CSRAutoSaveSetting* dialog = autoSaveSettingDialog();
    dialog->show();
    dialog->raise();
}
