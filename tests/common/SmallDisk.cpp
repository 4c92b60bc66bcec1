/*
 * Mounts a 256 KiB tmpfs on a folder inside a temporary directory and puts a save through three
 * kinds of write failure there. The constructor mounts and the destructor detaches. In between, a
 * caller first writes the old file and only then fills the disk or remounts it read-only, because
 * afterwards the file could no longer be put there. The check at the end mounts a fresh disk for
 * each kind of failure, so none starts from the state another left.
 */
#include "common/SmallDisk.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <gtest/gtest.h>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

constexpr const char* kSize = "size=256k";
// Smaller than any file a writer makes, larger than none: part of it is written.
constexpr long kFileSizeLimit = 8;

} // namespace

SmallDisk::SmallDisk()
{
    m_root = m_dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(m_root);
    const QByteArray target = QFile::encodeName(m_root);
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, kSize) == 0)
        m_mounted = true;
    else
        m_error = QStringLiteral("cannot mount a tmpfs (run inside tests/netns-run.sh): ")
                  + QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk()
{
    // This body runs before m_dir is destroyed, so the temporary directory is deleted with nothing
    // mounted in it. MNT_DETACH takes the mount out of the tree even while a file on it is open,
    // where a plain unmount would fail as busy.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
}

QString SmallDisk::path(const QString& name) const { return m_root + QLatin1Char('/') + name; }

void SmallDisk::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray SmallDisk::read(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SmallDisk::fill()
{
    // Unbuffered, so that each result comes from the file system; with a buffer a write could
    // report success before the disk had refused it.
    QFile filler(path(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // The last part page, byte by byte.
    while (filler.write("x", 1) == 1) {
    }
    return true;
}

bool SmallDisk::makeReadOnly()
{
    // A remount changes the flags of the file system already there, so its files stay. It fails
    // while a file is open for writing, which is why write() closes its file before returning.
    const QByteArray target = QFile::encodeName(m_root);
    return ::mount("tmpfs", target.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, kSize) == 0;
}

bool SmallDisk::makeWritable()
{
    const QByteArray target = QFile::encodeName(m_root);
    return ::mount("tmpfs", target.constData(), "tmpfs", MS_REMOUNT, kSize) == 0;
}

QStringList SmallDisk::strayFiles(const QStringList& expected) const
{
    QStringList stray;
    // Hidden is needed to see temporary files whose names start with a dot.
    const QStringList names = QDir(m_root).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (name != QLatin1String(".filler") && !expected.contains(name))
            stray << name;
    return stray;
}

void expectFailedSavesKeepTheOldFile(const QString& name, const std::function<bool(const QString& path)>& save)
{
    // 33 bytes times 20 is 660, well over the 8 bytes of kFileSizeLimit, so a file cut short or
    // partly replaced can't compare equal.
    const QByteArray old = QByteArray("the old file, which must survive\n").repeated(20);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        disk.write(name, old);
        ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());
        EXPECT_FALSE(save(disk.path(name)));
        EXPECT_EQ(disk.read(name), old);
        EXPECT_TRUE(disk.strayFiles({name}).isEmpty());
    }
    // Past the file-size limit: the program goes on and the save says it failed.
    SmallDisk disk;
    ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
    disk.write(name, old);
    // The old file is written above, outside the limit, as its 660 bytes would not fit under it.
    const LimitedChild child = runUnderFileSizeLimit(kFileSizeLimit, [&] { return save(disk.path(name)); });
    EXPECT_TRUE(child.exited) << child.what.toStdString();
    EXPECT_TRUE(child.expectsHeld) << "an expectation failed in the child";
    EXPECT_FALSE(child.returned) << "past the file-size limit";
    EXPECT_EQ(disk.read(name), old);
    EXPECT_TRUE(disk.strayFiles({name}).isEmpty());
}
