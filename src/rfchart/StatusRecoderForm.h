#pragma once
// One RF chart: the channel (or file) list, the chart of the charted row's
// RF levels and QL over time, its alert and mark lists and the time-axis
// controls. A view holds one main chart and up to eleven sub charts; a sub
// chart charts a row of the main chart's list. The chart reads the charted
// slot's samples where they lie: it keeps no copy of the day.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"
#include "rfchart/AutoSaveSchedule.h"
#include "rfchart/ChartFileForm.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartNavigation.h"
#include "rfchart/ChartMarks.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartIntake.h"
#include "rfchart/ChartAutoSave.h"
#include "rfchart/ChartSaver.h"
#include "rfchart/ChartSync.h"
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

class CStatusRecoderForm : public QWidget, public platform::MessageTarget, public ChartFileForm {
    Q_OBJECT
public:
    static constexpr int kMainChart = 255;
    static constexpr int kSubCharts = 11;
    static constexpr int kNominalWidth = 1050;
    static constexpr int kNominalHeight = 235;
    static constexpr int kListsWidth = 318;
    // Timers (ids as the capture clock knows them).
    static constexpr int kTimerCaptureStop = 11;
    static constexpr int kTimerRefreshTick = 22;
    static constexpr int kTimerCaptureSecond = 23;
    static constexpr int kTimerCaptureStart = 24;
    static constexpr int kTimerResize = 25;
    static constexpr int kTimerScheduleCheck = 26;
    static constexpr int kTimerScheduleTrigger = 27;
    static constexpr int kTimerLoadStart = 40;
    static constexpr int kTimerLoadFile = 41;
    static constexpr int kTimerLoadEnd = 42;
    static constexpr int kTimerSaveStart = 50;
    static constexpr int kTimerSaveFile = 51;
    static constexpr int kTimerSaveEnd = 52;
    static constexpr int kTimerIntervalMs = 1000;
    static constexpr int kChainStepMs = 50;
    static constexpr int kChainEndMs = 10;

    // Who started a capture.
    enum CaptureRequester : int { RequesterRestart = 0, RequesterOperator = 1, RequesterOnline = 2 };
    // Who asks QueryClose.
    enum CloseCaller : int { CallerOrdinary = 0, CallerClearAll = 1, CallerProgramClose = 2 };
    // AskSaveCaptureData and CStatusEditorList.
    enum SaveAnswer : int { AnswerDontSave = 0, AnswerSave = 1, AnswerCancel = 2 };

    enum Mode : int { FileMode = 0, LiveMode = 1 };
    enum ControlId : int {
        IdChannelList = 1569,
        IdAlertList = 1571,
        IdMarkList = 1574,
        IdScrollBar = 1411,
        IdSlider = 1127,
        IdAutoScroll = 1572,
        IdMark = 1140,
        IdAddChart = 1142,
        IdMoveUp = 1143,
        IdMoveDown = 1144,
    };

    // `chartNumber` is kMainChart or 0 to 10.
    CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                       QWidget* parent = nullptr, const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderForm() override;

    void OnInitDialog();
    void ArrangeControls();
    void UpdateGeometry();

    // The view's wiring: a sub chart charts rows of the main chart's list.
    void SetDataList(CXListBox* list) { m_dataList = list; }
    void SetMainChart(CStatusRecoderForm* main) { m_mainChart = main; }
    void SetSubCharts(const std::vector<CStatusRecoderForm*>& subCharts) { m_subCharts = subCharts; }
    void SetChartsShown(int count) { m_chartsShown = count; }
    int chartsShown() const { return m_chartsShown; }
    void SetSyncEnabled(bool on) { m_syncEnabled = on ? 1 : 0; }
    void SetRequestFlags(bool alertRebuild, bool repaint)
    {
        m_alertRebuildRequest = alertRebuild;
        m_repaintRequest = repaint;
    }
    void SetRepaintRequest() { m_repaintRequest = true; }
    void SetAlertRebuildRequest() { m_alertRebuildRequest = true; }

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

    void NotifySlotChanged(int slot) override;

    // What the file reader calls.
    QString GetEventMessageText(int code) const override;
    void SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold) override;
    void FinishChartFileLoad(int row, int slot, int sampleCount) override;

    // State, for the view, the frame and tests.
    int mode() const { return m_mode; }
    bool isMainChart() const { return m_mainFlag != 0; }
    int chartNumber() const { return m_chartNumber; }
    int chartedSlot() const { return m_chartedSlot; }
    int selectedRow() const { return m_selectedRow; }
    CXListBox* channelList() const { return m_channelList; }
    CXListBox* dataList() const { return m_dataList; }
    QTreeWidget* alertList() const { return m_alertList; }
    QTreeWidget* markList() const { return m_markList; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QSlider* slider() const { return m_slider; }
    QCheckBox* autoScrollBox() const { return m_autoScroll; }
    int dx() const { return m_dx; }
    int dy() const { return m_dy; }
    float zx() const { return m_zx; }
    float zy() const { return m_zy; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool hasChartedRows() const;
    bool onRecorderMessage(platform::Message& message, platform::Result& result);
    // Sent by panes to every chart; accepted and ignored.
    static constexpr platform::MessageId kIgnoredMessage = platform::WM_USER + 800;
    void fillListColours(QTreeWidget* list);
    void prepareList(QTreeWidget* list, bool markColumns);
    void resetHighlightBand();

    const CDataManager& m_manager;
    RecorderFrame& m_frame;
    const platform::WallClock& m_clock;

    // Mode and place in the view.
    int m_mode;
    int m_mainFlag;
    int m_chartNumber;
    int m_syncEnabled = 1;
    int m_reportFlag = 1;
    bool m_initialised = false;
    int m_chartsShown = 1;
    CStatusRecoderForm* m_mainChart = nullptr;
    std::vector<CStatusRecoderForm*> m_subCharts;
    bool m_alertRebuildRequest = false;
    bool m_repaintRequest = false;

    // Data list and charted row.
    CXListBox* m_channelList = nullptr;
    CXListBox* m_dataList = nullptr;
    std::uint8_t m_chartedSlot = 255;
    std::uint8_t m_selectedRow = 0;

    // Controls.
    QTreeWidget* m_alertList = nullptr;
    QTreeWidget* m_markList = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_autoScroll = nullptr;
    CThemeButton* m_markButton = nullptr;
    CThemeButton* m_addChartButton = nullptr;
    CThemeButton* m_moveUpButton = nullptr;
    CThemeButton* m_moveDownButton = nullptr;
    QFont m_listFont;

    // Geometry.
    int m_dx = 0, m_dy = 0;
    float m_zx = 1.0f, m_zy = 1.0f;
    bool m_relayout = false;
    int m_lastWidth = 0, m_lastHeight = 0;
    ChartRect m_highlightBand;
    bool m_inSize = false, m_sizeAgain = false;

    SrProgressDialog* m_progress = nullptr;

public:
    SrProgressDialog* progressDialog() const { return m_progress; }
    void SuppressNextReport() { m_reportFlag = 0; }

    // The parts of a chart.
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

private:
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
};
