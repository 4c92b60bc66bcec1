// Single-device files: the frame's writers and openers over the file code.
#include "app/MainFrame.h"

#include "app/ShellGlobals.h"
#include "files/SingleSettingFile.h"
#include "files/SingleSettingFileOpen.h"
#include "files/SingleSettingView.h"
#include "files/SingleSettingViewHost.h"
#include "files/SingleSettingViewTransmitter.h"
#include "files/SingleSettingViewZQ.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "loadsettings/LoadSettings.h"
#include "model/DataManager.h"

bool CMainFrame::WriteSingleSettingFileReceiver(QIODevice& file, std::uint32_t address)
{
    // The custom blocks are read from the databases meanwhile: no command may change them.
    const bool lock = g_customPlanActive != 0;
    if (lock)
        setEnabled(false);
    // The result is kept in a variable so that the frame is enabled again after a failed write as
    // well as a good one. The early part of the function disables the whole window, so returning
    // directly from here would leave it unusable.
    const bool written = WriteSingleReceiverFile(file, *GetDataManager(), address, g_programVersion);
    if (lock)
        setEnabled(true);
    return written;
}

bool CMainFrame::WriteSingleSettingFileZQ(QIODevice& file)
{
    // No address is passed in: the base unit is the one g_loadTargetAddress names, so that global
    // must be set before the call.
    return WriteSingleBaseUnitFile(file, *GetDataManager(), std::uint32_t(g_loadTargetAddress), g_programVersion);
}

bool CMainFrame::WriteSingleSettingFileTransmitter(QIODevice& file, std::uint32_t address, int selector, bool defaults)
{
    return WriteSingleTransmitterFile(file, *GetDataManager(), address, selector, defaults, g_programVersion);
}

namespace {

// Bundles what the file openers need from the frame. The callbacks hold references to the frame
// and to name, so both must outlive the context; the callers pass the member
// m_singleSettingFileName, which lives as long as the frame.
SingleFileOpenContext openContext(CMainFrame& frame, QString& name)
{
    SingleFileOpenContext context;
    context.data = frame.GetDataManager();
    context.parent = &frame;
    context.propertyList = frame.GetPropertyListWnd();
    context.ensureSettingFileFolder = [&frame] { frame.EnsureSettingFileFolder(); };
    context.setSingleSettingFileName = [&name](const QString& n) { name = n; };
    context.redrawPropertyList = [&frame] {
        // The pane is looked up when the callback runs, not when the context is made, so a
        // property list closed in between is simply skipped.
        if (QWidget* list = frame.paneWindow(pane::PropertyList))
            list->update();
    };
    return context;
}

} // namespace

bool CMainFrame::OpenSingleSettingFileReceiver(ChannelRecord& ch1, ChannelRecord& ch2, ReceiverRecord& receiver)
{
    // The leading :: picks the free function. Without it the name would resolve to this member,
    // which hides the free one and takes other arguments.
    return ::OpenSingleSettingFileReceiver(openContext(*this, m_singleSettingFileName), ch1, ch2, receiver);
}

bool CMainFrame::OpenSingleSettingFileZQ(BaseUnitRecord& baseUnit, ZqFileRecord& scratch)
{
    return ::OpenSingleSettingFileZQ(openContext(*this, m_singleSettingFileName), baseUnit, scratch);
}

bool CMainFrame::OpenSingleSettingFileTransmitter(ChannelRecord& channel)
{
    return ::OpenSingleSettingFileTransmitter(openContext(*this, m_singleSettingFileName), channel);
}

// ---- The single-setting views ---------------------------------------------------------

namespace {

// Lets the single-setting views work without knowing the main frame. File writes go back through
// the frame's own writers, so a receiver file gets the same window lock as elsewhere, while the
// load mode and loading flag go straight into the shell globals that other frame code reads.
class FrameSingleSettingHost final : public SingleSettingViewHost {
public:
    explicit FrameSingleSettingHost(CMainFrame& frame) : m_frame(frame), m_load(frame.MakeLoadServices()) {}
    LoadSettingsFrame& loadFrame() override { return *m_load; }
    void setLoadMode(int mode) override { g_loadMode = mode; }
    void setLoadingSettings(bool loading) override { g_loadingSettings = loading ? 1 : 0; }
    DeviceDefinitions* definitions() override { return m_frame.GetDefinitions(); }
    bool writeReceiverFile(QIODevice& file, std::uint32_t address) override
    {
        return m_frame.WriteSingleSettingFileReceiver(file, address);
    }
    bool writeBaseUnitFile(QIODevice& file) override { return m_frame.WriteSingleSettingFileZQ(file); }
    bool writeTransmitterFile(QIODevice& file, std::uint32_t address, int selector, bool defaults) override
    {
        return m_frame.WriteSingleSettingFileTransmitter(file, address, selector, defaults);
    }
    void pauseAnalyzerScan(bool pause) override
    {
        // The scan is left alone when the analyzer pane is absent, so a view can pause and resume
        // without checking for it.
        auto* analyzer = dynamic_cast<SpectrumAnalyzerPane*>(m_frame.paneWindow(pane::SpectrumAnalyzer));
        if (!analyzer)
            return;
        if (pause)
            analyzer->PauseScan(true);
        else
            analyzer->ResumeScan();
    }

private:
    CMainFrame& m_frame;
    // Owned by the host: references handed out by loadFrame() are valid only as long as the host
    // is.
    std::unique_ptr<LoadSettingsFrame> m_load;
};

} // namespace

int CMainFrame::RunSingleSettingView(int rack)
{
    // The host is declared before the view because locals are destroyed in reverse order, so it is
    // still there while the view is torn down. Each run gets a new host and with it its own load
    // services, which end when the function returns. The two functions below depend on the same
    // order.
    FrameSingleSettingHost host(*this);
    CSingleSettingView view(host, rack, this);
    return view.Run();
}

int CMainFrame::RunSingleSettingViewZQ(BaseUnitRecord* loaded)
{
    FrameSingleSettingHost host(*this);
    CSingleSettingViewZQ view(host, loaded, this);
    return view.Run();
}

int CMainFrame::RunSingleSettingViewTransmitter(int rack, ChannelRecord* scratch)
{
    FrameSingleSettingHost host(*this);
    CSingleSettingViewTransmitter view(host, rack, scratch, this);
    return view.Run();
}
