#pragma once
// The display options of a chart: loading and saving them, and their dialog.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"
#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/ChartFileForm.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/DisplayOptions.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrRecords.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <future>
#include <vector>

class CDataManager;
class CSRAlert;
class CSRDisplaySetting;
class CThemeButton;
class CXListBox;
class QCheckBox;
class QPainter;
class QScrollBar;
class QSlider;
class QTreeWidget;
class RecorderFrame;
class CSRAutoSaveSetting;
class SrProgressDialog;
class SrSampleRing;
struct SrProgress;
struct AlertEvent;
struct ChannelRecord;
struct ReceiverRecord;
class CStatusRecoderForm;

class ChartDisplayOptions {
public:
    explicit ChartDisplayOptions(CStatusRecoderForm& form);
    ChartDisplayOptions(const ChartDisplayOptions&) = delete;
    ChartDisplayOptions& operator=(const ChartDisplayOptions&) = delete;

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

    CStatusRecoderForm& m_form;
    void applyCommonTail(int code);
    // Display options and their dialog.
    DisplayOptions m_options;
    CSRDisplaySetting* m_displaySetting = nullptr;
};
