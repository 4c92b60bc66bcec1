// The ".rid2" writer: the bytes of a whole configuration, section by section.
#include "common/RecordingModelHost.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileRecords.h"
#include "files/SettingsFileWriter.h"
#include "model/AddressTables.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "model/StatusPageCount.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>

namespace {

std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }
QByteArray ipBytes(std::uint32_t hostOrder)
{
    const std::uint32_t n = htonl(hostOrder);
    return QByteArray(reinterpret_cast<const char*>(&n), 4);
}
// Copies the bytes instead of casting the pointer, because some fields lie at offsets that are not
// multiples of four, such as 34 within a trace. The caller must make sure that four bytes exist at
// the offset.
std::int32_t int32At(const QByteArray& b, qint64 at)
{
    std::int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The writer takes its input from the data manager, from the sources and from several globals.
// SetUp brings the globals to a known state, since the expected bytes include channel ids, page
// counts and adviser settings.
class SettingsFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearDeviceAddresses();
        // Channel ids start at 0 for each test, so four receivers get the ids 0 to 7 and the label
        // checks can name them.
        g_nextChannelId = 0;
        g_statusPageCount = kDefaultStatusPageCount;
        ResetCpaConfiguration(1);
        InitGlobalSettingsBlock();
        sources.pageName = [](int p) { return QStringLiteral("Named page %1").arg(p); };
        const std::uint8_t version[4] = {4, 51, 3, 9};
        std::memcpy(sources.programVersion, version, 4);
    }
    void TearDown() override
    {
        ClearDeviceAddresses();
        g_statusPageCount = kDefaultStatusPageCount;
        ResetCpaConfiguration(1);
        InitGlobalSettingsBlock();
    }

    // Registers the receiver twice, in the data manager and in the address table. The second entry
    // supplies the position by which a base unit slot refers to the receiver.
    ReceiverRecord& addReceiver(std::uint32_t address, std::uint8_t model)
    {
        ReceiverRecord* r = data.RegisterReceiver(ip(address), g_nextChannelId);
        // The non-fatal form is needed here, since ASSERT_NE returns without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_NE(r, nullptr);
        r->modelCode = model;
        AddDeviceAddress(kAddressReceiver, ip(address));
        return *r;
    }
    ChannelRecord& channel(const ReceiverRecord& r, int k) { return *data.Devices().FindChannel(r.channelIds[k]); }

    // One receiver of each model (the portable one in a base unit), two
    // remote units, three omitted addresses, labels and placed channels.
    void buildConfiguration()
    {
        // This reference is still used after three more receivers are added, so registering must
        // not move existing records.
        ReceiverRecord& m1 = addReceiver(0x0A000001, kModelDezM07C);
        addReceiver(0x0A000002, kModelDezM08C);
        addReceiver(0x0A000003, kModelDezM08CK);
        ReceiverRecord& m6 = addReceiver(0x0A000004, kModelDezH07CK);
        m6.housedInBaseUnit = 1;
        // These settings are non-zero on purpose: for this model the file must show fixed values
        // instead, so the zeros and the 255 checked later cannot come from defaults.
        m6.receiverBlock.syncSource = 2;
        m6.receiverBlock.antDcOutput = 1;
        m6.receiverBlock.band = 4;
        m6.receiverBlock.alertFunctions[0] = 1;
        m6.receiverBlock.qlAlertSensitivity = 1;
        channel(m1, 0).transmitterSettings.transmitterName[0] = '\0';
        channel(m1, 0).transmitterSettings.inputLevel = 0x2F;
        channel(m1, 0).transmitterSettings.phantomSwitch = 0x2E;
        channel(m1, 0).transmitterType.rfPowerCount = 1;
        channel(m1, 0).transmitterType.rfPowerEntries = {0x4032};
        channel(m1, 0).pageRows[0] = 0;
        // The index is the page and the value the row, so this channel appears on page 2 in row 5,
        // at byte 8 * 5 of that page.
        channel(m1, 0).pageRows[2] = 5;
        // Row 81 is the last one on a page: 82 rows of 8 bytes fill the 656 bytes before the page
        // name.
        channel(m6, 1).pageRows[6] = 81;
        channel(m6, 1).pageRows[7] = 3; // beyond the seven pages: not written
        std::memcpy(channel(m1, 1).fileBlock + 6, "Lead vocal", 10);
        channel(m1, 1).fileBlock[5] = 0x77; // stale: refreshed on writing

        BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(ip(0x0A000014));
        ASSERT_NE(unit, nullptr);
        AddDeviceAddress(kAddressBaseUnit, ip(0x0A000014));
        // This is the fourth receiver registered, so the slot is written as position 3.
        unit->slotAddresses[0] = ip(0x0A000004);
        unit->slotUsed[0] = 1;
        unit->slotAddresses[1] = ip(0x0A000063); // no such receiver
        std::memcpy(unit->baseUnitBlock.name, "Rack", 4);

        for (std::uint32_t a : {0x0A00001Eu, 0x0A00001Fu}) {
            RemoteUnitRecord* remote = data.Devices().RegisterRemoteUnit(ip(a));
            ASSERT_NE(remote, nullptr);
            std::memcpy(remote->name, "Remote", 6);
            AddDeviceAddress(kAddressRemoteUnit, ip(a));
        }
        g_omitIpCount = 3;
        g_omitIps[0] = ip(0x0A000050);
        g_omitIps[1] = ip(0x0A000051);
        g_omitIps[2] = ip(0x0A000052);
    }

    QByteArray write()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SettingsFileWriter(data, sources).Write(buffer));
        return buffer.data();
    }

    RecordingModelHost host;
    CDataManager data{host};
    SettingsFileSources sources;
};

} // namespace

// Walks through the file in the order of its sections, each offset computed from the one before. A
// section of the wrong size therefore makes the checks of all later ones fail too, and the first
// failure is the one to look at.
TEST_F(SettingsFileWriterTest, GoldenBytesOfAConfigurationWithEveryModel)
{
    buildConfiguration();
    const QByteArray b = write();

    // Header.
    EXPECT_EQ(b.left(16), QByteArray("RID2           \0", 16));
    // In order: receivers, remote units, pages, omitted addresses, labels, custom blocks, the
    // layout mark and base units.
    const std::int32_t header[8] = {4, 2, 7, 3, 8, 0, 4, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(int32At(b, 16 + 4 * i), header[i]) << "header int32 at " << 16 + 4 * i;
    EXPECT_EQ(b.mid(48, 12), QByteArray(12, '\0'));
    EXPECT_EQ(b.mid(60, 4), QByteArray("\x04\x33\x03\x09", 4));

    // Receivers in table order, each with its position.
    const qint64 receivers = 64;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[receivers + 596 * i], char(i));
        EXPECT_EQ(b.mid(receivers + 596 * i + 2, 4), ipBytes(0x0A000001 + i));
    }
    const QByteArray m1 = b.mid(receivers, 596);
    EXPECT_EQ(m1.mid(209, 16), QByteArray("<NO DATA>\0\0\0\0\0\0\0", 16));
    // The count 1, then 0x4032 low byte first, then two unused entries filled with 0x1000.
    EXPECT_EQ(m1.mid(80 + 66, 7), QByteArray("\x01\x32\x40\x00\x10\x00\x10", 7));
    EXPECT_EQ(quint8(m1[80 + 148]), 0x20);
    EXPECT_EQ(quint8(m1[80 + 151]), 0x21);
    const QByteArray m6 = b.mid(receivers + 3 * 596, 596);
    EXPECT_EQ(m6[1], char(kModelDezH07CK));
    EXPECT_EQ(m6[7], 1);
    EXPECT_EQ(m6[32], 0);
    EXPECT_EQ(quint8(m6[35]), 255);
    EXPECT_EQ(m6[36], 0);
    EXPECT_EQ(m6.mid(38, 20), QByteArray(20, '\0'));
    EXPECT_EQ(m6[59], 0);

    // Remote units.
    const qint64 remotes = receivers + 4 * 596;
    EXPECT_EQ(b.mid(remotes, 11), QByteArray("\x02\x0A\x00\x00\x1ERemote", 11));
    EXPECT_EQ(b.mid(remotes + 64, 5), QByteArray("\x02\x0A\x00\x00\x1F", 5));

    // Pages: slots from the channels' row positions, then the names.
    const qint64 pages = remotes + 2 * 64;
    // A page takes 768 bytes: 656 for the slots, 16 for the name and 96 that stay zero here.
    auto page = [&](int p) { return b.mid(pages + 768 * p, 768); };
    EXPECT_EQ(page(0).left(8), QByteArray("\x00\x0A\x00\x00\x01\x01\x00\x00", 8));
    EXPECT_EQ(page(2).mid(8 * 5, 8), QByteArray("\x00\x0A\x00\x00\x01\x01\x00\x00", 8));
    // The byte after the address is the channel within the receiver, counted from 1, so index 1 is
    // written as 02.
    EXPECT_EQ(page(6).mid(8 * 81, 8), QByteArray("\x00\x0A\x00\x00\x04\x02\x00\x00", 8));
    EXPECT_EQ(page(1).left(656), QByteArray(656, '\0'));
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(page(p).mid(656, 16), QStringLiteral("Named page %1").arg(p).toLatin1().append(4, '\0'));
    EXPECT_EQ(page(6).mid(672), QByteArray(96, '\0'));

    // Omit list, then the labels (CH1, CH2 of each receiver) with address and id refreshed.
    const qint64 omit = pages + 7 * 768;
    EXPECT_EQ(b.mid(omit, 12), ipBytes(0x0A000050) + ipBytes(0x0A000051) + ipBytes(0x0A000052));
    const qint64 labels = omit + 12;
    const QByteArray label = b.mid(labels + 31, 31);
    EXPECT_EQ(label.mid(1, 4), ipBytes(0x0A000001));
    // The stale 0x77 has been replaced by the channel's real id, while the text that starts at
    // byte 6 is kept.
    EXPECT_EQ(label[5], 1); // the CH2 id of the first receiver
    EXPECT_EQ(label.mid(6, 10), QByteArray("Lead vocal"));
    EXPECT_EQ(b[labels + 7 * 31 + 5], 7);

    // No custom blocks: the length block, the load selection, the adviser and analyzer parts.
    const qint64 lengths = labels + 8 * 31;
    EXPECT_EQ(int32At(b, lengths), 16);
    EXPECT_EQ(int32At(b, lengths + 4), 32);
    // The sum of the fixed adviser pieces of 64, 84 and 64 bytes, with no list entries. The
    // adviser test adds 8 for each entry.
    EXPECT_EQ(int32At(b, lengths + 8), 212);
    EXPECT_EQ(int32At(b, lengths + 12), 276);
    const qint64 selection = lengths + 16;
    EXPECT_EQ(b.mid(selection, 16), QByteArray("\x01\x04", 2) + QByteArray(14, '\0'));
    // The load selection has a 16-byte head followed by four bytes per receiver, 32 bytes in all
    // here. With no receivers only the head remains.
    EXPECT_EQ(b.mid(selection + 16, 16), QByteArray("\x00\x01\x01\x01", 4).repeated(4));

    // Base units last: the portable receiver's slot names its position, the unknown one 255.
    const qint64 baseUnits = b.size() - 80;
    EXPECT_EQ(baseUnits, selection + 32 + 32 + 64 + 84 + 64 + 64 + 16 + 64);
    // Byte 6 is the number of slots. After it come position 3 for the housed receiver, 255 for the
    // address nobody registered and 255 for the empty slot.
    EXPECT_EQ(b.mid(baseUnits, 10), QByteArray("\x00\x05\x0A\x00\x00\x14\x03\x03\xFF\xFF", 10));
    EXPECT_EQ(b.mid(baseUnits + 16, 4), QByteArray("Rack"));

    // What a reader sees: the current layout, the load selection right after the labels.
    QBuffer in;
    in.setData(b);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(DetectSettingFileKind(in), kSettingsFileCurrent);
    // The reader's offset is that of the 16-byte length block, not of the selection behind it.
    EXPECT_EQ(FindLoadSelectionSection(in), lengths);
}

// Without receivers there is no address to inspect, so a reader has only the layout mark to go by.
// This is why the writer must set it in an empty file too.
TEST_F(SettingsFileWriterTest, AnEmptyConfigurationIsRecognisedByItsMark)
{
    g_statusPageCount = 1;
    sources.loadMode = 2;
    const QByteArray b = write();
    EXPECT_EQ(b.size(), 64 + 768 + 16 + 16 + 32 + 64 + 84 + 64 + 64 + 16 + 64);
    const qint64 lengths = 64 + 768;
    EXPECT_EQ(int32At(b, lengths), 24); // load mode 2, whatever the receivers
    // The first byte is 03 for load mode 2, and the second is the number of receivers, 0 here and
    // 4 in the golden test.
    EXPECT_EQ(b.mid(lengths + 16, 2), QByteArray("\x03\x00", 2));
    QBuffer in;
    in.setData(b);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(DetectSettingFileKind(in), kSettingsFileCurrent);
}

TEST_F(SettingsFileWriterTest, AdviserListsShortOfTheirCountsRepeatTheLastEntryMarked)
{
    g_statusPageCount = 1;
    CpaConfiguration& c = g_cpaConfig;
    c.present = 1;
    // The counts promise more than the lists hold: two bands with one present, and one TV entry
    // and three user frequencies with none. The file must still contain as many entries as the
    // header announces.
    c.header.bandCount = 2;
    c.header.tvCount = 1;
    c.header.userFrequencyCount = 3;
    CpaSectionRecord band;
    band.setU32(0, 0x11223344);
    c.bands = {band}; // one of two
    c.userFrequencies = {};
    c.nameBlock1[0] = 'N';
    CpaTraceEntry trace;
    // Must agree with the two points placed in subList below; a reader needs this count to know
    // how many follow the trace.
    trace.values.setU32(CpaTraceEntry::kSubListCountOffset, 2);
    CpaSectionRecord point;
    point.setU8(0, 9);
    trace.subList = {point, point};
    c.traceArrayA = {trace};
    c.scanParameterEntries.resize(1);
    int snapshots = 0;
    host.onAnalyzerSnapshot = [&] { ++snapshots; };

    const QByteArray b = write();
    // The analyzer state is requested exactly once for one written file.
    EXPECT_EQ(snapshots, 1);
    const qint64 lengths = 64 + 768;
    // Six entries of 8 bytes, 2 + 1 + 3, counted from the header and not from the shorter lists.
    EXPECT_EQ(int32At(b, lengths + 8), 212 + 8 * 6);
    EXPECT_EQ(int32At(b, lengths + 12), 276 + 8 * 1 + 16);
    const qint64 adviser = lengths + 16 + 16;
    EXPECT_EQ(b[adviser], 1);
    EXPECT_EQ(int32At(b, adviser + 32 + 24), 2);
    const qint64 lists = adviser + 32 + 64 + 84;
    EXPECT_EQ(b.mid(lists, 8), QByteArray("\x44\x33\x22\x11\0\0\0\0", 8));
    // The missing second band repeats 0x11223344, with its last byte overwritten by FF. An empty
    // list has nothing to repeat, so its entries are zero apart from the mark.
    EXPECT_EQ(b.mid(lists + 8, 8), QByteArray("\x44\x33\x22\xFF\0\0\0\0", 8)); // list 1 marks byte 3
    EXPECT_EQ(b.mid(lists + 16, 8), QByteArray("\0\0\xFF\0\0\0\0\0", 8));     // list 2, empty: byte 2
    EXPECT_EQ(b[lists + 24], 'N');
    const qint64 users = lists + 24 + 64;
    EXPECT_EQ(b.mid(users, 24), QByteArray("\0\0\0\0\xFF\0\0\0", 8).repeated(3)); // list 6: byte 4
    const qint64 analyzer = users + 24;
    EXPECT_EQ(int32At(b, analyzer + 24), 1);
    EXPECT_EQ(int32At(b, analyzer + 32), 1);
    EXPECT_EQ(b.mid(analyzer + 64, 4), QByteArray("\x01\x01\x7D\x00", 4));
    const qint64 traces = analyzer + 64 + 16 + 64;
    // The sub-list count ends at offset 38, where the points begin. They are 8 bytes apart, so the
    // second one starts at 46.
    EXPECT_EQ(int32At(b, traces + 34), 2);
    EXPECT_EQ(b[traces + 38], 9);
    EXPECT_EQ(b[traces + 46], 9);
    EXPECT_EQ(b.size(), traces + 38 + 16 + 16);
}
