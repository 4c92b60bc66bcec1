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
    int chartsShown() const { return m_chartsShown; }
    void SetSyncEnabled(bool on) { m_syncEnabled = on ? 1 : 0; }
    void SetRequestFlags(bool alertRebuild, bool repaint)
    {
        m_alertRebuildRequest = alertRebuild;
        m_repaintRequest = repaint;
    }
    void SetRecording(bool recording) { m_recording = recording; }
    void SetRepaintRequest() { m_repaintRequest = true; }
    void SetAlertRebuildRequest() { m_alertRebuildRequest = true; }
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

    // Marks.
    void OnMark();
    void OnMarkAll();
    // The time at the plot's centre, or the live end, raised to the first
    // sample; false when the selected slot holds no samples.
    bool ComputeMarkTime(SystemTime& t);
    bool CanPlaceMark(int slot, const SystemTime& t) const;
    // mode 1 compares kind and time; 0, 2 and 3 also the name.
    bool HasMatchingMark(int slot, int mode, const SrMark& mark) const;
    bool ConfirmMarkAll(const SystemTime& t);
    void AddMarkToAllRows(const SrMark& mark);
    bool ConfirmMoveMarks(const SrMark& mark, const SystemTime& newTime);
    void MoveMarkInAllRows(int mode, const QString& oldName, const SrMark& mark, const SystemTime& newTime);
    void DeleteMarkInAllRows(const SrMark& mark);
    void MarkRowEdited();
    bool markDialogOpen() const { return m_markDialogOpen; }

    // Navigation: the time-per-division slider, the time scroll bar, Auto
    // Scroll, the mouse on the plot, the mark menu and the Tab order.
    enum TimeScrollRequest : int { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, ThumbPosition, EndScroll, OtherScroll };
    static QString ZoomToolTipText(int position);
    void OnZoomPosition(int position);
    void OnTimeScroll(int request, int track = 0);
    void OnAutoScroll();
    // The last mark within 7 pixels of x; number 255 when none.
    SrMark HitTestMark(int x) const;
    void SelectAlertsAtPoint(int x, int y);
    void OnChartButtonDown(const QPoint& p);
    void OnChartMouseMove(const QPoint& p, Qt::MouseButtons buttons);
    void OnChartButtonUp(const QPoint& p);
    void OnChartRightButtonDown(const QPoint& p);
    void OnEditMark();
    void OnDeleteMark();
    bool contextMenuArmed() const { return m_menuArmed; }
    bool leftDragging() const { return m_leftDrag; }
    // The control Tab moves to from `from` (0 when it leaves the chart).
    int NextTabControl(int from) const;

    // Capture clock, capture and loading (live and file modes).
    void CaptureOrOpen();
    void QuitOrCloseFile();
    void SetCaptureRequester(int requester) { m_captureRequester = requester; }
    void RedrawChildren();

    // Live capture intake.
    void OnChannelStatusChanged(ChannelRecord* channel);
    void OnChannelStatus(const ChannelRecord& channel, int rowHint, bool capture);
    void OnOnlineStateChanged(int state);
    void RebuildChannelRows();
    void OnRecorderDevicesAdded();
    void OnRecorderDeviceRemoved();
    void OnRecorderDevicesConnected();
    void OnRecorderClearAll();
    void OnRowTextSettingReload();
    void OnRowTextSettingPreview(int setting);
    void RefreshRowTexts();
    void OnSelectionSync(int operation, std::int32_t channelId);
    void SelectChannelInOtherPanes(std::int32_t channelId);
    // "<name>[CH-n]\n<detail>" and the file-name text "<name>_CHn"; false
    // when the channel is neither CH1 nor CH2 of the receiver.
    bool BuildRowText(const ReceiverRecord& receiver, const ChannelRecord& channel, QString& text,
                      QString& fileNameText) const;
    QString BuildRowDetailText(const ChannelRecord& channel) const;
    QString GetTransmitterText(const ChannelRecord& channel, bool sleepText) const;

    // Saving and the unsaved-data questions.
    bool SaveAll();
    void StartAutoSave();
    QString ProposeSaveFolder();
    bool ChooseSaveFolder(const QString& proposed);
    int AskSaveCaptureData();
    bool QueryClose();
    void SetCloseCaller(int caller) { m_closeCaller = caller; }
    void SaveAllCommand();
    void ClearAll();
    void PrepareAutoSaveFolders();
    // The file a live row is saved to (without the folder).
    QString BuildLiveFileName(int row) const;
    SrProgressDialog* progressDialog() const { return m_progress; }
    const QStringList& lastFailedFiles() const { return m_failedFiles; }

    // The auto-save schedule.
    void ArmAutoSaveSchedule();
    void StopAutoSaveSchedule();
    void ArmAbsoluteTime(int k);
    void DisarmAbsoluteTime(int k);
    void OnAutoSaveSettingChanged(int code, int k);
    void OnAutoSaveSettingClose();
    void OpenAutoSaveSettings();
    CSRAutoSaveSetting* autoSaveSettingDialog();
    bool autoSaving() const { return m_autoSaving; }
    bool userCommandRunning() const { return m_userCommandRunning; }
    bool captureRunning() const { return m_captureRunning; }
    int captureRequester() const { return m_captureRequester; }
    const AutoSaveSchedule& schedule() const { return m_schedule; }
    bool listBuilt() const { return m_listBuilt; }
    int rowTextSetting() const { return m_rowTextSetting; }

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void DrawFrameAndLegends(QPainter& p);
    void DrawLevelCurves(QPainter& p);
    void DrawQlCurve(QPainter& p);
    void DrawAlertShading(QPainter& p);
    void DrawMarkBands(QPainter& p);
    void DrawHoldReadouts(QPainter& p);

    bool hasChartedRows() const;
    void sendProgress(int percent, bool finished);
    void runSaveChain();
    void onLoadStep(int id);
    void onSaveStep(int id);
    void advanceSaveBatch(bool armNext);
    void onScheduleCheck();
    void onScheduleTrigger();
    void clearRowData(int slot);
    void clearAllRowData();
    void resetTimeAxis();
    void startCapture();
    void stopCapture();
    void replaceRowText(int row, const QString& text, const QString& fileNameText, std::uint32_t address,
                        ChannelRecord* channel);
    int findRow(const ChannelRecord* channel) const;
    bool onRecorderMessage(platform::Message& message, platform::Result& result);
    // Sent by panes to every chart; accepted and ignored.
    static constexpr platform::MessageId kIgnoredMessage = platform::WM_USER + 800;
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
    int selectedMarkSlot() const;
    // A name dialog run; false on Cancel.
    bool askMarkName(const QString& caption, QString& name);
    void afterMarkChange(int slot, bool allRows);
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
    bool m_markDialogOpen = false;
    bool m_buttonDown = false;
    bool m_leftDrag = false;
    bool m_menuArmed = false;
    ChartRect m_grab;
    int m_stickyTrack = 0;
    bool m_stickyEnd = false;
    bool inPlot(const QPoint& p) const;
    void forgetSelectedMark();
    void afterMarkEdit(int kind);
    // Space, Enter and the arrows on the chart's controls; true when consumed.
    bool onControlKey(QObject* watched, QEvent* event);
    int m_alertKeyTarget = -1, m_markKeyTarget = -1;

    // Capture.
    bool m_captureRunning = false;
    int m_captureRequester = RequesterOperator;
    bool m_keepData = false;
    bool m_recording = false;
    bool m_captureStartPending = false;
    bool m_startTimeTaken = false;
    SystemTime m_captureStart;
    platform::WallClockReading m_captureStartReading;
    std::uint8_t m_searchEventReported = 0;

    // Live intake.
    bool m_listBuilt = false;
    bool m_devicesAddedOrRemoved = false;
    bool m_devicesConnected = false;
    bool m_listWasEmptyAtAdd = false;
    bool m_switchingOnline = false;
    int m_rowTextSetting = 0;
    std::array<std::uint8_t, 82> m_selectedElsewhere{};
    bool m_syncingSelection = false;

    // Loading.
    QStringList m_loadNames, m_loadPaths;
    int m_loadNext = 0;
    bool m_loadedSomething = false;

    // Saving.
    struct SaveBatch {
        int total = 0;
        int current = 0;
        QString suffix;
        QString folder;
        int saveEveryRow = 1;
    };
    SaveBatch m_batch;
    int m_commonSampleCount = 0;
    QString m_lastOpenFolder;
    bool m_autoSaving = false;
    bool m_userCommandRunning = false;
    int m_closeCaller = CallerOrdinary;
    QStringList m_failedFiles;
    std::vector<int> m_failedSlots;
    // The chain's file being written to disk off the UI thread during the
    // step's pause (the disk's sync can take longer than a step), and what it is.
    std::future<bool> m_pendingWrite;
    QString m_pendingFile;
    int m_pendingSlot = -1;
    SrProgressDialog* m_progress = nullptr;

    // Auto-save.
    AutoSaveSchedule m_schedule;
    CSRAutoSaveSetting* m_autoSaveSetting = nullptr;
};
