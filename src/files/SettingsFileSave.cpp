#include "files/SettingsFileSave.h"

#include <QSaveFile>

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
