// The main frame's services to the RF chart recorder.
#include "ShellFixture.h"

#include "app/MainFrameRecorder.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace {

class RecorderServicesTest : public ShellTest {};

TEST_F(RecorderServicesTest, FoldersTextsAndStateComeFromTheFrame)
{
    CMainFrame& f = makeFrame();
    MainFrameRecorder services(f);
    SystemTime t;
    t.year = 2026, t.month = 1, t.day = 1, t.hour = 23, t.minute = 59;
    // The message log makes the day's folder under Documents.
    const QString folder = services.GetMessageLogDayFolder(t);
    EXPECT_EQ(folder, platform::documentsFolder() + QStringLiteral("/Dezodazizevedar/MSG_LOG/20260101"));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    services.SetMessageLogFolder(QStringLiteral("/chosen"));
    EXPECT_EQ(f.folders().GetMessageLogFolder(), QStringLiteral("/chosen"));
    EXPECT_EQ(services.GetEventMessageText(1), QStringLiteral("Communication time-out occurred."));
    EXPECT_EQ(services.IsOnline(), f.devices().IsOnline());
}

} // namespace
