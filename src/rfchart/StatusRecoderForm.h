#pragma once
// One RF chart: the channel (or file) list, the chart of the charted row's
// RF levels and QL over time, its alert and mark lists and the time-axis
// controls. A view holds one main chart and up to eleven sub charts; a sub
// chart charts a row of the main chart's list. The chart reads the charted
// slot's samples where they lie: it keeps no copy of the day.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"
#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartInput.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartNavigation.h"
#include "rfchart/ChartMarks.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartIntake.h"
#include "rfchart/ChartAutoSave.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartPainter.h"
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

class CStatusRecoderForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kMainChart = 255;
    static constexpr int kSubCharts = 11;

    // Who started a capture.
    enum CaptureRequester : int { RequesterRestart = 0, RequesterOperator = 1, RequesterOnline = 2 };
    // Who asks QueryClose.
    enum CloseCaller : int { CallerOrdinary = 0, CallerClearAll = 1, CallerProgramClose = 2 };
    // AskSaveCaptureData and CStatusEditorList.
    enum SaveAnswer : int { AnswerDontSave = 0, AnswerSave = 1, AnswerCancel = 2 };

    enum Mode : int { FileMode = 0, LiveMode = 1 };

    // What the time scroll bar asks for.
    enum TimeScrollRequest : int {
        LineLeft,
        LineRight,
        PageLeft,
        PageRight,
        ThumbTrack,
        ThumbPosition,
        EndScroll,
        OtherScroll
    };

    // `chartNumber` is kMainChart or 0 to 10.
    CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                       QWidget* parent = nullptr, const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderForm() override;

    void OnInitDialog();

    // A sub chart charts rows of the main chart's list.
    void SetDataList(CXListBox* list) { m_dataList = list; }

    // State, for the view, the frame and tests.
    int mode() const { return m_mode; }
    bool isMainChart() const { return m_mainFlag != 0; }
    int chartNumber() const { return m_chartNumber; }
    int chartedSlot() const { return m_chartedSlot; }
    int selectedRow() const { return m_selectedRow; }
    CXListBox* channelList() const { return m_controls.channelList(); }
    CXListBox* dataList() const { return m_dataList; }
    SrProgressDialog* progressDialog() const { return m_progress; }

    // The parts of a chart.
    ChartFormControls& controls() { return m_controls; }
    ChartFormLayout& layout() { return m_layout; }
    ChartDisplayOptions& displayPart() { return m_display; }
    ChartWindow& chartWindow() { return m_window; }
    ChartEventLists& eventLists() { return m_lists; }
    ChartNavigation& navigation() { return m_navigation; }
    ChartMarks& marks() { return m_marks; }
    ChartCapture& capture() { return m_capture; }
    ChartIntake& intake() { return m_intake; }
    ChartAutoSave& autoSave() { return m_autoSave; }
    ChartSaver& saver() { return m_saver; }
    ChartSync& sync() { return m_sync; }
    ChartPainter& painter() { return m_painter; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool hasChartedRows() const;
    void connectControls();
    bool onRecorderMessage(platform::Message& message, platform::Result& result);

    const CDataManager& m_manager;
    RecorderFrame& m_frame;
    const platform::WallClock& m_clock;

    // Mode and place in the view.
    int m_mode;
    int m_mainFlag;
    int m_chartNumber;
    bool m_initialised = false;

    // Data list and charted row.
    CXListBox* m_dataList = nullptr;
    std::uint8_t m_chartedSlot = 255;
    std::uint8_t m_selectedRow = 0;

    SrProgressDialog* m_progress = nullptr;

    // The form wires the parts; they share its state through it.
    friend class ChartDisplayOptions;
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
    friend class ChartInput;
    ChartFormControls m_controls;
    ChartFormLayout m_layout{*this};
    ChartDisplayOptions m_display{*this};
    ChartWindow m_window{*this};
    ChartEventLists m_lists{*this};
    ChartNavigation m_navigation{*this};
    ChartMarks m_marks{*this};
    ChartCapture m_capture{*this};
    ChartIntake m_intake{*this};
    ChartAutoSave m_autoSave{*this};
    ChartSaver m_saver{*this};
    ChartSync m_sync{*this};
    ChartPainter m_painter{*this};
    ChartInput m_input{*this};
};
