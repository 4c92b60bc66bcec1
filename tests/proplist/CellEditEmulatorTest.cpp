// Cell edits end to end: a cell changed in the grid reaches the emulated
// device as the right request with the right bytes, and the reply marks the
// cell it was sent for.
#include "PropertyListFixture.h"

#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include "devsim/Layout.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/SocketMessages.h"
#include "model/NotAppliedMarks.h"
#include "platform/ModalSeam.h"
#include "proplist/ReceiverStepDialog.h"
#include "proplist/SetPwdForm.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"

#include <algorithm>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace proptest;
namespace L = devsim::layout;
using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

namespace {

// Each emulated device listens on a loopback address of its own. The tests give these constants to
// the emulator as they are, but pass them through net() for records and sockets, so the two forms
// must not be mixed.
constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kRx2 = ipv4(127, 0, 0, 3);
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 9);

using Requests = std::vector<std::string>;

// Runs the real form, link and socket windows against an emulator on loopback. A test adds its
// devices, calls start(), connects each receiver, makes the form and binds rows. It then edits a
// cell and compares the emulator's log, the records and the cell's mark. Dialogs are answered by
// the script, so no edit stops for an operator.
class CellEditTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        // Wide: the tests name every request sent, and a reply a loaded
        // machine delays must not be asked for again.
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        // One retry still lets the link repeat a request, so a test that names the requests in
        // order goes through distinctRequests() unless the repeats themselves matter.
        g_retryCount = 1;
        g_statusInterval = 20;
        // The text is recorded before an answer is chosen, so `asked` also holds dialogs that
        // answerDialog handles. Without answerDialog, a dialog whose icon property is 32 gets
        // `answer` and others get 1; setting `answer` to 2 therefore refuses questions but still
        // acknowledges plain messages.
        script.emplace([this](QDialog& d) {
            const QString text = d.property("dezText").toString();
            asked << text;
            if (answerDialog)
                return answerDialog(d);
            return d.property("dezIcon").toInt() == 32 ? answer : 1;
        });
    }
    void TearDown() override
    {
        // Users go before what they use: the form sends through the socket windows, and these talk
        // to the emulator. The dialog script outlasts all three, so a dialog opened while they go
        // down would still get an answer.
        form.reset();
        frame.sockets.RemoveAllReceiverSockets();
        frame.sockets.RemoveAllZqSockets();
        emu.stop();
        script.reset();
        PropertyListTest::TearDown();
    }
    void start()
    {
        // A failed ASSERT leaves only start(), not the test that called it. The test would then
        // carry on offline, since setOnline() is not reached.
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
        setOnline(true);
    }
    // Registered with a socket window that has passed its checks and read once.
    ReceiverRecord& connect(std::uint32_t host, std::uint8_t model, const char* version = "1.20    ")
    {
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(host), g_nextChannelId);
        rx->modelCode = model;
        // Eight bytes are copied whatever the text's length, so a version must be padded with
        // blanks to at least eight characters, as in "1.10    ". A shorter literal would be read
        // past its end.
        std::memcpy(rx->version, version, 8);
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, net(host));
        socket->SetLinkLost(false);
        // The frame's socket list takes ownership, so from here the window is reached through the
        // returned pointer and the local unique_ptr is empty.
        CMMSocket* s = frame.sockets.AddReceiverSocket(std::move(socket));
        s->ConfirmCustomSetting();
        poll(host, 2); // the first status after a connect reads the unit only
        // The transmitters' type files, as the connect's information read leaves them.
        for (int i = 0; i < 2; ++i)
            definitions->ReadRuvFile(*frame.data.Devices().FindChannel(rx->channelIds[i]));
        return *rx;
    }
    // Polls the receiver until `more` statuses came.
    void poll(std::uint32_t host, std::size_t more)
    {
        // The baseline is taken before polling starts, so statuses left from an earlier poll do
        // not count. With 2 in the log and `more` at 1, the wait ends at 3. More may arrive before
        // polling is switched off, hence the test for at least that many.
        const std::size_t seen = emu.frames(host, cmd::Status).size();
        CMMSocket* s = frame.sockets.FindReceiverSocket(net(host));
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        EXPECT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= seen + more; }));
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 0);
        platform::pumpMessages(); // what the last replies posted
        // A poll sent before the stop is in the log once the emulator has read everything.
        EXPECT_TRUE(waitFor([&] { return emu.drained(); }));
    }
    // Both transmitters linked over the air and on MIC, so that their cells take edits.
    void linkTransmitters(std::uint32_t host)
    {
        // The receiver must have been added to the emulator already, as device() dereferences what
        // it finds. The lock covers both channels, so a running emulator cannot be caught between
        // the link flag and the input level.
        devsim::ReceiverModel& d = device(host);
        std::lock_guard lock(d.mutex());
        for (int i = 0; i < 2; ++i) {
            d.setTransmitterLink(i, true);
            d.channels[std::size_t(i)].tx[L::tx::InputLevel] = 0x10;
        }
    }
    // The cast is unchecked: the address must be that of an emulated receiver, not of the base
    // unit.
    devsim::ReceiverModel& device(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    // "S19", "G16/2": every request the device received since `from`.
    Requests requests(std::uint32_t host, std::size_t from = 0)
    {
        Requests out;
        const auto frames = emu.frames(host);
        for (std::size_t i = from; i < frames.size(); ++i) {
            const devsim::Bytes& b = frames[i].bytes;
            // The socket window's own channel reads after a status are not the list's.
            if (b.size() < kPacketOverhead || (b[3] == 0 && b[4] == cmd::ChannelRead))
                continue;
            // Byte 3 is 1 for a set and byte 4 is the command; byte 2 is the channel, with 0 for
            // the unit. A frame with 2, 0 and 16 in bytes 2 to 4 becomes "G16/2", and one with 0,
            // 1 and 19 becomes "S19".
            std::string s = (b[3] == 1 ? "S" : "G") + std::to_string(b[4]);
            if (b[2] != 0)
                s += "/" + std::to_string(b[2]);
            out.push_back(s);
        }
        return out;
    }
    // As requests(), with a try repeated at once counted once: the link sends a
    // request again after 500 ms without a reply, which a loaded machine can cause.
    Requests distinctRequests(std::uint32_t host, std::size_t from = 0)
    {
        Requests out = requests(host, from);
        // std::unique joins neighbours only: G16, G16, S27 becomes G16, S27, while G16, S27, G16
        // stays as it is. The result shows the order of requests but cannot prove that one was
        // sent just once; for that, count emu.frames() or use requests().
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    devsim::Bytes payloadOf(std::uint32_t host, std::uint8_t command)
    {
        // The latest frame of the command counts, so a caller that sends the same command twice
        // must first wait for the second one. The header and the last two bytes are cut off. An
        // empty result means that the command never came.
        const auto frames = emu.frames(host, command);
        if (frames.empty())
            return {};
        const devsim::Bytes& b = frames.back().bytes;
        return devsim::Bytes(b.begin() + kPacketHeaderSize, b.end() - 2);
    }
    // Reads the cell's failed flag, not its colours.
    bool yellow(int row, int column) { return grid().GetCell(row, column)->failed != 0; }
    // The operator picks the next entry of a drop-down cell.
    void chooseNext(int row, int column)
    {
        // Goes through the real mouse and keyboard path, so it also proves that the cell is
        // enabled and opens a drop-down. Down alone commits the choice: no Enter follows, and
        // offline the record has changed by the time this returns.
        QRect rect;
        grid().GetCellRect(row, column, &rect);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rect.center());
        CXComboBox* combo = grid().editors().shownComboBox();
        ASSERT_NE(combo, nullptr) << row << "/" << column << " enabled " << enabled(row, column) << " selected "
                                  << grid().GetSelectedCount() << " cur " << grid().selection().GetCurrentRow() << "/"
                                  << grid().selection().GetCurrentColumn() << " text "
                                  << text(row, column).toStdString() << " edit "
                                  << (grid().editors().shownEditBox() != nullptr);
        QTest::keyClick(combo, Qt::Key_Down);
    }
    void type(int row, int column, const QString& text)
    {
        QRect rect;
        grid().GetCellRect(row, column, &rect);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rect.center());
        CXEditBox* box = grid().editors().shownEditBox();
        ASSERT_NE(box, nullptr) << row << "/" << column;
        box->clear();
        QTest::keyClicks(box, text);
        // Return closes and destroys the editor, so the guard has to be set before the key is
        // sent. Waiting until it is null keeps the next click from finding the old box still
        // shown.
        QPointer<CXEditBox> guard(box);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
    }
    int spin(int row, int column, int value, const QString& text)
    {
        // Calls the edit handler directly instead of working a spin editor on screen. The number
        // and its text are passed separately, so a caller must keep the two in step.
        return form->edits().OnSpinChange({.kind = CellEditorKind::Spin, .row = row, .column = column, .value = value,
                                   .text = text},
                                  true);
    }
    // Waits until the form no longer counts a cell change as under way. A request in the
    // emulator's log shows only that the device has it; the reply may still be on its way, so
    // tests wait for the frame first and then for this.
    bool settled() { return waitFor([&] { return !form->CellChangeBusy(); }); }

    devsim::NetEmulator emu;
    std::optional<platform::ModalSeam::Script> script;
    // When set, decides the result of each dialog and `answer` is ignored. It has to return the
    // dialog's result code, and may run the dialog for real.
    std::function<int(QDialog&)> answerDialog;
    // 1 accepts and 2 answers No. It can be changed between two edits of one test.
    int answer = 1;
    QStringList asked;
};

} // namespace

// Takes three kinds of editor through to the wire: a drop-down, a text box and a spin value. The
// two receivers differ in model because the last column is tried on the second one.
TEST_F(CellEditTest, ReceiverEditsSendTheirCommand)
{
    emu.addReceiver(kRx, kModelDezH07CK);
    emu.addReceiver(kRx2, kModelDezM08C);
    start();
    ReceiverRecord& h07 = connect(kRx, kModelDezH07CK);
    connect(kRx2, kModelDezM08C);
    makeForm();
    // The arguments are the record, the index of its channel and the grid row. Rows 0 and 1 here
    // show the first channel of two different receivers.
    bind(h07, 0, 0);
    bind(*frame.data.Devices().FindReceiver(net(kRx2)), 0, 1);

    // "5dB" on a portable receiver: both attenuators, one S19 to the unit.
    ASSERT_EQ(text(0, 19), "0dB");
    // Connecting has already filled the log with status reads. Starting from its present end
    // leaves only what the edit causes.
    std::size_t from = emu.frames(kRx).size();
    chooseNext(0, 19);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx).size() > from; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(distinctRequests(kRx, from), Requests{"S19"});
    EXPECT_EQ(payloadOf(kRx, cmd::AntAtt), (devsim::Bytes{1, 1}));
    EXPECT_EQ(h07.receiverBlock.antAttA, 1);
    EXPECT_EQ(h07.receiverBlock.antAttB, 1);
    EXPECT_EQ(text(0, 19), "5dB");
    EXPECT_FALSE(yellow(0, 19));

    // A 20-character name: its first 16 bytes; an empty one shows the address.
    from = emu.frames(kRx).size();
    type(0, 16, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx).size() > from; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(distinctRequests(kRx, from), Requests{"S22"});
    const devsim::Bytes name = payloadOf(kRx, cmd::ReceiverName);
    EXPECT_EQ(std::string(name.begin(), name.end()), "ABCDEFGHIJKLMNOP");
    from = emu.frames(kRx).size();
    type(0, 16, QString());
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx).size() > from; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(text(0, 16), "<127.0.0.2>");
    // The address is shown in the grid only. What goes to the device for an empty name is sixteen
    // zero bytes, not the text in the cell.
    EXPECT_EQ(payloadOf(kRx, cmd::ReceiverName), devsim::Bytes(16, 0));

    // UNBAL Out ATT is sent in steps of 3 dB.
    for (const auto& [dB, stored] : {std::pair{21, 7}, std::pair{20, 6}}) {
        // Counted anew in each round, since in the second round the log already holds this command
        // and a test for "not empty" would pass before the new value arrived.
        const std::size_t sent = emu.frames(kRx2, cmd::UnbalOutAtt).size();
        spin(1, 32, dB, QStringLiteral("%1dB").arg(dB));
        ASSERT_TRUE(waitFor([&] { return emu.frames(kRx2, cmd::UnbalOutAtt).size() > sent; }));
        // The division drops the remainder: 21 / 3 is sent as 7, and 20 / 3 as 6, which stands for
        // 18 dB.
        EXPECT_EQ(payloadOf(kRx2, cmd::UnbalOutAtt), devsim::Bytes{std::uint8_t(stored)}) << dB;
    }
}

// The reply marks the cell its request was sent for; a failure turns it
// yellow, a later success back, and a transmitter command's reply alone
// changes nothing.
TEST_F(CellEditTest, RepliesMarkTheirOwnCell)
{
    // Edits two rows at once so that a reply credited to the wrong cell would show, then checks
    // that a transmitter command is judged by other means than its reply.
    emu.addReceiver(kRx, kModelDezM08C);
    linkTransmitters(kRx);
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08C);
    TransmitterTypeBlock& type = channel(rx, 0).transmitterType;
    type.rfPowerEntries = {0x1001, 0x200A, 0x4032};
    // The count has to go with the entries above. The drop-down needs more than one power for
    // chooseNext() to have somewhere to move.
    type.rfPowerCount = 3;
    makeForm();
    bind(rx, 0, 0);
    bind(rx, 1, 1);

    // Two requests in flight; the first fails.
    device(kRx).injectCommandFault(cmd::BalOutLevel, devsim::ReplyFault::Refuse);
    chooseNext(0, 31);
    chooseNext(1, 33);
    ASSERT_TRUE(waitFor([&] { return yellow(0, 31); }));
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, cmd::GroundLift).size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return !form->CellChangeBusy(); }));
    // Checked only after the busy state has ended. Before that the second reply might still be
    // out, and an unmarked cell would prove nothing.
    EXPECT_FALSE(yellow(1, 33));

    // The injected refusal was used up by the first request, so the same command now succeeds and
    // its reply takes the mark away.
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 31, .text = "MIC"});
    ASSERT_TRUE(waitFor([&] { return !yellow(0, 31); }));

    // RF power: refused by the receiver, yet judged by the confirmation only.
    device(kRx).injectCommandFault(cmd::TxRfPower, devsim::ReplyFault::Refuse);
    // Counts the requests in the device's log, to tell when the new one has arrived.
    const std::size_t replies = emu.frames(kRx, cmd::TxRfPower).size();
    chooseNext(0, 38);
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, cmd::TxRfPower).size() > replies; }));
    // All three must be over: the request's reply, the row's sequence and the confirmation that
    // follows. Looking at the cell earlier could miss a mark that a later stage sets.
    ASSERT_TRUE(waitFor([&] {
        return !form->CellChangeBusy() && !form->sequences().RowSequenceRunning(0) && !form->edits().ConfirmationPending();
    }));
    EXPECT_FALSE(yellow(0, 38));
}

// Without a socket window the request fails at once: the cell is marked and
// the refresh is not held off.
TEST_F(CellEditTest, DeviceWithoutSocketWindowFailsAtOnce)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    setOnline(true);
    makeForm();
    bind(rx, 0, 0);
    // The receiver's record stays, so the row is still bound and editable while online; only the
    // way to the device is gone.
    frame.sockets.RemoveReceiverSocket(address(5));
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 33, .text = "LIFT"});
    // Checked with no wait: with nothing to send through, no reply will ever come, so the mark has
    // to be set inside the call. If the busy state stayed on, nothing would end it.
    EXPECT_TRUE(yellow(0, 33));
    EXPECT_FALSE(form->CellChangeBusy());
}

TEST_F(CellEditTest, BaseUnitColumnGoesToTheBaseUnitAndRefreshesItsRows)
{
    emu.addBaseUnit(kZq, {kRx, kRx2, 0});
    start();
    ReceiverRecord& a = connect(kRx, kModelDezH07CK);
    ReceiverRecord& b = connect(kRx2, kModelDezH07CK);
    BaseUnitRecord* bu = frame.data.Devices().RegisterBaseUnit(net(kZq));
    // The record's slots are filled to match the emulated unit: two receivers and an empty third.
    // These addresses tie both rows to one base unit, which is why an edit in row 0 must also show
    // in row 1.
    bu->slotAddresses[0] = net(kRx);
    bu->slotAddresses[1] = net(kRx2);
    bu->slotUsed[0] = bu->slotUsed[1] = 1;
    // Set up by hand because connect() handles receivers only. The base unit has its own socket
    // list and is not polled here.
    auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, net(kZq));
    socket->SetLinkLost(false);
    frame.sockets.AddZqSocket(std::move(socket));
    makeForm();
    bind(a, 0, 0);
    bind(b, 1, 1);
    ASSERT_EQ(text(1, 6), "0dB");

    chooseNext(0, 6);
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kZq, cmd::zq::AntAtt).empty(); }));
    const auto frames = emu.frames(kZq, cmd::zq::AntAtt);
    // One request is expected although two rows show the value: the setting belongs to the base
    // unit, not to each receiver.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes[2], 0); // the unit
    EXPECT_EQ(frames[0].bytes[3], 1); // a set
    // The base unit's command number is looked for in the receiver's log, to catch a request sent
    // to the row's own device instead.
    EXPECT_TRUE(emu.frames(kRx, cmd::zq::AntAtt).empty());
    EXPECT_EQ(bu->baseUnitBlock.antAttB, 1);
    EXPECT_EQ(text(1, 6), "5dB"); // the other slot's row shows it too
}

TEST_F(CellEditTest, AttAboveTheTransmitterMaximumStoresTheMaximum)
{
    emu.addReceiver(kRx, kModelDezM08C);
    linkTransmitters(kRx);
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08C);
    // The limit is part of the channel's record, which exists only once connect() has registered
    // the receiver.
    channel(rx, 0).transmitterType.attMax = 48;
    makeForm();
    bind(rx, 0, 0);
    spin(0, 40, 60, QStringLiteral("60dB"));
    // The value is cut before it is stored or sent: 60 against a maximum of 48 gives 48 in the
    // record, in the cell and in the payload.
    EXPECT_EQ(channel(rx, 0).transmitterSettings.att, 48);
    EXPECT_EQ(text(0, 40), "48dB");
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kRx, cmd::TxAtt).empty(); }));
    EXPECT_EQ(payloadOf(kRx, cmd::TxAtt), devsim::Bytes{48});
}

TEST_F(CellEditTest, OfflineUnmutingOnlyChangesTheRecords)
{
    // The test never goes online, so the edit has to do its whole work within the call and the
    // checks need no waiting.
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    channel(rx, 0).channelStatus.afOutput = 0;
    makeForm();
    bind(rx, 0, 0);
    ASSERT_EQ(text(0, 34), "MUTING");
    // Down moves from MUTING, stored as 0, to UNMUTING, stored as 255. The form's own copy of the
    // row has to follow the record, or the grid would go on showing the old state.
    chooseNext(0, 34);
    EXPECT_EQ(channel(rx, 0).channelStatus.afOutput, 255);
    EXPECT_EQ(form->model().copy(0).afOutput, 255);
    ASSERT_EQ(frame.statusViewer.count(WM_REDRAW_STATUS), 1);
    // The two viewers are told in different ways: this one gets a pointer to the channel record,
    // the simple viewer gets the channel's id, with 0 for no longer muted.
    EXPECT_EQ(frame.statusViewer.of(WM_REDRAW_STATUS)[0].wParam,
              platform::WParam(reinterpret_cast<quintptr>(&channel(rx, 0))));
    const auto mutes = pages.simpleStatusViewer.of(WM_SSV_MUTE_CHANGED);
    ASSERT_EQ(mutes.size(), 1u);
    EXPECT_EQ(mutes[0].wParam, platform::WParam(channel(rx, 0).id));
    EXPECT_EQ(mutes[0].lParam, 0);
    EXPECT_FALSE(form->CellChangeBusy());
}

// The shipped plans code no band block 3: a copy of the region's plan
// whose block "B" carries that code.
void loadPlanWithBlockThree(CDataManager& data, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("ChpDB_Block3.mdb"));
    QFile::copy(platform::programFolder() + QStringLiteral("/ChpDB_Japan.mdb"), path);
    // QFile::copy also copies the permissions, so a read-only program folder would give a
    // read-only plan and the UPDATE below would fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The writing connection goes out of scope with this block, before the second one opens
        // the same file and loads the plan from it.
        platform::DatabaseConnection c;
        c.open(path);
        c.execute(QStringLiteral(
            "UPDATE CHP_format SET BAND_BLOCK_CODE = 3, BAND_BLOCK_NAME = 'B3' WHERE BAND_BLOCK_CODE = 114"));
    }
    platform::DatabaseConnection c;
    c.open(path);
    data.ChannelPlan().LoadChannelPlan(c);
}

TEST_F(CellEditTest, BandBlockAsksBeforeForcingModeOne)
{
    // Has to come before the form is made and the row bound, because the name for code 3 is taken
    // from the form's plan lists below.
    loadPlanWithBlockThree(frame.data, ini);
    emu.addReceiver(kRx, kModelDezM08CK, "1.10");
    {
        std::lock_guard lock(device(kRx).mutex());
        // The second channel is set to MODE2 while the edited row shows the first. The band block
        // belongs to the whole unit, so the question must come even if only the other channel is
        // affected.
        device(kRx).channels[1].status[L::status::CodecMode] = 1; // MODE2
    }
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08CK, "1.10    ");
    makeForm();
    bind(rx, 0, 0);
    const QString three = form->model().planLists().GetBandBlockName(3);
    ASSERT_EQ(form->model().planLists().FindBandBlockCode(three), 3);

    answer = 2;
    std::size_t from = emu.frames(kRx).size();
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 17, .text = three});
    // The call returns while the sequence is still going: the device's status is read first, and
    // the question is asked only once the codec modes are known.
    EXPECT_TRUE(form->sequences().RowSequenceRunning(0));
    // A second edit of the row while it runs is refused, nothing nests.
    EXPECT_EQ(form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 31, .text = "LINE"}), -1);
    ASSERT_TRUE(waitFor([&] { return !form->sequences().RowSequenceRunning(0); }));
    // Leaves time for a band block request that wrongly followed the No to reach the log. Without
    // the pause the next check could pass too early.
    linktest::pumpFor(50);
    EXPECT_EQ(distinctRequests(kRx, from), Requests{"G16"});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Changing to this setting, Codec mode will change to \"Mode 1\". Are you sure?");
    EXPECT_FALSE(form->CellChangeBusy());

    answer = 1;
    from = emu.frames(kRx).size();
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 17, .text = three});
    ASSERT_TRUE(waitFor([&] { return !form->sequences().RowSequenceRunning(0); }));
    // After Yes the list sends the band block only. It adds no codec request of its own.
    EXPECT_EQ(distinctRequests(kRx, from), (Requests{"G16", "S27"}));
    EXPECT_EQ(payloadOf(kRx, cmd::BandBlock), devsim::Bytes{3});
}

TEST_F(CellEditTest, EncryptionPasswordAndSecureKey)
{
    emu.addReceiver(kRx, kModelDezM08CK);
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08CK);
    makeForm();
    bind(rx, 0, 0);

    // The password form is shown rather than executed, so the keys and the click are handled in
    // line and result() already holds the outcome. Other dialogs, such as the question before it,
    // are accepted.
    answerDialog = [](QDialog& d) {
        if (auto* pwd = dynamic_cast<CSetPwdForm*>(&d)) {
            d.show();
            QTest::keyClicks(pwd->Edit(), QStringLiteral("ab12"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
            return d.result();
        }
        return 1;
    };
    std::size_t from = emu.frames(kRx).size();
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 29, .text = "PASSWORD"});
    ASSERT_TRUE(waitFor([&] { return emu.frames(kRx, cmd::EncryptionMode).size() == 1; }));
    // The password goes out before the mode that uses it. Both carry the channel, so the other
    // channel's encryption is left alone.
    EXPECT_EQ(distinctRequests(kRx, from), (Requests{"S34/1", "S33/1"}));
    const devsim::Bytes pwd = payloadOf(kRx, cmd::EncryptionPassword);
    // The typed "ab12" is turned into capitals and filled up with blanks to eight characters.
    EXPECT_EQ(std::string(pwd.begin(), pwd.end()), "AB12    ");
    EXPECT_EQ(asked.value(0), "Are you sure you want to unify the password of selected channels?");

    // The secure-key dialog switches the device itself; the list adds no S33.
    answerDialog = [](QDialog& d) { return dynamic_cast<ReceiverStepDialog*>(&d) ? d.exec() : 1; };
    from = emu.frames(kRx).size();
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 29, .text = "SECURE KEY"});
    const Requests secure = requests(kRx, from);
    ASSERT_FALSE(secure.empty());
    EXPECT_EQ(secure.front(), "G16");
    EXPECT_EQ(std::count(secure.begin(), secure.end(), "S33/1"), 0); // link down: the dialog stops at G16
    EXPECT_FALSE(form->CellChangeBusy());
}


// ---------------------------------------------------------------- codec mode

class CodecChangeTest : public CellEditTest {
protected:
    // `link` decides whether the emulated transmitters are reachable, and thereby which way a
    // codec change is confirmed: by asking the transmitter or by the receiver's status. It has to
    // be settled before connect() reads the device.
    ReceiverRecord& ready(bool link)
    {
        emu.addReceiver(kRx, kModelDezM08CK);
        if (link)
            linkTransmitters(kRx);
        start();
        ReceiverRecord& rx = connect(kRx, kModelDezM08CK);
        makeForm();
        bind(rx, 0, 0);
        return rx;
    }
    void change(const char* mode)
    {
        from = emu.frames(kRx).size();
        form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 30, .text = mode});
        // The limit is wide because the sequence pauses about a second between its polls and may
        // make six of them.
        ASSERT_TRUE(waitFor([&] { return !form->sequences().RowSequenceRunning(0); }, 10000));
    }
    std::size_t from = 0;
};

TEST_F(CodecChangeTest, WithTheLinkTheTransmitterTakesItToo)
{
    ReceiverRecord& rx = ready(true);
    {
        std::lock_guard lock(device(kRx).mutex());
        // The first number is how often the device answers that it is still busy. With 2, the
        // third poll finds the transfer finished, which gives the three G97/1 below.
        device(kRx).channels[0].codecTransfer = {2, 1, 0};
    }
    change("MODE2");
    // The status polls that go on between the second-long waits aside.
    Requests sent = requests(kRx, from);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "G16");
    std::erase(sent, "G16");
    // Uses requests(), not distinctRequests(), because the number of equal polls in a row is the
    // point here. The receiver is set first, then the transmitter, and only then is the transfer
    // polled.
    EXPECT_EQ(sent, (Requests{"S42/1", "S96/1", "G97/1", "G97/1", "G97/1"}));
    EXPECT_EQ(payloadOf(kRx, cmd::CodecMode), devsim::Bytes{1});
    EXPECT_FALSE(yellow(0, 30));
    EXPECT_FALSE(form->CellChangeBusy());
    EXPECT_EQ(asked.value(0).left(44), "Change the receiver's codec mode and send th");

    // A transmitter that stays busy: six polls a second apart, then yellow and marked not applied.
    {
        std::lock_guard lock(device(kRx).mutex());
        // 1000 busy answers far exceed the six polls the sequence makes, so it gives up while the
        // transmitter is still busy.
        device(kRx).channels[0].codecTransfer = {1000, 1, 0};
    }
    change("MODE3");
    sent = requests(kRx, from);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "G97/1"), 6);
    EXPECT_TRUE(yellow(0, 30));
    // Besides the cell, the receiver's marks for channel 1 record the failure under the
    // transmitter's codec mode.
    EXPECT_TRUE(rx.compareMarks[rxmark::channelByte(1, 4)] & rxmark::TxCodecMode);
}

TEST_F(CodecChangeTest, WithoutTheLinkTheStatusConfirmsTheReceiver)
{
    ready(false);
    change("MODE2");
    Requests sent = requests(kRx, from);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "G16");
    // With no transmitter to ask, the sequence ends on a status read. At least three requests are
    // needed: a status, the set and a status again.
    EXPECT_EQ(sent.back(), "G16");
    std::erase(sent, "G16");
    EXPECT_EQ(sent, Requests{"S42/1"});
    EXPECT_FALSE(yellow(0, 30));

    // No is answered: nothing is sent. A status polled after the answer
    // comes behind anything the answer queued; statuses aside, nothing came.
    answer = 2;
    from = emu.frames(kRx).size();
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 30, .text = "MODE1"});
    // Unlike the band block, the codec question is asked within the call, so after a No the
    // sequence is already over on return.
    EXPECT_FALSE(form->sequences().RowSequenceRunning(0));
    poll(kRx, 1);
    sent = requests(kRx, from);
    std::erase(sent, "G16");
    EXPECT_EQ(sent, Requests{});
    EXPECT_FALSE(form->CellChangeBusy());
}

// ---------------------------------------------------------------- transmitter confirmation

class ConfirmationTest : public CellEditTest {
protected:
    // `lag` sets how the emulated transmitter takes a setting: 0 reports it straight away, -1
    // never does. Polling is left on at the end because a confirmation is judged by what later
    // statuses report.
    ReceiverRecord& ready(int lag)
    {
        emu.addReceiver(kRx, kModelDezM08C);
        linkTransmitters(kRx);
        {
            std::lock_guard lock(device(kRx).mutex());
            device(kRx).channels[0].txLag = lag;
        }
        start();
        ReceiverRecord& rx = connect(kRx, kModelDezM08C);
        // High enough for the 6 and 9 dB used below, so neither is cut to the maximum.
        channel(rx, 0).transmitterType.attMax = 30;
        makeForm();
        bind(rx, 0, 0);
        // The statuses go on meanwhile, as online.
        platform::sendMessage(frame.sockets.FindReceiverSocket(net(kRx))->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        return rx;
    }
};

TEST_F(ConfirmationTest, SleepIsConfirmedOnceTheTransmitterReportsNoData)
{
    ReceiverRecord& rx = ready(0);
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 37, .text = "SLEEP"});
    // The confirmation is already pending when the call returns, so the wait below cannot pass
    // merely because it has not begun.
    ASSERT_TRUE(form->edits().ConfirmationPending());
    ASSERT_TRUE(waitFor([&] { return !form->edits().ConfirmationPending(); }, 5000));
    // Exactly one: a setting that the transmitter confirms must not be sent again.
    EXPECT_EQ(emu.frames(kRx, cmd::TxPowerSave).size(), 1u);
    EXPECT_EQ(channel(rx, 0).transmitterSettings.batteryValid, 0);
    EXPECT_FALSE(yellow(0, 37));
    EXPECT_FALSE(form->CellChangeBusy());
}

TEST_F(ConfirmationTest, ASettingNeverTakenIsSentFourTimesThenYellow)
{
    ready(-1);
    form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 37, .text = "SLEEP"});
    ASSERT_TRUE(waitFor([&] { return !form->edits().ConfirmationPending(); }, 15000));
    // The first send and three repeats. The cell turns yellow only after the last has gone
    // unconfirmed, hence the long wait above.
    EXPECT_EQ(emu.frames(kRx, cmd::TxPowerSave).size(), 4u);
    EXPECT_TRUE(yellow(0, 37));
    EXPECT_FALSE(form->CellChangeBusy());
}

TEST_F(ConfirmationTest, TheOperatorsNewSpinValueDropsAPendingConfirmation)
{
    ready(-1);
    const auto sent = [&] { return emu.frames(kRx, cmd::TxAtt).size(); };
    spin(0, 40, 6, QStringLiteral("6dB"));
    // The device has the value and its first re-send.
    ASSERT_TRUE(waitFor([&] { return sent() >= 2; }, 5000));
    spin(0, 40, 9, QStringLiteral("9dB"));
    // The new value starts its own count. If the old count went on, 9 dB would get fewer repeats
    // than a fresh edit, and the pending check for 6 dB could still mark the cell.
    EXPECT_EQ(form->edits().ResendCount(), 0);
    ASSERT_TRUE(waitFor([&] { return sent() >= 4; }, 5000));
    std::vector<int> values;
    for (const devsim::ReceivedFrame& f : emu.frames(kRx, cmd::TxAtt))
        values.push_back(f.bytes[kPacketHeaderSize]);
    // 6 once and re-sent once; 9 from then on.
    values.resize(4);
    // The log may hold further repeats of 9 by now, so only the first four are compared. A 6 after
    // the first 9 would mean that the dropped confirmation was still sending.
    EXPECT_EQ(values, (std::vector<int>{6, 6, 9, 9}));
}

// ---------------------------------------------------------------- load marks, column 0

TEST_F(CellEditTest, LoadMarksColourTheNotAppliedColumns)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    makeForm();
    bind(rx, 0, 0);
    // The marks are written straight into the record, as if a load had left them, and the message
    // makes the form turn them into cell marks. Channels count from 1 in channelByte(), so the row
    // for channel index 0 answers to channelByte(1, 0).
    rx.compareMarks[rxmark::kUnit1] = rxmark::ModelCode | rxmark::ReceiverName | rxmark::BandBlock;
    rx.compareMarks[rxmark::channelByte(1, 0)] = rxmark::BalOutLevel;
    rx.compareMarks[rxmark::channelByte(2, 0)] = rxmark::GroundLift; // CH2 only: not this row's
    platform::sendMessage(form->handle(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    EXPECT_TRUE(yellow(0, 14));
    EXPECT_TRUE(yellow(0, 16));
    EXPECT_FALSE(yellow(0, 17)); // "NO FUNCTION" on this model
    EXPECT_TRUE(yellow(0, 31));
    EXPECT_FALSE(yellow(0, 33));
    EXPECT_FALSE(yellow(0, 19));
}

TEST_F(CellEditTest, ColumnZeroFollowsTheDisplaySetting)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    makeForm();
    // Bound to row 4 so that the number shown is seen to come from the row: column 0 counts from 1
    // and gives "5".
    bind(rx, 0, 4);
    platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0);
    EXPECT_EQ(grid().GetColumnWidth(0), 0);
    platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 1);
    // The last message parameter switches the column: 0 takes its width to nothing, 1 brings it
    // back.
    EXPECT_EQ(grid().GetColumnWidth(0), 27);
    EXPECT_EQ(text(4, 0), "5");
}

// Offline the plan columns reset the channels to the new band's first group
// and channel, and tell the status viewer; nothing is sent.
TEST_F(CellEditTest, OfflineBandBlockResetsBothChannels)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08CK);
    rx.destinationCode = 17;
    rx.receiverBlock.bandBlock = 101;
    makeForm();
    bind(rx, 0, 0);
    ASSERT_TRUE(enabled(0, 17));
    const QString a2 = form->model().planLists().GetBandBlockName(105);
    // Offline, -1 comes back although the change is made, so here the return value does not tell
    // success from refusal; the records have to be checked.
    EXPECT_EQ(form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 17, .text = a2}), -1);
    EXPECT_EQ(rx.receiverBlock.bandBlock, 105);
    ChannelPlanTree& plan = frame.data.ChannelPlan();
    // The expected band, group and channel are looked up in the loaded plan with the same
    // destination and block, so the test does not depend on particular plan contents.
    const int band = plan.GetBandCodeFiltered(17, 0, 105);
    int group = 0, number = 0;
    ASSERT_GE(plan.GetDefaultGroupChannel(17, band, group, number), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(channel(rx, i).channelStatus.band, band) << i;
        EXPECT_EQ(channel(rx, i).channelStatus.group, group) << i;
        EXPECT_EQ(channel(rx, i).channelStatus.channelNumber, number) << i;
    }
    // One message for each of the two channels, but a single refresh for the receiver as a whole.
    EXPECT_EQ(frame.statusViewer.count(linkmsg::WM_GPCH_CHANGED), 2);
    EXPECT_EQ(frame.statusViewer.count(WM_ONLINE_STATE_CHANGED), 1);
    EXPECT_FALSE(form->CellChangeBusy());
}

// An encryption change answered No shows the channel's mode again.
TEST_F(CellEditTest, EncryptionAnsweredNoKeepsTheMode)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    channel(rx, 0).channelStatus.encryptionMode = 1;
    makeForm();
    bind(rx, 0, 0);
    answer = 2;
    EXPECT_EQ(form->edits().OnComboBoxChange({.kind = CellEditorKind::DropDown, .row = 0, .column = 29, .text = "SECURE KEY"}),
              -1);
    EXPECT_EQ(asked.value(0), "Are you sure you want to update secure key about selected channels?");
    // The cell must show the record's mode again, not the entry just picked: 1 is shown as "OFF".
    EXPECT_EQ(text(0, 29), "OFF");
    EXPECT_EQ(channel(rx, 0).channelStatus.encryptionMode, 1);
}

// Enter on the focused Clear Indication button presses it, as Space does.
TEST_F(CellEditTest, EnterPressesTheFocusedClearIndicationButton)
{
    ReceiverRecord& rx = addReceiver(5, kModelDezM08C);
    makeForm();
    bind(rx, 0, 0);
    // Marks the cell by hand, so no failing request is needed. The button is found by its id,
    // which serves as its object name.
    grid().SetCellColors(0, 31, xlist::kFailedText, xlist::kFailedBack);
    auto* clear = form->findChild<QPushButton*>(QString::number(proplist::kIdClearIndication));
    ASSERT_NE(clear, nullptr);
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_FALSE(yellow(0, 31));
}

// The alert-function button of a row opens the dialog over that receiver; a
// refused set leaves the cell yellow with the message.
TEST_F(CellEditTest, AlertButtonRunsTheAlertDialog)
{
    emu.addReceiver(kRx, kModelDezM08CK);
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08CK);
    makeForm();
    bind(rx, 0, 0);
    int opened = 0;
    // The timer is set before exec(), so it fires once the dialog's own event loop runs. The
    // dialog is also the timer's context, so the click is dropped if the dialog has gone. The
    // setting-change dialog is executed as well, and other dialogs are simply accepted.
    answerDialog = [&opened](QDialog& d) {
        if (auto* alert = dynamic_cast<CSetTblAlertSetting*>(&d)) {
            ++opened;
            QTimer::singleShot(0, alert, [alert] {
                alert->Box(1)->click();
                QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
            });
            return d.exec();
        }
        return dynamic_cast<CSetTblSettingChange*>(&d) ? d.exec() : 1;
    };
    std::size_t from = emu.frames(kRx).size();
    form->edits().OnButtonClicked({.kind = CellEditorKind::Button, .row = 0, .column = 24});
    EXPECT_EQ(opened, 1);
    // The click handler returns after both dialogs have closed, so the log is complete: the set,
    // then a status read.
    EXPECT_EQ(distinctRequests(kRx, from), (Requests{"S25", "G16"}));
    EXPECT_FALSE(yellow(0, 24));
    EXPECT_TRUE(asked.filter("not applied").isEmpty());

    device(kRx).injectCommandFault(cmd::AlertFunctions, devsim::ReplyFault::Refuse);
    form->edits().OnButtonClicked({.kind = CellEditorKind::Button, .row = 0, .column = 24});
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(yellow(0, 24));
    // `asked` spans the whole test, so the texts are filtered. None matched after the first run,
    // and the one found now belongs to the refused set.
    EXPECT_EQ(asked.filter("not applied").size(), 1);
}

// The GP/CH button opens the selection over the row's channel; Cancel
// before anything was sent reports nothing as failed.
TEST_F(CellEditTest, GpChButtonRunsTheSelection)
{
    emu.addReceiver(kRx, kModelDezM08CK);
    start();
    ReceiverRecord& rx = connect(kRx, kModelDezM08CK);
    makeForm();
    // Channel index 1 is put in row 0 on purpose: a selection opened by row number instead of by
    // the bound channel would list the wrong id.
    bind(rx, 1, 0);
    std::vector<std::int32_t> channels;
    answerDialog = [&channels](QDialog& d) {
        if (auto* gpch = dynamic_cast<CSetTblGpChSelection*>(&d)) {
            for (const GpChSelectionEntry& e : gpch->Entries())
                channels.push_back(e.record.id);
            QTimer::singleShot(0, gpch, [gpch] {
                QTest::mouseClick(gpch->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
            });
            return d.exec();
        }
        return 1;
    };
    form->edits().OnButtonClicked({.kind = CellEditorKind::Button, .row = 0, .column = 27});
    // Exactly one entry, so the receiver's other channel was not offered as well.
    EXPECT_EQ(channels, (std::vector<std::int32_t>{rx.channelIds[1]}));
    EXPECT_FALSE(yellow(0, 27));
    EXPECT_FALSE(form->CellChangeBusy());
}
