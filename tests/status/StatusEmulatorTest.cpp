// Status rows fed by an emulated receiver over loopback.
#include "StatusFixture.h"
#include "common/Screenshot.h"

#include "controls/ThemeButton.h"
#include "devsim/Layout.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/DevicePacket.h"
#include "link/LinkFixture.h"
#include "platform/AnsiText.h"
#include "status/SimpleStatusViewForm.h"
#include "status/SimpleStatusViewRuv.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cstring>

using namespace statustest;
namespace L = devsim::layout;
using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

namespace {

// Adds an emulated receiver to the status fixture. The tests call emulate() for each host, start
// the emulator once, then connect() each host, and only after that bind rows, because channel ids
// exist only once a receiver is registered.
class StatusEmulatorTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        g_statusInterval = 20;
        makePages(2);
    }
    void TearDown() override
    {
        // Sockets go first, while the emulator still runs, so none is left polling an emulator
        // that has stopped. The base TearDown comes last and destroys the pages.
        frame.sockets.RemoveAllReceiverSockets();
        emu.stop();
        StatusTest::TearDown();
    }

    // An emulated receiver with pinned meters on both channels.
    devsim::ReceiverModel& emulate(std::uint32_t host, int n)
    {
        devsim::ReceiverModel& model = emu.addReceiver(host, kModelDezM08CK, "1.10");
        // The lock is held until the method returns, so the whole setup, batteries included, is
        // done under it. It does not cover later use of the returned reference.
        std::lock_guard lock(model.mutex());
        model.metersFrozen = true;
        model.setChannelPresence(3);
        for (int i = 0; i < 2; ++i) {
            auto& c = model.channels[std::size_t(i)];
            // The two channels differ in this level: index 0 gets 85 and index 1 gets 86. A test
            // can therefore tell from the converted value which one a row is bound to.
            c.status[L::status::RfLevelA] = std::uint8_t(85 + i);
            c.status[L::status::RfLevelB] = 45;
            c.status[L::status::AfLevel] = 20;
            c.status[23] = 5;   // AF peak level
            c.status[L::status::AfOutput] = 255;
            // Takes two bytes, high byte first, starting at MeterWord. The tests look for this
            // same 4989 once it has been through the link.
            writeBe16(&c.status[L::status::MeterWord], 4989);
            c.txStatus[L::txstatus::LinkQuality] = 60;
            c.txStatus[3] = 1;  // transmitter present
            c.tx[L::tx::PowerSave] = 1;
            // Numbers run on across receivers as long as each gets its own n: n = 0, i = 1 gives
            // "MC 2", and n = 4, i = 1 gives "MC 10".
            const std::string name = "MC " + std::to_string(n * 2 + i + 1);
            // Clears the whole 16-byte field first, because the copy below brings only the
            // characters of the name and no terminator.
            std::memset(&c.tx[L::tx::Name], 0, 16);
            std::memcpy(&c.tx[L::tx::Name], name.data(), name.size());
        }
        model.setBattery(0, 4);
        model.setBattery(1, 4);
        return model;
    }
    // Registered with its socket window, polled until it passed a status.
    void connect(std::uint32_t host)
    {
        // Records and sockets are looked up by net(host), while the emulator takes the plain host
        // value; mixing the two would find nothing.
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(host), g_nextChannelId);
        rx->modelCode = kModelDezM08CK;
        // Copies exactly eight bytes, "1.10" and four spaces, so no terminator goes in with them.
        std::memcpy(rx->version, "1.10    ", 8);
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.host, net(host));
        socket->SetLinkLost(false);
        // Ownership passes to the socket manager here. The pointer that comes back is borrowed and
        // lasts until the socket is removed.
        CMMSocket* s = frame.sockets.AddReceiverSocket(std::move(socket));
        s->ConfirmCustomSetting(); // what the connect sequence leaves
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        // A second status frame shows that polling has moved on past the first. The ASSERT macros
        // need a function that returns void, so this helper cannot return a result.
        ASSERT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= 2; }));
    }
    // The index counts from 0, while request packets count channels from 1: index 1 is channel 2
    // there. The host must have been through connect() first, since the lookup result is used
    // unchecked.
    std::int32_t channelIdOf(std::uint32_t host, int index)
    {
        return frame.data.Devices().FindReceiver(net(host))->channelIds[index];
    }

    devsim::NetEmulator emu;
};

constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);

} // namespace

TEST_F(StatusEmulatorTest, APageZeroRowBoundToCh2ConvertsEveryStatusAndPassesItOn)
{
    emulate(kRx, 0);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    connect(kRx);
    CMMSocket& socket = *frame.sockets.FindReceiverSocket(net(kRx));
    RecordingStatusWindow statuses; // hears what the row hears
    // This window listens to the same socket as the row, which gives an independent count to hold
    // the row's updates against.
    platform::sendMessage(socket.handle(), linkmsg::WM_REGISTER_LISTENER, statuses.handle());

    CQKBForm& row = *page(0).GetRow(3);
    const std::int32_t ch2 = channelIdOf(kRx, 1);
    bind(row, net(kRx), ch2);
    ASSERT_TRUE(row.isBound());
    const auto& listeners = socket.listeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), row.handle()), listeners.end());

    // Both recorders are emptied with no wait in between, so their counts start from the same
    // status.
    pagesStandIn.simpleStatusViewer.clear();
    statuses.clear();
    // With a refresh on every 11th status, the first falls at index 10 at the latest and the
    // second at 21, so 25 updates are bound to hold two.
    ASSERT_TRUE(waitFor([&] { return pagesStandIn.simpleStatusViewer.count(WM_SSV_STATUS_UPDATE) >= 25; }));
    // Polling stops before the counts are compared, and the short pump lets messages already under
    // way reach both recorders.
    platform::sendMessage(socket.handle(), linkmsg::WM_POLL_RECEIVER, 0);
    linktest::pumpFor(100);

    const auto updates = pagesStandIn.simpleStatusViewer.of(WM_SSV_STATUS_UPDATE);
    EXPECT_EQ(updates.size(), std::size_t(statuses.count(linkmsg::WM_CHANNEL_STATUS_CHANGED))) << "one per status";
    std::vector<int> refreshes;
    // A meterWord of -1 marks an update without a new meter reading. The others are collected by
    // index, so the gap between two of them can be measured.
    for (std::size_t i = 0; i < updates.size(); ++i)
        if (updates[i].update->meterWord != -1) {
            EXPECT_EQ(updates[i].update->meterWord, 4989);
            refreshes.push_back(int(i));
        }
    ASSERT_GE(refreshes.size(), 2u);
    EXPECT_EQ(refreshes[1] - refreshes[0], 11) << "every 11th status";

    const SimpleStatusUpdate& u = *updates.back().update;
    EXPECT_EQ(u.channelId, ch2);
    EXPECT_EQ(u.rfA, 8);  // 86 dBuV
    EXPECT_EQ(u.rfB, 4);  // 45
    EXPECT_EQ(u.af, 17);  // level 20
    EXPECT_EQ(u.battery, 7);
    EXPECT_EQ(u.active, 1);
    EXPECT_EQ(u.label, QStringLiteral("MC 2"));
    EXPECT_EQ(row.meters().linkQuality(), 2);
    // Rests on the base SetUp leaving g_afPeakHold at 0.
    EXPECT_EQ(row.meters().heldPeak(), 27) << "AF peak level 5, held in 2-second mode";
    EXPECT_EQ(row.meters().meterBars(), 6);
}

TEST_F(StatusEmulatorTest, TheMuteButtonSendsTheAfOutputToTheChannelOnline)
{
    g_otherDisplaySetting = 1;
    emulate(kRx, 0);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    connect(kRx);
    platform::sendMessage(frame.sockets.FindReceiverSocket(net(kRx))->handle(), linkmsg::WM_POLL_RECEIVER, 0);
    page(0).ApplyDisplaySetting(5 | 0x200);
    CQKBForm& row = *page(0).GetRow(0);
    bind(row, net(kRx), channelIdOf(kRx, 1));
    ASSERT_NE(row.mute().button(), nullptr);
    ASSERT_TRUE(row.mute().button()->isEnabled());
    row.mute().button()->click();
    // The command travels over a socket, so it may arrive after click() has returned. The wait
    // also makes sure front() below has a frame to give.
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kRx, 43).empty(); }));
    DevicePacket request;
    ASSERT_EQ(DevicePacket::decode(emu.frames(kRx, 43).front().bytes, request), FrameError::None);
    EXPECT_EQ(request.channel, 2);
    EXPECT_EQ(request.mode, 1);
}

TEST_F(StatusEmulatorTest, APageWithTenBoundRows)
{
    std::vector<std::uint32_t> hosts;
    for (int i = 0; i < 5; ++i) {
        hosts.push_back(ipv4(127, 0, 0, std::uint8_t(2 + i)));
        emulate(hosts.back(), i);
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    // The row is expected to show only the part before the tilde, as the last check of this test
    // says.
    shell.gpChLabel = QStringLiteral("GP01/CH03~470.125MHz");
    for (std::uint32_t host : hosts)
        connect(host);
    CQKBBaseForm& p = page(0);
    p.resize(640, 300);
    // Receiver i fills rows 2i and 2i + 1, so the last one, i = 4, ends on row 9 with the name "MC
    // 10".
    for (std::size_t i = 0; i < hosts.size(); ++i)
        for (int c = 0; c < 2; ++c)
            bind(*p.GetRow(int(i) * 2 + c), net(hosts[i]), channelIdOf(hosts[i], c));
    linktest::pumpFor(200);
    p.GetRow(4)->binding().setSelected(true);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const QImage shot = p.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    saveScreenshot(shot, QStringLiteral("status-page"));
    // Counts over every row of the page, so a row bound beyond the intended ten would fail the
    // check too.
    int bound = 0;
    for (int r = 0; r < CQKBBaseForm::kRowCount; ++r)
        bound += p.GetRow(r)->isBound();
    EXPECT_EQ(bound, 10);
    EXPECT_EQ(p.GetRow(9)->label().text(), QStringLiteral("MC 10"));
    EXPECT_EQ(p.GetRow(9)->GetGpChText(), QStringLiteral("GP01/CH03"));
}

TEST_F(StatusEmulatorTest, TheSimpleViewerFollowsFortyOneReceivers)
{
    g_otherDisplaySetting = 1;
    std::vector<std::uint32_t> hosts;
    for (int i = 0; i < 41; ++i) {
        hosts.push_back(ipv4(127, 0, 0, std::uint8_t(2 + i)));
        emulate(hosts.back(), i);
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    CSimpleStatusViewForm grid(context);
    grid.resize(1200, 800);
    grid.Create();
    grid.show();
    // Sends the simple viewer's messages to this real grid in place of the recording window. The
    // grid is a local, so the override must not outlive the test body.
    pagesStandIn.simpleStatusViewerOverride = grid.handle();
    for (std::uint32_t host : hosts) {
        connect(host);
        // SetUp emptied the address table, so the hosts are entered here, in the same order in
        // which the slots are checked below.
        AddDeviceAddress(kAddressReceiver, net(host));
    }
    for (std::size_t i = 0; i < hosts.size(); ++i)
        for (int c = 0; c < 2; ++c)
            bind(*page(0).GetRow(int(i) * 2 + c), net(hosts[i]), channelIdOf(hosts[i], c));
    // Every panel shows its own channel, and its meter history fills.
    ASSERT_TRUE(waitFor([&] {
        for (int s = 0; s < CSimpleStatusViewForm::kSlots; ++s)
            if (grid.Histories(s).scale[0].empty())
                return false;
        return true;
    }));
    EXPECT_EQ(grid.SlotsLaidOut(), 82);
    // Slot s belongs to receiver s / 2 and channel index s % 2. Slot 7, for example, is hosts[3],
    // index 1, named "MC 8"; 81 is the last of the 82 slots.
    for (int s : {0, 7, 81}) {
        const std::uint32_t host = hosts[std::size_t(s / 2)];
        EXPECT_EQ(grid.Panel(s).ChannelId(), channelIdOf(host, s % 2)) << s;
        EXPECT_EQ(grid.Update(s).label, QStringLiteral("MC %1").arg(s + 1)) << s;
        EXPECT_EQ(grid.Histories(s).scale[0].back(), 18) << "4989 in Small";
        EXPECT_TRUE(grid.Panel(s).IsLive()) << s;
    }
    saveScreenshot(grid, QStringLiteral("simple-grid"));

    // The property list shows slot 7's channel on its row 5: Mute names row 5,
    // and the command reaches that channel of that receiver.
    const std::uint32_t host = hosts[3];
    ChannelRecord& ch = channel(channelIdOf(host, 1));
    // The row number differs on purpose from slot 7, so a panel that passed on its slot number as
    // the row would be caught.
    propertyList.rows[5] = &ch;
    propertyList.window.clear();
    grid.Panel(7).OnMuteButton();
    // Checked without waiting: the record must already be changed when OnMuteButton() returns.
    // Only the frame to the receiver is waited for.
    EXPECT_EQ(ch.channelStatus.afOutput, kAfMuted);
    ASSERT_EQ(propertyList.window.received.size(), 1u);
    EXPECT_EQ(propertyList.window.received[0].cellRow, 5);
    EXPECT_EQ(propertyList.window.received[0].cellText, QStringLiteral("MUTING"));
    ASSERT_TRUE(waitFor([&] { return !emu.frames(host, 43).empty(); }));
    DevicePacket request;
    ASSERT_EQ(DevicePacket::decode(emu.frames(host, 43).front().bytes, request), FrameError::None);
    EXPECT_EQ(request.channel, 2);
    // The receivers on either side must have heard no such command, which shows it was not sent to
    // a neighbour.
    for (std::uint32_t other : {hosts[2], hosts[4]})
        EXPECT_TRUE(emu.frames(other, 43).empty());
    // The override is withdrawn and the sockets are closed while the grid still exists, so no late
    // status is sent to a window that is gone.
    pagesStandIn.simpleStatusViewerOverride = platform::kNoHandle;
    frame.sockets.RemoveAllReceiverSockets();
}
