// The single receiver load (mode 4) against an emulated receiver: the file's
// settings written into the records go to the device; a failure puts back
// the settings from before the load.
#include "AllDevicesFixture.h"

#include "link/MMSocket.h"
#include "link/MSocketManager.h"

namespace {

using namespace loadtest;
using devsim::ipv4;
namespace L = devsim::layout;

// Loads one receiver from settings written straight into its records, with the singleReceiver step
// table. The order matters: seed the records from the device, connect if wanted, back up and write
// the new settings through prepared, then run to the end. A successful load leaves the new
// settings in both device and records, while a failed one returns the records to the backup. Each
// outcome is read from the frames sent, the records, the box and the message log.
const std::uint32_t kRx = ipv4(127, 0, 0, 2);

class LoadSingleReceiverTest : public AllDevicesTest {
protected:
    // The view's part: back up, then write the file's settings into the records.
    std::unique_ptr<CLoadSettings> prepared(const std::function<void()>& writeFile)
    {
        frame.loadMode = LOAD_SINGLE_RECEIVER;
        g_loadTargetAddress = int(net(kRx));
        auto d = makeDialog(DefaultLoadSequences().singleReceiver);
        // The backup has to precede writeFile; the other way round it would hold the file's
        // settings, and a failed load would have nothing older to put back.
        d->run().Device().BackupReceiverSettings();
        writeFile();
        return d;
    }
    // Makes the receiver count as connected: the frame is online and a socket for its address
    // exists whose link is not lost. The socket manager takes ownership of the socket.
    void connectOnline()
    {
        frame.online = true;
        auto link = std::make_unique<CMMSocket>(frame.data, frame.host, net(kRx));
        link->SetLinkLost(false);
        frame.GetSocketManager()->AddReceiverSocket(std::move(link));
    }
    void TearDown() override
    {
        // The sockets were made with frame.data and frame.host, so they are removed before the
        // base fixture tears down.
        frame.GetSocketManager()->RemoveAllReceiverSockets();
        AllDevicesTest::TearDown();
    }
};

TEST_F(LoadSingleReceiverTest, AConnectedReceiverIsLoadedWithoutConnectAndStaysConnected)
{
    struct Case {
        std::uint8_t model;
        std::vector<const char*> sent, notSent;
    };
    // The model decides which sets go out. M07C gets none of S27, S40, S41 and S43; M08C gets S40
    // and S41 on both channels; M08CK gets S27, S18 and S42 but no S40.
    const Case cases[] = {
        {kModelDezM07C, {"S33/1", "S34/2"}, {"S43/1", "S43/2", "S40/1", "S41/1", "S27"}},
        {kModelDezM08C, {"S40/1", "S40/2", "S41/1", "S41/2"}, {"S27", "S42/1"}},
        {kModelDezM08CK, {"S27", "S18/1", "S18/2", "S42/1", "S42/2", "S41/2"}, {"S40/1", "S40/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        // The cases share one fixture and one address, so devices, sockets, addresses and messages
        // of the previous case are cleared. With the old messages kept, the log count of 1 below
        // would be 2 in the second case.
        receivers.clear();
        frame.receiverSockets.clear();
        frame.GetSocketManager()->RemoveAllReceiverSockets();
        ClearDeviceAddresses();
        frame.messageLog.messages.clear();
        devsim::ReceiverModel& m = addReceiver(kRx, c.model);
        seedFromDevices();
        connectOnline();
        frame.singleSettingFileName = "stage.vaza";
        auto d = prepared([&] { std::strcpy(record(kRx).receiverBlock.name, "FILE NAME"); });
        runToEnd(*d);

        const auto frames = framesOf(m);
        // An unconnected receiver sees S11 first, as in the next test; here the existing
        // connection is used and the first frame is already a read.
        EXPECT_EQ(frames.front(), "G1") << "no connect";
        for (const char* f : c.sent)
            EXPECT_TRUE(has(frames, f)) << f;
        for (const char* f : c.notSent)
            EXPECT_FALSE(has(frames, f)) << f;
        EXPECT_EQ(d->run().GoesOnline(), 1);
        EXPECT_FALSE(frame.IsReceiverDisconnected(net(kRx))); // the connection stays
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.unit[L::unit::Name])), "FILE NAME");
        EXPECT_EQ(std::string(record(kRx).receiverBlock.name), "FILE NAME");
        EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
        EXPECT_TRUE(boxTexts().empty());
    }
}

TEST_F(LoadSingleReceiverTest, ADestinationCodeOtherThanTheDevicesEndsFailedWithoutAnySet)
{
    devsim::ReceiverModel& m = addReceiver(kRx, kModelDezM08C);
    seedFromDevices();
    // A copy, not a reference, because the record itself is changed by prepared and again by the
    // restore.
    const ReceiverRecord before = record(kRx);
    auto d = prepared([&] {
        record(kRx).destinationCode = 7;
        std::strcpy(record(kRx).receiverBlock.name, "OTHER");
    });
    runToEnd(*d);

    // S11 is the connect and the other three are reads, so the load stops after the compare,
    // before the changed name could be sent.
    EXPECT_EQ(framesOf(m), (std::vector<std::string>{"S11", "G1", "G2", "G7"}));
    EXPECT_EQ(lastBox(), "A setting of \"Receiver Model\" does not accord with the receiver.\nPlease confirm settings "
                         "which are indicated by yellow on property list.\n");
    EXPECT_EQ(d->run().GoesOnline(), 0);
    // The settings from before the load are back.
    EXPECT_EQ(record(kRx).destinationCode, before.destinationCode);
    // Comparing the whole block also proves that the name OTHER, written along with the code, is
    // gone again.
    EXPECT_EQ(std::memcmp(&record(kRx).receiverBlock, &before.receiverBlock, sizeof before.receiverBlock), 0);
}

TEST_F(LoadSingleReceiverTest, AFailedReadBackPutsBackTheRecordsFromBeforeTheLoad)
{
    devsim::ReceiverModel& m = addReceiver(kRx, kModelDezM07C);
    seedFromDevices();
    const ReceiverRecord before = record(kRx);
    const ChannelRecord ch1Before = channel(kRx, 1);
    auto d = prepared([&] {
        std::strcpy(record(kRx).receiverBlock.name, "FROM FILE");
        channel(kRx, 1).channelStatus.group = 9;
    });
    // Only the read-back fails, so settings such as S22 have already been sent when the load ends.
    // What goes back to the earlier state here is the records.
    m.injectCommandFault(16, devsim::ReplyFault::Silent);
    runToEnd(*d);

    EXPECT_TRUE(has(framesOf(m), "S22"));
    EXPECT_EQ(d->run().GoesOnline(), 0);
    EXPECT_FALSE(lastBox().empty());
    EXPECT_EQ(std::memcmp(&record(kRx).receiverBlock, &before.receiverBlock, sizeof before.receiverBlock), 0);
    EXPECT_EQ(std::memcmp(&channel(kRx, 1).channelStatus, &ch1Before.channelStatus, sizeof ch1Before.channelStatus), 0);
    // A failed load writes one log message, just as a successful one does.
    EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

} // namespace
