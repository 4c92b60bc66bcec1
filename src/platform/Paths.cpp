/*
 * Finds the program's folders and executable through Qt unless an override is set, and restarts
 * the program or opens paths. The overrides and the open hook share one mutex-guarded struct, and
 * readers copy a value out under the lock and decide on the copy. An empty override counts as
 * none, so Qt is asked at each such call. restartProgram() uses the same getters, so overrides
 * steer it too.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>

namespace platform {
namespace {

struct Overrides {
    std::mutex mutex;
    QString programFolder;
    QString programFile;
    QString documents;
    std::function<bool(const QString&)> openHook;
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

// The member pointer picks the string; the copy is made before the lock is released.
QString overridden(QString Overrides::*field)
{
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    return o.*field;
}

void setOverride(QString Overrides::*field, const QString& value)
{
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    o.*field = value;
}

} // namespace

QString programFolder()
{
    const QString folder = overridden(&Overrides::programFolder);
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolderOverride(const QString& folder)
{
    setOverride(&Overrides::programFolder, folder);
}

QString programFile()
{
    const QString file = overridden(&Overrides::programFile);
    return file.isEmpty() ? QCoreApplication::applicationFilePath() : file;
}

void setProgramFileOverride(const QString& file)
{
    setOverride(&Overrides::programFile, file);
}

QString documentsFolder()
{
    const QString folder = overridden(&Overrides::documents);
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
}

void setDocumentsFolderOverride(const QString& folder)
{
    setOverride(&Overrides::documents, folder);
}

bool ensureFolder(const QString& path)
{
    // mkpath() also succeeds when the folder already exists.
    return !path.isEmpty() && QDir().mkpath(path);
}

bool restartProgram()
{
    // Drops argument 0, the program's own name: "app -x" passes on just "-x".
    return restartProgram(QCoreApplication::arguments().mid(1));
}

bool restartProgram(const QStringList& arguments)
{
    return QProcess::startDetached(programFile(), arguments, programFolder());
}

bool openWithDesktop(const QString& path)
{
    // Copied under the lock but called after it: the mutex is not recursive, so a hook calling
    // setOpenWithDesktopHook() would otherwise deadlock.
    std::function<bool(const QString&)> hook;
    {
        Overrides& o = overrides();
        std::lock_guard lock(o.mutex);
        hook = o.openHook;
    }
    if (hook)
        return hook(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenWithDesktopHook(std::function<bool(const QString&)> hook)
{
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    o.openHook = std::move(hook);
}

} // namespace platform
