// The frame runs the receiver property window for its openers.
#include "ShellFixture.h"

#include "app/PropertyWindowHost.h"
#include "config/Config.h"
#include "link/FakeLinkHost.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devconfig/UtilForm.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"
#include "status/StatusPartners.h"

#include <QPushButton>

// Sends a ReceiverPropertyRequest through the frame and checks that its title and first page, and
// the global settings lock, reach the property window. A modal script takes the dialog in place of
// a user and copies what it shows into locals, which are compared after the run has returned.
TEST_F(ShellTest, TheFrameRunsThePropertyWindowWithTheOpenersChoices)
{
    CMainFrame& f = makeFrame();
    const std::uint32_t address = netAddress(127, 0, 0, 2);
    ReceiverRecord* rx = f.devices().GetDataManager()->RegisterReceiver(address, g_nextChannelId);
    g_settingLockOn = 1;

    ReceiverPropertyRequest request;
    request.address = address;
    request.title = QStringLiteral("STAGE L");
    request.ch1Id = rx->channelIds[0];
    request.ch2Id = rx->channelIds[1];
    request.firstPage = CQKVProPertyDlg::kPageCh2;

    QString title;
    bool ch2Shown = false;
    int locked = -1;
    platform::ModalSeam::Script script([&](QDialog& d) {
        auto* w = dynamic_cast<CQKVProPertyDlg*>(&d);
        if (!w)
            return 1;
        // The script replaces the modal run, so the window is initialised by hand before anything
        // is read from it.
        w->OnInitDialog();
        title = w->windowTitle();
        // Channel pane 1 is the second channel, counted from 0.
        ch2Shown = !w->channelPane(1)->widget()->isHidden() && w->utility()->isHidden();
        locked = w->locked();
        return 2;
    });
    // As a status row's Property command asks the frame.
    f.statusShell().RunReceiverProperty(request);
    EXPECT_EQ(script.dialogCount(), 1);
    EXPECT_EQ(title, "STAGE L");
    EXPECT_TRUE(ch2Shown);
    EXPECT_EQ(locked, 1);
    // The lock is global and would carry over into later tests.
    g_settingLockOn = 0;
}
