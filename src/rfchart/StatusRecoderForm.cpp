#include "rfchart/StatusRecoderForm.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr QColor kButtonText{213, 213, 213};
constexpr QColor kButtonTextDisabled{108, 108, 108};
constexpr QColor kListText{215, 215, 215};
constexpr QColor kListEven{59, 59, 59};
constexpr QColor kListOdd{48, 48, 48};
constexpr int kEventColumnWidth = 370;
constexpr int kMarkListHeightGap = 133;

enum MarkColumn : int { ColDateTime = 0, ColEvent = 1, ColNumber = 2, ColKind = 3 };

QString markTimeText(const SystemTime& t)
{
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool sameTimeToMs(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second && a.milliseconds == b.milliseconds;
}

QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

int firstSelectedRow(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

int lastSelectedRow(QTreeWidget* list)
{
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

} // namespace

CStatusRecoderForm::CStatusRecoderForm(const CDataManager& manager, RecorderFrame& frame, int mode, int chartNumber,
                                       QWidget* parent, const platform::WallClock& clock)
    : QWidget(parent), m_manager(manager), m_frame(frame), m_clock(clock), m_mode(mode == LiveMode ? LiveMode : FileMode),
      m_mainFlag(chartNumber == kMainChart ? 1 : 0), m_chartNumber(chartNumber)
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

    m_displaySetting = new CSRDisplaySetting(handle(), this);
    m_progress = new SrProgressDialog(this);

    connect(m_channelList, &QListWidget::currentRowChanged, this, [this] { OnChannelListSelChange(); });
    connect(m_alertList, &QTreeWidget::itemClicked, this, [this] {
        ClearMarkSelection();
        OnAlertListSelect();
    });
    connect(m_markList, &QTreeWidget::itemClicked, this, [this] {
        ClearAlertSelection();
        OnMarkListSelect();
    });
    connect(m_alertList, &QTreeWidget::itemSelectionChanged, this, [this] { onListSelectionChanged(m_alertList); });
    connect(m_markList, &QTreeWidget::itemSelectionChanged, this, [this] { onListSelectionChanged(m_markList); });
    m_alertList->installEventFilter(this);
    m_markList->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_markButton, m_addChartButton, m_moveUpButton, m_moveDownButton,
                                                      m_scrollBar, m_slider, m_autoScroll, m_channelList})
        if (w)
            w->installEventFilter(this);
    connect(m_markButton, &QAbstractButton::clicked, this, [this] { OnMark(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { OnZoomPosition(position); });
    connect(m_autoScroll, &QCheckBox::clicked, this, [this] { OnAutoScroll(); });
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnTimeScroll(LineLeft); break;
        case QAbstractSlider::SliderSingleStepAdd: OnTimeScroll(LineRight); break;
        case QAbstractSlider::SliderPageStepSub: OnTimeScroll(PageLeft); break;
        case QAbstractSlider::SliderPageStepAdd: OnTimeScroll(PageRight); break;
        case QAbstractSlider::SliderMove: OnTimeScroll(ThumbTrack, m_scrollBar->sliderPosition()); break;
        default: OnTimeScroll(OtherScroll); break;
        }
    });
    connect(m_scrollBar, &QScrollBar::sliderReleased, this,
            [this] { OnTimeScroll(EndScroll, m_scrollBar->sliderPosition()); });
    connect(m_addChartButton, &QAbstractButton::clicked, this, [this] { OnAddChart(); });
    if (m_moveUpButton) {
        connect(m_moveUpButton, &QAbstractButton::clicked, this, [this] { OnMoveChartUp(); });
        connect(m_moveDownButton, &QAbstractButton::clicked, this, [this] { OnMoveChartDown(); });
    }
}

CStatusRecoderForm::~CStatusRecoderForm()
{
    closeHandle();
}

void CStatusRecoderForm::OnInitDialog()
{
    LoadDisplayOptions();

    m_chartedSlot = 0;
    m_selectedRow = 0;
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setValue(0);
    m_scrollBar->setEnabled(false);
    m_total = m_end = m_prevTotal = m_prevEnd = 0;
    m_labels = {};

    m_points.clear();
    ClearChart();
    m_firstVisible = m_lastVisible = m_firstSample = m_lastSample = SystemTime{};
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
    m_timeDivision = 11 - m_slider->value();
    m_slider->setEnabled(true);

    m_autoScroll->setChecked(m_mode == LiveMode);
    m_autoScroll->setVisible(m_mode == LiveMode);

    prepareList(m_alertList, false);
    prepareList(m_markList, true);

    m_markButton->setEnabled(false);
    SendButtonStates(m_mode == FileMode, false, false, false, false);

    if (m_mode == LiveMode && m_mainFlag) {
        setTimer(kTimerCaptureStop, kTimerIntervalMs);
        setTimer(kTimerCaptureSecond, kTimerIntervalMs);
        PrepareAutoSaveFolders();
    }

    m_channelList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_channelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_dataList = m_channelList;
    ShowMarkButton();
    ShowAlertList();
    ShowMarkList();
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
    const int w = GetHiddenListsWidth();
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
    m_markButton->setVisible(m_options[DisplayOptions::MarkHoldRow] != 0);
    if (m_mode == LiveMode)
        m_scrollBar->setGeometry(343, 200 + m_dy, 203 + w + m_dx, 18);
    else
        m_scrollBar->setGeometry(251, 200 + m_dy, 301 + w + m_dx, 18);
    m_autoScroll->setGeometry(251, 200 + m_dy, 88, 18);
    m_autoScroll->setVisible(m_mode == LiveMode);

    const bool alerts = m_options[DisplayOptions::AlertList] != 0;
    const bool marks = m_options[DisplayOptions::MarkList] != 0;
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
    m_slider->setGeometry(585 + w + m_dx, 191 + m_dy, 133, 27);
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
        RebuildMarkMarkers();
        update();
    } while (m_sizeAgain);
    m_inSize = false;
}

void CStatusRecoderForm::UpdateGeometry()
{
    const int width = this->width();
    const int height = this->height();
    const int w = GetHiddenListsWidth();
    const int h = GetHiddenRowsHeight();
    m_dx = width > kNominalWidth ? width - kNominalWidth : 0;
    m_zx = 1.0f + float(m_dx) / float(408 + w);
    m_dy = height > kNominalHeight ? height - kNominalHeight : 0;
    m_zy = 1.0f + float(m_dy) / float(110 + h);
    if (width != m_lastWidth || height != m_lastHeight) {
        m_lastWidth = width;
        m_lastHeight = height;
        m_relayout = true;
        ArrangeControls();
        RefreshChart();
    }
    setTimer(kTimerResize, 100);
    resetHighlightBand();
}

void CStatusRecoderForm::resetHighlightBand()
{
    const ChartRect plot = plotRect();
    const int centre = (408 + GetHiddenListsWidth() + m_dx) / 2;
    m_highlightBand = {centre + 267, plot.top, centre + 281, plot.bottom};
}

// Display options.

void CStatusRecoderForm::LoadDisplayOptions()
{
    m_options = DisplayOptions::fromWord(m_mode == LiveMode ? g_zuRadavOrevizeItems : g_reDodevEduvadadItems);
}

void CStatusRecoderForm::SaveDisplayOptions()
{
    const std::int32_t word = m_options.toWord();
    if (m_mode == LiveMode) {
        g_zuRadavOrevizeItems = word;
        writeConfigInt(QStringLiteral("General"), QStringLiteral("DisplaySettingInZURadavOrevize"), word);
    } else {
        g_reDodevEduvadadItems = word;
        writeConfigInt(QStringLiteral("General"), QStringLiteral("DisplaySettingInREDodevEduvadad"), word);
    }
}

void CStatusRecoderForm::OpenDisplaySettings()
{
    const auto words = m_options.toWords();
    m_displaySetting->Init(m_mode, words[0], words[1], words[2]);
    m_displaySetting->show();
    m_displaySetting->raise();
}

void CStatusRecoderForm::OnDisplaySettingChanged(int code, int value)
{
    const auto v = std::uint8_t(value);
    const auto setBit = [&](int byte, int bit) {
        if (value)
            m_options[byte] = std::uint8_t(m_options[byte] | (1u << bit));
        else
            m_options[byte] = std::uint8_t(m_options[byte] & ~(1u << bit));
    };
    const auto relayout = [this] {
        UpdateGeometry();
        m_relayout = true;
    };
    switch (code & 0xFF) {
    case 0:
    case 5: m_options[DisplayOptions::View] = v; break;
    case 2:
    case 3:
    case 4: setBit(DisplayOptions::OverviewCurves, (code & 0xFF) - 2); break;
    case 6:
    case 10: m_options[DisplayOptions::DetailCurveSet] = v; break;
    case 7:
    case 8:
    case 9: setBit(DisplayOptions::MaxBranches, (code & 0xFF) - 7); break;
    case 11:
    case 12:
    case 13: setBit(DisplayOptions::MinBranches, (code & 0xFF) - 11); break;
    case 14: m_options[DisplayOptions::Ql] = v; break;
    case 15:
        m_options[DisplayOptions::TimeLabels] = v;
        UpdateTimeLabels();
        break;
    case 16:
        m_options[DisplayOptions::AlertList] = v;
        ShowAlertList();
        ArrangeControls();
        relayout();
        break;
    case 17:
        m_options[DisplayOptions::MarkList] = v;
        ShowMarkList();
        ArrangeControls();
        relayout();
        break;
    case 18:
        m_options[DisplayOptions::MarkHoldRow] = v;
        ShowMarkButton();
        relayout();
        RebuildMarkMarkers();
        break;
    case 19:
        m_options[DisplayOptions::GraphLegends] = v;
        relayout();
        RebuildMarkMarkers();
        break;
    default: return;
    }
    applyCommonTail(code);
    if (m_mainFlag) {
        for (CStatusRecoderForm* sub : m_subCharts)
            if (sub)
                platform::sendMessage(sub->handle(), WM_SR_DISPSET_CHANGED(), platform::WParam(code), value);
        if ((code & 0xFF) == 15)
            NotifyFrame(SyncHeaderTexts);
    }
}

void CStatusRecoderForm::applyCommonTail(int)
{
    m_refreshRunning = true;
    m_windowAtStart = false;
    PrepareChartData();
    const SrSampleRing* samples = chartedSamples();
    if (samples && samples->size() > 86399) {
        if (m_mainFlag)
            TrimOldAlertsAndMarks();
        FillMarkList();
    }
    RebuildAlertBuckets();
    RebuildMarkMarkers();
    m_alertRebuildRequest = m_repaintRequest = false;
    RedrawChart();
    m_refreshRunning = false;
    NotifyRefreshed(false);
    repaint();
}

void CStatusRecoderForm::OnDisplaySettingClose()
{
    if (m_displaySetting->isVisible()) {
        m_options = m_displaySetting->ReadOptions();
        m_displaySetting->hide();
        NotifyFrame(SyncDisplaySettingClosed);
    }
    SaveDisplayOptions();
    m_channelList->setFocus();
}

platform::Result CStatusRecoderForm::onMessage(platform::Message& message)
{
    if (message.id == WM_SR_DISPSET_CHANGED()) {
        OnDisplaySettingChanged(int(message.wParam), int(message.lParam));
        return 1;
    }
    if (message.id == WM_SR_DISPSET_CLOSE()) {
        OnDisplaySettingClose();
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

void CStatusRecoderForm::FillAlertList()
{
    if (!hasChartedRows())
        return;
    const auto& alerts = m_dataList->SlotAlerts(m_chartedSlot).alerts();
    if (m_alertList->topLevelItemCount() == int(alerts.size()))
        return;
    m_alertList->setUpdatesEnabled(false);
    int j = 0;
    for (const SrAlertRecord& a : alerts) {
        QTreeWidgetItem* item = m_alertList->topLevelItem(j);
        if (!item)
            item = new QTreeWidgetItem(m_alertList);
        item->setText(ColDateTime, a.timeText);
        item->setText(ColEvent, a.eventText);
        ++j;
    }
    while (m_alertList->topLevelItemCount() > j)
        delete m_alertList->takeTopLevelItem(m_alertList->topLevelItemCount() - 1);
    fillListColours(m_alertList);
    m_alertList->setUpdatesEnabled(true);
}

void CStatusRecoderForm::FillMarkList()
{
    if (!hasChartedRows())
        return;
    const CSRMark& marks = m_dataList->SlotMarks(m_chartedSlot);
    if (m_markList->topLevelItemCount() == marks.countOwn() + marks.countAll())
        return;
    m_markList->setUpdatesEnabled(false);
    const QSignalBlocker block(m_markList);
    m_markList->clear();
    for (const SrMark& m : marks.marks()) {
        if (m.state != 1)
            continue;
        auto* item = new QTreeWidgetItem(m_markList);
        item->setText(ColDateTime, markTimeText(m.time));
        item->setText(ColEvent, platform::ansiFieldToString(m.name));
        item->setText(ColNumber, QString::number(m.number));
        item->setText(ColKind, QString::number(m.kind));
        item->setData(ColDateTime, Qt::UserRole, QVariant::fromValue<qint64>(timeToMilliseconds(m.time)));
    }
    fillListColours(m_markList);
    m_markList->setUpdatesEnabled(true);
}

void CStatusRecoderForm::SyncMarkList(const SrSyncRowNotice& notice)
{
    if (!hasChartedRows())
        return;
    const int previous = firstSelectedRow(m_markList);
    const int previousCount = m_markList->topLevelItemCount();
    int target = -1;
    const QSignalBlocker block(m_markList);
    if (notice.refillMarkList) {
        // Refilled whatever the count says.
        m_markList->clear();
        FillMarkList();
        const qint64 wanted = timeToMilliseconds(notice.time);
        for (int i = 0; i < m_markList->topLevelItemCount(); ++i)
            if (m_markList->topLevelItem(i)->data(ColDateTime, Qt::UserRole).toLongLong() == wanted) {
                target = i;
                break;
            }
        if (target < 0 && m_markList->topLevelItemCount() >= previousCount)
            target = previous;
    } else {
        m_markList->clearSelection();
        int i = 0;
        for (const SrMark& m : m_dataList->SlotMarks(m_chartedSlot).marks()) {
            if (m.state != 1)
                continue;
            if (sameTimeToMs(m.time, notice.time)) {
                target = i;
                break;
            }
            ++i;
        }
    }
    if (target >= 0 && target < m_markList->topLevelItemCount()) {
        QTreeWidgetItem* item = m_markList->topLevelItem(target);
        m_markList->setCurrentItem(item, 0, notice.selectOnly ? QItemSelectionModel::NoUpdate
                                                              : QItemSelectionModel::ClearAndSelect);
        m_markList->scrollToItem(item);
    }
    if (notice.updateHighlight == 1)
        HighlightMark(notice);
}

void CStatusRecoderForm::HighlightMark(const SrSyncRowNotice& notice)
{
    const MarkMarker* found = nullptr;
    for (const MarkMarker& m : m_markers)
        if (m.kind == notice.kind && sameTimeToMs(m.time, notice.time)) {
            found = &m;
            break;
        }
    if (found) {
        m_selectedMarkIndex = found->index;
        m_selectedMarkTime = found->time;
        m_selectedMarkKind = found->kind;
        m_selectedMarkNumber = found->number;
        const ChartRect plot = plotRect();
        m_highlightBand = {found->x - 7, plot.top, found->x + 7, plot.bottom};
    }
    if (notice.highlightWanted == 1 && found && notice.selectOnly == 0) {
        m_rightClickHighlight = true;
    } else {
        m_selectedMarkIndex = -1;
        m_selectedMarkTime = SystemTime{};
        m_rightClickHighlight = false;
    }
    RedrawChart();
}

void CStatusRecoderForm::ShowAlertList()
{
    m_alertList->setVisible(m_options[DisplayOptions::AlertList] != 0);
    RedrawChart();
}

void CStatusRecoderForm::ShowMarkList()
{
    m_markList->setVisible(m_options[DisplayOptions::MarkList] != 0);
    RedrawChart();
}

void CStatusRecoderForm::ShowMarkButton() { m_markButton->setVisible(m_options[DisplayOptions::MarkHoldRow] != 0); }

void CStatusRecoderForm::ClearAlertSelection()
{
    if (!hasChartedRows() || !m_options[DisplayOptions::AlertList])
        return;
    const QSignalBlocker block(m_alertList);
    m_alertList->clearSelection();
    m_alertList->setCurrentItem(nullptr);
    m_selectedAlertText.clear();
    RedrawChart();
}

void CStatusRecoderForm::ClearMarkSelection()
{
    if (!hasChartedRows())
        return;
    const QSignalBlocker block(m_markList);
    m_markList->clearSelection();
    m_selectedMarkIndex = -1;
    m_selectedMarkTime = SystemTime{};
    RedrawChart();
}

bool CStatusRecoderForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && onControlKey(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress && (watched == m_alertList || watched == m_markList)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            onListKey(static_cast<QTreeWidget*>(watched), key);
    }
    return QWidget::eventFilter(watched, event);
}

void CStatusRecoderForm::onListKey(QTreeWidget* list, int key)
{
    if (list->topLevelItemCount() <= 1)
        return;
    const int target = key == Qt::Key_Down ? lastSelectedRow(list) + 1 : firstSelectedRow(list) - 1;
    if (target < 0 || target >= list->topLevelItemCount())
        return;
    if (list == m_alertList) {
        m_alertKeyPending = true;
        m_alertKeyTarget = target;
    } else {
        m_markKeyPending = true;
        m_markKeyTarget = target;
    }
}

void CStatusRecoderForm::onListSelectionChanged(QTreeWidget* list)
{
    bool& pending = list == m_alertList ? m_alertKeyPending : m_markKeyPending;
    int& target = list == m_alertList ? m_alertKeyTarget : m_markKeyTarget;
    if (!pending || firstSelectedRow(list) != target)
        return;
    pending = false;
    target = -1;
    if (list == m_alertList)
        OnAlertListSelect();
    else
        OnMarkListSelect();
}

void CStatusRecoderForm::scrollToTime(const SystemTime& t)
{
    const SystemTime d = CMyTime(t).SubtractTimeOfDay(m_firstSample);
    const int s = d.hour * 3600 + d.minute * 60 + d.second;
    const int p = pointsPerScreen();
    m_autoScroll->setChecked(false);
    m_end = std::max(s + p / 2, p);
    if (m_end >= m_total) {
        m_end = m_total;
        m_autoScroll->setChecked(true);
    }
    RefreshChart();
    if (m_syncEnabled) {
        PropagateViewState(SyncAutoScroll);
        PropagateViewState(SyncPosition);
    }
}

void CStatusRecoderForm::OnMarkListSelect()
{
    const int row = firstSelectedRow(m_markList);
    if (row < 0) {
        m_selectedMarkIndex = -1;
        m_selectedMarkTime = SystemTime{};
        m_rightClickHighlight = false;
        RedrawChart();
    } else if (hasChartedRows()) {
        QTreeWidgetItem* item = m_markList->topLevelItem(row);
        const SrMark mark = m_dataList->SlotMarks(m_chartedSlot)
                                .FindMark(item->text(ColNumber).toInt(), item->text(ColKind).toInt());
        if (mark.number != kSrNoMarkNumber && mark.state == 1) {
            if (CMyTime(mark.time).IsAtOrBefore(m_firstVisible) || CMyTime(mark.time).IsAtOrAfter(m_lastVisible))
                scrollToTime(mark.time);
            SrSyncRowNotice n;
            n.slot = m_chartedSlot;
            n.time = mark.time;
            n.kind = mark.kind;
            n.highlightWanted = 1;
            n.updateHighlight = 1;
            HighlightMark(n);
        }
    }
    SrSyncRowNotice row21;
    row21.slot = m_chartedSlot;
    SendMarkSelectRecord(row21);
    SrSyncSelectionNotice sel;
    sel.slot = m_chartedSlot;
    sel.flag = 1;
    SendMarkTimeRecord(sel);
}

void CStatusRecoderForm::OnAlertListSelect()
{
    const int first = firstSelectedRow(m_alertList);
    if (first >= 0) {
        const QSignalBlocker block(m_alertList);
        for (int i = first + 1; i < m_alertList->topLevelItemCount(); ++i)
            m_alertList->topLevelItem(i)->setSelected(false);
    }
    if (first < 0) {
        m_selectedAlertText.clear();
        RefreshChart();
    } else {
        m_selectedAlertText = m_alertList->topLevelItem(first)->text(ColDateTime);
        if (hasChartedRows()) {
            const auto& alerts = m_dataList->SlotAlerts(m_chartedSlot).alerts();
            for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
                if (it->timeText != m_selectedAlertText)
                    continue;
                if (!(CMyTime(it->time).IsLaterThan(m_firstVisible) && CMyTime(it->time).IsEarlierThan(m_lastVisible)))
                    scrollToTime(it->time);
                break;
            }
        }
        RefreshChart();
    }
    SrSyncSelectionNotice sel;
    sel.slot = m_chartedSlot;
    sel.flag = 1;
    SendMarkTimeRecord(sel);
    SrSyncRowNotice row21;
    row21.slot = m_chartedSlot;
    SendMarkSelectRecord(row21);
}

int CStatusRecoderForm::scaledEnd(int end, int total, int r, int p, int n)
{
    // A record no longer than its screen has no place to keep: the window
    // starts at the first screen instead of dividing by zero or going negative.
    if (total - r <= 0)
        return std::min(p, n);
    return p + int(double(end - r) / double(total - r) * double(n - p));
}

void CStatusRecoderForm::OnChannelListSelChange()
{
    NotifyChartTouched();
    if (!m_mainFlag)
        return;
    const int row = m_channelList->currentRow();
    if (row < 0 || removeAmpersands(m_channelList->GetRowText(row)).isEmpty())
        return;
    const std::uintptr_t item = m_channelList->GetRowItem(row);
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    const int slot = m_channelList->GetRowSlot(row);
    m_selectedRow = std::uint8_t(row);

    const int previousTotal = m_prevTotal;
    if (slot != m_chartedSlot) {
        m_selectedAlertText.clear();
        m_alertList->clear();
        m_markList->clear();
        m_selectedMarkIndex = -1;
        m_selectedMarkTime = SystemTime{};
        m_labels = {};
        if (slot >= 0 && slot < CXListBox::kSlots) {
            m_maxHold = m_channelList->SlotData(slot).maxHold();
            m_minHold = m_channelList->SlotData(slot).minHold();
        }
        ClearChart();
        if (m_mode == LiveMode) {
            const bool online = m_frame.IsOnline();
            if (online)
                stopTimer(kTimerRefreshTick);
            m_chartedSlot = std::uint8_t(slot);
            m_previousCount = 0;
            if (online) {
                UpdateFrameButtons();
                setTimer(kTimerRefreshTick, kTimerIntervalMs);
            }
            UpdateScrollBar();
        } else {
            m_chartedSlot = std::uint8_t(slot);
            UpdateFrameButtons();
            const int p = pointsPerScreen();
            const int n = slot >= 0 && slot < CXListBox::kSlots ? m_channelList->SlotData(slot).Samples().size() : 0;
            if (p < n) {
                if (n != m_prevTotal) {
                    m_end = scaledEnd(m_end, m_total, p, p, n);
                    m_total = n;
                }
            } else {
                m_end = m_total = n;
            }
            m_prevEnd = m_end;
            m_prevTotal = m_total;
        }
    }
    SrSyncRowNotice notice;
    notice.slot = m_chartedSlot;
    SyncMarkList(notice);
    SendMarkRecord(notice);
    RefreshChart();
    if (m_mode == FileMode && m_total != previousTotal)
        PropagateViewState(SyncPosition);
    if (const ChannelRecord* channel = m_channelList->GetRowChannel(row))
        SelectChannelInOtherPanes(channel->id);
}

// Capture.

void CStatusRecoderForm::CloseCaptureSecond()
{
    if (m_mode != LiveMode)
        return;
    for (int row = 0; row < m_channelList->CountRows(); ++row) {
        const int slot = m_channelList->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots)
            continue;
        CSRData& data = m_channelList->SlotData(slot);
        if (data.rowState() != SrRowCapturing)
            continue;
        if (m_captureStartPending) {
            m_captureStartReading = m_clock.read();
            m_captureStartReading.local.milliseconds = 0;
            m_captureStart = m_captureStartReading.local;
            m_captureStartPending = false;
            m_startTimeTaken = true;
        }
        // A late tick and the next on-time one can fall in one second; the
        // second of them closes nothing and so tells nothing of data: it must
        // not end the gap, or the gap's event is recorded again.
        const bool wasStarted = data.started();
        const std::int64_t cursorBefore = data.cursor();
        const bool withData = m_channelList->TickRow(slot);
        if (wasStarted && data.cursor() == cursorBefore)
            continue;
        if (withData) {
            m_searchEventReported = 0;
            data.setNoDataReported(false);
            continue;
        }
        AlertEvent event;
        if (g_deviceProcessRunning) {
            if (!m_searchEventReported) {
                m_searchEventReported = 1;
                for (int r = 0; r < m_channelList->CountRows(); ++r) {
                    const ChannelRecord* channel = m_channelList->GetRowChannel(r);
                    event.channelId = channel ? channel->id : 0;
                    event.eventCode = EventDeviceSearch;
                    OnAlertEvent(0, event);
                }
            }
            continue;
        }
        if (!data.noDataReported()) {
            data.setNoDataReported(true);
            const ChannelRecord* channel = m_channelList->GetRowChannel(row);
            event.channelId = channel ? channel->id : 0;
            event.eventCode = EventNoDataBeforeUpdate;
            OnAlertEvent(0, event);
        }
    }
}

void CStatusRecoderForm::OnAlertEvent(int, const AlertEvent& event)
{
    if (!hasChartedRows())
        return;
    const SystemTime now = m_clock.read().local;
    SrAlertRecord record;
    record.time = now;
    record.timeText = QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                                        now.minute, now.second);
    record.eventText = m_frame.GetEventMessageText(event.eventCode);
    record.year = now.year;
    record.month = std::uint8_t(now.month);
    record.day = std::uint8_t(now.day);
    record.hour = std::uint8_t(now.hour);
    record.minute = std::uint8_t(now.minute);
    record.second = std::uint8_t(now.second);
    record.code = std::uint8_t(event.eventCode);
    const ChannelRecord* channel = m_manager.FindChannel(event.channelId);
    for (int row = 0; row < m_dataList->CountRows(); ++row) {
        if (m_dataList->GetRowText(row).isEmpty() || !channel || m_dataList->GetRowChannel(row) != channel)
            continue;
        const int slot = m_dataList->GetRowSlot(row);
        if (slot >= 0 && slot < CXListBox::kSlots && m_dataList->SlotData(slot).rowState() == SrRowCapturing)
            m_dataList->AddSlotAlert(slot, record);
    }
    if (m_mode == LiveMode && m_mainFlag)
        sendToView(SyncAlertRecorded, 0);
}

void CStatusRecoderForm::UpdateAddChartButton()
{
    const bool rows = m_dataList && m_dataList->CountRows() > 0;
    if (m_mainFlag)
        m_addChartButton->setEnabled(rows && m_chartsShown < 1 + kSubCharts);
    else
        m_addChartButton->setEnabled(rows);
}

void CStatusRecoderForm::UpdateFrameButtons()
{
    UpdateAddChartButton();
    const int rows = m_channelList->CountRows();
    bool bits[5] = {m_mode == FileMode, false, false, false, false};
    if (m_chartedSlot < CXListBox::kSlots && rows > 0) {
        const int row = m_selectedRow;
        if (row >= rows || m_channelList->GetRowItem(row) == 0)
            return;
        const int slot = m_channelList->GetRowSlot(row);
        const int st = slot >= 0 && slot < CXListBox::kSlots ? m_channelList->SlotData(slot).rowState() : 0;
        bool on[5] = {true, true, true, true, true};
        if (m_mode == LiveMode) {
            if (m_frame.IsOnline()) {
                if (st == 0)
                    on[1] = on[2] = on[3] = on[4] = false;
                else if (st == 1 || st == 2)
                    on[1] = false;
                else if (st == 3)
                    on[0] = false;
            } else if (st == 0) {
                on[0] = on[1] = on[2] = on[3] = on[4] = false;
            } else if (st == 1 || st == 2) {
                on[0] = on[1] = false;
            }
        } else if (rows >= CXListBox::kSlots) {
            on[0] = false;
        }
        std::copy(std::begin(on), std::end(on), std::begin(bits));
    }
    m_markButton->setEnabled(bits[4]);
    SendButtonStates(bits[0], bits[1], bits[2], bits[3], bits[4]);
    m_channelList->setFocus();
}

void CStatusRecoderForm::SendButtonStates(bool capture, bool quit, bool clearAll, bool saveAll, bool markAll)
{
    NotifyFrameButtons(std::uint8_t((capture ? 1 : 0) | (quit ? 2 : 0) | (clearAll ? 4 : 0) | (saveAll ? 8 : 0)
                                    | (markAll ? 16 : 0)));
}

void CStatusRecoderForm::GetSelectedChannelRef(SubMonitorRequest& request) const
{
    if (!m_dataList || request.row < 0 || request.row >= m_dataList->CountRows())
        return;
    const std::uintptr_t item = m_dataList->GetRowItem(request.row);
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    request.slot = m_dataList->GetRowSlot(request.row);
    if (m_mode == LiveMode) {
        if (const ChannelRecord* channel = m_dataList->GetRowChannel(request.row)) {
            request.channelId = channel->id;
            request.address = std::int32_t(m_manager.FindReceiverIpByChannel(channel->id));
        }
    }
}

void CStatusRecoderForm::UpdateScrollBar()
{
    const TimeScroll s = ComputeTimeScroll(m_total, m_timeDivision, m_mode == LiveMode && m_autoScroll->isChecked(), m_end);
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, s.maximum);
    m_scrollBar->setPageStep(s.page);
    m_scrollBar->setValue(s.position);
    m_scrollBar->setEnabled(s.enabled);
}

void CStatusRecoderForm::TrimOldAlertsAndMarks()
{
    const SrSampleRing* samples = chartedSamples();
    if (!samples || samples->empty() || m_dataList->CountRows() == 0)
        return;
    const SystemTime first = samples->timeAt(0);
    for (int row = 0; row < m_dataList->CountRows(); ++row) {
        const int slot = m_dataList->GetRowSlot(row);
        if (slot < 0 || slot >= CXListBox::kSlots || m_dataList->SlotData(slot).rowState() != SrRowCapturing)
            continue;
        m_dataList->SlotAlerts(slot).RemoveAlertsBefore(first);
        m_dataList->SlotMarks(slot).RemoveMarksBefore(first);
    }
}

// The file reader.

QString CStatusRecoderForm::GetEventMessageText(int code) const { return m_frame.GetEventMessageText(code); }

void CStatusRecoderForm::SetHoldReadouts(std::uint8_t maxHold, std::uint8_t minHold)
{
    m_maxHold = maxHold;
    m_minHold = minHold;
}

void CStatusRecoderForm::FinishChartFileLoad(int row, int slot, int sampleCount)
{
    ChartWindowCounts counts{m_total, m_end, m_prevTotal, m_prevEnd};
    if (counts.applyLoadedCount(sampleCount, pointsPerScreen()))
        m_autoScroll->setChecked(false);
    m_total = counts.total;
    m_end = counts.end;
    m_prevTotal = counts.previousTotal;
    m_prevEnd = counts.previousEnd;
    {
        const QSignalBlocker block(m_channelList);
        m_channelList->setCurrentRow(row);
    }
    m_selectedRow = std::uint8_t(row);
    m_chartedSlot = std::uint8_t(slot);
    if (slot >= 0 && slot < CXListBox::kSlots)
        m_channelList->SlotData(slot).setHolds(m_maxHold, m_minHold);
    UpdateFrameButtons();
}
