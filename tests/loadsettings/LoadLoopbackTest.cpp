// The load dialog against the emulator over loopback: real socket windows,
// the real clock and shrunk pauses.
#include "LoadFixture.h"
#include "common/NetworkTimeouts.h"

#include "controls/LogMessage.h"
#include "devices/DeviceFrame.h"
#include "devsim/ReceiverModel.h"
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadPairLibrary.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadSettings.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "platform/ModalSeam.h"

#include <cstring>
#include <optional>

namespace {

using devsim::ipv4;
using linktest::net;

using LoopbackFrame = loadtest::TestLoadFrame;

// The emulator, data manager and sockets come from LinkTest; this class adds the load state, short
// delays and automatic answers to dialogs.
class LoadLoopbackTest : public linktest::LinkTest {
protected:
    const std::uint32_t kRx = ipv4(127, 0, 0, 2);
    std::optional<platform::ModalSeam::Script> script;
    LoadDelays saved;

    void SetUp() override
    {
        LinkTest::SetUp();
        online = false;
        loading = true; // the link works offline while a load runs
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        // loadDelays() hands out the shared object itself, so the copy must be taken before the
        // next line overwrites it. TearDown puts it back, or later tests would run with the shrunk
        // pauses.
        saved = loadDelays();
        loadDelays() = LoadDelays{1, 1, 1, 5, 5, 5, 5, 5};
        script.emplace([](QDialog&) { return 1; });
    }
    void TearDown() override
    {
        loadDelays() = saved;
        script.reset();
        LinkTest::TearDown();
    }

    // Sends the receiver's name and reads it back, then ends the run.
    static bool nameThenReadBack(LoadRun& d, int step)
    {
        int r = 0;
        switch (step) {
        case 6:
            // The receiver at index 0 has to be current before step 300, because the pair library
            // is given a pair and a step but no device.
            d.At().TakeReceiver(0);
            d.Device().SelectCurrentReceiver();
            d.engine().Arm(300, 1);
            return true;
        case 300:
        case 301:
            // Zero means the pair is still in progress and nothing is armed here. A result of 2
            // moves on to step 332, and another non-zero value ends the run as failed.
            if ((r = LoadPairLibrary(d).Run(LoadPair::ReceiverName, step)) != 0)
                d.engine().Arm(r == 2 ? 332 : LoadRun::kStepFailed, 1);
            return true;
        case 332:
        case 333:
            if ((r = LoadPairLibrary(d).Run(LoadPair::ReceiverReadBack, step)) != 0)
                d.engine().Arm(r == 2 ? LoadRun::kStepLoaded : LoadRun::kStepFailed, 1);
            return true;
        }
        return false;
    }
};

TEST_F(LoadLoopbackTest, ANameReachesTheDeviceAndTheRunEndsLoaded)
{
    addReceiver(kRx, 4);
    AddDeviceAddress(kAddressReceiver, net(kRx));
    // The name is put into the data manager's record alone, so finding it in the emulator later
    // shows that it crossed the link.
    std::strcpy(dm.Devices().FindReceiver(net(kRx))->receiverBlock.name, "FOH");
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    LoopbackFrame frame(dm, sockets);
    LoadSequences s;
    s.allDevices = nameThenReadBack;
    CLoadSettings d(frame, s);
    d.OnInitDialog();
    ASSERT_TRUE(linktest::waitFor([&] { return d.result() != 0; }, 10000));
    EXPECT_EQ(d.result(), CLoadSettings::kIdOk);
    EXPECT_EQ(d.run().GoesOnline(), 1);
    auto* rx = static_cast<devsim::ReceiverModel*>(emu.find(kRx));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rx->unit[devsim::layout::unit::Name]), 3), "FOH");
    // Marks are set for items that failed, so 15 zero bytes mean that neither the send nor the
    // read-back left one.
    std::uint8_t none[15] = {};
    EXPECT_EQ(std::memcmp(dm.Devices().FindReceiver(net(kRx))->compareMarks, none, 15), 0);
}

TEST_F(LoadLoopbackTest, ASilentDeviceFailsItsSendAndTheRunEndsFailedInsteadOfWaiting)
{
    addReceiver(kRx, 4);
    AddDeviceAddress(kAddressReceiver, net(kRx));
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    emu.find(kRx)->injectFault(devsim::ReplyFault::Silent, 100);
    // Replaces the value from SetUp, because this test has to run into the timeout.
    g_networkTimeout = testnet::kSilentDeviceTimeoutMs; // the one device never answers
    LoopbackFrame frame(dm, sockets);
    LoadSequences s;
    s.allDevices = nameThenReadBack;
    CLoadSettings d(frame, s);
    d.OnInitDialog();
    ASSERT_TRUE(linktest::waitFor([&] { return d.result() != 0; }, 20000));
    EXPECT_EQ(d.run().GoesOnline(), 0);
    // The failed send leaves its mark at index 1, and exactly one line reaches the message log.
    EXPECT_EQ(dm.Devices().FindReceiver(net(kRx))->compareMarks[1], rxmark::ReceiverName);
    EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

} // namespace
