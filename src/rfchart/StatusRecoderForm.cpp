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

constexpr QColor kButtonText{213, 213, 213};

constexpr QColor kButtonTextDisabled{108, 108, 108};

constexpr QColor kListText{215, 215, 215};

constexpr QColor kListEven{59, 59, 59};

constexpr QColor kListOdd{48, 48, 48};

constexpr int kEventColumnWidth = 370;

constexpr int kMarkListHeightGap = 133;

enum MarkColumn : int { ColDateTime = 0, ColEvent = 1, ColNumber = 2, ColKind = 3 };

constexpr int kEditCommand = 38033;

constexpr int kDeleteCommand = 38032;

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

CStatusRecoderForm::CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                                       QWidget* parent, const platform::WallClock& clock)
    : QWidget(parent), m_manager(manager), m_frame(frame), m_clock(clock),
      m_mode(mode == LiveMode ? LiveMode : FileMode), m_mainFlag(chartNumber == kMainChart ? 1 : 0),
      m_chartNumber(chartNumber)
{
    setObjectName(QStringLiteral("32798"));
    resize(kNominalWidth, kNominalHeight);
    setAutoFillBackground(false);
    m_listFont = QFont(QStringLiteral("Arial"));
    m_listFont.setPixelSize(14);
    m_listFont.setWeight(QFont::Normal);
    m_listFont.setStyleHint(QFont::SansSerif);

    m_channelList = new CXListBox(manager, this, clock);
    m_channelList->setObjectName(QString::number(IdChannelList));
    m_dataList = m_channelList;
    m_alertList = new QTreeWidget(this);
    m_alertList->setObjectName(QString::number(IdAlertList));
    m_markList = new QTreeWidget(this);
    m_markList->setObjectName(QString::number(IdMarkList));
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QString::number(IdScrollBar));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QString::number(IdSlider));
    m_autoScroll = new QCheckBox(QStringLiteral("Auto Scroll"), this);
    m_autoScroll->setObjectName(QString::number(IdAutoScroll));
    // Light text on the panel; the slider on the panel's colour.
    QPalette light = m_autoScroll->palette();
    light.setColor(QPalette::WindowText, kListText);
    m_autoScroll->setPalette(light);
    QPalette panel = m_slider->palette();
    panel.setColor(QPalette::Window, QColor(37, 37, 37));
    m_slider->setPalette(panel);

    const auto makeButton = [this](int id, int bitmap, const QString& text) {
        auto* b = new CThemeButton(this, id);
        if (bitmap)
            b->SetBitmap(bitmap);
        b->SetButtonText(text);
        b->SetTextColors(kButtonText, kButtonText, kButtonText, kButtonTextDisabled);
        b->setFocusPolicy(Qt::TabFocus);
        b->show();
        return b;
    };
    m_markButton = makeButton(IdMark, 225, QStringLiteral("Mark"));
    if (m_mainFlag) {
        m_addChartButton = makeButton(IdAddChart, 225, QStringLiteral("Add chart"));
    } else {
        m_addChartButton = makeButton(IdAddChart, 281, QString());
        m_moveUpButton = makeButton(IdMoveUp, 283, QString());
        m_moveDownButton = makeButton(IdMoveDown, 282, QString());
    }
    // Kept for their ids; nothing is done with them.
    for (int id : {1141, 1139, 1126, 1103})
        (new CThemeButton(this, id, QRect()))->hide();

    m_display.m_displaySetting = new CSRDisplaySetting(handle(), this);
    m_progress = new SrProgressDialog(this);

    connect(m_channelList, &QListWidget::currentRowChanged, this, [this] { m_lists.OnChannelListSelChange(); });
    connect(m_alertList, &QTreeWidget::itemClicked, this, [this] {
        m_lists.ClearMarkSelection();
        m_lists.OnAlertListSelect();
    });
    connect(m_markList, &QTreeWidget::itemClicked, this, [this] {
        m_lists.ClearAlertSelection();
        m_lists.OnMarkListSelect();
    });
    connect(m_alertList, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_lists.onListSelectionChanged(m_alertList); });
    connect(m_markList, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_lists.onListSelectionChanged(m_markList); });
    m_alertList->installEventFilter(this);
    m_markList->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_markButton, m_addChartButton, m_moveUpButton, m_moveDownButton,
                                                      m_scrollBar, m_slider, m_autoScroll, m_channelList})
        if (w)
            w->installEventFilter(this);
    connect(m_markButton, &QAbstractButton::clicked, this, [this] { m_marks.OnMark(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { m_navigation.OnZoomPosition(position); });
    connect(m_autoScroll, &QCheckBox::clicked, this, [this] { m_navigation.OnAutoScroll(); });
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: m_navigation.OnTimeScroll(LineLeft); break;
        case QAbstractSlider::SliderSingleStepAdd: m_navigation.OnTimeScroll(LineRight); break;
        case QAbstractSlider::SliderPageStepSub: m_navigation.OnTimeScroll(PageLeft); break;
        case QAbstractSlider::SliderPageStepAdd: m_navigation.OnTimeScroll(PageRight); break;
        case QAbstractSlider::SliderMove: m_navigation.OnTimeScroll(ThumbTrack, m_scrollBar->sliderPosition()); break;
        default: m_navigation.OnTimeScroll(OtherScroll); break;
        }
    });
    connect(m_scrollBar, &QScrollBar::sliderReleased, this,
            [this] { m_navigation.OnTimeScroll(EndScroll, m_scrollBar->sliderPosition()); });
    connect(m_addChartButton, &QAbstractButton::clicked, this, [this] { m_sync.OnAddChart(); });
    if (m_moveUpButton) {
        connect(m_moveUpButton, &QAbstractButton::clicked, this, [this] { m_sync.OnMoveChartUp(); });
        connect(m_moveDownButton, &QAbstractButton::clicked, this, [this] { m_sync.OnMoveChartDown(); });
    }
}

CStatusRecoderForm::~CStatusRecoderForm() { closeHandle(); }

void CStatusRecoderForm::OnInitDialog()
{
    m_display.LoadDisplayOptions();

    m_chartedSlot = 0;
    m_selectedRow = 0;
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setValue(0);
    m_scrollBar->setEnabled(false);
    m_window.m_total = m_window.m_end = m_window.m_prevTotal = m_window.m_prevEnd = 0;
    m_window.m_labels = {};

    m_window.m_points.clear();
    m_window.ClearChart();
    m_window.m_firstVisible = m_window.m_lastVisible = m_window.m_firstSample = m_window.m_lastSample = SystemTime{};
    resetHighlightBand();

    if (m_mainFlag) {
        m_channelList->setGeometry(9, 31, 222, 162 + m_dy);
        m_addChartButton->setGeometry(65, 198 + m_dy, 108, 26);
        m_addChartButton->setEnabled(false);
    } else {
        m_channelList->setGeometry(9, 39, 222, m_channelList->textTooWide() ? 57 : 40);
        m_moveUpButton->setGeometry(138, 7, 28, 26);
        m_moveDownButton->setGeometry(165, 7, 28, 26);
        m_addChartButton->setGeometry(203, 7, 28, 26);
        m_addChartButton->setEnabled(true);
    }
    m_markButton->setGeometry(249, 8, 70, 26);

    m_slider->setRange(1, 10);
    m_slider->setPageStep(2);
    m_slider->setValue(5);
    m_window.m_timeDivision = 11 - m_slider->value();
    m_slider->setEnabled(true);

    m_autoScroll->setChecked(m_mode == LiveMode);
    m_autoScroll->setVisible(m_mode == LiveMode);

    prepareList(m_alertList, false);
    prepareList(m_markList, true);

    m_markButton->setEnabled(false);
    m_sync.SendButtonStates(m_mode == FileMode, false, false, false, false);

    if (m_mode == LiveMode && m_mainFlag) {
        setTimer(kTimerCaptureStop, kTimerIntervalMs);
        setTimer(kTimerCaptureSecond, kTimerIntervalMs);
        m_saver.PrepareAutoSaveFolders();
    }

    m_channelList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_channelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_dataList = m_channelList;
    m_lists.ShowMarkButton();
    m_lists.ShowAlertList();
    m_lists.ShowMarkList();
    ArrangeControls();
    m_initialised = true;
    UpdateGeometry();
}

void CStatusRecoderForm::prepareList(QTreeWidget* list, bool markColumns)
{
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFont(m_listFont);
    list->setUniformRowHeights(true);
    QStringList headings{QStringLiteral("Date Time"), QStringLiteral("Event")};
    if (markColumns)
        headings << QStringLiteral("No") << QStringLiteral("Kind");
    list->setHeaderLabels(headings);
    list->setColumnWidth(ColDateTime, 120);
    list->setColumnWidth(ColEvent, kEventColumnWidth);
    if (markColumns) {
        // Zero-width columns carry each mark's number and kind.
        list->setColumnWidth(ColNumber, 0);
        list->setColumnWidth(ColKind, 0);
        list->setColumnHidden(ColNumber, true);
        list->setColumnHidden(ColKind, true);
    }
    QPalette p = list->palette();
    p.setColor(QPalette::Text, kListText);
    p.setColor(QPalette::Base, kListOdd);
    list->setPalette(p);
}

void CStatusRecoderForm::ArrangeControls()
{
    const int w = m_window.GetHiddenListsWidth();
    if (m_mainFlag) {
        m_channelList->setGeometry(9, 31, 222, 162 + m_dy);
        m_addChartButton->setGeometry(65, 198 + m_dy, 108, 26);
    } else {
        m_channelList->setGeometry(9, 39, 222, m_channelList->textTooWide() ? 57 : 40);
        m_addChartButton->setGeometry(203, 7, 28, 26);
        m_moveUpButton->setGeometry(138, 7, 28, 26);
        m_moveDownButton->setGeometry(165, 7, 28, 26);
    }
    m_markButton->setGeometry(249, 8, 70, 26);
    m_markButton->setVisible(m_display.m_options[DisplayOptions::MarkHoldRow] != 0);
    if (m_mode == LiveMode)
        m_scrollBar->setGeometry(343, 200 + m_dy, 203 + w + m_dx, 18);
    else
        m_scrollBar->setGeometry(251, 200 + m_dy, 301 + w + m_dx, 18);
    m_autoScroll->setGeometry(251, 200 + m_dy, 88, 18);
    m_autoScroll->setVisible(m_mode == LiveMode);

    const bool alerts = m_display.m_options[DisplayOptions::AlertList] != 0;
    const bool marks = m_display.m_options[DisplayOptions::MarkList] != 0;
    const int listX = 727 + m_dx;
    if (alerts && marks) {
        const int h = m_dy / 2 + 86;
        m_alertList->setGeometry(listX, 25, 308, h);
        m_markList->setGeometry(listX, m_dy / 2 + kMarkListHeightGap, 308, h);
    } else if (alerts) {
        m_alertList->setGeometry(listX, 25, 308, 194 + m_dy);
    } else if (marks) {
        m_markList->setGeometry(listX, 25, 308, 194 + m_dy);
    }
    m_alertList->setVisible(alerts);
    m_markList->setVisible(marks);
    // Right of the painted "Zoom" and centred on it, level with the scroll bar.
    m_slider->setGeometry(591 + w + m_dx, 195 + m_dy, 127, 27);
}

void CStatusRecoderForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_initialised)
        return;
    if (m_inSize) {
        m_sizeAgain = true;
        return;
    }
    m_inSize = true;
    do {
        m_sizeAgain = false;
        UpdateGeometry();
        m_window.RebuildMarkMarkers();
        update();
    } while (m_sizeAgain);
    m_inSize = false;
}

void CStatusRecoderForm::UpdateGeometry()
{
    const int width = this->width();
    const int height = this->height();
    const int w = m_window.GetHiddenListsWidth();
    const int h = m_window.GetHiddenRowsHeight();
    m_dx = width > kNominalWidth ? width - kNominalWidth : 0;
    m_zx = 1.0f + float(m_dx) / float(408 + w);
    m_dy = height > kNominalHeight ? height - kNominalHeight : 0;
    m_zy = 1.0f + float(m_dy) / float(110 + h);
    if (width != m_lastWidth || height != m_lastHeight) {
        m_lastWidth = width;
        m_lastHeight = height;
        m_relayout = true;
        ArrangeControls();
        m_window.RefreshChart();
    }
    setTimer(kTimerResize, 100);
    resetHighlightBand();
}

void CStatusRecoderForm::resetHighlightBand()
{
    const ChartRect plot = m_window.plotRect();
    const int centre = (408 + m_window.GetHiddenListsWidth() + m_dx) / 2;
    m_highlightBand = {centre + 267, plot.top, centre + 281, plot.bottom};
}

platform::Result CStatusRecoderForm::onMessage(platform::Message& message)
{
    if (message.id == WM_SR_DISPSET_CHANGED()) {
        m_display.OnDisplaySettingChanged(int(message.wParam), int(message.lParam));
        return 1;
    }
    if (message.id == WM_SR_DISPSET_CLOSE()) {
        m_display.OnDisplaySettingClose();
        return 1;
    }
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
    if (m_mode == LiveMode && m_mainFlag) {
        stopTimer(kTimerRefreshTick);
        stopTimer(kTimerCaptureStop);
    }
    QWidget::closeEvent(event);
}

// The lists.

bool CStatusRecoderForm::hasChartedRows() const
{
    return m_chartedSlot < CXListBox::kSlots && m_dataList && m_dataList->CountRows() > 0;
}

void CStatusRecoderForm::fillListColours(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < list->columnCount(); ++c) {
            item->setForeground(c, kListText);
            item->setBackground(c, i % 2 == 0 ? kListEven : kListOdd);
        }
    }
    list->resizeColumnToContents(ColEvent);
    if (list->columnWidth(ColEvent) < kEventColumnWidth)
        list->setColumnWidth(ColEvent, kEventColumnWidth);
}

bool CStatusRecoderForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && m_navigation.onControlKey(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress && (watched == m_alertList || watched == m_markList)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            m_lists.onListKey(static_cast<QTreeWidget*>(watched), key);
    }
    return QWidget::eventFilter(watched, event);
}

// The file reader.

QString CStatusRecoderForm::GetEventMessageText(int code) const { return m_frame.GetEventMessageText(code); }

void CStatusRecoderForm::SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold)
{
    m_window.m_maxHold = maxHold;
    m_window.m_minHold = minHold;
}

void CStatusRecoderForm::FinishChartFileLoad(int row, int slot, int sampleCount)
{
    ChartWindowCounts counts{m_window.m_total, m_window.m_end, m_window.m_prevTotal, m_window.m_prevEnd};
    if (counts.applyLoadedCount(sampleCount, m_window.pointsPerScreen()))
        m_autoScroll->setChecked(false);
    m_window.m_total = counts.total;
    m_window.m_end = counts.end;
    m_window.m_prevTotal = counts.previousTotal;
    m_window.m_prevEnd = counts.previousEnd;
    {
        const QSignalBlocker block(m_channelList);
        m_channelList->setCurrentRow(row);
    }
    m_selectedRow = std::uint8_t(row);
    m_chartedSlot = std::uint8_t(slot);
    if (slot >= 0 && slot < CXListBox::kSlots)
        m_channelList->SlotData(slot).setHolds(m_window.m_maxHold, m_window.m_minHold);
    m_sync.UpdateFrameButtons();
}

// Timers.

void CStatusRecoderForm::onTimer(int id)
{
    switch (id) {
    case kTimerCaptureStop:
        if (!m_frame.IsOnline() && m_capture.m_captureRunning)
            m_capture.stopCapture();
        break;
    case kTimerRefreshTick:
        if (m_mode == LiveMode && !m_window.m_refreshRunning)
            m_window.RefreshChart(true);
        break;
    case kTimerCaptureSecond: m_capture.CloseCaptureSecond(); break;
    case kTimerCaptureStart:
        stopTimer(id);
        m_capture.CaptureOrOpen();
        m_capture.m_keepData = false;
        m_frame.UpdateGroupControlState();
        break;
    case kTimerResize:
        stopTimer(id);
        m_capture.RedrawChildren();
        break;
    case kTimerScheduleCheck: m_autoSave.onScheduleCheck(); break;
    case kTimerScheduleTrigger: m_autoSave.onScheduleTrigger(); break;
    case kTimerLoadStart:
    case kTimerLoadFile:
    case kTimerLoadEnd: m_capture.onLoadStep(id); break;
    case kTimerSaveStart:
    case kTimerSaveFile:
    case kTimerSaveEnd: m_saver.onSaveStep(id); break;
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
    const bool live = m_mode == LiveMode;
    switch (message.id) {
    case linkmsg::WM_CHANNEL_STATUS_CHANGED:
        if (live)
            m_intake.OnChannelStatusChanged(m_manager.FindChannel(std::int32_t(message.wParam)));
        return true;
    case linkmsg::WM_ALERT_EVENT:
        if (const AlertEvent* event = message.payloadAs<AlertEvent>())
            m_capture.OnAlertEvent(int(message.wParam), *event);
        return true;
    case WM_ONLINE_STATE_CHANGED:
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
    case kIgnoredMessage: return true;
    default: return false;
    }
}

bool CStatusRecoderForm::focusNextPrevChild(bool next)
{
    if (!next)
        return QWidget::focusNextPrevChild(next);
    int from = 0;
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (bool ok = false; (from = w->objectName().toInt(&ok)), ok)
            break;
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

void CStatusRecoderForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_navigation.OnChartButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        m_navigation.OnChartRightButtonDown(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CStatusRecoderForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_navigation.OnChartButtonDown(event->position().toPoint());
    QWidget::mouseDoubleClickEvent(event);
}

void CStatusRecoderForm::mouseMoveEvent(QMouseEvent* event)
{
    m_navigation.OnChartMouseMove(event->position().toPoint(), event->buttons());
    QWidget::mouseMoveEvent(event);
}

void CStatusRecoderForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_navigation.OnChartButtonUp(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CStatusRecoderForm::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_navigation.m_menuArmed)
        return;
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    edit->setData(kEditCommand);
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    m_frame.SetOpenPopupMenu(&menu, handle());
    QAction* chosen = menu.exec(event->globalPos());
    m_frame.SetOpenPopupMenu(nullptr, platform::kNoHandle);
    m_navigation.m_menuArmed = false;
    if (chosen == edit)
        m_navigation.OnEditMark();
    else if (chosen == remove)
        m_navigation.OnDeleteMark();
}

void CStatusRecoderForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QRect area = event->rect();
    if (area.isEmpty())
        area = rect();
    p.fillRect(area, kBackground);
    hline(p, area.left(), area.right(), area.top(), kEdgeLight);
    vline(p, area.left(), area.top(), area.bottom(), kEdgeLight);
    hline(p, area.left(), area.right(), area.bottom(), kEdgeDark);
    vline(p, area.right(), area.top(), area.bottom(), kEdgeDark);
    vline(p, 239, area.top(), area.bottom() - 2 * area.top() - 1, kEdgeDark);
    vline(p, 240, area.top(), area.bottom() - 2 * area.top() - 1, kEdgeLight);

    m_painter.DrawFrameAndLegends(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    m_painter.DrawLevelCurves(p);
    m_painter.DrawQlCurve(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!m_window.m_skipShading && m_channelList->CountRows() > 0) {
        m_painter.DrawAlertShading(p);
        m_painter.DrawMarkBands(p);
    }
    m_window.m_skipShading = false;
    if (m_relayout) {
        m_relayout = false;
        ArrangeControls();
    }
}

bool CStatusRecoderForm::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const ChartRect plot = m_window.plotRect();
        const QPoint pos = help->pos();
        for (const MarkMarker& m : m_window.m_markers)
            if (pos.x() >= m.x - 7 && pos.x() <= m.x + 7 && pos.y() >= plot.top && pos.y() <= plot.bottom) {
                // Mark names come from files: shown as plain text.
                QToolTip::showText(help->globalPos(),
                                   QStringLiteral("<p style='white-space:pre'>") + m.name.toHtmlEscaped()
                                       + QStringLiteral("</p>"),
                                   this);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CStatusRecoderForm::NotifySlotChanged(int slot) { m_sync.sendToView(SyncSlotChanged, slot); }
