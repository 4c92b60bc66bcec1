// The receiver and base-unit records of settings files: conversions both
// ways, the model rules, the version gate, the older aligned receiver form,
// and how a reader recognises a file's layout and finds its later sections.
#include "common/RecordingModelHost.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileRecords.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <functional>

namespace {

// The bytes are copied, padding included, so a record can be compared whole and the result
// outlives it. That matters for calls such as bytesOf(build(r)), where the record is a temporary
// that is gone after the statement.
QByteArray bytesOf(const ReceiverFileRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }
QByteArray bytesOf(const ZqFileRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }

// A receiver of `model` whose every setting differs from its default.
struct Receiver {
    ReceiverRecord receiver;
    ChannelRecord ch[2];

    // Fills the receiver first and then both channels, because each channel takes its id from the
    // receiver's channelIds. Most values are the same in both channels; only the id, group and
    // channelNumber differ, so these three show whether the channels were swapped.
    explicit Receiver(std::uint8_t model)
    {
        // Has to come first: it resets the whole record, and the assignments below then replace
        // single fields.
        InitReceiverRecord(receiver);
        receiver.modelCode = model;
        // Held in network byte order, so the bytes in memory are C0 A8 00 05 on any host and
        // appear in that order at offset 2 of the file record.
        receiver.address = htonl(0xC0A80005);
        receiver.destinationCode = 17;
        receiver.channelIds[0] = 10;
        receiver.channelIds[1] = 11;
        ReceiverBlock& b = receiver.receiverBlock;
        // Copies the ten characters without a terminator, so the rest of the name field keeps what
        // InitReceiverRecord put there.
        std::memcpy(b.name, "Stage left", 10);
        b.syncSource = 2;
        b.antAttA = 1;
        b.antAttB = 2;
        b.antDcOutput = 1;
        b.band = 5;
        b.delayAdjust = 1;
        // Gives the pattern 0, 1, 0, 1 and so on; a block shifted by one byte would not compare
        // equal.
        for (int i = 0; i < 8; ++i)
            b.alertFunctions[i] = std::uint8_t(i & 1);
        b.status32[3] = 9;
        b.bandBlock = 3;
        b.qlAlertSensitivity = 2;
        for (int k = 0; k < 2; ++k) {
            ChannelRecord& c = ch[k];
            c.id = receiver.channelIds[k];
            c.channelStatus.group = std::uint8_t(3 + k);
            // The two bytes of the number differ, which makes the byte order visible: 0x0102 is
            // expected in the file as 02 01.
            c.channelStatus.channelNumber = std::uint16_t(0x0102 + k);
            c.channelStatus.encryptionMode = 2;
            std::memcpy(c.channelStatus.encryptionPassword, "secret12", 8);
            c.channelStatus.balOutLevel = 1;
            c.channelStatus.unbalOutAtt = 5;
            c.channelStatus.groundLift = 1;
            c.channelStatus.codecMode = 2;
            c.channelStatus.band = 7;
            c.channelStatus.afOutput = 0;
            TransmitterTypeBlock& t = c.transmitterType;
            t.band = 7;
            t.rfPowerCount = 2;
            // Two entries to match rfPowerCount. The file has room for a third, whose filler value
            // is checked in the model rules test.
            t.rfPowerEntries = {0x1001, 0x2032};
            t.inputLevel = 3;
            t.attStep = 1;
            t.attMax = 30;
            t.attMin = 0;
            t.lcfCount = 3;
            t.lcfEntries = {10, 20, 30};
            t.phantom = 1;
            TransmitterSettingsBlock& s = c.transmitterSettings;
            s.transmitterModel = 3;
            std::memcpy(s.transmitterName, "Vocal", 5);
            s.powerSave = 0;
            // A two-byte word whose halves are stored low byte first, 32 then 40. The high byte
            // carries the level bits that the type resolution test clears.
            s.rfPower = 0x4032;
            s.inputLevel = 0x20;
            s.att = 12;
            s.lcf = 2;
            s.phantomSwitch = 0x20;
            s.status5[0] = 7;
            s.status5[1] = 8;
            // Binary 0100 0101, so bits 0, 2 and 6 are set. The applying test depends on this
            // mixture of set and clear bits.
            s.switches = 0x45;
            c.transmitterStatus.rfRemoteState = 1;
        }
    }
};

// The tests share two globals, the device address table and g_openedFileVersion. Both are reset
// around each test, because receiver positions and the version gate are read from them and would
// otherwise depend on which test ran before.
class SettingsFileRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearDeviceAddresses();
        // Version 4.51 lies above the 4.50 limit for the QL sensitivity, so tests that do not set
        // a version themselves get that value read from the file.
        const std::uint8_t v[4] = {4, 51, 3, 9};
        std::memcpy(g_openedFileVersion, v, 4);
        // Registers one known transmitter type with only its names filled in. Applying a file
        // record needs a known type to keep the model code found in the file; without one it falls
        // back to the default type.
        TransmitterTypeRecord type;
        std::strcpy(type.typeName, "RUV-F07G");
        std::strcpy(type.fileName, "RUV-F07G");
        data.TransmitterTypes().AddTransmitterType(type);
    }
    void TearDown() override
    {
        ClearDeviceAddresses();
        std::memset(g_openedFileVersion, 0, 4);
    }
    // Passes the fixture's host, so a test changes the outcome by setting host.isOnline before the
    // call.
    ReceiverFileRecord build(const Receiver& r)
    {
        ReceiverFileRecord out;
        BuildReceiverFileRecord(r.receiver, r.ch[0], r.ch[1], out, host);
        return out;
    }

    // The order of these three members matters: data is constructed from host and context from
    // data, and members are initialised in the order they are declared.
    RecordingModelHost host;
    CDataManager data{host};
    ReceiverFileContext context{data, nullptr, 1};
};

} // namespace

// Builds a file record, applies it to fresh records and builds again. Comparing the two file
// records instead of the model records allows for fields that a model rule replaces on writing:
// such a field may change once, but the fixed value must then survive the round trip.
TEST_F(SettingsFileRecordsTest, BuildApplyBuildKeepsEveryByteForEveryModel)
{
    for (std::uint8_t model : {kModelDezM07C, kModelDezM08C, kModelDezM08CK, kModelDezH07CK}) {
        SCOPED_TRACE(int(model));
        const Receiver source(model);
        const ReceiverFileRecord first = build(source);

        ReceiverRecord receiver;
        InitReceiverRecord(receiver);
        // These ids differ from the source's 10 and 11. The channels must end up with 40 and 41,
        // which shows that ids come from the receiver being filled and not from the file or the
        // source.
        receiver.channelIds[0] = 40;
        receiver.channelIds[1] = 41;
        ChannelRecord ch1, ch2;
        // The second channel is the first argument here and the first channel the last, unlike in
        // ApplyReceiverFileRecord. Both have the same type, so exchanging them would still compile
        // and would load each channel with the other's settings.
        ApplyCurrentReceiverFileRecord(ch2, first, context, receiver, ch1);
        EXPECT_EQ(ch1.statusValid, 1);
        EXPECT_EQ(ch1.id, 40);
        EXPECT_EQ(ch2.id, 41);
        // Only the kModelDezH07CK record is expected to mark its receiver as housed; for the other
        // three codes the flag stays 0.
        EXPECT_EQ(receiver.housedInBaseUnit, model == kModelDezH07CK ? 1 : 0);
        // A model code from the file keeps the type of the first known one.
        EXPECT_STREQ(ch1.transmitterType.typeName, "RUV-F07G");

        ReceiverFileRecord second;
        BuildReceiverFileRecord(receiver, ch1, ch2, second, host);
        // Takes the position out of the comparison, so the byte check below covers everything in
        // the record except that field.
        second.receiver.position = first.receiver.position;
        EXPECT_EQ(bytesOf(second), bytesOf(first));
    }
}

// The source receiver has non-zero settings throughout, so a 0 or 255 in the file can only come
// from a model rule. The second half checks raw offsets: channel one starts at 80 and channel two
// at 338, each 258 bytes long, which gives 338 + 258 = 596 bytes in all.
TEST_F(SettingsFileRecordsTest, ModelRulesWriteFixedValuesAndNibblesKeepTheirLowHalf)
{
    const ReceiverFileRecord m6 = build(Receiver(kModelDezH07CK));
    // For this model the receiver-level settings are replaced: syncSource 2 becomes 0, antDcOutput
    // 1 becomes 255, and band 5, the alert block, qlAlertSens 2 and bandBlock 3 become 0.
    EXPECT_EQ(m6.receiver.housed, 1);
    EXPECT_EQ(m6.receiver.syncSource, 0);
    EXPECT_EQ(m6.receiver.antDcOutput, 255);
    EXPECT_EQ(m6.receiver.band, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m6.receiver.alertBlock), 20), QByteArray(20, '\0'));
    EXPECT_EQ(m6.receiver.qlAlertSens, 0);
    EXPECT_EQ(m6.receiver.bandBlock, 0);
    // The channel-level codec mode and band are kept for this model, the reverse of kModelDezM07C
    // below, which keeps the receiver band and writes 0 for the channel one.
    EXPECT_EQ(m6.channels[0].codecMode, 2);
    EXPECT_EQ(m6.channels[0].band, 7);

    const ReceiverFileRecord m1 = build(Receiver(kModelDezM07C));
    EXPECT_EQ(m1.receiver.band, 5);
    EXPECT_EQ(m1.receiver.qlAlertSens, 2);
    EXPECT_EQ(m1.channels[0].band, 0);
    EXPECT_EQ(m1.channels[0].unbalOutAtt, 0);
    EXPECT_EQ(m1.channels[0].groundLift, 0);
    EXPECT_EQ(m1.channels[0].codecMode, 0);
    // The same attenuation of 5 that kModelDezM07C writes as 0 is kept here, so the rule depends
    // on the model and not on the value.
    EXPECT_EQ(build(Receiver(kModelDezM08C)).channels[1].unbalOutAtt, 5);
    EXPECT_EQ(build(Receiver(kModelDezM08CK)).receiver.bandBlock, 3);

    // The whole record, from a receiver whose transmitter bytes have both nibbles set.
    Receiver r(kModelDezM07C);
    // Sets the low half of both bytes so that it can be seen being dropped: 0x2F is written as
    // 0x20, and 0x2E as 0x21, where the low 1 is not the record's E.
    r.ch[0].transmitterSettings.inputLevel = 0x2F;
    r.ch[0].transmitterSettings.phantomSwitch = 0x2E;
    // An empty first character makes the whole name count as missing, and the writer puts a
    // placeholder text there. The second channel keeps its name to show that the decision is made
    // per channel.
    r.ch[0].transmitterSettings.transmitterName[0] = '\0';
    const QByteArray b = bytesOf(build(r));
    EXPECT_EQ(b.size(), 596);
    EXPECT_EQ(quint8(b[80 + 148]), 0x20);
    EXPECT_EQ(quint8(b[80 + 151]), 0x21);
    // Offset 209 is 80 + 129, the transmitter name of channel one. The placeholder is padded with
    // zeros to the full 16 bytes.
    EXPECT_EQ(b.mid(209, 16), QByteArray("<NO DATA>\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(b.mid(338 + 129, 5), QByteArray("Vocal"));
    // Three words, low byte first: 0x1001, 0x2032 and then 0x1000 as the filler.
    EXPECT_EQ(b.mid(80 + 67, 6), QByteArray("\x01\x10\x32\x20\x00\x10", 6)); // the third entry unused
    EXPECT_EQ(b.mid(80 + 146, 2), QByteArray("\x32\x40", 2));
    EXPECT_EQ(b.mid(80 + 154, 3), QByteArray("\x01\x00\x01", 3)); // SG, lock, switch bit 0 of 0x45
    EXPECT_EQ(b.mid(80 + 17, 2), QByteArray("\x02\x01", 2));
    EXPECT_EQ(b.mid(2, 4), QByteArray("\xC0\xA8\x00\x05", 4));

    // Online, a receiver without AF output writes 255 there.
    host.isOnline = true;
    // The source sets afOutput to 0, so the 255 for version 1.20 must come from the version rule.
    // With 1.26 the receiver's own 0 is written.
    std::memcpy(r.receiver.version, "1.20", 4);
    EXPECT_EQ(build(r).channels[0].afOutput, 255);
    std::memcpy(r.receiver.version, "1.26", 4);
    EXPECT_EQ(build(r).channels[0].afOutput, 0);
}

// Applying a file merges into the existing record instead of overwriting whole bytes. The channel
// therefore starts with bits that the file does not own, and the test checks that these remain.
TEST_F(SettingsFileRecordsTest, ApplyingSetsSwitchBitsOneByOneAndKeepsRecordNibbles)
{
    const ReceiverFileRecord file = build(Receiver(kModelDezM07C));
    ReceiverRecord receiver;
    InitReceiverRecord(receiver);
    ChannelRecord ch1, ch2;
    ch1.transmitterSettings.switches = 0xF2;
    ch1.transmitterSettings.inputLevel = 0x0A;
    ch1.transmitterSettings.phantomSwitch = 0x03;
    ApplyReceiverFileRecord(file, context, receiver, ch1, ch2);
    // The file comes from switches 0x45. Bits 0 and 2 go from clear to set and bit 1 from set to
    // clear, which turns 0xF2 into 0xF5. Bits 4, 5 and 7 stay set although they are clear in 0x45,
    // so a plain assignment would fail here.
    EXPECT_EQ(ch1.transmitterSettings.switches, 0xF5);
    EXPECT_EQ(ch1.transmitterSettings.inputLevel, 0x2A);
    EXPECT_EQ(ch1.transmitterSettings.phantomSwitch, 0x23);
}

TEST_F(SettingsFileRecordsTest, ApplyingResolvesTheTransmitterTypeAndRegionWord)
{
    ReceiverFileRecord file = build(Receiver(kModelDezM07C));
    file.channels[0].transmitterModel = 0;  // unknown: the tables decide
    // rfPower[1] is the high byte of the word, so the stored 0x4032 becomes 0x0032, a value
    // without level bits that the reader has to replace.
    file.channels[0].rfPower[1] = 0x00;     // no level bits
    ReceiverRecord receiver;
    InitReceiverRecord(receiver);
    ChannelRecord ch1, ch2;
    ApplyReceiverFileRecord(file, context, receiver, ch1, ch2);
    // The first type's tables (none read here) differ: the default type, model code 1.
    EXPECT_EQ(ch1.transmitterSettings.transmitterModel, 1);
    // The whole word is replaced: the low byte 0x32 from the file is gone too, not merely joined
    // with new level bits.
    EXPECT_EQ(int(ch1.transmitterSettings.rfPower), 0x400A);
    // The second channel was not altered in the file and keeps its model code 3, so the fallback
    // of one channel does not spread to the other.
    EXPECT_EQ(ch2.transmitterSettings.transmitterModel, 3);

    // Without any known type every channel takes the default one.
    CDataManager empty(host);
    ReceiverFileContext none{empty, nullptr, 2};
    ApplyReceiverFileRecord(build(Receiver(kModelDezM07C)), none, receiver, ch1, ch2);
    // The file holds model code 3 again. With one known type that code was kept above; with an
    // empty type list it is replaced by the default's 1.
    EXPECT_EQ(ch2.transmitterSettings.transmitterModel, 1);
}

// Starts from two equal tables and changes one thing at a time, so each failed comparison can be
// traced to a single field.
TEST_F(SettingsFileRecordsTest, TransmitterTablesCompareEverythingButTheInputLevel)
{
    TransmitterTypeBlock a;
    a.rfPowerCount = 2;
    a.rfPowerEntries = {0x1001, 0x2002};
    a.attStep = 1;
    a.attMax = 20;
    a.lcfCount = 2;
    a.lcfEntries = {1, 2};
    a.phantom = 1;
    TransmitterTypeBlock b = a;
    b.inputLevel = 9;
    EXPECT_TRUE(CompareTransmitterTables(a, b));
    // Each change is made on a fresh copy of the base table. The entry that lowers lcfCount leaves
    // the entries themselves alone, so the count has to be compared as well.
    const std::function<void(TransmitterTypeBlock&)> changes[] = {
        [](TransmitterTypeBlock& t) { t.rfPowerEntries[1] = 0x2003; }, [](TransmitterTypeBlock& t) { t.attStep = 2; },
        [](TransmitterTypeBlock& t) { t.attMin = 1; },
        [](TransmitterTypeBlock& t) { t.lcfEntries[1] = 3; },
        [](TransmitterTypeBlock& t) { t.lcfCount = 1; }, [](TransmitterTypeBlock& t) { t.phantom = 0; },
    };
    for (const auto& change : changes) {
        TransmitterTypeBlock c = a;
        change(c);
        EXPECT_FALSE(CompareTransmitterTables(a, c));
    }
}

// The gate acts on reading: the value is in both file records, and the version of the opened file
// decides whether it reaches the model. The receiver and the base unit reader must agree on the
// limit.
TEST_F(SettingsFileRecordsTest, QlSensitivityOnlyFromFilesOf450OrLater)
{
    const ReceiverFileRecord file = build(Receiver(kModelDezM07C));
    BaseUnitRecord unit;
    InitBaseUnitRecord(unit);
    unit.baseUnitBlock.qlAlertSensitivity = 2;
    ZqFileRecord zq;
    ClearZqFileRecord(zq);
    BaseUnitToZqFileRecord(unit, zq, kZqFileSettingsMode, host);
    // Makes sure the written record really holds 2; otherwise the expected zeros below would prove
    // nothing about the reader.
    ASSERT_EQ(zq.qlAlertSens, 2);

    // The last two cases show that the major number is compared first: 3.99 is refused although 99
    // is above 50, and 5.0 is accepted although 0 is below it.
    const struct {
        std::uint8_t major, minor;
        int expected;
    } cases[] = {{4, 49, 0}, {4, 50, 2}, {4, 51, 2}, {3, 99, 0}, {5, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor));
        g_openedFileVersion[0] = c.major;
        g_openedFileVersion[1] = c.minor;
        // New records for each version, so a 2 read in one pass cannot be left over for a later
        // pass that expects 0.
        ReceiverRecord receiver;
        InitReceiverRecord(receiver);
        ChannelRecord ch1, ch2;
        ApplyReceiverFileRecord(file, context, receiver, ch1, ch2);
        EXPECT_EQ(receiver.receiverBlock.qlAlertSensitivity, c.expected);
        BaseUnitRecord back;
        InitBaseUnitRecord(back);
        ZqFileRecordToBaseUnit(back, zq);
        EXPECT_EQ(back.baseUnitBlock.qlAlertSensitivity, c.expected);
    }
}

TEST_F(SettingsFileRecordsTest, BaseUnitSurvivesTheFileRecordAndSlotsNameReceiverPositions)
{
    // The order of registration gives the positions: the first address gets 0 and the second 1.
    // Slot 0 of the unit names the second address, so the file must hold position 1.
    AddDeviceAddress(kAddressReceiver, htonl(0x0A000001));
    AddDeviceAddress(kAddressReceiver, htonl(0x0A000002));
    BaseUnitRecord unit;
    InitBaseUnitRecord(unit);
    unit.address = htonl(0x0A000009);
    unit.slotAddresses[0] = htonl(0x0A000002);
    unit.slotAddresses[1] = htonl(0x0A000077); // registered nowhere
    BaseUnitBlock& b = unit.baseUnitBlock;
    const std::uint8_t settings[7] = {1, 2, 0, 1, 2, 1, 1};
    // Writes seven settings with one copy starting at antAttA. This needs seven one-byte fields
    // next to each other, in the same order as the settings array of the file record.
    std::memcpy(&b.antAttA, settings, 7);
    std::memcpy(b.name, "Rack 2", 6);
    b.alertFunctions[7] = 1;
    // The alert block of the file holds the eight alert functions and then these status bytes, so
    // index 11 here is expected at 8 + 11 = 19.
    b.status33[11] = 4;
    b.setting25 = 6;
    b.qlAlertSensitivity = 1;

    ZqFileRecord first;
    ClearZqFileRecord(first);
    BaseUnitToZqFileRecord(unit, first, kZqFileSettingsMode, host);
    EXPECT_EQ(first.kind, 5);
    EXPECT_EQ(first.slotCount, 3);
    EXPECT_EQ(first.slotPositions[0], 1);
    // 255 stands for a slot without a position. It is written both for an address that is not
    // registered, as here, and for a slot that was never filled, as in the next line.
    EXPECT_EQ(first.slotPositions[1], 255);
    EXPECT_EQ(first.slotPositions[2], 255);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.settings), 7),
              QByteArray(reinterpret_cast<const char*>(settings), 7));
    EXPECT_EQ(first.alertBlock[19], 4);
    EXPECT_EQ(first.alertOption, 6);

    BaseUnitRecord back;
    InitBaseUnitRecord(back);
    // ZqFileRecordToBaseUnit does not restore the slot addresses, so they are set by hand. Without
    // them the second record would hold 255 in slot 0 where the first has 1.
    back.slotAddresses[0] = unit.slotAddresses[0]; // slotPositions are the reader's
    back.slotAddresses[1] = unit.slotAddresses[1];
    ZqFileRecordToBaseUnit(back, first);
    ZqFileRecord second;
    ClearZqFileRecord(second);
    BaseUnitToZqFileRecord(back, second, kZqFileSettingsMode, host);
    EXPECT_EQ(bytesOf(second), bytesOf(first));

    // Single-device files leave the slotPositions out; online an old base unit keeps no QL.
    ZqFileRecord single;
    BaseUnitToZqFileRecord(unit, single, 0, host);
    // Bytes 6 to 9 are the slot count and the three positions. A newly constructed record has 0xFF
    // in the last three, so the zeros are written by the call.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&single) + 6, 4), QByteArray(4, '\0'));
    host.isOnline = true;
    std::memcpy(unit.version, "1.06", 4);
    BaseUnitToZqFileRecord(unit, single, 0, host);
    EXPECT_EQ(single.qlAlertSens, 0);

    const ZqFileRecord fresh;
    EXPECT_EQ(fresh.kind, 5);
    EXPECT_EQ(bytesOf(fresh).mid(7, 3), QByteArray(3, '\xFF'));
    EXPECT_EQ(bytesOf(fresh)[34], 1);
    EXPECT_EQ(bytesOf(fresh)[35], 1);
    EXPECT_EQ(bytesOf(fresh)[41], 1);
}

// Builds the expected result by hand from offset tables and compares byte by byte. The aligned
// form takes 604 bytes and the packed one 596.
TEST_F(SettingsFileRecordsTest, AlignedRecordConvertsByTheTable)
{
    AlignedReceiverRecord a;
    // The pattern repeats only after 256 bytes, because 7 is odd, so a field copied from a nearby
    // wrong offset gives a different value.
    for (int i = 0; i < 604; ++i)
        a.bytes[i] = std::uint8_t(i * 7 + 3);
    a.bytes[1] = kModelDezH07CK;
    ReceiverFileRecord out;
    std::memset(&out, 0, sizeof out);
    InitReceiverFileRecord(out);
    const QByteArray init = bytesOf(out);
    ConvertAlignedReceiverRecord(a, out);
    const QByteArray o = bytesOf(out);

    // Starting from the initial record means that a packed byte not named below must keep its
    // initial value after the conversion.
    QByteArray expected = init;
    auto copy = [&](int from, int to, int length) {
        for (int i = 0; i < length; ++i)
            expected[to + i] = char(a.bytes[from + i]);
    };
    copy(0, 0, 2);
    // The aligned form has two filler bytes after the model code, so the four address bytes move
    // from offset 4 to offset 2.
    copy(4, 2, 4);
    copy(8, 6, 1);
    // The housed flag follows from the model code set above. It is not copied: the aligned byte 9
    // holds 9 * 7 + 3 = 66 in this pattern.
    expected[7] = 1;
    copy(18, 16, 16);
    copy(34, 32, 6);
    // Each row gives the aligned offset, the packed offset and the length, counted from the start
    // of a channel. The second row pair shows the shift: the word at 18 goes to 17 because the
    // packed form has no filler before it.
    const int table[][3] = {{0, 0, 16},    {16, 16, 1},   {18, 17, 2},   {20, 19, 1},   {21, 20, 8},
                            {29, 28, 1},   {66, 65, 13},  {79, 78, 16},  {95, 94, 1},   {130, 129, 16},
                            {146, 145, 1}, {148, 146, 1}, {149, 147, 1}, {151, 149, 1}, {152, 150, 1},
                            {153, 151, 1}, {196, 194, 1}};
    for (int k = 0; k < 2; ++k) {
        // Aligned channels start at 84 and 344 and take 260 bytes, packed ones start at 80 and 338
        // and take 258.
        const int c = k ? 344 : 84, t = k ? 338 : 80;
        for (const auto& row : table)
            copy(c + row[0], t + row[1], row[2]);
        // Only the high half of this byte is taken over. For the first channel the source is byte
        // 84 + 150 = 234, which holds 0x69, so 0x60 is expected.
        expected[t + 148] = char(a.bytes[c + 150] & 0xF0);
    }
    for (int i = 0; i < 596; ++i)
        EXPECT_EQ(quint8(o[i]), quint8(expected[i])) << "byte " << i;

    // The aligned initial form converts to the packed one.
    AlignedReceiverRecord fresh;
    InitAlignedReceiverRecord(fresh);
    ReceiverFileRecord converted;
    std::memset(&converted, 0, sizeof converted);
    InitReceiverFileRecord(converted);
    ConvertAlignedReceiverRecord(fresh, converted);
    EXPECT_EQ(bytesOf(converted), init);
}

namespace {

// A header and the first receiver record of a crafted file.
QByteArray craftedFile(std::int32_t receivers, std::int32_t mark, std::int32_t baseUnits, bool zeroBytes23)
{
    SettingsFileHeader h{};
    // Fifteen characters and the terminator fill the 16 bytes of the magic exactly.
    std::memcpy(h.magic, "RID2           ", 16);
    h.receiverCount = receivers;
    h.layoutMark = mark;
    h.baseUnitCount = baseUnits;
    h.channelLabelCount = 2 * receivers;
    QByteArray bytes(reinterpret_cast<const char*>(&h), sizeof h);
    for (int i = 0; i < receivers; ++i) {
        QByteArray record(596, '\0');
        // Bytes 2 and 3 are the first half of the address in a packed record. In an aligned record
        // they are filler, so zeros here make the record look like the older form.
        if (!zeroBytes23) {
            record[2] = char(192);
            record[3] = char(168);
        }
        bytes += record;
    }
    return bytes;
}

int kindOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DetectSettingFileKind(buffer);
}

} // namespace

// With at least one receiver, the first record's address bytes help to decide; without any, only
// the mark can. The truncated case at the end keeps 236 bytes of its record, enough for the
// address, yet is not taken as current, so a complete first record is required.
TEST_F(SettingsFileRecordsTest, LayoutIsRecognisedFromMarkBaseUnitsAndFirstAddress)
{
    const struct {
        std::int32_t receivers, mark, baseUnits;
        bool zeroBytes23;
        int kind;
    } cases[] = {
        {1, 4, 0, false, kSettingsFileCurrent},
        {1, 1, 0, false, kSettingsFileCurrent},
        {1, 0, 0, false, kSettingsFileSecondLayout},
        {1, 4, 0, true, kSettingsFileLayoutA},     // a first receiver at 0.0.x.x looks like layout A
        {1, 4, 2, true, kSettingsFileCurrent},     // base units exist only in the packed layouts
        {0, 4, 0, false, kSettingsFileCurrent},
        {0, 1, 0, false, kSettingsFileLayoutA},
        {0, 0, 0, false, kSettingsFileLayoutA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.receivers << " receivers, E " << c.mark << ", B " << c.baseUnits);
        EXPECT_EQ(kindOf(craftedFile(c.receivers, c.mark, c.baseUnits, c.zeroBytes23)), c.kind);
    }
    // Not a settings file, or too short to hold a header.
    QByteArray foreign = craftedFile(0, 4, 0, false);
    // Turns the "RID2" at the start into "RID3"; the rest of the header stays valid, so the magic
    // alone causes the refusal.
    foreign[3] = '3';
    EXPECT_EQ(kindOf(foreign), kSettingsFileUnreadable);
    EXPECT_EQ(kindOf(craftedFile(0, 4, 0, false).left(40)), kSettingsFileUnreadable);
    // A first receiver record cut short reads as layout A, which its reader then finds broken.
    EXPECT_EQ(kindOf(craftedFile(1, 4, 0, false).left(300)), kSettingsFileLayoutA);
}

// The section has no stored offset, so its place follows from the counts in the header and the
// sizes of the sections before it. The file is assembled in that order and its length is noted
// where the section should begin.
TEST_F(SettingsFileRecordsTest, LoadSelectionSectionIsFoundBehindTheCustomBlocks)
{
    QByteArray file = craftedFile(1, 4, 0, false);
    // Points into the array's own storage, so it may be used only until the next append, which can
    // move the data. The later header changes fetch a new pointer for this reason.
    SettingsFileHeader* h = reinterpret_cast<SettingsFileHeader*>(file.data());
    h->remoteUnitCount = 1;
    h->statusPageCount = 2;
    h->omitListCount = 3;
    h->customBlockCount = 2;
    // One remote unit of 64 bytes, two pages of 768, three addresses of 4 and two labels of 31.
    // The two labels come from craftedFile, which sets two per receiver.
    file += QByteArray(64 + 2 * 768 + 12 + 62, '\x11');
    for (int tv : {3, 0}) {
        CustomPlanImage image;
        InitCustomPlanImage(image);
        image.header.tvChannelCount = std::uint8_t(tv);
        file += BuildCustomBlockBytes(image);
    }
    // Taken before the trailing 16 bytes are added, so it is the offset of the first byte after
    // the last custom block.
    const qint64 expected = file.size();
    file += QByteArray(16, '\x22');

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(FindLoadSelectionSection(buffer), expected);

    // A block head past the end, or an impossible count, gives 0.
    reinterpret_cast<SettingsFileHeader*>(file.data())->customBlockCount = 3;
    // The buffer works directly on the changed array. With three blocks announced, the search goes
    // on at the 16 trailing bytes, which are no complete block. A result of 0 is free to mean
    // failure, since the header occupies the start of the file.
    QBuffer more(&file);
    more.open(QIODevice::ReadOnly);
    EXPECT_EQ(FindLoadSelectionSection(more), 0);
    reinterpret_cast<SettingsFileHeader*>(file.data())->receiverCount = -1;
    QBuffer negative(&file);
    negative.open(QIODevice::ReadOnly);
    EXPECT_EQ(FindLoadSelectionSection(negative), 0);
}
