// Single-device files: the frame's writers and openers over the file code.
#include "app/MainFrame.h"

#include "app/ShellGlobals.h"
#include "files/SingleSettingFile.h"
#include "files/SingleSettingFileOpen.h"
#include "loadsettings/LoadSettings.h"
#include "model/DataManager.h"

bool CMainFrame::WriteSingleSettingFileReceiver(QIODevice& file, std::uint32_t address)
{
    // The custom blocks are read from the databases meanwhile: no command may change them.
    const bool lock = g_customPlanActive != 0;
    if (lock)
        setEnabled(false);
    const bool written = WriteSingleReceiverFile(file, *GetDataManager(), address, g_programVersion);
    if (lock)
        setEnabled(true);
    return written;
}

bool CMainFrame::WriteSingleSettingFileZQ(QIODevice& file)
{
    return WriteSingleBaseUnitFile(file, *GetDataManager(), std::uint32_t(g_loadTargetAddress), g_programVersion);
}

bool CMainFrame::WriteSingleSettingFileTransmitter(QIODevice& file, std::uint32_t address, int selector, bool defaults)
{
    return WriteSingleTransmitterFile(file, *GetDataManager(), address, selector, defaults, g_programVersion);
}

namespace {

SingleFileOpenContext openContext(CMainFrame& frame, QString& name)
{
    SingleFileOpenContext context;
    context.data = frame.GetDataManager();
    context.parent = &frame;
    context.propertyList = frame.GetPropertyListWnd();
    context.ensureSettingFileFolder = [&frame] { frame.EnsureSettingFileFolder(); };
    context.setSingleSettingFileName = [&name](const QString& n) { name = n; };
    return context;
}

} // namespace

bool CMainFrame::OpenSingleSettingFileReceiver(ChannelRecord& ch1, ChannelRecord& ch2, ReceiverRecord& receiver)
{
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
