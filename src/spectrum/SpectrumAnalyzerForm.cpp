/*
 * Runs the spectrum analyzer pane: it owns the graph, the scan parameter dialog and the scan
 * sequence, and links them to the controls. Start builds the requested windows from the receiver
 * choices and hands them to the sequence; received packets go to the scan view, and the source
 * combos decide which trace map is the target. Window messages bring changes of the online state,
 * the device list and the adviser's configuration. While no scan runs, a one-shot timer refreshes
 * the pane and arms itself again. Without a device frame there is neither a sequence nor a data
 * manager, so the code that needs them tests for null.
 */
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
#include "controls/XListMessages.h"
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
const QColor kBack(37, 37, 37);
const QColor kLegendText(214, 214, 214);
const QColor kData1Line(255, 200, 0);
const QColor kData2Line(220, 0, 255);
} // namespace

// The order of construction matters: the parameters get their sources before they are loaded, the
// controls are set up from the loaded tables, and the graph comes before the readout and the first
// layout.
CSpectrumAnalyzerForm::CSpectrumAnalyzerForm(SpectrumAnalyzerContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_controls(*this)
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
    m_readout = std::make_unique<AnalyzerReadout>(*m_graph, *m_controls.canvas, *this);
    // The sequence keeps working with m_scanView, and without a frame it is never created.
    if (m_context.frame)
        m_sequence = std::make_unique<SpectrumScanSequence>(SpectrumScanSequence::Kind::Analyzer, *m_context.frame,
                                                            m_scanView);
    // The dialog asks for the link state and receiver models through these callbacks; each copes
    // with a missing frame or data manager, and -1 stands for an unknown receiver.
    CSAScanParameter::Services services;
    DeviceFrame* frame = m_context.frame;
    services.online = [frame] { return frame && frame->IsOnline(); };
    services.linkUp = [frame](quint32 address) { return frame && !frame->IsReceiverDisconnected(address); };
    services.modelOf = [this](quint32 address) {
        const ReceiverRecord* rx = DataManager() ? DataManager()->Devices().FindReceiver(address) : nullptr;
        return rx ? int(rx->modelCode) : -1;
    };
    services.closed = [this] { scanParameterClosed(); };
    m_dialog = std::make_unique<CSAScanParameter>(m_parameters, choices, std::move(services), this);
    connect(m_controls.parametersButton, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnScanParameter);
    ReloadReceivers();
    m_dialog->FillReceiverList(false);
    // Still unprimed after this first fill, so the next adviser data fills the list again before
    // it changes the choices.
    m_dialog->choicesPrimed = false;
    layoutControls();
    m_scanView.SetIdleLook();
    setOneShotTimer(kIdleTimer, kIdleMs);
}

// The sequence and the dialog are destroyed while the scan view, parameters and choices they were
// given still exist. The dialog is also a child widget; deleting it here takes it off the form's
// list of children, so Qt does not delete it again.
CSpectrumAnalyzerForm::~CSpectrumAnalyzerForm()
{
    closeHandle();
    m_sequence.reset();
    m_dialog.reset();
}

bool CSpectrumAnalyzerForm::IsScanParameterVisible() const { return m_dialog && m_dialog->isVisible(); }

void CSpectrumAnalyzerForm::OnScanParameter()
{
    // The receivers are read again on each opening, so the dialog offers those registered now.
    ReloadReceivers();
    m_dialog->FillReceiverList(true);
    m_dialog->choicesPrimed = true;
    m_dialog->SetScanState(scanning() ? 1 : 0);
    m_dialog->show();
    // A button that goes off hands its window's focus to the next control
    // ("Sleep transmitters..."), where a key would change it.
    QWidget* window = m_controls.parametersButton->window();
    // Has to be read before the button is disabled, since that moves the focus. The second reading
    // below then finds the control that received it.
    m_parametersHadFocus = window->focusWidget() == m_controls.parametersButton;
    m_controls.parametersButton->setEnabled(false);
    m_focusAfterParameters = window->focusWidget();
}

void CSpectrumAnalyzerForm::scanParameterClosed()
{
    // The button must be enabled before it is given the focus, because a disabled widget does not
    // accept it.
    m_controls.parametersButton->setEnabled(true);
    // The focus comes back to the button, unless the user has put it elsewhere meanwhile.
    if (m_parametersHadFocus && m_controls.parametersButton->window()->focusWidget() == m_focusAfterParameters)
        m_controls.parametersButton->setFocus(Qt::OtherFocusReason);
    m_parametersHadFocus = false;
    m_focusAfterParameters = nullptr;
}

void CSpectrumAnalyzerForm::connectControls()
{
    connect(m_controls.formH, &QScrollBar::valueChanged, this, [this] { layoutControls(); });
    connect(m_controls.formV, &QScrollBar::valueChanged, this, [this] { layoutControls(); });
    connect(m_controls.start, &QPushButton::clicked, this, &CSpectrumAnalyzerForm::OnStartStop);
    m_controls.canvas->SetNotifyTarget(handle());
    // The range is set before valueChanged is connected: scrollChanged uses the graph, which does
    // not exist yet at this point of construction.
    m_controls.frequencyBar->setRange(0, std::max(0, axisLengthMHz() - 1));
    m_controls.frequencyBar->setPageStep(GraphSpanMHz(g_location, 0));
    connect(m_controls.frequencyBar, &QScrollBar::valueChanged, this, &CSpectrumAnalyzerForm::scrollChanged);
    connect(m_controls.scale, &QSlider::valueChanged, this, &CSpectrumAnalyzerForm::scaleChanged);
    connect(m_controls.save, &QPushButton::clicked, this, [this] { m_files.OnSave(); });
    connect(m_controls.open, &QPushButton::clicked, this, [this] { m_files.OnOpen(); });
    connect(m_controls.deleteScan, &QPushButton::clicked, this, [this] { m_traces.DeleteRows(false); });
    connect(m_controls.deleteFile, &QPushButton::clicked, this, [this] { m_traces.DeleteRows(true); });
    m_traces.RefillSourceCombos();
    // Possible only after the refill, which supplies the item to be found.
    m_controls.data2->setCurrentIndex(m_controls.data2->findText(AnalyzerTraceLists::kDoNotDisplay));
    // The activated signal comes only from the user. Code that sets an index itself has to update
    // the graph or call SourceChanged on its own.
    connect(m_controls.topLayer, &QComboBox::activated, this, [this](int i) {
        m_graph->topLayer = i + 1;
        Redraw();
    });
    connect(m_controls.data1, &QComboBox::activated, this, [this] { m_traces.SourceChanged(1); });
    connect(m_controls.data2, &QComboBox::activated, this, [this] { m_traces.SourceChanged(2); });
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
    // Guards against re-entry: the form's scroll bars call this method whenever their value
    // changes, and laying out can change it.
    m_layingOut = true;
    // The visible span follows the plot width.
    const int span = GraphSpanMHz(g_location, ScalePosition()) * (ExtraWidth() + CSA_Graph::kBaseWidth)
                     / CSA_Graph::kBaseWidth;
    m_controls.Layout(width(), height(), axisLengthMHz(), span);
    m_layingOut = false;
    Redraw();
    update();
}

void CSpectrumAnalyzerForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBack);
    theme::drawFrame3d(p, rect());
    p.setPen(Qt::black);
    // The lists are children of the surface, so their geometry is moved by its position into the
    // form's coordinates before the frame is drawn around them.
    for (QWidget* list : {static_cast<QWidget*>(m_controls.scanList), static_cast<QWidget*>(m_controls.fileList)})
        p.drawRect(list->geometry().translated(m_controls.surface->pos()).adjusted(-1, -1, 0, 0));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    // The legend moves right with the extra width and follows the surface when the form is
    // scrolled.
    const int x = 572 + ExtraWidth() + m_controls.surface->x();
    const int y = 281 + m_controls.surface->y();
    // A null line colour draws the text alone, as for the top layer caption.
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

int CSpectrumAnalyzerForm::axisLengthMHz() const
{
    return AxisLengthMHz(m_parameters.tvChannels, m_parameters.tvCount);
}

void CSpectrumAnalyzerForm::scaleChanged(int)
{
    const int w = ExtraWidth();
    // The page step still holds the span of the previous scale, so it has to be read before the
    // new one is set.
    const int oldSpan = m_controls.frequencyBar->pageStep();
    const int span = GraphSpanMHz(g_location, ScalePosition()) * (w + CSA_Graph::kBaseWidth) / CSA_Graph::kBaseWidth;
    // The new span keeps the centre of the old one.
    const int first = std::clamp(m_controls.frequencyBar->value() + oldSpan / 2 - span / 2, 0,
                                 std::max(0, axisLengthMHz() - span));
    // Changing the maximum can move the value and emit a signal for a half-updated bar. With
    // signals blocked, scrollChanged is called exactly once below, even when the position stays
    // the same.
    m_controls.frequencyBar->blockSignals(true);
    m_controls.frequencyBar->setPageStep(std::max(1, span));
    m_controls.frequencyBar->setMaximum(std::max(0, axisLengthMHz() - span));
    m_controls.frequencyBar->setValue(first);
    m_controls.frequencyBar->blockSignals(false);
    scrollChanged(first);
}

void CSpectrumAnalyzerForm::scrollChanged(int position)
{
    m_graph->SetScrollPosition(position);
    Redraw();
}

void CSpectrumAnalyzerForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    catchUp();
}

void CSpectrumAnalyzerForm::SetOnScreen(bool onScreen)
{
    m_onScreen = onScreen;
    catchUp();
}

// Makes up for one refresh skipped while the pane was out of sight. The flag is cleared first
// because idleTick sets it again if the pane still cannot be seen.
void CSpectrumAnalyzerForm::catchUp()
{
    if (m_redrawWhenShown) {
        m_redrawWhenShown = false;
        idleTick();
    }
}

// Does nothing until the graph exists and the canvas has a width, so it can be called during
// construction and layout.
void CSpectrumAnalyzerForm::Redraw()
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
// Null without a frame, so callers test the result before using it.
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
    // One usable choice is enough: a concrete receiver that is registered and not disconnected.
    // The remaining choices may be unset or unreachable.
    return std::any_of(choices.begin(), choices.end(), [&](const AnalyzerChoice& c) {
        return c.receiver > 0 && data->Devices().FindReceiver(std::uint32_t(c.receiver))
               && !frame->IsReceiverDisconnected(std::uint32_t(c.receiver));
    });
}

// Goes by the choices and not by the sequence's own list, so a chosen receiver counts for the
// whole duration of the scan.
bool CSpectrumAnalyzerForm::IsReceiverScanning(std::uint32_t address) const
{
    return scanning() && std::any_of(choices.begin(), choices.end(), [address](const AnalyzerChoice& c) {
               return std::uint32_t(c.receiver) == address;
           });
}

void CSpectrumAnalyzerForm::OnStartStop()
{
    // The same button stops a running scan. This is only a request; the scan may still be running
    // when the call returns.
    if (scanning()) {
        m_sequence->RequestStop();
        return;
    }
    CSpectrumAnalyzerStartMsg question(this);
    platform::ModalSeam::exec(question);
    platform::ModalSeam::record({CSpectrumAnalyzerStartMsg::kText, CSpectrumAnalyzerStartMsg::kCaption,
                                 MsgIconQuestion, question.result});
    // Any answer other than 1 leaves everything as it was.
    if (question.result != 1)
        return;
    // Tested before anything is cleared, so a refused start loses no trace.
    if (m_traces.ScanListFull()) {
        ShowMessageBox(QStringLiteral("Scan results in Scan list exceed the upper limit. After deleting scan \r\n"
                                      "results, please click \"Start scan\" button again."),
                       QStringLiteral("Spectrum Analyzer"), MsgIconError, MsgButtonsOk);
        return;
    }
    startScan();
}

// Prepares the maps, display and timer for a new scan, then starts the sequence. Sources that show
// an older trace keep their points.
void CSpectrumAnalyzerForm::startScan()
{
    if (!m_sequence)
        return;
    // The maps that take the new points start empty.
    if (Data1SourceText() == kNewSpectrumSource)
        m_parameters.data1Map->clear();
    if (Data2SourceText() == kNewSpectrumSource)
        m_parameters.data2Map->clear();
    // Cleared whatever the sources are, because it takes the new points when neither source shows
    // the new spectrum.
    m_parameters.liveMap->clear();
    m_scanView.Reset();
    // The idle refresh clears the receiver labels and redraws, which must not happen during a
    // scan.
    stopTimer(kIdleTimer);
    m_controls.status->clear();
    m_controls.countBar->setValue(0);
    CDataManager* data = DataManager();
    // Without a data manager no receiver can be looked up, so the sequence starts with an empty
    // request. The last argument is true when no count was specified.
    m_sequence->Begin(data ? BuildRequestedScans(m_parameters, choices, *data, m_context.presets)
                           : std::vector<ScanTargetEntry>{},
                      m_controls.sleep->isChecked(), m_parameters.conditions.specifiedCount == 0);
    m_scanView.SetScanningLook();
}

void CSpectrumAnalyzerForm::PauseScan(bool pause)
{
    if (!m_sequence)
        return;
    if (pause) {
        m_sequence->pause().Request();
    } else {
        ResumeScan();
    }
}

void CSpectrumAnalyzerForm::ResumeScan()
{
    if (m_sequence)
        m_sequence->ResumeScan();
}

// ---- traces -----------------------------------------------------------------

void CSpectrumAnalyzerForm::OnSpectrumData(std::span<const std::uint8_t> packet, std::uint32_t address)
{
    m_scanView.TakeSpectrum(packet, address);
}

// Returns 1 or 2 for the source that shows the new spectrum, 0 for neither. When both show it the
// top layer decides: with the second layer on top the result is 2, otherwise 1.
int CSpectrumAnalyzerForm::GetNewSpectrumTarget() const
{
    const bool data1 = Data1SourceText() == kNewSpectrumSource;
    const bool data2 = Data2SourceText() == kNewSpectrumSource;
    if (m_controls.topLayer->currentIndex() == 1)
        return data2 ? 2 : data1 ? 1 : 0;
    return data1 ? 1 : data2 ? 2 : 0;
}

// The map stays owned by the parameters, and the answer can change as soon as the user picks
// another source or top layer, so it should be asked for anew rather than kept.
SpectrumTraceMap* CSpectrumAnalyzerForm::NewSpectrumMap() const
{
    switch (GetNewSpectrumTarget()) {
    case 1: return m_parameters.data1Map.get();
    case 2: return m_parameters.data2Map.get();
    default: return m_parameters.liveMap.get();
    }
}

// ---- receivers --------------------------------------------------------------

void CSpectrumAnalyzerForm::runBandFilter()
{
    // Rebuilds the visible bands from the full table, keeping its order. A band stays when at
    // least one registered receiver has a destination code listed for it.
    m_parameters.visibleBands.clear();
    CDataManager* data = DataManager();
    std::vector<quint8> codes;
    // The distinct destination codes are collected. Without a data manager the loop does not run
    // and the list stays empty.
    for (int i = 0; data && i < g_receiverCount; ++i)
        if (const ReceiverRecord* rx = data->Devices().FindReceiver(g_receiverIps[i]))
            if (std::find(codes.begin(), codes.end(), rx->destinationCode) == codes.end())
                codes.push_back(rx->destinationCode);
    for (const TargetBandRow& row : m_parameters.targetBands) {
        // With no registered receiver there is nothing to filter by and all bands stay. Otherwise
        // a band without an entry in bandDestinations is dropped.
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

// The receiver list and the visible bands both follow from the registered receivers, so they are
// renewed together.
void CSpectrumAnalyzerForm::ReloadReceivers()
{
    m_parameters.receiverCount = m_parameters.BuildReceiverList();
    runBandFilter();
}

// ---- messages and timers ----------------------------------------------------

platform::Result CSpectrumAnalyzerForm::onMessage(platform::Message& message)
{
    if (message.id == WM_ONLINE_STATE_CHANGED) {
        if (message.wParam == 0) {
            // The state is asked for again after the stop request: if the sequence is still
            // winding down, the scanning look and the button text "Stop scan" remain.
            if (scanning())
                m_sequence->RequestStop();
            if (!scanning())
                m_scanView.SetIdleLook();
        } else if (message.wParam == 1 && !scanning()) {
            m_scanView.SetIdleLook();
        }
        m_controls.start->setText(scanning() ? QStringLiteral("Stop scan") : QStringLiteral("Start scan"));
        return 0;
    }
    if (message.id == xlist::message(xlist::WM_XLISTCTRL_LVN_ITEMCHANGED)) {
        // A row of either list was selected or left: by click, key or the program.
        m_traces.UpdateButtons();
        return 0;
    }
    if (message.id == WM_CPA_GRAPH_MOUSEHOVER) {
        m_readout->OnHover(QPoint(int(message.wParam), int(message.lParam)));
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
        // The list and bands are renewed first, then the choices are replaced as a whole, and only
        // then is the dialog filled from them.
        ReloadReceivers();
        // The choices saved with the configuration come back.
        choices.clear();
        // In a saved entry byte 0 is the band code and the next four bytes are the receiver, whose
        // negative values survive through the cast.
        for (const ScanReceiverChoice& entry : g_cpaConfig.scanParameterEntries)
            choices.push_back({entry.u8(0), qint32(entry.u32(1))});
        m_dialog->choicesPrimed = true;
        m_dialog->FillReceiverList(true);
        return 0;
    }
    if (message.id == analyzermsg::WM_CPA_SPECTRUM_CHANGED) {
        // Only an lParam of 1 also brings back the saved traces and settings; other values apply
        // the adviser's data alone.
        m_adviser.ApplyAdviserData(message.lParam == 1);
        if (m_context.recommendedChanged)
            m_context.recommendedChanged();
        return 0;
    }
    if (message.id == WM_SA_SETTINGS_SNAPSHOT) {
        m_adviser.StoreSavedState();
        return 0;
    }
    return 0;
}

void CSpectrumAnalyzerForm::onTimer(int id)
{
    switch (id) {
    case AnalyzerReadout::kTimer:
        m_readout->OnTick();
        return;
    default:
        break;
    }
    if (id == kIdleTimer)
        idleTick();
}

// Refreshes the pane between scans. It returns without arming the timer when a scan runs or the
// pane is out of sight; in the second case the flag lets catchUp start it again.
void CSpectrumAnalyzerForm::idleTick()
{
    if (scanning())
        return;
    // A closed or covered pane neither draws nor wakes: the refresh starts
    // again when it is seen.
    if (!isVisible() || !m_onScreen) {
        m_redrawWhenShown = true;
        return;
    }
    m_graph->ClearReceiverLabels();
    Redraw();
    m_scanView.ApplyStartRule();
    // The timer is armed after the drawing is done, so a slow refresh delays the next one instead
    // of piling up.
    setOneShotTimer(kIdleTimer, kIdleMs);
}

