// The layout files while the profile cannot hold the layout restore's guard:
// the user's NormalLayout.xml and BackupLayout.xml, left unread, are kept
// until the user asks for another arrangement, and Detail and View > Default
// Size and Layout still put the panes back, in the program's own frame on a
// screen of 1280 x 720.
#include "LayoutJourney.h"
#include "common/SmallDisk.h"

#include <QFile>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The profile on a disk of its own, which can be made read-only and
// writable again while the program runs.
class UnwritableProfileJourney : public LayoutJourney {
protected:
    void SetUp() override
    {
        LayoutJourney::SetUp();
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        platform::AppProfile::setLocationOverride(disk.path(QStringLiteral("profile")));
    }
    QByteArray layoutFile(const char* name) const { return bytesOf(path(name)); }

    SmallDisk disk;
};

// A start that cannot guard the restore leaves NormalLayout.xml unread. The
// profile then becomes writable, and Simple and Detail write and restore
// their backup: the quit still keeps the user's arrangement, and the next
// start brings it back.
TEST_F(UnwritableProfileJourney, AnUnreadArrangementOutlastsSimpleDetailAndExit)
{
    start();
    const auto created = arrangement();
    closeByButton(pane::PropertyList);
    floatByCaption(pane::SpectrumAnalyzer);
    dock(pane::SpectrumAnalyzer).setGeometry(400, 200, 500, 300);
    const auto users = arrangement();
    quit();
    const QByteArray usersFile = layoutFile(CMainFrame::kNormalLayout);
    ASSERT_FALSE(usersFile.isEmpty());

    ASSERT_TRUE(disk.makeReadOnly());
    startAgain();
    expectArrangement(created, "a start that cannot guard the restore");
    ASSERT_TRUE(disk.makeWritable());
    simpleAndDetail();
    quit();
    EXPECT_TRUE(layoutFile(CMainFrame::kNormalLayout) == usersFile) << "the user's arrangement was written over";

    startAgain();
    expectArrangement(users, "the next start");
}

// View > Default Size and Layout puts the created arrangement back while the
// profile cannot be written, with no default layout file and with one it
// cannot guard. It is the user's choice: the quit keeps it.
TEST_F(UnwritableProfileJourney, DefaultSizeAndLayoutPutsTheCreatedArrangementBack)
{
    start();
    const auto created = arrangement();
    closeByButton(pane::PropertyList);
    quit();
    const QByteArray usersFile = layoutFile(CMainFrame::kNormalLayout);

    ASSERT_TRUE(disk.makeReadOnly());
    startAgain();
    for (const bool defaultFile : {false, true}) {
        SCOPED_TRACE(defaultFile ? "a default layout file" : "no default layout file");
        if (defaultFile) {
            QFile::remove(path(CMainFrame::kDefaultLayout));
            ASSERT_TRUE(QFile::copy(path(CMainFrame::kNormalLayout), path(CMainFrame::kDefaultLayout)));
        }
        closeByButton(pane::DeviceList);
        closeByButton(pane::ZuRadavOrevize);
        floatByCaption(pane::SimpleStatusViewer);
        menu(CMainFrame::kCmdDefaultSizeAndLayout);
        settle();
        expectArrangement(created, "after Default Size and Layout");
        EXPECT_TRUE(frame->panes().PaneVisibleFlag(pane::DeviceList));
    }
    saveScreenshot(*frame, QStringLiteral("layout-default-unwritable-profile"));

    ASSERT_TRUE(disk.makeWritable());
    quit();
    EXPECT_TRUE(layoutFile(CMainFrame::kNormalLayout) != usersFile) << "the arrangement asked for was not kept";
    startAgain();
    expectArrangement(created, "the next start");
}

// Detail gives back the arrangement from before Simple while the profile
// cannot be written: the backup it reads is the one Simple wrote in this
// run. A backup that this run did not write is not restored unguarded.
TEST_F(UnwritableProfileJourney, DetailGivesBackTheArrangementFromBeforeSimple)
{
    ASSERT_TRUE(disk.makeReadOnly());
    start();
    floatByCaption(pane::PropertyList);
    dock(pane::PropertyList).setGeometry(420, 200, 500, 300);
    closeByButton(pane::SpectrumAnalyzer);
    const auto detail = arrangement();
    click(CXToolBar::kSimple);
    ASSERT_EQ(g_mainDisplay, 1);
    const QByteArray firstBackup = layoutFile(CMainFrame::kBackupLayout);
    closeByButton(pane::DeviceList);
    closeByButton(pane::PropertyList);
    click(CXToolBar::kDetail);
    ASSERT_EQ(g_mainDisplay, 0);
    settle();
    expectArrangement(detail, "after Detail");
    saveScreenshot(*frame, QStringLiteral("layout-detail-unwritable-profile"));

    // The first backup put back in place of the second.
    closeByButton(pane::PropertyList);
    click(CXToolBar::kSimple);
    QFile::remove(path(CMainFrame::kBackupLayout));
    QFile outside(path(CMainFrame::kBackupLayout));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    ASSERT_EQ(outside.write(firstBackup), firstBackup.size());
    outside.close();
    click(CXToolBar::kDetail);
    EXPECT_TRUE(dock(pane::PropertyList).isHidden());
}

// A start in the simple main display that cannot guard the restore leaves
// BackupLayout.xml unread as well. Simple and Detail then keep this run's
// backup beside the file, and a later start that can read the file gives
// the user's arrangement back at Detail.
TEST_F(UnwritableProfileJourney, AnUnreadBackupOutlastsSimpleAndDetail)
{
    start();
    closeByButton(pane::PropertyList);
    const auto users = arrangement();
    click(CXToolBar::kSimple);
    quit(); // in the simple main display
    const QByteArray usersBackup = layoutFile(CMainFrame::kBackupLayout);
    ASSERT_FALSE(usersBackup.isEmpty());

    ASSERT_TRUE(disk.makeReadOnly());
    startAgain();
    ASSERT_EQ(g_mainDisplay, 1);
    click(CXToolBar::kDetail);
    closeByButton(pane::DeviceList);
    const auto detail = arrangement();
    click(CXToolBar::kSimple);
    closeByButton(pane::MessageLog);
    click(CXToolBar::kDetail);
    settle();
    expectArrangement(detail, "after Detail");
    click(CXToolBar::kSimple);
    quit();
    EXPECT_TRUE(layoutFile(CMainFrame::kBackupLayout) == usersBackup) << "the user's arrangement was written over";

    ASSERT_TRUE(disk.makeWritable());
    startAgain();
    ASSERT_EQ(g_mainDisplay, 1);
    click(CXToolBar::kDetail);
    settle();
    expectArrangement(users, "Detail at the next start");
}
