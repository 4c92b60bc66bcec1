#include "spectrum/SpectrumAnalyzerForm.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "proplist/SetTblSettingChange.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrlChPlan.h"
#include "devices/DeviceFrame.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "spectrum/AnalyzerAdviserData.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/FrequencyAxis.h"
#include "spectrum/NamedWidget.h"
#include "link/MSocketManager.h"
#include "devices/ProcedureFlags.h"
#include "model/CpaConfig.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/ScanFileBatch.h"
#include "spectrum/SpectrumAnalyzerStartMsg.h"
#include "spectrum/StaticGraph.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("Spectrum Analyzer");
constexpr int kReadoutTimer = 410;
constexpr int kReadoutMs = 350;
const QColor kBack(37, 37, 37);
const QColor kLegendText(214, 214, 214);
const QColor kData1Line(255, 200, 0);
const QColor kData2Line(220, 0, 255);
} // namespace

CSpectrumAnalyzerForm::CSpectrumAnalyzerForm(SpectrumAnalyzerContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_controls(*this),
      m_fileBatch(*this, kCaption, fileBatchHooks())
{
    setObjectName(QStringLiteral("242"));
    m_parameters.SetSources(m_context.presets, m_context.tree, DataManager(), m_context.settings, m_context.host);
    m_parameters.Load(0);
    m_parameters.Load(1);
    m_parameters.Load(3);
    connectControls();
    m_graph = std::make_unique<CSA_Graph>(*this, m_controls.canvas);
    m_controls.canvas->SetOwnerGraph(m_graph.get());
    m_graph->SetDatabase(&m_parameters);
    m_graph->tvCount = m_parameters.tvCount;
    if (m_context.frame)
        m_sequence = std::make_unique<SpectrumScanSequence>(SpectrumScanSequence::Kind::Analyzer, *m_context.frame,
                                                            *this);
    CSAScanParameter::Services services;
    DeviceFrame* frame = m_context.frame;
    services.online = [frame] { return frame && frame->IsOnline(); };
    services.linkUp = [frame](quint32 address) { return frame && !frame->IsReceiverDisconnected(address); };
    services.modelOf = [this](quint32 address) {
        const ReceiverRecord* rx = DataManager() ? DataManager()->FindReceiver(address) : nullptr;
        return rx ? int(rx->modelCode) : -1;
    };
    services.closed = [this] { m_controls.parametersButton->setEnabled(true); };
    m_dialog = std::make_unique<CSAScanParameter>(m_parameters, choices, std::move(services), this);
    connect(m_controls.parametersButton, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnScanParameter);
    ReloadReceivers();
    m_dialog->FillReceiverList(false);
    m_dialog->choicesPrimed = false;
    layoutControls();
    setIdleLook();
    setOneShotTimer(kIdleTimer, kIdleMs);
}

CSpectrumAnalyzerForm::~CSpectrumAnalyzerForm()
{
    closeHandle();
    m_sequence.reset();
    m_dialog.reset();
}

bool CSpectrumAnalyzerForm::IsScanParameterVisible() const { return m_dialog && m_dialog->isVisible(); }

void CSpectrumAnalyzerForm::OnScanParameter()
{
    ReloadReceivers();
    m_dialog->FillReceiverList(true);
    m_dialog->choicesPrimed = true;
    m_dialog->SetScanState(scanning() ? 1 : 0);
    m_dialog->show();
    m_controls.parametersButton->setEnabled(false);
}

void CSpectrumAnalyzerForm::connectControls()
{
    connect(m_controls.formH, &QScrollBar::valueChanged, this, [this] { layoutControls(); });
    connect(m_controls.formV, &QScrollBar::valueChanged, this, [this] { layoutControls(); });
    connect(m_controls.start, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnStartStop);
    connect(m_controls.marquee, &QTimer::timeout, this, &CSpectrumAnalyzerForm::stepMarquee);
    m_controls.canvas->SetNotifyTarget(handle());
    m_controls.frequencyBar->setRange(0, std::max(0, m_parameters.tvWidthTotal - 1));
    m_controls.frequencyBar->setPageStep(GraphSpanMHz(g_location, 0));
    connect(m_controls.frequencyBar, &QScrollBar::valueChanged, this, &CSpectrumAnalyzerForm::scrollChanged);
    connect(m_controls.scale, &QSlider::valueChanged, this, &CSpectrumAnalyzerForm::scaleChanged);
    for (CXListCtrlChPlan* list : {m_controls.scanList, m_controls.fileList})
        connect(list, &CXListCtrl::itemClicked, this, [this] { updateListButtons(); });
    connect(m_controls.save, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnSave);
    connect(m_controls.open, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnOpen);
    connect(m_controls.deleteScan, &QPushButton::clicked, this, [this] { deleteRows(false); });
    connect(m_controls.deleteFile, &QPushButton::clicked, this, [this] { deleteRows(true); });
    refillSourceCombos();
    m_controls.data2->setCurrentIndex(m_controls.data2->findText(kDoNotDisplay));
    connect(m_controls.topLayer, &QComboBox::activated, this, [this](int i) {
        m_graph->topLayer = i + 1;
        redraw();
    });
    connect(m_controls.data1, &QComboBox::activated, this, [this] { sourceChanged(1); });
    connect(m_controls.data2, &QComboBox::activated, this, [this] { sourceChanged(2); });
}

// ---- layout -----------------------------------------------------------------

void CSpectrumAnalyzerForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void CSpectrumAnalyzerForm::layoutControls()
{
    if (m_layingOut || !m_controls.surface)
        return;
    m_layingOut = true;
    // The visible span follows the plot width.
    const int span = GraphSpanMHz(g_location, ScalePosition()) * (ExtraWidth() + CSA_Graph::kBaseWidth)
                     / CSA_Graph::kBaseWidth;
    m_controls.Layout(width(), height(), m_parameters.tvWidthTotal, span);
    m_layingOut = false;
    redraw();
    update();
}

void CSpectrumAnalyzerForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBack);
    theme::drawFrame3d(p, rect());
    p.setPen(Qt::black);
    for (QWidget* list : {static_cast<QWidget*>(m_controls.scanList), static_cast<QWidget*>(m_controls.fileList)})
        p.drawRect(list->geometry().translated(m_controls.surface->pos()).adjusted(-1, -1, 0, 0));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    const int x = 572 + ExtraWidth() + m_controls.surface->x();
    const int y = 281 + m_controls.surface->y();
    const auto legend = [&](int top, const QString& text, const QColor* line) {
        p.setPen(kLegendText);
        p.drawText(QRect(x, top, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (line) {
            p.setPen(QPen(*line, 2));
            p.drawLine(x + 36, top + 7, x + 36 + 33, top + 7);
        }
    };
    legend(y, QStringLiteral("Data1"), &kData1Line);
    legend(y + 31, QStringLiteral("Data2"), &kData2Line);
    legend(355 + m_controls.surface->y(), QStringLiteral("Top layer"), nullptr);
}

void CSpectrumAnalyzerForm::scaleChanged(int)
{
    const int w = ExtraWidth();
    const int oldSpan = m_controls.frequencyBar->pageStep();
    const int span = GraphSpanMHz(g_location, ScalePosition()) * (w + CSA_Graph::kBaseWidth) / CSA_Graph::kBaseWidth;
    // The new span keeps the centre of the old one.
    const int first = std::clamp(m_controls.frequencyBar->value() + oldSpan / 2 - span / 2, 0,
                                 std::max(0, m_parameters.tvWidthTotal - span));
    m_controls.frequencyBar->blockSignals(true);
    m_controls.frequencyBar->setPageStep(std::max(1, span));
    m_controls.frequencyBar->setMaximum(std::max(0, m_parameters.tvWidthTotal - span));
    m_controls.frequencyBar->setValue(first);
    m_controls.frequencyBar->blockSignals(false);
    scrollChanged(first);
}

void CSpectrumAnalyzerForm::scrollChanged(int position)
{
    m_graph->SetScrollPosition(position);
    redraw();
}

void CSpectrumAnalyzerForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_redrawWhenShown) {
        m_redrawWhenShown = false;
        redraw();
    }
}

void CSpectrumAnalyzerForm::redraw()
{
    // Only the canvas changes; the form repaints itself on layout.
    if (m_graph && m_controls.canvas->width() > 0) {
        m_graph->Draw(1);
        m_controls.canvas->update();
    }
}

// ---- the graph's view of the form -------------------------------------------

int CSpectrumAnalyzerForm::ExtraWidth() const { return std::max(0, width() - kMinWidth); }
QString CSpectrumAnalyzerForm::Data1SourceText() const
{
    return m_controls.data1 ? m_controls.data1->currentText() : QString();
}
QString CSpectrumAnalyzerForm::Data2SourceText() const
{
    return m_controls.data2 ? m_controls.data2->currentText() : QString();
}
int CSpectrumAnalyzerForm::ScalePosition() const { return m_controls.scale ? m_controls.scale->value() : 0; }
CDataManager* CSpectrumAnalyzerForm::DataManager() const
{
    return m_context.frame ? m_context.frame->GetDataManager() : nullptr;
}

// ---- scan controls ----------------------------------------------------------

bool CSpectrumAnalyzerForm::CanStartScan() const
{
    DeviceFrame* frame = m_context.frame;
    CDataManager* data = DataManager();
    if (!frame || !data || !frame->IsOnline())
        return false;
    return std::any_of(choices.begin(), choices.end(), [&](const AnalyzerChoice& c) {
        return c.receiver > 0 && data->FindReceiver(std::uint32_t(c.receiver))
               && !frame->IsReceiverDisconnected(std::uint32_t(c.receiver));
    });
}

bool CSpectrumAnalyzerForm::IsReceiverScanning(std::uint32_t address) const
{
    return scanning() && std::any_of(choices.begin(), choices.end(), [address](const AnalyzerChoice& c) {
               return std::uint32_t(c.receiver) == address;
           });
}

void CSpectrumAnalyzerForm::applyStartRule()
{
    if (!scanning())
        m_controls.start->setEnabled(CanStartScan());
}

void CSpectrumAnalyzerForm::setIdleLook()
{
    m_controls.start->setText(QStringLiteral("Start scan"));
    applyStartRule();
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.sleep, m_controls.topLayer, m_controls.data1,
                                                      m_controls.data2, m_controls.open})
        w->setEnabled(true);
    updateListButtons();
    m_controls.status->hide();
    m_controls.countBar->hide();
    m_controls.marqueeBar->hide();
    m_controls.marquee->stop();
    if (m_dialog)
        m_dialog->SetScanState(0);
}

void CSpectrumAnalyzerForm::stepMarquee()
{
    m_controls.marqueeBar->setValue((m_controls.marqueeBar->value() + 1) % (AnalyzerControls::kMarqueeSteps + 1));
}

void CSpectrumAnalyzerForm::setScanningLook()
{
    m_controls.start->setText(QStringLiteral("Stop scan"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.sleep, m_controls.topLayer, m_controls.data1,
                                                      m_controls.data2, m_controls.save, m_controls.deleteScan,
                                                      m_controls.deleteFile, m_controls.open})
        w->setEnabled(false);
    m_controls.status->show();
    const bool continuous = m_parameters.conditions.specifiedCount == 0;
    m_controls.countBar->setVisible(!continuous);
    m_controls.marqueeBar->setVisible(continuous);
    if (continuous) {
        m_controls.marqueeBar->setValue(0);
        m_controls.marquee->start();
    } else {
        m_controls.marquee->stop();
    }
    m_dialog->SetScanState(1);
}

void CSpectrumAnalyzerForm::updateListButtons()
{
    const bool busy = scanning();
    const int selected = m_controls.scanList->GetSelectedCount();
    const int current = m_controls.scanList->GetCurSel();
    const bool onlyCpa = selected == 1 && current >= 0 && size_t(current) < m_scanRows.size()
                         && m_scanRows[size_t(current)].name == kCpaRowText;
    m_controls.save->setEnabled(!busy && selected > 0);
    m_controls.deleteScan->setEnabled(!busy && selected > 0 && !onlyCpa);
    m_controls.deleteFile->setEnabled(!busy && m_controls.fileList->GetSelectedCount() > 0);
}

void CSpectrumAnalyzerForm::OnStartStop()
{
    if (scanning()) {
        m_sequence->RequestStop();
        return;
    }
    CSpectrumAnalyzerStartMsg question(this);
    platform::ModalSeam::exec(question);
    platform::ModalSeam::record({CSpectrumAnalyzerStartMsg::kText, CSpectrumAnalyzerStartMsg::kCaption,
                                 MsgIconQuestion, question.result});
    if (question.result != 1)
        return;
    const bool hasCpaRow = std::any_of(m_scanRows.begin(), m_scanRows.end(),
                                       [](const TraceRow& r) { return r.name == kCpaRowText; });
    if (int(m_scanRows.size()) >= kMaxScanTraces + (hasCpaRow ? 1 : 0)) {
        ShowMessageBox(QStringLiteral("Scan results in Scan list exceed the upper limit. After deleting scan \r\n"
                                      "results, please click \"Start scan\" button again."),
                       QStringLiteral("Spectrum Analyzer"), MsgIconError, MsgButtonsOk);
        return;
    }
    startScan();
}

void CSpectrumAnalyzerForm::startScan()
{
    if (!m_sequence)
        return;
    // The maps that take the new points start empty.
    if (Data1SourceText() == kNewSpectrumSource)
        m_parameters.data1Map->clear();
    if (Data2SourceText() == kNewSpectrumSource)
        m_parameters.data2Map->clear();
    m_parameters.liveMap->clear();
    m_dataReceived = false;
    m_windows.clear();
    stopTimer(kIdleTimer);
    m_controls.status->clear();
    m_controls.countBar->setValue(0);
    CDataManager* data = DataManager();
    m_sequence->Begin(data ? BuildRequestedScans(m_parameters, choices, *data, m_context.presets)
                           : std::vector<ScanTargetEntry>{},
                      m_controls.sleep->isChecked(), m_parameters.conditions.specifiedCount == 0);
    setScanningLook();
}

void CSpectrumAnalyzerForm::PauseScan(bool pause)
{
    if (!m_sequence)
        return;
    if (pause) {
        std::lock_guard guard(m_sequence->lock);
        m_sequence->pauseRequested = true;
    } else {
        ResumeScan();
    }
}

void CSpectrumAnalyzerForm::ResumeScan()
{
    if (m_sequence)
        m_sequence->ResumeScan();
}

void CSpectrumAnalyzerForm::ScanStatus(const QString& text) { m_controls.status->setText(text); }

void CSpectrumAnalyzerForm::ScanProgress(int position, int maximum, bool marquee)
{
    if (marquee)
        return;
    m_controls.countBar->setRange(0, std::max(1, maximum));
    m_controls.countBar->setValue(std::clamp(position, 0, std::max(1, maximum)));
}

void CSpectrumAnalyzerForm::ScanButtonEnabled(bool enabled) { m_controls.start->setEnabled(enabled); }

void CSpectrumAnalyzerForm::ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count)
{
    for (ScanWindow& w : m_windows)
        if (w.address == address) {
            w = {address, band, group, count};
            return;
        }
    m_windows.push_back({address, band, group, count});
}

void CSpectrumAnalyzerForm::ScanFinished()
{
    if (m_dataReceived)
        makeScanTrace();
    setIdleLook();
    setOneShotTimer(kIdleTimer, kIdleMs);
    redraw();
}

// ---- traces -----------------------------------------------------------------

void CSpectrumAnalyzerForm::OnSpectrumData(std::span<const std::uint8_t> packet, std::uint32_t address)
{
    if (!scanning() || !m_context.spectrumPoints)
        return;
    const auto window = std::find_if(m_windows.begin(), m_windows.end(),
                                     [address](const ScanWindow& w) { return w.address == address; });
    if (window == m_windows.end())
        return;
    const bool peakHold = m_parameters.conditions.peakHold == 0;
    SpectrumTraceMap* target = newSpectrumMap();
    for (const ScanTracePoint& p : m_context.spectrumPoints(packet, address, window->band, window->group,
                                                            window->count, m_parameters.conditions.intervalKHz)) {
        // A zero never raises a held peak; without peak hold it is the newest reading.
        if (peakHold && p.level == 0)
            continue;
        bool taken = false;
        target->AddPoint(p.kHz, p.level, m_parameters.firstMHz, m_parameters.columnTv, peakHold, &taken);
        m_dataReceived = m_dataReceived || taken;
    }
    redraw();
}

int CSpectrumAnalyzerForm::GetNewSpectrumTarget() const
{
    const bool data1 = Data1SourceText() == kNewSpectrumSource;
    const bool data2 = Data2SourceText() == kNewSpectrumSource;
    if (m_controls.topLayer->currentIndex() == 1)
        return data2 ? 2 : data1 ? 1 : 0;
    return data1 ? 1 : data2 ? 2 : 0;
}

SpectrumTraceMap* CSpectrumAnalyzerForm::newSpectrumMap() const
{
    switch (GetNewSpectrumTarget()) {
    case 1: return m_parameters.data1Map.get();
    case 2: return m_parameters.data2Map.get();
    default: return m_parameters.liveMap.get();
    }
}

void CSpectrumAnalyzerForm::makeScanTrace()
{
    // The trace comes from the map the scan filled: with both layers on
    // "new spectrum" the other one stays empty.
    const SpectrumTraceMap* source = newSpectrumMap();
    TraceRow row;
    row.name = QTime::currentTime().toString(QStringLiteral("'scan_'HHmmss"));
    row.trace = ScanTrace(quint8(g_location));
    for (const auto& [column, point] : source->points)
        row.trace.points.push_back({point.kHz, point.level});
    m_keptTrace.reset();
    AppendScanTrace(std::move(row));
}

void CSpectrumAnalyzerForm::AppendScanTrace(TraceRow row)
{
    const int at = m_controls.scanList->GetItemCount();
    m_controls.scanList->InsertItem(at, row.name, xlist::kEnabledText, xlist::kEnabledBack);
    m_scanRows.push_back(std::move(row));
    if (at == 0)
        m_controls.scanList->SelectRow(0, 1, 0);
    refillSourceCombos();
    updateListButtons();
}

void CSpectrumAnalyzerForm::refillSourceCombos()
{
    for (QComboBox* box : {m_controls.data1, m_controls.data2}) {
        const QString current = box->currentText();
        box->clear();
        box->addItem(kNewSpectrumSource);
        for (const TraceRow& r : m_scanRows)
            box->addItem(r.name);
        for (const TraceRow& r : m_fileRows)
            box->addItem(r.name);
        box->addItem(kDoNotDisplay);
        const int index = box->findText(current);
        // A source that went away shows the live scan again.
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
}

const ScanTrace* CSpectrumAnalyzerForm::traceNamed(const QString& name) const
{
    for (const auto* rows : {&m_scanRows, &m_fileRows})
        for (const TraceRow& r : *rows)
            if (r.name == name)
                return &r.trace;
    return nullptr;
}

void CSpectrumAnalyzerForm::loadSourceMap(SpectrumTraceMap& map, const QString& source)
{
    map.clear();
    const ScanTrace* trace = traceNamed(source);
    // "new spectrum" between scans shows the latest scan, or the trace last deleted.
    if (source == kNewSpectrumSource)
        trace = !m_scanRows.empty() ? &m_scanRows.back().trace : m_keptTrace ? &*m_keptTrace : nullptr;
    if (trace)
        for (const ScanTracePoint& p : trace->points)
            map.AddPoint(p.kHz, p.level, m_parameters.firstMHz, m_parameters.columnTv, false);
}

void CSpectrumAnalyzerForm::sourceChanged(int which)
{
    QComboBox* box = which == 1 ? m_controls.data1 : m_controls.data2;
    SpectrumTraceMap& map = which == 1 ? *m_parameters.data1Map : *m_parameters.data2Map;
    loadSourceMap(map, box->currentText());
    redraw();
}

void CSpectrumAnalyzerForm::deleteRows(bool fileList)
{
    CXListCtrlChPlan* list = fileList ? m_controls.fileList : m_controls.scanList;
    std::vector<TraceRow>& rows = fileList ? m_fileRows : m_scanRows;
    bool kept = false;
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        if (!list->IsRowSelected(row) || size_t(row) >= rows.size() || rows[size_t(row)].name == kCpaRowText)
            continue;
        list->DeleteItem(row);
        // Kept: the bottom-most selected row's trace, the last one a delete from
        // the top would take (this loop meets it first).
        if (!fileList && !kept) {
            m_keptTrace = std::move(rows[size_t(row)].trace);
            kept = true;
        }
        rows.erase(rows.begin() + row);
    }
    sourcesAfterRowsRemoved();
    redraw();
}

void CSpectrumAnalyzerForm::sourcesAfterRowsRemoved()
{
    const QString d1 = Data1SourceText();
    const QString d2 = Data2SourceText();
    // A layer that showed a removed row falls back to "new spectrum".
    refillSourceCombos();
    if (Data1SourceText() != d1)
        sourceChanged(1);
    if (Data2SourceText() != d2)
        sourceChanged(2);
    updateListButtons();
}

// ---- receivers --------------------------------------------------------------

void CSpectrumAnalyzerForm::runBandFilter()
{
    m_parameters.visibleBands.clear();
    CDataManager* data = DataManager();
    std::vector<quint8> codes;
    for (int i = 0; data && i < g_receiverCount; ++i)
        if (const ReceiverRecord* rx = data->FindReceiver(g_receiverIps[i]))
            if (std::find(codes.begin(), codes.end(), rx->destinationCode) == codes.end())
                codes.push_back(rx->destinationCode);
    for (const TargetBandRow& row : m_parameters.targetBands) {
        bool keep = codes.empty();
        if (!keep)
            if (const auto it = m_parameters.bandDestinations.find(row.bandCode);
                it != m_parameters.bandDestinations.end())
                keep = std::any_of(codes.begin(), codes.end(), [&](quint8 c) {
                    return std::find(it->codes.begin(), it->codes.end(), c) != it->codes.end();
                });
        if (keep)
            m_parameters.visibleBands.push_back(row);
    }
}

void CSpectrumAnalyzerForm::ReloadReceivers()
{
    m_parameters.receiverCount = m_parameters.BuildReceiverList();
    runBandFilter();
}

// ---- the adviser's configuration --------------------------------------------

int CSpectrumAnalyzerForm::cpaRow() const
{
    for (size_t i = 0; i < m_scanRows.size(); ++i)
        if (m_scanRows[i].name == kCpaRowText)
            return int(i);
    return -1;
}

void CSpectrumAnalyzerForm::ApplyAdviserData(bool restoreState)
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaFileHeader& h = c.header;
    const bool present = c.present != 0;
    // A section counts when its step holds data, or when nothing was committed yet.
    const auto applies = [present](quint8 flag) { return flag != 0 || !present; };

    m_adviser.TakeConditions(h);
    if (applies(h.bandsFlag))
        applyAdviserChoices();
    if (applies(h.tvFlag))
        m_adviser.TakeTvChannels(c);
    if (applies(h.otherDeviceFlag))
        m_adviser.TakeOtherDevices(c);
    if (applies(h.scanFlag)) {
        if (m_dialog->choicesPrimed)
            m_dialog->ShowConditions();
        m_controls.sleep->setChecked(m_parameters.conditions.sleepTransmitters != 0);
        if (h.peakCount > 0 && !c.scanPeaks.empty())
            applyAdviserPeaks();
        else if (!present)
            removeCpaRow();
    }
    if (applies(h.stabilityFlag))
        m_parameters.conditions.tvGuardKHz = h.tvGuardKhz;
    m_adviser.ComputeAvailabilityMap();

    m_parameters.adviserChannels.clear();
    if (applies(h.channelsFlag)) {
        CDataManager* data = DataManager();
        const ChannelPlanTree* tree = m_context.tree ? m_context.tree : data ? &data->ChannelPlan() : nullptr;
        m_adviser.TakeChannels(c, restoreState, tree, m_context.presets);
    }
    m_adviser.IndexChannels();

    if (restoreState)
        restoreSavedState();
    redraw();
}

void CSpectrumAnalyzerForm::applyAdviserChoices()
{
    const CpaConfiguration& c = g_cpaConfig;
    if (!m_dialog->choicesPrimed) {
        m_dialog->FillReceiverList(true);
        m_dialog->choicesPrimed = true;
    }
    if (!c.present)
        choices.clear();
    std::vector<quint8> selected;
    for (size_t i = 0; i < std::min<size_t>(c.bands.size(), c.header.bandCount); ++i)
        selected.push_back(CpaBandRecord::from(c.bands[i]).bandCode);
    for (AnalyzerChoice& choice : choices) {
        if (std::find(selected.begin(), selected.end(), choice.bandCode) == selected.end())
            choice.receiver = -1; // the adviser does not use this band
        else if (choice.receiver == 0 || choice.receiver == -1)
            choice.receiver = -2; // the first receiver offered
    }
    m_dialog->FillReceiverList(true);
}

void CSpectrumAnalyzerForm::applyAdviserPeaks()
{
    if (cpaRow() < 0) {
        m_controls.scanList->InsertItem(0, kCpaRowText, xlist::kEnabledText, xlist::kEnabledBack);
        m_scanRows.insert(m_scanRows.begin(), TraceRow{kCpaRowText, ScanTrace(quint8(g_location))});
        refillSourceCombos();
    }
    const int row = cpaRow();
    m_adviser.TakePeaks(g_cpaConfig, m_scanRows[size_t(row)].trace);
    m_controls.scanList->SelectRow(row, 1, 1);
    m_controls.data1->setCurrentIndex(row + 1);
    updateListButtons();
}

void CSpectrumAnalyzerForm::removeCpaRow()
{
    const int row = cpaRow();
    if (row < 0)
        return;
    m_controls.scanList->DeleteItem(row);
    m_scanRows.erase(m_scanRows.begin() + row);
    sourcesAfterRowsRemoved();
}

void CSpectrumAnalyzerForm::restoreSavedState()
{
    const CpaConfiguration& c = g_cpaConfig;
    const CpaByteImage<80>& state = c.scanConditions;
    SpectrumScanConditions& s = m_parameters.conditions;
    s.specifiedCount = state.u8(0);
    s.repeatCount = state.u8(1);
    s.intervalKHz = state.u16(2);
    s.peakHold = state.u8(5);

    m_controls.scanList->DeleteAllItems();
    m_controls.fileList->DeleteAllItems();
    m_parameters.data1Map->clear();
    m_parameters.data2Map->clear();
    m_scanRows = AnalyzerAdviserData::RestoreTraces(c.traceArrayA, quint8(g_location));
    m_fileRows = AnalyzerAdviserData::RestoreTraces(c.traceArrayB, quint8(g_location));
    for (auto [list, rows] :
         {std::pair{m_controls.scanList, &m_scanRows}, std::pair{m_controls.fileList, &m_fileRows}}) {
        for (const TraceRow& row : *rows)
            list->InsertItem(list->GetItemCount(), row.name, xlist::kEnabledText, xlist::kEnabledBack);
        if (!rows->empty())
            list->SelectRow(0, 1, 1);
    }

    for (QComboBox* box : {m_controls.data1, m_controls.data2})
        box->setCurrentIndex(0);
    refillSourceCombos();
    const auto choose = [](QComboBox* box, int item, int fallback) {
        box->setCurrentIndex(item >= 0 && item < box->count() ? item : fallback);
    };
    choose(m_controls.topLayer, state.u8(17), 0);
    choose(m_controls.data1, state.u8(18), 0);
    // With no traces the second layer stays hidden.
    choose(m_controls.data2, m_controls.data2->count() == 2 ? 1 : state.u8(19), 0);
    sourceChanged(1);
    sourceChanged(2);
    m_graph->topLayer = m_controls.topLayer->currentIndex() + 1;
    updateListButtons();
}

void CSpectrumAnalyzerForm::StoreSavedState()
{
    CpaConfiguration& c = g_cpaConfig;
    CpaByteImage<80>& state = c.scanConditions;
    const SpectrumScanConditions& s = m_parameters.conditions;
    state.setU8(0, s.specifiedCount != 0 ? 1 : 0);
    state.setU8(1, s.repeatCount);
    // The interval as chosen: the tables offer 125 and 250 kHz as well as 25.
    state.setU16(2, s.intervalKHz);
    state.setU8(4, m_controls.sleep->isChecked() ? 1 : 0);
    state.setU8(5, s.peakHold);
    state.setU8(17, quint8(std::max(0, m_controls.topLayer->currentIndex())));
    state.setU8(18, quint8(std::max(0, m_controls.data1->currentIndex())));
    state.setU8(19, quint8(std::max(0, m_controls.data2->currentIndex())));
    c.traceArrayA = AnalyzerAdviserData::SaveTraces(m_scanRows);
    c.traceArrayB = AnalyzerAdviserData::SaveTraces(m_fileRows);
}

// ---- messages and timers ----------------------------------------------------

platform::Result CSpectrumAnalyzerForm::onMessage(platform::Message& message)
{
    if (message.id == WM_ONLINE_STATE_CHANGED) {
        if (message.wParam == 0) {
            if (scanning())
                m_sequence->RequestStop();
            if (!scanning())
                setIdleLook();
        } else if (message.wParam == 1 && !scanning()) {
            setIdleLook();
        }
        m_controls.start->setText(scanning() ? QStringLiteral("Stop scan") : QStringLiteral("Start scan"));
        return 0;
    }
    if (message.id == WM_CPA_GRAPH_MOUSEHOVER) {
        m_hover = QPoint(int(message.wParam), int(message.lParam));
        // At once, then at most one read-out per tick while the pointer moves.
        if (m_readoutReady) {
            readout();
            m_readoutReady = false;
            setTimer(kReadoutTimer, kReadoutMs);
        }
        return 0;
    }
    if (message.id == linkmsg::WM_DEVICE_LIST_CHANGED) {
        // The online switch announces every device; the scan keeps its receivers.
        if (!scanning() && !g_devicesConnected) {
            ReloadReceivers();
            m_dialog->FillReceiverList(true);
        }
        return 0;
    }
    if (message.id == WM_SA_RELOAD_RECEIVERS) {
        ReloadReceivers();
        // The choices saved with the configuration come back.
        choices.clear();
        for (const ScanReceiverChoice& entry : g_cpaConfig.scanParameterEntries)
            choices.push_back({entry.u8(0), qint32(entry.u32(1))});
        m_dialog->choicesPrimed = true;
        m_dialog->FillReceiverList(true);
        return 0;
    }
    if (message.id == analyzermsg::WM_CPA_SPECTRUM_CHANGED) {
        ApplyAdviserData(message.lParam == 1);
        if (m_context.recommendedChanged)
            m_context.recommendedChanged();
        return 0;
    }
    if (message.id == WM_SA_SETTINGS_SNAPSHOT) {
        StoreSavedState();
        return 0;
    }
    return 0;
}

void CSpectrumAnalyzerForm::onTimer(int id)
{
    switch (id) {
    case kReadoutTimer:
        if (m_hover != m_lastReadout) {
            readout();
        } else {
            m_readoutReady = true;
            stopTimer(kReadoutTimer);
        }
        return;
    default:
        break;
    }
    if (id == kIdleTimer) {
        if (scanning())
            return;
        m_graph->ClearReceiverLabels();
        // A closed pane draws nothing; it draws once it is shown again.
        if (isVisible())
            redraw();
        else
            m_redrawWhenShown = true;
        applyStartRule();
        setOneShotTimer(kIdleTimer, kIdleMs);
    }
}

// ---- scan data files --------------------------------------------------------


QString CSpectrumAnalyzerForm::GetDefaultScanFolder()
{
    const QString folder = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar/Scan_data_File");
    QDir().mkpath(folder);
    return folder;
}

bool CSpectrumAnalyzerForm::WriteScanFile(int row, const QString& path) const
{
    if (row < 0 || size_t(row) >= m_scanRows.size())
        return true; // nothing to write
    ScanTrace trace = m_scanRows[size_t(row)].trace;
    trace.region = quint8(g_location);
    trace.formatWord = 1;
    return WriteScanDataFile(trace, path);
}

bool CSpectrumAnalyzerForm::ReadScanFile(const QString& path, const QString& name)
{
    if (std::any_of(m_fileRows.begin(), m_fileRows.end(), [&](const TraceRow& r) { return r.name == name; })) {
        ShowMessageBox(QStringLiteral("This file is already loaded.\r\n%1").arg(name), kCaption, MsgIconError,
                       MsgButtonsOk);
        return false;
    }
    TraceRow row;
    row.name = name;
    if (ReadScanDataFile(path, quint8(g_location), row.trace) != ScanFileRead::Ok) {
        ShowMessageBox(QStringLiteral("Spectrum Analyzer was not able to open this file.\r\n%1").arg(name), kCaption,
                       MsgIconError, MsgButtonsOk);
        return false;
    }
    m_controls.fileList->InsertItem(m_controls.fileList->GetItemCount(), name, xlist::kEnabledText,
                                    xlist::kEnabledBack);
    m_fileRows.push_back(std::move(row));
    if (!m_controls.fileList->IsRowSelected(0))
        m_controls.fileList->SelectRow(0, 1, 1);
    refillSourceCombos();
    updateListButtons();
    return true;
}

ScanFileBatch::Hooks CSpectrumAnalyzerForm::fileBatchHooks()
{
    ScanFileBatch::Hooks hooks;
    hooks.write = [this](int row, const QString& path) { return WriteScanFile(row, path); };
    hooks.rowName = [this](int row) {
        return size_t(row) < m_scanRows.size() ? m_scanRows[size_t(row)].name : QString();
    };
    hooks.read = [this](const QString& path, const QString& name) { return ReadScanFile(path, name); };
    hooks.full = [this] { return m_fileRows.size() >= size_t(kMaxFileTraces); };
    hooks.listFull = [this] { m_controls.open->setEnabled(false); };
    return hooks;
}

void CSpectrumAnalyzerForm::OnSave()
{
    const QString start = m_context.scanFolder ? m_context.scanFolder() : GetDefaultScanFolder();
    const QString folder = filechooser::chooseFolder(
        this,
        QStringLiteral("Please select the location where you want to save the scan data files.\r\n"
                       "These files are saved in the location where you select by clicking OK button."),
        QFileInfo::exists(start) ? start : GetDefaultScanFolder());
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        ShowMessageBox(QStringLiteral("Dezodazizevedar failed to save files.\r\n"
                                      "Please retry to click \"Save\" button to save files."),
                       kCaption, MsgIconError, MsgButtonsOk);
        return;
    }
    std::vector<int> rows;
    for (int row = 0; row < m_controls.scanList->GetItemCount(); ++row)
        if (m_controls.scanList->IsRowSelected(row))
            rows.push_back(row);
    if (rows.empty())
        return;
    for (int row : rows)
        if (size_t(row) < m_scanRows.size()
            && QFileInfo::exists(QDir(folder).filePath(m_scanRows[size_t(row)].name + QStringLiteral(".scdat")))) {
            if (ShowMessageBox(QStringLiteral("In your selected folder, the same name files are\r\nalready existed. "
                                              "Do you want to overwrite new scdat\r\nfiles?"),
                               kCaption, MsgIconQuestion, MsgButtonsYesNo)
                != 1)
                return;
            break;
        }
    if (m_context.setScanFolder)
        m_context.setScanFolder(folder);
    const QStringList failed = m_fileBatch.Save(folder, std::move(rows));
    if (!failed.isEmpty())
        ShowMessageBox(QStringLiteral("Dezodazizevedar failed to save files.\r\n")
                           + failed.join(QStringLiteral("\r\n")),
                       kCaption, MsgIconError, MsgButtonsOk);
}

void CSpectrumAnalyzerForm::OnOpen()
{
    QString start = m_context.scanFolder ? m_context.scanFolder() : QString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = GetDefaultScanFolder();
    const QStringList paths = filechooser::openFiles(this, QStringLiteral("Open scdat files"),
                                                     QStringLiteral("scan data file (*.scdat)"), start, true);
    redraw();
    if (paths.isEmpty())
        return;
    std::vector<std::pair<QString, QString>> files;
    for (const QString& path : paths) {
        if (files.size() >= size_t(kMaxFileTraces))
            break;
        files.emplace_back(QFileInfo(path).fileName(), path);
    }
    if (m_context.setScanFolder)
        m_context.setScanFolder(QFileInfo(paths.front()).absolutePath());
    m_fileBatch.Load(std::move(files));
}

void CSpectrumAnalyzerForm::readout()
{
    m_lastReadout = m_hover;
    const QString frequency = m_graph->FrequencyAt(m_hover.x());
    const QString level = m_graph->LevelAt(m_hover.y());
    if (!frequency.isEmpty() && !level.isEmpty()) {
        m_tipText = frequency + QStringLiteral("\r\n") + level;
    } else {
        const QString receivers = m_graph->ReceiversAt(m_hover.x(), m_hover.y());
        if (!receivers.isEmpty() && !frequency.isEmpty()) {
            m_tipText = receivers;
            m_graph->highlightKHz = CSA_Graph::HighlightFromFrequencyText(frequency);
        } else {
            m_tipText.clear();
            m_graph->highlightKHz = -1;
        }
    }
    QString shown = m_tipText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.isEmpty())
        QToolTip::hideText();
    else if (m_controls.canvas->isVisible())
        QToolTip::showText(m_controls.canvas->mapToGlobal(m_hover), shown, m_controls.canvas);
}
