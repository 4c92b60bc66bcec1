#pragma once
// The one way the program opens a file to read it: only a regular file (never
// a pipe, a device or a folder, which could block or never end) and only up
// to the size its reader gives, checked before a byte is read. And the one
// switch that makes a write past the process's file-size limit fail like a
// full disk instead of ending the program.
#include <QFile>
#include <QString>

namespace platform {

enum class OpenCheck {
    Opened,
    CannotOpen, // missing, no permission
    NotAFile,   // a pipe, a device, a folder
    TooLarge,   // larger than the reader's cap
};

// Opens `file` on `path` read-only when it is a regular file of at most
// `maxBytes`; otherwise `file` stays closed and `why`, when given, says why
// in a few words ("No such file or directory", "not a regular file").
// Never blocks. The file is opened on the descriptor that was checked, so it
// has no fileName() once open.
OpenCheck openForReading(QFile& file, const QString& path, qint64 maxBytes, QString* why = nullptr);

// The same checks for a reader that opens the file itself (SQLite, QSettings):
// Opened when `path` is a regular file of at most `maxBytes`, nothing is
// opened; `why` as for openForReading.
OpenCheck checkFileToRead(const QString& path, qint64 maxBytes, QString* why = nullptr);

// SIGXFSZ is ignored, so a write past RLIMIT_FSIZE fails with EFBIG and the
// writer reports it. Called once at program start.
void ignoreFileSizeLimitSignal();

} // namespace platform
