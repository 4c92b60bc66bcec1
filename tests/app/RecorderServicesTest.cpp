// The main frame's services to the RF chart recorder.
#include "ShellFixture.h"

#include "app/MainFrameRecorder.h"
#include "app/PaneStandIns.h"

#include <QDateTime>

namespace {

class RecorderServicesTest : public ShellTest {};

TEST_F(RecorderServicesTest, FoldersTextsAndStateComeFromTheFrame)
{
    CMainFrame& f = makeFrame();
    MainFrameRecorder services(f);
    auto* log = dynamic_cast<PlaceholderMessageLog*>(f.paneWindow(pane::MessageLog));
    ASSERT_TRUE(log);
    log->logFolder = QStringLiteral("/logs/20260101");
    SystemTime t;
    t.year = 2026, t.month = 1, t.day = 1, t.hour = 23, t.minute = 59;
    EXPECT_EQ(services.GetMessageLogDayFolder(t), log->logFolder);
    EXPECT_EQ(log->folderDays, std::vector<QDateTime>{QDateTime(QDate(2026, 1, 1), QTime(23, 59))});

    services.SetMessageLogFolder(QStringLiteral("/chosen"));
    EXPECT_EQ(f.GetMessageLogFolder(), QStringLiteral("/chosen"));
    EXPECT_EQ(services.GetEventMessageText(1), QStringLiteral("Communication time-out occurred."));
    EXPECT_EQ(services.IsOnline(), f.IsOnline());
}

} // namespace
