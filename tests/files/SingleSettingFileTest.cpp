// Single-device files: the bytes the three writers put on disk, the readers'
// round trip, and the openers with their dialogs, messages and refusals.
#include "common/HostileFiles.h"
#include "common/RecordingModelHost.h"
#include "files/SingleSettingFile.h"
#include "files/SingleSettingFileOpen.h"
#include "loadsettings/LoadSettings.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <optional>

namespace {

const std::uint8_t kVersion[4] = {4, 51, 3, 9};

// Turns a readable constant into the network byte order of the records, so that ip(0x0A000100) is
// found in a file as the bytes 0a 00 01 00.
std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }
std::int32_t int32At(const QByteArray& b, qint64 at)
{
    // memcpy avoids an unaligned read. The caller must have checked the size first, as nothing
    // here tests that four bytes follow the offset.
    std::int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
// QByteArray hands out plain char, which is signed on many platforms; without the cast a stored
// 255 would compare as -1.
std::uint8_t at(const QByteArray& b, qint64 i) { return std::uint8_t(b.at(i)); }

// Runs the writers and openers against one data manager, with a script standing in for the user. A
// test sets chosen to the path the file dialog shall return and boxAnswer to the button of a
// message box, then calls an opener with context(). Both members are read when a dialog appears,
// so they can be changed between two calls without installing the script again.
class SingleSettingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setDocumentsFolderOverride(dir.filePath(QStringLiteral("docs")));
        // The address table, the channel counter, the load target and the opened file's version
        // are globals shared by the whole test program. Without this reset a result would depend
        // on which test ran before.
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_loadTargetAddress = 0;
        std::memset(g_openedFileVersion, 0, 4);
        script.emplace([this](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                // An empty path plays the user pressing Cancel.
                if (chosen.isEmpty())
                    return int(QDialog::Rejected);
                // The path is not set on the dialog itself, so this signal is what carries it to
                // the opener; returning Accepted alone would report a choice without a file.
                emit files->filesSelected({chosen});
                return int(QDialog::Accepted);
            }
            return boxAnswer;
        });
    }
    void TearDown() override
    {
        // The script captures this, so it is removed while the fixture's members still exist.
        script.reset();
        platform::setDocumentsFolderOverride(QString());
        ClearDeviceAddresses();
    }

    // Registers the receiver in the data manager and also enters its address in the global address
    // table. The returned reference is the registered record itself, so later changes to it reach
    // the writers.
    ReceiverRecord& addReceiver(std::uint32_t address, std::uint8_t model)
    {
        ReceiverRecord* r = data.RegisterReceiver(ip(address), g_nextChannelId);
        EXPECT_NE(r, nullptr);
        r->modelCode = model;
        r->destinationCode = 7;
        AddDeviceAddress(kAddressReceiver, ip(address));
        return *r;
    }
    ChannelRecord& channel(const ReceiverRecord& r, int k) { return *data.Devices().FindChannel(r.channelIds[k]); }

    // A model-4 receiver whose every field holds something to see.
    ReceiverRecord& filledReceiver(std::uint8_t model = kModelDezM08CK)
    {
        ReceiverRecord& r = addReceiver(0x0A000001, model);
        ReceiverBlock& b = r.receiverBlock;
        std::strcpy(b.name, "Stage");
        b.syncSource = 2;
        b.antAttA = 1;
        b.antAttB = 2;
        b.antDcOutput = 1;
        b.band = 9;
        b.delayAdjust = 1;
        for (int i = 0; i < 8; ++i)
            b.alertFunctions[i] = std::uint8_t(i & 1);
        b.bandBlock = 3;
        b.qlAlertSensitivity = 1;
        for (int k = 0; k < 2; ++k) {
            ChannelRecord& c = channel(r, k);
            // The two channels get different values where k is added: groups 3 and 4, channel
            // numbers 0x0102 and 0x0103, bands 20 and 21. A writer that mixed up the channels
            // would be noticed.
            c.channelStatus.group = std::uint8_t(3 + k);
            c.channelStatus.channelNumber = std::uint16_t(0x0102 + k);
            c.channelStatus.encryptionMode = 2;
            std::memcpy(c.channelStatus.encryptionPassword, "Secret12", 8);
            c.channelStatus.balOutLevel = 1;
            c.channelStatus.unbalOutAtt = 5;
            c.channelStatus.groundLift = 1;
            c.channelStatus.codecMode = 2;
            c.channelStatus.band = std::uint8_t(20 + k);
            c.channelStatus.afOutput = 0;
            c.transmitterStatus.rfRemoteState = 1;
            std::strcpy(c.transmitterSettings.transmitterName, "Vocal");
            c.transmitterSettings.rfPower = 0x4C32; // bits 10-11 set on purpose
            // The low four bits here and in the phantom switch are set so that a test can see them
            // dropped: 0x2F and 0x2E both reach the file as 0x20.
            c.transmitterSettings.inputLevel = 0x2F;
            c.transmitterSettings.phantomSwitch = 0x2E;
            c.transmitterSettings.att = 0xF6;
            c.transmitterSettings.lcf = 16;
            c.transmitterSettings.switches = 0xF5;
            c.transmitterSettings.status5[0] = 7;
            c.transmitterSettings.status5[1] = 8;
            c.transmitterSettings.transmitterModel = 7;
            c.transmitterSettings.powerSave = 3;
            c.transmitterType.band = 0x44;
            c.transmitterType.rfPowerCount = 2;
            c.transmitterType.rfPowerEntries = {0x1001, 0x2032};
            c.transmitterType.lcfCount = 2;
            c.transmitterType.lcfEntries = {16, 30};
            c.transmitterType.attStep = 2;
            c.transmitterType.phantom = 1;
        }
        return r;
    }

    // Runs the writer for the kind into memory and returns the whole file, header included, so
    // that a record starts at byte 64. A failing writer is reported here but does not end the
    // test.
    QByteArray written(SingleFileKind kind, std::uint32_t address, bool defaults = false, int selector = 0)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        bool ok = false;
        switch (kind) {
        case SingleFileKind::Receiver: ok = WriteSingleReceiverFile(buffer, data, address, kVersion); break;
        case SingleFileKind::BaseUnit: ok = WriteSingleBaseUnitFile(buffer, data, address, kVersion); break;
        case SingleFileKind::Transmitter:
            ok = WriteSingleTransmitterFile(buffer, data, address, selector, defaults, kVersion);
            break;
        }
        EXPECT_TRUE(ok);
        return buffer.data();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Builds a new context for each call around the fixture's data manager. The callback stores
    // the reported name in openedName, which keeps its old value when an opener refuses a file
    // before reporting one.
    SingleFileOpenContext context()
    {
        SingleFileOpenContext c;
        c.data = &data;
        c.setSingleSettingFileName = [this](const QString& n) { openedName = n; };
        return c;
    }

    QTemporaryDir dir;
    RecordingModelHost host;
    CDataManager data{host};
    // Optional because the script has to be installed in SetUp, after the globals are reset, and
    // removed in TearDown before the fixture goes away.
    std::optional<platform::ModalSeam::Script> script;
    QString chosen;
    QString openedName;
    // With the question box used here, 1 stands for Yes and 2 for No.
    int boxAnswer = 1;
};

TEST_F(SingleSettingFileTest, TheThreeFilesHaveTheirSizesHeadersAndOneRecord)
{
    ReceiverRecord& r = filledReceiver();
    BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(ip(0x0A000100));
    // The slot is filled on purpose: the zeros expected at the end of the test mean something only
    // if the unit really has a receiver in it.
    unit->slotAddresses[0] = r.address;
    unit->slotUsed[0] = 1;
    AddDeviceAddress(kAddressBaseUnit, ip(0x0A000100));

    // Each size is the 64 byte header plus one record: 64 + 596 for the receiver, 64 + 80 for the
    // base unit and 64 + 129 for the transmitter.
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
        // Stops on a wrong size, since the checks below read at fixed offsets and must not run
        // past the end.
        ASSERT_EQ(b.size(), c.size);
        QByteArray magic(c.word);
        // The magic is the word padded with blanks to 15 characters and closed by a zero byte:
        // "DOV" gets 12 blanks, "VAZA" gets 11.
        magic.append(QByteArray(15 - magic.size(), ' ')).append('\0');
        EXPECT_EQ(b.left(16), magic);
        EXPECT_EQ(int32At(b, 16), 1);
        EXPECT_EQ(int32At(b, 20), 0);
        EXPECT_EQ(b.mid(24, 36), QByteArray(36, '\0'));
        EXPECT_EQ(b.mid(60, 4), QByteArray(reinterpret_cast<const char*>(kVersion), 4));
    }
    // A single file carries no slot map.
    const QByteArray dov = written(SingleFileKind::BaseUnit, ip(0x0A000100));
    // Bytes 70 to 73 stay zero although slot 0 holds the receiver's address.
    EXPECT_EQ(dov.mid(64 + 6, 4), QByteArray(4, '\0'));
    EXPECT_EQ(dov.mid(64 + 2, 4), QByteArray::fromHex("0a000100"));
}

TEST_F(SingleSettingFileTest, TheReceiverRecordKeepsOnlyTheReceiversSettings)
{
    ReceiverRecord& r = filledReceiver();
    const QByteArray b = written(SingleFileKind::Receiver, r.address);
    // From here offsets count from the start of the record, so byte 0 is byte 64 of the file.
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
        // Two channel parts of 258 bytes follow the first 80 bytes, at 80 and 338, and end at 596,
        // the length of the record.
        const QByteArray ch = rec.mid(80 + 258 * k, 258);
        EXPECT_EQ(at(ch, 16), 3 + k);
        // The channel number is stored low byte first: 0x0102 gives 02 01 and 0x0103 gives 03 01.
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
        // Together with the 160 bytes from 34 to 193 this covers the channel part except byte 194.
        // filledReceiver gave the transmitter fields non-zero values, so zeros here show that they
        // were left out.
        EXPECT_EQ(ch.mid(195), QByteArray(63, '\0'));
    }
}

TEST_F(SingleSettingFileTest, APortableReceiverIsWrittenWithItsFixedValues)
{
    ReceiverRecord& r = filledReceiver(kModelDezH07CK);
    r.housedInBaseUnit = 1;
    const QByteArray rec = written(SingleFileKind::Receiver, r.address).mid(64);
    EXPECT_EQ(at(rec, 7), 1);
    // The record holds sync source 2, but this model is written with 0. The bytes below are
    // likewise fixed by the model and do not follow the filled values.
    EXPECT_EQ(at(rec, 32), 0);
    EXPECT_EQ(at(rec, 35), 255);
    EXPECT_EQ(rec.mid(38, 20), QByteArray(20, '\0'));
    EXPECT_EQ(at(rec, 59), 0);

    // QL beyond the three levels is not written.
    ReceiverRecord& other = addReceiver(0x0A000002, kModelDezM07C);
    other.receiverBlock.qlAlertSensitivity = 255;
    // 255 is outside the levels and comes out as 0. Byte 59 of the record is byte 123 of the file.
    EXPECT_EQ(at(written(SingleFileKind::Receiver, other.address), 64 + 59), 0);
}

// For receiver and transmitter the file is read into a record, copied into fresh model objects and
// turned into a record again, and the two records must match byte for byte. The base unit is
// checked by its fields instead.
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
    // The body readers expect the device to stand just behind the 16 byte magic.
    in.seek(16);
    ReceiverFileRecord record;
    ASSERT_TRUE(ReadSingleReceiverFileBody(in, record));
    // Reading the body also leaves the version from the file's header in the global
    // g_openedFileVersion.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_openedFileVersion), 4),
              QByteArray(reinterpret_cast<const char*>(kVersion), 4));
    ReceiverRecord scratch;
    ChannelRecord s1, s2;
    CopySingleReceiverFileRecord(record, scratch, s1, s2);
    EXPECT_EQ(scratch.receiverBlock.qlAlertSensitivity, 1);
    ReceiverFileRecord again;
    FillSingleReceiverFileRecord(scratch, s1, s2, again, host);
    // Compares the raw memory, so unused bytes of the record have to agree as well as the named
    // fields.
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0);

    const QByteArray rove = written(SingleFileKind::Transmitter, r.address, false, 1);
    // QBuffer ignores setData while it is open, so without this close the receiver's bytes would
    // be read a second time.
    in.close();
    in.setData(rove);
    in.open(QIODevice::ReadOnly);
    in.seek(16);
    SingleTransmitterFileRecord tx;
    ASSERT_TRUE(ReadSingleTransmitterFileBody(in, tx));
    // 0x4C32 without bits 10 and 11 is 0x4032, stored low byte first as 32 40.
    EXPECT_EQ(tx.rfPower[0], 0x32);
    EXPECT_EQ(tx.rfPower[1], 0x40); // bits 10-11 cleared
    EXPECT_EQ(tx.inputLevel, 0x20);
    EXPECT_EQ(tx.phantom, 0x20);
    ChannelRecord target;
    // The target starts with bits 3 to 7 set and the low three clear, so that the origin of each
    // bit can be told afterwards.
    target.transmitterSettings.switches = 0xF8;
    ReadSingleTransmitterFileRecord(tx, target);
    // The low three bits come from the file, 0xF5 & 7 = 5, and join the target's 0xF8 to give
    // 0xFD.
    EXPECT_EQ(target.transmitterSettings.switches, 0xFD); // bits 3-7 kept
    SingleTransmitterFileRecord txAgain;
    FillSingleTransmitterFileRecord(target, txAgain, false, 1);
    // The bits masked out by the first write are gone from the target too, so a second write gives
    // the same record.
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
    // Version 4.49 is just below the limit of 4.50. The writer is called directly because
    // written() would stamp kVersion into the header.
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
    // The raw record still has the 1 from the file. It is the copy into the model below that turns
    // it into 0 for an old version, so a caller looking at the record alone would see a level that
    // does not count.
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
    // The power and the other settings differ from the expected defaults, so a value copied from
    // the channel by mistake would be caught.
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
    // Bytes 81 and 82 hold the power, low byte first: locations 1 and 4 give 0x400A, 2 and 3 give
    // 0x200A, and 5 gives 0. The channel's own 0x1005 appears in none of them.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.location);
        SingleTransmitterFileRecord r;
        FillSingleTransmitterFileRecord(c, r, true, k.location);
        // Looks at the record as plain bytes, so the test fixes the positions in the file and not
        // just the names of the fields.
        const auto* b = reinterpret_cast<const std::uint8_t*>(&r);
        EXPECT_EQ(b[81], k.low);
        EXPECT_EQ(b[82], k.high);
        EXPECT_EQ(b[30], 1);
        // The angle brackets of "<NO DATA>" are dropped; the seven characters left are filled up
        // with nine zero bytes to the field's 16.
        EXPECT_EQ(QByteArray(r.name, 16), QByteArray("NO DATA").append(QByteArray(9, '\0')));
        EXPECT_EQ(b[10], 12);
        EXPECT_EQ(b[83], 0x10);
        for (int i : {84, 85, 86, 89, 90})
            EXPECT_EQ(b[i], 0) << i;
        // The 9 is the channel's status5[0], which passes through even when the defaults are
        // written.
        EXPECT_EQ(b[87], 9);
        EXPECT_EQ(b[91], 1);
    }
}

TEST_F(SingleSettingFileTest, OpenersCheckTheExtensionAndTheRecordLength)
{
    ReceiverRecord& r = filledReceiver();
    const QByteArray vaza = written(SingleFileKind::Receiver, r.address);
    const QByteArray rove = written(SingleFileKind::Transmitter, r.address);

    ReceiverRecord rx;
    ChannelRecord c1, c2, tx;
    BaseUnitRecord unit;
    ZqFileRecord zq;

    // Cancelled: nothing said.
    chosen.clear();
    EXPECT_FALSE(OpenSingleSettingFileReceiver(context(), c1, c2, rx));
    EXPECT_TRUE(script->messages().empty());

    // The column kind selects the opener: 0 receiver, 1 base unit, 2 transmitter. The second row
    // shows that the comparison of the extension is case-sensitive.
    struct Wrong {
        const char* name;
        int kind;
        const char* text;
    } wrong[] = {
        {"a.rove", 0, "The extend of selected file is different(*.vaza*)"},
        {"a.VAZA", 0, "The extend of selected file is different(*.vaza*)"},
        {"a.vaza", 1, "The extend of selected file is different(*.dov*)"},
        {"a.vaza", 2, "The extend of selected file is different(*.rove*)"},
    };
    for (const Wrong& w : wrong) {
        SCOPED_TRACE(w.name);
        // The content is a complete receiver file in every row, so in the first two the name alone
        // is the reason for the refusal.
        chosen = writeFile(QString::fromLatin1(w.name), vaza);
        const bool opened = w.kind == 0   ? OpenSingleSettingFileReceiver(context(), c1, c2, rx)
                            : w.kind == 1 ? OpenSingleSettingFileZQ(context(), unit, zq)
                                          : OpenSingleSettingFileTransmitter(context(), tx);
        EXPECT_FALSE(opened);
        ASSERT_FALSE(script->messages().empty());
        EXPECT_EQ(script->messages().back().text, QString::fromLatin1(w.text));
        EXPECT_EQ(script->messages().back().caption, QStringLiteral("Dezodazizevedar"));
    }

    // A backup copy passes the extension test; the name is kept for the log.
    chosen = writeFile(QStringLiteral("x.vaza.bak"), vaza);
    EXPECT_TRUE(OpenSingleSettingFileReceiver(context(), c1, c2, rx));
    EXPECT_EQ(openedName, QStringLiteral("x.vaza.bak"));
    EXPECT_EQ(QByteArray(rx.receiverBlock.name), QByteArray("Stage"));
    // The second channel was filled with 3 + 1, so 4 shows that the channels arrive in their
    // order.
    EXPECT_EQ(c2.channelStatus.group, 4);

    // Short records are refused with one box each, before anything is asked;
    // the loads go on under the name of the file last really opened.
    const struct {
        const char* name;
        QByteArray bytes;
        int kind;
        const char* text;
    } shortFiles[] = {
        {"short.vaza", vaza.left(659), 0, "The format of selected file(*.vaza*) is different"},
        {"empty.vaza", QByteArray(), 0, "The format of selected file(*.vaza*) is different"},
        {"magic.vaza", vaza.left(10), 0, "The format of selected file(*.vaza*) is different"},
        {"short.rove", rove.left(192), 2, "The format of selected file(*.rove*) is different"},
        {"short.dov", QByteArray(143, '\0'), 1, "The format of selected file(*.dov*) is different"},
    };
    for (const auto& c : shortFiles) {
        SCOPED_TRACE(c.name);
        const std::size_t before = script->messages().size();
        chosen = writeFile(QString::fromLatin1(c.name), c.bytes);
        // Fresh records for each round, so that anything copied before the refusal would be
        // visible in them.
        ReceiverRecord untouched;
        ChannelRecord untouchedTx;
        const bool opened = c.kind == 0   ? OpenSingleSettingFileReceiver(context(), c1, c2, untouched)
                            : c.kind == 1 ? OpenSingleSettingFileZQ(context(), unit, zq)
                                          : OpenSingleSettingFileTransmitter(context(), untouchedTx);
        EXPECT_FALSE(opened);
        // Exactly one more box than before: a second message for the same file would fail here.
        ASSERT_EQ(script->messages().size(), before + 1);
        EXPECT_EQ(script->messages().back().text, QString::fromLatin1(c.text));
        EXPECT_EQ(untouched.receiverBlock.name[0], '\0');
        EXPECT_EQ(QByteArray(untouchedTx.transmitterSettings.transmitterName), QByteArray("<NO DATA>"));
        EXPECT_EQ(openedName, QStringLiteral("x.vaza.bak"));
    }

    // A named pipe and a sparse file of 1 GB of each kind are refused unread.
    for (const int kind : {0, 1, 2}) {
        // The cast needs the numbers 0, 1 and 2 to be the enumerators Receiver, BaseUnit and
        // Transmitter, in the same order as the openers below.
        const QString extension = SingleFileExtension(SingleFileKind(kind));
        SCOPED_TRACE(extension.toStdString());
        chosen = dir.filePath(QStringLiteral("hostile.") + extension);
        // Tells the calls of the lambda apart: the pipe has to come first and fails on opening,
        // while the sparse file opens and fails on its length. The flag is switched off at the end
        // of the first call.
        bool pipe = true;
        expectHostileFilesRefused(chosen, vaza, [&] {
            const std::size_t before = script->messages().size();
            ReceiverRecord untouched;
            ChannelRecord untouchedTx;
            const bool opened = kind == 0   ? OpenSingleSettingFileReceiver(context(), c1, c2, untouched)
                                : kind == 1 ? OpenSingleSettingFileZQ(context(), unit, zq)
                                            : OpenSingleSettingFileTransmitter(context(), untouchedTx);
            EXPECT_FALSE(opened);
            // ASSERT inside a lambda leaves just the lambda, so the flag below would then keep its
            // value.
            ASSERT_EQ(script->messages().size(), before + 1);
            EXPECT_EQ(script->messages().back().text,
                      pipe ? QStringLiteral("File Open Error")
                           : QStringLiteral("The format of selected file(*.%1*) is different").arg(extension));
            EXPECT_EQ(untouched.receiverBlock.name[0], '\0');
            pipe = false;
        });
    }

    // The magic is not checked.
    QByteArray odd = rove;
    // Replaces four bytes by four, so the length stays at 193 and only the magic differs.
    odd.replace(0, 4, "XXXX");
    chosen = writeFile(QStringLiteral("odd.rove"), odd);
    EXPECT_TRUE(OpenSingleSettingFileTransmitter(context(), tx));
    EXPECT_EQ(QByteArray(tx.transmitterSettings.transmitterName), QByteArray("Vocal"));
}

TEST_F(SingleSettingFileTest, AReceiverFileOfAnotherCustomPlanUseAsksFirst)
{
    ReceiverRecord& r = filledReceiver();
    // Written before the plan is switched on and before the receiver is changed. The file
    // therefore keeps groups 3 and 4, destination 7 and band 20, which can be told from the values
    // set below.
    const QByteArray vaza = written(SingleFileKind::Receiver, r.address);
    // The program has a custom plan, the file none.
    host.isCustomPlanActive = true;
    // Names the receiver into which the file is to be loaded; its plan values are the ones
    // expected in the result.
    g_loadTargetAddress = int(r.address);
    channel(r, 0).channelStatus.group = 11;
    channel(r, 1).channelStatus.channelNumber = 77;
    chosen = writeFile(QStringLiteral("plan.vaza"), vaza);
    ReceiverRecord rx;
    ChannelRecord c1, c2;

    boxAnswer = 2; // No
    EXPECT_FALSE(OpenSingleSettingFileReceiver(context(), c1, c2, rx));
    ASSERT_EQ(script->messages().size(), 1u);
    EXPECT_TRUE(script->messages()[0].text.startsWith(QStringLiteral("The custom settings of \"vaza file\"")));
    // The name is reported after the question is answered with Yes, so a refusal leaves it empty.
    EXPECT_TRUE(openedName.isEmpty());

    boxAnswer = 1; // Yes: read, with the target's own plan values.
    // Changed after the refused attempt, so finding 33 and 9 in the result shows that the target's
    // record is read at the time of opening.
    channel(r, 0).channelStatus.band = 33;
    r.destinationCode = 9;
    EXPECT_TRUE(OpenSingleSettingFileReceiver(context(), c1, c2, rx));
    EXPECT_EQ(rx.destinationCode, 9);
    EXPECT_EQ(c1.channelStatus.group, 11);
    EXPECT_EQ(c1.channelStatus.band, 33);
    EXPECT_EQ(c2.channelStatus.channelNumber, 77);
    EXPECT_EQ(c1.channelStatus.encryptionMode, 2); // the rest from the file

    // With the same use on both sides nothing is asked.
    host.isCustomPlanActive = false;
    // The earlier questions remain in the list, so the count is compared with its value before the
    // call.
    const std::size_t before = script->messages().size();
    EXPECT_TRUE(OpenSingleSettingFileReceiver(context(), c1, c2, rx));
    EXPECT_EQ(script->messages().size(), before);
}

} // namespace
