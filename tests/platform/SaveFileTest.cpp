/*
 * Checks that saveFile either replaces a file whole or leaves the old one in place and gives a
 * reason. The first four tests run on a SmallDisk, which can be filled or made read-only: they put
 * kOld there, save over it, and compare the content, the error text and, where a new file could be
 * made, the stray files left behind. The last two use a plain temporary folder to follow links and
 * to try paths that lead to something other than a regular file.
 */
#include "platform/SaveFile.h"

#include "common/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;

namespace {

// 30 bytes repeated 40 times make 1200. That is much longer than "new", so a save that wrote into
// the old file without cutting it would leave a visible rest.
const QByteArray kOld = QByteArray("old content that must survive\n").repeated(40);

// Small files are the ones whose last buffered bytes reach the disk only at
// the final flush; the large one fails while it is written.
const QList<QByteArray> kNew = {QByteArray("n"), QByteArray(300, 'a'), QByteArray(15000, 'b'),
                                QByteArray(200000, 'c')};

} // namespace

TEST(SaveFile, WritesAndReplacesWhole)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
    disk.write(QStringLiteral("f.bin"), kOld);
    QString error;
    ASSERT_TRUE(saveFile(disk.path(QStringLiteral("f.bin")), QByteArray("new"), &error)) << error.toStdString();
    EXPECT_EQ(disk.read(QStringLiteral("f.bin")), QByteArray("new"));
    // Success leaves the error text empty, so a caller's string is not filled by a save that
    // worked.
    EXPECT_TRUE(error.isEmpty());

    // The error pointer may be null when the caller does not want the reason.
    ASSERT_TRUE(saveFile(disk.path(QStringLiteral("secret.ini")), QByteArray("x"), nullptr,
                         SaveOptions{ownerOnlyPermissions()}));
    // The mask drops Qt's owner digit and keeps current user, group and other. 0x0600 is then read
    // and write for the user and nothing for the rest.
    EXPECT_EQ(QFileInfo(disk.path(QStringLiteral("secret.ini"))).permissions() & 0x0777, 0x0600);
    EXPECT_TRUE(disk.strayFiles({QStringLiteral("f.bin"), QStringLiteral("secret.ini")}).isEmpty());
}

TEST(SaveFile, FullDiskKeepsTheOldFileAndSaysWhy)
{
    for (const QByteArray& bytes : kNew) {
        SCOPED_TRACE(bytes.size());
        // A new disk for each size, because the one before has been filled.
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        disk.write(QStringLiteral("f.bin"), kOld);
        // Comes after the old file is written, which would otherwise find no room itself.
        ASSERT_TRUE(disk.fill());
        const QString path = disk.path(QStringLiteral("f.bin"));
        QString error;
        EXPECT_FALSE(saveFile(path, bytes, &error));
        EXPECT_EQ(disk.read(QStringLiteral("f.bin")), kOld);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // The message must give the real cause, as the system's text "No space left on device"
        // does, and not merely say that the save failed.
        EXPECT_TRUE(error.contains(QStringLiteral("space"), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_TRUE(disk.strayFiles({QStringLiteral("f.bin")}).isEmpty());
    }
}

TEST(SaveFile, ReadOnlyFolderKeepsTheOldFileAndSaysWhy)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
    disk.write(QStringLiteral("f.bin"), kOld);
    ASSERT_TRUE(disk.makeReadOnly());
    QString error;
    EXPECT_FALSE(saveFile(disk.path(QStringLiteral("f.bin")), QByteArray("new"), &error));
    EXPECT_EQ(disk.read(QStringLiteral("f.bin")), kOld);
    EXPECT_TRUE(error.contains(disk.path(QStringLiteral("f.bin")))) << error.toStdString();
}

TEST(SaveFile, AWriterThatGivesUpLeavesTheOldFile)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
    disk.write(QStringLiteral("f.bin"), kOld);
    QString error;
    // This form of saveFile hands a device to a function that writes the content. Returning false
    // gives the save up: the four bytes of "half" have been written to that device by then but
    // must not show up in f.bin.
    EXPECT_FALSE(saveFile(
        disk.path(QStringLiteral("f.bin")),
        [](QIODevice& file) {
            file.write("half");
            return false;
        },
        &error));
    EXPECT_EQ(disk.read(QStringLiteral("f.bin")), kOld);
    // No system call failed here, yet the caller still gets a reason.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(disk.strayFiles({QStringLiteral("f.bin")}).isEmpty());
}

namespace {

// The kind and identity of what a path leads to, links followed.
struct Node {
    mode_t type = 0;
    ino_t inode = 0;
    bool operator==(const Node&) const = default;
};

// stat follows links, so a link and its target give equal Nodes. If the path leads nowhere the
// result is the default Node with type 0, which differs from S_IFREG and the other file kinds.
Node nodeAt(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_mode & S_IFMT, st.st_ino};
}

// A device node bound over an empty file while it lives.
class BoundDevice {
public:
    // A device can be bound only over something that exists and is not a folder, so an empty file
    // is made first. Failures are kept in m_error and not thrown; the caller has to ask ok()
    // before using the path.
    BoundDevice(const QString& device, const QString& at) : m_at(QFile::encodeName(at))
    {
        QFile file(at);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = "cannot make the mount point";
            return;
        }
        file.close();
        if (::mount(QFile::encodeName(device).constData(), m_at.constData(), nullptr, MS_BIND, nullptr) == 0)
            m_bound = true;
        else
            m_error = std::string("cannot bind the device (run inside tests/netns-run.sh): ") + std::strerror(errno);
    }
    // Undoes only a mount that succeeded. MNT_DETACH takes it out of the folder at once even if
    // something still has it open, so that the file below can be deleted afterwards.
    ~BoundDevice()
    {
        if (m_bound)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    BoundDevice(const BoundDevice&) = delete;
    BoundDevice& operator=(const BoundDevice&) = delete;
    bool ok() const { return m_bound; }
    const std::string& error() const { return m_error; }

private:
    QByteArray m_at;
    bool m_bound = false;
    std::string m_error;
};

bool makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    // The address was zeroed and the check above leaves at least one byte free, so the copied name
    // is followed by a zero.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays
    return bound;
}

} // namespace

TEST(SaveFile, ALinkToARegularFileIsWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOld);
    }
    ASSERT_TRUE(QFile::link(target, link));
    QString error;
    ASSERT_TRUE(saveFile(link, QByteArray("new"), &error)) << error.toStdString();
    // The link must still be a link. A rename over its own name would have turned link.ini into a
    // regular file and left real.ini with the old content.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    // The two entries are real.ini and link.ini, so no temporary file is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

// The new file would be renamed over what the path leads to: anything but a
// regular file, named or linked to, is refused and stays as it was.
TEST(SaveFile, APathOrLinkToAnythingButAFileIsRefusedAndLeftAlone)
{
    // Must be declared before bound: locals are destroyed in reverse order, so the device is
    // unmounted before the folder is removed.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("device"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString socket = dir.filePath(QStringLiteral("socket"));
    // The system's null device shown in the test's own folder (its private
    // mount namespace): a save that went wrong meets a mount point there and
    // can never replace the device itself.
    const BoundDevice bound(QStringLiteral("/dev/null"), device);
    ASSERT_TRUE(bound.ok()) << bound.error();
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(makeSocket(socket));
    const QString targets[] = {device, pipe, folder, socket};
    for (const QString& target : targets) {
        const QString link = dir.filePath(QStringLiteral("link-to-") + QFileInfo(target).fileName());
        ASSERT_TRUE(QFile::link(target, link));
        // Taken before the first save. The inode is compared along with the type, so replacing the
        // target by a new node of the same kind would be noticed too.
        const Node before = nodeAt(target);
        ASSERT_NE(before.type, mode_t(S_IFREG));
        for (const QString& path : {target, link}) {
            SCOPED_TRACE(path.toStdString());
            QString error;
            EXPECT_FALSE(saveFile(path, QByteArray("new"), &error));
            // The whole text is compared, built with the path as it was passed in: for a link the
            // message names the link, not what it leads to.
            EXPECT_EQ(error, saveFailureText(path, QStringLiteral("not a regular file")));
            EXPECT_EQ(nodeAt(target), before);
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
        }
    }
    // Nothing was left beside the four and their links: no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 8);
}
