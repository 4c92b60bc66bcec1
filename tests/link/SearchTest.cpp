// The broadcast search against the emulator, and its handling of replies.
#include "LinkFixture.h"
#include "link/UDPSocket.h"
#include "model/DeviceDefinitions.h"

#include <QCoreApplication>

#include <cstring>

namespace linktest {
namespace {

using Search = LinkTest;

// Builds the frame a device would answer a search with, so a test can hand it straight to
// OnSearchReply without an emulator. The fifth initializer, 10, is the command and ends up at
// index 4 of the encoded bytes; the device's address travels in the payload.
std::vector<std::uint8_t> searchReply(std::uint8_t kind, std::uint32_t hostAddress)
{
    DevicePacket p{kind, 0, 0, kReplyAccepted, 10, {}};
    devsim::putAddress(p.payload, hostAddress);
    return p.encode();
}

TEST_F(Search, RepliesRestartTheWindowAndEveryNewReceiverIsRegistered)
{
    const std::uint32_t a = ipv4(127, 0, 0, 2), b = ipv4(127, 0, 0, 3);
    emu.addReceiver(a, 4);
    emu.addReceiver(b, 3);
    emu.addRemoteUnit(ipv4(127, 0, 0, 4));
    // The late answer of b is what tests the restart. With one fixed 500 ms window the search
    // would end near 500 ms; restarted by the reply at 300 ms it ends near 800, and the check for
    // 780 leaves 20 ms of slack.
    emu.setBehaviour(b, {.searchDelayMs = 300});
    ASSERT_TRUE(emu.start());
    // This name and the definitions must be in place before the search starts, because a channel
    // gets its type while its receiver is being registered: typeFileName is this string, and
    // typeName is filled from the type file.
    std::strcpy(g_defaultTransmitterType, "RUV-F07_L1");
    DeviceDefinitions definitions(dm, QCoreApplication::applicationDirPath());
    host.typeDefinitions = &definitions;
    // Each new receiver takes two consecutive channel ids. Starting at 7, a gets 7 and 8, b gets 9
    // and 10, and the counter is left at 11.
    g_nextChannelId = 7;

    CUDPSocket search(sockets, dm);
    search.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    const std::int64_t start = devsim::steadyMs();
    search.StartSearch(kKindReceiver);
    ASSERT_TRUE(waitFor([&] { return search.done(); }, 10000));
    const std::int64_t took = devsim::steadyMs() - start;
    // The second reply comes at 300 ms; the search ends no sooner than 500 ms after it.
    EXPECT_GE(took, 780);

    const auto broadcast = emu.frames(a, 10);
    // One frame only: a reply prolongs the listening but does not cause another broadcast.
    ASSERT_EQ(broadcast.size(), 1u);
    EXPECT_EQ(broadcast[0].transport, devsim::Transport::Broadcast);
    // Kind 1, command 0x0A, payload length 0 1, payload 0xFF, then a checksum that brings the
    // 16-bit sum to zero: the first eight bytes add up to 0x010C, and 0x10000 - 0x010C = 0xFEF4.
    EXPECT_EQ(broadcast[0].bytes, (std::vector<std::uint8_t>{1, 0, 0, 1, 0x0A, 0, 1, 0xFF, 0xFE, 0xF4}));
    EXPECT_TRUE(emu.frames(ipv4(127, 0, 0, 4)).empty()); // another kind's port

    // The emulator is addressed in host order, while the search and the registries hold addresses
    // as net() gives them. The list keeps the order of arrival, so b, which answers later, comes
    // second.
    EXPECT_EQ(search.FoundReceivers(), (std::vector<std::uint32_t>{net(a), net(b)}));
    ASSERT_NE(sockets.FindReceiverSocket(net(a)), nullptr);
    ASSERT_NE(sockets.FindReceiverSocket(net(b)), nullptr);
    EXPECT_EQ(sockets.FindReceiverSocket(net(a))->state.linkLost, false);
    const ReceiverRecord* rx = dm.Devices().FindReceiver(net(a));
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->inUse, 0);
    const std::uint16_t year = rx->connectTime.year;
    EXPECT_NE(year, 0);
    const std::int32_t ch1 = rx->channelIds[0], ch2 = rx->channelIds[1];
    EXPECT_EQ(ch1, 7);
    EXPECT_EQ(ch2, 8);
    EXPECT_STREQ(dm.Devices().FindChannel(7)->transmitterType.typeFileName, "RUV-F07_L1");
    EXPECT_NE(dm.Devices().FindChannel(8)->transmitterType.typeName[0], '\0'); // the type file was read
    const std::int32_t bCh1 = dm.Devices().FindReceiver(net(b))->channelIds[0];
    EXPECT_EQ(bCh1, 9);
    EXPECT_EQ(g_nextChannelId, 11);

    // Searching again registers nothing twice.
    CUDPSocket again(sockets, dm);
    again.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    again.StartSearch(kKindReceiver);
    ASSERT_TRUE(waitFor([&] { return again.done(); }, 10000));
    EXPECT_EQ(dm.Devices().Receivers().size(), 2u);
    EXPECT_EQ(sockets.ReceiverSockets().size(), 2u);
    EXPECT_TRUE(again.FoundReceivers().empty()); // the frame reports them connected
}

// The retry count bounds the tries of a pass; the last try is evaluated, so
// with Retry 0 the one pass finds the devices, and the exchanges with them
// read the setting the same way.
TEST_F(Search, RetryZeroOrOneStillFindsTheDevicesAndTalksToThem)
{
    const std::uint32_t a = ipv4(127, 0, 0, 2), b = ipv4(127, 0, 0, 3);
    emu.addReceiver(a);
    emu.addReceiver(b);
    ASSERT_TRUE(emu.start());
    for (const int retry : {0, 1}) {
        SCOPED_TRACE(retry);
        g_retryCount = retry;
        // Addresses, records and windows all start afresh in each pass. With devices left over
        // from the pass before, the search would treat them as already registered and
        // FoundReceivers would not list them.
        ClearDeviceAddresses();
        CDataManager data;
        CMSocketManager windows{host};
        // The emulator's log runs on through both passes, so the broadcast is counted against this
        // starting value. Both settings must add exactly one frame: Retry 1 means one try in all,
        // not one more after the first.
        const std::size_t broadcasts = emu.frames(a, 10).size();
        CUDPSocket search(windows, data);
        search.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
        search.StartSearch(kKindReceiver);
        ASSERT_TRUE(waitFor([&] { return search.done(); }, 10000));
        EXPECT_EQ(search.FoundReceivers(), (std::vector<std::uint32_t>{net(a), net(b)}));
        EXPECT_EQ(emu.frames(a, 10).size(), broadcasts + 1);

        CMMSocket* found = windows.FindReceiverSocket(net(b));
        ASSERT_NE(found, nullptr);
        requester.messages.clear();
        send(*found, request(b, 7));
        EXPECT_TRUE(waitFor([&] { return !requester.replies().empty(); }));
        EXPECT_EQ(requester.replies(), std::vector<int>{kLinkDone});
        windows.RemoveAllReceiverSockets();
    }
}

TEST_F(Search, BaseUnitsAndRemoteUnitsOnTheirOwnPorts)
{
    emu.addBaseUnit(ipv4(127, 0, 0, 5), {ipv4(127, 0, 0, 6), 0, 0});
    emu.addRemoteUnit(ipv4(127, 0, 0, 8));
    ASSERT_TRUE(emu.start());
    // One search looks for one kind, so each kind gets its own object, which is gone before the
    // next begins. Both register into the fixture's shared managers, where the checks below find
    // the results together.
    for (std::uint8_t kind : {kKindBaseUnit, kKindRemoteUnit}) {
        CUDPSocket search(sockets, dm);
        search.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
        search.StartSearch(kind);
        ASSERT_TRUE(waitFor([&] { return search.done(); }, 10000));
    }
    EXPECT_NE(sockets.FindZqSocket(net(ipv4(127, 0, 0, 5))), nullptr);
    EXPECT_NE(sockets.FindZavSocket(net(ipv4(127, 0, 0, 8))), nullptr);
    EXPECT_EQ(sockets.FindReceiverSocket(net(ipv4(127, 0, 0, 6))), nullptr); // the slot receiver is not a base unit
    EXPECT_NE(dm.Devices().FindBaseUnit(net(ipv4(127, 0, 0, 5))), nullptr);
    ASSERT_NE(dm.Devices().FindRemoteUnit(net(ipv4(127, 0, 0, 8))), nullptr);
    const std::uint8_t inUse = dm.Devices().FindRemoteUnit(net(ipv4(127, 0, 0, 8)))->inUse;
    EXPECT_EQ(inUse, 1);
}

TEST_F(Search, NoAdapterOrALimitedBroadcastEndsTheSearchWithoutSending)
{
    // A running receiver gives the empty frame log below its meaning: there was a device that
    // could have recorded a broadcast.
    emu.addReceiver(ipv4(127, 0, 0, 2));
    ASSERT_TRUE(emu.start());
    CUDPSocket search(sockets, dm);
    search.SetAdapter(ipv4(127, 0, 0, 1), 0); // would be 255.255.255.255
    search.StartSearch(kKindReceiver);
    ASSERT_TRUE(waitFor([&] { return search.done(); }, 1000));
    EXPECT_TRUE(search.FoundReceivers().empty());
    EXPECT_TRUE(emu.frames(ipv4(127, 0, 0, 2)).empty());
}

// Reply addresses are taken from the payload and checked (local 200.0.0.1/1).
TEST_F(Search, ReplyAddressesAreChecked)
{
    CUDPSocket search(sockets, dm);
    search.SetAdapter(ipv4(200, 0, 0, 1), 0x80000000);
    struct Case { std::uint32_t address; bool registered; };
    const Case cases[] = {
        {ipv4(200, 0, 0, 7), true},
        {ipv4(200, 1, 2, 0), false},    // network address
        {ipv4(200, 1, 2, 255), false},  // broadcast address
        {ipv4(224, 1, 2, 3), false},    // multicast
        {ipv4(10, 0, 0, 7), false},     // another subnet
    };
    for (const Case& c : cases) {
        search.OnSearchReply(searchReply(kKindReceiver, c.address));
        EXPECT_EQ(sockets.FindReceiverSocket(net(c.address)) != nullptr, c.registered) << std::hex << c.address;
    }
    // Another command byte is no search reply.
    auto wrong = searchReply(kKindReceiver, ipv4(200, 0, 0, 9));
    wrong[4] = 11;
    search.OnSearchReply(wrong);
    EXPECT_EQ(sockets.FindReceiverSocket(net(ipv4(200, 0, 0, 9))), nullptr);
}

TEST_F(Search, OmittedConflictingAndDisconnectedAddresses)
{
    CUDPSocket search(sockets, dm);
    search.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    const std::uint32_t omitted = ipv4(127, 0, 0, 20), remote = ipv4(127, 0, 0, 21), known = ipv4(127, 0, 0, 22);
    g_omitIps[g_omitIpCount++] = net(omitted);
    // The address is now taken by a remote unit, so a receiver's reply from it is a conflict. It
    // is queued as such and not registered, whereas the omitted address is dropped without a
    // report.
    AddDeviceAddress(kAddressRemoteUnit, net(remote));
    search.OnSearchReply(searchReply(kKindReceiver, omitted));
    search.OnSearchReply(searchReply(kKindReceiver, remote));
    EXPECT_TRUE(dm.Devices().Receivers().empty());
    std::vector<std::uint32_t> conflicts;
    conflicts = dm.Queues().ConflictAddresses();
    EXPECT_EQ(conflicts, std::vector<std::uint32_t>{net(remote)});

    search.OnSearchReply(searchReply(kKindReceiver, known));
    ASSERT_EQ(search.FoundReceivers().size(), 1u);
    // Registered and reported disconnected: listed again, not registered again.
    bool disconnected = true;
    host.disconnected = [&](std::uint8_t kind, std::uint32_t) { return kind == kKindReceiver && disconnected; };
    // A new object for each step, because the list of found devices belongs to one search and the
    // first already holds this address. The registries are shared, so the receiver is known to the
    // later searches.
    CUDPSocket second(sockets, dm);
    second.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    second.OnSearchReply(searchReply(kKindReceiver, known));
    EXPECT_EQ(second.FoundReceivers(), std::vector<std::uint32_t>{net(known)});
    devicesConnected = true; // during the connect procedure nothing registered is listed
    CUDPSocket third(sockets, dm);
    third.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    third.OnSearchReply(searchReply(kKindReceiver, known));
    // A base unit not yet registered is still accepted during the connect procedure. The same
    // reply comes twice, as from a device answering two broadcasts, and must give one list entry
    // and one window.
    third.OnSearchReply(searchReply(kKindBaseUnit, ipv4(127, 0, 0, 30)));
    third.OnSearchReply(searchReply(kKindBaseUnit, ipv4(127, 0, 0, 30)));
    EXPECT_TRUE(third.FoundReceivers().empty());
    EXPECT_EQ(third.FoundBaseUnits(), std::vector<std::uint32_t>{net(ipv4(127, 0, 0, 30))});
    EXPECT_EQ(dm.Devices().Receivers().size(), 1u);
    EXPECT_EQ(sockets.ZqSockets().size(), 1u); // never twice
}

TEST_F(Search, RegistrationStopsAtTheLimits)
{
    CUDPSocket search(sockets, dm);
    search.SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    // The kinds are interleaved to show that each has its own limit: remote units stop after the
    // ninth round and base units after the fourteenth, while receivers go on to the forty-first.
    // Last octets run from 1 to 50, so no reply is refused for ending in 0 or 255.
    for (int i = 0; i < 50; ++i) {
        search.OnSearchReply(searchReply(kKindReceiver, ipv4(127, 0, 1, std::uint8_t(i + 1))));
        search.OnSearchReply(searchReply(kKindBaseUnit, ipv4(127, 0, 2, std::uint8_t(i + 1))));
        search.OnSearchReply(searchReply(kKindRemoteUnit, ipv4(127, 0, 3, std::uint8_t(i + 1))));
    }
    EXPECT_EQ(dm.Devices().Receivers().size(), 41u);
    EXPECT_EQ(sockets.ReceiverSockets().size(), 41u);
    // Replies beyond the limit are not listed either, so whatever is listed here also has a record
    // and a window.
    EXPECT_EQ(search.FoundReceivers().size(), 41u);
    EXPECT_EQ(dm.Devices().BaseUnits().size(), 14u);
    EXPECT_EQ(sockets.ZqSockets().size(), 14u);
    EXPECT_EQ(dm.Devices().RemoteUnits().size(), 9u);
    EXPECT_EQ(sockets.ZavSockets().size(), 9u);
    // 41 receivers with two ids each make 82; the nine refused receivers, the base units and the
    // remote units use up none.
    EXPECT_EQ(g_nextChannelId, 82);
}

TEST_F(Search, DestroyingARunningSearchIsSafe)
{
    emu.addReceiver(ipv4(127, 0, 0, 2));
    ASSERT_TRUE(emu.start());
    // Held by pointer so that it can be destroyed in the middle of a search. After 50 ms the
    // listening window of 500 ms is still open.
    auto search = std::make_unique<CUDPSocket>(sockets, dm);
    search->SetAdapter(ipv4(127, 0, 0, 1), 0xFF000000);
    search->StartSearch(kKindReceiver);
    pumpFor(50);
    search.reset(); // while its receive waits
    // Runs the event loop once more, so that anything still queued for the destroyed search would
    // be delivered now. The test has no check of its own here; it passes by getting through this.
    pumpFor(50);
}

} // namespace
} // namespace linktest
