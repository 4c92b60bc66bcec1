/*
 * Checks the byte layout of cpa files, how they are read back, and the save and load commands
 * around them. The first tests pass bytes between models through the in-memory helpers write and
 * read, patch or cut them at fixed offsets, and use Snapshot to show that a refused file leaves
 * the model as it was. The command tests use FlowFixture, which answers each dialog from a queue,
 * so the answers must be queued in the order in which the command opens its dialogs. They check
 * the files on disk, the messages shown, and the name and title kept by the model.
 */
#include "common/HostileFiles.h"
#include "common/SmallDisk.h"
#include "AdviserFixture.h"
#include "chplan/CpaFileCommands.h"
#include "platform/ModalSeam.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

QByteArray write(ChannelPlanAdviserModel& m)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(m.WriteCpaFile(b));
    return b.data();
}

// Passes on the reader's result: 0 for success, -1 for a file that is too short for its contents,
// -2 for a wrong magic, -3 for another region and -4 when the user declines a custom settings
// mismatch.
int read(ChannelPlanAdviserModel& m, const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return m.ReadCpaFile(b);
}

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The value is
// taken in the byte order of the host, and the caller must keep at + 4 within the array.
quint32 u32(const QByteArray& b, int at)
{
    quint32 v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Calling data() detaches a shared QByteArray, so patching a copy leaves the original bytes
// intact.
void setU32(QByteArray& b, int at, quint32 v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// The working state a failed read must leave alone.
struct Snapshot {
    QByteArray header;
    std::vector<quint16> bands;
    std::map<quint16, quint32> others;
    // Peaks and channels are compared by count only; the header, bands and other devices are
    // compared by value.
    size_t peaks = 0;
    size_t channels = 0;

    // Copies the values out of the model, so a later read cannot alter a snapshot already taken.
    explicit Snapshot(ChannelPlanAdviserModel& m)
        : header(reinterpret_cast<const char*>(&m.header()), sizeof(CpaFileHeader)), others(m.availability.otherDevices),
          peaks(m.availability.peaks.size()), channels(m.channelRecords.size())
    {
        for (const TargetBandRow& b : m.selectedBands)
            bands.push_back(b.bandCode);
    }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

TEST(CpaFile, NothingEnteredIs144BytesOfDefaults)
{
    Adviser a;
    const QByteArray bytes = write(*a.model);
    // With nothing entered, the file is the header alone: no records, name blocks or user
    // frequencies follow it.
    ASSERT_EQ(bytes.size(), 144);
    CpaFileHeader fresh;
    InitCpaFileHeader(fresh, 1);
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(&fresh), sizeof fresh));
    EXPECT_FALSE(a.model->IsConfigurationChanged());
}

// Whatever the group type was when saving, the file comes back as type 2, a loaded plan with the
// same three channels.
TEST(CpaFile, EverySectionRoundTripsAndPresetPlansComeBackLoaded)
{
    for (int type : {0, 1, 2, 4}) {
        SCOPED_TRACE(type);
        Adviser a;
        ChannelPlanAdviserModel& m = *a.model;
        a.enterEverything(m);
        // Type 2 keeps the channels that enterEverything supplied; the other types take theirs
        // from allChannels.
        if (type != 2) {
            m.pages.groupType = type;
            m.allChannels = {a.preset(11, 1, 1), a.preset(11, 2, 0), a.preset(12, 1, 0)};
        }
        const QByteArray bytes = write(m);
        // This byte is 3 for each of the four types, and the model reading it ends up with type 2,
        // in line with a type stored plus one.
        EXPECT_EQ(quint8(bytes[128]), 3);
        EXPECT_EQ(u32(bytes, 40), 3u);
        // Header, 2 bands, 2 TV, 2 devices, 2 peaks, 3 channels, names, 1 user frequency.
        EXPECT_EQ(bytes.size(), 144 + 8 * 11 + 64 + 8);
        // Saved with a channel plan: still changed against the stored configuration.
        EXPECT_TRUE(m.IsConfigurationChanged());

        auto loaded = a.freshModel();
        ASSERT_EQ(read(*loaded, bytes), 0);
        EXPECT_EQ(loaded->pages.groupType, 2);
        EXPECT_EQ(loaded->loadedPlanChannels.size(), 3u);
        EXPECT_EQ(loaded->selectedBands.size(), 2u);
        EXPECT_EQ(loaded->selectedTvRows, (std::vector<int>{0, 5}));
        EXPECT_EQ(loaded->availability.otherDevices.size(), 2u);
        EXPECT_EQ(loaded->availability.peaks.size(), 2u);
        EXPECT_EQ(CpaNameBlockToString(loaded->nameBlock1), QStringLiteral("Stage"));
        EXPECT_EQ(loaded->pages.userListFileName, QStringLiteral("list.chplan"));
        EXPECT_EQ(loaded->pages.userList, std::vector<quint32>{512050});
        EXPECT_EQ(loaded->pages.tvGuard, 500);
        EXPECT_FALSE(loaded->IsConfigurationChanged());
        // Written again, the same bytes.
        EXPECT_EQ(write(*loaded), bytes);
    }
}

TEST(CpaFile, LegacyFilesWithoutNameBlocks)
{
    Adviser a;
    a.enterEverything(*a.model);
    const QByteArray current = write(*a.model);
    // Drops the 64 bytes of name blocks and the single 8-byte user frequency, leaving 232 of 304
    // bytes.
    const QByteArray legacy = current.left(current.size() - 64 - 8);

    // Without custom blocks: the file ends after the channel records.
    auto m = a.freshModel();
    // A name set beforehand shows that the read clears it when the file has none, instead of
    // leaving the old one standing.
    m->nameBlock1 = CpaNameBlockFromString(QStringLiteral("old"));
    ASSERT_EQ(read(*m, legacy), 0);
    EXPECT_EQ(m->channelRecords.size(), 3u);
    EXPECT_EQ(m->nameBlock1, CpaNameBlock{});
    EXPECT_TRUE(m->userFrequencies.empty());

    // With custom blocks: tried right after the channel records, then after
    // the name blocks and user frequencies.
    const QByteArray block("BLK!");
    ChannelPlanAdviserModel::Services services;
    services.customPlanActive = true;
    // Accepts only the marker, so the return value tells the reader whether it tried the right
    // place. With names present, the first try lands on name block bytes and fails, and the second
    // must start after the user frequency.
    services.customBlocks.read = [&](QIODevice& f, int, bool& custom) {
        custom = true;
        return f.read(4) == block;
    };
    for (bool withNames : {false, true}) {
        SCOPED_TRACE(withNames);
        QByteArray bytes = (withNames ? current : legacy) + block;
        // The file was written without custom blocks, so its header is patched to go with the
        // block appended here.
        setU32(bytes, 44, 1);
        // The header belongs to a.params, which both rounds share. It is put back to its defaults
        // so that the new model does not start with values from the one before.
        a.params->header = CpaFileHeader();
        ChannelPlanAdviserModel c(*a.params, &a.presets, services);
        ASSERT_EQ(read(c, bytes), 0);
        EXPECT_EQ(c.channelRecords.size(), 3u);
        EXPECT_EQ(CpaNameBlockToString(c.nameBlock1), withNames ? QStringLiteral("Stage") : QString());
        EXPECT_EQ(c.userFrequencies.size(), withNames ? 1u : 0u);
    }
}

// The file has no custom blocks while the model expects them. Declining returns -4 and changes
// nothing; accepting returns 0 but leaves out the channel plan.
TEST(CpaFile, CustomMismatchAsksFirst)
{
    Adviser a;
    a.enterEverything(*a.model);
    const QByteArray bytes = write(*a.model); // no custom blocks
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ChannelPlanAdviserModel::Services services;
        services.customPlanActive = true; // the region expects custom blocks
        QString asked;
        services.askYesNo = [&](const QString& text) {
            asked = text;
            return yes;
        };
        a.params->header = CpaFileHeader();
        ChannelPlanAdviserModel m(*a.params, &a.presets, services);
        // Taken after the model is built, so that only the effects of the read are compared.
        const Snapshot before(m);
        EXPECT_EQ(read(m, bytes), yes ? 0 : -4);
        EXPECT_TRUE(asked.startsWith(QStringLiteral("The custom settings of \"cpa file\" did not match")));
        if (!yes) {
            EXPECT_TRUE(Snapshot(m) == before);
            continue;
        }
        // Everything but the plan: the channels flag stays set.
        EXPECT_EQ(+m.header().channelsFlag, 1);
        EXPECT_TRUE(m.channelRecords.empty());
        EXPECT_EQ(m.availability.peaks.size(), 2u);
    }
}

TEST(CpaFile, BrokenFilesChangeNothing)
{
    Adviser a;
    a.enterEverything(*a.model);
    const QByteArray good = write(*a.model);
    // Each entry builds its bytes from the good file when called, so no entry sees the damage done
    // by another.
    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;
        int result;
    };
    // The good file has 304 bytes. A peak count of 200 would need 1600, and 0x20000000 user
    // frequencies of 8 bytes come to exactly 2^32, which is 0 in 32 bits, so a size check in that
    // width would let it pass. The channel cut at 220 bytes leaves one and a half of three
    // records; the name cut at 256 leaves 24 of 64 bytes.
    const std::vector<Case> cases{
        {"short header", [&] { return good.left(143); }, -1},
        {"empty", [] { return QByteArray(); }, -1},
        {"band count beyond the file", [&] { QByteArray b = good; setU32(b, 24, 0xFFFFFFF0u); return b; }, -1},
        {"peak count beyond the file", [&] { QByteArray b = good; setU32(b, 36, 200); return b; }, -1},
        {"channel records cut", [&] { return good.left(144 + 8 * 8 + 12); }, -1},
        {"name blocks cut", [&] { return good.left(good.size() - 8 - 40); }, -1},
        {"user frequencies beyond the file", [&] { QByteArray b = good; setU32(b, 52, 0x20000000u); return b; }, -1},
        {"magic", [&] { QByteArray b = good; b[2] = 'b'; return b; }, -2},
        {"other region", [&] { QByteArray b = good; b[16] = 2; return b; }, -3},
    };
    for (const Case& c : cases) {
        auto m = a.freshModel();
        // Gives the model a peak and a selected band of its own, so that a read which clears or
        // overwrites state before it fails is noticed.
        m->availability.AddScanPeak(600000, 50);
        m->pages.bandTicks = {false, true};
        m->CollectSelectedBands();
        const Snapshot before(*m);
        EXPECT_EQ(read(*m, c.bytes()), c.result) << c.name;
        EXPECT_TRUE(Snapshot(*m) == before) << c.name;
    }
}

// Each stored value is 1 kHz below a multiple of 25 and must come back as that multiple, so 520024
// reads as 520025.
TEST(CpaFile, TruncatedFrequenciesReadAsTheirStep)
{
    Adviser a;
    ChannelPlanAdviserModel& m = *a.model;
    a.enterEverything(m);
    m.availability.otherDevices = {{m.availability.PositionOf(520024), 520024}};
    m.availability.peaks = {{m.availability.PositionOf(530124), CpaPeak{530124, 40}}};
    m.userFrequencies = {CpaFrequencyRecord{512049}.record()};
    const QByteArray bytes = write(m);
    auto loaded = a.freshModel();
    ASSERT_EQ(read(*loaded, bytes), 0);
    // The key follows the corrected frequency: (520025 - 470000) / 25 = 2001, and likewise 2405
    // for 530125.
    EXPECT_EQ(loaded->availability.otherDevices, (std::map<quint16, quint32>{{2001, 520025}}));
    EXPECT_EQ(loaded->availability.peaks.at(2405).kHz, 530125u);
    EXPECT_EQ(loaded->pages.userList, std::vector<quint32>{512050});
}

namespace {

struct FlowFixture {
    Adviser a;
    QTemporaryDir dir;
    std::deque<platform::ModalSeam::Answerer> answers;
    // Declared after answers, so it is built later and destroyed earlier than the queue it uses. A
    // dialog with no answer left fails the test and is rejected, so the command does not wait for
    // input.
    platform::ModalSeam::Script seam{[this](QDialog& d) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        // The answer is moved out before the pop, which destroys the queue's front element.
        auto next = std::move(answers.front());
        answers.pop_front();
        return next(d);
    }};

    // Answers a file dialog. The path reaches the command through the filesSelected signal, so
    // that is emitted before accepting; any other kind of dialog fails the test and is rejected.
    static platform::ModalSeam::Answerer choose(const QString& path)
    {
        return [path](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            emit dialog->filesSelected({path});
            return int(QDialog::Accepted);
        };
    }
    // Closes whatever dialog is next with the given code; 1 equals QDialog::Accepted.
    static platform::ModalSeam::Answerer button(int code)
    {
        return [code](QDialog&) { return code; };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(CpaFileCommands, SaveAsAndLoad)
{
    FlowFixture f;
    ChannelPlanAdviserModel& m = *f.a.model;
    f.a.enterEverything(m);
    f.answers = {FlowFixture::choose(f.path(QStringLiteral("plan.cpa")))};
    CpaSaveAs(m, nullptr);
    EXPECT_EQ(m.fileName, QStringLiteral("plan.cpa"));
    EXPECT_EQ(m.title, QStringLiteral("plan.cpa - Channel Plan Adviser"));
    // The same 304 bytes as in memory, with the user frequency counted as a twelfth record: 144 +
    // 96 + 64.
    EXPECT_EQ(fileBytes(f.path(QStringLiteral("plan.cpa"))).size(), 144 + 8 * 12 + 64);

    auto loaded = f.a.freshModel();
    CpaConfiguration stored;
    int told = 0;
    // Loading opens a message box first, which has to be accepted before the file dialog appears.
    f.answers = {FlowFixture::button(1), FlowFixture::choose(f.path(QStringLiteral("plan.cpa")))};
    CpaLoad(*loaded, nullptr, stored, [&] { ++told; });
    // The callback runs once for a successful load; the failure tests below require that it does
    // not run at all.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(loaded->title, QStringLiteral("plan.cpa - Channel Plan Adviser"));
    EXPECT_EQ(stored.present, 1);
    EXPECT_EQ(+stored.header.loadedFileFlag, 1u);
    // The name comes from the file chosen, without its extension, and not from the name entered
    // before saving.
    EXPECT_EQ(CpaNameBlockToString(stored.nameBlock1), QStringLiteral("plan"));
    EXPECT_EQ(stored.channels.size(), 3u);
    EXPECT_FALSE(loaded->IsConfigurationChanged());
}

TEST(CpaFileCommands, LoadMessages)
{
    FlowFixture f;
    f.a.enterEverything(*f.a.model);
    QByteArray other = write(*f.a.model);
    // The fixture's files carry region 1 in this byte, so 3 makes the file belong to another
    // region.
    other[16] = 3;
    struct Case { QString name; QByteArray bytes; QString text; };
    // The cases also fix the order of the checks. The short file has the wrong region too but
    // reports a read error, and plan.CPA holds the same bytes as other.cpa but is refused for its
    // extension, which is compared with case.
    const std::vector<Case> cases{
        {QStringLiteral("other.cpa"), other,
         QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from \"Region "
                        "setting\".")},
        {QStringLiteral("short.cpa"), other.left(100), QStringLiteral("Dezodazizevedar detected file read error.")},
        {QStringLiteral("magic.cpa"), QByteArray(200, 'x'),
         QStringLiteral("Dezodazizevedar detected CPA file format error.")},
        {QStringLiteral("plan.CPA"), other, QStringLiteral("The extend of selected file is different(*.cpa*)")},
        {QStringLiteral("huge.cpa"), QByteArray(), QStringLiteral("The selected file is larger than a cpa file can be.")},
    };
    for (const Case& c : cases) {
        QFile out(f.path(c.name));
        out.open(QIODevice::WriteOnly);
        out.write(c.bytes);
        if (c.bytes.isEmpty())
            out.resize(qint64(1) << 30); // sparse: refused unread
        out.close();
        auto m = f.a.freshModel();
        CpaConfiguration stored;
        // One answer for the opening box, one for the file dialog and one to dismiss the error.
        f.answers = {FlowFixture::button(1), FlowFixture::choose(f.path(c.name)), FlowFixture::button(1)};
        // The fixture serves all cases and its messages pile up, so only the growth is checked:
        // the opening box and the error make 2.
        const size_t shown = f.seam.messages().size();
        CpaLoad(*m, nullptr, stored, [] { ADD_FAILURE() << "analyzer told"; });
        ASSERT_EQ(f.seam.messages().size(), shown + 2) << c.name.toStdString();
        const platform::ShownMessage& box = f.seam.messages().back();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, QStringLiteral("Dezodazizevedar"));
        EXPECT_EQ(stored.present, 0);
        EXPECT_TRUE(m->fileName.isEmpty());
    }
}

TEST(CpaFileCommands, APipeOrAHugeFileIsRefusedUnread)
{
    FlowFixture f;
    f.a.enterEverything(*f.a.model);
    const QString path = f.path(QStringLiteral("plan.cpa"));
    // True for the first call of the lambda and cleared at its end, so the first refusal must
    // report an open error and later ones the size limit.
    bool pipe = true;
    expectHostileFilesRefused(path, write(*f.a.model).left(200), [&] {
        auto m = f.a.freshModel();
        CpaConfiguration stored;
        f.answers = {FlowFixture::button(1), FlowFixture::choose(path), FlowFixture::button(1)};
        const size_t shown = f.seam.messages().size();
        CpaLoad(*m, nullptr, stored, [] { ADD_FAILURE() << "analyzer told"; });
        ASSERT_EQ(f.seam.messages().size(), shown + 2);
        EXPECT_EQ(f.seam.messages().back().text, pipe ? QStringLiteral("File Open Error")
                                                       : QStringLiteral("The selected file is larger than a cpa file can be."));
        EXPECT_EQ(stored.present, 0);
        EXPECT_TRUE(m->fileName.isEmpty());
        pipe = false;
    });
}

// The save fails part way through, in the writer of the custom blocks. The file already at that
// path, the model's file name and its title must all stay as they were.
TEST(CpaFileCommands, FailedSaveKeepsTheOldFileAndName)
{
    FlowFixture f;
    const QString path = f.path(QStringLiteral("plan.cpa"));
    {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old plan");
    }
    ChannelPlanAdviserModel::Services services;
    services.customPlanActive = true;
    // A model count above zero together with a writer that returns false is what makes the save
    // fail.
    services.customBlocks.modelCount = [] { return 2; };
    services.customBlocks.write = [](QIODevice&) { return false; };
    ChannelPlanAdviserModel m(*f.a.params, &f.a.presets, services);
    m.fileName = QStringLiteral("earlier.cpa");
    m.title = QStringLiteral("earlier.cpa - Channel Plan Adviser");
    f.answers = {FlowFixture::choose(path), FlowFixture::button(1)};
    CpaSaveAs(m, nullptr);
    // Stops here when no message was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(f.seam.messages().empty());
    EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("File Open Error"));
    EXPECT_EQ(fileBytes(path), QByteArray("old plan"));
    EXPECT_EQ(m.fileName, QStringLiteral("earlier.cpa"));
    EXPECT_EQ(m.title, QStringLiteral("earlier.cpa - Channel Plan Adviser"));
}

TEST(CpaFileCommands, SaveAsOnAFullDiskOrReadOnlyFolderKeepsTheOldFile)
{
    FlowFixture f;
    ChannelPlanAdviserModel& m = *f.a.model;
    f.a.enterEverything(m);
    m.fileName = QStringLiteral("earlier.cpa");
    // The lambda runs one save to the given target and returns whether it seemed to succeed, which
    // it reads from the model's file name: a save that fails must leave earlier.cpa in place.
    expectFailedSavesKeepTheOldFile(QStringLiteral("plan.cpa"), [&](const QString& target) {
        f.answers = {FlowFixture::choose(target), FlowFixture::button(1)};
        const size_t shown = f.seam.messages().size();
        CpaSaveAs(m, nullptr);
        // A failed save shows exactly one message; the file dialog is not counted among the
        // messages.
        EXPECT_EQ(f.seam.messages().size(), shown + 1);
        EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("File Open Error"));
        return m.fileName != QStringLiteral("earlier.cpa");
    });
}
