// The single-setting views offscreen: the rows they list, saving through the
// file dialog, and the load they start (its mode and the records it starts
// from) after the question.
#include "common/SmallDisk.h"
#include "files/SingleSettingFile.h"
#include "common/Screenshot.h"
#include "fileviews/SingleSettingGlobals.h"
#include "fileviews/SingleSettingView.h"
#include "fileviews/SingleSettingViewHost.h"
#include "fileviews/SingleSettingViewTransmitter.h"
#include "fileviews/SingleSettingViewZQ.h"
#include "loadsettings/LoadDialogLauncher.h"
#include "loadsettings/LoadFixture.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

using loadtest::net;

const std::uint8_t kVersion[4] = {4, 51, 3, 9};
// The fixture's helpers take these as they stand; device lookups, slot entries and
// g_loadTargetAddress need them passed through net().
constexpr std::uint32_t kRx = 0x0A000001;
constexpr std::uint32_t kPortable = 0x0A000002;
constexpr std::uint32_t kZq = 0x0A000100;

// Connects the views to the test's frame. Writing goes to the real file writers with the frame's
// data, while the loading flag and the scan pauses are merely recorded for the tests to check.
class ViewHost : public SingleSettingViewHost {
public:
    explicit ViewHost(loadtest::Frame& frame) : m_frame(frame) {}
    LoadSettingsFrame& loadFrame() override { return m_frame; }
    LoadLauncher& loadLauncher() override { return m_launcher; }
    void setLoadMode(int mode) override { m_frame.loadMode = mode; }
    void setLoadingSettings(bool on) override { loading = on; }
    DeviceDefinitions* definitions() override { return nullptr; }
    bool writeReceiverFile(QIODevice& file, std::uint32_t address) override
    {
        return WriteSingleReceiverFile(file, m_frame.data, address, kVersion);
    }
    bool writeBaseUnitFile(QIODevice& file) override
    {
        // Takes the unit from g_loadTargetAddress, as no address is passed in; a test must set the
        // global before it saves.
        return WriteSingleBaseUnitFile(file, m_frame.data, std::uint32_t(g_loadTargetAddress), kVersion);
    }
    bool writeTransmitterFile(QIODevice& file, std::uint32_t address, int selector, bool defaults) override
    {
        return WriteSingleTransmitterFile(file, m_frame.data, address, selector, defaults, kVersion);
    }
    void pauseAnalyzerScan(bool pause) override { pauses.push_back(pause); }

    bool loading = false;
    std::vector<bool> pauses;

private:
    loadtest::Frame& m_frame;
    // Members are initialised in the order of declaration, so this has to stay below m_frame,
    // which it is built from.
    LoadDialogLauncher m_launcher{m_frame};
};

// What the load dialog found when it was run.
struct LoadSeen {
    // The -1 defaults here and in ch1Group match no expected value, so a load that never ran
    // cannot pass for a good one.
    int mode = -1;
    bool loading = false;
    QString receiverName;
    int ch1Group = -1;
    QByteArray ch2Password;
    QString transmitterName;
    std::uint16_t rfPower = 0;
    std::uint8_t att = 0;
    std::uint8_t inputLevel = 0;
    std::uint8_t zqPhones = 0;
    QString previousName;
};

// Sets up a rack receiver, a portable one housed in a base unit, and that base unit. Each test
// points the globals at its target, builds a view on `host` and clicks its button; answer() deals
// with whatever dialog follows.
class SingleSettingViewTest : public loadtest::LoadTest {
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        platform::setDocumentsFolderOverride(dir.filePath(QStringLiteral("docs")));
        g_singleSettingMode = kSingleSettingSave;
        g_singleScratchReceiver = nullptr;
        g_singleScratchCh1 = g_singleScratchCh2 = nullptr;
        g_loadTargetChannel = 0;
        addReceiver(kRx, kModelDezM08C);
        addReceiver(kPortable, kModelDezH07CK);
        // The housing is recorded on both sides: this flag in the receiver, and the slot address
        // and its used mark in the base unit.
        record(kPortable).housedInBaseUnit = 1;
        addBaseUnit(kZq);
        BaseUnitRecord* unit = frame.data.Devices().FindBaseUnit(net(kZq));
        unit->slotAddresses[0] = net(kPortable);
        unit->slotUsed[0] = 1;
        // The rack receiver is the target unless a test chooses another device.
        g_loadTargetAddress = int(net(kRx));
        script.emplace([this](QDialog& d) { return answer(d); });
    }
    void TearDown() override
    {
        // The script's handler captures this fixture, so it is removed before anything it uses.
        script.reset();
        platform::setDocumentsFolderOverride(QString());
        g_singleSettingMode = kSingleSettingSave;
        g_singleScratchReceiver = nullptr;
        g_singleScratchCh1 = g_singleScratchCh2 = nullptr;
        LoadTest::TearDown();
    }

    // Answers three kinds of dialog. A file dialog gets `chosen`, or is cancelled when that is
    // empty; a load dialog is not run but has the state it would start from copied to `seen`;
    // anything else gets boxAnswer.
    int answer(QDialog& d)
    {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // Noted before the outcome is decided, so a cancelled dialog still tells which name it
            // offered.
            proposed = files->selectedFiles().value(0);
            if (chosen.isEmpty())
                return int(QDialog::Rejected);
            emit files->filesSelected({chosen});
            return int(QDialog::Accepted);
        }
        if (qobject_cast<CLoadSettings*>(&d)) {
            ++loads;
            seen.mode = frame.loadMode;
            // Has to be read here, because the view switches the flag off again before the click
            // returns.
            seen.loading = host.loading;
            // Finds nothing when the target is a base unit, and the receiver and transmitter
            // fields of `seen` then keep their earlier values.
            const ReceiverRecord* rx = frame.data.Devices().FindReceiver(std::uint32_t(g_loadTargetAddress));
            if (rx) {
                seen.receiverName = platform::ansiFieldToString(rx->receiverBlock.name);
                seen.ch1Group = frame.data.Devices().FindChannel(rx->channelIds[0])->channelStatus.group;
                // The length is given because an eight-character password fills the field and
                // leaves no terminator.
                seen.ch2Password = QByteArray(
                    frame.data.Devices().FindChannel(rx->channelIds[1])->channelStatus.encryptionPassword, 8);
                // The transmitter belongs to the channel being loaded: target channel 0 is the
                // receiver's first, any other value its second.
                const ChannelRecord* tx
                    = frame.data.Devices().FindChannel(rx->channelIds[g_loadTargetChannel == 0 ? 0 : 1]);
                seen.transmitterName = platform::ansiFieldToString(tx->transmitterSettings.transmitterName);
                seen.rfPower = tx->transmitterSettings.rfPower;
                seen.att = tx->transmitterSettings.att;
                seen.inputLevel = tx->transmitterSettings.inputLevel;
            }
            if (const BaseUnitRecord* zq = frame.data.Devices().FindBaseUnit(net(kZq)))
                seen.zqPhones = zq->baseUnitBlock.phonesOutput;
            seen.previousName = static_cast<CLoadSettings&>(d).run().Transmitters().PreviousName();
            return 1;
        }
        return boxAnswer;
    }

    // Each view has one button, which saves or loads according to g_singleSettingMode.
    void click(SingleSettingViewBase& view) { QTest::mouseClick(view.button(), Qt::LeftButton); }
    QString lastBox() const { return script->messages().empty() ? QString() : script->messages().back().text; }
    void grab(QWidget& view, const char* name)
    {
        view.show();
        saveScreenshot(view, QString::fromLatin1(name));
        view.hide();
    }

    QTemporaryDir dir;
    ViewHost host{frame};
    QString chosen, proposed;
    int loads = 0;
    LoadSeen seen;
};

// Gives the live record some values outside their ranges, then checks both the text shown and what
// the view writes back. The failing saves come before the good one, since a successful save ends
// the view.
TEST_F(SingleSettingViewTest, TheRackViewListsTheLiveReceiverAndSavesIt)
{
    ReceiverRecord& r = record(kRx);
    // Only the low nibble is corrected: 7 is above 2 and becomes 2, the high nibble 1 stays, so
    // 0x17 ends as 0x12.
    r.receiverBlock.syncSource = 0x17; // low nibble above 2
    r.receiverBlock.antAttA = 2;
    r.receiverBlock.alertFunctions[0] = 1;
    ChannelRecord& ch1 = channel(kRx, 1);
    ch1.channelStatus.unbalOutAtt = 5;
    // In the list below, column 2 is the first channel and column 3 the second. The valid 5 shows
    // as 15dB, while 9 is set to 0 and shows as 0dB.
    channel(kRx, 2).channelStatus.unbalOutAtt = 9; // above 7
    ch1.channelStatus.afOutput = 7;                 // no text
    channel(kRx, 2).channelStatus.afOutput = 0;

    CSingleSettingView view(host, 1);
    // Called directly instead of through Run(), so the filled view can be examined before a button
    // is pressed.
    ASSERT_TRUE(view.OnInitDialog());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Save Single Settings"));
    EXPECT_EQ(view.button()->text(), QStringLiteral("Save as"));
    EXPECT_EQ(view.size(), QSize(545, 710));
    ASSERT_EQ(view.list()->rowCount(), 30);
    EXPECT_EQ(view.list()->objectName(), QStringLiteral("1072"));
    EXPECT_EQ(view.cellText(0, 0), QStringLiteral("Receiver Type"));
    EXPECT_EQ(view.cellText(29, 0), QStringLiteral("RF Remote"));
    EXPECT_EQ(view.nameText(), QStringLiteral("<10.0.0.1>"));
    EXPECT_EQ(view.cellText(2, 1), QStringLiteral("<10.0.0.1>"));
    EXPECT_EQ(view.cellText(3, 1), QStringLiteral("NO FUNCTION")); // band block of model 3
    EXPECT_EQ(view.cellText(5, 1), QStringLiteral("10dB"));
    EXPECT_EQ(view.cellText(8, 1), QStringLiteral("EXTERNAL"));
    // Filling the list corrects the live record itself, not just the text in the cell.
    EXPECT_EQ(r.receiverBlock.syncSource, 0x12);
    EXPECT_EQ(view.cellText(11, 1), QStringLiteral("ON"));
    EXPECT_EQ(view.cellText(18, 1), QStringLiteral("NO FUNCTION"));
    EXPECT_EQ(view.cellText(24, 2), QStringLiteral("NO FUNCTION")); // codec of model 3
    EXPECT_EQ(view.cellText(26, 2), QStringLiteral("15dB"));
    EXPECT_EQ(view.cellText(26, 3), QStringLiteral("0dB"));
    EXPECT_EQ(channel(kRx, 2).channelStatus.unbalOutAtt, 0);
    // A value without a text leaves the cell empty and is not replaced, unlike the attenuation
    // above.
    EXPECT_EQ(view.cellText(28, 2), QString());
    EXPECT_EQ(view.cellText(28, 3), QStringLiteral("MUTING"));
    grab(view, "rack-save");

    // Cancel keeps the view; a file that cannot be written too.
    chosen.clear();
    click(view);
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("NewFile"));
    EXPECT_NE(view.result(), int(QDialog::Accepted));
    // The folder does not exist, so the file cannot be created.
    chosen = dir.filePath(QStringLiteral("missing/x.vaza"));
    click(view);
    EXPECT_EQ(lastBox(), QStringLiteral("File Open Error"));
    EXPECT_NE(view.result(), int(QDialog::Accepted));
    // A full disk or a read-only folder: the old file stays whole and the
    // same box is shown.
    expectFailedSavesKeepTheOldFile(QStringLiteral("old.vaza"), [&](const QString& target) {
        // The boxes add up over the whole test, so each failed save is measured from the count
        // before it.
        const std::size_t before = script->messages().size();
        chosen = target;
        click(view);
        EXPECT_EQ(script->messages().size(), before + 1);
        EXPECT_EQ(lastBox(), QStringLiteral("File Open Error"));
        // Tells the helper whether the view took the save for a success.
        return view.result() == int(QDialog::Accepted);
    });

    chosen = dir.filePath(QStringLiteral("rack.vaza"));
    click(view);
    EXPECT_EQ(view.result(), int(QDialog::Accepted));
    QFile file(chosen);
    // The size of the bare record, with no custom block behind it.
    EXPECT_EQ(file.size(), 660);
    // The saved file must not be readable by the group or by others.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// Both mismatches are tried: a portable model in the rack view and a rack model in the portable
// view. Run() has to reject them before any load starts.
TEST_F(SingleSettingViewTest, AViewRefusesAFileOfTheOtherKindOfReceiver)
{
    g_singleSettingMode = kSingleSettingLoad;
    ReceiverRecord scratch;
    ChannelRecord c1, c2;
    // In load mode the view shows the records behind these globals, not the live device, so they
    // are set before the view is built.
    g_singleScratchReceiver = &scratch;
    g_singleScratchCh1 = &c1;
    g_singleScratchCh2 = &c2;
    struct Case {
        std::uint8_t model;
        int rack;
    } cases[] = {{kModelDezH07CK, 1}, {kModelDezM08CK, 0}};
    for (const Case& c : cases) {
        scratch.modelCode = c.model;
        CSingleSettingView view(host, c.rack);
        EXPECT_EQ(view.Run(), int(QDialog::Rejected));
        ASSERT_FALSE(script->messages().empty());
        EXPECT_EQ(script->messages().back().text, QStringLiteral("This file is not supported for your selected receiver."));
        EXPECT_EQ(script->messages().back().caption, QStringLiteral("Load Single Settings"));
    }
    EXPECT_EQ(loads, 0);
}

// Runs the same steps for the rack receiver and for the portable one in the base unit. The two
// differ in the load mode and in the number of rows, 30 against 13.
TEST_F(SingleSettingViewTest, LoadingAReceiverFileRunsTheSingleLoadOnTheFilesSettings)
{
    g_singleSettingMode = kSingleSettingLoad;
    struct Case {
        std::uint32_t target;
        std::uint8_t model;
        int rack;
        int mode;
    } cases[] = {{kRx, kModelDezM08C, 1, LOAD_SINGLE_RECEIVER}, {kPortable, kModelDezH07CK, 0, LOAD_SINGLE_PORTABLE_RECEIVER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_loadTargetAddress = int(net(c.target));
        // The globals point at these locals. The view is declared after them and so is destroyed
        // first, and the next round sets the globals again.
        ReceiverRecord scratch;
        scratch.modelCode = c.model;
        std::strcpy(scratch.receiverBlock.name, "From file");
        ChannelRecord c1, c2;
        c1.channelStatus.group = 6;
        // Fills all eight bytes, with no room for a terminator. The group goes into the first
        // channel and the password into the second, so mixed-up channels would show.
        std::memcpy(c2.channelStatus.encryptionPassword, "Pass1234", 8);
        g_singleScratchReceiver = &scratch;
        g_singleScratchCh1 = &c1;
        g_singleScratchCh2 = &c2;

        CSingleSettingView view(host, c.rack);
        ASSERT_TRUE(view.OnInitDialog());
        EXPECT_EQ(view.windowTitle(), QStringLiteral("Load Single Settings"));
        EXPECT_EQ(view.button()->text(), QStringLiteral("Load Settings"));
        EXPECT_EQ(view.list()->rowCount(), c.rack ? 30 : 13);
        EXPECT_EQ(view.cellText(2, 1), QStringLiteral("From file"));
        grab(view, c.rack ? "rack-load" : "portable-load");

        // No: nothing changes.
        boxAnswer = 2;
        // The counter belongs to the fixture and still holds the previous round's load.
        loads = 0;
        click(view);
        EXPECT_EQ(lastBox(), QStringLiteral("Are you sure you want to send all settings to your select devices?"));
        EXPECT_EQ(loads, 0);
        // The file's settings may reach the live record only after the question is answered with
        // Yes.
        EXPECT_NE(platform::ansiFieldToString(record(c.target).receiverBlock.name), QStringLiteral("From file"));

        boxAnswer = 1;
        click(view);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(seen.mode, c.mode);
        // The flag is on while the load dialog is up and off once the click has returned.
        EXPECT_TRUE(seen.loading);
        EXPECT_FALSE(host.loading);
        // Read from the live records when the load dialog came up, which shows that the file's
        // settings were copied in before the load began.
        EXPECT_EQ(seen.receiverName, QStringLiteral("From file"));
        EXPECT_EQ(seen.ch1Group, 6);
        EXPECT_EQ(seen.ch2Password, QByteArray("Pass1234"));
        EXPECT_EQ(view.result(), int(QDialog::Accepted));
    }
}

// Saves twice from the same channel: first with an input level that stands for no setting, which
// brings up a question and writes defaults, then with definite values, which are written as they
// are.
TEST_F(SingleSettingViewTest, TheTransmitterViewSavesAnIndefiniteTransmitterAsTheDefaults)
{
    // The global counts channels from 0 and the channel() helper from 1, so both mean the second
    // channel here.
    g_loadTargetChannel = 1;
    ChannelRecord& ch = channel(kRx, 2);
    std::strcpy(ch.transmitterSettings.transmitterName, "NO DATA");
    ch.transmitterSettings.inputLevel = 0x05; // no level: indefinite
    // As a signed byte 0xF6 is 246 - 256 = -10. The first save must not write it; the second must.
    ch.transmitterSettings.att = 0xF6;
    ch.transmitterSettings.powerSave = 0;

    // Without a scratch record the view works on the live channel of the target receiver.
    CSingleSettingViewTransmitter view(host, 1, nullptr);
    ASSERT_TRUE(view.OnInitDialog());
    ASSERT_EQ(view.list()->rowCount(), 10);
    EXPECT_EQ(view.cellText(2, 1), QStringLiteral("ACTIVE"));
    // The 0 set above has become 1 in the live record, which matches the ACTIVE shown in the list.
    EXPECT_EQ(ch.transmitterSettings.powerSave, 1);
    EXPECT_EQ(view.cellText(4, 1), QStringLiteral("NO DATA"));
    grab(view, "transmitter-save");

    boxAnswer = 2; // Cancel
    click(view);
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("The transmitter's settings have an indefinite.")));
    EXPECT_NE(view.result(), int(QDialog::Accepted));

    // The same view is still open after Cancel, so the second click goes through the question
    // again.
    boxAnswer = 1;
    chosen = dir.filePath(QStringLiteral("tx.rove"));
    click(view);
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("NewFile"));
    EXPECT_EQ(view.result(), int(QDialog::Accepted));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    ASSERT_EQ(b.size(), 193);
    // The settings begin at offset 64 of the file, so the attenuation is byte 64 + 84 = 148. It
    // reads 0 although the live record holds 0xF6, which shows that the defaults were written.
    EXPECT_EQ(std::uint8_t(b[64 + 30]), 1);
    EXPECT_EQ(std::uint8_t(b[64 + 83]), 0x10);
    EXPECT_EQ(std::uint8_t(b[64 + 84]), 0); // ATT of the defaults

    // A definite transmitter is saved under its name without a question, ATT signed.
    ch.transmitterSettings.inputLevel = 0x10;
    ch.transmitterSettings.phantomSwitch = 0x21;
    std::strcpy(ch.transmitterSettings.transmitterName, "Vocal");
    // A new view is needed, because the first was accepted and its cells were filled from the old
    // values.
    CSingleSettingViewTransmitter named(host, 1, nullptr);
    ASSERT_TRUE(named.OnInitDialog());
    EXPECT_EQ(named.cellText(5, 1), QStringLiteral("-10dB"));
    const std::size_t boxes = script->messages().size();
    chosen = dir.filePath(QStringLiteral("vocal.rove"));
    click(named);
    EXPECT_EQ(script->messages().size(), boxes);
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("Vocal"));
    QFile vocal(chosen);
    ASSERT_TRUE(vocal.open(QIODevice::ReadOnly));
    // The stored byte is the raw 0xF6, which the list showed as -10dB.
    EXPECT_EQ(std::uint8_t(vocal.readAll()[64 + 84]), 0xF6);
}

// Loading merges the file's transmitter into the live one, so some bits of the live record must
// survive. Each target has its own mode: the rack receiver loads directly, the portable one
// through its base unit.
TEST_F(SingleSettingViewTest, LoadingATransmitterFileRunsModeFiveOrEight)
{
    g_singleSettingMode = kSingleSettingLoad;
    struct Case {
        std::uint32_t target;
        int rack;
        int mode;
    } cases[] = {{kRx, 1, LOAD_SINGLE_TRANSMITTER}, {kPortable, 0, LOAD_SINGLE_TRANSMITTER_VIA_BASE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_loadTargetAddress = int(net(c.target));
        g_loadTargetChannel = 0;
        ChannelRecord& live = channel(c.target, 1);
        std::strcpy(live.transmitterSettings.transmitterName, "Old name");
        // The file's 0x2032 has bits 10 and 11 clear. Taking those two from the live 0x0C00 gives
        // the 0x2C32 expected below.
        live.transmitterSettings.rfPower = 0x0C00; // bits 10-11 stay
        // The high nibble comes from the file's 0x20 and the low one from this 0x13, which makes
        // 0x23.
        live.transmitterSettings.inputLevel = 0x13;
        ChannelRecord scratch;
        std::strcpy(scratch.transmitterSettings.transmitterName, "Guitar");
        scratch.transmitterSettings.rfPower = 0x2032;
        scratch.transmitterSettings.inputLevel = 0x20;
        scratch.transmitterSettings.att = 12;
        scratch.transmitterSettings.transmitterModel = 3;

        CSingleSettingViewTransmitter view(host, c.rack, &scratch);
        ASSERT_TRUE(view.OnInitDialog());
        // The view adjusts the scratch record while filling its list: the battery is marked valid
        // and the top two bits of the switches become binary 10.
        EXPECT_EQ(scratch.transmitterSettings.batteryValid, 1);
        EXPECT_EQ(scratch.transmitterSettings.switches & 0xC0, 0x80);
        EXPECT_EQ(view.cellText(1, 1), QStringLiteral("Guitar"));
        EXPECT_EQ(view.cellText(3, 1), QStringLiteral("Mid 50mW"));
        EXPECT_EQ(view.cellText(5, 1), QStringLiteral("---")); // LINE
        grab(view, "transmitter-load");

        loads = 0;
        click(view);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(seen.mode, c.mode);
        // The live name has already been overwritten with Guitar by this point, so the old one
        // must have been handed to the load beforehand.
        EXPECT_EQ(seen.previousName, QStringLiteral("Old name"));
        EXPECT_EQ(seen.transmitterName, QStringLiteral("Guitar"));
        EXPECT_EQ(seen.rfPower, 0x2C32);
        EXPECT_EQ(seen.inputLevel, 0x23);
        // The attenuation is still passed on, although the list shows dashes for it at this input
        // level.
        EXPECT_EQ(seen.att, 12);
        EXPECT_EQ(view.result(), int(QDialog::Accepted));
    }
}

// Saves the live unit first, then loads a changed copy of it. Both views share one host, so its
// record of scan pauses covers the save as well.
TEST_F(SingleSettingViewTest, TheBaseUnitViewSavesAndLoadsModeSix)
{
    g_loadTargetAddress = int(net(kZq));
    BaseUnitRecord& live = *frame.data.Devices().FindBaseUnit(net(kZq));
    std::strcpy(live.baseUnitBlock.name, "Rack A");
    live.baseUnitBlock.aesEbuLevel = 1;
    // A null record makes the view list the live base unit; the load further down passes its own.
    CSingleSettingViewZQ save(host, nullptr);
    ASSERT_TRUE(save.OnInitDialog());
    ASSERT_EQ(save.list()->rowCount(), 19);
    EXPECT_EQ(save.cellText(1, 1), QStringLiteral("Rack A"));
    EXPECT_EQ(save.cellText(6, 1), QStringLiteral("-20dBFS LIMITER"));
    grab(save, "base-unit-save");
    chosen = dir.filePath(QStringLiteral("zq.dov"));
    click(save);
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("Rack A"));
    EXPECT_EQ(QFile(chosen).size(), 144);

    g_singleSettingMode = kSingleSettingLoad;
    // A copy of the live unit in which only the phones output is changed, so seeing 1 at the load
    // proves that the copy was taken over.
    BaseUnitRecord loaded = live;
    loaded.baseUnitBlock.phonesOutput = 1;
    CSingleSettingViewZQ view(host, &loaded);
    ASSERT_TRUE(view.OnInitDialog());
    EXPECT_EQ(view.cellText(8, 1), QStringLiteral("SOLO"));
    click(view);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(seen.mode, LOAD_SINGLE_BASE_UNIT);
    EXPECT_EQ(seen.zqPhones, 1);
    // The scan is paused once and resumed once around the load; the save before it must not have
    // touched it.
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
}

} // namespace
