// The status viewer's background duties against emulated receivers: the band
// check that waits for every connected receiver before page 0 is refilled,
// and the transmitter-information request when a channel's transmitter links.
#include "StatusViewFixture.h"
#include "common/Screenshot.h"

#include "devsim/Layout.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "status/SetRuvInfo.h"

#include <QTest>

#include <cstring>

using namespace statustest;
using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

namespace {

// Runs a status viewer against emulated receivers on loopback addresses and checks when page 0 is
// refilled and when a transmitter is asked for its information. A test prepares models with
// emulate(), calls start() and enters receivers in the application's records with connect() or
// registerOnly(). It then calls restartMonitoring() and waits until the band-check timer is gone.
// Later changes to a model reach the records through polling, so tests wait for an effect instead
// of reading at once. The emulator is addressed with the plain host value, the application with
// net(host).
constexpr std::uint32_t kRxA = ipv4(127, 0, 0, 2);
// Lies between kRxA and kRxB, so sorting by address alone would put the housed receiver second;
// the refill has to put it last.
constexpr std::uint32_t kRxHoused = ipv4(127, 0, 0, 3);
constexpr std::uint32_t kRxB = ipv4(127, 0, 0, 4);
// Exists in the records alone; no emulated device answers at this address.
constexpr std::uint32_t kBaseUnit = ipv4(127, 0, 0, 9);

class StatusRefillTest : public StatusViewTest {
protected:
    void SetUp() override
    {
        StatusViewTest::SetUp();
        g_statusInterval = 20;
    }
    void TearDown() override
    {
        // Users go before what they use: the viewer's timers work on the sockets and records, and
        // the sockets talk to the emulator.
        viewer.reset();
        frame.sockets.RemoveAllReceiverSockets();
        emu.stop();
        StatusViewTest::TearDown();
    }

    devsim::ReceiverModel& emulate(std::uint32_t host, std::uint8_t model)
    {
        devsim::ReceiverModel& m = emu.addReceiver(host, model, "1.10");
        // The model is shared with the running emulator, so changes are made under its mutex. The
        // lock ends with this method; a test that changes the model later has to take it again.
        std::lock_guard lock(m.mutex());
        m.setChannelPresence(3);
        return m;
    }
    void start()
    {
        std::string error;
        // A failing ASSERT leaves this method but not the test that called it.
        ASSERT_TRUE(emu.start(&error)) << error;
    }
    // Registered in the given order, with a polled socket window.
    ReceiverRecord& connect(std::uint32_t host, std::uint8_t model, bool housed = false)
    {
        ReceiverRecord& rx = registerOnly(host, model, housed);
        CMMSocket* s = frame.sockets.FindReceiverSocket(net(host));
        // registerOnly() leaves the link marked as lost; clearing that and sending the poll
        // message is what makes the receiver a connected one.
        s->SetLinkLost(false);
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        // A second Status request shows that polling repeats and did not stop after the first.
        EXPECT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= 2; }));
        return rx;
    }
    // Registered with a socket window that never connected.
    ReceiverRecord& registerOnly(std::uint32_t host, std::uint8_t model, bool housed = false)
    {
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(host), g_nextChannelId);
        rx->modelCode = model;
        rx->housedInBaseUnit = housed ? 1 : 0;
        // Eight characters are copied without a terminator: four for 1.10 and four blanks as
        // padding.
        std::memcpy(rx->version, "1.10    ", 8);
        AddDeviceAddress(kAddressReceiver, net(host));
        // Tests register receivers in any order; sorting after each addition keeps the list in
        // address order, which the refill follows.
        SortIpAddresses(g_receiverIps, g_receiverCount);
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.host, net(host));
        socket->SetLinkLost(true);
        socket->ConfirmCustomSetting();
        frame.sockets.AddReceiverSocket(std::move(socket));
        return *rx;
    }
    std::vector<std::int32_t> pageZeroChannels()
    {
        std::vector<std::int32_t> ids;
        for (int r = 0; r < CQKBBaseForm::kRowCount; ++r)
            if (const CQKBForm* row = viewPage(0).GetRow(r); row->isBound())
                ids.push_back(row->binding().channelId());
        return ids;
    }
    void restartMonitoring() { platform::sendMessage(viewer->handle(), WM_RESTART_MONITORING); }
    // A missing timer also fits a check that was never started, so this means something only after
    // restartMonitoring().
    bool bandCheckDone() { return !viewer->hasTimer(StatusTransmitterWatch::kTimerBandCheck); }
    std::vector<std::uint8_t> transmitterInfoChannels(std::uint32_t host)
    {
        std::vector<std::uint8_t> channels;
        // Byte 2 carries the channel number counted from 1, so channel index 1 shows up as 2. One
        // entry is kept per request, which lets the tests count repeats.
        for (const auto& f : emu.frames(host, cmd::TransmitterInfo))
            channels.push_back(f.bytes[2]);
        return channels;
    }

    devsim::NetEmulator emu;
};

} // namespace

TEST_F(StatusRefillTest, PageZeroIsRefilledOnceEveryConnectedReceiverReportsItsBand)
{
    emulate(kRxA, kModelDezM08CK);
    devsim::ReceiverModel& b = emulate(kRxB, kModelDezM07C);
    emulate(kRxHoused, kModelDezH07CK);
    {
        std::lock_guard lock(b.mutex());
        // Band 0 counts as not reported, so this one connected receiver holds up the whole check.
        b.setUnitBand(0);
    }
    start();
    // Connected in the order B, housed, A, so registration order cannot pass for the sorted order
    // expected later.
    ReceiverRecord& rb = connect(kRxB, kModelDezM07C);
    ReceiverRecord& housed = connect(kRxHoused, kModelDezH07CK, true);
    ReceiverRecord& ra = connect(kRxA, kModelDezM08CK);
    BaseUnitRecord* unit = frame.data.Devices().RegisterBaseUnit(net(kBaseUnit));
    unit->slotAddresses[1] = net(kRxHoused);
    AddDeviceAddress(kAddressBaseUnit, net(kBaseUnit));
    ASSERT_TRUE(waitFor([&] { return rb.receiverBlock.band == 0; }));

    restartMonitoring();
    EXPECT_FALSE(viewer->hasTimer(CStatusViewForm::kTimerBlink500));
    EXPECT_FALSE(viewer->hasTimer(CStatusViewForm::kTimerBlink1000));
    // Nothing signals that the check is still waiting, so the test pumps messages for a while and
    // then looks that the timer is still there and page 0 still empty.
    linktest::pumpFor(600);
    EXPECT_FALSE(bandCheckDone()) << "a connected receiver without its band keeps the check going";
    EXPECT_TRUE(pageZeroChannels().empty());
    EXPECT_FALSE(viewer->hasTimer(CStatusViewForm::kTimerBlink500));
    EXPECT_GT(groupControl.enablingRuns, 0);

    {
        std::lock_guard lock(b.mutex());
        b.setUnitBand(1);
    }
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    // Sorted address order, the housed receiver last.
    EXPECT_EQ(pageZeroChannels(), (std::vector<std::int32_t>{ra.channelIds[0], ra.channelIds[1], rb.channelIds[0],
                                                             rb.channelIds[1], housed.channelIds[0],
                                                             housed.channelIds[1]}));
    // The refill clears the change flag; while it is 0, a later restart leaves the rows alone.
    EXPECT_EQ(frame.data.changed, 0);
    EXPECT_TRUE(viewer->hasTimer(CStatusViewForm::kTimerBlink500));
    EXPECT_TRUE(viewer->hasTimer(CStatusViewForm::kTimerBlink1000));
    EXPECT_TRUE(viewer->hasTimer(StatusTransmitterWatch::kTimerTransmitterCheck));
    EXPECT_EQ(recorder.form.count(WM_RESTART_MONITORING), 1);
    EXPECT_EQ(deviceList.window.of(WM_TREE_EXPAND_ALL).size(), 1u);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().code, kSelClear);
    EXPECT_EQ(analyzer.window.count(linkmsg::WM_DEVICE_LIST_CHANGED), 1);
    EXPECT_EQ(g_allTunersRepopulating, 0);

    // Nothing changed since: the next restart keeps the rows as they are.
    viewPage(0).GetRow(0)->Unbind();
    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    EXPECT_EQ(pageZeroChannels().size(), 5u);
}

TEST_F(StatusRefillTest, ADisconnectedReceiverWithoutABandGetsTheDefaultOneAndTheWalkGoesOn)
{
    emulate(kRxB, kModelDezM08CK);
    start();
    // Two receivers that never connected, neither with a band, and a connected one after them.
    ReceiverRecord& ra = registerOnly(kRxA, kModelDezM08CK);
    ReceiverRecord& rh = registerOnly(kRxHoused, kModelDezM07C);
    // The two records lack a band in different places: the first in the status of its second
    // channel, the second in its receiver block. Either has to count as missing.
    channel(ra.channelIds[1]).channelStatus.band = 0;
    rh.receiverBlock.band = 0;
    connect(kRxB, kModelDezM08CK);

    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    // Both addresses in the list show that the walk did not stop at the first receiver it had to
    // reset.
    EXPECT_EQ(shell.bandResets, (std::vector<std::uint32_t>{net(kRxA), net(kRxHoused)}));
    EXPECT_EQ(pageZeroChannels().size(), 6u);
}

TEST_F(StatusRefillTest, AfterADeviceIsDeletedTheRefillWaitsForTheBandCheck)
{
    devsim::ReceiverModel& a = emulate(kRxA, kModelDezM08CK);
    emulate(kRxB, kModelDezM08CK);
    start();
    ReceiverRecord& ra = connect(kRxA, kModelDezM08CK);
    connect(kRxB, kModelDezM08CK);
    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    ASSERT_EQ(pageZeroChannels().size(), 4u);

    // The first receiver goes; the second loses its band block meanwhile.
    {
        std::lock_guard lock(a.mutex());
        // kRxA is the receiver that stays. Without its band block it holds up the check, while
        // kRxB is removed below.
        a.setBandBlock(0);
    }
    ReceiverRecord* gone = frame.data.Devices().FindReceiver(net(kRxB));
    // The ids are copied first, as the record must not be read once the receiver has been removed.
    const std::int32_t goneCh1 = gone->channelIds[0];
    const std::int32_t goneCh2 = gone->channelIds[1];
    frame.sockets.RemoveReceiverSocket(net(kRxB));
    frame.data.Devices().RemoveChannel(goneCh1);
    frame.data.Devices().RemoveChannel(goneCh2);
    frame.data.Devices().RemoveReceiver(net(kRxB));
    RemoveDeviceAddress(kAddressReceiver, net(kRxB));
    // Set by hand, since the records were removed directly; with 0 the restart would not refill
    // the page.
    frame.data.changed = 1;
    platform::sendMessage(viewer->handle(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove);
    ASSERT_TRUE(waitFor([&] { return ra.receiverBlock.bandBlock == 0; }));
    const CQKBForm* firstRow = viewPage(0).GetRow(0);
    ASSERT_TRUE(firstRow->isBound());

    restartMonitoring();
    linktest::pumpFor(400);
    EXPECT_FALSE(bandCheckDone());
    EXPECT_EQ(frame.data.changed, 1) << "no refill before the band check passes";
    // The removed channel is already off the page at this point, although the refill is still to
    // come.
    const std::vector<std::int32_t> waiting = pageZeroChannels();
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), goneCh1), 0);

    {
        std::lock_guard lock(a.mutex());
        a.setBandBlock(1);
    }
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    EXPECT_EQ(frame.data.changed, 0);
    EXPECT_EQ(pageZeroChannels(), (std::vector<std::int32_t>{ra.channelIds[0], ra.channelIds[1]}));
}

TEST_F(StatusRefillTest, ALinkedTransmitterGetsExactlyOneInformationRequest)
{
    devsim::ReceiverModel& a = emulate(kRxA, kModelDezM08CK);
    devsim::ReceiverModel& b = emulate(kRxB, kModelDezM08CK);
    start();
    connect(kRxA, kModelDezM08CK);
    ReceiverRecord& rb = connect(kRxB, kModelDezM08CK);
    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));

    // A channel sitting in state 2 no longer stops the walk before the receivers after it.
    {
        std::lock_guard lock(a.mutex());
        // kRxA comes first in the walk. Its state 2 must neither cause a request nor keep the walk
        // from reaching kRxB, where state 1 on the second channel is the link to react to.
        a.setPairingState(0, 2);
    }
    {
        std::lock_guard lock(b.mutex());
        b.setPairingState(1, 1);
    }
    ASSERT_TRUE(waitFor([&] { return transmitterInfoChannels(kRxB).size() == 1; }, 4000));
    EXPECT_EQ(transmitterInfoChannels(kRxB), std::vector<std::uint8_t>{2});
    // The request pointer returns to null when the exchange is over; the cached states are
    // compared after that.
    ASSERT_TRUE(waitFor([&] { return viewer->transmitterWatch().transmitterRequest() == nullptr; }));
    EXPECT_EQ(viewer->transmitterWatch().cachedPairing(net(kRxA)), (std::array<std::uint8_t, 2>{0, 0})) << "2 is cached as 0";
    EXPECT_EQ(viewer->transmitterWatch().cachedPairing(net(kRxB)), (std::array<std::uint8_t, 2>{0, 1}));
    EXPECT_EQ(channel(rb.channelIds[1]).transmitterStatus.rfRemoteState, 1);

    // The same state on the next ticks starts none.
    linktest::pumpFor(2500);
    EXPECT_EQ(transmitterInfoChannels(kRxB).size(), 1u);
    EXPECT_TRUE(transmitterInfoChannels(kRxA).empty());
    EXPECT_TRUE(viewer->hasTimer(StatusTransmitterWatch::kTimerTransmitterCheck));
}

TEST_F(StatusRefillTest, NoTransmitterRequestsOfflineOrWhileAProcedureRuns)
{
    devsim::ReceiverModel& a = emulate(kRxA, kModelDezM08CK);
    start();
    connect(kRxA, kModelDezM08CK);
    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    // Raised before the pairing state changes, so the link appears while requests are held back.
    g_deviceProcessRunning = 1;
    {
        std::lock_guard lock(a.mutex());
        a.setPairingState(0, 1);
    }
    linktest::pumpFor(2200);
    EXPECT_TRUE(transmitterInfoChannels(kRxA).empty());
    g_deviceProcessRunning = 0;
    // The link was not forgotten in the meantime: with the procedure over, channel 1 still gets
    // its one request.
    ASSERT_TRUE(waitFor([&] { return transmitterInfoChannels(kRxA).size() == 1; }, 3000));
    EXPECT_EQ(transmitterInfoChannels(kRxA), std::vector<std::uint8_t>{1});
}

TEST_F(StatusRefillTest, TheViewerWithEmulatedReceiversOnTwoPages)
{
    std::vector<std::uint32_t> hosts;
    for (int i = 0; i < 4; ++i) {
        hosts.push_back(ipv4(127, 0, 0, std::uint8_t(2 + i)));
        devsim::ReceiverModel& m = emulate(hosts.back(), kModelDezM08CK);
        std::lock_guard lock(m.mutex());
        m.setName("Rack " + std::to_string(i + 1));
        m.setPairingState(0, 1);
        m.setPairingState(1, 1);
        m.setBattery(0, 4);
        m.setBattery(1, 16);
    }
    start();
    shell.gpChLabel = QStringLiteral("GP01/CH03~470.125MHz");
    for (std::uint32_t host : hosts)
        connect(host, kModelDezM08CK);
    platform::sendMessage(viewer->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0xFFFF);
    restartMonitoring();
    ASSERT_TRUE(waitFor([&] { return bandCheckDone(); }));
    ASSERT_EQ(pageZeroChannels().size(), 8u);

    // Page 2 gets the channels of the last two receivers, dropped one by one.
    tabs().setCurrentIndex(2);
    // The viewer takes the address in wParam and the channel id in lParam. Two receivers with two
    // channels each make the 4 bound rows counted below.
    for (std::size_t i = 2; i < hosts.size(); ++i)
        for (int c = 0; c < 2; ++c)
            platform::sendMessage(viewer->handle(), WM_BIND_CHANNEL, net(hosts[i]),
                                  frame.data.Devices().FindReceiver(net(hosts[i]))->channelIds[c]);
    int bound = 0;
    for (int r = 0; r < CQKBBaseForm::kRowCount; ++r)
        bound += viewPage(2).GetRow(r)->isBound();
    EXPECT_EQ(bound, 4);

    viewer->resize(1280, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    linktest::pumpFor(300);
    // Page 0 comes last, so it is the one on show for the text check at the end. The pumping gives
    // a page time to paint before it is grabbed.
    for (int page : {2, 0}) {
        tabs().setCurrentIndex(page);
        linktest::pumpFor(200);
        const QImage shot = viewer->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        saveScreenshot(shot, QStringLiteral("status-viewer-page%1").arg(page));
    }
    EXPECT_EQ(viewPage(0).GetRow(0)->GetGpChText(), QStringLiteral("GP01/CH03"));
}
