#include "platform/SaveFile.h"

#include "platform/PlatformLog.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// Why a step failed: Qt's reason, or the system's where Qt has none to give
// (a write cut short by the file-size limit leaves it at "Unknown error").
QString reasonOf(const QSaveFile& file, int systemError, const QString& otherwise)
{
    const bool qtKnows = file.error() != QFileDevice::NoError && file.errorString() != QStringLiteral("Unknown error");
    if (!qtKnows && systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return file.error() != QFileDevice::NoError ? file.errorString() : otherwise;
}

// Only a regular file is replaced: the new file is renamed over whatever the
// path leads to, links followed, and that must never be a device, a pipe, a
// socket or a folder. A path that leads nowhere yet makes a new file.
bool leadsToAnythingButAFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

QString saveFailureText(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(path, why);
}

QFileDevice::Permissions ownerOnlyPermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

bool saveFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error,
              const SaveOptions& options)
{
    QSaveFile file(path);
    const auto fail = [&](const QString& why) {
        file.cancelWriting();
        const QString text = saveFailureText(path, why);
        qCInfo(lcPlatform).noquote() << text;
        if (error)
            *error = text;
        return false;
    };
    if (leadsToAnythingButAFile(path))
        return fail(QStringLiteral("not a regular file"));
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (options.permissions && !file.setPermissions(*options.permissions))
        return fail(file.errorString());
    errno = 0;
    if (!write(file))
        return fail(reasonOf(file, errno, QStringLiteral("the content could not be written")));
    // commit() does not report a failed flush of its last buffered bytes
    // (small files on a full disk): flush first and check.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(reasonOf(file, errno, file.errorString()));
    errno = 0;
    return file.commit() || fail(reasonOf(file, errno, file.errorString()));
}

bool saveFile(const QString& path, const QByteArray& bytes, QString* error, const SaveOptions& options)
{
    return saveFile(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error, options);
}

} // namespace platform
