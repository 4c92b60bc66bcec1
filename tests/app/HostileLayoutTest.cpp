// A named pipe or a huge file in place of the layout: the window still comes
// up at once, with the default layout.
#include "ShellFixture.h"
#include "common/HostileFiles.h"
#include "common/Screenshot.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST_F(ShellTest, APipeOrAHugeLayoutFileStartsWithTheDefaultLayout)
{
    // A default layout without the property list.
    makeFrame();
    frame->panes().ClosePane(pane::PropertyList);
    frame->close();
    frame.reset();
    ASSERT_TRUE(QFile::rename(path(CMainFrame::kNormalLayout), path(CMainFrame::kDefaultLayout)));

    bool shot = false;
    expectHostileFilesRefused(path(CMainFrame::kNormalLayout), QByteArray("<DockingLayout version=\"1\">"), [&] {
        CMainFrame& started = makeFrame();
        EXPECT_FALSE(started.panes().IsPaneOpen(pane::PropertyList));
        EXPECT_TRUE(started.panes().IsPaneOpen(pane::DeviceList));
        if (!std::exchange(shot, true))
            saveScreenshot(started, QStringLiteral("frame-layout-pipe"));
        started.lifecycle().SetForcedClose(true);
        frame.reset();
    });
}

} // namespace
