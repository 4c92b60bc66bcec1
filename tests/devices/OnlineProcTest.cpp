// The online-mode connect sequence against the emulator: the requests each
// device receives, in order, the report state it leaves, the slot changes
// it brings into the device list, and the devices it passes over.
#include "SequenceFixture.h"

#include "controls/PaneMessages.h"
#include "devices/OnlineProc.h"
#include "devices/ProcedureFlags.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

using namespace seqtest;
using Requests = std::vector<std::string>;

namespace {

// Host-order loopback addresses, as the emulator and the add helpers take them; records and
// messages carry the network order, so comparisons with those go through net().
const std::uint32_t kBase = ipv4(127, 0, 0, 2);
const std::uint32_t kSlot0 = ipv4(127, 0, 0, 20);
const std::uint32_t kSlot1 = ipv4(127, 0, 0, 21);
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 22);
const std::uint32_t kM08C = ipv4(127, 0, 0, 3);
const std::uint32_t kM08CK = ipv4(127, 0, 0, 4);
const std::uint32_t kRemote = ipv4(127, 0, 0, 5);
const std::uint32_t kOther = ipv4(127, 0, 0, 6);

// Some models are asked for each of the two channels, others once for both. In these tests
// DEZ-M08C gets the single request, DEZ-M08CK and the slot receivers get two.
Requests channelReads(bool perChannel)
{
    return perChannel ? Requests{"G8/1", "G8/2"} : Requests{"G8"};
}

Requests join(std::initializer_list<Requests> parts)
{
    Requests out;
    for (const Requests& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// run() drives the real dialog while a timer samples its text. Tests then check those samples, the
// requests the emulator logged, and the records and messages the run left behind.
class OnlineProcTest : public SequenceTest {
protected:
    // Successive texts of the dialog, without repeats in a row.
    std::vector<QString> texts;
    std::vector<int> counted; // the bar's values as it moves
    // The bar's maximum, read when a run has ended; -1 before that.
    int range = -1;

    // As RunOnlineProc, noting what the dialog says and counts as it goes.
    int run()
    {
        COnlineProc dialog(*frame);
        QObject::connect(dialog.progressBar(), &QProgressBar::valueChanged, [&](int v) { counted.push_back(v); });
        // Declared after the dialog and so destroyed before it, which keeps a timeout from reading
        // a dialog that is gone.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Sampling can miss a text that is replaced within one timer step, so said() suits
            // lines that stand while a device is being asked.
            if (texts.empty() || texts.back() != dialog.text())
                texts.push_back(dialog.text());
        });
        watch.start(1);
        // Raised only around Run, so checks made after run() see the flag cleared.
        g_onlineProcRunning = 1;
        const int result = dialog.Run();
        g_onlineProcRunning = 0;
        range = dialog.progressBar()->maximum();
        return result;
    }
    bool said(const QString& line) const
    {
        // The whole text must match, so the fixed first line is put in front of the wanted one.
        const QString text = QStringLiteral("Now changing to Online mode from Offline mode...\n") + line;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(OnlineProcTest, NoDeviceRegisteredClosesAtOnceWithItsText)
{
    goOnline();
    // Made here instead of in run(), because the result, the text and the engine's count are read
    // from the dialog after it has finished.
    COnlineProc dialog(*frame);
    dialog.Run();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.text(), QStringLiteral("There is no device to connect!!"));
    EXPECT_EQ(dialog.chain().Engine().RequestCount(), 0);
}

TEST_F(OnlineProcTest, EveryKindGetsItsChainInOrderBaseUnitsReceiversRemoteUnits)
{
    addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kM08CK, kModelDezM08CK);
    addRemoteUnit(kRemote);
    goOnline();

    EXPECT_EQ(run(), QDialog::Accepted);

    EXPECT_EQ(requestsOf(emu, kBase), (Requests{"S11", "G1", "G2", "G16", "G4"}));
    // The end of an undisturbed receiver chain, the same for stand-alone and slot receivers.
    const Requests tail{"G50/1", "G50/2", "G16"};
    // A receiver in a slot gets G12 ahead of S11; the stand-alone ones start with S11.
    for (std::uint32_t slot : {kSlot0, kSlot1})
        EXPECT_EQ(requestsOf(emu, slot),
                  join({{"G12", "S11", "G1", "G2"}, channelReads(true), {"G7", "G26"}, tail}));
    EXPECT_EQ(requestsOf(emu, kM08C), join({{"S11", "G1", "G2"}, channelReads(false), {"G7", "G26"}, tail}));

    // Write mode: one check per band block of the destination, the code as
    // value byte, one after another.
    const std::vector<quint8> blocks = frame->data.ChannelPlan().Codes().destinationBandBlocks.value(1);
    // An empty list would make the expectation below hold with no G26 request at all.
    ASSERT_FALSE(blocks.empty());
    Requests writes;
    // Codes a and b become "G26=a" and "G26=b", where the DEZ-M08C above gets one plain G26.
    for (quint8 code : blocks)
        writes.push_back("G26=" + std::to_string(code));
    EXPECT_EQ(requestsOf(emu, kM08CK), join({{"S11", "G1", "G2"}, channelReads(true), {"G7"}, writes, tail}));

    EXPECT_EQ(requestsOf(emu, kRemote), (Requests{"S11", "G16"}));
    // The dialog names each device as its chain begins.
    EXPECT_TRUE(said(QStringLiteral("Checking ZQ-51 <127.0.0.2> (1 of 1)..")));
    // Each kind is counted on its own: one base unit, four receivers, one remote unit. The
    // receivers run in the order .3, .4, .20, .21, so this one is second although the slot
    // receivers were registered before it.
    EXPECT_TRUE(said(QStringLiteral("Checking DEZ-M08CK <127.0.0.4> (2 of 4)..")));
    EXPECT_TRUE(said(QStringLiteral("Checking DEZ-H07CK <127.0.0.21> (4 of 4)..")));
    EXPECT_TRUE(said(QStringLiteral("Checking ZAV-51 <127.0.0.5> (1 of 1)..")));
    // Its bar counts the six devices, each as its chain begins, and is full at the end.
    EXPECT_EQ(range, 6);
    // Starts at 0 and moves by one per device: one base unit, four receivers and one remote unit
    // make 6.
    EXPECT_EQ(counted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Base units first, then receivers in table order, remote units last.
    EXPECT_LT(emu.frames(kBase).back().timeMs, emu.frames(kM08C).front().timeMs);
    EXPECT_LE(emu.frames(kM08CK).back().timeMs, emu.frames(kRemote).front().timeMs);
    EXPECT_EQ(frame->report.m_receiversAvailable, 1);
    EXPECT_TRUE(frame->report.m_customMismatchList.empty());
}

TEST_F(OnlineProcTest, ACustomPlanMismatchOrAnUnknownDestinationEndsThatReceiversChain)
{
    addReceiver(kM08C, kModelDezM08C);
    addReceiver(kOther, kModelDezM08C);
    addReceiver(kM08CK, kModelDezM08CK);
    // A plan check the program's plan does not match; a code the plan lacks.
    static_cast<devsim::ReceiverModel*>(emu.find(kM08C))->customPlan = {1, 2, 3, 4, 5, 6, 7};
    // 99 must agree with the code turned down by knownDestination below; other codes are accepted,
    // so just this receiver stops for its destination.
    static_cast<devsim::ReceiverModel*>(emu.find(kOther))->destinationCode = 99;
    // A model outside the model table makes the receivers unavailable.
    static_cast<devsim::ReceiverModel*>(emu.find(kM08CK))->reportedModel = 2;
    frame->host.knownDestination = [](std::uint8_t code) { return code != 99; };
    goOnline();

    EXPECT_EQ(run(), QDialog::Accepted);

    // No base unit: the first receiver starts at its connect.
    EXPECT_EQ(requestsOf(emu, kM08C), (Requests{"S11", "G1", "G2", "G8", "G7", "G26", "G16"}));
    // The mismatch drops the two G50 requests, but the chain still closes with G16.
    ASSERT_EQ(frame->report.m_customMismatchList.size(), 1u);
    EXPECT_EQ(std::uint32_t(frame->report.m_customMismatchList[0].address), net(kM08C));
    EXPECT_EQ(frame->report.m_customMismatchList[0].notRegistered, 0);
    EXPECT_EQ(frame->report.m_customMismatchFound, 1);
    // An unknown destination ends the chain sooner: nothing follows G7, neither the plan check nor
    // G16.
    EXPECT_EQ(requestsOf(emu, kOther), (Requests{"S11", "G1", "G2", "G8", "G7"}));
    // The receiver after them is still checked to its end.
    EXPECT_EQ(requestsOf(emu, kM08CK).back(), "G16");
    // The unlisted model alone brings this to 0, although that receiver's chain runs to its end.
    EXPECT_EQ(frame->report.m_receiversAvailable, 0);
}

TEST_F(OnlineProcTest, AReceiverNowInAnEmptySlotIsRegisteredAndShownUnderTheBaseUnit)
{
    addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    goOnline();
    // Slot 2 was registered empty; the emulated unit now reports a receiver there that the program
    // has no record of.
    emu.reportSlot(kBase, 2, kSlot2);

    EXPECT_EQ(run(), QDialog::Accepted);

    // The new receiver has to turn up in the address table, in the unit's slot fields and among
    // the device records, so each is checked.
    const std::vector<std::uint32_t> receivers(g_receiverIps, g_receiverIps + g_receiverCount);
    EXPECT_NE(std::find(receivers.begin(), receivers.end(), net(kSlot2)), receivers.end());
    const BaseUnitRecord* unit = frame->data.Devices().FindBaseUnit(net(kBase));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->slotUsed[2], 1);
    EXPECT_EQ(std::uint32_t(unit->slotAddresses[2]), net(kSlot2));
    ASSERT_NE(frame->data.Devices().FindReceiver(net(kSlot2)), nullptr);
    // The test names no model for it; a receiver found in a slot is registered as a DEZ-H07CK.
    EXPECT_EQ(frame->data.Devices().FindReceiver(net(kSlot2))->modelCode, kModelDezH07CK);
    const auto listed = frame->deviceList.of(WM_ZQ_LIST_CHANGED);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::uint32_t(listed.back().lParam), net(kBase));
    // The new receiver is checked in the receiver phase of the same run.
    EXPECT_EQ(requestsOf(emu, kSlot2).front(), "G12");
}

TEST_F(OnlineProcTest, OutsideRegionOneASlotReceiverIsNotRegistered)
{
    addBaseUnit(kBase, {kSlot0, 0, 0});
    // The region is kept both in this global and in the host's link flags. Both are set before
    // going online, so whichever is read gives 2.
    g_location = 2;
    frame->host.linkFlags.location = 2;
    goOnline();
    emu.reportSlot(kBase, 1, kSlot1);

    EXPECT_EQ(run(), QDialog::Accepted);
    EXPECT_EQ(frame->data.Devices().FindReceiver(net(kSlot1)), nullptr);
}

TEST_F(OnlineProcTest, DevicesWithoutAChainOrAWindowOrAnAnswerArePassedOver)
{
    // first and last are ordinary receivers on either side of the three that are passed over; a
    // full chain at last shows that the run got beyond them.
    const std::uint32_t first = kM08C, silent = kM08CK, noChain = kOther, noWindow = ipv4(127, 0, 0, 7),
                        last = ipv4(127, 0, 0, 8);
    for (std::uint32_t a : {first, silent, noChain, noWindow, last})
        addReceiver(a, kModelDezM08C);
    addRemoteUnit(kRemote);
    // Only the program's record is changed, after registration. No chain exists for this model
    // code, so the device receives nothing.
    frame->data.Devices().FindReceiver(net(noChain))->modelCode = 2;
    // The record stays while its socket is gone, which leaves a registered receiver with nothing
    // to send through.
    frame->sockets.RemoveReceiverSocket(net(noWindow));
    // With no retries the silent receiver gets S11 once; a higher count would repeat it in the
    // requests expected below.
    g_retryCount = 0;
    goOnline();
    emu.setBehaviour(silent, devsim::NetBehaviour{.silent = true});
    // Refused twice: the status request goes three times, a second apart.
    static_cast<devsim::RemoteUnitModel*>(emu.find(kRemote))->refuseStatusRequests = 2;

    EXPECT_EQ(run(), QDialog::Accepted);

    EXPECT_EQ(requestsOf(emu, first).back(), "G16");
    EXPECT_EQ(requestsOf(emu, silent), (Requests{"S11"}));
    EXPECT_TRUE(requestsOf(emu, noChain).empty());
    EXPECT_TRUE(requestsOf(emu, noWindow).empty());
    EXPECT_EQ(requestsOf(emu, last).back(), "G16");
    EXPECT_EQ(requestsOf(emu, kRemote), (Requests{"S11", "G16", "G16", "G16"}));
    const auto status = emu.frames(kRemote, cmd::Status);
    // Gaps of a second are expected, with 20 ms allowed for timing. The check above has already
    // established three status requests, so the loop compares two gaps.
    for (std::size_t i = 1; i < status.size(); ++i)
        EXPECT_GE(status[i].timeMs - status[i - 1].timeMs, 1000 - 20);
}

TEST_F(OnlineProcTest, ARemoteUnitRefusedThreeTimesIsSkipped)
{
    addRemoteUnit(kRemote);
    addRemoteUnit(ipv4(127, 0, 0, 8));
    goOnline();
    // Five refusals outlast the three tries: no fourth G16 is sent, and the next remote unit still
    // gets its chain.
    static_cast<devsim::RemoteUnitModel*>(emu.find(kRemote))->refuseStatusRequests = 5;

    EXPECT_EQ(run(), QDialog::Accepted);
    EXPECT_EQ(requestsOf(emu, kRemote), (Requests{"S11", "G16", "G16", "G16"}));
    EXPECT_EQ(requestsOf(emu, ipv4(127, 0, 0, 8)), (Requests{"S11", "G16"}));
}

TEST_F(OnlineProcTest, EnterEscapeAndCloseDoNotEndTheRun)
{
    addReceiver(kM08C, kModelDezM08C);
    addRemoteUnit(kRemote);
    goOnline();
    COnlineProc dialog(*frame);
    // The script takes the place of the modal call. It arms the timer and then enters the real
    // exec, so the keys and the close arrive while the run is going on. With d as context, the
    // timer is dropped if the dialog goes first.
    script.emplace([](QDialog& d) {
        // As soon as the run is under way, the user tries every way out.
        QTimer::singleShot(5, &d, [&d] {
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(&d, &press);
            }
            d.close();
        });
        return d.exec();
    });

    EXPECT_EQ(dialog.Run(), QDialog::Accepted);
    // The remote unit comes last, so its complete chain shows that the run went on to the end and
    // was not merely reported as accepted.
    EXPECT_EQ(requestsOf(emu, kRemote), (Requests{"S11", "G16"}));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("30007"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect"));
    // 380 x 152 with caption and border.
    EXPECT_EQ(dialog.size(), QSize(374, 123));
}

TEST_F(OnlineProcTest, ASlotReceiverBeyondTheReceiverLimitCancelsTheRun)
{
    // Leaves one free place, which kSlot0 takes when the base unit is added. The table is then
    // exactly full, and the receiver reported in slot 1 is one too many.
    for (int n = 0; n < kMaxReceivers - 1; ++n)
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(netAddress(10, 0, 0, n + 1), false,
                                                                                kModelDezM08C));
    addBaseUnit(kBase, {kSlot0, 0, 0});
    addRemoteUnit(kRemote);
    goOnline();
    emu.reportSlot(kBase, 1, kSlot1);

    // The base unit's phase comes first, so the run is cancelled before the 10.0.0.x receivers,
    // which the emulator does not have, are ever asked.
    EXPECT_EQ(run(), DeviceCheckMachine::kIdCancel);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].caption, QStringLiteral("Connect"));
    // kMaxReceivers - 1 stand-alone receivers plus kSlot0; the one that did not fit left the count
    // as it was.
    EXPECT_EQ(g_receiverCount, kMaxReceivers);
    // Nothing after the base unit that hit the limit.
    EXPECT_TRUE(requestsOf(emu, kRemote).empty());
    EXPECT_TRUE(requestsOf(emu, kSlot0).empty());
}

TEST_F(OnlineProcTest, AReceiverMovedToAnotherSlotIsRemovedThereAndRegisteredAgain)
{
    addBaseUnit(kBase, {kSlot0, 0, 0});
    goOnline();
    // What the device list does with a removal: the receiver is unregistered.
    frame->deviceList.onReceive = [&](const linktest::Received& m) {
        // The device list here is a recorder, so the removal has to be carried out by the test.
        // Without it the old record would still be found, and the check for new channel ids would
        // fail.
        if (m.id != linkmsg::WM_DEVICE_LIST_CHANGED || m.wParam != kDeviceListRemove)
            return;
        const std::uint32_t a = std::uint32_t(m.lParam);
        frame->sockets.RemoveReceiverSocket(a);
        frame->data.Devices().RemoveReceiver(a);
        RemoveDeviceAddress(kAddressReceiver, a);
    };
    // Kept to tell a new registration from a record that merely changed slots: registering again
    // hands out new channel ids.
    const std::int32_t oldChannel = frame->data.Devices().FindReceiver(net(kSlot0))->channelIds[0];
    // Together the two reports describe a move: slot 0 is now empty and slot 1 holds the address
    // the program still has under slot 0.
    emu.reportSlot(kBase, 0, 0);
    emu.reportSlot(kBase, 1, kSlot0);

    EXPECT_EQ(run(), DeviceCheckMachine::kIdOk);

    std::vector<std::uint32_t> removed;
    for (const auto& m : frame->deviceList.of(linkmsg::WM_DEVICE_LIST_CHANGED))
        if (m.wParam == kDeviceListRemove)
            removed.push_back(std::uint32_t(m.lParam));
    // The move asks for one removal, of this receiver, and the status viewer is told to rebuild
    // once.
    EXPECT_EQ(removed, std::vector<std::uint32_t>{net(kSlot0)});
    EXPECT_EQ(frame->statusViewer.of(WM_REBUILD_ALL_TUNERS).size(), 1u);
    EXPECT_FALSE(frame->recorder.of(WM_DISPLAY_SETTING_PREVIEW).empty());
    const ReceiverRecord* again = frame->data.Devices().FindReceiver(net(kSlot0));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(std::int32_t{again->channelIds[0]}, oldChannel);
    const BaseUnitRecord* unit = frame->data.Devices().FindBaseUnit(net(kBase));
    EXPECT_EQ(unit->slotUsed[0], 0);
    EXPECT_EQ(unit->slotUsed[1], 1);
    // The last list notice names the base unit, whose slot fields by now hold the new arrangement.
    EXPECT_EQ(std::uint32_t(frame->deviceList.of(WM_ZQ_LIST_CHANGED).back().lParam), net(kBase));
    // The receiver is checked at its new place in the same run.
    EXPECT_EQ(requestsOf(emu, kSlot0).back(), "G16");
}
