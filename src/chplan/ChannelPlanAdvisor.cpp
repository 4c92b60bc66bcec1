#include "chplan/ChannelPlanAdvisor.h"

#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step1.h"
#include "chplan/CPA_Step2.h"
#include "chplan/CPA_Step3.h"
#include "chplan/CPA_Step4.h"
#include "chplan/CPA_Step5.h"
#include "chplan/CPA_Step6.h"
#include "chplan/CPA_Step7.h"
#include "chplan/CPA_Step8.h"
#include "chplan/CPA_Step9.h"
#include "chplan/CpaFileCommands.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "model/CpaConfig.h"
#include "spectrum/CPAStatic.h"
#include "spectrum/StaticGraph.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

const platform::MessageId WM_CPA_SPECTRUM_CHANGED = platform::registerMessage("WM_CPA_SPECTRUM_CHANGED");
const platform::MessageId WM_CPA_TYPE_CHANGE = platform::registerMessage("WM_CPA_TYPE_CHANGE");

namespace {

struct StepRow {
    int labelId;
    const char* text;
    int markId; // 0: none
    QRect rect;
};

constexpr StepRow kSteps[CChannelPlanAdvisor::kStepCount] = {
    {1704, "Introduction", 1716, {30, 13, 153, 30}},
    {1705, "Select target bands", 1717, {30, 51, 153, 30}},
    {1706, "Input known channels", 0, {30, 89, 153, 16}},
    {1707, "Active TV channels", 1718, {45, 113, 138, 16}},
    {1708, "Other wireless system", 1719, {45, 137, 138, 30}},
    {1710, "Detect occupied channels", 1720, {30, 175, 153, 30}},
    {1711, "Stability conditions", 1721, {30, 213, 153, 30}},
    {1712, "Select available channels", 1722, {30, 251, 153, 30}},
    {1713, "Assign channels to receivers", 1723, {30, 289, 153, 30}},
    {1714, "Complete", 0, {30, 342, 153, 30}},
};

constexpr int kVisibleColumns[2][6] = {{72, 48, 24, 18, 12, 6}, {72, 48, 24, 16, 12, 8}};
constexpr int kPageTop = 238;
constexpr int kHeadingStep = 2;
constexpr int kLastStep = 9;
constexpr int kAssignStep = 8;

const QString kCaption = QStringLiteral("Channel plan adviser");

QColor stateColour(int state)
{
    if (state == 0)
        return QColor(128, 128, 128);
    if (state == 1)
        return QColor(220, 220, 220);
    return QColor(255, 255, 255);
}

} // namespace

CChannelPlanAdvisor::CChannelPlanAdvisor(CpaParameterDatabase& params, CpaPresetDatabase* presets, Services services,
                                         QWidget* parent)
    : QDialog(parent), m_params(params), m_presets(presets), m_services(std::move(services)),
      m_model(params, presets, m_services.model)
{
    setWindowTitle(QStringLiteral("Channel Plan Adviser"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(false);
    layoutControls();
    SetMode(0);
    m_previous->setEnabled(false);

    m_graph = std::make_unique<CCPA_Graph>(m_model, m_canvas);
    m_graph->scalePosition = &m_zoom;
    m_graph->tvCount = m_params.tvChannelCount;
    m_graph->SetScrollPosition(0);
    m_canvas->SetOwnerGraph(m_graph.get());
    m_scroll->setRange(0, std::max(0, MaxColumn() - VisibleColumns(0) + 1));
    m_scroll->setPageStep(VisibleColumns(0));

    m_step1 = new CCPA_Step1(*this, this);
    m_step2 = new CCPA_Step2(*this, this);
    m_step3 = new CCPA_Step3(*this, this);
    m_step4 = new CCPA_Step4(*this, this);
    m_step5 = new CCPA_Step5(*this, m_services.deviceFrame, this);
    m_step6 = new CCPA_Step6(*this, this);
    m_step7 = new CCPA_Step7(*this, this);
    m_step8 = new CCPA_Step8(*this, m_services.deviceFrame, this);
    m_step8->SetNotify({platform::kNoHandle, m_services.propertyList});
    m_pages = {m_step1,
               m_step2,
               nullptr,
               m_step3,
               m_step4,
               m_step5,
               m_step6,
               m_step7,
               m_step8,
               new CCPA_Step9(*this, this)};
    for (int i = 0; i < kStepCount; ++i)
        if (QWidget* page = m_pages[static_cast<size_t>(i)]) {
            page->setObjectName(QStringLiteral("page%1").arg(i));
            page->setGeometry(197, 245, 807, 296);
            page->setVisible(i == 0);
        }
    connect(m_slider, &QSlider::valueChanged, this, &CChannelPlanAdvisor::SetZoom);
    connect(m_scroll, &QScrollBar::valueChanged, this, &CChannelPlanAdvisor::ScrollTo);

    if (HaveBandsChanged()) {
        const int answer = ShowMessageBox(
            QStringLiteral("Dezodazizevedar detected that registered receivers\nchanged. Therefore \"recommemended "
                           "GP\" may change.\nAlthough we recommend to reconfigure, do you want to\nreconfigure?"),
            kCaption, MsgIconQuestion, MsgButtonsYesNo);
        if (answer == 1) {
            SetMark(1, false);
            bandListDirty = true;
            m_step2->RefreshBandList();
            m_step2->ReadTicks();
            m_model.CollectSelectedBands();
            m_model.InvalidateDependentSteps(1, true);
            commit(true);
            const quint8 previous = g_cpaConfig.header.channelsFlag;
            g_cpaConfig.header.channelsFlag = 1;
            g_cpaConfig.availableChannels.clear();
            g_cpaConfig.unavailableChannels.clear();
            notifyAnalyzer();
            g_cpaConfig.header.channelsFlag = previous;
        }
    }
    if (g_cpaConfig.present) {
        m_model.RestoreConfiguration(g_cpaConfig);
        showConfiguration();
    } else {
        m_model.CommitConfiguration(g_cpaConfig, false);
    }
    m_model.TakeHeaderChecksum();
    RedrawGraph();
}

CChannelPlanAdvisor::~CChannelPlanAdvisor()
{
    closeHandle();
}

void CChannelPlanAdvisor::layoutControls()
{
    m_canvas = new CStaticGraph(nullptr, this);
    m_canvas->setObjectName(QStringLiteral("1733"));
    m_canvas->setGeometry(197, 13, 806, 196);
    QFont normal(QStringLiteral("Arial"));
    normal.setPixelSize(15);
    for (int i = 0; i < kStepCount; ++i) {
        const StepRow& s = kSteps[i];
        auto* label = new CCPAStatic(i, this);
        label->setObjectName(QString::number(s.labelId));
        label->setGeometry(s.rect);
        label->SetNotifyTarget(handle());
        auto* text = new QLabel(QString::fromLatin1(s.text), label);
        text->setTextFormat(Qt::PlainText);
        text->setGeometry(0, 0, s.rect.width(), s.rect.height());
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setFont(normal);
        m_labels[static_cast<size_t>(i)] = label;
        m_labelTexts[static_cast<size_t>(i)] = text;
        if (s.markId) {
            auto* mark = new QLabel(QStringLiteral("\u2713"), this);
            mark->setObjectName(QString::number(s.markId));
            mark->setGeometry(14, s.rect.y() - 4 + 8, 14, 16);
            mark->setStyleSheet(QStringLiteral("color: rgb(120,200,120); background: transparent;"));
            mark->hide();
            m_marks[static_cast<size_t>(i)] = mark;
        }
    }
    for (auto [id, y] : {std::pair{1797, 113}, std::pair{1798, 137}}) {
        auto* dash = new QLabel(QStringLiteral("-"), this);
        dash->setObjectName(QString::number(id));
        dash->setGeometry(39, y, 5, 16);
        dash->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    }
    const auto button = [this](int id, const QString& text, QRect r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    const int bottom = kHeight;
    const int right = kWidth;
    m_clear = button(1975, QStringLiteral("Clear"), {12, bottom - 94, 164, 26});
    m_saveAs = button(1724, QStringLiteral("Save as"), {12, bottom - 66, 164, 26});
    m_load = button(1725, QStringLiteral("Load"), {12, bottom - 38, 164, 26});
    m_previous = button(1701, QStringLiteral("< Previous"), {right - 450, bottom - 38, 108, 26});
    m_next = button(1702, QStringLiteral("Next >"), {right - 340, bottom - 38, 108, 26});
    m_finish = button(1703, QStringLiteral("Finish"), {right - 230, bottom - 38, 108, 26});
    m_abort = button(1796, QStringLiteral("Abort"), {right - 120, bottom - 38, 108, 26});
    m_finish->setEnabled(false);
    connect(m_previous, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnPrevious);
    connect(m_next, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnNext);
    connect(m_finish, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnFinish);
    connect(m_abort, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnAbort);
    connect(m_clear, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnClear);
    connect(m_saveAs, &QPushButton::clicked, this, [this] {
        CpaSaveAs(m_model, this);
        if (!m_model.title.isEmpty())
            setWindowTitle(m_model.title);
    });
    connect(m_load, &QPushButton::clicked, this, &CChannelPlanAdvisor::OnLoad);

    auto* scale = new QLabel(QStringLiteral("Frequency scale"), this);
    scale->setObjectName(QStringLiteral("1800"));
    scale->setGeometry(785, 212, 88, 16);
    scale->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("1729"));
    // Clear of the text and ending with the graph's panel, not on the border.
    m_slider->setGeometry(877, 202, 126, 36);
    m_slider->setRange(0, 5);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("1728"));
    m_scroll->setGeometry(196, 209, 580, 18);
}

QFont CChannelPlanAdvisor::stepFont(int state) const
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setWeight(state == 2 ? QFont::DemiBold : QFont::Normal);
    f.setUnderline(state == 3);
    return f;
}

void CChannelPlanAdvisor::SetStepState(int step, int state)
{
    m_stepState[static_cast<size_t>(step)] = state;
    QLabel* text = m_labelTexts[static_cast<size_t>(step)];
    text->setFont(stepFont(state));
    const QColor c = stateColour(state);
    text->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); background: transparent;")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue()));
}

void CChannelPlanAdvisor::SetMode(int advanced)
{
    m_mode = advanced ? 1 : 0;
    m_model.pages.mode = static_cast<quint32>(m_mode);
    for (int s : {0, 5, 7, 8})
        m_modeMark[static_cast<size_t>(s)] = kSteps[s].markId;
    m_modeMark[kHeadingStep] = 0;
    m_modeMark[kLastStep] = 0;
    for (int s : {1, 3, 4, 6})
        m_modeMark[static_cast<size_t>(s)] = m_mode ? kSteps[s].markId : 0;
    SetStepState(0, 2);
    for (int s : {5, 7, 8, 9})
        SetStepState(s, 1);
    for (int s : {1, 2, 3, 4, 6})
        SetStepState(s, m_mode ? 1 : 0);
    m_currentStep = 0;
    m_model.pages.currentStep = 0;
}

void CChannelPlanAdvisor::showConfiguration()
{
    if (!m_model.title.isEmpty())
        setWindowTitle(m_model.title);
    for (int i = 0; i < kStepCount; ++i)
        SetMark(i, m_model.marks[static_cast<size_t>(i)]);
    m_step1->SetModeSilently(static_cast<int>(m_model.pages.mode));
    SetMode(static_cast<int>(m_model.pages.mode));
    if (m_model.header().bandsFlag)
        m_step2->ShowTicks();
    tvListDirty = true;
    m_step3->RefreshTvList();
    otherListDirty = true;
    m_step4->ResetList(false);
    m_step5->ShowValues();
    if (m_currentStep == 5)
        m_step5->RefreshReceiverList(false, false);
    step6Reload = true;
    m_step6->LoadFromConfiguration();
    m_step7->ShowType(m_model.pages.groupType);
    RedrawGraph();
}

void CChannelPlanAdvisor::OnLoad()
{
    CpaLoad(m_model, this, g_cpaConfig, [this] { notifyAnalyzer(); });
    if (m_model.header().loadedFileFlag) {
        showConfiguration();
        GoToStep(m_currentStep);
    }
}

void CChannelPlanAdvisor::SetMark(int step, bool shown)
{
    m_model.marks[static_cast<size_t>(step)] = shown;
    if (QLabel* mark = m_marks[static_cast<size_t>(step)])
        mark->setVisible(shown);
}

bool CChannelPlanAdvisor::MarkShown(int step) const
{
    return m_model.marks[static_cast<size_t>(step)];
}

void CChannelPlanAdvisor::ShowStepPage(int step, bool show)
{
    if (QWidget* page = m_pages[static_cast<size_t>(step)])
        page->setVisible(show);
}

void CChannelPlanAdvisor::GoToStep(int step)
{
    if (step < 0 || step >= kStepCount || step == kHeadingStep)
        return;
    CpaFileHeader& h = m_model.header();
    if (step != 0 && step != kLastStep)
        SetMark(step, true);
    if (m_currentStep == 1) {
        m_step2->ReadTicks();
        m_model.CollectSelectedBands();
    } else if (h.bandsFlag == 0 && step != 0) {
        // Basic mode never shows the bands, but their preselection counts.
        m_step2->RefreshBandList();
        m_step2->ReadTicks();
        m_model.CollectSelectedBands();
        h.bandsFlag = 1;
        SetMark(1, true);
    }
    SetStepState(m_currentStep, 1);
    ShowStepPage(m_currentStep, false);
    m_currentStep = step;
    m_model.pages.currentStep = step;
    SetStepState(step, 2);
    ShowStepPage(step, true);
    switch (step) {
    case 1:
        m_step2->RefreshBandList();
        h.bandsFlag = 1;
        break;
    case 3:
        m_step3->RefreshTvList();
        h.tvFlag = 1;
        break;
    case 4:
        m_step4->ResetList(false);
        h.otherDeviceFlag = 1;
        break;
    case 5:
        m_step5->RefreshReceiverList(true, false);
        h.scanFlag = 1;
        break;
    case 6:
        m_step6->LoadFromConfiguration();
        h.stabilityFlag = 1;
        m_step6->WriteToHeader();
        break;
    case 7:
        m_model.ComputeAvailabilityMap();
        m_model.step7Rebuild = true;
        h.channelsFlag = 1;
        m_step7->RefreshGroupList();
        break;
    case kAssignStep:
        m_step8->RefreshAssignments();
        break;
    default:
        break;
    }
    RedrawGraph();
    if (step == kLastStep) {
        m_next->setEnabled(false);
        m_abort->setEnabled(false);
        m_finish->setEnabled(true);
        m_finish->setFocus();
    } else {
        m_abort->setEnabled(true);
        m_finish->setEnabled(false);
        if (step < kAssignStep)
            m_next->setEnabled(true);
    }
    m_previous->setEnabled(step != 0);
    if (step == 0)
        m_next->setFocus();
}

int CChannelPlanAdvisor::previousStep(int from) const
{
    int s = from - 1;
    while (s > 0 && m_modeMark[static_cast<size_t>(s)] == 0)
        --s;
    return std::max(s, 0);
}

int CChannelPlanAdvisor::nextStep(int from) const
{
    int s = from + 1;
    while (s < kLastStep && m_modeMark[static_cast<size_t>(s)] == 0)
        ++s;
    return std::min(s, kLastStep);
}

void CChannelPlanAdvisor::OnPrevious()
{
    if (m_currentStep == 0)
        return;
    const int target = previousStep(m_currentStep);
    if (m_stepState[static_cast<size_t>(target)] != 0)
        GoToStep(target);
}

void CChannelPlanAdvisor::OnNext()
{
    if (m_currentStep >= kLastStep)
        return;
    if (m_currentStep == kAssignStep) {
        // The page sends its assignments; its timers run while we wait.
        m_step8->StartSending();
        while (!m_step8->done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        m_step8->ClearDone();
    }
    const int target = nextStep(m_currentStep);
    if (m_stepState[static_cast<size_t>(target)] != 0)
        GoToStep(target);
}

void CChannelPlanAdvisor::OnStepClick(int step)
{
    if (step < 0 || step >= kStepCount)
        return;
    if (m_modeMark[static_cast<size_t>(step)] == 0 || m_stepState[static_cast<size_t>(step)] == 0)
        return;
    if (m_currentStep < kAssignStep)
        SetMark(step, true);
    GoToStep(step);
}

platform::Result CChannelPlanAdvisor::onMessage(platform::Message& message)
{
    const int step = static_cast<int>(message.wParam);
    if (message.id == WM_CPA_MOUSECLICK) {
        OnStepClick(step);
        return 0;
    }
    if (message.id == WM_CPA_MOUSEHOVER || message.id == WM_CPA_MOUSELEAVE) {
        if (step < 0 || step >= kStepCount || step == m_currentStep || m_modeMark[static_cast<size_t>(step)] == 0)
            return 0;
        const int state = m_stepState[static_cast<size_t>(step)];
        if (message.id == WM_CPA_MOUSEHOVER && state == 1)
            SetStepState(step, 3);
        else if (message.id == WM_CPA_MOUSELEAVE && state == 3)
            SetStepState(step, 1);
        return 0;
    }
    if (message.id == WM_CPA_TYPE_CHANGE) {
        SetMode(static_cast<int>(message.wParam));
        return 0;
    }
    return platform::MessageTarget::onMessage(message);
}

int CChannelPlanAdvisor::VisibleColumns(int zoom) const
{
    const int table = g_location == 3 || g_location == 4 ? 1 : 0;
    return kVisibleColumns[table][std::clamp(zoom, 0, 5)];
}

int CChannelPlanAdvisor::MaxColumn() const
{
    return std::max(0, static_cast<int>(m_params.mhzMap.size()) - 1);
}

void CChannelPlanAdvisor::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 0, 5);
    if (zoom == m_zoom)
        return;
    const int oldCount = VisibleColumns(m_zoom);
    const int newCount = VisibleColumns(zoom);
    const int max = MaxColumn();
    // Keep the centre column where it was.
    int first = oldCount / 2 + m_firstColumn - newCount / 2;
    if (first < 0)
        first = 0;
    if (oldCount / 2 + m_firstColumn + newCount / 2 > max)
        first = std::max(0, max - newCount + 1);
    m_zoom = zoom;
    const QSignalBlocker blockSlider(m_slider);
    m_slider->setValue(zoom);
    const bool moved = first != m_firstColumn;
    m_firstColumn = first;
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setPageStep(newCount);
        m_scroll->setRange(0, std::max(0, max - newCount + 1));
        m_scroll->setValue(first);
    }
    if (moved)
        m_graph->SetScrollPosition(first);
    RedrawGraph();
}

int CChannelPlanAdvisor::firstColumnInRange(int first) const
{
    return std::clamp(first, 0, std::max(0, MaxColumn() - VisibleColumns(m_zoom) + 1));
}

void CChannelPlanAdvisor::showFromColumn(int first)
{
    m_firstColumn = first;
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setValue(first);
    }
    m_graph->SetScrollPosition(first);
}

void CChannelPlanAdvisor::ScrollTo(int first)
{
    first = firstColumnInRange(first);
    if (first == m_firstColumn)
        return;
    showFromColumn(first);
    RedrawGraph();
}

void CChannelPlanAdvisor::ShowChannelInGraph(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_model.availableChannels.size())
        return;
    const qint32 kHz = m_model.availableChannels[static_cast<size_t>(index)]->frequencyKHz;
    m_graph->highlightKHz = kHz;
    const int column = m_graph->FrequencyToColumn(kHz);
    if (column < 0) {
        if (m_graph->redrawOutsideAxis == 1)
            RedrawGraph();
        return;
    }
    const int page = VisibleColumns(m_zoom);
    if (column + 1 < m_firstColumn || m_firstColumn + page < column)
        showFromColumn(firstColumnInRange(column - page / 2));
    RedrawGraph();
}

bool CChannelPlanAdvisor::HaveBandsChanged()
{
    m_step2->RefreshBandList();
    m_step2->ReadTicks();
    m_model.CollectSelectedBands();
    if (!m_services.model.analyzerBands)
        return false;
    const std::vector<TargetBandRow> analyzer = m_services.model.analyzerBands();
    const auto differ = [](const std::vector<TargetBandRow>& a, const std::vector<TargetBandRow>& b) {
        if (a.size() != b.size())
            return true;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].bandCode != b[i].bandCode)
                return true;
        return false;
    };
    if (differ(analyzer, m_model.selectedBands))
        return true;
    if (g_cpaConfig.bandSnapshot.empty())
        return false;
    return differ(analyzer, g_cpaConfig.bandSnapshot);
}

void CChannelPlanAdvisor::OnSpectrumData(std::span<const std::uint8_t> reply, quint32 address)
{
    const auto decoded = DecodeSpectrumReply(reply);
    const auto window = m_receiverScan.find(address);
    if (!decoded || decoded->startChannel >= kSpectrumNoStartChannel || window == m_receiverScan.end())
        return;
    if (m_services.spectrumPoints.forReceiver)
        m_services.spectrumPoints.forReceiver(address);
    for (const SpectrumPoint& p : SpectrumReplyPoints(*decoded, window->second, scanInterval(), m_services.spectrumPoints))
        if (p.level != 0)
            m_model.AddScanPeak(p.kHz, p.level);
    RedrawGraph();
}

void CChannelPlanAdvisor::RedrawGraph()
{
    if (m_graph)
        m_graph->Draw(1);
}

void CChannelPlanAdvisor::InvalidateStep8()
{
    m_model.groupChoices.clear();
    SetMark(kAssignStep, false);
    m_model.step8Rebuild = true;
}

void CChannelPlanAdvisor::MapChanged()
{
    if (m_model.header().channelsFlag) {
        m_model.ComputeAvailabilityMap();
        m_model.step7Rebuild = true;
        m_step7->RefreshGroupList();
    } else {
        RedrawGraph();
    }
}

void CChannelPlanAdvisor::commit(bool snapshot)
{
    m_model.CommitConfiguration(g_cpaConfig, snapshot);
}

void CChannelPlanAdvisor::notifyAnalyzer()
{
    platform::sendMessage(m_services.analyzer, WM_CPA_SPECTRUM_CHANGED, 0, 0);
}

void CChannelPlanAdvisor::OnAbort()
{
    if (!m_model.IsConfigurationChanged()) {
        done(QDialog::Rejected);
        return;
    }
    const int answer = ShowSaveMessageBox(
        QStringLiteral("A configuration for Channel Plan Adviser has been\nchanged. Do you want to update a "
                       "configuration?\nIf update a configuration, reflect this configuration to\nSpectrum "
                       "Analyzer."),
        kCaption, MsgButtonsYesNoCancel);
    if (answer == 2)
        return;
    if (answer == 0) {
        done(QDialog::Rejected);
        return;
    }
    if (ShowSaveMessageBox(QStringLiteral("    Would you save the current work file?"), kCaption, MsgButtonsYesNo) == 1)
        CpaSaveAs(m_model, this);
    done(QDialog::Rejected);
    commit(true);
    notifyAnalyzer();
}

void CChannelPlanAdvisor::OnFinish()
{
    if (!m_model.IsConfigurationChanged()) {
        done(QDialog::Rejected);
        return;
    }
    const int answer = ShowSaveMessageBox(QStringLiteral("    Would you save the current work file?"), kCaption,
                                          MsgButtonsSaveDontSaveCancel);
    if (answer == 1)
        CpaSaveAs(m_model, this);
    if (answer != 2)
        done(QDialog::Accepted);
    commit(true);
    const auto* last = qobject_cast<const CCPA_Step9*>(m_pages[kLastStep]);
    if (answer != 2 && m_services.setRecommendedGpChDisplay && last)
        m_services.setRecommendedGpChDisplay(last->reflectRecommended());
    notifyAnalyzer();
}

void CChannelPlanAdvisor::OnClear()
{
    const int answer = ShowMessageBox(
        QStringLiteral("Dezodazizevedar clears a configuration for Channel Plan\nAdviser. If clear a configuration, a "
                       "configuration for\nSpectrum Analyzer is also cleared. Are you sure to\nclear it?"),
        kCaption, MsgIconQuestion, MsgButtonsOkCancel);
    if (answer != 1)
        return;
    CpaFileHeader& h = m_model.header();
    if (h.loadedFileFlag) {
        h.loadedFileFlag = 0;
        m_model.nameBlock1 = {};
        setWindowTitle(QStringLiteral("Channel Plan Adviser"));
    }
    if (h.channelsFlag && m_model.pages.groupType == 3) {
        h.userFrequencyCount = 0;
        m_model.nameBlock2 = {};
        m_model.userFrequencies.clear();
        m_model.userListChannels.clear();
        m_model.pages.userList.clear();
        m_model.pages.userListFileName.clear();
    }
    GoToStep(0);
    bandListDirty = true;
    m_step1->SetModeSilently(0);
    SetMode(0);
    SetMark(0, true);
    for (int s : {1, 3, 4, 5, 6, 7, 8})
        SetMark(s, false);
    if (h.bandsFlag) {
        h.bandsFlag = 0;
        m_step2->RefreshBandList();
    }
    h.tvFlag = 0;
    m_model.selectedTvIndexes.clear();
    tvListDirty = true;
    m_step3->RefreshTvList();
    m_model.CollectSelectedTvChannels();
    h.otherDeviceFlag = 0;
    otherListDirty = true;
    m_step4->ResetList(true);
    h.scanFlag = 0;
    m_model.ResetPeaks();
    m_step5->RefreshReceiverList(false, true);
    h.stabilityFlag = 0;
    m_step6->Reset();
    h.channelsFlag = 0;
    m_step7->Reset();
    m_model.step8Rebuild = true;
    m_step8->RefreshAssignments();
    RedrawGraph();
    m_next->setEnabled(true);
    h = CpaFileHeader();
    InitCpaFileHeader(h, static_cast<quint8>(g_location));
    ResetCpaConfiguration(static_cast<quint8>(g_location));
    if (m_services.setRecommendedGpChDisplay)
        m_services.setRecommendedGpChDisplay(false);
    notifyAnalyzer();
    m_model.TakeHeaderChecksum();
}

void CChannelPlanAdvisor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(38, 38, 38));
    const QColor black(0, 0, 0);
    p.fillRect(0, 0, 4, h, black);
    p.fillRect(w - 4, 0, 4, h, black);
    p.fillRect(0, 0, w, 4, black);
    p.fillRect(0, h - 4, w, 4, black);
    p.fillRect(184, 0, 4, h, black);
    p.fillRect(188, 234, 824, 4, black);
    p.fillRect(188, h - 50, 824, 4, black);
    theme::drawFrame3d(p, QRect(QPoint(4, 4), QPoint(183, h - 5)));
    theme::drawFrame3d(p, QRect(QPoint(188, 4), QPoint(w - 5, kPageTop - 5)));
    theme::drawFrame3d(p, QRect(QPoint(188, kPageTop), QPoint(w - 5, h - 51)));
    theme::drawFrame3d(p, QRect(QPoint(188, h - 46), QPoint(w - 5, h - 5)));
}
