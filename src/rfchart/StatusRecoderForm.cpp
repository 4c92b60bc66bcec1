/*
 * Builds one RF chart as a widget and hands its input on to the parts that do the work, which
 * share their state through m_model. Qt signals, numbered messages, timers and pane commands
 * arrive here and are routed by kind, chart mode and main or sub chart. The constructor wires the
 * signals; OnInitDialog then has to run before resizes reach the layout. A live main chart also
 * runs the capture timers, which stop when the program is found offline and start again with the
 * online message.
 */
#include "rfchart/StatusRecoderForm.h"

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
#include "rfchart/MarkNameInput.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SRMark.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// Sent by panes to every chart; accepted and ignored.
constexpr platform::MessageId kIgnoredMessage = platform::WM_USER + 800;

const QColor kBackground{37, 37, 37};

const QColor kEdgeLight{62, 62, 62};

const QColor kEdgeDark{22, 22, 22};

void hline(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y, x2, y);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x, y1, x, y2);
}

} // namespace

// The parts are handed references to one another while some are not built yet (m_layout gets
// m_display, declared after it), so a part's constructor may keep such a reference but must not
// use it. The signals are connected in the body, where every part exists.
CStatusRecoderForm::CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                                       QWidget* parent, const platform::WallClock& clock)
    : QWidget(parent), m_manager(manager), m_frame(frame), m_clock(clock), m_model(mode, chartNumber),
      m_controls(*this, manager, clock, chartNumber == kMainChart)
{
    setObjectName(QStringLiteral("32798"));
    resize(ChartFormLayout::kNominalWidth, ChartFormLayout::kNominalHeight);
    setAutoFillBackground(false);
    m_model.setDataList(m_controls.channelList());

    m_display.SetDisplaySettingDialog(new CSRDisplaySetting(handle(), this));
    m_progress = new SrProgressDialog(this);
    connectControls();
    // The model holds no reference to the parts: it signals a change, and the form passes it to
    // the parts concerned.
    connect(&m_model, &ChartModel::recordingChanged, this, [this] { m_sync.NotifyRecordingFlag(); });
    connect(&m_model, &ChartModel::holdValuesChanged, this, [this] { m_sync.NotifyHoldValuesChanged(); });
    connect(&m_model, &ChartModel::alertsRecounted, this, [this] {
        m_sync.CopyAlertBucketsToSubChart();
        m_lists.FillAlertList();
    });
    // Old alerts and marks are trimmed by the main chart alone, but each chart refills its mark
    // list, after the trim where there is one.
    connect(&m_model, &ChartModel::ringFull, this, [this] {
        if (m_model.isMainChart())
            m_capture.TrimOldAlertsAndMarks();
        m_lists.FillMarkList();
    });
    connect(&m_model, &ChartModel::refreshed, this, [this](bool tick) { m_sync.NotifyRefreshed(tick); });
    connect(&m_model, &ChartModel::autoScrollApplied, this, [this] { m_navigation.UpdateScrollBar(); });
    connect(&m_model, &ChartModel::liveRowCharted, this, [this] { m_navigation.UpdateScrollBar(); });
    connect(&m_model, &ChartModel::displayOptionChanged, this, [this](int option) {
        m_lists.FollowDisplayOption(option);
        m_layout.FollowDisplayOption(option);
        m_window.FollowDisplayOption(option);
    });
    connect(&m_model, &ChartModel::plotResized, this, [this] { m_window.RefreshChart(); });
    connect(&m_model, &ChartModel::resizeLaidOut, this, [this] { m_window.RebuildMarkMarkers(); });
    connect(&m_model, &ChartModel::channelPicked, this,
            [this](std::int32_t channelId) { m_intake.SelectChannelInOtherPanes(channelId); });
}

void CStatusRecoderForm::connectControls()
{
    const ChartFormControls& c = m_controls;
    connect(c.channelList(), &QListWidget::currentRowChanged, this, [this] { m_lists.OnChannelListSelChange(); });
    // A click in one event list first drops the other list's selection, so the two don't both show
    // a chosen entry.
    connect(c.alertList(), &QTreeWidget::itemClicked, this, [this] {
        m_lists.ClearMarkSelection();
        m_lists.OnAlertListSelect();
    });
    connect(c.markList(), &QTreeWidget::itemClicked, this, [this] {
        m_lists.ClearAlertSelection();
        m_lists.OnMarkListSelect();
    });
    // Unlike itemClicked, this signal also comes when the keyboard or code changes the selection.
    connect(c.alertList(), &QTreeWidget::itemSelectionChanged, this,
            [this] { m_lists.onListSelectionChanged(m_controls.alertList()); });
    connect(c.markList(), &QTreeWidget::itemSelectionChanged, this,
            [this] { m_lists.onListSelectionChanged(m_controls.markList()); });
    m_input.Watch({c.alertList(), c.markList(), c.markButton(), c.addChartButton(), c.moveUpButton(),
                   c.moveDownButton(), c.scrollBar(), c.slider(), c.autoScrollBox(), c.channelList()});
    connect(c.markButton(), &QAbstractButton::clicked, this, [this] { m_marks.OnMark(); });
    connect(c.slider(), &QSlider::valueChanged, this, [this](int position) { m_navigation.OnZoomPosition(position); });
    // `clicked` comes only from the user, so the setChecked in OnInitDialog doesn't run
    // OnAutoScroll. The slider's valueChanged above also follows changes made by code.
    connect(c.autoScrollBox(), &QCheckBox::clicked, this, [this] { m_navigation.OnAutoScroll(); });
    // Qt sends actionTriggered before the bar's value follows, so the thumb's place is read from
    // sliderPosition(); value() would still give the old one.
    connect(c.scrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: m_navigation.OnTimeScroll(LineLeft); break;
        case QAbstractSlider::SliderSingleStepAdd: m_navigation.OnTimeScroll(LineRight); break;
        case QAbstractSlider::SliderPageStepSub: m_navigation.OnTimeScroll(PageLeft); break;
        case QAbstractSlider::SliderPageStepAdd: m_navigation.OnTimeScroll(PageRight); break;
        case QAbstractSlider::SliderMove:
            m_navigation.OnTimeScroll(ThumbTrack, m_controls.scrollBar()->sliderPosition());
            break;
        // Jumps to either end of the bar arrive here, as they have no request of their own.
        default: m_navigation.OnTimeScroll(OtherScroll); break;
        }
    });
    // Dragging sends a run of ThumbTrack requests; letting go closes it with one EndScroll at the
    // final position.
    connect(c.scrollBar(), &QScrollBar::sliderReleased, this,
            [this] { m_navigation.OnTimeScroll(EndScroll, m_controls.scrollBar()->sliderPosition()); });
    connect(c.addChartButton(), &QAbstractButton::clicked, this, [this] { m_sync.OnAddChart(); });
    // The move buttons may be absent. The test of the first stands for both, so they have to be
    // made together.
    if (c.moveUpButton()) {
        connect(c.moveUpButton(), &QAbstractButton::clicked, this, [this] { m_sync.OnMoveChartUp(); });
        connect(c.moveDownButton(), &QAbstractButton::clicked, this, [this] { m_sync.OnMoveChartDown(); });
    }
}

// Closes the message handle while the parts still exist: members are destroyed only after this
// body has run.
CStatusRecoderForm::~CStatusRecoderForm() { closeHandle(); }

// The new form belongs to `parent` through Qt; with a null parent the caller has to delete it.
StackedChart::Made StackedChart::make(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                                      QWidget* parent, const platform::WallClock& clock)
{
    auto* chart = new CStatusRecoderForm(manager, frame, mode, chartNumber, parent, clock);
    // Comes before OnInitDialog, which already sends button states through the sync part.
    chart->sync().SetSyncEnabled(true);
    chart->OnInitDialog();
    // One object seen through three types. The pointers may differ in address, so convert between
    // them and don't compare raw values.
    return {chart, chart, chart};
}

void CStatusRecoderForm::RunCommand(Command command)
{
    switch (command) {
    case Command::Capture:
        // Capture differs from Open only in naming the operator as the requester first; both then
        // run CaptureOrOpen.
        m_capture.SetCaptureRequester(RequesterOperator);
        m_capture.CaptureOrOpen();
        break;
    case Command::Open: m_capture.CaptureOrOpen(); break;
    case Command::QuitOrClose: m_capture.QuitOrCloseFile(); break;
    case Command::ClearAll: m_saver.ClearAll(); break;
    case Command::SaveAll: m_saver.SaveAllCommand(); break;
    case Command::MarkAll: m_marks.OnMarkAll(); break;
    case Command::AutoSaveSettings: m_autoSave.OpenAutoSaveSettings(); break;
    case Command::DisplaySettings: m_display.OpenDisplaySettings(); break;
    case Command::ArrangeControls: m_layout.ArrangeControls(); break;
    }
}

bool CStatusRecoderForm::RelativeTimeLabels() const
{
    return m_display.displayOptions()[DisplayOptions::TimeLabels] == 1;
}

bool CStatusRecoderForm::QueryClose(int closeCaller)
{
    // The caller counts for this one query. Ordinary is put back whatever the answer, so a later
    // query doesn't run under this caller.
    m_saver.SetCloseCaller(closeCaller);
    const bool ok = m_saver.QueryClose();
    m_saver.SetCloseCaller(CallerOrdinary);
    return ok;
}

// Brings the chart to its empty starting state. It relies on the connections made in the
// constructor and has to run before the chart is used.
void CStatusRecoderForm::OnInitDialog()
{
    m_display.LoadDisplayOptions();
    ChartFormControls& c = m_controls;

    m_model.setChartedSlot(0);
    m_model.setSelectedRow(0);
    c.scrollBar()->setRange(0, 0);
    c.scrollBar()->setValue(0);
    c.scrollBar()->setEnabled(false);
    ChartSpan& span = m_model.span();
    span.counts = {};
    span.labels = {};

    m_window.points().clear();
    m_window.ClearChart();
    span.firstVisible = span.lastVisible = span.firstSample = span.lastSample = SystemTime{};
    m_layout.ResetHighlightBand();
    m_layout.PlaceInitialControls();

    c.slider()->setRange(1, 10);
    c.slider()->setPageStep(2);
    c.slider()->setValue(5);
    // The scale runs against the slider: position 10 gives division 1, position 1 gives 10, and
    // the starting position 5 gives 11 - 5 = 6.
    span.timeDivision = 11 - c.slider()->value();
    c.slider()->setEnabled(true);

    // Auto-scroll follows new samples, so a chart showing files starts with the box unticked and
    // hidden.
    c.autoScrollBox()->setChecked(m_model.live());
    c.autoScrollBox()->setVisible(m_model.live());

    c.PrepareEventLists();

    c.markButton()->setEnabled(false);
    m_sync.SendButtonStates(!m_model.live(), false, false, false, false);

    // Capture and its folders belong to the live main chart alone; a sub chart charts rows of the
    // main chart's list and must not run a second capture clock.
    if (m_model.live() && m_model.isMainChart()) {
        armCaptureTimers();
        m_saver.PrepareAutoSaveFolders();
    }

    c.channelList()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.channelList()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Points the model at this chart's own list, so a sub chart has to be given the main chart's
    // list through SetDataList after this call, not before.
    m_model.setDataList(c.channelList());
    m_lists.ShowMarkButton();
    m_lists.ShowAlertList();
    m_lists.ShowMarkList();
    m_layout.ArrangeControls();
    // Until here resizeEvent leaves the layout alone, because the controls are not yet placed. The
    // flag is set before UpdateGeometry, so resizes from then on are followed.
    m_initialised = true;
    m_layout.UpdateGeometry();
}

void CStatusRecoderForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialised)
        m_layout.OnResize();
}

platform::Result CStatusRecoderForm::onMessage(platform::Message& message)
{
    // The dialog's ids come from function calls and are compared one by one, ahead of the switch
    // over fixed ids in onRecorderMessage.
    if (message.id == WM_SR_DISPSET_CHANGED()) {
        m_display.OnDisplaySettingChanged(int(message.wParam), int(message.lParam));
        return 1;
    }
    if (message.id == WM_SR_DISPSET_CLOSE()) {
        m_display.OnDisplaySettingClose();
        return 1;
    }
    // True means the message is dealt with, even if this chart chose to ignore it; then neither
    // the close test nor the base class sees it.
    if (platform::Result result = 0; onRecorderMessage(message, result))
        return result;
    if (message.id == platform::WM_CLOSE) {
        close();
        return 0;
    }
    return MessageTarget::onMessage(message);
}

void CStatusRecoderForm::closeEvent(QCloseEvent* event)
{
    if (m_model.live() && m_model.isMainChart()) {
        stopTimer(chartTimer::kRefreshTick);
        stopTimer(chartTimer::kCaptureStop);
    }
    QWidget::closeEvent(event);
}

// Timers.

// The capture's once-a-second clock: the stop check and the closing of each second.
void CStatusRecoderForm::armCaptureTimers()
{
    setTimer(chartTimer::kCaptureStop, chartTimer::kIntervalMs);
    setTimer(chartTimer::kCaptureSecond, chartTimer::kIntervalMs);
}

void CStatusRecoderForm::onTimer(int id)
{
    switch (id) {
    case chartTimer::kCaptureStop:
        // While online this tick changes nothing. The first tick that finds the program offline
        // stops a running capture and then both capture timers, this one included.
        if (m_frame.IsOnline())
            break;
        if (m_model.capture().running)
            m_capture.stopCapture();
        // Offline nothing is captured: the capture's clock rests until the program goes online.
        stopTimer(chartTimer::kCaptureStop);
        stopTimer(chartTimer::kCaptureSecond);
        break;
    case chartTimer::kRefreshTick:
        // A tick that falls into a running refresh is dropped, not queued, so refreshes don't
        // nest; the next tick tries again.
        if (m_model.live() && !m_model.span().refreshing)
            m_window.RefreshChart(true);
        break;
    case chartTimer::kCaptureSecond: m_capture.CloseCaptureSecond(); break;
    case chartTimer::kCaptureStart:
        // Timers repeat until stopped, so stopping makes this one fire once. It is stopped before
        // the call, so that a timer armed during the call isn't cancelled afterwards.
        stopTimer(id);
        m_capture.onCaptureStart();
        break;
    case chartTimer::kResize:
        stopTimer(id);
        m_controls.Redraw();
        break;
    case chartTimer::kScheduleCheck: m_autoSave.onScheduleCheck(); break;
    case chartTimer::kScheduleTrigger: m_autoSave.onScheduleTrigger(); break;
    // Start, file and end are steps of one job: onLoadStep tells them apart by the timer id, as
    // onSaveStep does for saving.
    case chartTimer::kLoadStart:
    case chartTimer::kLoadFile:
    case chartTimer::kLoadEnd: m_capture.onLoadStep(id); break;
    case chartTimer::kSaveStart:
    case chartTimer::kSaveFile:
    case chartTimer::kSaveEnd: m_saver.onSaveStep(id); break;
    default: break;
    }
}

// Numbered messages of the intake and the auto-save dialog.

bool CStatusRecoderForm::onRecorderMessage(platform::Message& message, platform::Result& result)
{
    result = 0;
    if (message.id == WM_SR_AUTOSAVESET_CHANGED()) {
        m_autoSave.OnAutoSaveSettingChanged(int(message.wParam), int(message.lParam));
        return true;
    }
    if (message.id == WM_SR_AUTOSAVESET_CLOSE()) {
        m_autoSave.OnAutoSaveSettingClose();
        return true;
    }
    // Files are shown, not recorded: device traffic is for the live chart.
    const bool live = m_model.live();
    switch (message.id) {
    case linkmsg::WM_ALERT_EVENT:
        // Alert events go to the capture part in either mode, without the `live` test; one lacking
        // the expected payload is dropped but still counts as handled.
        if (const AlertEvent* event = message.payloadAs<AlertEvent>())
            m_capture.OnAlertEvent(int(message.wParam), *event);
        return true;
    case WM_ONLINE_STATE_CHANGED:
        // Takes up the clock that onTimer stopped when offline. The hasTimer test leaves a clock
        // that is still running alone, so a repeated online message doesn't restart its second.
        if (live && message.wParam != 0 && m_model.isMainChart() && !hasTimer(chartTimer::kCaptureStop))
            armCaptureTimers();
        if (live)
            m_intake.OnOnlineStateChanged(int(message.wParam));
        return true;
    case WM_RESTART_MONITORING:
        if (live)
            m_intake.RebuildChannelRows();
        return true;
    case WM_RECORDER_DEVICES_ADDED: m_intake.OnRecorderDevicesAdded(); return true;
    case WM_RECORDER_DEVICE_REMOVED: m_intake.OnRecorderDeviceRemoved(); return true;
    case WM_RECORDER_DEVICES_CONNECTED: m_intake.OnRecorderDevicesConnected(); return true;
    case WM_RECORDER_CLEAR_ALL: m_intake.OnRecorderClearAll(); return true;
    case WM_DISPLAY_SETTING_RELOAD: m_intake.OnRowTextSettingReload(); return true;
    case WM_DISPLAY_SETTING_PREVIEW: m_intake.OnRowTextSettingPreview(int(message.lParam)); return true;
    case xlist::WM_SELECTION_SYNC:
        m_intake.OnSelectionSync(int(message.wParam), std::int32_t(message.lParam));
        return true;
    // Returning true keeps the message from the base class's handling.
    case kIgnoredMessage: return true;
    default: return false;
    }
}

// Tab follows the chart's own order and then passes to the next chart; Shift+Tab keeps Qt's order.
// Returning true tells Qt that the focus has been dealt with.
bool CStatusRecoderForm::focusNextPrevChild(bool next)
{
    if (!next)
        return QWidget::focusNextPrevChild(next);
    int from = 0;
    // Climbs from the focused widget to the nearest one whose object name is a number, since focus
    // may lie on an unnamed inner widget. With none found `from` stays 0, because a failed toInt
    // gives 0.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (bool ok = false; (from = w->objectName().toInt(&ok)), ok)
            break;
    // Zero means there is no further control in this chart, so the focus leaves it.
    const int to = m_navigation.NextTabControl(from);
    if (to == 0) {
        m_sync.FocusNextChart();
        return true;
    }
    if (auto* w = findChild<QWidget*>(QString::number(to))) {
        w->setFocus(Qt::TabFocusReason);
        w->update();
    }
    return true;
}

void CStatusRecoderForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QRect area = event->rect();
    // An empty update area would draw nothing, so the whole widget is painted instead.
    if (area.isEmpty())
        area = rect();
    p.fillRect(area, kBackground);
    hline(p, area.left(), area.right(), area.top(), kEdgeLight);
    vline(p, area.left(), area.top(), area.bottom(), kEdgeLight);
    hline(p, area.left(), area.right(), area.bottom(), kEdgeDark);
    vline(p, area.right(), area.top(), area.bottom(), kEdgeDark);
    // The dark and light columns side by side divide the form. In a full repaint 500 pixels high,
    // top is 0 and bottom 499, so they end at 498, just above the bottom edge.
    vline(p, 239, area.top(), area.bottom() - 2 * area.top() - 1, kEdgeDark);
    vline(p, 240, area.top(), area.bottom() - 2 * area.top() - 1, kEdgeLight);

    m_painter.DrawFrameAndLegends(p);
    // Smoothing is for the curves only; it is switched off again so that shading and bands keep
    // sharp edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    m_painter.DrawLevelCurves(p);
    m_painter.DrawQlCurve(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    // takeSkipShading stands first, so each paint calls it, with an empty channel list too;
    // swapping the tests would change that.
    if (!m_window.takeSkipShading() && m_controls.channelList()->CountRows() > 0) {
        m_painter.DrawAlertShading(p);
        m_painter.DrawMarkBands(p);
    }
    // A requested relayout waits until the drawing is done, so that one pass isn't drawn with two
    // layouts.
    m_layout.RelayoutIfRequested();
}
