// Every request the program can build, sent to the emulator's devices and
// the replies taken back through the program's parser.
#include "FakeLinkHost.h"
#include "devsim/BaseUnitModel.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "model/AddressTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using devsim::Bytes;

// The program's end of the link to one device. The state comes first because members are built in
// the order of declaration and the builder and the parser are both handed it. What an exchange
// leaves there, such as the spectrum point count, is there for the next one.
struct Link {
    LinkState state;
    PacketBuilder builder;
    ReplyParser parser;
    Link(CDataManager& d, FakeLinkHost& s, std::uint32_t address)
        : builder(d, state, s), parser(d, state, s) { state.address = address; }
};

// Holds both ends of the link in memory: a request runs from the builder through the device model
// to the parser within one call, without sockets or waiting. The data manager, the host and the
// devices are declared before the links, whose initialisers use them.
struct RoundTrip : ::testing::Test {
    CDataManager data;
    FakeLinkHost host;
    std::int32_t nextId = 0;
    devsim::ReceiverModel rxDevice{devsim::ipv4(127, 0, 0, 2), 4};
    // Only the first of the three slots is taken; EveryCommandOfTheTablesIsAnswered looks for its
    // address in the record.
    devsim::BaseUnitModel zqDevice{devsim::ipv4(127, 0, 0, 10), {devsim::ipv4(127, 0, 0, 11), 0, 0}};
    devsim::RemoteUnitModel zavDevice{devsim::ipv4(127, 0, 0, 20)};
    ReceiverRecord* rx = nullptr;
    BaseUnitRecord* zq = nullptr;
    RemoteUnitRecord* zav = nullptr;
    // The device models hold addresses in host byte order, the link states and the records in
    // network byte order.
    Link rxLink{data, host, htonl(rxDevice.address())};
    Link zqLink{data, host, htonl(zqDevice.address())};
    Link zavLink{data, host, htonl(zavDevice.address())};

    void SetUp() override
    {
        // The address tables are not part of the fixture, so entries of another test could still
        // be in them; TearDown() clears them for the same reason.
        ClearDeviceAddresses();
        rx = data.RegisterReceiver(rxLink.state.address, nextId);
        // The same code that rxDevice was built with. A test that uses another model has to change
        // the record along with the device, as ShortStatusReceiverAndBaseUnit does.
        rx->modelCode = 4;
        zq = data.Devices().RegisterBaseUnit(zqLink.state.address);
        zav = data.Devices().RegisterRemoteUnit(zavLink.state.address);
        PairingEntry e;
        e.address = std::int32_t(rxLink.state.address);
        std::strcpy(e.chosenName, "PAIRED");
        host.pairing = {e};
    }
    void TearDown() override { ClearDeviceAddresses(); }
    // Counts from 0, while a request counts channels from 1: channel(1) is the record for request
    // channel 2.
    ChannelRecord& channel(int i) { return *data.Devices().FindChannel(rx->channelIds[i]); }

    // A kind that is neither receiver nor base unit gets the remote unit. link() chooses in the
    // same way, so the device and the link of an exchange belong together.
    devsim::DeviceModel& device(std::uint8_t kind)
    {
        if (kind == kKindReceiver) return rxDevice;
        if (kind == kKindBaseUnit) return zqDevice;
        return zavDevice;
    }
    Link& link(std::uint8_t kind) { return kind == kKindReceiver ? rxLink : kind == kKindBaseUnit ? zqLink : zavLink; }

    static DeviceRequest request(std::uint8_t kind, std::uint8_t command, bool set, std::uint8_t channel = 1)
    {
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        r.kind = kind;
        // The channel argument counts for receivers only; 0 there addresses the receiver as a
        // whole, as the status poll does.
        r.channel = kind == kKindReceiver ? channel : 0;
        r.isSet = set ? 1 : 0;
        r.command = command;
        return r;
    }

    // One exchange; the reply must be an accepted frame echoing the command.
    ReplyOutcome exchange(DeviceRequest r)
    {
        Link& l = link(r.kind);
        // The address comes from the link, so callers leave it unset; r is a copy and their
        // request stays as it was.
        r.address = l.state.address;
        const Bytes reply = device(r.kind).handle(l.builder.build(r).encode());
        DevicePacket p;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that has a result.
        EXPECT_EQ(DevicePacket::decode(reply, p), FrameError::None) << int(r.kind) << "/" << int(r.command);
        EXPECT_EQ(p.mode, kReplyAccepted) << int(r.kind) << "/" << int(r.command) << (r.isSet ? " set" : " get");
        EXPECT_EQ(p.command, r.command);
        // The parser gets the raw reply and not p, so its own handling of the frame is tested as
        // well.
        return l.parser.parseFrame(r, reply);
    }
};

TEST_F(RoundTrip, EveryCommandOfTheTablesIsAnswered)
{
    for (const CommandRow& row : commandTable()) {
        for (bool set : {false, true}) {
            // Skips the direction that the table does not offer for this command.
            if ((set && !row.set) || (!set && !row.get))
                continue;
            DeviceRequest r = request(row.kind, row.code, set);
            // A scan is read by sub-code, so the request has to say which result it wants.
            if (row.code == cmd::Scan && !set)
                r.subCode = cmd::scan::ClearChannel;
            const ReplyOutcome o = exchange(r);
            // A get has to bring data that the parser takes in. A set may be a mere
            // acknowledgement, which the parser reports as Ignored.
            EXPECT_TRUE(o == ReplyOutcome::Parsed || (set && o == ReplyOutcome::Ignored))
                << int(row.kind) << "/" << int(row.code) << " " << row.role;
        }
    }
    EXPECT_EQ(rx->inUse, 1) << "connect reply accepted";
    EXPECT_EQ(std::uint32_t(zq->slotAddresses[0]), htonl(devsim::ipv4(127, 0, 0, 11)));
}

TEST_F(RoundTrip, SetThenPollReportsTheNewValue)
{
    struct Case {
        const char* what;
        std::uint8_t command;
        std::uint8_t channel;
        // Puts the new value into the program's record, where the builder finds it; the request
        // itself carries only the command and the channel.
        std::function<void()> write;
        std::function<int()> read;
        int want;
    };
    ChannelStatusBlock& cs2 = channel(1).channelStatus;
    TransmitterSettingsBlock& tx2 = channel(1).transmitterSettings;
    ReceiverBlock& rb = rx->receiverBlock;
    // The wanted value is what survives the trip. RF power 0x4C0A comes back as 0x400A, without
    // the bits 0x0C00. Group 7 and channel 0x0103 are joined to 0x070103, so swapped channel bytes
    // would show. Phantom 0x21 is compared by its high half, 2, and the attenuators 3 and 4 as
    // 0x34.
    const Case cases[] = {
        {"rf power", cmd::TxRfPower, 2, [&] { tx2.rfPower = 0x4C0A; }, [&] { return int(tx2.rfPower); }, 0x400A},
        {"group/channel", cmd::GroupChannel, 2, [&] { cs2.band = 2; cs2.group = 7; cs2.channelNumber = 0x0103; },
         [&] { return cs2.group * 0x10000 + cs2.channelNumber; }, 0x070103},
        {"codec mode", cmd::CodecMode, 2, [&] { cs2.codecMode = 2; }, [&] { return int(cs2.codecMode); }, 2},
        {"encryption", cmd::EncryptionMode, 2, [&] { cs2.encryptionMode = 3; }, [&] { return int(cs2.encryptionMode); }, 3},
        {"unbal att", cmd::UnbalOutAtt, 2, [&] { cs2.unbalOutAtt = 9; }, [&] { return int(cs2.unbalOutAtt); }, 9},
        {"phantom", cmd::TxPhantom, 2, [&] { tx2.phantomSwitch = 0x21; }, [&] { return tx2.phantomSwitch >> 4; }, 2},
        {"input level", cmd::TxInputLevel, 2, [&] { tx2.inputLevel = 0x70; }, [&] { return tx2.inputLevel >> 4; }, 7},
        {"internal SG", cmd::TxInternalSg, 2, [&] { tx2.switches = 0x04; }, [&] { return tx2.switches & 0x04; }, 4},
        {"sync source", cmd::SyncSource, 0, [&] { rb.syncSource = 0x02; }, [&] { return rb.syncSource & 0x0F; }, 2},
        {"ANT ATT", cmd::AntAtt, 0, [&] { rb.antAttA = 3; rb.antAttB = 4; }, [&] { return rb.antAttA * 16 + rb.antAttB; }, 0x34},
        {"name", cmd::ReceiverName, 0, [&] { std::memcpy(rb.name, "NEWNAME\0\0\0\0\0\0\0\0\0", 16); },
         [&] { return std::strncmp(rb.name, "NEWNAME", 8) == 0 ? 1 : 0; }, 1},
    };
    for (const Case& c : cases) {
        c.write();
        ASSERT_EQ(exchange(request(kKindReceiver, c.command, true, c.channel)), ReplyOutcome::Ignored) << c.what;
        // Spoil the record: only the device's report can bring the value back.
        InitChannelStatusBlock(cs2);
        InitChannelReceiverBlock(tx2);
        InitReceiverStatusBlock(rb);
        // One poll with channel 0 fills the receiver's block and the channel's blocks again, so
        // the next case starts from what the device reports.
        ASSERT_EQ(exchange(request(kKindReceiver, cmd::Status, false, 0)), ReplyOutcome::Parsed);
        EXPECT_EQ(c.read(), c.want) << c.what;
    }
}

TEST_F(RoundTrip, PolledMetersMoveAndTestKnobsShow)
{
    rxDevice.setBattery(0, 11);
    rxDevice.setHardwareAlerts(0x18);
    ASSERT_EQ(exchange(request(kKindReceiver, cmd::Status, false, 0)), ReplyOutcome::Parsed);
    // Copied out now, because the next poll writes over the same record.
    const int rfA = channel(0).channelStatus.rfLevelA, af = channel(0).channelStatus.afLevel;
    EXPECT_EQ(channel(0).transmitterSettings.battery & 0x1F, 11);
    EXPECT_EQ(channel(0).transmitterSettings.batteryValid, 1);
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{4, 5, 8}));
    exchange(request(kKindReceiver, cmd::Status, false, 0));
    // The meters have to differ between two polls although nothing was set in between.
    EXPECT_NE(channel(0).channelStatus.rfLevelA, rfA);
    EXPECT_NE(channel(0).channelStatus.afLevel, af);
    EXPECT_GE(int(channel(0).channelStatus.meterWord), 3540) << "a quality word on the meter's scale";
}

TEST_F(RoundTrip, ScansReachTheScanTables)
{
    // The scan request names neither band nor group; they come from this channel's record and are
    // expected again in the result.
    channel(0).channelStatus.band = 2;
    channel(0).channelStatus.group = 3;
    DeviceRequest start = request(kKindReceiver, cmd::Scan, true);
    start.subCode = cmd::scan::ClearChannel;
    // The scan has to be started by a set before a get can fetch its result.
    exchange(start);
    DeviceRequest read = request(kKindReceiver, cmd::Scan, false);
    read.subCode = cmd::scan::ClearChannel;
    ASSERT_EQ(exchange(read), ReplyOutcome::Parsed);
    EXPECT_EQ(host.scanResult.kind, 1);
    EXPECT_EQ(host.scanResult.band, 2);
    EXPECT_EQ(host.scanResult.group, 3);
    EXPECT_EQ(host.scanResult.count, 12);
    // The entries come sorted by level, lowest first; equal neighbours are allowed.
    for (int i = 1; i < 12; ++i)
        EXPECT_LE(host.scanResult.entries[i - 1].level, host.scanResult.entries[i].level);

    rxDevice.scanMs = 0; // the whole window is measured at once
    DeviceRequest spectrum = request(kKindReceiver, cmd::Scan, true);
    spectrum.subCode = cmd::scan::Spectrum;
    spectrum.extra[4] = 11; // band (its data lead the reply: 1 and 2 would read as channel-scan results)
    spectrum.extra[5] = 3;
    // Channels 10 to 19 make 10 points, one per channel.
    spectrum.extra[7] = 10;  // start 10
    spectrum.extra[9] = 19;  // end 19
    spectrum.extra[11] = 10; // 10 points
    exchange(spectrum);
    // The count is kept in the link state when the scan is started; the later read does not carry
    // it.
    EXPECT_EQ(rxLink.state.spectrumPointCount, 10);
    read.subCode = cmd::scan::SpectrumData;
    exchange(read);
    ASSERT_EQ(host.spectrum.size(), 1u);
    // Band, group, first channel and index of the last point, one level per point.
    const std::vector<std::uint8_t>& data = host.spectrum[0];
    // The host receives the whole frame: 9 bytes of header and checksum, 6 leading bytes and 10
    // levels make 25. The payload therefore begins at offset 7, and the last point has index 9.
    ASSERT_EQ(data.size(), 9u + 6u + 10u);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 7, data.begin() + 13),
              (std::vector<std::uint8_t>{11, 3, 0, 10, 0, 9}));
}

TEST_F(RoundTrip, ShortStatusReceiverAndBaseUnit)
{
    // A device of its own, since rxDevice is of another model, with a shorter status reply.
    devsim::ReceiverModel old(devsim::ipv4(127, 0, 0, 2), 1, "1.10");
    auto& ch2 = old.channels[1];
    ch2.status[devsim::layout::status::Group] = 1;
    writeBe16(&ch2.status[devsim::layout::status::ChannelNumber], 2);
    std::memcpy(&ch2.tx[devsim::layout::tx::Name], "MIC2\0", 5);
    // Model and version in the record are brought into line with the old device before the request
    // is built.
    rx->modelCode = 1;
    std::memcpy(rx->version, "1.10", 4);
    const DeviceRequest r = request(kKindReceiver, cmd::Status, false, 0);
    // Done by hand, because exchange() would send the request to rxDevice.
    const Bytes reply = old.handle(rxLink.builder.build(r).encode());
    // 164 bytes of status, plus 7 of header and 2 of checksum.
    EXPECT_EQ(reply.size(), 164u + 9u);
    ASSERT_EQ(rxLink.parser.parseFrame(r, reply), ReplyOutcome::Parsed);
    EXPECT_EQ(channel(1).channelStatus.group, 1);
    EXPECT_EQ(int(channel(1).channelStatus.channelNumber), 2);
    EXPECT_EQ(std::string(channel(1).transmitterSettings.transmitterName), "MIC2");

    std::memcpy(zq->baseUnitBlock.name, "STAGE ZQ", 8);
    exchange(request(kKindBaseUnit, cmd::zq::Name, true));
    // Wiped after the set, so that only the base unit's own report can bring the name back.
    std::memset(zq->baseUnitBlock.name, 0, 16);
    zqDevice.setHardwareAlerts(0x02);
    exchange(request(kKindBaseUnit, cmd::Status, false));
    EXPECT_STREQ(zq->baseUnitBlock.name, "STAGE ZQ");
    // Looks at the newest event only, since the receiver's poll above may have left others.
    EXPECT_EQ(host.events.back().first, kKindBaseUnit);
    EXPECT_EQ(int(host.events.back().second.eventCode), 1);
}

} // namespace
