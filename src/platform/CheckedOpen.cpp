/*
 * Turns a path into a verdict and, for openForReading(), into an open QFile. Both reading
 * functions start with checkNamed(), which stats the path; openChecked() then opens it and repeats
 * the same test on the descriptor, so the verdict holds for the very file that is read. An errno
 * value travels beside the verdict, and withReason() turns the two into text at the end.
 */
#include "platform/CheckedOpen.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

OpenCheck checkStat(const struct stat& st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return OpenCheck::NotAFile;
    // The cap itself still passes: with maxBytes 100, a size of 100 gives Opened and 101 gives
    // TooLarge.
    return qint64(st.st_size) > maxBytes ? OpenCheck::TooLarge : OpenCheck::Opened;
}

OpenCheck checkNamed(const QString& path, qint64 maxBytes, int& error)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // An empty path never reaches stat(), so errno would hold some older value.
        error = path.isEmpty() ? ENOENT : errno;
        return OpenCheck::CannotOpen;
    }
    return checkStat(st, maxBytes);
}

OpenCheck openChecked(QFile& file, const QString& path, qint64 maxBytes, int& error)
{
    // Looked at before the open, so a device is never opened at all; the
    // descriptor is checked again, as the path may have changed in between.
    // O_NONBLOCK keeps the open of a pipe put there meanwhile from waiting.
    if (const OpenCheck named = checkNamed(path, maxBytes, error); named != OpenCheck::Opened)
        return named;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return OpenCheck::CannotOpen;
    }
    struct stat st {};
    OpenCheck check = ::fstat(fd, &st) == 0 ? checkStat(st, maxBytes) : OpenCheck::CannotOpen;
    const int flags = ::fcntl(fd, F_GETFL);
    // The flag only served the open; it is cleared so that the QFile gets an ordinary blocking
    // descriptor.
    if (check == OpenCheck::Opened && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        check = OpenCheck::CannotOpen;
    if (check == OpenCheck::CannotOpen)
        error = errno;
    // Success hands the descriptor to the QFile, which closes it from then on; every other outcome
    // closes it below.
    if (check == OpenCheck::Opened && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = EIO;
        check = OpenCheck::CannotOpen;
    }
    if (check != OpenCheck::Opened)
        ::close(fd);
    return check;
}

OpenCheck withReason(OpenCheck check, int error, QString* why)
{
    // The error number matters for CannotOpen alone; the other two verdicts leave it at 0.
    if (why && check != OpenCheck::Opened)
        *why = check == OpenCheck::NotAFile   ? QStringLiteral("not a regular file")
               : check == OpenCheck::TooLarge ? QStringLiteral("larger than such a file can be")
                                              : QString::fromLocal8Bit(std::strerror(error));
    return check;
}

} // namespace

OpenCheck checkFileToRead(const QString& path, qint64 maxBytes, QString* why)
{
    int error = 0;
    const OpenCheck check = checkNamed(path, maxBytes, error);
    return withReason(check, error, why);
}

OpenCheck openForReading(QFile& file, const QString& path, qint64 maxBytes, QString* why)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    int error = 0;
    const OpenCheck check = openChecked(file, path, maxBytes, error);
    return withReason(check, error, why);
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
