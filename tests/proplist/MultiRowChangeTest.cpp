// Changes of several rows: the progress dialog, the walk over the rows with
// its per-receiver rule, refusals and Abort, and group control's ATT steps.
#include "PropertyListFixture.h"
#include "common/Screenshot.h"

#include "controls/MultiChangeProgress.h"
#include "controls/XListComboBox.h"
#include "devsim/Layout.h"
#include "devsim/NetEmulator.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/SocketMessages.h"
#include "platform/ModalSeam.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace proptest;
namespace L = devsim::layout;
using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

namespace {

// Each emulated receiver has its own loopback address, so the frames sent to one can be counted
// apart from the other's.
constexpr std::uint32_t kRx = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kRx2 = ipv4(127, 0, 0, 3);

// Sends the dialog one progress record, attached to the message whose id is registered under
// kMultiChangeProgressName. The record's ownership moves into the message, and the tests read the
// dialog as soon as this returns.
void progress(CSetTblSettingChange& d, int percent, bool finished, const QString& item)
{
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = QStringLiteral("Delay Adjust");
    record->deviceName = QStringLiteral("STAGE L");
    record->item = item;
    platform::Message m(platform::registerMessage(kMultiChangeProgressName), 0, 0, std::move(record));
    platform::sendMessage(d.handle(), m);
}

// Runs changes of several rows through the form against emulated receivers. A request is built by
// group(), sent to the form as the list control would send it, and judged by the frames the
// emulator received, the cells' failed flags and the messages collected in shown.
class MultiRowTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        // A receiver that cannot be reached has to fail within the 10 seconds its test waits, so
        // the timeout and retry count used by the link are set here.
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        g_statusInterval = 20;
        // Stands in for every modal run. The progress dialog really executes, because the walk
        // needs its event loop; any other dialog is not run, but has its text recorded and is
        // answered with 1.
        script.emplace([this](QDialog& d) {
            if (auto* p = dynamic_cast<CSetTblSettingChange*>(&d)) {
                ++progressRuns;
                // The click is queued before exec, so it is delivered once the dialog's own loop
                // is running. With p as the context object, the call is dropped if the dialog is
                // gone by then.
                if (abortAtOnce)
                    QTimer::singleShot(0, p, [p] { QTest::mouseClick(p->findChild<QPushButton*>("2"), Qt::LeftButton); });
                return d.exec();
            }
            shown << d.property("dezText").toString();
            return 1;
        });
    }
    void TearDown() override
    {
        // The form goes first, while the sockets it sends through still exist, and the sockets go
        // before the emulator they talk to is stopped. The script is removed before the base class
        // cleans up.
        form.reset();
        frame.sockets.RemoveAllReceiverSockets();
        emu.stop();
        script.reset();
        PropertyListTest::TearDown();
    }
    // Registers a receiver, gives it a socket and starts polling. The emulator must already be
    // running with this host added, since the function waits for status frames to arrive there.
    ReceiverRecord& connect(std::uint32_t host, std::uint8_t model)
    {
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(host), g_nextChannelId);
        rx->modelCode = model;
        // Copies exactly the 8 characters, padded with blanks; no terminating zero is written.
        std::memcpy(rx->version, "1.20    ", 8);
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, net(host));
        socket->SetLinkLost(false);
        // The unique_ptr has been moved from, so the socket is reached from here on through the
        // pointer that AddReceiverSocket returns.
        CMMSocket* s = frame.sockets.AddReceiverSocket(std::move(socket));
        s->ConfirmCustomSetting();
        platform::sendMessage(s->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        // Two status frames show that polling goes on and was not just started. This is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= 2; }));
        return *rx;
    }
    // Builds the request for one column and several rows. The list must hold at least one row, as
    // the first one is also copied into firstRow.
    GroupControlRequest group(int column, std::initializer_list<int> rows, const QString& text,
                              CellEditorKind kind = CellEditorKind::DropDown)
    {
        GroupControlRequest g;
        g.kind = kind;
        g.column = column;
        g.text = text;
        for (int r : rows)
            g.rows[g.rowCount++] = r;
        g.firstRow = g.rows[0];
        return g;
    }
    // Attaches the request to the message in a notice, so drop-down, button and spin changes all
    // enter the form the same way and differ in the message id and the request's kind.
    void send(platform::MessageId id, const GroupControlRequest& g)
    {
        auto notice = std::make_unique<XListGroupNotice>();
        notice->request = g;
        platform::Message m(id, 0, 0, std::move(notice));
        platform::sendMessage(form->handle(), m);
    }
    bool yellow(int row, int column) { return grid().GetCell(row, column)->failed != 0; }

    devsim::NetEmulator emu;
    // Optional so that a test can put its own script in place of the one from SetUp; emplace
    // destroys the old one before it makes the new one.
    std::optional<platform::ModalSeam::Script> script;
    QStringList shown;
    int progressRuns = 0;
    bool abortAtOnce = false;
};

} // namespace

TEST(SetTblSettingChange, StatusLineFollowsTheRecords)
{
    CSetTblSettingChange dialog;
    dialog.show();
    progress(dialog, 40, false, QStringLiteral("CH2"));
    EXPECT_EQ(dialog.StatusText(), "Now setting STAGE L [CH2] ...");
    EXPECT_EQ(dialog.Percent(), 40);
    saveScreenshot(dialog, QStringLiteral("dez-setting-change"));
    EXPECT_EQ(dialog.windowTitle(), "Delay Adjust");
    progress(dialog, 50, false, QString());
    // Without an item the brackets go too, which leaves the two blanks before the dots.
    EXPECT_EQ(dialog.StatusText(), "Now setting STAGE L  ...");
    EXPECT_TRUE(dialog.AbortVisible());
    // This item name switches the line to the short form and takes the Abort button away.
    progress(dialog, 60, false, QStringLiteral("STATUS_RECODER"));
    EXPECT_EQ(dialog.StatusText(), "STAGE L ...");
    EXPECT_FALSE(dialog.AbortVisible());
    progress(dialog, 100, false, QStringLiteral("CH1")); // at 100 the line stays
    EXPECT_EQ(dialog.StatusText(), "STAGE L ...");
    // The record before this one already had 100 percent, but with finished at 0. The dialog is
    // expected to be closed after the record that sets finished.
    progress(dialog, 100, true, QString());
    EXPECT_FALSE(dialog.isVisible());
}

// Unit settings go once per receiver, the others once per row.
TEST_F(MultiRowTest, UnitSettingsGoOncePerReceiver)
{
    emu.addReceiver(kRx, kModelDezM08C);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    setOnline(true);
    ReceiverRecord& rx = connect(kRx, kModelDezM08C);
    makeForm();
    bind(rx, 0, 0);
    bind(rx, 1, 1);

    send(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI), group(23, {0, 1}, "ON"));
    EXPECT_EQ(progressRuns, 1);
    // Both rows are channels of the same receiver and column 23 is a unit setting, so two rows
    // make one frame. Column 25 below belongs to the channel and makes two.
    EXPECT_EQ(emu.frames(kRx, cmd::DelayAdjust).size(), 1u);
    EXPECT_EQ(rx.receiverBlock.delayAdjust, 1);

    send(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI), group(25, {0, 1}, "MID"));
    EXPECT_EQ(emu.frames(kRx, cmd::QlSensitivity).size(), 2u);
    EXPECT_FALSE(form->MultiChangeBusy());
    EXPECT_TRUE(shown.isEmpty());
}

// A value the check refuses turns its cell yellow; the message comes once, at the end.
TEST_F(MultiRowTest, RefusedRowIsMarkedAndReportedOnce)
{
    ReceiverRecord& a = addReceiver(5, kModelDezM08C);
    ReceiverRecord& b = addReceiver(6, kModelDezM08C);
    // The destination codes differ so that a band offered for the first receiver is refused for
    // the second.
    a.destinationCode = 1;
    b.destinationCode = 17;
    makeForm();
    bind(a, 0, 0);
    bind(b, 0, 1);
    const QString band = choices(0, 18).value(0);
    // value(0) gives an empty string when there are no choices, and an empty band would make the
    // checks below meaningless.
    ASSERT_FALSE(band.isEmpty());
    send(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI), group(18, {0, 1}, band));
    EXPECT_FALSE(yellow(0, 18));
    EXPECT_TRUE(yellow(1, 18));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Some settings are not applied to devices."));
    // No emulator runs in this test, so the accepted change is read from the receiver's record.
    EXPECT_EQ(a.receiverBlock.band, form->model().planLists().FindBandCode(band));
}

TEST_F(MultiRowTest, AbortStopsBeforeTheNextRow)
{
    ReceiverRecord& a = addReceiver(5, kModelDezM08C);
    ReceiverRecord& b = addReceiver(6, kModelDezM08C);
    ReceiverRecord& c = addReceiver(7, kModelDezM08C);
    makeForm();
    bind(a, 0, 0);
    bind(b, 0, 1);
    bind(c, 0, 2);
    abortAtOnce = true;
    send(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI), group(31, {0, 1, 2}, "LINE"));
    // The walk still runs its next step once, then reports.
    ASSERT_TRUE(waitFor([&] { return !form->MultiChangeBusy(); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "      Aborted.      ");
    // The third row must be untouched. Whether the rows before it were changed is not checked, as
    // that depends on how far the walk had come when the click arrived.
    EXPECT_EQ(channel(c, 0).channelStatus.balOutLevel, 0);
    EXPECT_FALSE(form->MultiChangeBusy());
}

// Group control's "+3dB" adds 3 dB to what each row shows, up to 48.
TEST_F(MultiRowTest, PlusThreeDbStepsEachRowFromItsOwnValue)
{
    emu.addReceiver(kRx, kModelDezM08C);
    emu.addReceiver(kRx2, kModelDezM08C);
    for (std::uint32_t host : {kRx, kRx2}) {
        // The emulated receivers get their levels before the emulator starts, so the first poll
        // already reports them and the rows show them.
        devsim::ReceiverModel& d = *static_cast<devsim::ReceiverModel*>(emu.find(host));
        std::lock_guard lock(d.mutex());
        for (int i = 0; i < 2; ++i) {
            d.setTransmitterLink(i, true);
            d.channels[std::size_t(i)].tx[L::tx::InputLevel] = 0x10;
        }
        // The rows show 45 and 47 for the first receiver and 10 for the second. The second
        // receiver's other channel is also set to 47, but no row is bound to it.
        d.channels[0].tx[L::tx::Att] = host == kRx ? 45 : 10;
        d.channels[1].tx[L::tx::Att] = 47;
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    setOnline(true);
    ReceiverRecord& a = connect(kRx, kModelDezM08C);
    ReceiverRecord& b = connect(kRx2, kModelDezM08C);
    // The channel records exist only once connect has registered the receivers, so the maximum is
    // set here and not with the levels above.
    for (ReceiverRecord* rx : {&a, &b})
        for (int i = 0; i < 2; ++i)
            channel(*rx, i).transmitterType.attMax = 48;
    makeForm();
    bind(a, 0, 0);
    bind(a, 1, 1);
    bind(b, 0, 2);
    GroupControlRequest g = group(40, {0, 1, 2}, "P3ATT", CellEditorKind::Spin);
    g.unit = QStringLiteral("dB");
    send(WM_GROUP_SPIN_CHANGE, g);
    std::vector<int> sent;
    for (std::uint32_t host : {kRx, kRx2})
        for (const devsim::ReceivedFrame& f : emu.frames(host, cmd::TxAtt))
            sent.push_back(f.bytes[kPacketHeaderSize]);
    // 45 + 3 = 48, 47 + 3 = 50 is held at 48, and 10 + 3 = 13. The frames are gathered host by
    // host, so both of the first receiver's come first.
    EXPECT_EQ(sent, (std::vector<int>{48, 48, 13}));
    EXPECT_FALSE(form->MultiChangeBusy());
}

// A receiver shown disconnected is passed over without a mark; one that
// cannot be reached fails, turns yellow, and the message comes once.
TEST_F(MultiRowTest, DisconnectedRowsArePassedOverFailedOnesMarked)
{
    ReceiverRecord& lost = addReceiver(5, kModelDezM08C, false);
    // This one is shown as connected but has neither a socket nor an emulated device, so the
    // attempt is made and fails.
    ReceiverRecord& unreachable = addReceiver(6, kModelDezM08C, true);
    setOnline(true);
    makeForm();
    bind(lost, 0, 0);
    bind(unreachable, 0, 1);
    send(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI), group(31, {0, 1}, "LINE"));
    // The walk can outlast the send, and the failing row has to run out its timeout first, hence
    // the longer wait.
    ASSERT_TRUE(waitFor([&] { return !form->MultiChangeBusy(); }, 10000));
    EXPECT_FALSE(yellow(0, 31));
    EXPECT_TRUE(yellow(1, 31));
    EXPECT_EQ(channel(lost, 0).channelStatus.balOutLevel, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Some settings are not applied to devices."));
}

// The alert and GP/CH buttons of several rows open one dialog over all of
// their receivers (channels); each row takes its own result.
TEST_F(MultiRowTest, AlertAndGpChButtonsOpenOneDialogForAllRows)
{
    emu.addReceiver(kRx, kModelDezM08CK);
    emu.addReceiver(kRx2, kModelDezM08CK);
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    setOnline(true);
    ReceiverRecord& a = connect(kRx, kModelDezM08CK);
    ReceiverRecord& b = connect(kRx2, kModelDezM08CK);
    makeForm();
    bind(a, 0, 0);
    bind(a, 1, 1);
    bind(b, 0, 2);
    std::size_t entries = 0;
    // Replaces the script from SetUp, as the two setting dialogs have to run and be operated here.
    // Each click is queued before exec and delivered inside the dialog's loop.
    script.emplace([&](QDialog& d) {
        if (dynamic_cast<CSetTblSettingChange*>(&d))
            return d.exec();
        if (auto* alert = dynamic_cast<CSetTblAlertSetting*>(&d)) {
            entries = alert->Entries().size();
            QTimer::singleShot(0, alert, [alert] {
                alert->Box(1)->click();
                QTest::mouseClick(alert->findChild<QPushButton*>("1"), Qt::LeftButton);
            });
            return d.exec();
        }
        if (auto* gpch = dynamic_cast<CSetTblGpChSelection*>(&d)) {
            entries = gpch->Entries().size();
            QTimer::singleShot(0, gpch, [gpch] { QTest::mouseClick(gpch->findChild<QPushButton*>("2"), Qt::LeftButton); });
            return d.exec();
        }
        shown << d.property("dezText").toString();
        return 1;
    });
    // Only the second receiver refuses the command, so its row 2 must turn yellow while rows 0 and
    // 1, which share the first receiver, stay unmarked.
    static_cast<devsim::ReceiverModel*>(emu.find(kRx2))->injectCommandFault(cmd::AlertFunctions, devsim::ReplyFault::Refuse);
    send(xlist::message(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI), group(24, {0, 1, 2}, "", CellEditorKind::Button));
    EXPECT_EQ(entries, 2u); // one per receiver
    // Rows 0 and 1 belong to one receiver, so its result goes out once and not once per row.
    EXPECT_EQ(emu.frames(kRx, cmd::AlertFunctions).size(), 1u);
    EXPECT_EQ(emu.frames(kRx2, cmd::AlertFunctions).size(), 1u);
    EXPECT_FALSE(yellow(0, 24));
    EXPECT_FALSE(yellow(1, 24));
    EXPECT_TRUE(yellow(2, 24));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(form->MultiChangeBusy());

    send(xlist::message(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI), group(27, {0, 1, 2}, "", CellEditorKind::Button));
    EXPECT_EQ(entries, 3u); // one per channel
    EXPECT_FALSE(yellow(0, 27));
    EXPECT_FALSE(yellow(2, 27));
    EXPECT_FALSE(form->MultiChangeBusy());
}
