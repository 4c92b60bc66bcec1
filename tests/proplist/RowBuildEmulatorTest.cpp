// Rows built online from what emulated receivers reported over loopback.
#include "PropertyListFixture.h"

#include "devsim/Layout.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/SocketMessages.h"

using namespace proptest;
namespace L = devsim::layout;
using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

namespace {

// Both lie in the loopback range, so each emulated receiver has an address of its own without
// leaving the machine.
constexpr std::uint32_t kM08c = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kM07c = ipv4(127, 0, 0, 3);

class RowBuildEmulatorTest : public PropertyListTest {
protected:
    // The order matters: the form goes first, then the socket windows, and the emulator stops
    // last, so that no window is left polling a stopped emulator. The base method resets the form
    // again, which does nothing on an empty pointer.
    void TearDown() override
    {
        form.reset();
        frame.sockets.RemoveAllReceiverSockets();
        emu.stop();
        PropertyListTest::TearDown();
    }
    // Registered with a socket window that has passed its checks, polled until two statuses came.
    ReceiverRecord& connect(std::uint32_t host, std::uint8_t model, const char* version)
    {
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(host), g_nextChannelId);
        rx->modelCode = model;
        std::memcpy(rx->version, version, 8);
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, net(host));
        socket->SetLinkLost(false);
        // The move empties the local pointer, so the window is used through the pointer that the
        // manager returns.
        CMMSocket* s = frame.sockets.AddReceiverSocket(std::move(socket));
        s->ConfirmCustomSetting();
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        // An ASSERT can only leave a function that returns void, so this one uses EXPECT; after a
        // timeout the test goes on and fails at a later check as well.
        EXPECT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= 2; }));
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        platform::pumpMessages(); // what the last replies posted
        // A poll sent before the stop is in the log once the emulator has read everything.
        EXPECT_TRUE(waitFor([&] { return emu.drained(); }));
        return *rx;
    }
    devsim::NetEmulator emu;
};

} // namespace

TEST_F(RowBuildEmulatorTest, ReportedSettingsBecomeCellsByModel)
{
    g_statusInterval = 20;
    setOnline(true);
    {
        // The enclosing block releases both locks before the emulator is started.
        devsim::ReceiverModel& m08 = emu.addReceiver(kM08c, kModelDezM08C, "1.10");
        std::lock_guard lock(m08.mutex());
        m08.metersFrozen = true;
        auto& s = m08.channels[0].status;
        s[L::status::UnbalOutAtt] = 5;
        s[L::status::GroundLift] = 1;
        s[L::status::EncryptionMode] = 9; // no such mode
        s[L::status::AfOutput] = 0;
        devsim::ReceiverModel& m07 = emu.addReceiver(kM07c, kModelDezM07C, "1.30");
        std::lock_guard lock7(m07.mutex());
        m07.metersFrozen = true;
        m07.channels[0].status[L::status::EncryptionMode] = 2;
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    ReceiverRecord& m08 = connect(kM08c, kModelDezM08C, "1.10    ");
    ReceiverRecord& m07 = connect(kM07c, kModelDezM07C, "1.30    ");
    // Shows that the value travelled over the link into the record before any form exists. If this
    // fails, the cause is not in the row building.
    ASSERT_EQ(channel(m08, 0).channelStatus.unbalOutAtt, 5);

    makeForm();
    bind(m08, 0, 0);
    bind(m07, 0, 1);

    // The device reported step 5 and a step is 3 dB, so the spin box holds 5 x 3 = 15.
    EXPECT_EQ(grid().GetCell(0, 32)->spinValue, 15);
    EXPECT_EQ(text(0, 32), QStringLiteral("15dB"));
    EXPECT_EQ(text(0, 33), QStringLiteral("LIFT"));
    EXPECT_EQ(text(0, 29), QStringLiteral("NO DATA"));
    EXPECT_EQ(text(0, 34), QStringLiteral("MUTING"));
    EXPECT_TRUE(enabled(0, 32));

    // The second model has none of these functions, so the cells say so although the receiver is
    // connected, while its unit band in column 18 still offers a list.
    for (int c : {2, 13, 17, 26, 30, 32, 33})
        EXPECT_EQ(text(1, c), QStringLiteral("NO FUNCTION")) << c;
    EXPECT_FALSE(choices(1, 18).isEmpty());
    EXPECT_EQ(text(1, 29), QStringLiteral("PASSWORD"));
    EXPECT_FALSE(enabled(1, 32));
}

// A setting changed inside the device reaches exactly its cell; further
// polls with nothing changed write nothing.
TEST_F(RowBuildEmulatorTest, ChangedSettingRefreshesOnlyItsCell)
{
    g_statusInterval = 20;
    setOnline(true);
    devsim::ReceiverModel& m08 = emu.addReceiver(kM08c, kModelDezM08C, "1.10");
    {
        std::lock_guard lock(m08.mutex());
        m08.metersFrozen = true;
        m08.channels[0].status[L::status::EncryptionMode] = 1;
        m08.unit[L::unit::Band] = 12; // A2 of the shipped plan
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    ReceiverRecord& rx = connect(kM08c, kModelDezM08C, "1.10    ");
    ChannelRecord& ch = channel(rx, 0);
    makeForm();
    bind(rx, 0, 0);
    // The argument is turned round for the message: true sends 0, which means the whole row, and
    // false sends 1 as a change mask. The result is the number of cells written by this notice
    // alone.
    const auto notice = [&](platform::LParam full) {
        const long long before = form->model().cellWrites();
        platform::sendMessage(form->handle(), WM_REFRESH_CHANNEL, platform::WParam(ch.id),
                              full ? 0 : 1);
        return form->model().cellWrites() - before;
    };
    const auto poll = [&](std::size_t more) {
        // Read before polling starts, because the log keeps the requests of earlier polls; only
        // requests beyond this count end the wait.
        const std::size_t seen = emu.frames(kM08c, cmd::Status).size();
        CMMSocket* s = frame.sockets.FindReceiverSocket(net(kM08c));
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        EXPECT_TRUE(waitFor([&] { return emu.frames(kM08c, cmd::Status).size() >= seen + more; }));
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        platform::pumpMessages(); // what the last replies posted
        // A poll sent before the stop is in the log once the emulator has read everything.
        EXPECT_TRUE(waitFor([&] { return emu.drained(); }));
    };
    // Brings the row level with the records, so its own writes are not counted and the later
    // numbers start from a settled row.
    notice(true);
    poll(2);
    EXPECT_EQ(notice(false), 0);

    {
        // The emulator is running by now, so the status is changed under its mutex, and the block
        // lets go of it before poll waits for replies.
        std::lock_guard lock(m08.mutex());
        m08.channels[0].status[L::status::EncryptionMode] = 2;
    }
    poll(2);
    ASSERT_EQ(ch.channelStatus.encryptionMode, 2);
    // A count of 1 also shows that the polling itself had not written the cell; otherwise there
    // would be nothing left to write here.
    EXPECT_EQ(notice(false), 1);
    EXPECT_EQ(text(0, 29), QStringLiteral("PASSWORD"));
    poll(2);
    EXPECT_EQ(notice(false), 0);
}
