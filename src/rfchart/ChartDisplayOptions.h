#pragma once
// The display options of a chart: loading and saving them, and their dialog.
#include "rfchart/ChartPart.h"
#include "rfchart/DisplayOptions.h"

class CSRDisplaySetting;

class ChartDisplayOptions : ChartPart {
public:
    using ChartPart::ChartPart;

    // Display options.
    void LoadDisplayOptions();
    void SaveDisplayOptions();
    void OpenDisplaySettings();
    void OnDisplaySettingChanged(int code, int value);
    void OnDisplaySettingClose();
    const DisplayOptions& displayOptions() const { return m_options; }
    CSRDisplaySetting* displaySettingDialog() const { return m_displaySetting; }

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;

    void applyCommonTail(int code);
    // Display options and their dialog.
    DisplayOptions m_options;
    CSRDisplaySetting* m_displaySetting = nullptr;
};
