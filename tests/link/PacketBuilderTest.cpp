/*
 * Builds requests through PacketBuilder and compares the resulting bytes, either as a bare payload
 * or as a whole encoded frame. The builder works on the fixture's own data, state and host, so a
 * test changes a record or a state field and the next build sees it. Building also has effects of
 * its own: it can rewrite a record, report a label to the host or change the link state, and
 * several tests check those next to the bytes.
 */
#include "FakeLinkHost.h"
#include "link/CommandTable.h"
#include "link/PacketBuilder.h"
#include "model/AddressTables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The builder is declared after data, state and host because members are initialised in
// declaration order and it is constructed from all three.
struct BuilderFixture : ::testing::Test {
    CDataManager data;
    LinkState state;
    FakeLinkHost host;
    PacketBuilder builder{data, state, host};
    std::int32_t nextId = 0;
    ReceiverRecord* rx = nullptr;

    void SetUp() override
    {
        state.address = netAddress(127, 0, 0, 2);
        rx = data.RegisterReceiver(state.address, nextId);
    }
    // The index is zero-based while a request numbers channels from 1, so channel(1) is the record
    // behind a request for channel 2. Channel 0 in a request means the receiver as a whole.
    ChannelRecord& channel(int i) { return *data.Devices().FindChannel(rx->channelIds[i]); }

    static DeviceRequest request(std::uint8_t kind, std::uint8_t channel, bool set, std::uint8_t command)
    {
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        r.kind = kind;
        r.channel = channel;
        r.isSet = set ? 1 : 0;
        r.command = command;
        return r;
    }
    Bytes wire(const DeviceRequest& r) { return builder.build(r).encode(); }
};

TEST_F(BuilderFixture, KnownGetFrames)
{
    // A frame is kind, 0, channel, set flag, command, two length bytes, the payload and a two-byte
    // checksum, high byte first. The checksum is the negated sum of all bytes before it: 0x01 +
    // 0x01 + 0x01 + 0xFF = 0x0102, and 0x10000 - 0x0102 = 0xFEFE.
    EXPECT_EQ(wire(request(1, 0, false, cmd::ModelCode)), (Bytes{0x01, 0, 0, 0, 0x01, 0, 1, 0xFF, 0xFE, 0xFE}));
    EXPECT_EQ(wire(request(1, 0, false, cmd::Status)), (Bytes{0x01, 0, 0, 0, 0x10, 0, 1, 0xFF, 0xFE, 0xEF}));
    EXPECT_EQ(wire(request(6, 0, true, cmd::Search)), (Bytes{0x06, 0, 0, 1, 0x0A, 0, 1, 0xFF, 0xFE, 0xEF}));
}

TEST_F(BuilderFixture, GetPayloads)
{
    // Different values for the two fields show where each list byte comes from: the 7s are
    // listBlock and the final 3 is listCount.
    state.listBlock = 7;
    state.listCount = 3;
    DeviceRequest scan = request(1, 1, false, cmd::Scan);
    scan.subCode = 255;
    DeviceRequest modelWithValue = request(1, 0, false, cmd::ModelCode);
    modelWithValue.value = 0x12;
    DeviceRequest rfPowerWithValue = request(1, 1, false, cmd::TxPowerSave);
    rfPowerWithValue.value = 0x12;
    struct Case { DeviceRequest r; Bytes payload; };
    const Case cases[] = {
        {modelWithValue, {0x12}},            // "value" gets carry the request's value
        {rfPowerWithValue, {0xFF}},          // FF gets do not
        {request(1, 0, false, cmd::CustomListHeader), {7}},
        {request(1, 0, false, cmd::CustomListEntry), {7, 7, 3}},
        {scan, {255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.build(c.r).payload, c.payload) << int(c.r.command);
}

TEST_F(BuilderFixture, SetPayloadsComeFromTheRecords)
{
    // Each value is picked so that the conversion shows. syncSource 0xA3 goes out as 0x03 because
    // the high nibble is dropped, while phantomSwitch 0x21 and inputLevel 0x5F send their high
    // nibbles, 2 and 5.
    rx->modelCode = 3;
    rx->receiverBlock.band = 5;
    rx->receiverBlock.syncSource = 0xA3;
    rx->receiverBlock.antAttA = 1;
    rx->receiverBlock.antAttB = 2;
    std::memcpy(rx->receiverBlock.name, "STAGE LEFT", 10);
    ChannelRecord& c2 = channel(1);
    c2.channelStatus.band = 9;
    c2.channelStatus.group = 4;
    c2.channelStatus.channelNumber = 0x0102;
    c2.channelStatus.balOutLevel = 7;
    c2.transmitterSettings.phantomSwitch = 0x21;
    c2.transmitterSettings.inputLevel = 0x5F;
    // Only bit 2 is set, which gives 1 for TxInternalSg and 0 for TxPowerLock, so the two commands
    // must read different bits of this byte.
    c2.transmitterSettings.switches = 0x04;
    DeviceRequest bal = request(1, 2, true, cmd::BalOutLevel);
    bal.value = 1;
    struct Case { DeviceRequest r; Bytes payload; };
    const Case cases[] = {
        {request(1, 0, true, cmd::Band), {5}},
        {request(1, 2, true, cmd::Band), {9}},
        {request(1, 0, true, cmd::AntAtt), {1, 2}},
        {request(1, 0, true, cmd::SyncSource), {0x03}},
        {request(1, 2, true, cmd::GroupChannel), {5, 4, 0x01, 0x02}}, // model 3: the receiver's band
        {bal, {1}},                                                   // out of 0/1: the request's value
        {request(1, 2, true, cmd::TxPhantom), {2}},
        {request(1, 2, true, cmd::TxInputLevel), {5}},
        {request(1, 2, true, cmd::TxInternalSg), {1}},
        {request(1, 2, true, cmd::TxPowerLock), {0}},
        {request(1, 2, true, cmd::TxSendGroupChannel), {0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.build(c.r).payload, c.payload) << int(c.r.command);

    rx->modelCode = 4;
    EXPECT_EQ(builder.build(request(1, 2, true, cmd::GroupChannel)).payload, (Bytes{9, 4, 0x01, 0x02}))
        << "model 4: the channel's band";

    // The payload is built once and kept, because building a name also reports the label to the
    // host and a second build could break the count of one.
    const Bytes name = builder.build(request(1, 0, true, cmd::ReceiverName)).payload;
    EXPECT_EQ(name.size(), 16u);
    ASSERT_EQ(host.labels.size(), 1u);
    EXPECT_EQ(host.labels[0].second, "STAGE LEFT");
}

TEST_F(BuilderFixture, RfPowerLosesBits10And11InRecordAndFrame)
{
    // 0x2C0A has bits 10 and 11 set (0x0C00); clearing them leaves 0x200A. The build writes the
    // reduced value back to the record as well as into the frame.
    channel(0).transmitterSettings.rfPower = 0x2C0A;
    EXPECT_EQ(wire(request(1, 1, true, cmd::TxRfPower)), (Bytes{1, 0, 1, 1, 82, 0, 2, 0x20, 0x0A, 0xFF, 0x7F}));
    EXPECT_EQ(int(channel(0).transmitterSettings.rfPower), 0x200A);
}

TEST_F(BuilderFixture, AlertFunctionsPadding)
{
    // Only the first entry is set here; the 1 expected in the third byte is not, so it depends on
    // the record's initial values or on the builder. The frame is 7 header bytes, 20 payload bytes
    // and 2 checksum bytes, 29 in all.
    rx->receiverBlock.alertFunctions[0] = 1;
    const Bytes frame = wire(request(1, 0, true, cmd::AlertFunctions));
    ASSERT_EQ(frame.size(), 29u);
    EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 15), (Bytes{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(frame.begin() + 15, frame.begin() + 27), Bytes(12, 0xFF));

    BaseUnitRecord* zq = data.Devices().RegisterBaseUnit(netAddress(127, 0, 0, 10));
    // Moving the address to the base unit makes the builder use that record. Its 12 padding bytes
    // are 0x00 where the receiver's are 0xFF.
    state.address = zq->address;
    const Bytes z = builder.build(request(6, 0, true, cmd::zq::AlertFunctions)).payload;
    ASSERT_EQ(z.size(), 20u);
    EXPECT_EQ(Bytes(z.begin() + 8, z.end()), Bytes(12, 0x00));
}

TEST_F(BuilderFixture, ScanRequests)
{
    // Sub codes 1 and 2 send the band and group of the channel record, 3 and 6. Sub codes 3 and 4
    // send those of the request, 8 and 2.
    rx->modelCode = 4;
    channel(0).channelStatus.band = 3;
    channel(0).channelStatus.group = 6;
    auto scan = [&](std::uint8_t sub) {
        DeviceRequest r = request(1, 1, true, cmd::Scan);
        r.subCode = sub;
        // The extra bytes hold words low byte first, but the payload carries them high byte first:
        // 0x34, 0x12 goes out as 0x12, 0x34. The point count, 0x0190 = 400, is not sent; it is
        // kept in the link state.
        r.extra[4] = 8;                    // band
        r.extra[5] = 2;                    // group
        r.extra[6] = 1;
        r.extra[7] = 0x34; r.extra[8] = 0x12;  // start 0x1234
        r.extra[9] = 0x78; r.extra[10] = 0x56; // end 0x5678
        r.extra[11] = 0x90; r.extra[12] = 0x01; // 400 points
        return builder.build(r).payload;
    };
    EXPECT_EQ(scan(1), (Bytes{1, 1, 3, 6}));
    EXPECT_EQ(scan(2), (Bytes{2, 2, 3, 6}));
    EXPECT_EQ(scan(3), (Bytes{3, 1, 8, 2, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(state.spectrumPointCount, 400);
    EXPECT_EQ(scan(4), (Bytes{4, 0, 8, 2}));
    EXPECT_EQ(scan(5), (Bytes{5}));
}

TEST_F(BuilderFixture, PairingSelectTakesTheLastMatchingEntry)
{
    auto entry = [&](std::uint32_t a, std::uint8_t ch, std::uint8_t sel, const char* name) {
        PairingEntry e;
        e.address = std::int32_t(a);
        e.channelIndex = ch;
        e.chosenNumber = sel;
        std::strncpy(e.chosenName, name, 16);
        host.pairing.push_back(e);
    };
    // An entry matches on address and on a zero-based channel index, so index 1 belongs to request
    // channel 2. The second entry fails on the address and the fourth on the channel.
    entry(state.address, 1, 1, "FIRST");
    entry(netAddress(127, 0, 0, 3), 1, 2, "OTHER");
    entry(state.address, 1, 3, "LAST");
    entry(state.address, 0, 4, "CH1");
    const Bytes p = builder.build(request(1, 2, true, cmd::PairingSelect)).payload;
    ASSERT_EQ(p.size(), 17u);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[1])), "LAST");
}

TEST_F(BuilderFixture, ConnectMarksTheLinkLost)
{
    // Cleared first, so that the final check can pass only if build itself raises the flag.
    state.linkLost = false;
    DeviceRequest r = request(1, 0, true, cmd::Connect);
    r.value = 1;
    EXPECT_EQ(builder.build(r).payload, Bytes{1});
    EXPECT_TRUE(state.linkLost);
}

} // namespace
