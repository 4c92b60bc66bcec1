#pragma once
// The two files no reader may hang or stall on, in place of the file it
// expects: a named pipe (an open of it waits for a writer for ever) and a
// sparse file of 1 GB. A watchdog thread plays the pipe's writer, so a reader
// that opens the pipe is released and reported instead of hanging the suite.
#include <QByteArray>
#include <QString>

#include <functional>

struct HostileRead {
    bool pipeOpened = false; // the reader opened the pipe (and would have waited)
    qint64 bytesRead = 0;    // read by the whole process meanwhile
};

// Makes a named pipe at `path` and runs `read`.
HostileRead readPipe(const QString& path, const std::function<void()>& read);
// Makes a 1 GB sparse file at `path` starting with `head` and runs `read`.
HostileRead readHugeFile(const QString& path, const QByteArray& head, const std::function<void()>& read);

// Both, each checked to be refused unopened and unread; `read` runs the
// program's reader on the path and must see its refusal (its own checks).
void expectHostileFilesRefused(const QString& path, const QByteArray& head, const std::function<void()>& read);
