/*
 * Drives the wizard window: the buttons, the step list's messages and a loaded file pick a step,
 * and GoToStep hides the old page, shows the new one and refreshes it from the shared model. The
 * pages and the graph work on m_model, while g_cpaConfig holds the stored configuration that a
 * commit fills. The analyzer is told of a change by a message without data, so the stored
 * configuration has to be up to date before notifyAnalyzer runs. Flags in the working header
 * record which steps were entered and decide later what is collected, rebuilt or just redrawn.
 */
#include "chplan/ChannelPlanAdvisor.h"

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

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

const platform::MessageId WM_CPA_SPECTRUM_CHANGED = platform::registerMessage("WM_CPA_SPECTRUM_CHANGED");
const platform::MessageId WM_CPA_TYPE_CHANGE = platform::registerMessage("WM_CPA_TYPE_CHANGE");

namespace {

// Top of the page area. paintEvent draws the black bar above it with literal numbers (234 to 237),
// so both must move together.
constexpr int kPageTop = 238;
constexpr int kHeadingStep = CpaStepList::kHeadingStep;
constexpr int kLastStep = CpaStepList::kLastStep;
// Leaving this step with Next first sends the assignments, see OnNext.
constexpr int kAssignStep = 8;

const QString kCaption = QStringLiteral("Channel plan adviser");

} // namespace

// m_model is built from m_services and not from the parameter, which has been moved from by then,
// so m_services must be declared ahead of m_model. The model takes its services by value: a later
// change to m_services.model does not reach it.
CChannelPlanAdvisor::CChannelPlanAdvisor(CpaParameterDatabase& params, CpaPresetDatabase* presets, Services services,
                                         QWidget* parent)
    : QDialog(parent), m_params(params), m_presets(presets), m_services(std::move(services)),
      m_model(params, presets, m_services.model)
{
    setWindowTitle(QStringLiteral("Channel Plan Adviser"));
    setFixedSize(kWidth, kHeight);
    // paintEvent fills the whole client area itself.
    setAutoFillBackground(false);
    layoutButtons();
    m_graphView = std::make_unique<CpaGraphView>(*this, m_model);
    SetMode(0);
    m_previous->setEnabled(false);

    // The pages must exist before HaveBandsChanged, which reads the band ticks through them.
    m_pages = std::make_unique<CpaPages>(*this, m_services.deviceFrame, m_services.propertyList);

    if (HaveBandsChanged()) {
        const int answer = ShowMessageBox(
            QStringLiteral("Dezodazizevedar detected that registered receivers\nchanged. Therefore \"recommemended "
                           "GP\" may change.\nAlthough we recommend to reconfigure, do you want to\nreconfigure?"),
            kCaption, MsgIconQuestion, MsgButtonsYesNo);
        // 1 is Yes. Any other answer leaves the stored configuration as it is and goes on to
        // restore it below.
        if (answer == 1) {
            m_steps.SetMark(1, false);
            bandListDirty = true;
            m_pages->step2().RefreshBandList();
            m_pages->step2().ReadTicks();
            m_model.CollectSelectedBands();
            m_model.InvalidateDependentSteps(1, true);
            // With snapshot, so that the next opening compares the analyzer's bands with this
            // state and not with the outdated one.
            commit(true);
            const quint8 previous = g_cpaConfig.header.channelsFlag;
            // The stored flag is 1 with both channel lists empty only around the notification; the
            // former value returns right after it.
            g_cpaConfig.header.channelsFlag = 1;
            g_cpaConfig.availableChannels.clear();
            g_cpaConfig.unavailableChannels.clear();
            notifyAnalyzer();
            g_cpaConfig.header.channelsFlag = previous;
        }
    }
    // Stored work replaces what HaveBandsChanged collected into the model. Without any, the fresh
    // model becomes the stored configuration.
    if (g_cpaConfig.present) {
        m_model.RestoreConfiguration(g_cpaConfig);
        showConfiguration();
    } else {
        m_model.CommitConfiguration(g_cpaConfig, false);
    }
    // Taken last, so that restoring or committing above does not itself count as a change when the
    // user finishes or aborts.
    m_model.TakeHeaderChecksum();
    RedrawGraph();
}

CChannelPlanAdvisor::~CChannelPlanAdvisor()
{
    // The body of a destructor runs before the members are destroyed, so the pages, the graph and
    // the model still exist here.
    closeHandle();
}

void CChannelPlanAdvisor::layoutButtons()
{
    const auto button = [this](int id, const QString& text, QRect r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        // In a dialog Qt would otherwise let Enter in an input field press one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    // Positions count from the lower right corner. The lower row starts 38 above the bottom and is
    // 26 high, which leaves a margin of 12; Previous ends at right - 342 and Next starts at right
    // - 340, a gap of 2.
    const int bottom = kHeight;
    const int right = kWidth;
    m_clear = button(1975, QStringLiteral("Clear"), {12, bottom - 94, 164, 26});
    m_saveAs = button(1724, QStringLiteral("Save as"), {12, bottom - 66, 164, 26});
    m_load = button(1725, QStringLiteral("Load"), {12, bottom - 38, 164, 26});
    m_previous = button(1701, QStringLiteral("< Previous"), {right - 450, bottom - 38, 108, 26});
    m_next = button(1702, QStringLiteral("Next >"), {right - 340, bottom - 38, 108, 26});
    m_finish = button(1703, QStringLiteral("Finish"), {right - 230, bottom - 38, 108, 26});
    m_abort = button(1796, QStringLiteral("Abort"), {right - 120, bottom - 38, 108, 26});
    // Only GoToStep enables Finish, on arrival at the last step.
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
}

// Any nonzero value counts as Advanced. The current step falls back to 0 here without a page being
// hidden or shown, so a caller that stands on another page has to switch pages through GoToStep
// first.
void CChannelPlanAdvisor::SetMode(int advanced)
{
    m_mode = advanced ? 1 : 0;
    m_model.pages.mode = static_cast<quint32>(m_mode);
    m_steps.SetMode(m_mode);
    m_currentStep = 0;
    m_model.pages.currentStep = 0;
}

// Brings the window in line with a model that was just restored or loaded. The step marks come
// from the model, and the current step is 0 afterwards because SetMode resets it.
void CChannelPlanAdvisor::showConfiguration()
{
    if (!m_model.title.isEmpty())
        setWindowTitle(m_model.title);
    for (int i = 0; i < kStepCount; ++i)
        m_steps.SetMark(i, m_model.marks[static_cast<size_t>(i)]);
    m_pages->step1().SetModeSilently(static_cast<int>(m_model.pages.mode));
    SetMode(static_cast<int>(m_model.pages.mode));
    if (m_model.header().bandsFlag)
        m_pages->step2().ShowTicks();
    tvListDirty = true;
    m_pages->step3().RefreshTvList();
    otherListDirty = true;
    m_pages->step4().ResetList(false);
    m_pages->step5().ShowValues();
    if (m_currentStep == 5)
        m_pages->step5().RefreshReceiverList(false, false);
    step6Reload = true;
    m_pages->step6().LoadFromConfiguration();
    m_pages->step7().ShowType(m_model.pages.groupType);
    RedrawGraph();
}

void CChannelPlanAdvisor::OnLoad()
{
    // The callback lets the load command notify the analyzer without knowing this window.
    CpaLoad(m_model, this, g_cpaConfig, [this] { notifyAnalyzer(); });
    if (m_model.header().loadedFileFlag) {
        showConfiguration();
        GoToStep(m_currentStep);
    }
}

// Every change of page goes through here. What the old page holds is collected first, then the
// pages are swapped, then the new page is refreshed and its header flag set. An index out of range
// or the heading's is ignored.
void CChannelPlanAdvisor::GoToStep(int step)
{
    if (step < 0 || step >= kStepCount || step == kHeadingStep)
        return;
    CpaFileHeader& h = m_model.header();
    // The first and the last step are not marked by merely going there.
    if (step != 0 && step != kLastStep)
        m_steps.SetMark(step, true);
    // The ticks live in the page until they are read, so they go into the model before the step is
    // left.
    if (m_currentStep == 1) {
        m_pages->step2().ReadTicks();
        m_model.CollectSelectedBands();
    } else if (h.bandsFlag == 0 && step != 0) {
        // Basic mode never shows the bands, but their preselection counts.
        m_pages->step2().RefreshBandList();
        m_pages->step2().ReadTicks();
        m_model.CollectSelectedBands();
        // Keeps this from running again on the next step change; Clear sets the flag back to 0,
        // and the preselection is then collected anew.
        h.bandsFlag = 1;
        m_steps.SetMark(1, true);
    }
    // Shown again in place (a loaded file) the step keeps the focus where the user left it.
    const bool entering = step != m_currentStep;
    // States: 0 cannot be entered, 1 can be entered, 2 is current, 3 is under the mouse. The old
    // step is handled before the new one, so when both are the same it still ends as current and
    // visible.
    m_steps.SetState(m_currentStep, 1);
    m_pages->Show(m_currentStep, false);
    m_currentStep = step;
    m_model.pages.currentStep = step;
    m_steps.SetState(step, 2);
    m_pages->Show(step, true);
    // Index 0 is page step1 and index 1 is page step2; from index 3 on, index and page number
    // agree.
    switch (step) {
    case 1:
        m_pages->step2().RefreshBandList();
        h.bandsFlag = 1;
        break;
    case 3:
        m_pages->step3().RefreshTvList();
        h.tvFlag = 1;
        break;
    case 4:
        m_pages->step4().ResetList(false);
        h.otherDeviceFlag = 1;
        break;
    case 5:
        m_pages->step5().RefreshReceiverList(true, false);
        h.scanFlag = 1;
        break;
    case 6:
        m_pages->step6().LoadFromConfiguration();
        h.stabilityFlag = 1;
        // Follows the load, so the header receives the values the page now shows.
        m_pages->step6().WriteToHeader();
        break;
    case 7:
        // The group list is built on the map, so the map is computed and the rebuild requested
        // before the list is refreshed.
        m_model.ComputeAvailabilityMap();
        m_model.step7Rebuild = true;
        h.channelsFlag = 1;
        m_pages->step7().RefreshGroupList();
        break;
    case kAssignStep:
        m_pages->step8().RefreshAssignments();
        break;
    default:
        break;
    }
    RedrawGraph();
    if (step == kLastStep) {
        m_next->setEnabled(false);
        m_abort->setEnabled(false);
        m_finish->setEnabled(true);
        if (entering)
            m_finish->setFocus();
    } else {
        m_abort->setEnabled(true);
        m_finish->setEnabled(false);
        // On the assignment step Next keeps the state it already has; this function neither
        // enables nor disables it there.
        if (step < kAssignStep)
            m_next->setEnabled(true);
    }
    m_previous->setEnabled(step != 0);
    if (step == 0 && entering)
        m_next->setFocus();
}

void CChannelPlanAdvisor::OnPrevious()
{
    if (m_currentStep == 0)
        return;
    // The step list picks the neighbour, since the heading is no page and Basic mode leaves steps
    // out. A target in state 0 is not entered.
    const int target = m_steps.Previous(m_currentStep);
    if (m_steps.State(target) != 0)
        GoToStep(target);
}

void CChannelPlanAdvisor::OnNext()
{
    if (m_currentStep >= kLastStep)
        return;
    if (m_currentStep == kAssignStep) {
        // The page sends its assignments; its timers run while we wait.
        m_pages->step8().sender().StartSending();
        // WaitForMoreEvents sleeps until something arrives instead of spinning, and done() is
        // asked again after each batch. Without processing events here the sender's timers could
        // not fire and the loop would not end.
        while (!m_pages->step8().sender().done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Resets the result, so that the next pass through this step waits for its own sending.
        m_pages->step8().sender().ClearDone();
    }
    const int target = m_steps.Next(m_currentStep);
    if (m_steps.State(target) != 0)
        GoToStep(target);
}

void CChannelPlanAdvisor::OnStepClick(int step)
{
    if (step < 0 || step >= kStepCount)
        return;
    if (!m_steps.Offered(step) || m_steps.State(step) == 0)
        return;
    // Unlike GoToStep, this marks the first and the last step too when they are clicked from a
    // step before the assignments.
    if (m_currentStep < kAssignStep)
        m_steps.SetMark(step, true);
    GoToStep(step);
}

platform::Result CChannelPlanAdvisor::onMessage(platform::Message& message)
{
    // Holds a step index for the mouse messages only; for WM_CPA_TYPE_CHANGE the same parameter
    // carries the mode. OnStepClick checks the range of a click itself.
    const int step = static_cast<int>(message.wParam);
    if (message.id == WM_CPA_MOUSECLICK) {
        OnStepClick(step);
        return 0;
    }
    if (message.id == WM_CPA_MOUSEHOVER || message.id == WM_CPA_MOUSELEAVE) {
        // The current step is left out because its state 2 must survive the mouse passing over it.
        if (step < 0 || step >= kStepCount || step == m_currentStep || !m_steps.Offered(step))
            return 0;
        const int state = m_steps.State(step);
        // Only 1 to 3 and back to 1 is allowed, so a step in state 0 does not become enterable by
        // hovering.
        if (message.id == WM_CPA_MOUSEHOVER && state == 1)
            m_steps.SetState(step, 3);
        else if (message.id == WM_CPA_MOUSELEAVE && state == 3)
            m_steps.SetState(step, 1);
        return 0;
    }
    if (message.id == WM_CPA_TYPE_CHANGE) {
        SetMode(static_cast<int>(message.wParam));
        return 0;
    }
    return platform::MessageTarget::onMessage(message);
}

// Not a pure query: it refills the band list and leaves the ticked bands in the model. It answers
// true when the analyzer's bands differ from these or from the snapshot of the last commit that
// took one; without an analyzer callback or a snapshot the comparison in question is skipped.
bool CChannelPlanAdvisor::HaveBandsChanged()
{
    m_pages->step2().RefreshBandList();
    m_pages->step2().ReadTicks();
    m_model.CollectSelectedBands();
    if (!m_services.model.analyzerBands)
        return false;
    const std::vector<TargetBandRow> analyzer = m_services.model.analyzerBands();
    // Compares band codes position by position, so the same bands in another order count as
    // different: codes 1, 2 against 2, 1 gives true.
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
    // A reply is dropped if it cannot be decoded, carries no start channel, or comes from a
    // receiver without a scan window. The test of decoded stands first because the next one
    // dereferences it.
    if (!decoded || decoded->startChannel >= kSpectrumNoStartChannel || window == m_receiverScan.end())
        return;
    // The receiver is announced before the points are computed, since SpectrumReplyPoints works
    // with the same services.
    if (m_services.spectrumPoints.forReceiver)
        m_services.spectrumPoints.forReceiver(address);
    // Points of level 0 add no peak. The graph is redrawn once after the loop, not per point.
    for (const SpectrumPoint& p : SpectrumReplyPoints(*decoded, window->second, scanInterval(), m_services.spectrumPoints))
        if (p.level != 0)
            m_model.availability.AddScanPeak(p.kHz, p.level);
    RedrawGraph();
}

// Drops the group choices and the step's mark, and has the assignments built anew the next time
// they are needed.
void CChannelPlanAdvisor::InvalidateStep8()
{
    m_model.groupChoices.clear();
    m_steps.SetMark(kAssignStep, false);
    m_model.step8Rebuild = true;
}

// Once step 7 has been entered its lists depend on the map, so both are renewed; before that a
// redraw is enough.
void CChannelPlanAdvisor::MapChanged()
{
    if (m_model.header().channelsFlag) {
        m_model.ComputeAvailabilityMap();
        m_model.step7Rebuild = true;
        m_pages->step7().RefreshGroupList();
    } else {
        RedrawGraph();
    }
}

void CChannelPlanAdvisor::commit(bool snapshot)
{
    m_model.CommitConfiguration(g_cpaConfig, snapshot);
}

// The message carries no data, so the receiver has to look at the stored configuration.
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
    // 2 is Cancel and keeps the window open; 0 is No and closes it with the stored configuration
    // untouched.
    if (answer == 2)
        return;
    if (answer == 0) {
        done(QDialog::Rejected);
        return;
    }
    if (ShowSaveMessageBox(QStringLiteral("    Would you save the current work file?"), kCaption, MsgButtonsYesNo) == 1)
        CpaSaveAs(m_model, this);
    // done() hides the dialog and sets its result; this function still runs to its end, so the
    // model can be committed afterwards. The result is Rejected even though the work was stored,
    // so a caller cannot tell the two cases apart by it.
    done(QDialog::Rejected);
    commit(true);
    notifyAnalyzer();
}

// An unchanged configuration closes with Rejected and stores nothing. Declining to save skips only
// the file: the work is still committed and the analyzer notified.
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
    if (answer != 2 && m_services.setRecommendedGpChDisplay)
        m_services.setRecommendedGpChDisplay(m_pages->step9().reflectRecommended());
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
    // Has to look at the flag and the group type before they are reset further down.
    if (h.channelsFlag && m_model.pages.groupType == 3) {
        h.userFrequencyCount = 0;
        m_model.nameBlock2 = {};
        m_model.userFrequencies.clear();
        m_model.userListChannels.clear();
        m_model.pages.userList.clear();
        m_model.pages.userListFileName.clear();
    }
    // Must precede SetMode, which sets the current step to 0 and would leave the old page showing.
    // It also precedes the clearing of the flags, because leaving the band step collects its ticks
    // once more.
    GoToStep(0);
    bandListDirty = true;
    m_pages->step1().SetModeSilently(0);
    SetMode(0);
    m_steps.SetMark(0, true);
    // Index 2 is missing because it is the heading.
    for (int s : {1, 3, 4, 5, 6, 7, 8})
        m_steps.SetMark(s, false);
    if (h.bandsFlag) {
        h.bandsFlag = 0;
        m_pages->step2().RefreshBandList();
    }
    h.tvFlag = 0;
    // Emptied before the list is refreshed, so that the collection below starts from the cleared
    // selection.
    m_model.selectedTvIndexes.clear();
    tvListDirty = true;
    m_pages->step3().RefreshTvList();
    m_model.CollectSelectedTvChannels();
    h.otherDeviceFlag = 0;
    otherListDirty = true;
    m_pages->step4().ResetList(true);
    h.scanFlag = 0;
    m_model.availability.ResetPeaks();
    m_pages->step5().RefreshReceiverList(false, true);
    h.stabilityFlag = 0;
    m_pages->step6().Reset();
    h.channelsFlag = 0;
    m_pages->step7().Reset();
    m_model.step8Rebuild = true;
    m_pages->step8().RefreshAssignments();
    RedrawGraph();
    m_next->setEnabled(true);
    // h refers to the header inside the parameter database, so this replaces it in place. The
    // region's values are then filled in again.
    h = CpaFileHeader();
    InitCpaFileHeader(h, static_cast<quint8>(g_location));
    ResetCpaConfiguration(static_cast<quint8>(g_location));
    if (m_services.setRecommendedGpChDisplay)
        m_services.setRecommendedGpChDisplay(false);
    notifyAnalyzer();
    // Makes the cleared header the new baseline, so clearing does not count as a header change on
    // Finish or Abort.
    m_model.TakeHeaderChecksum();
}

void CChannelPlanAdvisor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(38, 38, 38));
    // The bars between the areas are black; along the window's edge the face
    // shows, as on every dialog (theme::fillDialogClient).
    const QColor black(0, 0, 0);
    p.fillRect(184, 0, 4, h, black);
    p.fillRect(188, 234, 824, 4, black);
    p.fillRect(188, h - 50, 824, 4, black);
    // A QRect built from two points includes both corners, so each frame ends one pixel before its
    // neighbour: the left one stops at 183, the bar covers 184 to 187, and the right areas start
    // at 188.
    theme::drawFrame3d(p, QRect(QPoint(4, 4), QPoint(183, h - 5)));
    theme::drawFrame3d(p, QRect(QPoint(188, 4), QPoint(w - 5, kPageTop - 5)));
    theme::drawFrame3d(p, QRect(QPoint(188, kPageTop), QPoint(w - 5, h - 51)));
    theme::drawFrame3d(p, QRect(QPoint(188, h - 46), QPoint(w - 5, h - 5)));
}
