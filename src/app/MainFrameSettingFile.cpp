#include "app/MainFrame.h"

#include "app/ShellGlobals.h"
#include "files/SettingsFileWriter.h"

#include <cstring>

bool CMainFrame::WriteSettingFile(QIODevice& file)
{
    SettingsFileSources sources;
    sources.pageName = [this](int page) { return GetStatusPageName(page); };
    sources.loadMode = g_loadMode;
    std::memcpy(sources.programVersion, g_programVersion, sizeof sources.programVersion);
    // The custom blocks are read from the databases meanwhile: no command may change them.
    const bool lock = g_customPlanActive != 0;
    if (lock)
        setEnabled(false);
    const bool written = SettingsFileWriter(*GetDataManager(), std::move(sources)).Write(file);
    if (lock)
        setEnabled(true);
    return written;
}
