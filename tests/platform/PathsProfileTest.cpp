/*
 * Checks the folder and program lookups with their overrides, and the settings file behind
 * AppProfile. Overrides and the desktop hook hold for the whole process, so the tests that set one
 * clear it with an empty value at the end; otherwise later tests would be led to a folder that no
 * longer exists. The profile tests point AppProfile at a temporary folder or a small disk, write
 * through one object and read through a later one, so a value has to outlive the object that
 * stored it.
 */
#include "platform/AppProfile.h"
#include "platform/Paths.h"

#include "common/HostileFiles.h"
#include "common/LogCapture.h"
#include "common/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, OverridesAndDefaults)
{
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(programFile(), QCoreApplication::applicationFilePath());
    setProgramFolderOverride(QStringLiteral("/tmp/prog"));
    setDocumentsFolderOverride(QStringLiteral("/tmp/docs"));
    EXPECT_EQ(programFolder(), QStringLiteral("/tmp/prog"));
    EXPECT_EQ(documentsFolder(), QStringLiteral("/tmp/docs"));
    // An empty value removes the override, and the lookup falls back to its default.
    setProgramFolderOverride({});
    setDocumentsFolderOverride({});
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    // The real documents folder depends on the machine, so the test only asks that the override is
    // gone.
    EXPECT_NE(documentsFolder(), QStringLiteral("/tmp/docs"));
}

TEST(Paths, EnsureFolderMakesParents)
{
    QTemporaryDir tmp;
    const QString deep = tmp.path() + QStringLiteral("/a/b/c");
    EXPECT_TRUE(ensureFolder(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(ensureFolder(deep)); // already there
    // An empty path is a failure and is not taken as the current folder.
    EXPECT_FALSE(ensureFolder(QString()));
}

TEST(Paths, RestartStartsTheProgramInItsFolder)
{
    QTemporaryDir tmp;
    setProgramFolderOverride(tmp.path());
    setProgramFileOverride(QStringLiteral("/bin/sh"));
    // marker is a relative name, so it appears in tmp only if the shell was started with the
    // program folder as its working directory.
    EXPECT_TRUE(restartProgram({QStringLiteral("-c"), QStringLiteral("echo started > marker")}));
    // restartProgram reports that the program was started, not that it has finished, so the file
    // may turn up a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(tmp.filePath(QStringLiteral("marker"))); }, 5000));

    setProgramFileOverride(tmp.filePath(QStringLiteral("no-such-program")));
    EXPECT_FALSE(restartProgram());
    setProgramFileOverride({});
    setProgramFolderOverride({});
}

TEST(Paths, OpenWithDesktopGoesThroughTheHook)
{
    QString opened;
    // Takes the place of the desktop's own opener, so the test opens no window. The lambda refers
    // to the local variable opened and must therefore be removed before the test returns.
    setOpenWithDesktopHook([&](const QString& path) {
        opened = path;
        return true;
    });
    EXPECT_TRUE(openWithDesktop(QStringLiteral("/tmp/folder")));
    EXPECT_EQ(opened, QStringLiteral("/tmp/folder"));
    setOpenWithDesktopHook({});
}

TEST(AppProfile, RoundTripThroughTheFile)
{
    QTemporaryDir tmp;
    AppProfile::setLocationOverride(tmp.path());
    // The length is given because the data begins with a zero byte, where a C string would end at
    // once: 4 bytes and the 9 letters of "placement" make 13.
    const QByteArray blob("\x00\x01\xFF\x80placement", 13);
    {
        AppProfile profile;
        EXPECT_EQ(profile.fileName(), tmp.filePath(QStringLiteral("DEZ-M07C/Dezodazizevedar.ini")));
        EXPECT_TRUE(profile.writeInt(QStringLiteral("Settings"), QStringLiteral("Count"), -12));
        // The equals sign and the semicolon mean something in an INI file, so they show that a
        // value comes back whole and is not cut at either.
        EXPECT_TRUE(profile.writeString(QStringLiteral("Settings"), QStringLiteral("Name"), QStringLiteral("a=b;c")));
        EXPECT_TRUE(profile.writeBinary(QStringLiteral("Settings"), QStringLiteral("Window Position"), blob));
    }
    AppProfile reread;
    EXPECT_EQ(reread.getInt(QStringLiteral("Settings"), QStringLiteral("Count"), 5), -12);
    EXPECT_EQ(reread.getString(QStringLiteral("Settings"), QStringLiteral("Name")), QStringLiteral("a=b;c"));
    EXPECT_EQ(reread.getBinary(QStringLiteral("Settings"), QStringLiteral("Window Position")), blob);

    // Missing entries and entries of another kind give the default.
    EXPECT_EQ(reread.getInt(QStringLiteral("Settings"), QStringLiteral("Missing"), 5), 5);
    // "a=b;c" is no number, and the result is the default 5, not the 0 that IniFile::toInt gives
    // for text without digits.
    EXPECT_EQ(reread.getInt(QStringLiteral("Settings"), QStringLiteral("Name"), 5), 5);
    EXPECT_EQ(reread.getString(QStringLiteral("Other"), QStringLiteral("Name"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Tested as a condition: false means that there is no value at all, which an empty blob could
    // not express.
    EXPECT_FALSE(reread.getBinary(QStringLiteral("Settings"), QStringLiteral("Name")));
    EXPECT_FALSE(reread.getBinary(QStringLiteral("Settings"), QStringLiteral("Missing")));
    AppProfile::setLocationOverride({});
}

// A pipe would block the start for ever and a huge file would be read whole:
// the profile is then empty, stores nothing and says why in the log.
TEST(AppProfile, APipeOrAHugeFileIsNeverReadAndTheProfileIsEmpty)
{
    QTemporaryDir tmp;
    AppProfile::setLocationOverride(tmp.path());
    // This object serves only to learn where the profile will be; the folder is then made by hand
    // so that other kinds of file can be placed there.
    const QString file = AppProfile().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // The bytes form a valid profile with Count=3 and Name=x. If they were read, getInt would
    // return 3 and getString "x" instead of the defaults 5 and "d".
    expectHostileFilesRefused(file, QByteArray("[Settings]\nCount=3\nName=x\n"), [&] {
        LogCapture log("dez.platform");
        AppProfile profile;
        EXPECT_EQ(profile.fileName(), file);
        EXPECT_EQ(profile.getInt(QStringLiteral("Settings"), QStringLiteral("Count"), 5), 5);
        EXPECT_EQ(profile.getString(QStringLiteral("Settings"), QStringLiteral("Name"), QStringLiteral("d")),
                  QStringLiteral("d"));
        EXPECT_FALSE(profile.getBinary(QStringLiteral("Settings"), QStringLiteral("Name")));
        // Kind and size are taken just before the write and compared after it, to show that the
        // refused write did not put a regular file in place of what was there.
        const QFileInfo before(file);
        EXPECT_FALSE(profile.writeInt(QStringLiteral("Settings"), QStringLiteral("Count"), 4));
        const QFileInfo after(file);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        // Three reads and a write leave a single line: the reason is logged once, not at each
        // access.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("The profile \"%1\" is not read (").arg(file)))
            << log.lines()[0].toStdString();
    });
    AppProfile::setLocationOverride({});
}

// A write the disk refuses changes nothing: neither this profile nor one
// made later in the process reads the value as stored.
TEST(AppProfile, AWriteTheDiskRefusesLeavesTheProfileAsItWas)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
    AppProfile::setLocationOverride(disk.path(QStringLiteral("profile")));
    const QString section = QStringLiteral("Settings");
    // Has to happen while the disk still takes writes; it is the one value that both profiles
    // below must find.
    ASSERT_TRUE(AppProfile().writeString(section, QStringLiteral("Kept"), QStringLiteral("before")));
    ASSERT_TRUE(disk.makeReadOnly());
    {
        AppProfile profile;
        // Kept would replace an entry and New would add one, so both kinds of change are refused.
        // The reads that follow use the same object, which must not hold on to a value that never
        // reached the disk.
        EXPECT_FALSE(profile.writeString(section, QStringLiteral("Kept"), QStringLiteral("after")));
        EXPECT_FALSE(profile.writeString(section, QStringLiteral("New"), QStringLiteral("after")));
        EXPECT_EQ(profile.getString(section, QStringLiteral("Kept")), QStringLiteral("before"));
        EXPECT_EQ(profile.getString(section, QStringLiteral("New"), QStringLiteral("none")), QStringLiteral("none"));
    }
    // A second object, made while the disk is still read-only, must see the same state as the
    // first.
    AppProfile later;
    EXPECT_EQ(later.getString(section, QStringLiteral("Kept")), QStringLiteral("before"));
    EXPECT_EQ(later.getString(section, QStringLiteral("New"), QStringLiteral("none")), QStringLiteral("none"));
    AppProfile::setLocationOverride({});
}
