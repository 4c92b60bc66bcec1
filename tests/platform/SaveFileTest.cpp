#include "platform/SaveFile.h"

#include "common/SmallDisk.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;

namespace {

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
    EXPECT_TRUE(error.isEmpty());

    ASSERT_TRUE(saveFile(disk.path(QStringLiteral("secret.ini")), QByteArray("x"), nullptr,
                         SaveOptions{ownerOnlyPermissions()}));
    EXPECT_EQ(QFileInfo(disk.path(QStringLiteral("secret.ini"))).permissions() & 0x0777, 0x0600);
    EXPECT_TRUE(disk.strayFiles({QStringLiteral("f.bin"), QStringLiteral("secret.ini")}).isEmpty());
}

TEST(SaveFile, FullDiskKeepsTheOldFileAndSaysWhy)
{
    for (const QByteArray& bytes : kNew) {
        SCOPED_TRACE(bytes.size());
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        disk.write(QStringLiteral("f.bin"), kOld);
        ASSERT_TRUE(disk.fill());
        const QString path = disk.path(QStringLiteral("f.bin"));
        QString error;
        EXPECT_FALSE(saveFile(path, bytes, &error));
        EXPECT_EQ(disk.read(QStringLiteral("f.bin")), kOld);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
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
    EXPECT_FALSE(saveFile(
        disk.path(QStringLiteral("f.bin")),
        [](QIODevice& file) {
            file.write("half");
            return false;
        },
        &error));
    EXPECT_EQ(disk.read(QStringLiteral("f.bin")), kOld);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(disk.strayFiles({QStringLiteral("f.bin")}).isEmpty());
}
