/*
 * Passes the caller's write function to platform::saveFile and asks for owner-only permissions.
 */
#include "files/SettingsFileSave.h"

#include "platform/SaveFile.h"

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    return platform::saveFile(path, write, error, platform::SaveOptions{platform::ownerOnlyPermissions()});
}
