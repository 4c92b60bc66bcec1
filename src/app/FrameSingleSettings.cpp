// Single-device files: the frame's writers and openers over the file code.
#include "app/FrameSingleSettings.h"

#include "app/FrameLoadCommands.h"
#include "app/MainFrame.h"

#include "app/ShellGlobals.h"
#include "files/SingleSettingFile.h"
#include "fileviews/SingleSettingFileOpen.h"
#include "fileviews/SingleSettingView.h"
#include "fileviews/SingleSettingViewHost.h"
#include "fileviews/SingleSettingViewTransmitter.h"
#include "fileviews/SingleSettingViewZQ.h"
#include "loadsettings/LoadDialogLauncher.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DataManager.h"

// Connects the frame to the single-device files: writers that add the data manager and program
// version, openers that share one context, and modal views that reach the frame through a host
// object. A view's save request goes to the host, which calls back into the writers here, so both
// routes write the same way. The receiver writer disables the frame while a custom plan is active
// and enables it again whatever the result. The openers share m_singleSettingFileName, which the
// context's callback can set.
bool FrameSingleSettings::WriteSingleSettingFileReceiver(QIODevice& file, std::uint32_t address)
{
    // The custom blocks are read from the databases meanwhile: no command may change them.
    const bool lock = g_customPlanActive != 0;
    if (lock)
        m_frame.setEnabled(false);
    const bool written = WriteSingleReceiverFile(file, *m_frame.devices().GetDataManager(), address, g_programVersion);
    if (lock)
        m_frame.setEnabled(true);
    return written;
}

bool FrameSingleSettings::WriteSingleSettingFileZQ(QIODevice& file)
{
    // The address comes from g_loadTargetAddress instead of a parameter, so it must be set before
    // the call.
    return WriteSingleBaseUnitFile(file, *m_frame.devices().GetDataManager(), std::uint32_t(g_loadTargetAddress),
                                   g_programVersion);
}

bool FrameSingleSettings::WriteSingleSettingFileTransmitter(QIODevice& file, std::uint32_t address, int selector, bool defaults)
{
    return WriteSingleTransmitterFile(file, *m_frame.devices().GetDataManager(), address, selector, defaults,
                                      g_programVersion);
}

namespace {

// The callbacks hold references to the frame and to name, so both must outlive the context. The
// openers below pass it as a temporary for one call.
SingleFileOpenContext openContext(CMainFrame& frame, QString& name)
{
    SingleFileOpenContext context;
    context.data = frame.devices().GetDataManager();
    context.parent = &frame;
    context.propertyList = frame.paneServices().GetPropertyListWnd();
    context.ensureSettingFileFolder = [&frame] { frame.folders().EnsureSettingFileFolder(); };
    context.setSingleSettingFileName = [&name](const QString& n) { name = n; };
    context.redrawPropertyList = [&frame] {
        // Looked up at each call, so a property list that is gone is skipped.
        if (QWidget* list = frame.paneWindow(pane::PropertyList))
            list->update();
    };
    return context;
}

} // namespace

bool FrameSingleSettings::OpenSingleSettingFileReceiver(ChannelRecord& ch1, ChannelRecord& ch2, ReceiverRecord& receiver)
{
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::OpenSingleSettingFileReceiver(openContext(m_frame, m_singleSettingFileName), ch1, ch2, receiver);
}

bool FrameSingleSettings::OpenSingleSettingFileZQ(BaseUnitRecord& baseUnit, ZqFileRecord& scratch)
{
    return ::OpenSingleSettingFileZQ(openContext(m_frame, m_singleSettingFileName), baseUnit, scratch);
}

bool FrameSingleSettings::OpenSingleSettingFileTransmitter(ChannelRecord& channel)
{
    return ::OpenSingleSettingFileTransmitter(openContext(m_frame, m_singleSettingFileName), channel);
}

// ---- The single-setting views ---------------------------------------------------------

namespace {

// Gives the single-setting views their access to the frame: load mode, file writers, analyzer
// scan. Each Run method creates its own, so the load services live as long as one view.
class FrameSingleSettingHost final : public SingleSettingViewHost {
public:
    explicit FrameSingleSettingHost(CMainFrame& frame) : m_frame(frame), m_load(frame.loads().MakeLoadServices()) {}
    LoadSettingsFrame& loadFrame() override { return *m_load; }
    LoadLauncher& loadLauncher() override { return m_launcher; }
    void setLoadMode(int mode) override { g_loadMode = mode; }
    void setLoadingSettings(bool loading) override { g_loadingSettings = loading ? 1 : 0; }
    DeviceDefinitions* definitions() override { return m_frame.devices().GetDefinitions(); }
    bool writeReceiverFile(QIODevice& file, std::uint32_t address) override
    {
        return m_frame.singleSettings().WriteSingleSettingFileReceiver(file, address);
    }
    bool writeBaseUnitFile(QIODevice& file) override { return m_frame.singleSettings().WriteSingleSettingFileZQ(file); }
    bool writeTransmitterFile(QIODevice& file, std::uint32_t address, int selector, bool defaults) override
    {
        return m_frame.singleSettings().WriteSingleSettingFileTransmitter(file, address, selector, defaults);
    }
    void pauseAnalyzerScan(bool pause) override
    {
        auto* analyzer = dynamic_cast<SpectrumAnalyzerPane*>(m_frame.paneWindow(pane::SpectrumAnalyzer));
        // Without an analyzer pane there is no scan to hold, and the request is dropped.
        if (!analyzer)
            return;
        if (pause)
            analyzer->PauseScan(true);
        else
            analyzer->ResumeScan();
    }

private:
    CMainFrame& m_frame;
    // Must stay declared before m_launcher, whose initializer dereferences it. Members are built
    // in declaration order, so swapping them would use an unset pointer; on destruction the
    // launcher goes first.
    std::unique_ptr<LoadSettingsFrame> m_load;
    LoadDialogLauncher m_launcher{*m_load};
};

} // namespace

int FrameSingleSettings::RunSingleSettingView(int rack)
{
    // Declared before the view because the view uses it; locals are destroyed in reverse order, so
    // the host is still there when the view goes.
    FrameSingleSettingHost host(m_frame);
    CSingleSettingView view(host, rack, &m_frame);
    return view.Run();
}

int FrameSingleSettings::RunSingleSettingViewZQ(BaseUnitRecord* loaded)
{
    FrameSingleSettingHost host(m_frame);
    CSingleSettingViewZQ view(host, loaded, &m_frame);
    return view.Run();
}

int FrameSingleSettings::RunSingleSettingViewTransmitter(int rack, ChannelRecord* scratch)
{
    FrameSingleSettingHost host(m_frame);
    CSingleSettingViewTransmitter view(host, rack, scratch, &m_frame);
    return view.Run();
}
