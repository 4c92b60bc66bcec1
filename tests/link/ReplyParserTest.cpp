/*
 * Feeds hand-built replies to ReplyParser and checks everything they touch. The parser compares a
 * reply with the request it answers, finds the device record by the address in the link state, and
 * then writes to the record, to the link state or to the host, which keeps lists of the calls it
 * gets. Alerts and change notices depend on the status before, so the order of replies within a
 * test matters, and the host's lists are cleared between steps.
 */
#include "FakeLinkHost.h"
#include "link/CommandTable.h"
#include "link/ReplyParser.h"
#include "model/AddressTables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Channel ids start at 10, so the receiver gets 10 and 11. An id in an expected value therefore
// can't be confused with a channel index or a channel number.
struct ParserFixture : ::testing::Test {
    CDataManager data;
    LinkState state;
    FakeLinkHost host;
    ReplyParser parser{data, state, host};
    std::int32_t nextId = 10;
    ReceiverRecord* rx = nullptr;

    void SetUp() override
    {
        // The device address table is reached through free functions and outlives the fixture. It
        // is emptied before and after each test so that no address carries over into another one.
        ClearDeviceAddresses();
        state.address = netAddress(127, 0, 0, 2);
        rx = data.RegisterReceiver(state.address, nextId);
        AddDeviceAddress(kAddressReceiver, state.address);
    }
    void TearDown() override { ClearDeviceAddresses(); }
    ChannelRecord& channel(int i) { return *data.Devices().FindChannel(rx->channelIds[i]); }

    // Builds a read request; tests that need a set raise isSet on the result. Channel 0 addresses
    // the whole unit.
    DeviceRequest get(std::uint8_t kind, std::uint8_t command, std::uint8_t channel = 0)
    {
        DeviceRequest r;
        InitDeviceRequest(r, 500);
        r.address = state.address;
        r.kind = kind;
        r.channel = channel;
        r.command = command;
        return r;
    }
    // The packet mirrors the request, so the parser's matching checks pass and the outcome depends
    // on the payload.
    ReplyOutcome reply(std::uint8_t kind, std::uint8_t command, Bytes payload, std::uint8_t channel = 0)
    {
        return parser.parse(get(kind, command, channel), DevicePacket{kind, 0, channel, kReplyAccepted, command, std::move(payload)});
    }
    ReplyOutcome status(Bytes payload) { return reply(1, cmd::Status, std::move(payload)); }
    // All eight bytes are cleared first because the text is copied without a terminator and a
    // longer old version would otherwise show through. The text must not exceed eight characters.
    void setVersion(const char* v) { std::memset(rx->version, 0, 8); std::memcpy(rx->version, v, std::strlen(v)); }
};

// Offsets are written as block start plus field offset. CH1's channel status starts at 52 and its
// transmitter settings at 122; the CH2 blocks lie 114 bytes further on, at 166 and 236. Words are
// sent high byte first.
TEST_F(ParserFixture, ExtendedStatusLandsAtTheRecordOffsets)
{
    rx->modelCode = 4;
    Bytes p(280, 0);
    p[6] = 3;                                   // unit band
    std::memcpy(&p[8], "RXNAME", 6);
    p[45] = 2;                                  // band block
    p[52 + 7] = 0x12; p[52 + 8] = 0x34;         // CH1 meter word
    p[52 + 10] = 5;                             // CH1 group
    p[52 + 11] = 0x01; p[52 + 12] = 0x02;       // CH1 channel number
    p[52 + 38] = 7;                             // CH1 band
    p[122 + 40] = 0x40; p[122 + 41] = 0x0A;     // CH1 rfPower
    p[122 + 9] = 3;                             // CH1 transmitter model
    p[166 + 10] = 9;                            // CH2 group
    std::memcpy(&p[210 + 5], "TXB", 3);         // CH2 transmitter label
    p[236 + 1] = 17;                            // CH2 battery
    ASSERT_EQ(status(p), ReplyOutcome::Parsed);

    EXPECT_EQ(rx->receiverBlock.band, 3);
    EXPECT_EQ(rx->receiverBlock.bandBlock, 2);
    EXPECT_STREQ(rx->receiverBlock.name, "RXNAME");
    EXPECT_EQ(int(channel(0).channelStatus.meterWord), 0x1234);
    EXPECT_EQ(channel(0).channelStatus.group, 5);
    EXPECT_EQ(int(channel(0).channelStatus.channelNumber), 0x0102);
    EXPECT_EQ(int(channel(0).transmitterSettings.rfPower), 0x400A);
    EXPECT_EQ(channel(0).currentBand, 7) << "model 4 bands per channel";
    EXPECT_EQ(int(channel(0).statusValid), 1);
    EXPECT_EQ(int(channel(0).statusTime.year), 2026);
    // The reported transmitter model 3, at byte 131, counts as a change from what the link state
    // held.
    EXPECT_TRUE(state.transmitterTypeChanged[0]);
    EXPECT_EQ(channel(1).channelStatus.group, 9);
    EXPECT_EQ(std::string(channel(1).transmitterStatus.transmitterLabel, 3), "TXB");
    EXPECT_EQ(channel(1).transmitterSettings.battery, 17);
    ASSERT_EQ(host.labels.size(), 1u);
    EXPECT_EQ(host.labels[0].second, "RXNAME");
    // First status after a reset: both channels announced, CH1 first.
    EXPECT_EQ(host.gpch, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{state.address, 10}, {state.address, 11}}));

    host.gpch.clear();
    // The buffer still holds the first status, so only the low byte of CH2's channel number
    // differs. A single notice for id 11 shows that channels are compared one by one.
    p[166 + 12] = 1;                            // CH2 channel number changes only
    status(p);
    EXPECT_EQ(host.gpch, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{state.address, 11}}));
}

// Here CH1's channel status starts at 24, its transmitter status at 47 and its settings at 50. CH2
// follows 70 bytes later at 94, 117 and 120, and its 44 bytes of settings end at 164, the size of
// the payload.
TEST_F(ParserFixture, ShortStatusLayoutAndMissingBytes)
{
    rx->modelCode = 1;
    setVersion("1.10");
    Bytes p(164, 0);
    p[6] = 4;                                   // unit band
    p[24 + 10] = 5;                             // CH1 group
    p[47 + 1] = 3;                              // CH1 link quality
    p[50 + 40] = 0x20; p[50 + 41] = 0x05;       // CH1 rfPower
    p[94 + 10] = 6;                             // CH2 group
    p[117 + 2] = 2;                             // CH2 RF remote state
    p[120 + 1] = 9;                             // CH2 battery
    ASSERT_EQ(status(p), ReplyOutcome::Parsed);
    EXPECT_EQ(channel(0).channelStatus.group, 5);
    EXPECT_EQ(channel(0).transmitterStatus.linkQuality, 3);
    EXPECT_EQ(int(channel(0).transmitterSettings.rfPower), 0x2005);
    EXPECT_EQ(channel(1).channelStatus.group, 6);
    EXPECT_EQ(channel(1).transmitterStatus.rfRemoteState, 2);
    EXPECT_EQ(channel(1).transmitterSettings.battery, 9);
    EXPECT_EQ(channel(1).channelStatus.codecMode, 255) << "beyond the 23 bytes a short status carries";
    EXPECT_EQ(channel(0).currentBand, 4) << "model 1 bands per receiver";
    // These bytes are zero in the payload, so the seven 1s are set by the parser and not read from
    // the reply.
    const std::uint8_t forced[8] = {1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(rx->receiverBlock.alertFunctions, forced, 8), 0);

    // A reply cut after 100 bytes: the rest reads as zero.
    channel(1).channelStatus.group = 77;
    // The cut falls inside CH2's channel status, which starts at 94. Its group at 104 and the
    // battery at 121 are missing, so the 77 and the earlier 9 must both be overwritten with 0.
    status(Bytes(p.begin(), p.begin() + 100));
    EXPECT_EQ(channel(1).channelStatus.group, 0);
    EXPECT_EQ(channel(1).transmitterSettings.battery, 0);
}

TEST_F(ParserFixture, StatusOnceRefreshesOnlyTheReceiverBlock)
{
    rx->modelCode = 4;
    // The flag is good for one status: the parser clears it and skips the channels, so the group 5
    // in this reply is not stored and the channel is not marked valid.
    state.statusOnce = 1;
    Bytes p(280, 0);
    p[6] = 3;
    p[52 + 10] = 5;
    status(p);
    EXPECT_EQ(state.statusOnce, 0);
    EXPECT_EQ(rx->receiverBlock.band, 3);
    EXPECT_EQ(channel(0).channelStatus.group, 0);
    EXPECT_EQ(int(channel(0).statusValid), 0);
}

TEST_F(ParserFixture, HeadphoneAlertsRaiseAndEnd)
{
    rx->modelCode = 4;
    // The record already has the name the status carries, so the reply brings no name change along
    // with the alerts.
    std::memcpy(rx->receiverBlock.name, "RX", 2);
    Bytes p(280, 0);
    std::memcpy(&p[8], "RX", 2);
    // Bits 3 and 4 each raise an alert, and code 8 is added because both are set. Each alert ends
    // with its own code plus 17: 4, 5 and 8 end as 21, 22 and 25.
    p[1] = 0x18; // left and right headphone
    status(p);
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{4, 5, 8}));
    host.events.clear();
    p[1] = 0x00;
    status(p);
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{21, 22, 25}));
    host.events.clear();
    p[1] = 0x18;
    status(p);
    host.events.clear();
    // Only bit 3 drops. Its alert ends with 22 and the combined one with 25, while the other
    // headphone's alert goes on and reports nothing.
    p[1] = 0x10; // one drops: both-overloaded ends with it
    status(p);
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{22, 25}));
}

TEST_F(ParserFixture, ChannelAlertsCarryTheChannel)
{
    rx->modelCode = 4;
    Bytes p(280, 0);
    p[52 + 36] = 0x40;   // CH1 codec mismatch
    p[166 + 1] = 0x80;   // CH2 PLL
    p[166 + 36] = 0x01;  // CH2 audio clipping
    p[44] = 1;           // word sync lost
    status(p);
    struct Want { int code; std::uint8_t channel; std::int32_t id; };
    // Events are expected in order of code, not of their place in the payload. An alert of the
    // whole unit has channel 0 and id 0; the others carry the channel number from 1 and the
    // channel's id.
    const Want want[] = {{0, 0, 0}, {9, 1, 10}, {15, 2, 11}, {16, 2, 11}};
    // Stops the test on a wrong count, because the loop below indexes the events by the expected
    // rows.
    ASSERT_EQ(host.events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const AlertEvent& e = host.events[i].second;
        EXPECT_EQ(host.events[i].first, 1);
        EXPECT_EQ(int(e.eventCode), want[i].code);
        EXPECT_EQ(e.channel, want[i].channel);
        EXPECT_EQ(std::int32_t(e.channelId), want[i].id);
        EXPECT_EQ(std::uint32_t(e.address), state.address);
    }
    host.events.clear();
    // The end of the CH2 PLL alert is not reported in this mode, but the remembered alert bits
    // must still follow the device. Bit 24 is therefore clear afterwards, and the end can't turn
    // up later as a stale event.
    host.linkFlags.loadingSettings = true;
    p[166 + 1] = 0;
    status(p);
    EXPECT_TRUE(host.events.empty()) << "discarded while loading settings";
    EXPECT_EQ(state.previousAlerts & (1u << 24), 0u);
}

TEST_F(ParserFixture, VersionCheck)
{
    // The last three fields are the results: whether the version meets the minimum, the custom
    // setting mode, and whether custom settings are supported.
    struct Case { int location; std::uint8_t model; const char* version; const char* minimum; int ok, mode, supported; };
    // Rows on both sides of a limit fix it exactly. Model 3 gains support at 1.03, and model 6 at
    // 1.23 in location 2, while in location 1 it already has it at 1.00. An empty minimum lets any
    // of the listed versions pass.
    const Case cases[] = {
        {1, 3, "1.02", "", 1, 4, 0},
        {1, 3, "1.03", "", 1, 1, 1},
        {1, 4, "1.00", "", 1, 11, 1},
        {2, 4, "1.00", "", 1, 11, 1},
        {1, 6, "1.00", "", 1, 1, 1},
        {2, 6, "1.22", "", 1, 4, 0},
        {2, 6, "1.23", "", 1, 1, 1},
        {1, 1, "1.10", "1.11", 0, 4, 0},
        {1, 1, "1.23", "1.11", 1, 1, 1},
        {1, 1, "112", "1.12", 1, 4, 0},
    };
    for (const Case& c : cases) {
        host.linkFlags.location = c.location;
        // At most four characters are copied, without a terminator. An empty minimum copies
        // nothing and relies on the field being clear.
        std::memcpy(host.linkFlags.minFirmwareVersion, c.minimum, std::min<std::size_t>(4, std::strlen(c.minimum)));
        rx->modelCode = c.model;
        Bytes v(8, 0);
        std::memcpy(v.data(), c.version, std::strlen(c.version));
        reply(1, cmd::Version, v);
        EXPECT_EQ(std::string(rx->version, std::strlen(c.version)), c.version);
        EXPECT_EQ(state.versionOk, c.ok) << c.model << " " << c.version;
        EXPECT_EQ(state.customSettingMode, c.mode) << int(c.model) << " " << c.version;
        EXPECT_EQ(state.customSettingSupported, c.supported) << int(c.model) << " " << c.version;
        // Resets the location and the minimum, which would otherwise stay in force for a following
        // row that has an empty minimum.
        host.linkFlags = LinkFlags{};
    }
}

TEST_F(ParserFixture, PayloadChecksRejectWithResult6)
{
    EXPECT_EQ(reply(1, cmd::CustomPlanCheck, {0}), ReplyOutcome::Parsed) << "no plan on either side";
    // The same one-byte reply is now refused, because the host has a plan active and the device
    // reports none.
    host.linkFlags.customPlanActive = true;
    EXPECT_EQ(reply(1, cmd::CustomPlanCheck, {0}), ReplyOutcome::Rejected);
    EXPECT_EQ(state.customSettingOk, 0);

    state.destination = 0x21;
    Bytes seen;
    // The check returns 0 for a match. The bytes are copied because a span only refers to memory
    // owned by someone else. Returning 1 for any destination but 0x21 proves that the value in the
    // link state is passed on.
    host.customPlanCheck = [&](std::span<const std::uint8_t> p, std::uint8_t d) {
        seen.assign(p.begin(), p.end());
        return d == 0x21 ? 0 : 1;
    };
    const Bytes plan{6, 1, 0, 0, 12, 24, 9};
    EXPECT_EQ(reply(1, cmd::CustomPlanCheck, plan), ReplyOutcome::Parsed);
    EXPECT_EQ(seen, plan);
    EXPECT_EQ(state.customSettingOk, 1);
    // The return type has to be spelled out: a lambda that only throws would be deduced as void
    // and would not fit a callback that returns int.
    host.customPlanCheck = [](std::span<const std::uint8_t>, std::uint8_t) -> int { throw std::runtime_error("db"); };
    EXPECT_EQ(reply(1, cmd::CustomPlanCheck, plan), ReplyOutcome::Rejected) << "a database error is a mismatch";

    // The header is a count followed by a word with the high byte first, so 0x01, 0x02 becomes
    // 0x0102. The rejected header after it must leave the count at 2.
    EXPECT_EQ(reply(1, cmd::CustomListHeader, {2, 0x01, 0x02}), ReplyOutcome::Parsed);
    EXPECT_EQ(state.listCount, 2);
    EXPECT_EQ(state.listValue, 0x0102);
    EXPECT_EQ(reply(1, cmd::CustomListHeader, {5, 0, 0, 0}), ReplyOutcome::Rejected);
    EXPECT_EQ(state.listCount, 2);
}

TEST_F(ParserFixture, EntryChecks)
{
    // Refusal, set reply and a reply to another request change nothing;
    // connect is parsed even for a set.
    DeviceRequest r = get(1, cmd::ModelCode);
    EXPECT_EQ(parser.parse(r, DevicePacket{1, 0, 0, 0x4E, cmd::ModelCode, {4}}), ReplyOutcome::Ignored);
    // The kind, 9, differs from the request's 1. That is told apart from Ignored, which means the
    // reply belongs to the request but has no effect.
    EXPECT_EQ(parser.parse(r, DevicePacket{9, 0, 0, kReplyAccepted, cmd::ModelCode, {4}}), ReplyOutcome::OtherRequest);
    r.isSet = 1;
    EXPECT_EQ(parser.parse(r, DevicePacket{1, 0, 0, kReplyAccepted, cmd::ModelCode, {4}}), ReplyOutcome::Ignored);
    EXPECT_EQ(rx->modelCode, 1);
    // The reply names channel 2 while the request was for channel 1. Neither channel may take the
    // 9, so both are checked.
    const DeviceRequest ch1 = get(1, cmd::TxPowerSave, 1);
    EXPECT_EQ(parser.parse(ch1, DevicePacket{1, 0, 2, kReplyAccepted, cmd::TxPowerSave, {9}}), ReplyOutcome::OtherRequest);
    EXPECT_EQ(channel(0).transmitterSettings.powerSave, 1);
    EXPECT_EQ(channel(1).transmitterSettings.powerSave, 1);

    DeviceRequest connect = get(1, cmd::Connect);
    connect.isSet = 1;
    // A known model is put in place so that the test can see connect reset it to 255.
    state.transmitterModel[0] = 3;
    // The address goes into the payload in the order its bytes have in memory, so no byte swapping
    // is involved.
    const std::uint8_t* a = reinterpret_cast<const std::uint8_t*>(&state.address);
    EXPECT_EQ(parser.parse(connect, DevicePacket{1, 0, 0, kReplyAccepted, cmd::Connect, {a[0], a[1], a[2], a[3]}}),
              ReplyOutcome::Parsed);
    EXPECT_EQ(rx->inUse, 1);
    EXPECT_EQ(int(rx->connectTime.year), 2026);
    EXPECT_EQ(state.transmitterModel[0], 255);

    // A removed receiver: the reply changes nothing.
    data.Devices().RemoveReceiver(state.address);
    EXPECT_EQ(reply(1, cmd::ModelCode, {4}), ReplyOutcome::Ignored);
}

TEST_F(ParserFixture, MalformedFramesAreRejectedBeforeParsing)
{
    // Ten bytes: seven of header, one of payload at index 7, and the checksum at 8 and 9. The bad
    // frames are one cut to 8 bytes, one that claims a payload of 200 bytes, and one with a
    // damaged checksum.
    const Bytes good = DevicePacket{1, 0, 0, kReplyAccepted, cmd::ModelCode, {4}}.encode();
    // Works on a copy, so each case has one defect and the good frame stays usable for the checks
    // below.
    auto with = [&](auto change) { Bytes b = good; change(b); return b; };
    const Bytes cases[] = {
        Bytes(good.begin(), good.begin() + 8),
        with([](Bytes& b) { b[6] = 200; }),
        with([](Bytes& b) { b[8] ^= 0x10; }),
    };
    for (const Bytes& frame : cases)
        EXPECT_EQ(parser.parseFrame(get(1, cmd::ModelCode), frame), ReplyOutcome::Malformed);
    // The frame is intact but answers another command, so the outcome differs from Malformed. The
    // model must still be 1 before the matching request is tried.
    EXPECT_EQ(parser.parseFrame(get(1, cmd::Version), good), ReplyOutcome::OtherRequest);
    EXPECT_EQ(rx->modelCode, 1);
    EXPECT_EQ(parser.parseFrame(get(1, cmd::ModelCode), good), ReplyOutcome::Parsed);
    EXPECT_EQ(rx->modelCode, 4);
}

TEST_F(ParserFixture, SlotUpdateWithTheBaseUnitsOwnAddress)
{
    BaseUnitRecord* zq = data.Devices().RegisterBaseUnit(netAddress(127, 0, 0, 10));
    AddDeviceAddress(kAddressBaseUnit, zq->address);
    state.address = zq->address;
    const std::uint32_t s1 = netAddress(127, 0, 0, 11);
    // An entry is five bytes: a used flag and then the address in memory order.
    auto entry = [](Bytes& p, std::uint8_t flag, std::uint32_t a) {
        p.push_back(flag);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&a);
        p.insert(p.end(), b, b + 4);
    };
    // The leading byte is the number of entries, and one more than that is appended. The second
    // entry holds the unit's own address, which must not be kept as a slot: the slot is left empty
    // and the address is listed as a conflict.
    Bytes p{3};
    entry(p, 1, s1);
    entry(p, 1, zq->address);
    entry(p, 0, 0);
    entry(p, 1, netAddress(127, 0, 0, 99)); // a fourth entry is not read
    ASSERT_EQ(reply(6, cmd::SlotAddresses, p), ReplyOutcome::Parsed);
    EXPECT_EQ(std::uint32_t(zq->slotAddresses[0]), s1);
    EXPECT_EQ(zq->slotUsed[0], 1);
    EXPECT_EQ(std::uint32_t(zq->slotAddresses[1]), 0u);
    EXPECT_EQ(zq->slotUsed[1], 0);
    EXPECT_EQ(zq->slotUsed[2], 0);
    EXPECT_EQ(zq->slotsChanged, 1);
    std::vector<std::uint32_t> conflicts;
    conflicts = data.Queues().ConflictAddresses();
    EXPECT_EQ(conflicts, std::vector<std::uint32_t>{zq->address});
}

TEST_F(ParserFixture, ClearChannelResultIsBoundedAndSorted)
{
    // The header gives kind 1, band 3 and a count of 200, far more than the 48 entries that
    // follow. Each entry is a channel number, high byte first, and a level.
    Bytes p{1, 3, 4, 200};
    for (int i = 0; i < 48; ++i)
        p.insert(p.end(), {0x01, std::uint8_t(i), std::uint8_t(100 - i)});
    reply(1, cmd::Scan, p, 1);
    // A reference to the host's copy, so it shows the result of each later reply too.
    const ScanResult& r = host.scanResult;
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.band, 3);
    EXPECT_EQ(r.count, 48) << "clamped to the table";
    // Levels are sent falling from 100 to 53 and must end up rising. The last entry sent, with i =
    // 47, comes first: level 53 and channel 0x012F.
    EXPECT_EQ(r.entries[0].level, 53);
    EXPECT_EQ(int(r.entries[0].channel), 0x012F);
    EXPECT_EQ(r.entries[47].level, 100);

    // The claimed count is still 200, but 4 header bytes and 15 more hold only five entries of
    // three bytes.
    reply(1, cmd::Scan, Bytes(p.begin(), p.begin() + 4 + 3 * 5), 1);
    EXPECT_EQ(r.count, 5) << "clamped to the entries received";

    // 254 is a marker and escapes the clamping, although no entries follow. Code that loops over
    // the entries must not take it for their number.
    reply(1, cmd::Scan, {1, 3, 4, 254}, 1);
    EXPECT_EQ(r.count, 254) << "a stopped scan";

    reply(1, cmd::Scan, {2, 1, 2, 0x01, 0x05}, 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(int(r.channel), 0x0105);

    // Spectrum data, sub code 3, is handed to the host as a complete frame and not as a scan
    // result, so the packet is kept to compare its encoded form.
    const DevicePacket spectrum{1, 0, 1, kReplyAccepted, cmd::Scan, {3, 1, 2, 0, 0, 0, 2, 40, 50}};
    parser.parse(get(1, cmd::Scan, 1), spectrum);
    ASSERT_EQ(host.spectrum.size(), 1u);
    EXPECT_EQ(host.spectrum[0], spectrum.encode());
}

TEST_F(ParserFixture, PairingListKeepsAtMostEightNames)
{
    PairingEntry e;
    e.address = std::int32_t(state.address);
    e.channelIndex = 1;
    // The entries differ only in the channel index. Request channel 2 corresponds to index 1, so
    // only the first entry may be filled.
    host.pairing = {e, e};
    host.pairing[1].channelIndex = 0;
    // Ten names of 16 bytes are announced and sent, but the count is cut to eight, which makes 'H'
    // the last name kept.
    Bytes p{10};
    for (int i = 0; i < 10; ++i) {
        Bytes name(16, 0);
        name[0] = std::uint8_t('A' + i);
        p.insert(p.end(), name.begin(), name.end());
    }
    reply(1, cmd::PairingList, p, 2);
    EXPECT_EQ(host.pairing[0].detectedCount, 8);
    EXPECT_EQ(host.pairing[0].detectedNames[7][0], 'H');
    EXPECT_EQ(host.pairing[1].detectedCount, 0) << "other channel";

    Bytes result(24);
    for (int i = 0; i < 24; ++i)
        result[i] = std::uint8_t(i);
    reply(1, cmd::PairingSelect, result, 2);
    // The first two bytes move behind the following eight: bytes 2 to 9 come first, then 0 and 1,
    // and everything from byte 10 on stays in place.
    const Bytes want{2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(Bytes(host.pairing[0].selectReply, host.pairing[0].selectReply + 24), want);
}

struct TransmitterInfoFixture : ParserFixture {
    // n = 2 words, input 3, step 1, max 30, min 0, m = 2 LCF bytes, phantom 3.
    const Bytes info{1, 2, 0x10, 0x01, 0x20, 0x05, 3, 1, 30, 0, 2, 0, 20, 3};
    // Returns a type that agrees with the reply above apart from the power words passed in. Its
    // phantom is 2 where the reply has 3, and the two are still expected to match. It carries no
    // names.
    static TransmitterTypeBlock block(std::vector<std::uint16_t> rf)
    {
        TransmitterTypeBlock b;
        b.rfPowerCount = std::uint8_t(rf.size());
        b.rfPowerEntries = rf;
        b.inputLevel = 3;
        b.attStep = 1;
        b.attMax = 30;
        b.lcfCount = 2;
        b.lcfEntries = {0, 20};
        b.phantom = 2;
        return b;
    }
};

TEST_F(TransmitterInfoFixture, MatchingTypeIsKeptWhole)
{
    // The table has a third word, 0x400A, that the reply lacks, and this still counts as a match.
    // The type is kept, and the changed flag raised below is cleared.
    channel(0).transmitterType = block({0x1001, 0x2005, 0x400A});
    host.linkFlags.online = true;
    // Channel 10 is on display, so the list is told about it even though the type stays the same.
    host.visibleChannels = {10};
    state.transmitterTypeChanged[0] = true;
    reply(1, cmd::TransmitterInfo, info, 1);
    EXPECT_EQ(channel(0).transmitterType.rfPowerCount, 3) << "the comparison leaves the table alone";
    EXPECT_EQ(channel(0).transmitterType.rfPowerEntries.size(), 3u);
    EXPECT_FALSE(state.transmitterTypeChanged[0]);
    EXPECT_TRUE(host.typeChangedWindow.empty());
    EXPECT_EQ(host.typeChangedList, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{10, state.address}}));
}

TEST_F(TransmitterInfoFixture, OtherTypeIsFoundInTheList)
{
    // The single word doesn't cover the reply's two, so the list of known types is searched.
    channel(1).transmitterType = block({0x1001});
    TransmitterTypeRecord a, b;
    std::strcpy(a.typeName, "ALPHA"); std::strcpy(a.fileName, "alpha");
    std::strcpy(b.typeName, "BETA"); std::strcpy(b.fileName, "beta");
    data.TransmitterTypes().AddTransmitterType(a);
    data.TransmitterTypes().AddTransmitterType(b);
    // The blocks are stored under the file names of the two records. ALPHA comes first but has
    // 0x2006 in place of 0x2005, so the search has to go on to BETA.
    host.typeFiles["alpha"] = block({0x1001, 0x2006});
    host.typeFiles["beta"] = block({0x1001, 0x2005});
    host.linkFlags.online = true;
    host.linkFlags.onlineProcRunning = true;
    reply(1, cmd::TransmitterInfo, info, 2);
    // The blocks have no names, so these must have been taken from the list record that matched.
    EXPECT_STREQ(channel(1).transmitterType.typeName, "BETA");
    EXPECT_STREQ(channel(1).transmitterType.typeFileName, "beta");
    EXPECT_EQ(channel(1).transmitterType.rfPowerEntries, (std::vector<std::uint16_t>{0x1001, 0x2005}));
    EXPECT_EQ(host.typeChangedWindow, std::vector<int>{2});
    EXPECT_TRUE(state.transmitterTypeChanged[1]) << "raised while the online procedure runs";

    // Loading settings: only the match flag.
    host.linkFlags.loadingSettings = true;
    // Puts the unsuitable type back. BETA is still in the list, so the empty name afterwards shows
    // that the type is not replaced in this mode.
    channel(1).transmitterType = block({0x1001});
    reply(1, cmd::TransmitterInfo, info, 2);
    EXPECT_EQ(state.transmitterInfoMatch, 0);
    EXPECT_STREQ(channel(1).transmitterType.typeName, "");
}

TEST_F(ParserFixture, BaseAndRemoteUnitStatus)
{
    BaseUnitRecord* zq = data.Devices().RegisterBaseUnit(netAddress(127, 0, 0, 10));
    state.address = zq->address;
    Bytes p(64, 0);
    std::memcpy(&p[9], "ZQNAME", 6);
    // Three bits raise codes 1, 2 and 3. The later 0x01 drops two of them and gives 5 and 6, so a
    // base unit uses other end codes than a receiver.
    p[1] = 0x07;
    ASSERT_EQ(reply(6, cmd::Status, p), ReplyOutcome::Parsed);
    EXPECT_STREQ(zq->baseUnitBlock.name, "ZQNAME");
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host.events[0].first, 6);
    host.events.clear();
    p[1] = 0x01;
    reply(6, cmd::Status, p);
    EXPECT_EQ(host.eventCodes(), (std::vector<int>{5, 6}));

    RemoteUnitRecord* u = data.Devices().RegisterRemoteUnit(netAddress(127, 0, 0, 20));
    // Kind 2 replies go to the remote unit at this address. Its name starts at byte 0 of the
    // status, and the host receives it in a list separate from the receivers' labels.
    state.address = u->address;
    Bytes s(20, 0);
    std::memcpy(&s[0], "REMOTE1", 7);
    reply(2, cmd::Status, s);
    EXPECT_STREQ(u->name, "REMOTE1");
    ASSERT_EQ(host.remoteLabels.size(), 1u);
    EXPECT_EQ(host.remoteLabels[0].second, "REMOTE1");
}

} // namespace
