#pragma once
// The one way the program writes a file: the bytes go to a temporary file in
// the same folder, every write and the final flush are checked, and only then
// is it renamed over the old file. Any failure (a full disk, a folder that
// may not be written) removes the temporary file and leaves the old one byte
// for byte as it was. A symbolic link is written through to the regular file
// it leads to; a path or link that leads to anything else (a device, a pipe,
// a socket, a folder) is refused and left as it is.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace platform {

struct SaveOptions {
    // Permissions of the new file; unset keeps those of the file it replaces
    // (a new file gets the usual ones).
    std::optional<QFileDevice::Permissions> permissions;
};

// True when `write` succeeded and the whole file is in place. On failure
// `error`, when given, is a sentence for the user that names the file and
// says why ("Cannot save \"<path>\": No space left on device").
bool saveFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr,
              const SaveOptions& options = {});
bool saveFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
              const SaveOptions& options = {});

// "Cannot save \"<path>\": <why>", the text of every failed save.
QString saveFailureText(const QString& path, const QString& why);

// Owner read and write only: for files that hold passwords or their hashes.
QFileDevice::Permissions ownerOnlyPermissions();

} // namespace platform
