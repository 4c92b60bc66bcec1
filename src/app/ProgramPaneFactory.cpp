/*
 * Builds the main window's pane widgets and connects them to the frame. CreatePane finds the frame
 * through the parent's top-level window and picks the widget by pane id; an id it does not handle
 * gets a blank QWidget, as do the panes that cannot work without a frame. The device list reaches
 * the program through FrameDeviceListHost, the analyzer through a context of values and callbacks.
 * Single-setting runs pass mode, target and the receiver's scratch records in globals, which must
 * be set before the view opens.
 */
#include "app/ProgramPaneFactory.h"

#include "app/MainFrame.h"
#include "config/Config.h"
#include "app/PaneIds.h"
#include "app/PropertyWindowHost.h"
#include "app/ShellMessages.h"
#include "app/ShellGlobals.h"
#include "app/SimpleStatusViewFrame.h"
#include "app/StatusViewerWindow.h"
#include "devices/DeviceListHost.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/TreeDeviceForm.h"
#include "files/SettingsFileRecords.h"
#include "fileviews/SingleSettingGlobals.h"
#include "loadsettings/LoadRun.h"
#include "model/DataManager.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPartners.h"
#include "status/StatusViewForm.h"
#include "proplist/SetTblSettingChange.h"
#include "chplan/SpectrumReply.h"
#include "model/ChannelPlanTree.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "model/GpChDisplaySetting.h"
#include "app/FrameMessageLogHost.h"
#include "app/RecorderPaneFrame.h"
#include "proplist/SettingTableForm.h"
#include "status/MessageFrame.h"

#include <QPointer>

namespace {

// The device list's view of the frame that made it.
class FrameDeviceListHost final : public DeviceListHost {
public:
    explicit FrameDeviceListHost(CMainFrame& frame) : m_frame(frame) {}
    DeviceFrame& Frame() const override { return m_frame.devices(); }
    platform::Handle PropertyListWnd() const override { return m_frame.paneServices().GetPropertyListWnd(); }
    SelectionFeed* Selection() const override { return &m_frame.panes().channelFeed().selection(); }
    platform::Handle SpectrumAnalyzerWnd() const override
    {
        return m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer);
    }
    platform::Handle SimpleStatusViewWnd() const override
    {
        // The form's handle is wanted, not the pane's own; without the pane there is none to give.
        const SimpleStatusViewPane* view = m_frame.paneServices().SimpleStatusView();
        return view ? view->FormHandle() : platform::kNoHandle;
    }
    // Null when there is no status viewer or it does not implement StatusPageTarget, so callers
    // must check the result.
    StatusPageTarget* StatusPages() const override { return dynamic_cast<StatusPageTarget*>(m_frame.GetStatusViewer()); }
    bool IsLoadingSettings() const override { return g_loadingSettings != 0; }
    void OnOnlineMonitoring() override { m_frame.devices().OnOnlineMonitoring(); }
    platform::Handle AlertViewerWnd() const override { return m_frame.paneServices().GetAlertViewerWnd(); }
    bool IsReceiverScanning(std::uint32_t address) const override
    {
        // A missing pane, or one that is not an analyzer, casts to null and so counts as not
        // scanning.
        const auto* analyzer = dynamic_cast<const SpectrumAnalyzerPane*>(m_frame.paneWindow(pane::SpectrumAnalyzer));
        return analyzer && analyzer->IsReceiverScanning(address);
    }
    void AddNewDevice() override { m_frame.online().AddNewDevice(); }
    void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) override
    {
        m_frame.statusShell().SetOpenPopupMenu(menu, owner);
    }
    // The single-setting view of the request's kind; a load reads the file
    // into scratch records first, which live only while the view runs.
    void RunSingleSettings(const SingleSettingRequest& request) override
    {
        // Mode and target are globals, so they are set before any file or view call below. The
        // channel is written only for a transmitter; for the other kinds it still holds what an
        // earlier run left.
        g_singleSettingMode = request.load ? kSingleSettingLoad : kSingleSettingSave;
        g_loadTargetAddress = int(request.address);
        if (request.kind == SingleSettingRequest::Transmitter)
            g_loadTargetChannel = request.channel;
        const int rack = request.standAlone ? 1 : 0;
        // Cleared before every run, so that a save, or a load whose file is not opened, leaves no
        // pointer to records of an earlier run.
        g_singleScratchReceiver = nullptr;
        g_singleScratchCh1 = g_singleScratchCh2 = nullptr;
        switch (request.kind) {
        case SingleSettingRequest::BaseUnit: {
            if (!request.load) {
                m_frame.singleSettings().RunSingleSettingViewZQ(nullptr);
                return;
            }
            // The base unit's record goes to the view as an argument, not through the scratch
            // globals; null in its place, as in the save above, means there is no loaded record.
            // It is initialised before the file is read, and the view is skipped when the open
            // fails.
            BaseUnitRecord unit;
            InitBaseUnitRecord(unit);
            ZqFileRecord file{};
            if (m_frame.singleSettings().OpenSingleSettingFileZQ(unit, file))
                m_frame.singleSettings().RunSingleSettingViewZQ(&unit);
            return;
        }
        case SingleSettingRequest::Receiver: {
            if (!request.load) {
                m_frame.singleSettings().RunSingleSettingView(rack);
                return;
            }
            ReceiverRecord receiver;
            InitReceiverRecord(receiver);
            ChannelRecord ch1, ch2;
            if (!m_frame.singleSettings().OpenSingleSettingFileReceiver(ch1, ch2, receiver))
                return;
            // The view takes no record arguments, so the three loaded records are published here,
            // and only after the file was read. They are locals of this case: the pointers hold
            // only until it ends.
            g_singleScratchReceiver = &receiver;
            g_singleScratchCh1 = &ch1;
            g_singleScratchCh2 = &ch2;
            m_frame.singleSettings().RunSingleSettingView(rack);
            // Must follow the view at once, because the records are destroyed on return and the
            // globals would be left dangling.
            g_singleScratchReceiver = nullptr;
            g_singleScratchCh1 = g_singleScratchCh2 = nullptr;
            return;
        }
        // Takes the transmitter and any kind without a case of its own. As with the base unit, the
        // record travels as an argument and null stands for a save.
        default: {
            if (!request.load) {
                m_frame.singleSettings().RunSingleSettingViewTransmitter(rack, nullptr);
                return;
            }
            ChannelRecord channel;
            if (m_frame.singleSettings().OpenSingleSettingFileTransmitter(channel))
                m_frame.singleSettings().RunSingleSettingViewTransmitter(rack, &channel);
            return;
        }
        }
    }
    void SearchDevices() override { platform::sendMessage(m_frame.handle(), WM_SEARCH_DEVICES); }
    void OpenPropertyWindow(const DevicePropertyRequest& r) override
    {
        ReceiverPropertyRequest request;
        request.title = r.title;
        request.address = r.address;
        request.ch1Caption = r.ch1Caption;
        request.ch2Caption = r.ch2Caption;
        request.ch1Id = r.ch1Id;
        request.ch2Id = r.ch2Id;
        // Any first page other than Ch1 or Ch2 opens the window at page 0.
        request.firstPage = r.firstPage == DevicePropertyRequest::Ch1   ? CQKVProPertyDlg::kPageCh1
                            : r.firstPage == DevicePropertyRequest::Ch2 ? CQKVProPertyDlg::kPageCh2
                                                                        : 0;
        // The channel panes start from the "All tuners" rows' peaks.
        const auto* viewer = dynamic_cast<const CStatusViewForm*>(m_frame.GetStatusViewer());
        // Peaks are passed on only as a pair. With a negative first id the search is skipped, and
        // if the rows hold channel 4 but not channel 5, a request for 4 and 5 leaves peaksGiven
        // unset and copies neither value.
        if (const CQKBBaseForm* all = viewer ? viewer->GetAllTunersPage() : nullptr; all && r.ch1Id >= 0) {
            const CQKBForm* row1 = all->FindRowByChannel(r.ch1Id);
            const CQKBForm* row2 = all->FindRowByChannel(r.ch2Id);
            if (row1 && row2) {
                request.peaksGiven = true;
                request.ch1Peak = row1->meters().afPeak();
                request.ch2Peak = row2->meters().afPeak();
            }
        }
        RunReceiverPropertyWindow(m_frame, request);
    }
    int PropertyListRowOf(std::int32_t channelId) const override
    {
        return m_frame.paneServices().PropertyListRowOf(channelId);
    }

private:
    CMainFrame& m_frame;
};

// The pane owns its host, which outlives the pane's own destruction.
struct HostHolder {
    explicit HostHolder(CMainFrame& frame) : m_frameHost(frame) {}
    FrameDeviceListHost m_frameHost;
};

// The order of the bases matters: HostHolder comes first, so the host is built before the form
// receives a reference to it and is destroyed after the form. Swapping them would hand the form a
// host that does not exist yet.
class DeviceListForm final : private HostHolder, public CTreeDeviceForm {
public:
    DeviceListForm(CMainFrame& frame, QWidget* parent) : HostHolder(frame), CTreeDeviceForm(m_frameHost, parent) {}
};

// The analyzer form as the frame sees its pane.
class AnalyzerPane final : public CSpectrumAnalyzerForm, public SpectrumAnalyzerPane {
public:
    AnalyzerPane(SpectrumAnalyzerContext context, QWidget* parent)
        : CSpectrumAnalyzerForm(std::move(context), parent)
    {
    }
    // The form and the pane interface share this name, so the call is qualified to reach the
    // form's version; unqualified it would call this override again. The same holds for the other
    // qualified calls in this class.
    bool IsScanParameterVisible() const override { return CSpectrumAnalyzerForm::IsScanParameterVisible(); }
    bool IsReceiverScanning(std::uint32_t address) const override
    {
        return CSpectrumAnalyzerForm::IsReceiverScanning(address);
    }
    void PauseScan(bool pause) override { CSpectrumAnalyzerForm::PauseScan(pause); }
    void ResumeScan() override { CSpectrumAnalyzerForm::ResumeScan(); }
    bool IsScanning() const override { return scanning(); }
    void SpectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) override
    {
        OnSpectrumData(packet, address);
    }
    void SetOnScreen(bool onScreen) override { CSpectrumAnalyzerForm::SetOnScreen(onScreen); }
};

// Gathers what the analyzer needs. The pointers, paths and region are copied once, when the pane
// is made, while the callbacks hold the frame by reference and ask it anew at each call, so the
// frame must outlive the pane.
SpectrumAnalyzerContext analyzerContext(CMainFrame& frame)
{
    SpectrumAnalyzerContext context;
    context.frame = &frame.devices();
    context.presets = frame.channelPlan().GetCpaPresetDatabase();
    context.tree = frame.GetChannelPlan();
    // Stays null when there is no data manager yet, since the host is reached through it.
    context.host = frame.devices().GetDataManager() ? &frame.devices().GetDataManager()->host() : nullptr;
    context.settings.programFolder = frame.folders().programFolder();
    context.settings.targetDbPath = g_cpaTargetDbPath;
    context.settings.tvChannelDbPath = g_cpaTvChannelDbPath;
    context.settings.scanDbPath = g_cpaScanDbPath;
    context.settings.location = g_location;
    context.spectrumPoints = [&frame](std::span<const std::uint8_t> packet, std::uint32_t address, std::uint8_t band,
                                      std::uint8_t group, int requested, int interval) {
        std::vector<ScanTracePoint> out;
        const auto decoded = DecodeSpectrumReply(packet);
        ChannelPlanTree* plan = frame.GetChannelPlan();
        const CDataManager* data = frame.devices().GetDataManager();
        // An undecodable packet, a missing plan or data manager, or a start channel at or above
        // the no-start marker gives an empty trace, not an error.
        if (!decoded || !plan || !data || decoded->startChannel >= kSpectrumNoStartChannel)
            return out;
        const SpectrumPointSource source = PlanSpectrumPoints(*plan, *data);
        // The source is told the receiver before the points are worked out, because
        // SpectrumReplyPoints gets the source but not the address. The callback is optional, hence
        // the test.
        if (source.forReceiver)
            source.forReceiver(address);
        for (const SpectrumPoint& p : SpectrumReplyPoints(*decoded, {band, group, requested}, interval, source))
            out.push_back({p.kHz, p.level});
        return out;
    };
    context.scanFolder = [&frame] { return frame.folders().GetScanDataFolder(); };
    context.setScanFolder = [&frame](const QString& folder) { frame.folders().SetScanDataFolder(folder); };
    context.recommendedChanged = [&frame] {
        if (GpChDisplaySetting* display = frame.channelPlan().GetGpChDisplaySet())
            display->RebuildRecommendedSets();
    };
    return context;
}

} // namespace

platform::Handle handleOf(QWidget* window)
{
    // A cross-cast: QWidget and MessageTarget are separate bases, so only the dynamic type tells
    // whether the window takes messages. A null window also ends up as kNoHandle.
    auto* target = dynamic_cast<platform::MessageTarget*>(window);
    return target ? target->handle() : platform::kNoHandle;
}

QWidget* ProgramPaneFactory::CreatePane(int paneId, QWidget* parent)
{
    // Null when there is no parent or its top-level window is not the main frame, so the parent
    // must already sit inside the frame when a pane is made.
    auto* frame = parent ? dynamic_cast<CMainFrame*>(parent->window()) : nullptr;
    switch (paneId) {
    case pane::ZuRadavOrevize:
    case pane::ReDodevEduvadad:
        return new RecorderPaneFrame(frame, paneId == pane::ZuRadavOrevize ? 1 : 0, parent);
    case pane::MessageLog: {
        // The log is built with a reference to the host and only then takes ownership. Moving the
        // unique_ptr does not move the host itself, so the reference stays valid.
        auto host = std::make_unique<FrameMessageLogHost>(FrameMessageLogHost::frameOf(parent));
        auto* log = new CMessageFrame(*host, parent);
        log->adoptHost(std::move(host));
        return log;
    }
    case pane::PropertyList:
        // Works without a frame too, on an empty context.
        return new CSettingTableForm(frame ? frame->paneServices().propertyListContext() : PropertyListContext{},
                                     parent);
    default: break;
    }
    // The other panes work on the frame's services.
    if (!frame)
        return new QWidget(parent);
    if (paneId == pane::DeviceList)
        return new DeviceListForm(*frame, parent);
    if (paneId == pane::SimpleStatusViewer)
        return new CSimpleStatusViewFrame(*frame, parent);
    if (paneId == pane::SpectrumAnalyzer) {
        auto* analyzer = new AnalyzerPane(analyzerContext(*frame), parent);
        // The recommended GP/CH are the adviser's channels the analyzer keeps.
        if (GpChDisplaySetting* display = frame->channelPlan().GetGpChDisplaySet())
            display->setRecommendedListProvider([pane = QPointer<AnalyzerPane>(analyzer)] {
                // The provider can be called after the pane is gone. The QPointer is null by then,
                // and an empty list is returned instead of reading a deleted pane.
                return pane ? pane->parameters().adviserChannels : GpChDisplaySetting::RecommendedList();
            });
        return analyzer;
    }
    return new QWidget(parent);
}

QWidget* ProgramPaneFactory::CreateStatusViewer(QWidget* parent)
{
    // The client view is made by the frame, as its child.
    auto* frame = qobject_cast<CMainFrame*>(parent ? parent->window() : nullptr);
    // Outside a main frame a blank widget stands in, so the caller gets a widget either way.
    return frame ? static_cast<QWidget*>(new StatusViewerWindow(*frame, parent)) : new QWidget(parent);
}

QWidget* ProgramPaneFactory::CreateSettingChangeProgress(QWidget* parent)
{
    // The frame only sends it records (reading a settings file): the first one shows it.
    auto* dialog = new CSetTblSettingChange(parent);
    dialog->SetAutoShow(true);
    return dialog;
}
