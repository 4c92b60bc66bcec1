#pragma once
// Saving a settings file without risking the one it replaces
// (platform::saveFile). The file is readable by its owner only, since
// settings files carry encryption passwords in the clear.
#include <QString>

#include <functional>

class QIODevice;

// False when the temporary file cannot be made, `write` fails, the disk is
// full or the rename fails; the target is then as it was, and `error` names
// it and says why.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                        QString* error = nullptr);
