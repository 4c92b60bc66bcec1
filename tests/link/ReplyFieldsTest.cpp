// Replies that set single record fields, one row per command.
#include "FakeLinkHost.h"
#include "link/CommandTable.h"
#include "link/ReplyParser.h"
#include "model/AddressTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both a receiver and a base unit are registered, but replies go to the device whose address is in
// the link state. That is the receiver until a test changes it. Ids start at 0, so the receiver's
// channels get ids 0 and 1.
struct FieldFixture : ::testing::Test {
    CDataManager data;
    LinkState state;
    FakeLinkHost host;
    ReplyParser parser{data, state, host};
    std::int32_t nextId = 0;
    ReceiverRecord* rx = nullptr;
    BaseUnitRecord* zq = nullptr;

    void SetUp() override
    {
        state.address = netAddress(127, 0, 0, 2);
        rx = data.RegisterReceiver(state.address, nextId);
        zq = data.Devices().RegisterBaseUnit(netAddress(127, 0, 0, 10));
    }
    ChannelRecord& ch(int i) { return *data.Devices().FindChannel(rx->channelIds[i]); }
    // The packet repeats the request's kind, channel and command and is marked accepted, since a
    // mismatch or a refusal would stop the parser before it reached the payload.
    ReplyOutcome reply(std::uint8_t kind, std::uint8_t command, std::uint8_t channel, Bytes payload)
    {
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        r.kind = kind;
        r.channel = channel;
        r.command = command;
        return parser.parse(r, DevicePacket{kind, 0, channel, kReplyAccepted, command, std::move(payload)});
    }
};

TEST_F(FieldFixture, ReceiverReplies)
{
    // The read function runs after the reply is parsed and packs several fields into one number,
    // so a single comparison also shows a value that landed in the wrong channel. For instance, 3
    // for CH2 over an untouched 1 for CH1 reads as 0x31.
    struct Case {
        const char* what;
        std::uint8_t model, command, channel;
        Bytes payload;
        std::function<int()> read;
        int want;
    };
    // The rows share the same records and run in order, so what one row stores is still there for
    // the next. Some rows expect a value to be refused: a BAL out level of 7 must leave 0, and a 5
    // among the alert functions must not be stored. Others expect a wider effect, such as a band
    // reply for channel 1 on model 4 that reaches both channels and reads 0x55.
    const Case cases[] = {
        {"model", 1, cmd::ModelCode, 0, {4}, [&] { return int(rx->modelCode); }, 4},
        {"destination", 1, cmd::Destination, 0, {0x21}, [&] { return rx->destinationCode + 256 * state.destination; }, 0x2121},
        {"read block CH2", 4, cmd::ChannelRead, 2, {1, 2, 3, 4, 5, 6}, [&] { return rx->channelReadBlocks[1][5] * 16 + rx->channelReadBlocks[0][5]; }, 0x60},
        {"read block unit, model 3", 3, cmd::ChannelRead, 0, {1, 2, 3, 4, 5, 6}, [&] { return rx->channelReadBlocks[1][5] * 16 + rx->channelReadBlocks[0][5]; }, 0x66},
        {"pre-connect portable", 1, cmd::PreConnect, 0, {6}, [&] { return int(rx->modelCode); }, 6},
        {"pre-connect other", 1, cmd::PreConnect, 0, {3}, [&] { return int(rx->modelCode); }, 1},
        {"band model 4", 4, cmd::Band, 1, {5}, [&] { return ch(0).channelStatus.band * 16 + ch(1).channelStatus.band; }, 0x55},
        {"band model 1", 1, cmd::Band, 0, {5}, [&] { return rx->receiverBlock.band * 16 + ch(1).currentBand; }, 0x55},
        {"ANT ATT", 1, cmd::AntAtt, 0, {2, 3}, [&] { return rx->receiverBlock.antAttA * 16 + rx->receiverBlock.antAttB; }, 0x23},
        {"sync low nibble", 1, cmd::SyncSource, 0, {0xF2}, [&] { return int(rx->receiverBlock.syncSource); }, 0x02},
        {"alert functions 0/1 only", 1, cmd::AlertFunctions, 0, {1, 5, 0, 1, 1, 1, 1, 1},
         [&] { return rx->receiverBlock.alertFunctions[0] * 100 + rx->receiverBlock.alertFunctions[1] * 10 + rx->receiverBlock.alertFunctions[2]; }, 100},
        {"QL", 1, cmd::QlSensitivity, 0, {2}, [&] { return int(rx->receiverBlock.qlAlertSensitivity); }, 2},
        {"encryption CH2", 1, cmd::EncryptionMode, 2, {3}, [&] { return ch(1).channelStatus.encryptionMode * 16 + ch(0).channelStatus.encryptionMode; }, 0x31},
        {"BAL out 0/1 only", 1, cmd::BalOutLevel, 1, {7}, [&] { return int(ch(0).channelStatus.balOutLevel); }, 0},
        {"secure key status CH2", 1, cmd::SecureKeyStatus, 2, {4, 5}, [&] { return rx->secureKeyStatus[1][0] * 16 + rx->secureKeyStatus[1][1]; }, 0x45},
        {"codec", 1, cmd::CodecMode, 1, {2}, [&] { return int(ch(0).channelStatus.codecMode); }, 2},
        {"AF output", 1, cmd::AfOutput, 1, {0}, [&] { return int(ch(0).channelStatus.afOutput); }, 0},
        {"RF power", 1, cmd::TxRfPower, 1, {0x40, 0x0A}, [&] { return int(ch(0).transmitterSettings.rfPower); }, 0x400A},
        {"phantom nibble", 1, cmd::TxPhantom, 1, {0x12}, [&] { return int(ch(0).transmitterSettings.phantomSwitch); }, 0x21},
        {"att", 1, cmd::TxAtt, 1, {9}, [&] { return int(ch(0).transmitterSettings.att); }, 9},
        {"GP/CH result", 1, cmd::TxGroupChannelResult, 1, {1, 2}, [&] { return ch(0).gpChResult[0] * 16 + ch(0).gpChResult[1]; }, 0x12},
        {"codec result", 1, cmd::TxCodecResult, 2, {3, 4}, [&] { return ch(1).codecResult[0] * 16 + ch(1).codecResult[1]; }, 0x34},
    };
    for (const Case& c : cases) {
        // Set again for each row because the model and pre-connect rows overwrite it. The
        // pre-connect row with payload 3 relies on it too: its expected 1 is the value assigned
        // here.
        rx->modelCode = c.model;
        EXPECT_EQ(reply(1, c.command, c.channel, c.payload), ReplyOutcome::Parsed) << c.what;
        EXPECT_EQ(c.read(), c.want) << c.what;
    }
}

TEST_F(FieldFixture, BaseUnitReplies)
{
    // From here on the parser looks up the base unit, which is addressed with kind 6 instead of 1.
    state.address = zq->address;
    struct Case { std::uint8_t command; Bytes payload; std::function<int()> read; int want; };
    // A reference, so the read functions below see the values as they are after each reply.
    BaseUnitBlock& b = zq->baseUnitBlock;
    // The sync source keeps its whole byte, 0x15, whereas the receiver's is cut to the low nibble.
    // For the alert functions the sum 1 + 2 + 4 = 7 means that all three read as 1, although the
    // third byte sent is 9.
    const Case cases[] = {
        {cmd::ModelCode, {7}, [&] { return int(zq->modelCode); }, 7},
        {cmd::zq::AntAtt, {1, 2}, [&] { return b.antAttA * 16 + b.antAttB; }, 0x12},
        {cmd::zq::AntDcOutput, {0}, [&] { return int(b.antDcOutput); }, 0},
        {cmd::zq::AnalogOutLevel, {3}, [&] { return int(b.analogOutLevel); }, 3},
        {cmd::zq::AesEbuLevel, {4}, [&] { return int(b.aesEbuLevel); }, 4},
        {cmd::zq::SyncSource, {0x15}, [&] { return int(b.syncSource); }, 0x15},
        {cmd::zq::PhonesOutput, {2}, [&] { return int(b.phonesOutput); }, 2},
        {cmd::zq::AlertFunctions, {1, 1, 9}, [&] { return b.alertFunctions[0] + b.alertFunctions[1] * 2 + b.alertFunctions[2] * 4; }, 7},
        {cmd::zq::Setting25, {6}, [&] { return int(b.setting25); }, 6},
        {cmd::zq::QlSensitivity, {1}, [&] { return int(b.qlAlertSensitivity); }, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reply(6, c.command, 0, c.payload), ReplyOutcome::Parsed) << int(c.command);
        EXPECT_EQ(c.read(), c.want) << int(c.command);
    }
}

TEST_F(FieldFixture, PortableChannelPresenceAndUnknownModel)
{
    // With model 6, bit 0 of byte 46 reports CH1 and bit 1 reports CH2. The first status announces
    // both channels, including the absent one.
    rx->modelCode = 6;
    Bytes p(280, 0);
    p[46] = 0x01; // CH1 present, CH2 absent
    reply(1, cmd::Status, 0, p);
    EXPECT_EQ(host.presence, (std::vector<std::pair<std::int32_t, bool>>{{0, true}, {1, false}}));
    host.presence.clear();
    reply(1, cmd::Status, 0, p);
    EXPECT_TRUE(host.presence.empty()) << "only changes are announced";
    // The next status does change CH2 to present, so the empty list shows that this flag
    // suppresses the announcement.
    host.linkFlags.devicesConnected = true;
    p[46] = 0x03;
    reply(1, cmd::Status, 0, p);
    EXPECT_TRUE(host.presence.empty());

    // A model without a receiver type: the receiver block only.
    rx->modelCode = 2;
    // Byte 6 is the unit's band and byte 62 is CH1's group. The earlier statuses had 0 at byte 62,
    // so a group of 4 could only come from this reply.
    p[6] = 9;
    p[52 + 10] = 4;
    reply(1, cmd::Status, 0, p);
    EXPECT_EQ(rx->receiverBlock.band, 9);
    EXPECT_NE(ch(0).channelStatus.group, 4);
}

TEST_F(FieldFixture, NameChangeTellsTheSpectrumAnalyzerWhenItsDialogIsOpen)
{
    rx->modelCode = 4;
    // With the dialog open, a new name is also reported as a device list change. The second,
    // identical status must add neither a label nor another change.
    host.scanParameterVisible = true;
    Bytes p(280, 0);
    std::memcpy(&p[8], "A", 1);
    reply(1, cmd::Status, 0, p);
    reply(1, cmd::Status, 0, p);
    EXPECT_EQ(host.labels.size(), 1u);
    EXPECT_EQ(host.deviceListChanges, 1);
}

} // namespace
