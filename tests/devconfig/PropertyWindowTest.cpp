/*
 * Drives the property window through its controls and checks the records, the frames at the
 * emulated devices and the notices to the other views. Offline, a change goes into the record and
 * on to the recorders, with no frame sent; online, it becomes a set request once the socket's link
 * is marked up. A test prepares records, versions and lock state before open(), because the window
 * fills its controls from them at that point, and opens again to see a changed record.
 */
#include "PropertyWindowFixture.h"

#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/Property_RUV.h"
#include "devconfig/UtilForm.h"
#include "link/SocketMessages.h"
#include "platform/ScreenFit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace pwtest;

namespace {
const std::uint32_t kRx = ipv4(127, 0, 0, 2);
const std::uint32_t kZq = ipv4(127, 0, 0, 5);
// The receiver in the second slot, which the window counts as slot 1.
const std::uint32_t kSlot2 = ipv4(127, 0, 0, 6);
} // namespace

TEST_F(PropertyWindowTest, ABaseUnitWithEmptySlotsShowsOnlyItsPane)
{
    addBaseUnit(kZq, {0, 0, 0});
    CQKVProPertyDlg& w = open(kZq);
    // Its face and the Close strip below make the client (the window less
    // caption and frame) 328 x 798; on this smaller screen the face scrolls.
    EXPECT_EQ(w.face()->size(), QSize(328, 756));
    // The face takes 756 of the 798, leaving 42 for the strip. The button is measured from the
    // real lower edge, so the check also holds for a window shortened to fit the screen.
    EXPECT_EQ(control(1803)->mapTo(&w, QPoint(0, 0)), QPoint(190, w.height() - 35));
    EXPECT_LE(w.height(), platform::workAreaOf(w.frameGeometry()).height());
    EXPECT_FALSE(control(32809));
    EXPECT_FALSE(w.utility());
    EXPECT_TRUE(w.baseUnitPane());
    // A device without a name is shown by its address in angle brackets.
    EXPECT_EQ(w.windowTitle(), "<127.0.0.5>");
    // These are the slot buttons, 1968 for the first slot to 1970 for the third. An empty slot has
    // nothing to switch to, so its button is disabled.
    for (int id : {1968, 1969, 1970})
        EXPECT_FALSE(control(id)->isEnabled());
}

TEST_F(PropertyWindowTest, APortableReceiverInTheSecondSlotShowsItsChannelNumbers)
{
    addBaseUnit(kZq, {0, kSlot2, 0});
    CQKVProPertyDlg& w = open(kSlot2);
    EXPECT_EQ(w.face()->size(), QSize(907, 756));
    EXPECT_EQ(w.slot(), 1);
    // A slot holds two channels, so slot 1 starts after channels 1 and 2 and its page buttons read
    // 3 and 4.
    EXPECT_EQ(control<CThemeButton>(32810)->buttonText(), "3");
    EXPECT_EQ(control<CThemeButton>(32811)->buttonText(), "4");
    EXPECT_FALSE(control(1968)->isEnabled());
    EXPECT_TRUE(control(1969)->isEnabled());
    // The shown slot's button changes nothing.
    w.OnSlotButton(1);
    EXPECT_EQ(w.receiverAddress(), net(kSlot2));

    // Rx ANT ATT writes both branches; the receiver-wide controls are hidden.
    choose(50005, 2);
    EXPECT_EQ(rx(kSlot2).receiverBlock.antAttA, 2);
    EXPECT_EQ(rx(kSlot2).receiverBlock.antAttB, 2);
    // isHidden() is true only for a widget hidden itself, not for one that merely sits on a hidden
    // page, so this proves the controls were taken away one by one.
    for (int id : {50010, 50003, 50004, 50007, 50006, 1601, 1608, 2045})
        EXPECT_TRUE(control(id)->isHidden()) << id;
}

TEST_F(PropertyWindowTest, TheLockOpensLockedAndOpensOnlyWithThePassword)
{
    addReceiver(kRx, kModelDezM08CK);
    shell.lockOn = true;
    open(kRx);
    auto* lock = control<QPushButton>(1312);
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_EQ(dlg->locked(), 1);
    EXPECT_FALSE(control(50004)->isEnabled());

    shell.answer = false;
    lock->click();
    EXPECT_EQ(dlg->locked(), 1);
    shell.answer = true;
    lock->click();
    EXPECT_EQ(dlg->locked(), 0);
    EXPECT_EQ(lock->text(), "Lock Settings");
    EXPECT_TRUE(control(50004)->isEnabled());
    // The refused click counts too: the access prompt runs again on the second click, as a refusal
    // is not remembered.
    EXPECT_EQ(shell.asked, 2);

    open(kRx); // the global lock is unchanged
    EXPECT_EQ(dlg->locked(), 1);

    shell.lockOn = false;
    open(kRx);
    EXPECT_FALSE(control(1312)->isEnabled());
    EXPECT_EQ(dlg->locked(), 0);
}

TEST_F(PropertyWindowTest, EnterPressesTheFocusedButtonAndEscapeClosesAsCloseDoes)
{
    addReceiver(kRx, kModelDezM08CK);
    // With the lock on and access granted, pressing the button has a visible result: locked()
    // drops from 1 to 0.
    shell.lockOn = true;
    shell.answer = true;
    open(kRx);
    auto* lock = control<QPushButton>(1312);
    lock->setFocus();
    QTest::keyClick(lock, Qt::Key_Return);
    // The click animates before it lands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->locked() == 0; }, 2000));
    // Enter must reach the focused button alone. A dialog may also take Enter for its default
    // button, and here that must not close the window.
    EXPECT_TRUE(dlg->isVisible());

    // Right on a page button walks the pages.
    control(32809)->setFocus();
    QTest::keyClick(control(32809), Qt::Key_Right);
    // One step to the right leaves the utility page for the first channel page; Left on 32810 then
    // walks back, so that the name edit is on the shown page again.
    EXPECT_TRUE(dlg->utility()->isHidden());
    EXPECT_FALSE(dlg->channelPane(0)->widget()->isHidden());

    // The name edit keeps Escape for the name; elsewhere Escape closes.
    QTest::keyClick(control(32810), Qt::Key_Left);
    QTest::keyClick(control(50002), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    QTest::keyClick(control(50004), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isVisible(); }, 2000));
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

TEST_F(PropertyWindowTest, OnlineEachControlSendsOneSet)
{
    addReceiver(kRx, kModelDezM08CK);
    addBaseUnit(kZq, {0, 0, 0});
    goOnline();
    // Being online is not enough, as the receiver still counts as lost after goOnline(). Its link
    // is marked up so that the sets below go out.
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(false);
    rx(kRx).receiverBlock.syncSource = 0x30; // the reported half
    open(kRx);

    choose(50004, 2);
    ASSERT_TRUE(waitFrames(kRx, 20, 1));
    choose(50007, 2);
    ASSERT_TRUE(waitFrames(kRx, 21, 1));
    // The choice goes into the low half and must leave the reported half alone: 0x30 with choice 2
    // gives 0x32.
    EXPECT_EQ(rx(kRx).receiverBlock.syncSource, 0x32);
    control<QCheckBox>(1602)->click();
    ASSERT_TRUE(waitFrames(kRx, 25, 1));
    const auto alerts = emu.frames(kRx, 25).front().bytes;
    // Guards the indexed reads below: the eight flags start right after the packet header.
    ASSERT_GE(alerts.size(), kPacketOverhead + 8);
    for (int i = 0; i < 8; ++i) // all eight flags, RF over now on
        EXPECT_EQ(alerts[kPacketHeaderSize + i], rx(kRx).receiverBlock.alertFunctions[i]) << i;
    EXPECT_EQ(alerts[kPacketHeaderSize + 1], 1);
    // waitFrames() returned at the first frame, so a repeated set could still be on its way. The
    // pause gives it time to arrive before the exact counts.
    pumpFor(100);
    EXPECT_EQ(count(kRx, 20), 1);
    EXPECT_EQ(count(kRx, 21), 1);
    EXPECT_EQ(count(kRx, 25), 1);
    choose(50004, 2); // unchanged: nothing
    pumpFor(50);
    EXPECT_EQ(count(kRx, 20), 1);

    frame->sockets.FindZqSocket(net(kZq))->SetLinkLost(false);
    open(kZq);
    choose(1905, 1);
    ASSERT_TRUE(waitFrames(kZq, 17, 1));
    pumpFor(50);
    EXPECT_EQ(count(kZq, 17), 1);
}

TEST_F(PropertyWindowTest, OfflineChangesReachTheOtherViews)
{
    addReceiver(kRx, kModelDezM07C);
    rx(kRx).destinationCode = 1;
    open(kRx);
    auto* name = control<QLineEdit>(50002);
    EXPECT_EQ(name->text(), "<127.0.0.2>");
    name->setFocus();
    // The address placeholder disappears on focus, so typing starts from an empty field.
    EXPECT_EQ(name->text(), "");
    QTest::keyClicks(name, "Stage<L>");
    // Angle brackets are dropped while typing, so an entered name cannot look like the address
    // placeholder.
    EXPECT_EQ(name->text(), "StageL");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(linktest::waitFor([&] { return platform::ansiFieldToString(rx(kRx).receiverBlock.name) == "StageL"; }, 2000));
    EXPECT_TRUE(shell.labels.contains("rx StageL"));
    EXPECT_EQ(recorder.of(WM_DISPLAY_SETTING_PREVIEW).size(), 1u);
    EXPECT_EQ(dlg->windowTitle(), "StageL");

    // The rename above has sent notices of its own; they are dropped so that the band change is
    // counted alone.
    statusViewer.messages.clear();
    auto* band = control<QComboBox>(50003);
    ASSERT_GT(band->count(), 1);
    // Picks an entry that differs from the current one, as choosing the same entry again is no
    // change.
    const int other = band->currentIndex() == 1 ? 0 : 1;
    choose(50003, other);
    const std::vector<platform::MessageId> ids = [&] {
        std::vector<platform::MessageId> v;
        for (const auto& m : statusViewer.messages)
            v.push_back(m.id);
        return v;
    }();
    // The order is part of the check: a group and channel notice for CH1, then one for CH2, then
    // the online state and last the redraw. The count is asserted first because the lines below
    // index the list.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], linkmsg::WM_GPCH_CHANGED);
    const std::int32_t ch1 = rx(kRx).channelIds[0], ch2 = rx(kRx).channelIds[1];
    EXPECT_EQ(statusViewer.messages[0].lParam, ch1);
    EXPECT_EQ(statusViewer.messages[1].lParam, ch2);
    EXPECT_EQ(ids[2], WM_ONLINE_STATE_CHANGED);
    EXPECT_EQ(ids[3], WM_REDRAW_STATUS);
    EXPECT_EQ(emu.frames(kRx).size(), 0u);

    // Online the offline notice does nothing.
    frame->online = true;
    statusViewer.messages.clear();
    // The notice is sent straight to the window, so it is the online flag that stops it from being
    // passed on.
    platform::sendMessage(dlg->handle(), WM_OFFLINE_SETTING_CHANGED, 0, change::kBand);
    EXPECT_TRUE(statusViewer.messages.empty());
}

TEST_F(PropertyWindowTest, CommittingThePlaceholderWritesAnEmptyName)
{
    addReceiver(kRx, kModelDezM08CK);
    // A stored name is needed first; without it an empty result would prove nothing.
    platform::stringToAnsiField(QStringLiteral("OLD"), rx(kRx).receiverBlock.name);
    open(kRx);
    auto* name = control<QLineEdit>(50002);
    name->setFocus();
    name->clear();
    control(50004)->setFocus(); // leaving empty shows the placeholder
    EXPECT_EQ(name->text(), "<127.0.0.2>");
    dlg->utility()->SetNameText(name->text());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    // The first byte is zero, so neither OLD nor the bracketed address was stored as the name.
    EXPECT_TRUE(linktest::waitFor([&] { return rx(kRx).receiverBlock.name[0] == 0; }, 2000));
}

TEST_F(PropertyWindowTest, QlSensitivityByIndexAndOutOfRangeWrittenBack)
{
    addReceiver(kRx, kModelDezM08CK);
    rx(kRx).receiverBlock.qlAlertSensitivity = 2;
    open(kRx);
    auto* ql = control<QComboBox>(2045);
    EXPECT_EQ(ql->currentText(), "LOW");
    choose(2045, 2); // HIGH
    // The stored value runs against the list: HIGH is entry 2 but is stored as 0, and the stored 2
    // above showed LOW.
    EXPECT_EQ(rx(kRx).receiverBlock.qlAlertSensitivity, 0);

    rx(kRx).receiverBlock.qlAlertSensitivity = 5;
    open(kRx);
    // Merely opening the window corrects the record: 5 has no entry, so 0 is written back and HIGH
    // is shown.
    EXPECT_EQ(rx(kRx).receiverBlock.qlAlertSensitivity, 0);
    EXPECT_EQ(control<QComboBox>(2045)->currentText(), "HIGH");
}

TEST_F(PropertyWindowTest, BandBlockThreeAsksBeforeChangingTheCodecMode)
{
    addReceiver(kRx, kModelDezM08CK);
    // The emulated device and the record get the same version and destination code, so a read from
    // the device agrees with what the window already holds.
    receiverAt(kRx).setVersion("1.11");
    receiverAt(kRx).destinationCode = 17;
    rx(kRx).destinationCode = 17;
    goOnline();
    std::memcpy(rx(kRx).version, "1.11", 4);
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(false);
    open(kRx);
    auto* block = control<QComboBox>(50010);
    // A plan whose region offers band block 3.
    if (block->findData(3) < 0)
        block->addItem(QStringLiteral("3"), 3);
    const int three = block->findData(3);
    // The status read reports a channel in codec mode 1.
    receiverAt(kRx).channels[0].status[devsim::layout::status::CodecMode] = 1;
    answer = 2;
    choose(50010, three);
    // The window has to ask the device for its status before it can tell that the codec mode would
    // change, so the read comes ahead of the question.
    EXPECT_GE(count(kRx, 16), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "Changing to this setting, Codec mode will change to \"Mode 1\". Are you sure?");
    EXPECT_EQ(shown()[0].caption, "Band Block");
    pumpFor(50);
    // The answer was No, so after a pause there must still be no set request.
    EXPECT_EQ(count(kRx, 27), 0);
}

TEST_F(PropertyWindowTest, TheBaseUnitPaneGatesQlAtFirmware107AndRenamesOffline)
{
    addBaseUnit(kZq, {0, 0, 0});
    BaseUnitRecord& unit = *frame->data.Devices().FindBaseUnit(net(kZq));
    open(kZq);
    EXPECT_EQ(control<QComboBox>(2046)->count(), 3); // offline: the list
    EXPECT_TRUE(control(1902)->isEnabled());

    auto* name = control<QLineEdit>(1903);
    name->setFocus();
    QTest::keyClicks(name, "ZQ A");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(linktest::waitFor([&] { return platform::ansiFieldToString(unit.baseUnitBlock.name) == "ZQ A"; }, 2000));
    EXPECT_EQ(dlg->windowTitle(), "ZQ A");
    EXPECT_TRUE(shell.labels.contains("zq ZQ A"));

    struct Case {
        const char* version;
        int items;
    } cases[] = {{"1.06", 1}, {"1.07", 3}};
    // Sets just the flag; what the window offers for this unit then depends on the version in its
    // record.
    frame->online = true;
    for (const Case& c : cases) {
        std::memset(unit.version, 0, sizeof unit.version);
        std::memcpy(unit.version, c.version, 4);
        // Starts from 1, so a 255 found after opening was written by the window.
        unit.baseUnitBlock.qlAlertSensitivity = 1;
        open(kZq);
        EXPECT_EQ(control<QComboBox>(2046)->count(), c.items) << c.version;
        EXPECT_FALSE(control(1902)->isEnabled());
        if (c.items == 1) {
            EXPECT_EQ(control<QComboBox>(2046)->currentText(), "NO FUNCTION");
            // Version 1.06 leaves the single entry NO FUNCTION, and opening also overwrites the
            // stored 1 with 255. From 1.07 the three entries are back.
            EXPECT_EQ(unit.baseUnitBlock.qlAlertSensitivity, 255);
        }
    }
}

TEST_F(PropertyWindowTest, SlotSwitchMovesTheRegistrationAndTheGpChReachesThePanes)
{
    const std::uint32_t slot1 = ipv4(127, 0, 0, 8);
    addBaseUnit(kZq, {slot1, kSlot2, 0});
    CQKVProPertyDlg& w = open(kZq);
    // Opened by the base unit's address, the window shows the receiver of the first occupied slot.
    EXPECT_EQ(w.receiverAddress(), net(slot1));
    EXPECT_EQ(frame->sockets.FindReceiverSocket(net(slot1))->state.propertyWindow, w.handle());

    control<QPushButton>(1969)->click();
    EXPECT_EQ(w.receiverAddress(), net(kSlot2));
    // The old socket must let go of the window, or it would still point at one that now shows
    // another receiver.
    EXPECT_EQ(frame->sockets.FindReceiverSocket(net(slot1))->state.propertyWindow, platform::kNoHandle);
    EXPECT_EQ(frame->sockets.FindReceiverSocket(net(kSlot2))->state.propertyWindow, w.handle());
    EXPECT_EQ(control<CThemeButton>(32810)->buttonText(), "3");
    // The cast holds because recordingPanes is on, which makes the channel pages placeholders.
    auto* pane = static_cast<ChannelPanePlaceholder*>(w.channelPane(0));
    EXPECT_TRUE(pane->calls.contains(QStringLiteral("SetReceiver %1").arg(net(kSlot2))));

    // A reply that changed CH2's group reaches its transmitter and channel panes.
    const std::int32_t ch2 = rx(kSlot2).channelIds[1];
    // The record is changed first: the message carries just the address and the channel id, and
    // the new group and channel are taken from the record.
    frame->data.Devices().FindChannel(ch2)->channelStatus.group = 4;
    frame->data.Devices().FindChannel(ch2)->channelStatus.channelNumber = 7;
    QCoreApplication::processEvents(); // the posted relabelling
    platform::sendMessage(w.handle(), linkmsg::WM_GPCH_CHANGED, net(kSlot2), ch2);
    EXPECT_TRUE(w.transmitterPane(1)->gpChText().endsWith("G4-7"));
    EXPECT_EQ(w.transmitterPane(1)->frequencyText(), "477.000");
    EXPECT_EQ(static_cast<ChannelPanePlaceholder*>(w.channelPane(1))->calls.filter("ShowGpChLabels").size(), 1);

    dlg.reset(); // closing lets go of the socket window
    EXPECT_EQ(frame->sockets.FindReceiverSocket(net(kSlot2))->state.propertyWindow, platform::kNoHandle);
}
