// Reading ".rid2" and ".vev" files into a data manager through a recording
// host: what each section becomes, what damaged files drop, and saves that
// never leave a half-written file.
#include "common/RecordingModelHost.h"
#include "files/SettingsFileApplier.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReadHost.h"
#include "files/SettingsFileReader.h"
#include "files/SettingsFileSave.h"
#include "files/SettingsFileWriter.h"
#include "model/AddressTables.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "model/StatusPageCount.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives the network byte order in which the records and the file hold addresses, so that expected
// values compare equal to what was read.
std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }

// Receives what the applier asks of the application and keeps it for comparison. Removing a socket
// erases it from its list, so the receiver and remote unit lists show what is still open at the
// end and not a history of calls. The data manager is held by reference and must outlive the host.
class RecordingReadHost : public SettingsFileReadHost {
public:
    explicit RecordingReadHost(CDataManager& data) : m_data(data) {}
    CDataManager& data() override { return m_data; }
    DeviceDefinitions* definitions() override { return nullptr; }
    int location() const override { return 1; }
    bool isBusy() const override { return busy; }
    void addReceiverSocket(std::uint32_t a, bool) override { receiverSockets.push_back(a); }
    void addRemoteUnitSocket(std::uint32_t a) override { remoteSockets.push_back(a); }
    void addBaseUnitSocket(std::uint32_t a) override { baseUnitSockets.push_back(a); }
    void removeReceiverSocket(std::uint32_t a) override { std::erase(receiverSockets, a); }
    void removeRemoteUnitSocket(std::uint32_t a) override { std::erase(remoteSockets, a); }
    void removePairingEntry(std::uint32_t a) override { pairingRemoved.push_back(a); }
    void setStatusPageCount(int pages) override { pageCount = pages; }
    // The address is not kept; page, row and channel id are enough to tell a binding.
    void bindStatusRow(int page, int row, std::uint32_t, std::int32_t id) override
    {
        bound.push_back({page, row, id});
    }
    void setStatusPageName(int, const QString&) override {}
    void statusPagesBuilt(int) override {}
    void setLoadMode(int mode, int) override { loadMode = mode; }
    void reloadAnalyzerReceivers() override { ++analyzerReloads; }
    // A finished report is stored negated, so finished at 80 becomes -80 and differs from plain
    // progress at 80.
    void progress(int percent, bool finished) override { percents.push_back(finished ? -percent : percent); }
    void waitWithMessages(int) override {}
    void reportRegionError() override { ++regionErrors; }

    struct Bound {
        int page, row;
        std::int32_t id;
        // Lets whole vectors of bindings be compared, order included.
        bool operator==(const Bound&) const = default;
    };
    bool busy = false;
    std::vector<std::uint32_t> receiverSockets, remoteSockets, baseUnitSockets, pairingRemoved;
    std::vector<Bound> bound;
    std::vector<int> percents;
    // The load mode starts at -1 so that a mode of 0 set by the applier can be told from no call
    // at all.
    int pageCount = 0, loadMode = -1, analyzerReloads = 0, regionErrors = 0;

private:
    CDataManager& m_data;
};

// Writes a file from one data manager and reads it into another, so a device found in the second
// one must have come through the bytes. The address table, id counter, page count and adviser
// configuration are globals shared by both sides, hence the resets before and after each test.
class SettingsFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_statusPageCount = kDefaultStatusPageCount;
        ResetCpaConfiguration(1);
        InitGlobalSettingsBlock();
        sources.pageName = [](int p) { return QStringLiteral("P%1").arg(p); };
    }
    void TearDown() override
    {
        ClearDeviceAddresses();
        g_statusPageCount = kDefaultStatusPageCount;
        ResetCpaConfiguration(1);
        InitGlobalSettingsBlock();
    }

    ReceiverRecord& addReceiver(std::uint32_t address)
    {
        ReceiverRecord* r = writerData.RegisterReceiver(ip(address), g_nextChannelId);
        AddDeviceAddress(kAddressReceiver, ip(address));
        return *r;
    }
    ChannelRecord& channel(const ReceiverRecord& r, int k)
    {
        return *writerData.Devices().FindChannel(r.channelIds[k]);
    }

    QByteArray write()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SettingsFileWriter(writerData, sources).Write(buffer));
        // The reading side uses the same globals. Without this the writer's addresses would still
        // be listed and new channel ids would go on from the writer's instead of starting at 0.
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        return buffer.data();
    }
    // The file's content as the reader of its kind sees it.
    bool read(const QByteArray& bytes, SettingsFileContent& content)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const int kind = DetectSettingFileKind(buffer);
        // Detection may leave the buffer anywhere; the content reader is started just behind the
        // 16-byte magic, at the counts.
        buffer.seek(16);
        return ReadSettingsFileContent(buffer, kind, content);
    }

    RecordingModelHost modelHost;
    CDataManager writerData{modelHost};
    CDataManager readerData{modelHost};
    RecordingReadHost host{readerData};
    SettingsFileSources sources;
};

// Overwrites four bytes in place, so at + 4 must not pass the end of the array. Calling data()
// detaches a shared QByteArray, so patching a copy leaves the good file as it was.
void putInt32(QByteArray& b, qint64 at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

} // namespace

TEST_F(SettingsFileReaderTest, SectionsBecomeDevicesRowsLabelsAndTheOmitListRemovesWhatItNames)
{
    ReceiverRecord& a = addReceiver(0x0A000001);
    ReceiverRecord& b = addReceiver(0x0A000002);
    addReceiver(0x0A000003); // omitted below
    // The first receiver's first channel goes to page 0, row 4, and the second receiver's second
    // channel to page 2, row 7. With ids counted two per receiver they come back as id 0 and id 2
    // + 1 = 3.
    channel(a, 0).pageRows[0] = 4;
    channel(b, 1).pageRows[2] = 7;
    std::memcpy(channel(b, 1).fileBlock + 6, "Label B2", 8);
    writerData.Devices().RegisterRemoteUnit(ip(0x0A000010));
    AddDeviceAddress(kAddressRemoteUnit, ip(0x0A000010));
    // The omitted receiver is still written to the file, which is why the offset below counts
    // three receivers.
    g_omitIps[0] = ip(0x0A000003);
    g_omitIpCount = 1;
    QByteArray bytes = write();
    // A slot naming channel 3 stays unbound.
    const qint64 pages = 64 + 3 * 596 + 64;
    // A page slot has 8 bytes, with the address at 1 and the channel number at 5. Slot 10 gets a
    // known address but a number that neither of the receiver's two channels has, so it counts for
    // progress without being bound.
    bytes[pages + 10 * 8 + 5] = 3;
    std::memcpy(bytes.data() + pages + 10 * 8 + 1, &a.address, 4);

    SettingsFileContent content;
    ASSERT_TRUE(read(bytes, content));
    SettingsFileApplier(host).Apply(content, 1);

    // Three receivers were read and the omit list took one away again.
    EXPECT_EQ(g_receiverCount, 2);
    EXPECT_EQ(host.receiverSockets, (std::vector<std::uint32_t>{ip(0x0A000001), ip(0x0A000002)}));
    EXPECT_EQ(host.pairingRemoved, std::vector<std::uint32_t>{ip(0x0A000003)});
    EXPECT_EQ(readerData.Devices().FindReceiver(ip(0x0A000003)), nullptr);
    EXPECT_EQ(host.remoteSockets, std::vector<std::uint32_t>{ip(0x0A000010)});
    EXPECT_EQ(g_omitIpCount, 1);
    // Ids two per receiver in file order; rows as the pages hold them.
    EXPECT_EQ(host.bound, (std::vector<RecordingReadHost::Bound>{{0, 4, 0}, {2, 7, 3}}));
    const ReceiverRecord* rb = readerData.Devices().FindReceiver(ip(0x0A000002));
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(std::memcmp(readerData.Devices().FindChannel(rb->channelIds[1])->fileBlock + 6, "Label B2", 8), 0);
    EXPECT_EQ(host.pageCount, kDefaultStatusPageCount);
    EXPECT_EQ(host.analyzerReloads, 1);
    // No channel plan here: every receiver's region is unknown, reported once.
    EXPECT_EQ(host.regionErrors, 1);
    // Progress: the pages' phase from 5 % to 80 %.
    ASSERT_GE(host.percents.size(), 3u);
    EXPECT_EQ(host.percents.front(), 5);
    // Each of the three slots moves progress by 25: from 5 to 30 and at last to 80.
    EXPECT_EQ(host.percents[1], 5 + 75 / 3); // three slots hold an address, one of them unbound
    EXPECT_EQ(host.percents.back(), 80);
}

TEST_F(SettingsFileReaderTest, DamagedPartsAreDroppedWithoutReadingPastThem)
{
    addReceiver(0x0A000001);
    BaseUnitRecord* unit = writerData.Devices().RegisterBaseUnit(ip(0x0A000020));
    unit->slotAddresses[0] = ip(0x0A000001);
    unit->slotUsed[0] = 1;
    AddDeviceAddress(kAddressBaseUnit, ip(0x0A000020));
    g_cpaConfig.present = 1;
    g_cpaConfig.bands.resize(2);
    // The count in the header and the size of the vector have to agree, because the file carries
    // both.
    g_cpaConfig.header.bandCount = 2;
    const QByteArray good = write();
    // Header, one receiver, seven status pages and two channel labels: 64 + 596 + 5376 + 62 =
    // 6098, the point where custom blocks would start.
    const qint64 sectionLengths = 64 + 596 + 7 * 768 + 2 * 31;
    const qint64 adviser = sectionLengths + 16 + 16 + 4;
    const qint64 bandCount = adviser + 16 + 16 + (72 - 48);

    SettingsFileContent whole;
    ASSERT_TRUE(read(good, whole));
    // Shows that the undamaged file yields every part, so what is absent below is due to the
    // damage alone.
    EXPECT_TRUE(whole.loadSelectionRead && whole.adviserRead && whole.baseUnitsRead);
    ASSERT_EQ(whole.baseUnits.size(), 1u);
    EXPECT_EQ(whole.baseUnits[0].slotPositions[0], 0);

    // An adviser list longer than the file: the part keeps its defaults, base units are not read.
    QByteArray longList = good;
    // 0x10000000 is over 268 million records, far more than the file can hold, so the count cannot
    // be met by the remaining bytes.
    putInt32(longList, bandCount, 0x10000000);
    SettingsFileContent c1;
    // Damage in a later part does not fail the read as a whole; the flags in the content tell
    // which parts are usable.
    ASSERT_TRUE(read(longList, c1));
    EXPECT_TRUE(c1.loadSelectionRead);
    EXPECT_FALSE(c1.adviserFound);
    EXPECT_FALSE(c1.baseUnitsRead);

    // A custom block that is not there: nothing after the labels is read.
    QByteArray missingBlock = good.left(sectionLengths);
    // The header now promises one block, while the file ends right after the labels.
    putInt32(missingBlock, 36, 1);
    SettingsFileContent c2;
    ASSERT_TRUE(read(missingBlock, c2));
    EXPECT_TRUE(c2.receiversRead);
    EXPECT_FALSE(c2.loadSelectionRead || c2.adviserFound || c2.baseUnitsRead);

    // Receivers cut short: the section is dropped.
    SettingsFileContent c3;
    // 300 bytes is about half of the one 596-byte receiver record.
    ASSERT_TRUE(read(good.left(64 + 300), c3));
    EXPECT_FALSE(c3.receiversRead);
    EXPECT_TRUE(c3.receivers.empty());

    // Applying a file without its adviser part leaves the live configuration's defaults.
    SettingsFileApplier(host).Apply(c1, 1);
    // The two bands set at the start of the test are still in the global configuration before this
    // call, so an empty list shows that applying replaced them by defaults.
    EXPECT_TRUE(g_cpaConfig.bands.empty());
    EXPECT_EQ(host.analyzerReloads, 0);
    // Zero and not the initial -1: the mode was set although no adviser part was applied.
    EXPECT_EQ(host.loadMode, 0);
    EXPECT_TRUE(host.baseUnitSockets.empty());
}

TEST_F(SettingsFileReaderTest, OldFileVersionGoesByLength)
{
    // Among these cases only 3986 bytes with two receivers and one remote unit gives 11. Lengths
    // such as 3000 and 1051 give 10 as well, so 10 is also the answer when the length does not
    // point to 11.
    const struct {
        std::int32_t receivers, remoteUnits;
        qint64 length;
        int version;
    } cases[] = {{2, 1, 2252, 10}, {2, 1, 3986, 11}, {0, 0, 1052, 10}, {2, 1, 3000, 10}, {0, 0, 1051, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray b(c.length, '\0');
        // Copies 15 characters into a zeroed array, so the 16-byte magic ends in a zero and the
        // counts follow at 16 and 20.
        std::memcpy(b.data(), "Dezodazizevedar", 15);
        putInt32(b, 16, c.receivers);
        putInt32(b, 20, c.remoteUnits);
        QBuffer buffer(&b);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(DetectOldSettingFileVersion(buffer), c.version);
        const SettingsFileProbe probe = ProbeSettingsFile(buffer);
        // The probe must agree with the direct detection on the same bytes.
        EXPECT_EQ(probe.format, c.version);
    }
}

TEST_F(SettingsFileReaderTest, ASaveThatFailsOrIsKilledLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.rid2"));
    const QByteArray previous(70000, 'p');
    ASSERT_TRUE(SaveFileAtomically(path, [&](QIODevice& f) { return f.write(previous) == previous.size(); }));
    // A file that cannot be opened gives an empty array, which never equals the 70000 bytes
    // expected, so a lost file fails the comparison too.
    const auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Neither the group nor others may read or write the saved file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // A write that reports failure.
    EXPECT_FALSE(SaveFileAtomically(path, [](QIODevice& f) { return f.write("x", 1) == 0; }));
    // The callback did write its one byte, but 1 == 0 made it return false, and that alone must
    // keep the new content from replacing the old.
    EXPECT_EQ(bytes(), previous);

    // A process killed while it writes a large file.
    int ready[2];
    // The child uses this pipe to tell the parent that it has made its writes and is still inside
    // the save.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SaveFileAtomically(path, [&](QIODevice& f) {
            // Four pieces of 1 MiB are far more than the previous 70000 bytes, so a save that
            // wrote straight into the target would have changed it by the time of the kill.
            const QByteArray chunk(1 << 20, 'n');
            for (int i = 0; i < 4; ++i)
                f.write(chunk);
            f.waitForBytesWritten(-1);
            const char go = 1;
            (void)!::write(ready[1], &go, 1);
            // Keeps the child inside the callback, so the save never gets to the step that
            // completes it. The return below only satisfies the callback's type.
            for (;;)
                pause();
            return true;
        });
        // Should the save ever return, the child must end here without running destructors or the
        // remaining tests; the temporary folder belongs to the parent.
        _exit(0);
    }
    // With the parent's write end closed, the read below returns 0 if the child dies early,
    // instead of waiting forever.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no clean-up code runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the file is compared, and leaves no zombie
    // process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child ended by the signal from one that came back and left through _exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(bytes(), previous);
}

TEST_F(SettingsFileReaderTest, TheOlderLayoutsReadWhatTheyHold)
{
    // The second layout (mark 0): nothing after the labels, selections 0, 1, 1, 1.
    addReceiver(0x0A000001);
    // A selection unlike the fixed one of the second layout, so a reader that used the stored
    // section would give itself away.
    writerData.Devices().SetLoadSelection(ip(0x0A000001), 0x00000100);
    BaseUnitRecord* unit = writerData.Devices().RegisterBaseUnit(ip(0x0A000020));
    ASSERT_NE(unit, nullptr);
    AddDeviceAddress(kAddressBaseUnit, ip(0x0A000020));
    QByteArray second = write();
    // Offset 40 holds the layout mark, right after the block count. Clearing it makes the same
    // bytes count as the second layout, although the later sections are still in the file.
    putInt32(second, 40, 0);
    SettingsFileContent c3;
    ASSERT_TRUE(read(second, c3));
    EXPECT_EQ(c3.kind, kSettingsFileSecondLayout);
    EXPECT_TRUE(c3.receiversRead);
    EXPECT_FALSE(c3.loadSelectionRead || c3.adviserFound || c3.baseUnitsRead);
    SettingsFileApplier(host).Apply(c3, 1);
    const LoadSelection* selection = readerData.Devices().FindLoadSelection(ip(0x0A000001));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->receiverSelected, 1);
    EXPECT_EQ(selection->ch1TransmitterSelected, 1);
    // The base unit is in the file's later part, which this layout does not read, so no socket is
    // opened for it.
    EXPECT_TRUE(host.baseUnitSockets.empty());

    // Layout A: aligned records, a blank transmitter name becomes "NO DATA".
    ClearDeviceAddresses();
    // Applying the first file has filled the address table and moved the ids on, so both start
    // afresh for the second file, as does the data manager.
    g_nextChannelId = 0;
    CDataManager aData{modelHost};
    RecordingReadHost aHost{aData};
    // Header, one receiver, one remote unit and one page. The records are longer than the current
    // 596, 64 and 768 bytes.
    QByteArray a(64 + 604 + 68 + 1096, '\0');
    std::memcpy(a.data(), "RID2", 4);
    putInt32(a, 16, 1);
    putInt32(a, 20, 1);
    // One status page; the host must later be given this count in place of the default.
    putInt32(a, 24, 1);
    char* r = a.data() + 64;
    r[1] = 1;
    const std::uint32_t receiver = ip(0x0A000005), remote = ip(0x0A000030);
    std::memcpy(r + 4, &receiver, 4);
    // Blanks out the 16 characters of the first channel's transmitter name.
    std::memset(r + 84 + 130, ' ', 16);
    std::memcpy(a.data() + 64 + 604 + 4, &remote, 4);
    char* page = a.data() + 64 + 604 + 68;
    // Slots here take 12 bytes, with the address at 4 and the channel number at 8. Slot 3 with
    // number 2 means the second channel, so it is bound as page 0, row 3, id 1.
    std::memcpy(page + 12 * 3 + 4, &receiver, 4);
    page[12 * 3 + 8] = 2;
    std::memcpy(page + 984, "Old page", 8);
    SettingsFileContent c2;
    ASSERT_TRUE(read(a, c2));
    EXPECT_EQ(c2.kind, kSettingsFileLayoutA);
    SettingsFileApplier(aHost).Apply(c2, 1);
    const ReceiverRecord* built = aData.Devices().FindReceiver(receiver);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(QByteArray(aData.Devices().FindChannel(built->channelIds[0])->transmitterSettings.transmitterName, 8),
              QByteArray("NO DATA\0", 8));
    EXPECT_EQ(aHost.remoteSockets, std::vector<std::uint32_t>{remote});
    EXPECT_EQ(aHost.pageCount, 1);
    EXPECT_EQ(aHost.bound, (std::vector<RecordingReadHost::Bound>{{0, 3, 1}}));
}
