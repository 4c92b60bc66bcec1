#pragma once
// One RF chart: the channel (or file) list, the chart of the charted row's
// RF levels and QL over time, its alert and mark lists and the time-axis
// controls. A view holds one main chart and up to eleven sub charts; a sub
// chart charts a row of the main chart's list. The chart reads the charted
// slot's samples where they lie: it keeps no copy of the day.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"
#include "rfchart/ChartFileForm.h"
#include "rfchart/DisplayOptions.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrRecords.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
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
class SrSampleRing;
struct AlertEvent;

// One drawn column point: x and y of curves 1 to 3 and of the QL curve; a y
// of kNoPoint breaks its curve there.
struct ChartPoint {
    static constexpr float kNoPoint = 65535.0f;
    float x1 = 0, y1 = kNoPoint, x2 = 0, y2 = kNoPoint, x3 = 0, y3 = kNoPoint, xq = 0, yq = kNoPoint;
};

// A mark inside the shown window, with the tooltip area that names it.
struct MarkMarker {
    std::uint8_t number = 0;
    std::uint8_t index = 0; // in its kind's time array
    std::int32_t kind = 0;
    SystemTime time;
    int x = 0;
    QString name;
};

// A hold value as its read-out box shows it.
struct HoldReadout {
    bool empty = true;
    QString text;
    int offset = 0;   // of the text from the box's left edge
    QColor fill;
    QColor textColour;
};
HoldReadout holdReadout(std::uint8_t value, bool dBm, bool empty);
// The level scale's label k (0 at the top line to 5 at the bottom).
QString levelScaleLabel(int k, bool dBm);

// Edges of a rectangle as the chart's arithmetic uses them (right and bottom
// are the far lines themselves).
struct ChartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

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
    static constexpr int kTimerResize = 25;
    static constexpr int kTimerIntervalMs = 1000;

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
                       QWidget* parent = nullptr,
                       const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderForm() override;

    void OnInitDialog();
    void ArrangeControls();
    void UpdateGeometry();

    // The view's wiring: a sub chart charts rows of the main chart's list.
    void SetDataList(CXListBox* list) { m_dataList = list; }
    void SetMainChart(CStatusRecoderForm* main) { m_mainChart = main; }
    void SetSubCharts(const std::vector<CStatusRecoderForm*>& subCharts) { m_subCharts = subCharts; }
    void SetChartsShown(int count) { m_chartsShown = count; }
    void SetSyncEnabled(bool on) { m_syncEnabled = on ? 1 : 0; }
    void SetRequestFlags(bool alertRebuild, bool repaint)
    {
        m_alertRebuildRequest = alertRebuild;
        m_repaintRequest = repaint;
    }
    void SetRecording(bool recording) { m_recording = recording; }
    void SetCaptureStartPending() { m_captureStartPending = true; }

    // Display options.
    void LoadDisplayOptions();
    void SaveDisplayOptions();
    void OpenDisplaySettings();
    void OnDisplaySettingChanged(int code, int value);
    void OnDisplaySettingClose();
    const DisplayOptions& displayOptions() const { return m_options; }
    CSRDisplaySetting* displaySettingDialog() const { return m_displaySetting; }

    // The lists.
    void FillAlertList();
    void FillMarkList();
    void SyncMarkList(const SrSyncRowNotice& notice);
    void HighlightMark(const SrSyncRowNotice& notice);
    void ClearAlertSelection();
    void ClearMarkSelection();
    void ShowAlertList();
    void ShowMarkList();
    void ShowMarkButton();
    void OnAlertListSelect();
    void OnMarkListSelect();
    void OnChannelListSelChange();

    // Capture and frame buttons.
    void CloseCaptureSecond();
    void OnAlertEvent(int deviceKind, const AlertEvent& event);
    void UpdateFrameButtons();
    void UpdateAddChartButton();
    void SendButtonStates(bool capture, bool quit, bool clearAll, bool saveAll, bool markAll);
    void GetSelectedChannelRef(SubMonitorRequest& request) const;
    void UpdateScrollBar();
    void TrimOldAlertsAndMarks();

    // Drawing data.
    void RefreshChart(bool tick = false);
    void PrepareChartData();
    void AddChartPoint(int x, float level1, float level2, float level3, float ql);
    void UpdateTimeLabels();
    void RebuildAlertBuckets();
    void RebuildMarkMarkers();
    void RedrawChart();
    void ClearChart();
    float GetSecondsPerPixel() const;
    int GetHiddenRowsHeight() const;
    int GetHiddenListsWidth() const;

    // Sending to the view and the frame.
    void NotifyFrameButtons(std::uint8_t buttons);
    void OnAddChart();
    void NotifyMarksChanged();
    void CopyAlertBucketsToSubChart();
    void NotifyRecordingFlag();
    void NotifyRefreshed(bool tick);
    void NotifyFilesClosed();
    void OnMoveChartUp();
    void OnMoveChartDown();
    bool PropagateViewState(int code);
    void SendMarkRecord(SrSyncRowNotice& notice);
    void SendMarkTimeRecord(SrSyncSelectionNotice& notice);
    void SendMarkSelectRecord(SrSyncRowNotice& notice);
    void NotifyMarksChangedOthers();
    void NotifySlotChanged(int slot) override;
    void FocusNextChart();
    void NotifyChartTouched();
    void NotifyChannelStatus(std::int32_t channelId);
    void NotifyFrame(int code);
    void NotifyHoldValuesChanged();
    void SuppressNextReport() { m_reportFlag = 0; }

    // What the view calls.
    void ShowSlotInChart(int slot);
    void ShowSelectedSlotInChart();
    void GetViewState(ChartViewState& state) const;
    void ApplyViewState(const ChartViewState& state);
    void SelectAlertRow(int row, const QString& text);
    void RecountVisibleAlerts();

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
    ChartRect plotRect() const;
    ChartRect graphRect() const;
    int divisionWidth() const;
    int gridPhase() const;
    int verticalGridLines() const { return gridPhase() == 0 ? 5 : 6; }
    int timeDivision() const { return m_timeDivision; }
    int total() const { return m_total; }
    int end() const { return m_end; }
    int previousTotal() const { return m_prevTotal; }
    int previousEnd() const { return m_prevEnd; }
    int rightOffset() const { return m_total - m_end; }
    const std::vector<ChartPoint>& points() const { return m_points; }
    const std::vector<MarkMarker>& markers() const { return m_markers; }
    const std::array<QString, 3>& timeLabels() const { return m_labels; }
    std::uint8_t maxHold() const { return m_maxHold; }
    std::uint8_t minHold() const { return m_minHold; }
    const SystemTime& firstVisibleTime() const { return m_firstVisible; }
    const SystemTime& lastVisibleTime() const { return m_lastVisible; }
    QString selectedAlertText() const { return m_selectedAlertText; }
    int selectedMarkIndex() const { return m_selectedMarkIndex; }
    bool windowAtStart() const { return m_windowAtStart; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DrawFrameAndLegends(QPainter& p);
    void DrawLevelCurves(QPainter& p);
    void DrawQlCurve(QPainter& p);
    void DrawAlertShading(QPainter& p);
    void DrawMarkBands(QPainter& p);
    void DrawHoldReadouts(QPainter& p);

    bool hasChartedRows() const;
    const SrSampleRing* chartedSamples() const;
    CSRAlert* drawnAlerts() const;
    int pointsPerScreen() const;
    int secondsPerDivision() const;
    void sendToView(int code, platform::LParam lParam);
    void sendToFrame(int code, platform::LParam lParam);
    template <class T>
    void sendRecordToView(int code, T& record);
    void fillListColours(QTreeWidget* list);
    void prepareList(QTreeWidget* list, bool markColumns);
    void scrollToTime(const SystemTime& t);
    void applyCommonTail(int code);
    int pixelDistance(const SystemTime& t) const;
    void resetHighlightBand();
    void onListKey(QTreeWidget* list, int key);
    void onListSelectionChanged(QTreeWidget* list);
public:
    // The end of a window of `total` samples (r per screen) moved to the same
    // relative place among n samples (p per screen).
    static int scaledEnd(int end, int total, int r, int p, int n);

private:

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

    // Display options and their dialog.
    DisplayOptions m_options;
    CSRDisplaySetting* m_displaySetting = nullptr;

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

    // Drawing state.
    std::vector<ChartPoint> m_points;
    std::array<std::array<SystemTime, 240>, 2> m_markTimes{};
    std::array<int, 2> m_markTimeCount{};
    std::vector<MarkMarker> m_markers;
    std::uint8_t m_maxHold = 0, m_minHold = 255;
    int m_timeDivision = 6;
    bool m_timeDivisionChanging = false;
    std::array<QString, 3> m_labels;
    SystemTime m_firstVisible, m_lastVisible, m_firstSample, m_lastSample;
    int m_total = 0, m_end = 0, m_prevTotal = 0, m_prevEnd = 0;
    int m_countUpToRight = 0; // K
    int m_previousCount = 0;
    int m_newSamples = 0;
    bool m_refreshRunning = false;
    bool m_windowAtStart = false;
    bool m_skipShading = false;

    // Selections.
    int m_selectedMarkIndex = -1;
    SystemTime m_selectedMarkTime;
    int m_selectedMarkNumber = -1;
    int m_selectedMarkKind = 0;
    bool m_rightClickHighlight = false;
    bool m_leftHighlight = false;
    QString m_selectedAlertText;
    bool m_alertKeyPending = false, m_markKeyPending = false;
    int m_alertKeyTarget = -1, m_markKeyTarget = -1;

    // Capture.
    bool m_recording = false;
    bool m_captureStartPending = false;
    bool m_startTimeTaken = false;
    SystemTime m_captureStart;
    std::uint8_t m_searchEventReported = 0;
};
