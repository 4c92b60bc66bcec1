#pragma once
// The display options of a chart: loading and saving them, and their dialog.
#include "rfchart/ChartPart.h"
#include "rfchart/DisplayOptions.h"

class ChartCapture;
class ChartEventLists;
class ChartFormLayout;
class ChartModel;
class ChartShell;
class ChartSync;
class ChartWindow;

class CSRDisplaySetting;

class ChartDisplayOptions : ChartPart {
public:
    ChartDisplayOptions(ChartModel& model, ChartShell& shell, ChartCapture& capture, ChartFormLayout& layout,
                        ChartEventLists& lists, ChartSync& sync, ChartWindow& window)
        : ChartPart(model, shell), m_capture(capture), m_layout(layout), m_lists(lists), m_sync(sync), m_window(window)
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
    ChartCapture& m_capture;
    ChartFormLayout& m_layout;
    ChartEventLists& m_lists;
    ChartSync& m_sync;
    ChartWindow& m_window;

    void applyCommonTail(int code);
    // Display options and their dialog.
    DisplayOptions m_options;
    CSRDisplaySetting* m_displaySetting = nullptr;
};
