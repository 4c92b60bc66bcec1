// The device search against the emulator: the broadcast passes each kind
// sees, the checks of every found device, its registration, the progress
// bar, the messages at the end and the result text in the message log.
#include "SequenceFixture.h"

#include "controls/PaneMessages.h"
#include "devices/Collect.h"
#include "platform/Adapters.h"

#include "common/Screenshot.h"

#include <QProgressBar>
#include <QTimer>

#include <cstring>
#include <optional>

using namespace seqtest;
using Requests = std::vector<std::string>;

namespace {

// These addresses are in host byte order, as the emulator helpers take them. The program's address
// tables and list messages hold network order, so a value is passed through net() before it is
// compared with those.
const std::uint32_t kBase = ipv4(127, 0, 0, 2);
// The slot receivers are not added to the emulator by themselves. They come with the base unit
// that lists them in its slots.
const std::uint32_t kSlot0 = ipv4(127, 0, 0, 20);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kRx1 = ipv4(127, 0, 0, 3);
const std::uint32_t kRx2 = ipv4(127, 0, 0, 4);
const std::uint32_t kRemote = ipv4(127, 0, 0, 5);

const platform::AdapterAddress kLoopback{ipv4(127, 0, 0, 1), ipv4(255, 0, 0, 0)};
const platform::AdapterAddress kSecondPair{ipv4(127, 0, 1, 1), ipv4(255, 255, 255, 0)};

// Takes a host order address and converts it, because the table it searches is in network order.
// With a count of zero the answer is false.
bool contains(const std::uint32_t* ips, int count, std::uint32_t hostAddress)
{
    return std::find(ips, ips + count, net(hostAddress)) != ips + count;
}

} // namespace

// Runs the real search dialog against emulated devices and keeps what it showed, so that a test
// can check it after the dialog is gone. A test adds its devices, goes online, calls run() and
// then compares the emulator's received requests with the program's tables, messages and log.
class CollectTest : public SequenceTest {
protected:
    // Held in an optional so that a test can put another adapter list in place during its run;
    // emplace() destroys the old list before it builds the new one.
    std::optional<platform::Adapters::TestList> adapters;
    std::uint8_t success = 1;
    // Filled by run() and not emptied between runs, like texts. The bar signals a change of value,
    // not each setting of it, so a repeated value would not show up here.
    std::vector<int> progress;

    void SetUp() override
    {
        SequenceTest::SetUp();
        g_location = 1;
        adapters.emplace(std::vector<platform::AdapterAddress>{kLoopback});
    }
    // Reverse order of SetUp(): the adapter list stays in place until the base fixture has been
    // torn down.
    void TearDown() override
    {
        SequenceTest::TearDown();
        adapters.reset();
    }

    // The flags of a plain search while online.
    void online(bool duringSwitch = false)
    {
        // The flags are set after goOnline(), so the values given here are the ones the search
        // starts with. Tests that run kModeOnline pass true, which marks the switch to online as
        // still in progress.
        goOnline();
        frame->host.linkFlags.devicesConnected = duringSwitch;
        frame->host.linkFlags.onlineProcRunning = duringSwitch;
        // As g_deviceProcessRunning around the dialog.
        frame->host.linkFlags.deviceProcessRunning = true;
    }
    // Builds the dialog, observes it while Run() is working, and copies its outcome into the
    // fixture before the dialog is destroyed. The return value is the dialog's result code, which
    // is Accepted even for a failed search, so success has to be checked separately.
    int run(int mode = CCollect::kModePlain)
    {
        CCollect dialog(*frame, mode);
        QObject::connect(dialog.progressBar(), &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });
        // What the dialog says as it goes; the first device check is pictured.
        QTimer watch;
        // The texts are sampled by a timer, which fires when Run() lets events be processed. A
        // text replaced before the next tick can be missed, so tests should look for single lines
        // and not compare the whole sequence.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Stores a text when it differs from the previous sample, so a message that stands for
            // many ticks is kept once.
            if (texts.empty() || texts.back() != dialog.text())
                texts.push_back(dialog.text());
            if (!pictured && dialog.text().contains(QStringLiteral("Checking"))) {
                pictured = true;
                saveScreenshot(dialog, QStringLiteral("dez-search-checking"));
            }
        });
        // Must start before Run(), which does not return until the search has ended.
        watch.start(1);
        const int result = dialog.Run();
        // Read here because the dialog and its progress bar end with this function.
        success = dialog.m_success;
        maximum = dialog.progressBar()->maximum();
        last = dialog.progressBar()->value();
        return result;
    }
    // Counts the broadcast frames that reached one device. Each comparison adds 0 or 1, so three
    // passes over one adapter give 3.
    int broadcasts(std::uint32_t hostAddress) const
    {
        int n = 0;
        for (const devsim::ReceivedFrame& f : emu.frames(hostAddress))
            n += f.transport == devsim::Transport::Broadcast;
        return n;
    }
    // What a device received apart from the search broadcast.
    Requests checks(std::uint32_t hostAddress) const
    {
        // Search requests are dropped by their name and not by their transport, so an S10 or G10
        // sent directly would be left out too. The others keep the order in which they arrived,
        // which the tests compare.
        Requests out;
        for (const std::string& r : requestsOf(emu, hostAddress))
            if (r != "S10" && r != "G10")
                out.push_back(r);
        return out;
    }
    std::vector<std::int64_t> toDeviceList(platform::MessageId id, platform::WParam w = 0) const
    {
        // Records with another wParam are left out. What remains are the lParam values, here the
        // device addresses in network order.
        std::vector<std::int64_t> out;
        for (const auto& r : frame->deviceList.of(id))
            if (r.wParam == w)
                out.push_back(r.lParam);
        return out;
    }
    std::vector<QString> messageTexts() const
    {
        std::vector<QString> out;
        for (const platform::ShownMessage& m : shown())
            out.push_back(m.text);
        return out;
    }
    int maximum = 0;
    int last = 0;
    std::vector<QString> texts;
    bool pictured = false;
};

TEST_F(CollectTest, RegionOneFindsRegistersAndChecksEveryKind)
{
    // A zero marks an empty slot. The two filled slots and the two separate receivers make the
    // four receivers expected below.
    emu.addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    emu.addReceiver(kRx1, kModelDezM08C);
    emu.addReceiver(kRx2, kModelDezM08C);
    emu.addRemoteUnit(kRemote);
    online();

    EXPECT_EQ(run(), QDialog::Accepted);
    EXPECT_EQ(success, 1);

    // Three passes on each kind's port; portable receivers stay silent to theirs.
    for (std::uint32_t device : {kBase, kRx1, kRemote})
        EXPECT_EQ(broadcasts(device), 3) << std::hex << device;

    EXPECT_EQ(checks(kBase), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    // Receivers in a slot get G12 ahead of the chain and two G8 requests, where the portable ones
    // get a single G8 without a number.
    for (std::uint32_t slot : {kSlot0, kSlot1})
        EXPECT_EQ(checks(slot),
                  (Requests{"G12", "S11", "G1", "G2", "G8/1", "G8/2", "G7", "G26", "G50/1", "G50/2", "G16"}));
    for (std::uint32_t rx : {kRx1, kRx2})
        EXPECT_EQ(checks(rx), (Requests{"S11", "G1", "G2", "G8", "G7", "G26", "G50/1", "G50/2", "G16"}));
    EXPECT_EQ(checks(kRemote), (Requests{"S11", "G16"}));

    EXPECT_EQ(g_baseUnitCount, 1);
    EXPECT_EQ(g_receiverCount, 4);
    EXPECT_EQ(g_remoteUnitCount, 1);
    for (std::uint32_t rx : {kSlot0, kSlot1, kRx1, kRx2})
        EXPECT_TRUE(contains(g_receiverIps, g_receiverCount, rx));
    // Compared through ntohl because the table is in network order. On a little-endian machine the
    // raw values would sort by the last octet first.
    EXPECT_TRUE(std::is_sorted(g_receiverIps, g_receiverIps + g_receiverCount,
                               [](std::uint32_t a, std::uint32_t b) { return ntohl(a) < ntohl(b); }));
    EXPECT_EQ(toDeviceList(WM_ZQ_LIST_CHANGED), (std::vector<std::int64_t>{net(kBase)}));
    // Names the two portable receivers only: those in slots arrive with their base unit and cause
    // no list message of their own.
    EXPECT_EQ(toDeviceList(linkmsg::WM_DEVICE_LIST_CHANGED), (std::vector<std::int64_t>{net(kRx1), net(kRx2)}));
    EXPECT_EQ(toDeviceList(WM_ZAV_LIST_CHANGED), (std::vector<std::int64_t>{net(kRemote)}));
    // A newly registered unit does not count as changed, so the report of changed base units has
    // nothing to show for it.
    EXPECT_EQ(frame->data.Devices().FindBaseUnit(net(kBase))->slotsChanged, 0);

    ASSERT_EQ(frame->messageLog.logTexts.size(), 1u);
    EXPECT_EQ(frame->messageLog.logTexts[0].first, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(frame->messageLog.logTexts[0].second,
              QStringLiteral("The process of searching devices was finished.\r\nThe number of new ZQ : 1\r\n"
                             "The number of new DEZ : 4\r\nThe number of new ZAV : 1\r\n\r\n"));
    EXPECT_TRUE(shown().empty());
    // One step per pass, up to the end.
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(CollectTest, ReceiversOnTheBandBlockPathCheckEachCodeInTurnWithoutBlocking)
{
    // Region 1's K receivers write their custom plan: one check per band block.
    emu.addReceiver(kRx1, kModelDezM08CK);
    emu.addReceiver(kRx2, kModelDezM08CK);
    online(true);

    EXPECT_EQ(run(CCollect::kModeOnline), QDialog::Accepted);
    EXPECT_EQ(success, 1);

    // The cast relies on kRx1 having been added as a receiver above. The emulated device supplies
    // the destination code, so the expected blocks follow from it and not from a fixed list.
    const auto* rx = static_cast<const devsim::ReceiverModel*>(emu.find(kRx1));
    const std::vector<quint8> blocks
        = frame->data.ChannelPlan().Codes().destinationBandBlocks.value(rx->destinationCode);
    // value() gives an empty list for an unknown code, which stops the test here. With one block
    // the test could not show that the codes are asked in turn.
    ASSERT_GT(blocks.size(), 1u);
    // The chain has one G26 request per block between G7 and G50/1. For blocks 3 and 5, for
    // example, it would run G7, G26=3, G26=5, G50/1.
    Requests expected{"S11", "G1", "G2", "G8/1", "G8/2", "G7"};
    for (quint8 code : blocks)
        expected.push_back("G26=" + std::to_string(code));
    expected.insert(expected.end(), {"G50/1", "G50/2", "G16"});
    for (std::uint32_t address : {kRx1, kRx2})
        EXPECT_EQ(checks(address), expected) << std::hex << address;
    // One receiver's whole chain before the next one's.
    const auto firstCheck = [&](std::uint32_t address) {
        // Broadcasts are skipped because both receivers get them during the passes, before any
        // check starts. The -1 for a receiver without a check makes the comparison below fail.
        for (const devsim::ReceivedFrame& f : emu.frames(address))
            if (f.transport != devsim::Transport::Broadcast)
                return f.timeMs;
        return std::int64_t(-1);
    };
    // Equal times are allowed, since the frames are stamped in milliseconds and one chain may end
    // in the same millisecond as the next one begins.
    EXPECT_LE(emu.frames(kRx1).back().timeMs, firstCheck(kRx2));
    EXPECT_EQ(g_receiverCount, 2);
    // The dialog names the kind it looks for, then each device it checks,
    // with its model once the receiver has told it.
    const auto said = [&](const QString& line) {
        // Compares the whole text with its heading line, so a line that is merely contained in a
        // longer text does not count.
        return std::find(texts.begin(), texts.end(), QStringLiteral("Now Searching...\n") + line) != texts.end();
    };
    EXPECT_TRUE(said(QStringLiteral("Looking for receivers (pass 3 of 3)")));
    EXPECT_TRUE(said(QStringLiteral("Checking <127.0.0.3> (1 of 2)")));
    EXPECT_TRUE(said(QStringLiteral("Checking DEZ-M08CK <127.0.0.3> (1 of 2)")));
    EXPECT_TRUE(said(QStringLiteral("Checking DEZ-M08CK <127.0.0.4> (2 of 2)")));
}

TEST_F(CollectTest, OtherRegionsSearchNoBaseUnitsAndEachHostAddressInTurn)
{
    g_location = 2;
    // Replaces the single loopback adapter from SetUp(). This has to happen before run(), as the
    // adapters decide how many rounds of broadcasts there are.
    adapters.emplace(std::vector<platform::AdapterAddress>{
        kLoopback, {ipv4(127, 0, 2, 1), 0}, kSecondPair}); // the middle one has no mask
    // The base unit is present and could be found, so the missing broadcasts below come from the
    // region and not from an empty network.
    emu.addBaseUnit(kBase, {0, 0, 0});
    emu.addRemoteUnit(kRemote);
    online(true);

    EXPECT_EQ(run(CCollect::kModeOnline), QDialog::Accepted);

    EXPECT_EQ(broadcasts(kBase), 0);
    // Both usable host addresses broadcast; the remote unit is in the first one's subnet only.
    EXPECT_EQ(broadcasts(kRemote), 6);
    // The unit hears two rounds of broadcasts but is registered once.
    EXPECT_EQ(g_remoteUnitCount, 1);
    EXPECT_EQ(g_baseUnitCount, 0);
    // Two kinds, three passes and two usable adapters: 2 x 3 x 2 = 12. The adapter without a mask
    // adds no steps; with it there would be 18.
    EXPECT_EQ(maximum, 12);
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(frame->messageLog.logTexts.size(), 1u);
    // Outside region 1 the text has no line for base units, and kModeOnline changes its first
    // line.
    EXPECT_EQ(frame->messageLog.logTexts[0].second,
              QStringLiteral("The process of changing in Online mode was finished.\r\n"
                             "The number of new DEZ : 0\r\nThe number of new ZAV : 1\r\n\r\n"));
}

TEST_F(CollectTest, AReceiverBelowTheFirmwareVersionEndsTheSearchAsGivenUp)
{
    // Exactly four characters are copied, without a terminating zero. The global and the copy in
    // the link flags are set to the same version.
    std::memcpy(g_minFirmwareVersion, "1.20", 4);
    std::memcpy(frame->host.linkFlags.minFirmwareVersion, "1.20", 4);
    // Only this model is held to the configured version.
    emu.addReceiver(kRx1, kModelDezM07C, "1.00");
    online(true);

    EXPECT_EQ(run(CCollect::kModeOnline), QDialog::Accepted);

    // Giving up shows in m_success, while the dialog still returns Accepted.
    EXPECT_EQ(success, 0);
    EXPECT_EQ(messageTexts(), (std::vector<QString>{QStringLiteral(
                                  "Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease update the "
                                  "firmware of DEZ-M07C to Ver.1.20 or later.")}));
    EXPECT_EQ(shown()[0].caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(g_deviceProcedureGaveUp, 1);
    EXPECT_EQ(frame->deviceList.of(WM_DEVICE_BUSY).size(), 1u);
    ASSERT_EQ(frame->messageLog.logTexts.size(), 1u);
    // A version failure still writes one text to the log, but without the counts of new devices.
    EXPECT_EQ(frame->messageLog.logTexts[0].second,
              QStringLiteral("The process of changing in Online mode was failed.\r\n"));
}

TEST_F(CollectTest, RegionAndAvailabilityErrorsEachGiveTheirMessage)
{
    // One fault per case: setUp changes a single property of an otherwise normal receiver, and
    // text is the message the search must show for it.
    struct Case {
        const char* name;
        std::function<void(devsim::ReceiverModel&)> setUp;
        QString text;
    };
    const std::vector<Case> cases{
        {"unknown destination", [](devsim::ReceiverModel& r) { r.destinationCode = 99; },
         QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from \"Region "
                        "setting\".")},
        {"model outside the table", [](devsim::ReceiverModel& r) { r.reportedModel = 2; },
         QStringLiteral("Dezodazizevedar detected non-available receiver.\nPlease confirm the custom setting.")},
    };
    std::string error;
    // The emulator and the flags are set up by hand here because the receivers are added one at a
    // time, after the emulator has started.
    ASSERT_TRUE(emu.start(&error)) << error;
    frame->online = true;
    frame->host.linkFlags.online = true;
    frame->host.linkFlags.deviceProcessRunning = true;
    // Makes 99 the one unknown destination code, so the second case passes the region check and
    // reaches its own error.
    frame->host.knownDestination = [](std::uint8_t code) { return code != 99; };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case has its own address, so nothing remembered about the first receiver can affect
        // the second. A third case would need another address, as every index above 0 gives kRx2.
        const std::uint32_t address = i == 0 ? kRx1 : kRx2;
        c.setUp(emu.addReceiver(address, kModelDezM08C));
        frame->report.Reset();
        // Shown messages add up over the loop, so the count before the run is kept and exactly one
        // more is expected.
        const std::size_t before = shown().size();
        EXPECT_EQ(run(), QDialog::Accepted);
        EXPECT_EQ(success, 0);
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_EQ(shown().back().text, c.text);
        // The next case starts without it.
        emu.setGone(address, true);
        frame->sockets.RemoveReceiverSocket(net(address));
        RemoveDeviceAddress(kAddressReceiver, net(address));
    }
}

TEST_F(CollectTest, ANewReceiverBeyondTheLimitLeavesNothingBehind)
{
    for (int i = 0; i < kMaxReceivers; ++i)
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd)
                        .RegisterReceiver(net(ipv4(127, 0, 1, std::uint8_t(i + 1))), false, kModelDezM08C));
    emu.addReceiver(kRx1, kModelDezM08C);
    online();
    // Taken after the table is full and the program is online, so any later difference comes from
    // the search itself.
    const Snapshot before = snapshot();

    EXPECT_EQ(run(), QDialog::Accepted);

    EXPECT_EQ(messageTexts(), (std::vector<QString>{QStringLiteral(
                                  "Dezodazizevedar detected exceeded the maximum number of receivers that can be "
                                  "registered up to 41.\nPlease delete some receivers that is not necessary.")}));
    EXPECT_EQ(frame->onlineCommands, 1);
    EXPECT_EQ(snapshot(), before);
    // The socket, the device record and the load selection are looked up separately, because each
    // could be left behind by itself.
    EXPECT_EQ(frame->sockets.FindReceiverSocket(net(kRx1)), nullptr);
    EXPECT_EQ(frame->data.Devices().FindReceiver(net(kRx1)), nullptr);
    EXPECT_EQ(frame->data.Devices().FindLoadSelection(net(kRx1)), nullptr);
    // The limit is applied before the first check request, so the receiver has seen nothing but
    // the search broadcast.
    EXPECT_TRUE(checks(kRx1).empty());
    // Unlike a version failure, reaching the limit writes no result text.
    EXPECT_TRUE(frame->messageLog.logTexts.empty());
}

TEST_F(CollectTest, AFoundReceiverOfUnknownTypeIsPassedOverAndTheSearchEnds)
{
    emu.addReceiver(kRx1, kModelDezM08C);
    emu.addReceiver(kRx2, kModelDezM08C);
    for (std::uint32_t rx : {kRx1, kRx2})
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(net(rx), false, kModelDezM08C));
    // Changes the registered record and not the emulated device, which still reports a normal
    // model. The unknown type is therefore met in the program's own data.
    frame->data.Devices().FindReceiver(net(kRx1))->modelCode = 2;
    // Reports every device as disconnected, so receivers that are already registered take part in
    // the search again.
    frame->host.disconnected = [](std::uint8_t, std::uint32_t) { return true; };
    online();

    EXPECT_EQ(run(), QDialog::Accepted);

    // Registered but not connected, both answer; only the known one is checked.
    EXPECT_TRUE(checks(kRx1).empty());
    EXPECT_EQ(checks(kRx2).front(), "S11");
    // The receiver that was passed over stays registered.
    EXPECT_EQ(g_receiverCount, 2);
    // The result text shows that the search ran to its end and did not stop at the first receiver.
    ASSERT_EQ(frame->messageLog.logTexts.size(), 1u);
}

TEST_F(CollectTest, AChangedBaseUnitIsReconciledAndReportedWithItsFlagCleared)
{
    // Registered with slot 1 only; the unit now reports slot 2 as well.
    emu.addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    // Only the first slot is filled in the registration, while the emulated unit has two. This
    // difference is what the search has to notice.
    BaseUnitSlotEntry entries[3] = {{true, kSlot0}, {false, 0}, {false, 0}};
    ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(net(kSlot0)));
    ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterBaseUnit(net(kBase), entries));
    frame->host.disconnected = [](std::uint8_t, std::uint32_t) { return true; };
    online();

    EXPECT_EQ(run(), QDialog::Accepted);

    // A unit that is already registered gets the same chain as a new one in region 1.
    EXPECT_EQ(checks(kBase), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    // The receiver in the newly reported slot is added to the table and then checked in the same
    // search, starting with the G12 of a slot receiver.
    EXPECT_TRUE(contains(g_receiverIps, g_receiverCount, kSlot1));
    EXPECT_EQ(checks(kSlot1).front(), "G12");
    // Monitoring is restarted once for the changed unit.
    EXPECT_EQ(frame->recorder.of(WM_RESTART_MONITORING).size(), 1u);
    // The report of changed base units ran and cleared the flag.
    EXPECT_EQ(frame->data.Devices().FindBaseUnit(net(kBase))->slotsChanged, 0);
    EXPECT_EQ(frame->data.Devices().IsAnyBaseUnitChanged(), false);
}
