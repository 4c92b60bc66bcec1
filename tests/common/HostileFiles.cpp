#include "common/HostileFiles.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kHugeBytes = qint64(1) << 30;
// Header reads and the like; far below the 1 GB a stalled reader takes in.
constexpr qint64 kReadAllowance = 1024 * 1024;

// Bytes this process has read so far, from /proc/self/io.
qint64 bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

HostileRead measured(const std::function<void()>& read)
{
    HostileRead result;
    const qint64 before = bytesReadSoFar();
    read();
    result.bytesRead = bytesReadSoFar() - before;
    return result;
}

} // namespace

HostileRead readPipe(const QString& path, const std::function<void()>& read)
{
    const QByteArray name = QFile::encodeName(path);
    QFile::remove(path);
    if (::mkfifo(name.constData(), 0600) != 0) {
        ADD_FAILURE() << "cannot make a pipe at " << path.toStdString();
        return {};
    }
    std::atomic<bool> done{false};
    std::atomic<bool> opened{false};
    // A non-blocking open of a pipe for writing succeeds only while a reader
    // has it open (or waits in its open): that reader is caught and released.
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                // Only while it is still the pipe: a save may have put a file there.
                struct stat st {};
                if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    HostileRead result = measured(read);
    done = true;
    writer.join();
    result.pipeOpened = opened;
    QFile::remove(path);
    return result;
}

HostileRead readHugeFile(const QString& path, const QByteArray& head, const std::function<void()>& read)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() || !file.resize(kHugeBytes)) {
            ADD_FAILURE() << "cannot make a sparse file at " << path.toStdString();
            return {};
        }
    }
    const HostileRead result = measured(read);
    QFile::remove(path);
    return result;
}

void expectHostileFilesRefused(const QString& path, const QByteArray& head, const std::function<void()>& read)
{
    {
        SCOPED_TRACE("a named pipe");
        const HostileRead pipe = readPipe(path, read);
        EXPECT_FALSE(pipe.pipeOpened) << "the reader opened the pipe";
    }
    SCOPED_TRACE("a sparse file of 1 GB");
    const HostileRead huge = readHugeFile(path, head, read);
    EXPECT_LT(huge.bytesRead, kReadAllowance) << "the reader read the file";
}
