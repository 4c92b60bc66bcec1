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
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartAutoSave.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartPainter.h"
#include "rfchart/DisplayOptions.h"
#include "rfchart/RecorderChart.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrRecords.h"
#include "rfchart/StackedChart.h"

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

class CStatusRecoderForm : public QWidget, public platform::MessageTarget, public StackedChart,
                           public RecorderChart, private ChartShell {
    Q_OBJECT
public:
    static constexpr int kMainChart = ChartModel::kMainChart;
    static constexpr int kSubCharts = ChartModel::kSubCharts;
    using enum ChartModel::CaptureRequester;
    using enum ChartModel::CloseCaller;
    using enum ChartModel::SaveAnswer;
    using enum ChartModel::Mode;
    using enum ChartModel::TimeScrollRequest;

    // `chartNumber` is kMainChart or 0 to 10.
    CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                       QWidget* parent = nullptr, const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderForm() override;

    void OnInitDialog();

    // A sub chart charts rows of the main chart's list.
    void SetDataList(CXListBox* list) { m_model.setDataList(list); }

    // State, for the view, the frame and tests.
    ChartModel& model() override { return m_model; }
    CXListBox* channelList() const override { return m_controls.channelList(); }

    // What the pane asks of its main chart.
    void RunCommand(Command command) override;
    bool RelativeTimeLabels() const override;
    bool QueryClose(int closeCaller) override;

    // The parts of a chart.
    ChartFormControls& controls() override { return m_controls; }
    ChartFormLayout& layout() { return m_layout; }
    ChartDisplayOptions& displayPart() { return m_display; }
    ChartWindow& chartWindow() override { return m_window; }
    ChartEventLists& eventLists() override { return m_lists; }
    ChartNavigation& navigation() override { return m_navigation; }
    ChartMarks& marks() { return m_marks; }
    ChartCapture& capture() override { return m_capture; }
    ChartIntake& intake() override { return m_intake; }
    ChartAutoSave& autoSave() { return m_autoSave; }
    ChartSaver& saver() { return m_saver; }
    ChartSync& sync() override { return m_sync; }
    ChartPainter& painter() { return m_painter; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The shell the parts reach the widget through.
    QWidget& surface() override { return *this; }
    platform::Handle surfaceHandle() const override { return handle(); }
    void armTimer(int id, int ms) override { setTimer(id, std::uint32_t(ms)); }
    void disarmTimer(int id) override { stopTimer(id); }
    SrProgressDialog& progress() override { return *m_progress; }
    RecorderFrame& frame() override { return m_frame; }
    const CDataManager& manager() const override { return m_manager; }
    const platform::WallClock& clock() const override { return m_clock; }

    void connectControls();
    void armCaptureTimers();
    bool onRecorderMessage(platform::Message& message, platform::Result& result);

    const CDataManager& m_manager;
    RecorderFrame& m_frame;
    const platform::WallClock& m_clock;

    bool m_initialised = false;
    SrProgressDialog* m_progress = nullptr;

    // The form builds the parts and wires them: each shares the chart's state
    // through the model and names the parts it calls.
    ChartModel m_model;
    ChartFormControls m_controls;
    ChartFormLayout m_layout{m_model, *this, m_display};
    ChartDisplayOptions m_display{m_model, *this, m_sync};
    ChartWindow m_window{m_model, *this, m_display, m_layout};
    ChartEventLists m_lists{m_model, *this, m_display, m_layout, m_sync, m_window};
    ChartNavigation m_navigation{m_model, *this, m_capture, m_display, m_layout, m_lists, m_marks, m_sync, m_window};
    ChartMarks m_marks{m_model, *this, m_layout, m_lists, m_sync, m_window};
    ChartCapture m_capture{m_model, *this, m_autoSave, m_lists, m_saver, m_sync, m_window};
    ChartIntake m_intake{m_model, *this, m_capture, m_lists, m_saver, m_sync, m_window};
    ChartAutoSave m_autoSave{m_model, *this, m_saver, m_sync};
    ChartSaver m_saver{m_model, *this, m_lists, m_sync, m_window};
    ChartSync m_sync{m_model, *this, m_window};
    ChartPainter m_painter{m_model, *this, m_display, m_layout, m_window};
    ChartInput m_input{*this, m_window, m_navigation, m_lists};
};
