// Single-device files: the bytes the three writers put on disk and the
// readers' round trip.
#include "files/SingleSettingFileFixture.h"

namespace {

using namespace singlefile;

TEST_F(SingleSettingFileTest, TheThreeFilesHaveTheirSizesHeadersAndOneRecord)
{
    ReceiverRecord& r = filledReceiver();
    BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(ip(0x0A000100));
    unit->slotAddresses[0] = r.address;
    unit->slotUsed[0] = 1;
    AddDeviceAddress(kAddressBaseUnit, ip(0x0A000100));

    struct Case {
        SingleFileKind kind;
        std::uint32_t address;
        qint64 size;
        const char* word;
    } cases[] = {
        {SingleFileKind::Receiver, r.address, 660, "VAZA"},
        {SingleFileKind::BaseUnit, ip(0x0A000100), 144, "DOV"},
        {SingleFileKind::Transmitter, r.address, 193, "ROVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const QByteArray b = written(c.kind, c.address);
        ASSERT_EQ(b.size(), c.size);
        QByteArray magic(c.word);
        magic.append(QByteArray(15 - magic.size(), ' ')).append('\0');
        EXPECT_EQ(b.left(16), magic);
        EXPECT_EQ(int32At(b, 16), 1);
        EXPECT_EQ(int32At(b, 20), 0);
        EXPECT_EQ(b.mid(24, 36), QByteArray(36, '\0'));
        EXPECT_EQ(b.mid(60, 4), QByteArray(reinterpret_cast<const char*>(kVersion), 4));
    }
    // A single file carries no slot map.
    const QByteArray dov = written(SingleFileKind::BaseUnit, ip(0x0A000100));
    EXPECT_EQ(dov.mid(64 + 6, 4), QByteArray(4, '\0'));
    EXPECT_EQ(dov.mid(64 + 2, 4), QByteArray::fromHex("0a000100"));
}

TEST_F(SingleSettingFileTest, TheReceiverRecordKeepsOnlyTheReceiversSettings)
{
    ReceiverRecord& r = filledReceiver();
    const QByteArray b = written(SingleFileKind::Receiver, r.address);
    const QByteArray rec = b.mid(64);
    EXPECT_EQ(at(rec, 0), 0);
    EXPECT_EQ(at(rec, 1), kModelDezM08CK);
    EXPECT_EQ(rec.mid(2, 4), QByteArray::fromHex("0a000001"));
    EXPECT_EQ(at(rec, 6), 7);
    EXPECT_EQ(rec.mid(16, 5), QByteArray("Stage"));
    EXPECT_EQ(at(rec, 32), 2);
    EXPECT_EQ(at(rec, 35), 1);
    EXPECT_EQ(at(rec, 36), 0); // model 4 has no unit band
    EXPECT_EQ(at(rec, 39), 1);
    EXPECT_EQ(at(rec, 58), 3);
    for (int k = 0; k < 2; ++k) {
        const QByteArray ch = rec.mid(80 + 258 * k, 258);
        EXPECT_EQ(at(ch, 16), 3 + k);
        EXPECT_EQ(at(ch, 17), 0x02 + k);
        EXPECT_EQ(at(ch, 18), 0x01);
        EXPECT_EQ(ch.mid(20, 8), QByteArray("Secret12"));
        EXPECT_EQ(at(ch, 29), 0); // UNBAL only on model 3
        EXPECT_EQ(at(ch, 30), 1);
        EXPECT_EQ(at(ch, 31), 2);
        EXPECT_EQ(at(ch, 32), 20 + k);
        EXPECT_EQ(at(ch, 33), 0);
        EXPECT_EQ(at(ch, 194), 1);
        // Nothing of the transmitter.
        EXPECT_EQ(ch.mid(34, 160), QByteArray(160, '\0'));
        EXPECT_EQ(ch.mid(195), QByteArray(63, '\0'));
    }
}

TEST_F(SingleSettingFileTest, APortableReceiverIsWrittenWithItsFixedValues)
{
    ReceiverRecord& r = filledReceiver(kModelDezH07CK);
    r.housedInBaseUnit = 1;
    const QByteArray rec = written(SingleFileKind::Receiver, r.address).mid(64);
    EXPECT_EQ(at(rec, 7), 1);
    EXPECT_EQ(at(rec, 32), 0);
    EXPECT_EQ(at(rec, 35), 255);
    EXPECT_EQ(rec.mid(38, 20), QByteArray(20, '\0'));
    EXPECT_EQ(at(rec, 59), 0);

    // QL beyond the three levels is not written.
    ReceiverRecord& other = addReceiver(0x0A000002, kModelDezM07C);
    other.receiverBlock.qlAlertSensitivity = 255;
    EXPECT_EQ(at(written(SingleFileKind::Receiver, other.address), 64 + 59), 0);
}

TEST_F(SingleSettingFileTest, WrittenFilesReadBackToTheSameBytes)
{
    ReceiverRecord& r = filledReceiver();
    BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(ip(0x0A000100));
    std::strcpy(unit->baseUnitBlock.name, "Rack");
    unit->baseUnitBlock.phonesOutput = 1;
    unit->baseUnitBlock.qlAlertSensitivity = 2;

    const QByteArray vaza = written(SingleFileKind::Receiver, r.address);
    QBuffer in;
    in.setData(vaza);
    in.open(QIODevice::ReadOnly);
    in.seek(16);
    ReceiverFileRecord record;
    ASSERT_TRUE(ReadSingleReceiverFileBody(in, record));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_openedFileVersion), 4),
              QByteArray(reinterpret_cast<const char*>(kVersion), 4));
    ReceiverRecord scratch;
    ChannelRecord s1, s2;
    CopySingleReceiverFileRecord(record, scratch, s1, s2);
    EXPECT_EQ(scratch.receiverBlock.qlAlertSensitivity, 1);
    ReceiverFileRecord again;
    FillSingleReceiverFileRecord(scratch, s1, s2, again, host);
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0);

    const QByteArray rove = written(SingleFileKind::Transmitter, r.address, false, 1);
    in.close();
    in.setData(rove);
    in.open(QIODevice::ReadOnly);
    in.seek(16);
    SingleTransmitterFileRecord tx;
    ASSERT_TRUE(ReadSingleTransmitterFileBody(in, tx));
    EXPECT_EQ(tx.rfPower[0], 0x32);
    EXPECT_EQ(tx.rfPower[1], 0x40); // bits 10-11 cleared
    EXPECT_EQ(tx.inputLevel, 0x20);
    EXPECT_EQ(tx.phantom, 0x20);
    ChannelRecord target;
    target.transmitterSettings.switches = 0xF8;
    ReadSingleTransmitterFileRecord(tx, target);
    EXPECT_EQ(target.transmitterSettings.switches, 0xFD); // bits 3-7 kept
    SingleTransmitterFileRecord txAgain;
    FillSingleTransmitterFileRecord(target, txAgain, false, 1);
    EXPECT_EQ(std::memcmp(&txAgain, &tx, sizeof tx), 0);

    const QByteArray dov = written(SingleFileKind::BaseUnit, unit->address);
    in.close();
    in.setData(dov);
    in.open(QIODevice::ReadOnly);
    in.seek(16);
    ZqFileRecord zq;
    ASSERT_TRUE(ReadSingleBaseUnitFileBody(in, zq));
    BaseUnitRecord back;
    ZqFileRecordToBaseUnit(back, zq);
    EXPECT_EQ(QByteArray(back.baseUnitBlock.name), QByteArray("Rack"));
    EXPECT_EQ(back.baseUnitBlock.phonesOutput, 1);
    EXPECT_EQ(back.baseUnitBlock.qlAlertSensitivity, 2);
}

TEST_F(SingleSettingFileTest, FilesBefore450LoadNoQlSensitivity)
{
    ReceiverRecord& r = filledReceiver();
    const std::uint8_t old[4] = {4, 49, 1, 1};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteSingleReceiverFile(out, data, r.address, old));
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    in.seek(16);
    ReceiverFileRecord record;
    ASSERT_TRUE(ReadSingleReceiverFileBody(in, record));
    EXPECT_EQ(record.receiver.qlAlertSens, 1);
    ReceiverRecord scratch;
    ChannelRecord s1, s2;
    CopySingleReceiverFileRecord(record, scratch, s1, s2);
    EXPECT_EQ(scratch.receiverBlock.qlAlertSensitivity, 0);
}

TEST_F(SingleSettingFileTest, TheDefaultsVariantFollowsTheRegion)
{
    ChannelRecord c;
    std::strcpy(c.transmitterSettings.transmitterName, "<NO DATA>");
    c.transmitterSettings.rfPower = 0x1005;
    c.transmitterSettings.inputLevel = 0x20;
    c.transmitterSettings.att = 5;
    c.transmitterSettings.lcf = 3;
    c.transmitterSettings.phantomSwitch = 0x21;
    c.transmitterSettings.switches = 0x07;
    c.transmitterSettings.transmitterModel = 7;
    c.transmitterSettings.status5[0] = 9;
    c.transmitterType.attMax = 12;
    struct Case {
        int location;
        std::uint8_t low, high;
    } cases[] = {{1, 0x0A, 0x40}, {2, 0x0A, 0x20}, {3, 0x0A, 0x20}, {4, 0x0A, 0x40}, {5, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.location);
        SingleTransmitterFileRecord r;
        FillSingleTransmitterFileRecord(c, r, true, k.location);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&r);
        EXPECT_EQ(b[81], k.low);
        EXPECT_EQ(b[82], k.high);
        EXPECT_EQ(b[30], 1);
        EXPECT_EQ(QByteArray(r.name, 16), QByteArray("NO DATA").append(QByteArray(9, '\0')));
        EXPECT_EQ(b[10], 12);
        EXPECT_EQ(b[83], 0x10);
        for (int i : {84, 85, 86, 89, 90})
            EXPECT_EQ(b[i], 0) << i;
        EXPECT_EQ(b[87], 9);
        EXPECT_EQ(b[91], 1);
    }
}

} // namespace
