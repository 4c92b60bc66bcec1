// The device list of a frame against an emulated system: four receivers, a
// base unit with two portable receivers and a remote unit, registered as the
// operator adds them, shown offline and online, and a receiver that goes
// silent and comes back.
#include "DeviceListFixture.h"
#include "common/NetworkTimeouts.h"
#include "common/Screenshot.h"

#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"


namespace {

using namespace listtest;
using devsim::ipv4;
using linktest::waitFor;

constexpr std::uint32_t kRx[4] = {ipv4(127, 0, 0, 5), ipv4(127, 0, 0, 3), ipv4(127, 0, 0, 4), ipv4(127, 0, 0, 2)};
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 10);
constexpr std::uint32_t kSlot1 = ipv4(127, 0, 0, 11);
constexpr std::uint32_t kSlot2 = ipv4(127, 0, 0, 12);
constexpr std::uint32_t kZav = ipv4(127, 0, 0, 20);

class DeviceListEmulatorTest : public DeviceListTest {
protected:
    void SetUp() override
    {
        DeviceListTest::SetUp();
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        for (std::uint32_t a : kRx)
            emu.addReceiver(a);
        emu.addBaseUnit(kZq, {kSlot1, kSlot2, 0});
        emu.addRemoteUnit(kZav);
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
    }
    void TearDown() override
    {
        g_online = 0;
        frame.reset();
        emu.stop();
        DeviceListTest::TearDown();
    }
    // Where a person looks at the pane: beside the test program.
    void grab(const char* name) const
    {
        tree()->expandAll();
        QCoreApplication::processEvents();
        saveScreenshot(*form(), QString::fromLatin1(name));
    }
    int image(std::uint32_t value) const { return CViewTree::ItemImage(item(value)); }

    devsim::NetEmulator emu;
};

} // namespace

TEST_F(DeviceListEmulatorTest, TheSystemOfflineAndOnlineAndAReceiverThatGoesSilentAndComesBack)
{
    for (std::uint32_t a : kRx)
        addReceiver(a);
    addReceiver(kSlot1, "", true);
    addReceiver(kSlot2, "", true);
    addBaseUnit(kZq, kSlot1, kSlot2);
    addRemoteUnit(kZav);

    // Stand-alone receivers ascending by address, then the base unit with its slots.
    const std::vector<QString> order{"<127.0.0.2>", "<127.0.0.3>", "<127.0.0.4>", "<127.0.0.5>", "<127.0.0.10>"};
    EXPECT_EQ(topLevelTexts(), order);
    const std::vector<std::uint32_t> addresses{net(kRx[3]), net(kRx[1]), net(kRx[2]), net(kRx[0]), net(kZq)};
    QTreeWidgetItem* unit = deviceItem(kZq);
    ASSERT_EQ(unit->childCount(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(CViewTree::ItemImage(unit->child(s)->child(0)), 8 + 4 * s);
        EXPECT_EQ(CViewTree::ItemImage(unit->child(s)->child(1)), 10 + 4 * s);
    }
    ASSERT_EQ(form()->remoteUnitTree()->topLevelItemCount(), 1);
    grab("device-list-offline");

    // Online: every link connected, the tree rebuilt, the devices polled.
    g_online = 1;
    CMSocketManager& sockets = *frame->devices().GetSocketManager();
    for (std::uint32_t a : {kRx[0], kRx[1], kRx[2], kRx[3], kSlot1, kSlot2})
        sockets.FindReceiverSocket(net(a))->SetLinkLost(false);
    sockets.FindZqSocket(net(kZq))->SetLinkLost(false);
    sockets.FindZavSocket(net(kZav))->SetLinkLost(false);
    send(WM_ONLINE_STATE_CHANGED, 1);
    frame->devices().SetStatusPolling(1);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx[3], cmd::Status).size() >= 2 && !emu.frames(kZav, cmd::Status).empty(); }));
    std::vector<std::uint32_t> shown;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        shown.push_back(CViewTree::ItemData(tree()->topLevelItem(i)));
    EXPECT_EQ(shown, addresses);
    // The names the devices report reach the tree.
    EXPECT_TRUE(waitFor([&] { return !deviceItem(kRx[3])->text(0).startsWith(QLatin1Char('<')); }));
    EXPECT_EQ(image(net(kRx[3])), CTreeDeviceForm::kImageReceiver);
    EXPECT_EQ(image(net(kZq)), CTreeDeviceForm::kImageZq);
    EXPECT_EQ(CViewTree::ItemImage(form()->remoteUnitTree()->topLevelItem(0)), CTreeDeviceForm::kImageZav);
    grab("device-list-online");

    // Silent: lost; back after the next answered request.
    emu.setBehaviour(kRx[3], {.silent = true});
    // Given up after its tries at the full time-out: the others keep answering in time.
    ASSERT_TRUE(waitFor([&] { return image(net(kRx[3])) == CTreeDeviceForm::kImageReceiverLost; }, 30000));
    EXPECT_EQ(image(net(kRx[2])), CTreeDeviceForm::kImageReceiver);
    grab("device-list-lost");

    // Back through a reconnect, which may talk to a lost device.
    emu.setBehaviour(kRx[3], {});
    g_reconnectRunning = 1;
    DeviceRequest request;
    InitDeviceRequest(request, g_networkTimeout);
    request.address = net(kRx[3]);
    request.kind = kKindReceiver;
    request.command = cmd::Status;
    ASSERT_TRUE(SendDeviceRequest(sockets.FindReceiverSocket(net(kRx[3]))->handle(), platform::kNoHandle, request));
    EXPECT_TRUE(waitFor([&] { return image(net(kRx[3])) == CTreeDeviceForm::kImageReceiver; }, 10000));
    g_reconnectRunning = 0;
    frame->devices().SetStatusPolling(0);
}
