/*
 * Works out the program's folders once at construction; only the settings folder is created on
 * disk here, on request.
 */
#include "app/FrameFolders.h"

#include "platform/Paths.h"

#include <QDir>

FrameFolders::FrameFolders()
    : m_programFolder(platform::programFolder())
{
    const QString documents = platform::documentsFolder();
    m_messageLogFolder = documents + QStringLiteral("/Dezodazizevedar/MSG_LOG");
    m_scanDataFolder = documents + QStringLiteral("/Dezodazizevedar/Scan_data_File");
}

QString FrameFolders::EnsureSettingFileFolder()
{
    const QString product = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar");
    const QString folder = product + QStringLiteral("/Setting_File");
    // Compares paths, not the disk: after SetSettingFileFolder chose another folder, this call
    // goes back to the standard one.
    if (m_settingFileFolder != folder) {
        // Failures are not reported here: the file dialogs open elsewhere then.
        QDir().mkpath(folder);
        m_settingFileFolder = folder;
    }
    return m_settingFileFolder;
}
