#pragma once
// The display options of a chart: loading and saving them, and their dialog.
#include "rfchart/ChartPart.h"
#include "rfchart/DisplayOptions.h"

class ChartModel;
class ChartShell;
class ChartSync;

class CSRDisplaySetting;

class ChartDisplayOptions : ChartPart {
public:
    ChartDisplayOptions(ChartModel& model, ChartShell& shell, ChartSync& sync)
        : ChartPart(model, shell), m_sync(sync)
    {
    }

    // Display options.
    void LoadDisplayOptions();
    void SaveDisplayOptions();
    void OpenDisplaySettings();
    void OnDisplaySettingChanged(int code, int value);
    void OnDisplaySettingClose();
    const DisplayOptions& displayOptions() const { return m_options; }
    CSRDisplaySetting* displaySettingDialog() const { return m_displaySetting; }
    void SetDisplaySettingDialog(CSRDisplaySetting* dialog) { m_displaySetting = dialog; }

private:
    ChartSync& m_sync;

    // Display options and their dialog.
    DisplayOptions m_options;
    CSRDisplaySetting* m_displaySetting = nullptr;
};
