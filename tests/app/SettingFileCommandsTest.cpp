// The File commands on real files: save and open through the scripted file
// dialogs, the command-line open, the custom-plan question, the region
// error, old ".vev" files, refused files and failed saves.
#include "ShellFixture.h"
#include "common/HostileFiles.h"
#include "common/SmallDisk.h"

#include "app/ShellMessages.h"
#include "app/XToolBar.h"
#include "devices/DeviceMessages.h"
#include "files/SettingsFileRecords.h"
#include "link/MSocketManager.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"
#include "controls/PaneMessages.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

#include <arpa/inet.h>
#include <cstring>
#include <set>

namespace {

std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }

// A file that cannot be opened gives the same empty array as an empty file, so the tests check the
// size or the first bytes before they compare contents.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. An empty array counts as written, since 0 bytes written equals its
// size; the refusal test needs that for its empty file.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes in the machine's own byte order and checks no bounds, so the array must already reach at
// + 4. The non-const data() detaches a shared array first: spoiling a copy of a good file leaves
// the good one as it was.
void putInt32(QByteArray& b, int at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class SettingFileTest : public ShellTest {
protected:
    // Call this first in a test: the helpers below go through the frame it makes. The shipped
    // files and the configuration are loaded before the frame is built, and the custom plan is off
    // unless the test turns it on later.
    CMainFrame& shippedFrame()
    {
        installShippedFiles();
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
        CMainFrame& f = makeFrame();
        // The file dialogs answer with the path a test chose; message boxes with `box`.
        answer = [this](QDialog& d) {
            // The dialog's type decides who answers. No file is really picked, so the path is
            // passed on through the dialog's own signal before the accepting code is returned. The
            // title is noted first, so a cancelled file dialog is listed too.
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                dialogTitles << files->windowTitle();
                if (chosen.isEmpty())
                    return int(QDialog::Rejected);
                emit files->filesSelected({chosen});
                return int(QDialog::Accepted);
            }
            // The member is looked up when the dialog appears, not when this function is stored,
            // so a test can change the answer between two commands.
            return box(d);
        };
        return f;
    }
    // These globals outlive the frame and would leak into the next test; the region error, for
    // one, leaves g_busy at 1. The tests that set g_online put it back themselves.
    void TearDown() override
    {
        g_customPlanActive = 0;
        g_busy = 0;
        g_omitIpCount = 0;
        ShellTest::TearDown();
    }

    // Null when the frame's status viewer is not the placeholder; the tests use the result without
    // a check.
    PlaceholderStatusViewer* viewer() const { return dynamic_cast<PlaceholderStatusViewer*>(frame->GetStatusViewer()); }
    CDataManager& data() const { return *frame->devices().GetDataManager(); }
    // Goes from model to receiver type and from there to the plan's code, so the receivers made
    // here belong to a region the loaded plan knows.
    int destinationOf(std::uint8_t model) const
    {
        return frame->GetChannelPlan()->GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(model));
    }

    // Takes the address in host order and turns it round itself. The record and the global address
    // list are separate stores, so a receiver has to be entered in both, and the list is sorted
    // again after each addition. Callers keep the returned reference while they add more
    // receivers, so records must stay where they are.
    ReceiverRecord& addReceiver(std::uint32_t hostAddress, std::uint8_t model)
    {
        ReceiverRecord* r = data().RegisterReceiver(ip(hostAddress), g_nextChannelId, g_defaultTransmitterType,
                                                    frame->devices().GetDefinitions());
        EXPECT_NE(r, nullptr);
        r->modelCode = model;
        r->destinationCode = std::uint8_t(destinationOf(model));
        r->housedInBaseUnit = model == kModelDezH07CK ? 1 : 0;
        AddDeviceAddress(kAddressReceiver, ip(hostAddress));
        SortIpAddresses(g_receiverIps, g_receiverCount);
        return *r;
    }
    // The receiver holds only ids; the channel records live in the device store. The tests use k =
    // 0 and 1, the two channels of a receiver.
    ChannelRecord& channel(const ReceiverRecord& r, int k) const
    {
        return *data().Devices().FindChannel(r.channelIds[k]);
    }

    // Receivers of every model (the portable one in a base unit), remote
    // units, an omit entry, labels, placed channels and renamed pages, a
    // stored load mode with its selections, adviser lists and analyzer traces.
    void buildFullConfiguration()
    {
        ReceiverRecord& m1 = addReceiver(0x0A000001, kModelDezM07C);
        ReceiverRecord& m3 = addReceiver(0x0A000002, kModelDezM08C);
        addReceiver(0x0A000003, kModelDezM08CK);
        ReceiverRecord& m6 = addReceiver(0x0A000004, kModelDezH07CK);
        std::strcpy(m1.receiverBlock.name, "Stage left");
        channel(m1, 0).channelStatus.group = 2;
        // Seven characters are copied without a terminator, straight into the block as it goes to
        // the file.
        std::memcpy(channel(m3, 1).fileBlock + 6, "Vocal 1", 7);
        for (int k = 0; k < 2; ++k)
            for (const ReceiverRecord* r : {&m1, &m3, &m6}) {
                channel(*r, k).pageRows[0] = int(r->address >> 24) * 2 + k;
                channel(*r, k).pageRows[3] = 40 + int(r->address >> 24) * 2 + k;
            }
        data().Devices().SetLoadSelection(m3.address, 0x00010100);
        BaseUnitRecord* unit = data().Devices().RegisterBaseUnit(ip(0x0A000100));
        // The second slot is used, not the first, so the round trip also shows that the slot's
        // position is kept.
        unit->slotAddresses[1] = m6.address;
        unit->slotUsed[1] = 1;
        std::strcpy(unit->baseUnitBlock.name, "Rack");
        AddDeviceAddress(kAddressBaseUnit, ip(0x0A000100));
        for (std::uint32_t a : {0x0A000200u, 0x0A000201u}) {
            RemoteUnitRecord* remote = data().Devices().RegisterRemoteUnit(ip(a));
            std::strcpy(remote->name, "Remote");
            AddDeviceAddress(kAddressRemoteUnit, ip(a));
        }
        g_omitIps[0] = ip(0x0A0000FE);
        g_omitIpCount = 1;
        // Nine pages, two more than an empty configuration has. The names go to page 3 and to page
        // 8, the last one.
        g_statusPageCount = 9;
        viewer()->SetPageName(3, QStringLiteral("Band"));
        viewer()->SetPageName(8, QStringLiteral("Extra"));
        g_loadMode = 2;

        CpaConfiguration& c = g_cpaConfig;
        c.present = 1;
        c.bands.resize(3);
        c.bands[1].setU8(0, 7);
        c.channels.resize(2);
        // The counts in the header repeat the sizes of the lists above and have to agree with
        // them: 3 bands and 2 channels.
        c.header.bandCount = 3;
        c.header.channelCount = 2;
        c.traceArrayA.resize(1);
        // The trace entry carries the length of its own sub-list, so 5 is stored here and five
        // elements are made below. The mark is put in the last of them, at index 4, where a list
        // read too short would lose it.
        c.traceArrayA[0].values.setU32(CpaTraceEntry::kSubListCountOffset, 5);
        c.traceArrayA[0].subList.resize(5);
        c.traceArrayA[0].subList[4].setU8(3, 9);
        c.scanParameterEntries.resize(2);
    }

    // Waits for the deferred reader to have run.
    void waitForRead()
    {
        // Opening a file only schedules the reading. The rebuild message to form 1500 is taken as
        // the sign that it has run, and the count is taken here, so this must be called straight
        // after the open command, before events are processed. After ten seconds without the
        // message the check fails, but it leaves only this helper; the calling test goes on.
        auto* progress = dynamic_cast<PlaceholderProgressWindow*>(frame->SettingChangeProgress());
        const int before = form(1500)->count(WM_REBUILD_DEVICE_TREE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form(1500)->count(WM_REBUILD_DEVICE_TREE) > before; }, 10000));
        (void)progress;
    }
    // Gives the current configuration as the bytes a save would produce, without a file. Comparing
    // two such results covers everything the format stores, so tests use it to show that nothing
    // was changed.
    QByteArray written()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(frame->settingFiles().WriteSettingFile(buffer));
        return buffer.data();
    }
    // Counts exact matches over all messages of the test so far. A second showing of the same box
    // therefore gives 2, not 1.
    int shown(const QString& text) const
    {
        int n = 0;
        for (const auto& m : script->messages())
            n += m.text == text ? 1 : 0;
        return n;
    }
    // The box of a failed save: its own first line, then the file and the
    // system's reason as every failed save gives them (any, when not given).
    static void expectSaveFailure(const QString& shownText, const QString& heading, const QString& file,
                                  const QString& reason = {})
    {
        // With the heading "File Open Error" and the file a.rid2, the second line of the box
        // begins: Cannot save "a.rid2": and the reason follows after one blank.
        const QString start = heading + QStringLiteral("\nCannot save \"") + file + QStringLiteral("\": ");
        // The length is compared as well, because a box that ends right after the colon would pass
        // the check on its start alone.
        if (reason.isEmpty())
            EXPECT_TRUE(shownText.startsWith(start) && shownText.size() > start.size()) << shownText.toStdString();
        else
            EXPECT_EQ(shownText, start + reason);
    }

    // The path the next file dialog answers with; empty means that the dialog is cancelled. It is
    // read when the dialog opens, so it must be set before the command.
    QString chosen;
    // Titles of the file dialogs in the order they appeared, so last() tells which one a command
    // opened.
    QStringList dialogTitles;
    // The answer to the message boxes. For the save question 0 is "Don't save", 1 is "Save" and 2
    // is "Cancel"; for the custom-plan question 1 is yes and 2 is no.
    std::function<int(QDialog&)> box = [](QDialog&) { return 1; };
};

// The text names only "*.vev*", but the same box is expected for refused ".rid2" files.
const QString kFormatDiffers = QStringLiteral("The format of selected file(*.vev*) is different");

// The full configuration is saved, changed in memory and read back. The final comparison of bytes
// covers the whole format, and the single checks before it show that the live state, such as
// sockets, page names and the tool bar, was rebuilt too.
TEST_F(SettingFileTest, SaveAsThenOpenGivesTheSameBytesAndTheStoredLoadMode)
{
    CMainFrame& f = shippedFrame();
    buildFullConfiguration();
    chosen = path("show.rid2");
    f.OnCommand(CMainFrame::kCmdFileSaveAs);
    const QByteArray first = fileBytes(chosen);
    // A missing file would read as empty, so this also proves that the save took place; 64 bytes
    // are the header alone.
    ASSERT_GT(first.size(), 64);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dezodazizevedar - show.rid2"));
    // Passwords are in the clear: owner only.
    EXPECT_EQ(QFile::permissions(chosen) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(dialogTitles, QStringList{QStringLiteral("Save as a setting file")});

    // Another load mode, not saved, then the file again.
    g_loadMode = 0;
    // The tool bar is moved away as well, so that index 2 further down can only come from the
    // reading.
    f.GetToolBar()->loadScope()->setCurrentIndex(0);
    box = [](QDialog&) { return 0; };
    f.OnCommand(CMainFrame::kCmdFileOpen);
    waitForRead();
    // The changed load mode alone counts as an unsaved change, hence one question, answered with
    // "Don't save".
    EXPECT_EQ(saveQuestions(), 1);
    EXPECT_EQ(dialogTitles.last(), QStringLiteral("Open a setting file"));
    EXPECT_EQ(g_loadMode, 2);
    EXPECT_EQ(f.GetToolBar()->loadScope()->currentIndex(), 2);
    EXPECT_EQ(g_receiverCount, 4);
    EXPECT_EQ(g_baseUnitCount, 1);
    EXPECT_EQ(g_remoteUnitCount, 2);
    EXPECT_EQ(g_statusPageCount, 9);
    // One socket for each device of the file: four receivers, one base unit and two remote units.
    EXPECT_EQ(f.devices().GetSocketManager()->ReceiverSockets().size(), 4u);
    EXPECT_EQ(f.devices().GetSocketManager()->ZqSockets().size(), 1u);
    EXPECT_EQ(f.devices().GetSocketManager()->ZavSockets().size(), 2u);
    EXPECT_EQ(viewer()->GetPageName(3), QStringLiteral("Band"));
    const BaseUnitRecord* unit = data().Devices().FindBaseUnit(ip(0x0A000100));
    ASSERT_NE(unit, nullptr);
    const std::uint32_t slot = unit->slotAddresses[1];
    EXPECT_EQ(slot, ip(0x0A000004));
    EXPECT_EQ(g_cpaConfig.traceArrayA.at(0).subList.at(4).u8(3), 9);

    // The configuration that was just read is written again and must match the first save byte for
    // byte.
    EXPECT_EQ(written(), first);
    // Open again: still the same, and the close asks nothing.
    EXPECT_TRUE(f.settingFiles().QuerySaveSettingFile());
    EXPECT_EQ(saveQuestions(), 1);
}

// The file has a valid content but ends in ".old", and its path comes in quotes as on a command
// line. It still opens, while a file with the right ending and the wrong first bytes does not.
TEST_F(SettingFileTest, CommandLineOpenAsksNothingAndTheMagicDecidesOverTheExtension)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(f.settingFiles().WriteSettingFile(buffer));
    ASSERT_TRUE(writeBytes(path("show.rid2.old"), buffer.data()));
    g_omitIpCount = 1; // an unsaved change: the command line still asks nothing

    f.settingFiles().OpenSettingFile(QLatin1Char('"') + path("show.rid2.old") + QLatin1Char('"'));
    waitForRead();
    EXPECT_EQ(saveQuestions(), 0);
    EXPECT_EQ(g_receiverCount, 1);
    // The file was written before the omit entry was counted, so reading it brings the count back
    // to 0.
    EXPECT_EQ(g_omitIpCount, 0);
    EXPECT_EQ(f.settingFiles().SettingFileName(), QStringLiteral("show.rid2.old"));

    // The same name on a foreign file: refused by its magic, nothing emptied.
    ASSERT_TRUE(writeBytes(path("foreign.rid2"), QByteArray(200, 'x')));
    f.settingFiles().OpenSettingFile(path("foreign.rid2"));
    EXPECT_EQ(shown(kFormatDiffers), 1);
    EXPECT_EQ(g_receiverCount, 1);
    EXPECT_EQ(f.settingFiles().SettingFileName(), QStringLiteral("show.rid2.old"));

    // Opened directly, a missing file is reported with its path after the colon; the File menu's
    // box for a file that cannot be opened has the heading alone.
    f.settingFiles().OpenSettingFile(path("missing.rid2"));
    EXPECT_EQ(shown(QStringLiteral("File Open Error : ") + path("missing.rid2")), 1);
}

// Each case takes one valid file and spoils a single count in its header, or only its name. The
// refusal has to come before the save question and before the configuration is emptied, so the
// receiver must still be there afterwards.
TEST_F(SettingFileTest, OpenRefusesWrongNamesAndImpossibleCountsBeforeAskingOrEmptying)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    QByteArray good = written();
    // The receiver count 42 and the page count 18 are the first values beyond the limits: the test
    // with seventeen full pages loads 41 receivers on 17 pages. "receivers.RID2" gets the format
    // message and not the one about the extension, so capitals in the ending are accepted.
    struct Case {
        const char* name;
        int offset;       // header field to spoil, -1 none
        std::int32_t value;
        QString message;
    } cases[] = {
        {"plain.txt", -1, 0, QStringLiteral("The extend of selected file is different(*.vev*)")},
        {"receivers.RID2", 16, 42, kFormatDiffers},
        {"remote.rid2", 20, 10, kFormatDiffers},
        {"nopage.rid2", 24, 0, kFormatDiffers},
        {"pages.rid2", 24, 18, kFormatDiffers},
        {"omit.rid2", 28, 257, kFormatDiffers},
        {"labels.rid2", 32, 3, kFormatDiffers},
        {"custom.rid2", 36, 6, kFormatDiffers},
        {"base.rid2", 44, 15, kFormatDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        // With -1 the content stays valid, so plain.txt can be refused for its name only.
        if (c.offset >= 0)
            putInt32(bytes, c.offset, c.value);
        chosen = path(c.name);
        ASSERT_TRUE(writeBytes(chosen, bytes));
        // Exactly one more box may appear for each file; a save question would make it two.
        const std::size_t before = script->messages().size();
        f.OnCommand(CMainFrame::kCmdFileOpen);
        ASSERT_EQ(script->messages().size(), before + 1);
        EXPECT_EQ(script->messages().back().text, c.message);
        EXPECT_EQ(saveQuestions(), 0);
        EXPECT_EQ(g_receiverCount, 1);
    }
    // An old file with too many receivers is refused the same way.
    QByteArray old(1052, '\0');
    // An old file starts with this text instead of the "RID2" mark, and it too has its receiver
    // count at offset 16.
    std::memcpy(old.data(), "Dezodazizevedar", 15);
    putInt32(old, 16, 42);
    chosen = path("old.vev");
    ASSERT_TRUE(writeBytes(chosen, old));
    f.OnCommand(CMainFrame::kCmdFileOpen);
    EXPECT_EQ(g_receiverCount, 1);
    EXPECT_EQ(script->messages().back().text, kFormatDiffers);
}

// The file is written while the custom plan is off and opened while it is on, which makes the two
// disagree. Group 9 and channel 17 are set so that a replaced value can be told from a kept one.
TEST_F(SettingFileTest, AMismatchedCustomPlanAsksAndYesReplacesBandsGroupsAndChannels)
{
    CMainFrame& f = shippedFrame();
    ReceiverRecord& r = addReceiver(0x0A000001, kModelDezM07C);
    channel(r, 0).channelStatus.group = 9;
    channel(r, 0).channelStatus.channelNumber = 17;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(f.settingFiles().WriteSettingFile(buffer)); // no custom blocks
    chosen = path("plain.rid2");
    ASSERT_TRUE(writeBytes(chosen, buffer.data()));
    g_customPlanActive = 1;
    const QString question = QStringLiteral(
        "The custom settings of \"vev file\" did not match the custom settings of Dezodazizevedar.\nThey must make "
        "same the custom settings of Dezodazizevedar.\nAre you sure when you open this file, you can not load the "
        "\"Band\", \"GP/CH\", and\n\"Frequency\"?");

    // No: nothing changes.
    box = [&](QDialog& d) { return d.property("dezText").toString() == question ? 2 : 0; };
    // The custom-plan question gets 2 and the other boxes get 0, so the save question cannot be
    // what stops the opening.
    f.OnCommand(CMainFrame::kCmdFileOpen);
    EXPECT_EQ(shown(question), 1);
    EXPECT_EQ(channel(*data().Devices().FindReceiver(ip(0x0A000001)), 0).channelStatus.group, 9);

    // Yes: the file's receiver comes on the region's first group and channel.
    box = [&](QDialog& d) { return d.property("dezText").toString() == question ? 1 : 0; };
    f.OnCommand(CMainFrame::kCmdFileOpen);
    waitForRead();
    // The count includes the question that was refused above.
    EXPECT_EQ(shown(question), 2);
    ChannelPlanTree& plan = *f.GetChannelPlan();
    const ReceiverRecord* read = data().Devices().FindReceiver(ip(0x0A000001));
    ASSERT_NE(read, nullptr);
    // An unknown code gives a negative index, and the first region is used then. The expected
    // band, group and channel are worked out from the plan itself, so the test does not depend on
    // the figures in the shipped plan.
    const int region = std::max(0, plan.FindRegionIndex(read->destinationCode));
    const int band = plan.ResolveBand(0, region, 0);
    const int group = plan.GetFirstGroup(band, region);
    EXPECT_EQ(read->receiverBlock.band, plan.GetBandCode(region, band));
    EXPECT_EQ(channel(*read, 0).channelStatus.group, group);
    EXPECT_EQ(channel(*read, 0).channelStatus.channelNumber, plan.GetFirstChannel(band, region, group));
}

// Two receivers carry codes the plan does not have, 99 and 98, yet the error is shown once for the
// file. Both are moved to a known region, but the program stays busy on purpose: New, Open and
// Save are off, and Save As remains as the way to keep the corrected configuration.
TEST_F(SettingFileTest, AnUnknownRegionMovesTheReceiverAndKeepsTheProgramBusy)
{
    CMainFrame& f = shippedFrame();
    ReceiverRecord& r = addReceiver(0x0A000001, kModelDezM07C);
    r.destinationCode = 99;
    addReceiver(0x0A000002, kModelDezM07C).destinationCode = 98;
    chosen = path("foreign-region.rid2");
    ASSERT_TRUE(writeBytes(chosen, written()));
    auto* progress = dynamic_cast<PlaceholderProgressWindow*>(f.SettingChangeProgress());

    f.settingFiles().OpenSettingFile(chosen);
    waitForRead();
    const QString message = QStringLiteral(
        "Dezodazizevedar detected region error in this setting file. Please re-install and select the correct "
        "region.");
    EXPECT_EQ(shown(message), 1);
    EXPECT_EQ(g_busy, 1);
    // The progress window still gets its closing report, although g_busy stays at 1.
    ASSERT_FALSE(progress->reports.empty());
    EXPECT_TRUE(progress->reports.back().finished);
    for (int id : {CMainFrame::kCmdFileNew, CMainFrame::kCmdFileOpen, CMainFrame::kCmdFileSave})
        EXPECT_FALSE(f.settingFiles().IsFileCommandEnabled(id)) << id;
    EXPECT_TRUE(f.settingFiles().IsFileCommandEnabled(CMainFrame::kCmdFileSaveAs));
    ASSERT_EQ(g_receiverCount, 2);
    // The address list is used to find the records, so this covers both receivers whichever
    // regions they were moved to.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(f.GetChannelPlan()->HasRegion(data().Devices().FindReceiver(g_receiverIps[i])->destinationCode));
    EXPECT_GE(form(1500)->count(WM_DEVICE_BUSY), 1);
}

// One byte of an otherwise valid file is changed and the file is read again. Stored 1 becomes 0,
// and 3 and 4 become 2; with 0 and 5 the mode ends at 1.
TEST_F(SettingFileTest, StoredLoadModesOutsideTheSequencesAreClamped)
{
    CMainFrame& f = shippedFrame();
    const QByteArray base = written();
    // The load-selection head follows the section-length block after the labels (no receivers here).
    const int head = 64 + 7 * 768 + 16;
    const struct {
        std::uint8_t stored;
        int expected;
    } cases[] = {{1, 0}, {3, 2}, {4, 2}, {0, 1}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        // Set afresh for each case, because the result of the previous one would otherwise still
        // be there. The expected 1 for stored 0 and 5 is this same value.
        g_loadMode = 1;
        QByteArray bytes = base;
        bytes[head] = char(c.stored);
        ASSERT_TRUE(writeBytes(path("mode.rid2"), bytes));
        f.settingFiles().OpenSettingFile(path("mode.rid2"));
        waitForRead();
        EXPECT_EQ(g_loadMode, c.expected);
    }
}

// The old files are put together by hand, one for each version, with the same counts and the same
// fixed part. Nothing in the fixed part names the version, so the reader has to tell the two apart
// by what follows, which has a different length.
TEST_F(SettingFileTest, OldFilesOfBothVersionsComeInAsModelOneWithTheDefaultType)
{
    CMainFrame& f = shippedFrame();
    box = [](QDialog&) { return 0; }; // the old file is not saved before the next opens
    const int destination = destinationOf(kModelDezM07C);
    // Two receivers and one remote unit: 2252 bytes in version 10, 3986 in version 11.
    for (int version : {10, 11}) {
        SCOPED_TRACE(version);
        // Sizes of the receiver's own part and of one channel. Version 10 gives a block of 76 + 2
        // * 256 = 588 bytes, version 11 one of 84 + 2 * 680 + 1 = 1445. With the fixed 1052 bytes,
        // two blocks and the remote unit that is 1052 + 1176 + 24 = 2252 and 1052 + 2890 + 44 =
        // 3986.
        const int part = version == 10 ? 76 : 84, ch = version == 10 ? 256 : 680;
        const int block = part + 2 * ch + (version == 11 ? 1 : 0), remote = version == 10 ? 24 : 44;
        QByteArray b(1052 + 2 * block + remote, '\0');
        std::memcpy(b.data(), "Dezodazizevedar", 15);
        // The counts are two receivers, one remote unit and one omitted address, and the omitted
        // addresses start at 28. Offset 24 differs from the new format, which has its page count
        // there.
        putInt32(b, 16, 2);
        putInt32(b, 20, 1);
        putInt32(b, 24, 1);
        const std::uint32_t omitted = ip(0x0A000102);
        std::memcpy(b.data() + 28, &omitted, 4);
        for (int i = 0; i < 2; ++i) {
            char* r = b.data() + 1052 + i * block;
            const std::uint32_t a = ip(0x0A000101 + std::uint32_t(i));
            std::memcpy(r + 4, &a, 4);
            r[8] = char(destination);
            r[(version == 10 ? 44 : 54) + 4] = 1; // a unit band
            std::memcpy(r + (version == 10 ? 50 : 60), "Old receiver", 12);
            for (int k = 0; k < 2; ++k) {
                char* c = r + part + k * ch;
                // An old file has six pages, and only the one at index 2 gets a row, 5 or 6. After
                // the reading this row is expected on page 3: the old pages move up by one, and
                // page 0 is filled with the channels in order. That is why seven pages are
                // expected from six.
                for (int p = 0; p < 6; ++p)
                    putInt32(b, int(c - b.data()) + 8 + 4 * p, p == 2 ? 5 + k : -1);
                // The group, expected back as channelStatus.group.
                c[67] = 3;
                std::memset(c + 100, ' ', 16);
                c[124] = 0x05;
                c[125] = 0x40;
            }
            if (version == 11)
                r[block - 1] = 1;
        }
        char* u = b.data() + 1052 + 2 * block;
        u[0] = 1;
        const std::uint32_t unitAddress = ip(0x0A000201);
        std::memcpy(u + 4, &unitAddress, 4);
        EXPECT_EQ(b.size(), version == 10 ? 2252 : 3986);
        chosen = path(version == 10 ? "old10.vev" : "old11.VEV");
        ASSERT_TRUE(writeBytes(chosen, b));

        viewer()->boundRows.clear();
        f.OnCommand(CMainFrame::kCmdFileOpen);
        waitForRead();
        EXPECT_EQ(f.settingFiles().settingFileVersion(), version);
        // The omitted second receiver is gone again.
        ASSERT_EQ(g_receiverCount, 1);
        EXPECT_EQ(g_remoteUnitCount, 1);
        EXPECT_EQ(g_statusPageCount, 7);
        const ReceiverRecord* r = data().Devices().FindReceiver(ip(0x0A000101));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->modelCode, kModelDezM07C);
        // Receivers from a version 10 file start with their link marked as lost, those from
        // version 11 do not.
        EXPECT_EQ(f.devices().GetSocketManager()->FindReceiverSocket(r->address)->state.linkLost, version == 10);
        for (int k = 0; k < 2; ++k) {
            const ChannelRecord& c = channel(*r, k);
            EXPECT_STREQ(c.transmitterType.typeFileName, g_defaultTransmitterType);
            EXPECT_EQ(c.channelStatus.group, 3);
            EXPECT_EQ(c.pageRows[3], 5 + k);
            EXPECT_EQ(c.pageRows[0], k);
            EXPECT_EQ(QByteArray(c.transmitterSettings.transmitterName, 7),
                      version == 10 ? QByteArray("NO DATA") : QByteArray(7, ' '));
        }
    }
    // Save with an old file open asks for a new ".rid2".
    chosen = path("converted.rid2");
    // An old file is not written back in its own format. Save behaves like Save As here, and after
    // it the program works with version 20.
    f.OnCommand(CMainFrame::kCmdFileSave);
    EXPECT_EQ(dialogTitles.last(), QStringLiteral("Save as a setting file"));
    EXPECT_EQ(f.settingFiles().settingFileVersion(), 20);
    EXPECT_EQ(fileBytes(chosen).left(4), QByteArray("RID2"));
}

// A real save comes first, so that the program has a current file; then its folder is removed.
// Closing compares with that file, cannot read it, asks, tries to save and fails, and the window
// must stay open with the configuration in it.
TEST_F(SettingFileTest, AFailedSaveIsReportedAndKeepsTheProgramOpen)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    chosen = path("gone/show.rid2");
    f.OnCommand(CMainFrame::kCmdFileSaveAs);
    ASSERT_TRUE(QFile::exists(chosen));

    // The file's folder disappears: the comparison counts as changed, Save fails.
    QDir(path("gone")).removeRecursively();
    box = [](QDialog&) { return 1; };
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.lifecycle().IsDestroyed());
    EXPECT_EQ(shown(QStringLiteral("Original Setting file open error")), 1);
    EXPECT_EQ(saveQuestions(), 1);
    // The failure comes after the comparison error and the question, so it is the last box.
    const QString failure = script->messages().back().text;
    expectSaveFailure(failure, QStringLiteral("File Open Error"), chosen, QStringLiteral("No such file or directory"));

    // Save on its own reports the same.
    f.OnCommand(CMainFrame::kCmdFileSave);
    // One from the attempt to close and one from this Save, both with the same text.
    EXPECT_EQ(shown(failure), 2);
}

// An omit entry is added after a good save, so that the second save has something new to write.
// When it fails, the earlier file must still have its old bytes, no other file may be left beside
// it and the title must not change.
TEST_F(SettingFileTest, ASaveOnAFullDiskOrAReadOnlyFolderKeepsTheOldFileWhole)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        chosen = disk.path(QStringLiteral("show.rid2"));
        f.OnCommand(CMainFrame::kCmdFileSaveAs);
        const QByteArray before = fileBytes(chosen);
        ASSERT_EQ(before.left(4), QByteArray("RID2"));
        const QString title = f.windowTitle();

        g_omitIps[0] = ip(0x0A0000FE);
        g_omitIpCount = 1;
        ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());
        const std::size_t shownBefore = script->messages().size();
        f.OnCommand(CMainFrame::kCmdFileSave);
        ASSERT_EQ(script->messages().size(), shownBefore + 1);
        // Only the full disk has a fixed reason here; for the read-only folder it is enough that
        // some reason is given.
        expectSaveFailure(script->messages().back().text, QStringLiteral("File Open Error"), chosen,
                          full ? QStringLiteral("No space left on device") : QString());
        EXPECT_EQ(fileBytes(chosen), before);
        EXPECT_TRUE(disk.strayFiles({QStringLiteral("show.rid2")}).isEmpty());
        EXPECT_EQ(f.windowTitle(), title);
        // The next pass must begin with the same configuration, without the omit entry.
        g_omitIpCount = 0;
        // The next save goes elsewhere: the disk goes with this pass.
        chosen = path("elsewhere.rid2");
        f.OnCommand(CMainFrame::kCmdFileSaveAs);
    }
}

// Files are cut at different places, and each must be refused with one box while the loaded
// configuration stays as it is. The check on the length therefore has to come before the first
// change, not during the reading.
TEST_F(SettingFileTest, ACutEmptyOrHugeFileIsRefusedBeforeAnythingChanges)
{
    CMainFrame& f = shippedFrame();
    buildFullConfiguration();
    const QByteArray good = written();
    chosen = path("loaded.rid2");
    f.OnCommand(CMainFrame::kCmdFileSaveAs);
    const QString title = f.windowTitle();
    const int receivers = g_receiverCount;
    const QString tooLarge = QStringLiteral("The selected file is larger than a settings file can be.");

    QByteArray oldFile(1052, '\0'); // an old file of no receivers is exactly its fixed part
    std::memcpy(oldFile.data(), "Dezodazizevedar", 15);
    // The new format is cut after its header, inside the first receiver, halfway and one byte
    // before its end. The old one stops at 28, right after the counts, and at 1051, one byte short
    // of the fixed part; the last case has the whole fixed part but counts a receiver that does
    // not follow.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty.rid2", QByteArray(), kFormatDiffers},
        {"header.rid2", good.left(64), kFormatDiffers},
        {"receiver.rid2", good.left(64 + 300), kFormatDiffers},
        {"half.rid2", good.left(good.size() / 2), kFormatDiffers},
        {"last.rid2", good.left(good.size() - 1), kFormatDiffers},
        {"counts.vev", oldFile.left(28), kFormatDiffers},
        {"fixed.vev", oldFile.left(1051), kFormatDiffers},
        {"receivers.vev", [&] { QByteArray b = oldFile; putInt32(b, 16, 1); return b; }(), kFormatDiffers},
    };
    // Shared by all the refusals. Beyond the single box and the missing question, the
    // configuration is written out again and compared with the start, so a change in a page name
    // or a trace would be noticed as well as a lost receiver.
    const auto refused = [&](const QString& expected) {
        const std::size_t before = script->messages().size();
        f.OnCommand(CMainFrame::kCmdFileOpen);
        ASSERT_EQ(script->messages().size(), before + 1);
        EXPECT_EQ(script->messages().back().text, expected);
        EXPECT_EQ(saveQuestions(), 0);
        EXPECT_EQ(g_receiverCount, receivers);
        EXPECT_EQ(written(), good);
        EXPECT_EQ(f.windowTitle(), title);
        EXPECT_EQ(f.settingFiles().SettingFileName(), QStringLiteral("loaded.rid2"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = path(c.name);
        ASSERT_TRUE(writeBytes(chosen, c.bytes));
        refused(c.message);
    }
    // A named pipe and a sparse file of 1 GB, of either kind, are refused
    // unread; a folder cannot be opened.
    for (const char* name : {"hostile.rid2", "hostile.vev"}) {
        SCOPED_TRACE(name);
        chosen = path(name);
        // The helper calls back once for each file it prepares, the pipe first. The flag picks the
        // message for that first call and then switches to the size message for the sparse file.
        bool pipe = true;
        expectHostileFilesRefused(chosen, good.left(64), [&] {
            refused(pipe ? QStringLiteral("File Open Error") : tooLarge);
            pipe = false;
        });
    }
    QDir(dir.path()).mkdir(QStringLiteral("folder.rid2"));
    chosen = path("folder.rid2");
    refused(QStringLiteral("File Open Error"));
    // The whole file still opens.
    chosen = path("loaded.rid2");
    ASSERT_EQ(fileBytes(chosen), good);
}

// One unsaved omit entry is enough to bring the question up. Cancel returns false and leaves the
// file alone; Save writes it, after which the comparison finds no difference.
TEST_F(SettingFileTest, TheSaveQuestionFramesShortNamesAndSaveKeepsThePreviousFileOtherwise)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    chosen = path("a.rid2");
    f.OnCommand(CMainFrame::kCmdFileSaveAs);
    const QByteArray before = fileBytes(chosen);
    g_omitIps[0] = ip(0x0A0000FE);
    g_omitIpCount = 1;

    box = [](QDialog&) { return 2; }; // Cancel
    EXPECT_FALSE(f.settingFiles().QuerySaveSettingFile());
    // A short name such as "a.rid2" gets eight blanks on each side of the sentence.
    const QString framed = QString(8, QLatin1Char(' ')) + QStringLiteral("Do you want to save changes to \"a.rid2\"?")
                           + QString(8, QLatin1Char(' '));
    EXPECT_EQ(script->messages().back().text, framed);
    EXPECT_EQ(script->messages().back().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
    EXPECT_EQ(fileBytes(chosen), before);

    box = [](QDialog&) { return 1; }; // Save
    EXPECT_TRUE(f.settingFiles().QuerySaveSettingFile());
    EXPECT_NE(fileBytes(chosen), before);
    EXPECT_TRUE(f.settingFiles().OnCompareSettingFile());
}

// The same command runs twice, first cancelled and then with "Don't save". Only the second may
// empty the records, the address list and the sockets and tell form 1521 to clear, so that message
// is expected exactly once.
TEST_F(SettingFileTest, NewEmptiesTheConfigurationAfterTheQuestion)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    box = [](QDialog&) { return 2; };
    f.OnCommand(CMainFrame::kCmdFileNew);
    EXPECT_EQ(g_receiverCount, 1);
    box = [](QDialog&) { return 0; }; // Don't save
    f.OnCommand(CMainFrame::kCmdFileNew);
    EXPECT_EQ(g_receiverCount, 0);
    EXPECT_TRUE(data().Devices().Receivers().empty());
    EXPECT_TRUE(f.devices().GetSocketManager()->ReceiverSockets().empty());
    EXPECT_EQ(form(1521)->count(WM_RECORDER_CLEAR_ALL), 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dezodazizevedar"));
    // Online, New, Open and Save are refused.
    g_online = 1;
    for (int id : {CMainFrame::kCmdFileNew, CMainFrame::kCmdFileOpen, CMainFrame::kCmdFileSave})
        EXPECT_FALSE(f.settingFiles().IsFileCommandEnabled(id));
    g_online = 0;
}

} // namespace

namespace {

// The largest configuration the format takes: 41 receivers with two channels each are 82 rows on a
// page, and 17 pages make 1394 rows.
TEST_F(SettingFileTest, ReadingSeventeenFullPagesReportsEveryBoundRow)
{
    CMainFrame& f = shippedFrame();
    // One counter per page, so each page is filled without gaps from row 0 to row 81.
    int row[kMaxStatusPages] = {};
    for (std::uint32_t i = 0; i < 41; ++i) {
        ReceiverRecord& r = addReceiver(0x0A000100 + i, kModelDezM07C);
        for (int k = 0; k < 2; ++k)
            for (int p = 0; p < kMaxStatusPages; ++p)
                channel(r, k).pageRows[p] = row[p]++;
    }
    g_statusPageCount = kMaxStatusPages;
    ASSERT_TRUE(writeBytes(path("full.rid2"), written()));
    auto* progress = dynamic_cast<PlaceholderProgressWindow*>(f.SettingChangeProgress());
    // Reports made before this opening would spoil the count and the order checked below.
    progress->reports.clear();

    f.settingFiles().OpenSettingFile(path("full.rid2"));
    waitForRead();
    EXPECT_EQ(viewer()->boundRows.size(), 17u * 82u);
    std::vector<int> pages;
    for (const auto& r : progress->reports)
        if (r.percent >= 5 && r.percent <= 80 && !r.finished)
            pages.push_back(r.percent);
    // One report per bound row, from 5 % to 80 %, never going back.
    ASSERT_EQ(pages.size(), 17u * 82u + 2u);
    EXPECT_EQ(pages.front(), 5);
    EXPECT_EQ(pages.back(), 80);
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    // There are 76 whole percentages from 5 to 80. At least 70 of them must occur, so a bar that
    // jumps in a few large steps would fail although its values still rise.
    EXPECT_GE(std::set<int>(pages.begin(), pages.end()).size(), 70u);
    EXPECT_TRUE(progress->reports.back().finished);
}

} // namespace

namespace {

// The save is refused first and accepted second, so the file's absence after the first pass means
// something. In both passes the analyzer is paused once and resumed once.
TEST_F(SettingFileTest, OnlineSaveAsAsksAboutIndefiniteTransmittersAndResumesTheScanEitherWay)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C); // its transmitters were never read
    // The analyzer has to be on screen before its window can be looked up and its pauses recorded.
    f.panes().ShowPane(pane::SpectrumAnalyzer);
    auto* analyzer = dynamic_cast<PlaceholderSpectrumAnalyzer*>(f.paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    g_online = 1;
    const QString question = QStringLiteral("The transmitter's settings have an indefinite.\nThis settings are saved "
                                            "as a default value of RUV-F07.\nDo you want to save?");
    chosen = path("online.rid2");
    for (int answerCode : {2, 1}) {
        SCOPED_TRACE(answerCode);
        box = [answerCode](QDialog&) { return answerCode; };
        f.OnCommand(CMainFrame::kCmdFileSaveAs);
        EXPECT_EQ(script->messages().back().text, question);
        EXPECT_EQ(QFile::exists(chosen), answerCode == 1);
    }
    EXPECT_EQ(analyzer->pauses, (std::vector<bool>{true, false, true, false}));
    g_online = 0;
}

} // namespace

namespace {

// The ways to back out come first: Cancel, Save with a cancelled file dialog, and Save to a folder
// that does not exist. Each must return false and keep the configuration. Then "Don't save"
// empties it.
TEST_F(SettingFileTest, ResetAsksForANewFileAndEmptiesOnlyWhenNotCancelled)
{
    CMainFrame& f = shippedFrame();
    addReceiver(0x0A000001, kModelDezM07C);
    g_omitIps[0] = ip(0x0A0000FE);
    g_omitIpCount = 1;
    const QString question = QStringLiteral("Do you want to save current settings as a new file ?");

    // Cancel, and Save with a cancelled dialog, change nothing.
    box = [](QDialog&) { return 2; };
    EXPECT_FALSE(f.settingFiles().ResetToNewSettingFile());
    EXPECT_EQ(script->messages().back().text, question);
    EXPECT_EQ(script->messages().back().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
    box = [](QDialog&) { return 1; };
    chosen.clear();
    EXPECT_FALSE(f.settingFiles().ResetToNewSettingFile());
    EXPECT_EQ(dialogTitles.last(), QStringLiteral("Save as a setting file"));
    // A file that cannot be created.
    chosen = path("missing/folder/new.rid2");
    EXPECT_FALSE(f.settingFiles().ResetToNewSettingFile());
    expectSaveFailure(script->messages().back().text, QStringLiteral("File Open Error"), chosen,
                      QStringLiteral("No such file or directory"));
    EXPECT_EQ(g_receiverCount, 1);
    EXPECT_EQ(g_omitIpCount, 1);
    // None of the three attempts may have touched the status pages.
    EXPECT_EQ(viewer()->count(WM_ADD_STATUS_PAGE), 0);

    // Don't save: an empty configuration with seven pages.
    box = [](QDialog&) { return 0; };
    g_statusPageCount = 9;
    EXPECT_TRUE(f.settingFiles().ResetToNewSettingFile());
    EXPECT_EQ(g_receiverCount, 0);
    EXPECT_EQ(g_omitIpCount, 0);
    EXPECT_TRUE(data().Devices().Receivers().empty());
    EXPECT_TRUE(f.devices().GetSocketManager()->ReceiverSockets().empty());
    ASSERT_EQ(viewer()->count(WM_ADD_STATUS_PAGE), 1);
    // The viewer is told the new number of pages, down from the nine set above to the seven of an
    // empty configuration.
    EXPECT_EQ(viewer()->last(WM_ADD_STATUS_PAGE)->wParam, 7u);
    EXPECT_EQ(g_statusPageCount, 7);
    EXPECT_EQ(viewer()->count(WM_DISPLAY_SETTING_RELOAD), 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dezodazizevedar"));

    // Nothing to lose now: no question.
    const std::size_t shownBefore = script->messages().size();
    // The configuration is already empty, so the call succeeds at once and shows no box.
    EXPECT_TRUE(f.settingFiles().ResetToNewSettingFile());
    EXPECT_EQ(script->messages().size(), shownBefore);
}

} // namespace
