// The add-check and reconnect sequences against the emulator: the requests
// each device receives, in order, the texts, the report state and the
// notices they leave, and how they end.
#include "SequenceFixture.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/XListCtrl.h"
#include "controls/PaneMessages.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceAdd.h"
#include "devices/DeviceAddProc.h"
#include "devices/DeviceConnectProc.h"
#include "devices/DeviceTreeTexts.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace seqtest;
using Requests = std::vector<std::string>;

namespace {

const std::uint32_t kBase = ipv4(127, 0, 0, 2);
const std::uint32_t kRx = ipv4(127, 0, 0, 3);
const std::uint32_t kRemote = ipv4(127, 0, 0, 5);
const std::uint32_t kSlot0 = ipv4(127, 0, 0, 20);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 22);

// Tests compare the whole list, so an extra, missing or reordered request fails. A slot receiver
// gets G12 ahead of it, and a receiver whose plan differs gets no G50 reads.
const Requests kReceiverChain{"S11", "G1", "G2", "G7", "G26", "G50/1", "G50/2", "G16"};

QString dotted(std::uint32_t host)
{
    return IpAddressEdit::toDotted(host);
}

void typeAddress(IpAddressEdit* edit, std::uint32_t host)
{
    edit->ClearAddress();
    const QStringList parts = dotted(host).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(edit->fieldEdit(i), parts[i]);
}

// Arrival times in the order received, so the difference of two neighbours is the wait between two
// requests.
std::vector<std::int64_t> timesOf(const devsim::NetEmulator& emu, std::uint32_t address, std::uint8_t command)
{
    std::vector<std::int64_t> out;
    for (const devsim::ReceivedFrame& f : emu.frames(address, command))
        out.push_back(f.timeMs);
    return out;
}

} // namespace

// Lets the add and reconnect procedures run to their end with nobody at the screen. The script in
// SetUp() presses COMPLETE and notes the report dialogs; the tests then compare the emulator's
// request lists, the records and the notices kept by the frame's recorders.
class AddCheckTest : public SequenceTest {
protected:
    // What the add-check dialog showed when its COMPLETE button came up.
    std::vector<QString> completeTexts;
    std::vector<int> reportModes;
    // One entry for each report dialog that came up, with its number of rows, or 0 if it had no
    // list.
    std::vector<int> reportRows;
    // Registered at a receiver's socket by the reconnect tests to catch the channel activation
    // notice.
    regtest::Window listener;

    void SetUp() override
    {
        SequenceTest::SetUp();
        // Makes the receiver models and the first base unit model available, so that the add
        // dialog can offer them.
        for (ModelTableEntry& e : g_receiverModels)
            e.available = 1;
        g_baseUnitModels[0].available = 1;
        g_location = 1;
        // Sorts the dialogs by type: the check dialog really runs, the report dialog is just noted
        // and answered with 1, and the rest go to runProcessDialogs().
        script.emplace([this](QDialog& d) {
            if (auto* proc = dynamic_cast<CDeviceAddProc*>(&d)) {
                // The operator presses COMPLETE as soon as it is there.
                QTimer watch;
                // exec() below blocks until the dialog ends, so the button can only be pressed
                // from inside its event loop. The timer looks for it there every 5 ms and lives
                // until exec() returns.
                QObject::connect(&watch, &QTimer::timeout, proc, [this, proc] {
                    if (proc->completeButton()->isEnabled() && proc->completeButton()->isVisible()) {
                        // The text is taken before the click, because the click ends the dialog.
                        completeTexts.push_back(proc->text());
                        proc->completeButton()->click();
                    }
                });
                watch.start(5);
                return d.exec();
            }
            if (auto* report = dynamic_cast<CCollectCustomCheckDlg*>(&d)) {
                reportModes.push_back(report->text().isEmpty() ? -1 : 0);
                reportRows.push_back(report->list() ? report->list()->GetItemCount() : 0);
                return 1;
            }
            return runProcessDialogs(d);
        });
    }
    void TearDown() override
    {
        // SetUp() changed the global model tables, and later tests must not inherit that.
        ResetModelTables();
        SequenceTest::TearDown();
    }

    // The operator's add in region 1: kind, the device address and the checked slots.
    bool addWithDialog(int kind, std::uint32_t address, std::array<std::uint32_t, 3> slotList = {},
                       std::uint8_t model = kModelDezM08C)
    {
        CDeviceAdd dialog(*frame);
        dialog.show();
        dialog.kindCombo()->setCurrentIndex(dialog.kindCombo()->findData(kind));
        if (kind == CDeviceAdd::kKindReceiverValue)
            dialog.modelCombo()->setCurrentIndex(dialog.modelCombo()->findData(int(model)));
        typeAddress(dialog.addressField(1944), address);
        // Slots matter for the base unit kind alone. A slot of 0 has its box clicked off: {kSlot0,
        // kSlot1, 0} types into fields 1945 and 1946 and unchecks the third box.
        for (int i = 0; i < 3 && kind == CDeviceAdd::kKindZqValue; ++i) {
            if (slotList[std::size_t(i)])
                typeAddress(dialog.addressField(1945 + i), slotList[std::size_t(i)]);
            else
                QTest::mouseClick(dialog.slotBox(i), Qt::LeftButton);
        }
        // The check runs inside this click, so when it returns the requests have been made and the
        // dialog has its result.
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    }

    // Accepted says that the procedure ended, not that the device was reached: the failing
    // reconnects below return it too.
    int reconnect(std::uint32_t address) { return RunDeviceConnectProc(*frame, net(address)); }

    CMMSocket* receiverSocket(std::uint32_t host) { return frame->sockets.FindReceiverSocket(net(host)); }
    devsim::ReceiverModel& receiver(std::uint32_t host)
    {
        return *static_cast<devsim::ReceiverModel*>(emu.find(host));
    }
    // Joins title and text as "title: text", so one comparison covers the entries, their number
    // and their order.
    std::vector<QString> logged() const
    {
        std::vector<QString> out;
        for (const auto& [title, text] : frame->messageLog.logTexts)
            out.push_back(title + QStringLiteral(": ") + text);
        return out;
    }
    QString labelOf(std::uint32_t host) const
    {
        const ReceiverRecord* r = frame->data.Devices().FindReceiver(net(host));
        // Uses the program's own label function, so the expected log title follows the record's
        // name. Without a record the label is empty.
        return r ? DeviceTreeTexts::DeviceLabel(r->receiverBlock.name, net(host)) : QString();
    }
};

// ---------------------------------------------------------------------------
// Add-check

TEST_F(AddCheckTest, AddedReceiverIsCheckedWithoutChannelReadsAndEndsWithComplete)
{
    // Just the emulator knows this device; the record is made by the add itself. The reconnect
    // tests use the fixture's addReceiver() instead, which gives them a known device.
    emu.addReceiver(kRx, kModelDezM08C);
    goOnline();

    EXPECT_TRUE(addWithDialog(CDeviceAdd::kKindReceiverValue, kRx));

    EXPECT_EQ(requestsOf(emu, kRx), kReceiverChain);
    EXPECT_EQ(completeTexts, (std::vector<QString>{QStringLiteral("Checking DEZ-M08C.\nWait a moment..")}));
    EXPECT_EQ(g_receiverCount, 1);
    EXPECT_TRUE(frame->report.m_customMismatchList.empty());
    EXPECT_EQ(frame->deviceList.of(linkmsg::WM_DEVICE_LIST_CHANGED).size(), 1u);
    EXPECT_EQ(g_deviceProcedureGaveUp, 0);
}

// The unit reports slots 1 and 2; the add command reports the unit when the
// operator entered other slots.
class AddBaseUnitTest : public AddCheckTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AddBaseUnitTest, ChecksItsSlotReceiversAndComparesTheEnteredSlots)
{
    const bool enteredOther = GetParam();
    emu.addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    goOnline();

    EXPECT_TRUE(addWithDialog(CDeviceAdd::kKindZqValue, kBase, {kSlot0, enteredOther ? kSlot2 : kSlot1, 0}));

    EXPECT_EQ(requestsOf(emu, kBase), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    // The receivers checked are the ones the unit reports. An entered kSlot2 does not take the
    // place of kSlot1; it merely marks the unit as changed.
    for (std::uint32_t slot : {kSlot0, kSlot1}) {
        Requests expected{"G12"};
        expected.insert(expected.end(), kReceiverChain.begin(), kReceiverChain.end());
        EXPECT_EQ(requestsOf(emu, slot), expected);
    }
    EXPECT_EQ(g_receiverCount, 2);
    const BaseUnitRecord* unit = frame->data.Devices().FindBaseUnit(net(kBase));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(int(unit->slotsChanged), enteredOther ? 1 : 0);
    // What the add command reads before it shows the slot report.
    EXPECT_EQ(frame->data.Devices().IsAnyBaseUnitChanged(), enteredOther);
    // One dialog covers the unit and its slots, and its text ends on the last receiver checked:
    // the second slot holds channels 3 and 4.
    EXPECT_EQ(completeTexts, (std::vector<QString>{QStringLiteral("Checking tuner 3, 4.\nWait a moment..")}));
}

// Runs the test twice, first with the slots the unit reports and then with kSlot2 entered in place
// of kSlot1.
INSTANTIATE_TEST_SUITE_P(Entered, AddBaseUnitTest, ::testing::Bool());

TEST_F(AddCheckTest, AddedReceiverWhosePlanDiffersIsListedForRemovalAndLeftOutOfTheTable)
{
    emu.addReceiver(kRx, kModelDezM08C).customPlan = {1, 2, 3, 4, 5, 6, 7};
    goOnline();

    EXPECT_TRUE(addWithDialog(CDeviceAdd::kKindReceiverValue, kRx));

    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S11", "G1", "G2", "G7", "G26", "G16"}));
    ASSERT_EQ(frame->report.m_customMismatchList.size(), 1u);
    EXPECT_EQ(std::uint32_t(frame->report.m_customMismatchList[0].address), net(kRx));
    // 1 marks a device that was being added. The reconnect of a known receiver with a differing
    // plan leaves 0 here.
    EXPECT_EQ(frame->report.m_customMismatchList[0].notRegistered, 1);
    EXPECT_EQ(frame->report.m_customMismatchFound, 1);
    // Out of the table; records and socket window wait for the add command.
    EXPECT_EQ(g_receiverCount, 0);
    EXPECT_NE(receiverSocket(kRx), nullptr);
    EXPECT_NE(frame->data.Devices().FindReceiver(net(kRx)), nullptr);
}

TEST_F(AddCheckTest, AddedRemoteUnitGetsItsStatusRequestAgainASecondLater)
{
    emu.addRemoteUnit(kRemote);
    // Both tries of the link fail once.
    for (int i = 0; i < 2; ++i)
        emu.find(kRemote)->injectCommandFault(cmd::Status, devsim::ReplyFault::Refuse);
    goOnline();

    EXPECT_TRUE(addWithDialog(CDeviceAdd::kKindZavValue, kRemote));

    const Requests sent = requestsOf(emu, kRemote);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "S11");
    const std::vector<std::int64_t> status = timesOf(emu, kRemote, cmd::Status);
    ASSERT_GE(status.size(), 2u);
    // Compares the last two status requests, as the earlier ones are the link's own quick tries.
    // The 5 ms allow for timer tolerance.
    EXPECT_GE(status.back() - status[status.size() - 2], std::int64_t(DeviceCheckMachine::kZavStatusRetryMs) - 5);
    EXPECT_EQ(completeTexts, (std::vector<QString>{QStringLiteral("Checking ZAV-51.\nWait a moment..")}));
    EXPECT_EQ(g_remoteUnitCount, 1);
}

TEST_F(AddCheckTest, SilentBaseUnitFlagsItsSlotReceiversLostWithTheErrorText)
{
    emu.addBaseUnit(kBase, {kSlot0, 0, 0});
    // The unit still receives, so its S11 is recorded, but it never answers.
    emu.setBehaviour(kBase, devsim::NetBehaviour{.silent = true});
    goOnline();

    addWithDialog(CDeviceAdd::kKindZqValue, kBase, {kSlot0, 0, 0});

    EXPECT_EQ(requestsOf(emu, kBase).front(), "S11");
    // The slot receivers are reached after their unit has answered, so a silent unit means that
    // nothing is sent to them.
    EXPECT_TRUE(requestsOf(emu, kSlot0).empty());
    EXPECT_EQ(completeTexts, (std::vector<QString>{DeviceCheckMachine::kErrorText}));
}

// ---------------------------------------------------------------------------
// Reconnect

TEST_F(AddCheckTest, ReconnectedReceiverLogsThatCommunicationWasEnabled)
{
    addReceiver(kRx, kModelDezM08C);
    goOnline();
    // Registered before the reconnect, since the activation notice is sent while it runs.
    platform::sendMessage(receiverSocket(kRx)->handle(), linkmsg::WM_REGISTER_LISTENER, listener.handle());

    EXPECT_EQ(reconnect(kRx), QDialog::Accepted);

    EXPECT_EQ(requestsOf(emu, kRx), kReceiverChain);
    EXPECT_EQ(logged(), (std::vector<QString>{labelOf(kRx) + QStringLiteral(": Communication was enabled.")}));
    EXPECT_EQ(listener.of(WM_CHANNEL_ACTIVATED).size(), 1u);
    EXPECT_EQ(frame->recorder.of(WM_RECORDER_DEVICES_CONNECTED).size(), 1u);
    EXPECT_EQ(frame->recorder.of(WM_RESTART_MONITORING).size(), 1u);
    // The flag must be back at 0 once the reconnect has ended, and monitoring is restarted exactly
    // once.
    EXPECT_EQ(g_reconnectPausesRecording, 0);
    EXPECT_EQ(frame->takenOffline, 0);
}

TEST_F(AddCheckTest, ReconnectRestartsTheChainTwiceWhenTheStatusRequestFails)
{
    addReceiver(kRx, kModelDezM08C);
    // Six refusals cover two link tries of the status request in each of three chains, the first
    // and its two restarts. With fewer, a later chain would get its answer and succeed.
    for (int i = 0; i < 6; ++i)
        emu.find(kRx)->injectCommandFault(cmd::Status, devsim::ReplyFault::Refuse);
    goOnline();
    platform::sendMessage(receiverSocket(kRx)->handle(), linkmsg::WM_REGISTER_LISTENER, listener.handle());

    EXPECT_EQ(reconnect(kRx), QDialog::Accepted);

    const std::vector<std::int64_t> connects = timesOf(emu, kRx, cmd::Connect);
    // The connect request opens a chain, so counting it counts the chains: the first one plus the
    // retries. Their spacing is checked below with 5 ms of tolerance.
    ASSERT_EQ(connects.size(), 1u + DeviceCheckMachine::kMaxRetries);
    for (std::size_t i = 1; i < connects.size(); ++i)
        EXPECT_GE(connects[i] - connects[i - 1], std::int64_t(DeviceCheckMachine::kRestartMs) - 5);
    EXPECT_TRUE(logged().empty());
    EXPECT_TRUE(listener.of(WM_CHANNEL_ACTIVATED).empty());
}

TEST_F(AddCheckTest, ReconnectWhoseFinalCheckFailsTakesTheProgramOffline)
{
    // The minimum version is kept in two places and both are raised to 1.20. The emulated device
    // is added separately so that it reports 1.00, which is too old.
    std::memcpy(g_minFirmwareVersion, "1.20", 4);
    std::memcpy(frame->host.linkFlags.minFirmwareVersion, "1.20", 4);
    emu.addReceiver(kRx, kModelDezM07C, "1.00");
    addReceiver(kRx, kModelDezM07C);
    goOnline();

    EXPECT_EQ(reconnect(kRx), QDialog::Accepted);

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Dezodazizevedar detected version unmatch with DEZ-M07C.\nPlease "
                                              "update the firmware of DEZ-M07C to Ver.1.20 or later."));
    EXPECT_EQ(shown()[0].caption, QStringLiteral("Connect to a device"));
    EXPECT_EQ(shown()[0].icon, MsgIconError);
    EXPECT_EQ(frame->takenOffline, 1);
    EXPECT_FALSE(frame->IsOnline());
    EXPECT_EQ(frame->deviceList.of(WM_DEVICE_BUSY).size(), 1u);
    EXPECT_EQ(frame->statusViewer.of(WM_RESTART_MONITORING).size(), 1u);
    // The device did answer, but a reconnect that ends offline must not be logged as enabled
    // communication.
    EXPECT_TRUE(logged().empty());
}

TEST_F(AddCheckTest, ReconnectOfAConnectedBaseUnitOnlyReadsItsSlots)
{
    addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    goOnline();
    // Marks the unit and both its receivers as connected. With no lost link there is nothing to
    // check again, so reading the slots is all that remains.
    for (CMMSocket* s : {frame->sockets.FindZqSocket(net(kBase)), receiverSocket(kSlot0), receiverSocket(kSlot1)})
        s->SetLinkLost(false);

    // The address is that of a slot receiver, yet the request goes to the base unit that holds it.
    EXPECT_EQ(reconnect(kSlot1), QDialog::Accepted);

    EXPECT_EQ(requestsOf(emu, kBase), (Requests{"G4"}));
    EXPECT_TRUE(requestsOf(emu, kSlot0).empty());
    EXPECT_TRUE(requestsOf(emu, kSlot1).empty());
}

TEST_F(AddCheckTest, ReconnectOfALostBaseUnitTakesOverAMovedSlotReceiver)
{
    addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    goOnline();
    // The unit now reports kSlot2 in its second slot while the records still name kSlot1, so the
    // check has to move that receiver to the new address.
    emu.reportSlot(kBase, 1, kSlot2);

    EXPECT_EQ(reconnect(kBase), QDialog::Accepted);

    EXPECT_EQ(requestsOf(emu, kBase), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    Requests slotChain{"G12"};
    slotChain.insert(slotChain.end(), kReceiverChain.begin(), kReceiverChain.end());
    EXPECT_EQ(requestsOf(emu, kSlot0), slotChain);
    // The replacement gets the same full chain as the receiver that stayed, G12 included.
    EXPECT_EQ(requestsOf(emu, kSlot2), slotChain);
    // The receiver moved with the RF chart told.
    ASSERT_EQ(frame->deviceList.changes.size(), 1u);
    EXPECT_EQ(frame->deviceList.changes[0].oldAddress, net(kSlot1));
    EXPECT_EQ(frame->deviceList.changes[0].newAddress, net(kSlot2));
    EXPECT_EQ(frame->recorder.of(WM_DISPLAY_SETTING_PREVIEW).size(), 1u);
    EXPECT_NE(frame->data.Devices().FindReceiver(net(kSlot2)), nullptr);
    // The last slot receiver checked is logged.
    EXPECT_EQ(logged(), (std::vector<QString>{labelOf(kSlot2) + QStringLiteral(": Communication was enabled.")}));
}

TEST_F(AddCheckTest, ReconnectedReceiverWhosePlanDiffersIsReportedAndShownLost)
{
    addReceiver(kRx, kModelDezM08C);
    // The plan is changed at the emulated device alone, so it no longer matches what the program
    // holds.
    receiver(kRx).customPlan = {1, 2, 3, 4, 5, 6, 7};
    goOnline();

    EXPECT_EQ(reconnect(kRx), QDialog::Accepted);

    // The chain stops after G26; when a device is being added, a closing G16 still follows.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S11", "G1", "G2", "G7", "G26"}));
    ASSERT_EQ(frame->report.m_customMismatchList.size(), 1u);
    EXPECT_EQ(frame->report.m_customMismatchList[0].notRegistered, 0);
    EXPECT_EQ(reportRows, (std::vector<int>{1}));
    // The device answered throughout and is still marked lost. The device list is told so once,
    // with 1 in wParam and the address in lParam.
    EXPECT_TRUE(receiverSocket(kRx)->state.linkLost);
    const auto connection = frame->deviceList.of(linkmsg::WM_RECEIVER_CONNECTION);
    ASSERT_EQ(connection.size(), 1u);
    EXPECT_EQ(connection[0].wParam, 1u);
    EXPECT_EQ(std::uint32_t(connection[0].lParam), net(kRx));
    EXPECT_TRUE(logged().empty());
}

TEST_F(AddCheckTest, ReconnectedRemoteUnitIsLoggedWithItsName)
{
    addRemoteUnit(kRemote);
    goOnline();

    EXPECT_EQ(reconnect(kRemote), QDialog::Accepted);

    // A remote unit needs just these two requests; none of the reads of the receiver chain are
    // sent.
    EXPECT_EQ(requestsOf(emu, kRemote), (Requests{"S11", "G16"}));
    ASSERT_EQ(frame->messageLog.logTexts.size(), 1u);
    EXPECT_EQ(frame->messageLog.logTexts[0].second, QStringLiteral("Communication was enabled."));
}
