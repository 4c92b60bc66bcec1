// The device list's delete and connect commands: what is removed from the
// records, links, tables and trees, what the other panes are told, when a
// deletion is refused, and which device the reconnect is run for.
#include "DeviceListFixture.h"
#include "common/Screenshot.h"

#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceConnectProc.h"
#include "devices/DeviceInformation.h"
#include "fileviews/SingleSettingGlobals.h"
#include "fileviews/SingleSettingView.h"
#include "fileviews/SingleSettingViewTransmitter.h"
#include "fileviews/SingleSettingViewZQ.h"
#include "loadsettings/LoadSettings.h"
#include "controls/IpAddressEdit.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include "link/MMSocket.h"
#include "model/AddressTables.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <functional>

using namespace listtest;

namespace {

// These addresses are in host form, the form the address entries return. Records, sockets and
// messages hold the converted form, so they are compared through net().
constexpr std::uint32_t kRx = 0x0A000005;    // 10.0.0.5
constexpr std::uint32_t kBase = 0x0A000101;  // 10.0.1.1
constexpr std::uint32_t kSlot1 = 0x0A000111; // 10.0.1.17
constexpr std::uint32_t kSlot2 = 0x0A000112;
constexpr std::uint32_t kRemote = 0x0A000201;

} // namespace

class DeviceListCommandsTest : public DeviceListTest {
protected:
    // Builds the system that the expected counts rest on: three receivers (one standalone, two
    // portable), one base unit with slots 0 and 1 used and slot 2 empty, and one remote unit. The
    // slot receivers are added before the base unit that names them.
    void addSystem()
    {
        addReceiver(kRx);
        addReceiver(kSlot1, "", true);
        addReceiver(kSlot2, "", true);
        addBaseUnit(kBase, kSlot1, kSlot2);
        addRemoteUnit(kRemote);
    }
    // The list must not be empty, since its first item is read unconditionally. Item pointers do
    // not survive a deletion, so callers look them up again for each selection.
    void selectOnly(std::vector<QTreeWidgetItem*> items)
    {
        tree()->expandAll();
        // Replaces the old selection with the first item; the loop then adds the others, and
        // selecting the first one again changes nothing.
        tree()->SelectOnly(items.front());
        for (QTreeWidgetItem* i : items)
            tree()->SetItemSelection(i, true);
        send(WM_TREE_DELETE_ENABLE, 1);
    }
    // Returns the removed addresses in the order the status viewer was told of them, so a test can
    // check the sequence as well as the set.
    std::vector<std::uint32_t> removedFromStatusViewer() const
    {
        std::vector<std::uint32_t> out;
        for (const auto& r : statusViewer()->received())
            if (r.id == linkmsg::WM_DEVICE_LIST_CHANGED && r.wParam == platform::WParam(kDeviceListRemove))
                out.push_back(std::uint32_t(r.lParam));
        return out;
    }
    int sockets() const
    {
        // Receivers, base units and remote units have separate socket lists, so a leftover link of
        // any of the three kinds shows in the sum.
        const CMSocketManager& s = *frame->devices().GetSocketManager();
        return int(s.ReceiverSockets().size() + s.ZqSockets().size() + s.ZavSockets().size());
    }
};

TEST_F(DeviceListCommandsTest, OfflineDeletingAReceiverAndABaseUnitRemovesThemWithTheSlotReceivers)
{
    addSystem();
    // The slot receivers are deliberately not selected; they must go because their base unit goes.
    selectOnly({deviceItem(kRx), deviceItem(kBase)});
    // Counted beforehand because building and selecting may already have sent previews. Four
    // devices are removed below, yet just one more preview is expected.
    const int previews = propertyList()->count(WM_DISPLAY_SETTING_PREVIEW);

    QTest::mouseClick(form()->button(CTreeDeviceForm::kDelete), Qt::LeftButton);

    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(g_receiverCount, 0);
    EXPECT_EQ(g_baseUnitCount, 0);
    EXPECT_EQ(data().Devices().Receivers().size(), 0u);
    EXPECT_EQ(data().Devices().Channels().size(), 0u);
    EXPECT_EQ(data().Devices().BaseUnits().size(), 0u);
    EXPECT_EQ(sockets(), 1); // the remote unit's
    // The order is part of the check: the selected receiver first, then the base unit's slot
    // receivers, and the base unit itself last.
    EXPECT_EQ(removedFromStatusViewer(), (std::vector<std::uint32_t>{net(kRx), net(kSlot1), net(kSlot2), net(kBase)}));
    EXPECT_EQ(propertyList()->count(WM_DISPLAY_SETTING_PREVIEW), previews + 1);
    EXPECT_EQ(form()->remoteUnitTree()->topLevelItemCount(), 1);
}

TEST_F(DeviceListCommandsTest, DeletingAPortableReceiverClearsItsSlotFirst)
{
    addSystem();
    selectOnly({deviceItem(kSlot1)});

    // Calls the command directly, without going through the Delete button.
    form()->commands().OnDeleteDevice();

    const BaseUnitRecord unit = *data().Devices().FindBaseUnit(net(kBase)); // packed: copied out
    const int used0 = unit.slotUsed[0], used1 = unit.slotUsed[1];
    const std::uint32_t address0 = unit.slotAddresses[0];
    // Both the used flag and the address of slot 0 are cleared, and slot 1 stays where it is: the
    // remaining receiver does not move up into the free slot.
    EXPECT_EQ(used0, 0);
    EXPECT_EQ(address0, 0u);
    EXPECT_EQ(used1, 1);
    EXPECT_EQ(data().Devices().FindReceiver(net(kSlot1)), nullptr);
    EXPECT_EQ(deviceItem(kSlot1), nullptr);
    EXPECT_NE(deviceItem(kSlot2), nullptr);
    EXPECT_EQ(g_receiverCount, 2);
}

TEST_F(DeviceListCommandsTest, OnlineADeviceShownConnectedBlocksTheWholeDeletion)
{
    addSystem();
    g_online = 1;
    // What counts is the state the tree shows, so setting the item's image is enough to make the
    // receiver connected for this test.
    tree()->SetItemImage(deviceItem(kRx), CTreeDeviceForm::kImageReceiver);
    selectOnly({deviceItem(kRx), deviceItem(kBase)});

    form()->commands().OnDeleteDevice();

    // The base unit was not the device shown connected, yet it stays too: one blocking device
    // stops the deletion before anything is removed.
    EXPECT_EQ(g_receiverCount, 3);
    EXPECT_EQ(g_baseUnitCount, 1);
    EXPECT_TRUE(removedFromStatusViewer().empty());
    EXPECT_NE(deviceItem(kRx), nullptr);

    // Shown lost, the same selection goes.
    tree()->SetItemImage(deviceItem(kRx), CTreeDeviceForm::kImageReceiverLost);
    // With kRx shown lost, the count drops from three to zero, because the base unit takes both
    // slot receivers with it.
    selectOnly({deviceItem(kRx), deviceItem(kBase)});
    form()->commands().OnDeleteDevice();
    EXPECT_EQ(g_receiverCount, 0);
}

TEST_F(DeviceListCommandsTest, ARemoteUnitShownConnectedOnlineStaysOfflineItGoes)
{
    addSystem();
    QTreeWidget* remote = form()->remoteUnitTree();
    g_online = 1;
    // Shown connected.
    remote->topLevelItem(0)->setData(0, CViewTree::kImageRole, int(CTreeDeviceForm::kImageZav));
    // sendMessage returns after the pane has handled the request, so the result can be checked at
    // once. The address to remove travels in the last argument.
    platform::sendMessage(pane(), WM_ZAV_LIST_CHANGED, 1, net(kRemote));
    EXPECT_EQ(g_remoteUnitCount, 1);
    EXPECT_EQ(remote->topLevelItemCount(), 1);

    g_online = 0;
    platform::sendMessage(pane(), WM_ZAV_LIST_CHANGED, 1, net(kRemote));
    EXPECT_EQ(g_remoteUnitCount, 0);
    EXPECT_EQ(remote->topLevelItemCount(), 0);
    EXPECT_EQ(frame->devices().GetSocketManager()->FindZavSocket(net(kRemote)), nullptr);
}

TEST_F(DeviceListCommandsTest, ConnectRunsTheReconnectForTheItemsDevice)
{
    addSystem();
    std::vector<std::uint32_t> targets;
    std::vector<int> flags;
    // Called for a dialog that the command runs, and its return value becomes the dialog's answer,
    // so no user is needed.
    answer = [&](QDialog& d) {
        if (auto* proc = dynamic_cast<CDeviceConnectProc*>(&d)) {
            targets.push_back(proc->target());
            // Packs both globals into one number while the dialog is up: 1 for running plus 2 for
            // recording paused, so 3 means both were set. They must be back at zero once the
            // commands have returned.
            flags.push_back(g_reconnectRunning + 2 * g_reconnectPausesRecording);
        }
        return 1;
    };
    struct Case {
        QTreeWidgetItem* item;
        std::uint32_t target;
    };
    const Case cases[] = {
        {channelItem(kRx, 1), net(kRx)},
        {deviceItem(kRx), net(kRx)},
        // A slot receiver's item gives its base unit; its channel, the slot receiver.
        {deviceItem(kSlot1), net(kBase)},
        {channelItem(kSlot2, 0), net(kSlot2)},
    };
    for (const Case& c : cases) {
        // OnConnect takes no argument, so the click beforehand is what tells it the device.
        click(c.item);
        tree()->setFocus();
        form()->commands().OnConnect();
    }
    std::vector<std::uint32_t> expected;
    for (const Case& c : cases)
        expected.push_back(c.target);
    // Comparing whole lists also proves that each command ran one reconnect, in the order of the
    // table.
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(flags, std::vector<int>(expected.size(), 3));
    EXPECT_EQ(g_reconnectRunning, 0);
    EXPECT_EQ(g_reconnectPausesRecording, 0);
}

TEST_F(DeviceListCommandsTest, TheContextMenuGraysItsItemsByTreeSelectionAndState)
{
    addSystem();
    addBaseUnit(0x0A000301, 0); // a base unit without slot receivers
    using M = DeviceTreeMenu;
    // Property, information, add to status viewer, connect, save, load.
    using Items = std::array<bool, M::kMenuItemCount>;
    // Marks the link of a host as up on whichever socket it has. A slot receiver and a base unit
    // are found by different lookups, and a lookup that finds nothing is skipped.
    auto connected = [&](std::uint32_t host) {
        if (CMMSocket* s = frame->devices().GetSocketManager()->FindReceiverSocket(net(host)))
            s->SetLinkLost(false);
        if (CMMSocket* s = frame->devices().GetSocketManager()->FindZqSocket(net(host)))
            s->SetLinkLost(false);
    };
    // The item and the setup are functions, not values, so that they run inside the loop, after
    // the globals have been put back to their defaults.
    struct Case {
        const char* name;
        std::function<QTreeWidgetItem*()> item;
        std::function<void()> setUp;
        Items enabled;
    };
    // Images and link states are not reset between cases, so the order matters: the receiver shown
    // lost must come before the case that gives it the connected image. The later kRx cases are
    // offline, where Connect is grayed anyway.
    const std::vector<Case> cases{
        {"offline receiver", [&] { return deviceItem(kRx); }, [] {}, {true, true, true, false, true, true}},
        {"online receiver shown lost", [&] { return deviceItem(kRx); }, [] { g_online = 1; },
         {true, true, true, true, true, true}},
        {"online receiver shown connected", [&] { return channelItem(kRx, 0); },
         [&] {
             g_online = 1;
             tree()->SetItemImage(deviceItem(kRx), CTreeDeviceForm::kImageReceiver);
         },
         {true, true, true, false, true, true}},
        // A portable receiver follows its base unit: two used slots always offer Connect.
        {"online slot receiver, all connected", [&] { return deviceItem(kSlot1); },
         [&] {
             g_online = 1;
             for (std::uint32_t a : {kBase, kSlot1, kSlot2})
                 connected(a);
         },
         {true, true, true, true, true, true}},
        {"status viewer shows All tuners", [&] { return deviceItem(kRx); }, [&] { statusViewer()->visiblePage = 0; },
         {true, true, false, false, true, true}},
        {"simple main display", [&] { return deviceItem(kRx); }, [&] { g_mainDisplay = 1; },
         {true, true, false, false, true, true}},
        {"gave up", [&] { return deviceItem(kRx); }, [&] { g_deviceProcedureGaveUp = 1; },
         {false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults for a case: offline, normal main display, not given up, and a status viewer
        // page other than All tuners, which is page 0.
        g_online = 0;
        g_mainDisplay = 0;
        g_deviceProcedureGaveUp = 0;
        statusViewer()->visiblePage = 1;
        // Must run after the defaults and before the state is read, or the case's own globals
        // would be lost.
        c.setUp();
        QTreeWidgetItem* it = c.item();
        selectOnly({it});
        const M::MenuState state = form()->menu().ContextMenuState(tree(), it);
        EXPECT_TRUE(state.shown);
        EXPECT_EQ(state.enabled, c.enabled);
    }
    g_deviceProcedureGaveUp = 0;
    g_mainDisplay = 0;

    // A base unit whose three slots hold connected receivers offers no Connect.
    ASSERT_TRUE(
        DeviceRegistration(frame->devices(), caller).RegisterReceiver(net(0x0A000113)));
    BaseUnitRecord* unit = data().Devices().FindBaseUnit(net(kBase));
    unit->slotAddresses[2] = net(0x0A000113);
    unit->slotUsed[2] = 1;
    g_online = 1;
    // The u suffix is needed: the list must deduce a single element type, and without it the
    // literal would be an int beside the unsigned constants.
    for (std::uint32_t a : {kBase, kSlot1, kSlot2, 0x0A000113u})
        connected(a);
    selectOnly({deviceItem(kBase)});
    EXPECT_FALSE(form()->menu().ContextMenuState(tree(), deviceItem(kBase)).enabled[M::kMenuConnect]);
    EXPECT_TRUE(form()->menu().selectionKind()[0]);
    // CH1 and CH2 of two receivers: grayed.
    selectOnly({channelItem(kRx, 0), channelItem(kSlot1, 0)});
    EXPECT_FALSE(form()->menu().ContextMenuState(tree(), channelItem(kRx, 0)).enabled[M::kMenuConnect]);

    // The remote-unit tree offers only information and Connect (online, shown lost).
    QTreeWidgetItem* remote = form()->remoteUnitTree()->topLevelItem(0);
    // g_online is still 1 from the block above, so the lost image is what remains to make Connect
    // available.
    remote->setData(0, CViewTree::kImageRole, int(CTreeDeviceForm::kImageZavLost));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(form()->menu().ContextMenuState(form()->remoteUnitTree(), remote).enabled,
              (Items{false, true, false, true, false, false}));

    // The menu is built here from a computed state and shown with popup(), which returns at once,
    // so it can be captured and read while open.
    QMenu* menu = form()->menu().BuildContextMenu(form()->menu().ContextMenuState(tree(), deviceItem(kRx)), form());
    menu->popup(QPoint(10, 10));
    saveScreenshot(*menu, QStringLiteral("DeviceListMenu"));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Six commands and two separators; the commands come in the same order as the flags in Items.
    EXPECT_EQ(texts, (QStringList{"Property", "Device information", "Add to Status Viewer", "-", "Connect", "-",
                                  "Save Single Settings", "Load Single Settings"}));
    // The test deletes the menu itself instead of leaving it to its parent, so it is gone before
    // the test ends.
    delete menu;
    g_online = 0;
}

TEST_F(DeviceListCommandsTest, PropertyOpensTheWindowOnTheItemsReceiverOrOnALoneBaseUnit)
{
    addSystem();
    constexpr std::uint32_t kLoneBase = 0x0A000301;
    // The second argument is the first slot's address, and zero leaves the slot empty. Such a base
    // unit has no receiver to open on, so the window gets the base unit's own address.
    addBaseUnit(kLoneBase, 0);
    std::vector<std::uint32_t> targets;
    answer = [&](QDialog& d) {
        if (auto* window = dynamic_cast<CQKVProPertyDlg*>(&d))
            targets.push_back(window->receiverAddress());
        return 1;
    };
    for (std::uint32_t host : {kRx, kBase, kLoneBase}) {
        click(deviceItem(host));
        form()->menu().OnPropertyButton();
    }
    // A base unit with receivers opens on its first slot receiver.
    EXPECT_EQ(targets, (std::vector<std::uint32_t>{net(kRx), net(kSlot1), net(kLoneBase)}));
}

// ---------------------------------------------------------------------------
// Device information

namespace {

void typeInto(IpAddressEdit* edit, std::uint32_t host)
{
    edit->ClearAddress();
    const QStringList parts = IpAddressEdit::toDotted(host).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(edit->fieldEdit(i), parts[i]);
}

} // namespace

// Inherits addSystem and the lookups from the commands fixture; the tests written for that fixture
// are not run again for this one.
class DeviceInformationTest : public DeviceListCommandsTest {
protected:
    void SetUp() override
    {
        DeviceListCommandsTest::SetUp();
        for (ModelTableEntry& e : g_receiverModels)
            e.available = 1;
        g_baseUnitModels[0].available = 1;
        g_location = 1;
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the model tables first, then the base fixture.
        ResetModelTables();
        DeviceListCommandsTest::TearDown();
    }
    std::unique_ptr<CDeviceInformation> open(std::uint32_t host)
    {
        auto dialog = std::make_unique<CDeviceInformation>(frame->devices(), host);
        dialog->show();
        // The slots are filled some time after show(), so typing or clicking before this wait
        // could be overwritten. A timeout marks the test failed but still returns the dialog.
        EXPECT_TRUE(linktest::waitFor([&] { return dialog->slotsFilled(); }));
        return dialog;
    }
    QString lastText() const { return script->messages().empty() ? QString() : script->messages().back().text; }
};

TEST_F(DeviceInformationTest, OfflineANewReceiverAddressMovesItsRecordLinkAndItem)
{
    addSystem();
    constexpr std::uint32_t kNew = 0x0A000009;
    auto dialog = open(kRx);
    EXPECT_EQ(dialog->kind(), CDeviceInformation::kKindReceiver);
    saveScreenshot(*dialog, QStringLiteral("DeviceInformation_receiver"));
    typeInto(dialog->addressField(), kNew);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The address is the key of the record, the link and the tree item, so all three are checked
    // twice: gone under the old address, present under the new.
    EXPECT_EQ(data().Devices().FindReceiver(net(kRx)), nullptr);
    EXPECT_NE(data().Devices().FindReceiver(net(kNew)), nullptr);
    EXPECT_NE(frame->devices().GetSocketManager()->FindReceiverSocket(net(kNew)), nullptr);
    EXPECT_EQ(frame->devices().GetSocketManager()->FindReceiverSocket(net(kRx)), nullptr);
    EXPECT_EQ(deviceItem(kRx), nullptr);
    EXPECT_NE(deviceItem(kNew), nullptr);
}

TEST_F(DeviceInformationTest, EntriesAreCheckedBeforeAnythingChanges)
{
    addSystem();
    const std::uint32_t before = g_receiverCount;

    // Another registered device's address.
    auto dialog = open(kRx);
    // The address belongs to a remote unit while the dialog edits a receiver, so the check covers
    // other kinds of device as well.
    typeInto(dialog->addressField(), kRemote);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("Inputted IP Address exist already.\nPlease input another IP Address."));
    EXPECT_EQ(script->messages().back().caption, QStringLiteral("Device information"));
    typeInto(dialog->addressField(), 0x0A0000FF);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("IP Address(Field4) LSByte Error.\n255")));
    EXPECT_EQ(dialog->addressField()->field(3), 254);
    EXPECT_EQ(dialog->result(), 0);

    // A portable receiver opens its base unit; two ticked slots with one address conflict.
    dialog = open(kSlot2);
    EXPECT_EQ(dialog->kind(), CDeviceInformation::kKindBaseUnit);
    // Compared without net(), since the entry returns the host form.
    EXPECT_EQ(dialog->addressField()->address(), kBase);
    EXPECT_TRUE(dialog->slotBox(0)->isChecked());
    EXPECT_TRUE(dialog->slotBox(1)->isChecked());
    EXPECT_FALSE(dialog->slotBox(2)->isChecked());
    EXPECT_EQ(dialog->slotField(1)->address(), kSlot2);
    saveScreenshot(*dialog, QStringLiteral("DeviceInformation_zq"));
    QTest::mouseClick(dialog->slotBox(2), Qt::LeftButton);
    // A registered address is refused before the slots are compared.
    typeInto(dialog->slotField(2), kSlot1);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("Inputted IP Address exist already.\nPlease input another IP Address."));
    typeInto(dialog->slotField(1), 0x0A000120);
    typeInto(dialog->slotField(2), 0x0A000120);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("Inputted IP Address is conflict.\nPlease input another IP Address."));
    EXPECT_EQ(g_receiverCount, int(before));
    // The count alone would miss a change to the base unit, so its record is read too: slot 2 was
    // ticked in the dialog but must still be unused.
    const BaseUnitRecord unit = *data().Devices().FindBaseUnit(net(kBase));
    const int used2 = unit.slotUsed[2];
    EXPECT_EQ(used2, 0);
}

TEST_F(DeviceInformationTest, OnlineOkChangesNothing)
{
    addSystem();
    // Must be set before the dialog opens, since the address entry is expected to be disabled from
    // the start.
    g_online = 1;
    auto dialog = open(kRx);
    EXPECT_FALSE(dialog->addressField()->isEnabled());
    typeInto(dialog->addressField(), 0x0A000009);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Accepted says here that OK closed the dialog, not that anything was stored; the two lookups
    // below show the record unchanged.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_NE(data().Devices().FindReceiver(net(kRx)), nullptr);
    EXPECT_EQ(data().Devices().FindReceiver(net(0x0A000009)), nullptr);
    g_online = 0;
}

TEST_F(DeviceInformationTest, AReceiversNewAddressAndModelLeaveOneReceiver)
{
    addSystem();
    constexpr std::uint32_t kNew = 0x0A000009;
    auto dialog = open(kRx);
    typeInto(dialog->addressField(), kNew);
    // Changes address and model in one pass, so both edits have to end up on the same receiver.
    dialog->modelCombo()->setCurrentIndex(dialog->modelCombo()->findData(int(kModelDezM07C)));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The same three as addSystem made: neither the old address nor the old model may leave a
    // second record behind.
    EXPECT_EQ(g_receiverCount, 3);
    ASSERT_NE(data().Devices().FindReceiver(net(kNew)), nullptr);
    EXPECT_EQ(data().Devices().FindReceiver(net(kNew))->modelCode, kModelDezM07C);
    EXPECT_EQ(data().Devices().FindReceiver(net(kRx)), nullptr);
}

TEST_F(DeviceInformationTest, AnEmptySlotTickedWithANewAddressRegistersItsReceiver)
{
    addSystem();
    constexpr std::uint32_t kSlot3 = 0x0A000113;
    auto dialog = open(kBase);
    // Slot 2 is the one addSystem leaves empty. No model is chosen for it, so the portable model
    // expected below comes from the dialog's own entry.
    QTest::mouseClick(dialog->slotBox(2), Qt::LeftButton);
    typeInto(dialog->slotField(2), kSlot3);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_NE(data().Devices().FindReceiver(net(kSlot3)), nullptr);
    EXPECT_EQ(data().Devices().FindReceiver(net(kSlot3))->modelCode, kModelDezH07CK);
    const BaseUnitRecord unit = *data().Devices().FindBaseUnit(net(kBase));
    const std::uint32_t slot3 = unit.slotAddresses[2];
    EXPECT_EQ(slot3, net(kSlot3));
    EXPECT_NE(deviceItem(kSlot3), nullptr);
}

TEST_F(DeviceListCommandsTest, TheAddAndSearchButtonsRunTheFramesCommands)
{
    // A disabled button ignores mouse clicks, so it is enabled here whatever state the pane gave
    // it.
    form()->button(CTreeDeviceForm::kAdd)->setEnabled(true);
    QTest::mouseClick(form()->button(CTreeDeviceForm::kAdd), Qt::LeftButton);
    EXPECT_EQ(services->calls.count(QStringLiteral("RunDeviceAdd")), 1);
    g_online = 1;
    form()->button(CTreeDeviceForm::kSearch)->setEnabled(true);
    QTest::mouseClick(form()->button(CTreeDeviceForm::kSearch), Qt::LeftButton);
    // Calls are logged as text with the argument included, so the exact match also checks the
    // value passed.
    EXPECT_EQ(services->calls.count(QStringLiteral("RunDeviceSearch 1")), 1);
    g_online = 0;
}

TEST_F(DeviceListCommandsTest, SingleSettingsOpenTheViewOfTheMenusDeviceOrChannel)
{
    addSystem();
    std::vector<std::string> views;
    // dynamic_cast also succeeds for classes derived from the one named, so the general view is
    // tried last.
    answer = [&](QDialog& d) {
        if (dynamic_cast<CSingleSettingViewTransmitter*>(&d))
            views.push_back("transmitter");
        else if (dynamic_cast<CSingleSettingViewZQ*>(&d))
            views.push_back("base unit");
        else if (dynamic_cast<CSingleSettingView*>(&d))
            views.push_back("receiver");
        return 0;
    };
    struct Case {
        QTreeWidgetItem* item;
        std::uint32_t address;
        int channel; // -1: left as it was
        const char* view;
    };
    const std::int32_t ch2 = channel(kRx, 1).id;
    const Case cases[] = {
        {channelItem(kRx, 1), net(kRx), ch2 & 1, "transmitter"},
        {deviceItem(kSlot1), net(kSlot1), -1, "receiver"},
        {deviceItem(kBase), net(kBase), -1, "base unit"},
    };
    for (const Case& c : cases) {
        g_loadTargetAddress = 0;
        g_loadTargetChannel = -1;
        click(c.item);
        // The returned state is not needed. The call is made because OnMenuCommand gets just a
        // command id, so the item has to be given to the menu first.
        form()->menu().ContextMenuState(tree(), c.item);
        form()->menu().OnMenuCommand(39015);
        EXPECT_EQ(std::uint32_t(g_loadTargetAddress), c.address);
        EXPECT_EQ(g_loadTargetChannel, c.channel);
        EXPECT_EQ(g_singleSettingMode, kSingleSettingSave);
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views.back(), c.view);
    }
    // A load without a file read shows no view.
    const std::size_t shown = views.size();
    click(deviceItem(kRx));
    form()->menu().ContextMenuState(tree(), deviceItem(kRx));
    form()->menu().OnMenuCommand(39016);
    EXPECT_EQ(g_singleSettingMode, kSingleSettingLoad);
    EXPECT_EQ(views.size(), shown);
}

TEST_F(DeviceListCommandsTest, ARightClickOpensTheMenuThatTheFrameCanClose)
{
    addSystem();
    click(deviceItem(kRx));
    bool shown = false;
    // Set before the event is sent, because sendEvent does not return while the menu is open. The
    // timer fires inside the menu's own event loop, notes which menu is up and closes it through
    // the frame.
    QTimer::singleShot(20, frame.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = menu && menu->objectName() == QStringLiteral("30002");
        frame->statusShell().CloseOpenPopupMenu();
    });
    // The item's rectangle is in viewport coordinates, so the event goes to the viewport and the
    // global position is mapped from it.
    const QRect r = tree()->visualItemRect(deviceItem(kRx));
    const QPoint at(r.left() + 20, r.center().y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree()->viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // From the keyboard no menu is shown.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), tree()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tree()->viewport(), &key);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
