#pragma once
// Saving a file without risking the one it replaces: the bytes go to a
// temporary file in the same folder, which is renamed over the target only
// when every byte was written. The file is readable by its owner only, since
// settings files carry encryption passwords in the clear.
#include <QString>

#include <functional>

class QIODevice;

// False when the temporary file cannot be made, `write` fails or the rename
// fails; the target is then as it was.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
