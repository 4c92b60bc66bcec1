// The device list pane: channel texts, the order and images of the trees,
// the connection and list messages, the names kept when going offline and
// the buttons.
#include "DeviceListFixture.h"

#include "app/DockPane.h"
#include "controls/Skin.h"
#include "devices/DeviceTreeTexts.h"

namespace {

using namespace listtest;

// Packs the octets with the first one in the highest byte, so ip(10, 0, 0, 2) is 0x0A000002.
// Values built this way compare in the usual address order; calls that take a network-order
// address need net() or htonl() around them.
constexpr std::uint32_t ip(int a, int b, int c, int d)
{
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

// Builds a record holding just what the text functions are tested on. settingsKnown goes into
// batteryValid and state into powerSave, so those two bytes, together with the stored name, decide
// which transmitter text comes out.
ChannelRecord makeChannel(const char* label, const char* storedName, std::uint8_t settingsKnown, std::uint8_t state)
{
    ChannelRecord c;
    DeviceListTest::setLabel(c, label);
    platform::stringToAnsiField(QString::fromLatin1(storedName), c.transmitterSettings.transmitterName);
    c.transmitterSettings.batteryValid = settingsKnown;
    c.transmitterSettings.powerSave = state;
    return c;
}

} // namespace

// Runs the two-step path from a record to a tree text: BuildTransmitterText picks the name or a
// state text, then ComposeChannelText joins it with the label as the display bits ask.
TEST(ChannelTexts, LabelAndTransmitterByDisplayBits)
{
    // Bit value 1 asks for the label and 2 for the transmitter text; 3 joins both with the
    // separator, and 0 leaves the text empty.
    struct Case {
        std::uint8_t bits;
        const char* label;
        const char* stored;
        bool online;
        std::uint8_t settingsKnown, state;
        const char* expected;
    };
    // Offline the stored name is shown even when the settings are unknown. Online with unknown
    // settings the state byte replaces it: 3 gives SLEEP, while 0 and 1 give NO DATA. With
    // settings known, state 3 has no effect and HH1 stays.
    const Case cases[] = {
        {3, "VOCAL", "HH1", false, 0, 0, "VOCAL   : HH1"},
        {3, "VOCAL", "HH1", true, 1, 3, "VOCAL   : HH1"},
        {3, "VOCAL", "HH1", true, 0, 0, "VOCAL   : NO DATA"},
        {3, "VOCAL", "HH1", true, 0, 1, "VOCAL   : NO DATA"},
        {3, "VOCAL", "HH1", true, 0, 3, "VOCAL   : SLEEP"},
        {1, "VOCAL", "HH1", true, 0, 3, "VOCAL"},
        {2, "VOCAL", "HH1", false, 0, 0, "HH1"},
        {0, "VOCAL", "HH1", false, 0, 0, ""},
        {2, "VOCAL", "<HH>1>", false, 0, 0, "HH1"},      // every angle bracket goes
        {2, "VOCAL", "HH>1", false, 0, 0, "HH>1"},       // only when a "<" is there
        {2, "", "<NO DATA>", false, 0, 0, "NO DATA"},
    };
    for (const Case& c : cases) {
        const ChannelRecord channel = makeChannel(c.label, c.stored, c.settingsKnown, c.state);
        const QString text = DeviceTreeTexts::ComposeChannelText(
            c.bits, DeviceTreeTexts::ChannelLabel(channel), DeviceTreeTexts::BuildTransmitterText(channel, c.online));
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << int(c.bits) << " " << c.stored << " online " << c.online;
    }
}

// Checks which source wins when a name has to be kept. If the display bits include the
// transmitter, the text on screen is the source; with the label alone (bits 1) there is no such
// text, and the name is worked out from the settings and status bytes.
TEST(ChannelTexts, NameKeptWhenGoingOffline)
{
    struct Case {
        std::uint8_t bits;
        const char* itemText;
        std::uint8_t settingsKnown, state, present, flags, nameValid;
        const char* statusName;
        const char* expected;
    };
    // For bits 1 the rows show an order of precedence. Known settings keep STORED. Otherwise the
    // status label TX is taken only when the transmitter is present, the flags are 0, the state is
    // 3 and the name is valid; changing one of these falls back to SLEEP or NO DATA.
    const Case cases[] = {
        {3, "VOCAL   : SLEEP", 0, 3, 1, 0, 1, "TX", "SLEEP"}, // the text after the separator
        {2, "HH1", 0, 0, 1, 0, 1, "TX", "HH1"},
        {1, "VOCAL", 1, 3, 1, 0, 1, "TX", "STORED"},          // settings known: the stored name stays
        {1, "VOCAL", 0, 1, 0, 0, 1, "TX", "NO DATA"},         // no transmitter
        {1, "VOCAL", 0, 3, 0, 0, 1, "TX", "SLEEP"},
        {1, "VOCAL", 0, 3, 1, 2, 1, "TX", "NO DATA"},         // flags report no data
        {1, "VOCAL", 0, 0, 1, 0, 1, "TX", "NO DATA"},
        {1, "VOCAL", 0, 3, 1, 0, 1, "TX", "TX"},              // the status names it
        {1, "VOCAL", 0, 3, 1, 0, 0, "TX", "SLEEP"},
    };
    for (const Case& c : cases) {
        ChannelRecord channel = makeChannel("VOCAL", "STORED", c.settingsKnown, c.state);
        // The three status bytes have no telling names: status3 is used here for presence, status0
        // for the flags and status4 for the validity of the label.
        channel.transmitterStatus.status3 = c.present;
        channel.transmitterStatus.status0 = c.flags;
        channel.transmitterStatus.status4 = c.nameValid;
        platform::stringToAnsiField(QString::fromLatin1(c.statusName), channel.transmitterStatus.transmitterLabel);
        EXPECT_EQ(DeviceTreeTexts::StoredTransmitterName(channel, c.bits, QString::fromLatin1(c.itemText)),
                  QString::fromLatin1(c.expected))
            << c.itemText << " known " << int(c.settingsKnown) << " state " << int(c.state);
    }
}

// Checks the predicate on its own, without a tree, since the order of the top-level items depends
// on it.
TEST(DeviceOrder, ReceiversByHostOrderThenBaseUnitsAndEqualAddressesCompareEqual)
{
    CDataManager data;
    // Only a registered address counts as a base unit. The other addresses in this test are not in
    // the tables at all and are ordered as receivers.
    data.Devices().RegisterBaseUnit(htonl(ip(10, 0, 0, 1)));
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        return DeviceTreeTexts::CompareDeviceItems(htonl(a), htonl(b), data);
    };
    EXPECT_TRUE(less(ip(192, 168, 0, 9), ip(192, 168, 0, 10)));
    EXPECT_TRUE(less(ip(9, 255, 255, 255), ip(10, 0, 0, 3)));
    EXPECT_TRUE(less(ip(192, 168, 0, 200), ip(10, 0, 0, 1))); // the base unit last
    EXPECT_FALSE(less(ip(10, 0, 0, 1), ip(192, 168, 0, 200)));
    // Equal addresses must give false for receivers and base units alike, because a sort needs a
    // strict ordering and may misbehave if an item is less than itself.
    EXPECT_FALSE(less(ip(192, 168, 0, 9), ip(192, 168, 0, 9)));
    EXPECT_FALSE(less(ip(10, 0, 0, 1), ip(10, 0, 0, 1)));
}

// Follows one set of devices through adding, a rebuild, naming and an address change, and checks
// after each step that the order still comes from the addresses and not from the names or the
// order of adding.
TEST_F(DeviceListTest, TreesShowReceiversByAddressThenBaseUnitsWithTheirSlotsAndTheRemoteUnits)
{
    addReceiver(ip(192, 168, 0, 10));
    addReceiver(ip(192, 168, 0, 200));
    addReceiver(ip(192, 168, 0, 9));
    addReceiver(ip(10, 0, 0, 11), "", true);
    addReceiver(ip(10, 0, 0, 12), "", true);
    // The first slot is given as 0, which leaves it empty. The unit therefore has one child, and
    // that child stands for slot index 1 although it is the first child.
    addBaseUnit(ip(10, 0, 0, 1), 0, ip(10, 0, 0, 12)); // slot 2 only
    addRemoteUnit(ip(10, 0, 0, 5));

    EXPECT_EQ(topLevelTexts(),
              (std::vector<QString>{"<192.168.0.9>", "<192.168.0.10>", "<192.168.0.200>", "<10.0.0.1>"}));
    // The name goes straight into the record, with blanks around it. After the rebuild below the
    // tree shows it trimmed, and the receiver keeps its place by address.
    platform::stringToAnsiField(QStringLiteral(" STAGE "),
                                data().Devices().FindReceiver(net(ip(192, 168, 0, 200)))->receiverBlock.name);
    QTreeWidgetItem* unit = deviceItem(ip(10, 0, 0, 1));
    ASSERT_EQ(unit->childCount(), 1);
    EXPECT_EQ(CViewTree::ItemImage(unit), CTreeDeviceForm::kImageZqLost);
    QTreeWidgetItem* slot = unit->child(0);
    EXPECT_EQ(CViewTree::ItemData(slot), net(ip(10, 0, 0, 12)));
    // Offline every channel of slot s (here 1) shows its plain image 8 + 4s and 10 + 4s.
    EXPECT_EQ(CViewTree::ItemImage(slot->child(0)), 12);
    EXPECT_EQ(CViewTree::ItemImage(slot->child(1)), 14);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(ip(192, 168, 0, 9), 0)), CTreeDeviceForm::kImageCh1);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(ip(192, 168, 0, 9), 1)), CTreeDeviceForm::kImageCh2);
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(ip(192, 168, 0, 9))), CTreeDeviceForm::kImageReceiverLost);

    // A remote unit shows "<address>" when added, the bare address after a rebuild.
    QTreeWidget* remote = form()->remoteUnitTree();
    ASSERT_EQ(remote->topLevelItemCount(), 1);
    EXPECT_EQ(remote->topLevelItem(0)->text(0), "<10.0.0.5>");
    // From here on the items are looked up again before use; unit and slot, fetched before the
    // rebuild, are not touched any more.
    send(WM_REBUILD_DEVICE_TREE);
    EXPECT_EQ(remote->topLevelItem(0)->text(0), "10.0.0.5");
    EXPECT_EQ(topLevelTexts(), (std::vector<QString>{"<192.168.0.9>", "<192.168.0.10>", "STAGE", "<10.0.0.1>"}));

    // Names from the link.
    form()->SetReceiverLabel(net(ip(192, 168, 0, 10)), "STAGE2");
    EXPECT_EQ(deviceItem(ip(192, 168, 0, 10))->text(0), "STAGE2");
    // An empty label is no name, so the text falls back to the address in angle brackets.
    form()->SetReceiverLabel(net(ip(192, 168, 0, 10)), "");
    EXPECT_EQ(deviceItem(ip(192, 168, 0, 10))->text(0), "<192.168.0.10>");
    // Remote units get their names through a separate call, as they live in a tree of their own.
    form()->SetZavLabel(net(ip(10, 0, 0, 5)), "ZAV1");
    EXPECT_EQ(remote->topLevelItem(0)->text(0), "ZAV1");

    // An address change keeps the tree sorted and an unnamed receiver's text follows.
    ASSERT_TRUE(ChangeReceiverAddress(frame->devices(), net(ip(192, 168, 0, 10)), net(ip(192, 168, 0, 1)), false));
    // The address moves from .10 to .1, so the item has to jump ahead of .9; without a new sort it
    // would stay second.
    EXPECT_EQ(topLevelTexts(), (std::vector<QString>{"<192.168.0.1>", "<192.168.0.9>", "STAGE", "<10.0.0.1>"}));
    // The item's data is the address in network order and serves as its lookup key, so the old
    // address must no longer find anything.
    EXPECT_EQ(tree()->FindItemByData(net(ip(192, 168, 0, 10))), nullptr);
}

// Sends the link's notices one after another and reads the images back. The steps build on each
// other: the state left by one message is the starting point of the next, so their order matters.
TEST_F(DeviceListTest, ConnectionMessagesSetImagesExceptWhileSettingsLoad)
{
    constexpr std::uint32_t rx = ip(10, 0, 0, 2), portable = ip(10, 0, 0, 11), unit = ip(10, 0, 0, 1);
    addReceiver(rx);
    addReceiver(portable, "", true);
    // The portable receiver sits in slot index 0, so its channel images start at 8 for CH1 and 10
    // for CH2; the image one higher in each pair marks the channel as missing.
    addBaseUnit(unit, portable);
    data().Devices().FindReceiver(net(portable))->receiverBlock.channelPresence = 1; // CH2 missing
    // The flag is set before the message so that the handler already runs with the online state in
    // place.
    g_online = 1;
    send(WM_ONLINE_STATE_CHANGED, 1);
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(rx)), CTreeDeviceForm::kImageReceiver);
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(unit)), CTreeDeviceForm::kImageZq);
    // Presence value 1 has only the bit of CH1 set: CH1 shows its plain image 8, and CH2 shows 10
    // + 1 = 11.
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 0)), 8);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 1)), 11);

    // In the connection messages wParam 1 means lost and 0 means connected; lParam is the address
    // in network order.
    send(linkmsg::WM_RECEIVER_CONNECTION, 1, net(rx));
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(rx)), CTreeDeviceForm::kImageReceiverLost);
    // While settings load, a "connected" notice must leave the lost image alone. The same message
    // sent again after the flag is cleared shows that the flag alone made the difference.
    g_loadingSettings = 1;
    send(linkmsg::WM_RECEIVER_CONNECTION, 0, net(rx));
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(rx)), CTreeDeviceForm::kImageReceiverLost);
    g_loadingSettings = 0;
    send(linkmsg::WM_RECEIVER_CONNECTION, 0, net(rx));
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(rx)), CTreeDeviceForm::kImageReceiver);
    // The other panes hear of the change as well: the last list notice to the spectrum analyzer
    // pane names the receiver by its address.
    const auto* analyzer = form(pane::SpectrumAnalyzer)->last(linkmsg::WM_DEVICE_LIST_CHANGED);
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->lParam, platform::LParam(net(rx)));

    // Channels of a portable receiver come and go; a stand-alone one's never change.
    send(linkmsg::WM_CHANNEL_CONNECTION, 1, channel(portable, 0).id);
    // Losing CH1 moves it from 8 to 9, the second image of its pair.
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 0)), 9);
    send(linkmsg::WM_CHANNEL_CONNECTION, 1, channel(rx, 0).id);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(rx, 0)), CTreeDeviceForm::kImageCh1);
    // A lost portable receiver's channels return to their plain slot images.
    send(linkmsg::WM_RECEIVER_CONNECTION, 1, net(portable));
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(portable)), CTreeDeviceForm::kImageReceiverLost);
    // CH1 goes back from 9 to 8 and CH2 from 11 to 10, although neither channel was reported
    // present again.
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 0)), 8);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 1)), 10);
    // Only a lower bound is checked, so further refresh notices to the property list do not break
    // the test.
    const auto statusNotices = propertyList()->count(WM_REFRESH_CHANNEL);
    EXPECT_GE(statusNotices, 2);

    // A lost base unit takes its slot receivers with it.
    send(linkmsg::WM_RECEIVER_CONNECTION, 0, net(portable));
    // The portable receiver was just reported connected again, so its lost image below can only
    // come from the loss of the base unit.
    send(linkmsg::WM_ZQ_CONNECTION, 1, net(unit));
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(unit)), CTreeDeviceForm::kImageZqLost);
    EXPECT_EQ(CViewTree::ItemImage(deviceItem(portable)), CTreeDeviceForm::kImageReceiverLost);

    // Offline nothing of a channel changes.
    g_online = 0;
    // Online this message would turn the image into 9, as it did above; offline it has to stay at
    // 8.
    send(linkmsg::WM_CHANNEL_CONNECTION, 1, channel(portable, 0).id);
    EXPECT_EQ(CViewTree::ItemImage(channelItem(portable, 0)), 8);
}

// Covers the two ways new display bits arrive, then a full trip online and back, where the text on
// screen is written into the records before the tree is labelled again.
TEST_F(DeviceListTest, DisplaySettingMessagesRelabelEveryChannelAndOfflineKeepsTheTransmitterText)
{
    constexpr std::uint32_t rx = ip(10, 0, 0, 2), portable = ip(10, 0, 0, 11);
    addReceiver(rx);
    addReceiver(portable, "", true);
    addBaseUnit(ip(10, 0, 0, 1), portable);
    // Both receivers get the same texts, so that the checks cover a top-level receiver as well as
    // one below a base unit.
    for (std::uint32_t host : {rx, portable})
        for (int ch = 0; ch < 2; ++ch) {
            setLabel(channel(host, ch), ch ? "GUITAR" : "VOCAL");
            platform::stringToAnsiField(QStringLiteral("HH"), channel(host, ch).transmitterSettings.transmitterName);
        }
    // The preview carries the display bits in lParam: 1 shows the label alone and 0 nothing. The
    // reload message further down carries none, and the bits are set in g_displaySettings before
    // it is sent.
    send(WM_DISPLAY_SETTING_PREVIEW, 0, 1);
    for (std::uint32_t host : {rx, portable})
        EXPECT_EQ(channelItem(host, 1)->text(0), "GUITAR");
    send(WM_DISPLAY_SETTING_PREVIEW, 0, 0);
    EXPECT_EQ(channelItem(portable, 0)->text(0), "");
    g_displaySettings.deviceList = 3;
    send(WM_DISPLAY_SETTING_RELOAD);
    for (std::uint32_t host : {rx, portable})
        EXPECT_EQ(channelItem(host, 0)->text(0), "VOCAL   : HH");

    // Online, the status rows' state texts; offline the part after the separator is kept.
    g_online = 1;
    // Going online replaces the stored HH by NO DATA on screen, since nothing has been received
    // from the transmitter yet.
    send(WM_ONLINE_STATE_CHANGED, 1);
    EXPECT_EQ(channelItem(rx, 0)->text(0), "VOCAL   : NO DATA");
    // State texts are set by channel id, for a channel of a stand-alone receiver and for one in a
    // slot.
    form()->SetChannelStateText(channel(rx, 0).id, "SLEEP");
    form()->SetChannelStateText(channel(portable, 1).id, "<HH9>");
    EXPECT_EQ(channelItem(rx, 0)->text(0), "VOCAL   : SLEEP");
    g_online = 0;
    // On going offline the text after the separator is copied into the record, so "VOCAL   :
    // SLEEP" overwrites the stored HH with SLEEP.
    send(WM_ONLINE_STATE_CHANGED, 0);
    EXPECT_EQ(platform::ansiFieldToString(channel(rx, 0).transmitterSettings.transmitterName), "SLEEP");
    // The record keeps the angle brackets; they are dropped only in the displayed text, as the
    // check of "GUITAR   : HH9" below shows.
    EXPECT_EQ(platform::ansiFieldToString(channel(portable, 1).transmitterSettings.transmitterName), "<HH9>");
    // Zero-padded, 16 bytes.
    EXPECT_EQ(std::memcmp(channel(rx, 0).transmitterSettings.transmitterName, "SLEEP\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(channelItem(portable, 1)->text(0), "GUITAR   : HH9");

    // A label set by the property list (the channel feed tells the other panes).
    setLabel(channel(rx, 1), "BASS");
    form()->SetChannelLabel(channel(rx, 1).id, "BASS");
    // CH2 of this receiver never got a state text, so the NO DATA shown online was what replaced
    // HH in its record.
    EXPECT_EQ(channelItem(rx, 1)->text(0), "BASS   : NO DATA"); // the name kept when going offline
}

// Walks through the button states in sequence: offline at the start, online, given up while
// offline, and given up while online.
TEST_F(DeviceListTest, ButtonsFollowTheOnlineStateAndAGivenUpProcedure)
{
    // The order of the tips is the order of the button indexes 0 to 4.
    const std::vector<QString> tips{"Add a new device", "Delete a device", "Device Information", "Property Window",
                                    "Search devices"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form()->button(i)->GetToolTipText(), tips[std::size_t(i)]);
    EXPECT_EQ(form()->button(CTreeDeviceForm::kSearch)->buttonText(), "Search");
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kAdd));
    EXPECT_FALSE(buttonEnabled(CTreeDeviceForm::kSearch));

    g_online = 1;
    send(WM_ONLINE_STATE_CHANGED, 2);
    // Searching needs the online state. Delete stays disabled because nothing is selected.
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kSearch));
    EXPECT_FALSE(buttonEnabled(CTreeDeviceForm::kDelete));

    // Without the gave-up state the notice changes nothing.
    send(WM_DEVICE_BUSY);
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kAdd));
    EXPECT_EQ(g_online, 1);

    // Offline, the notice only disables the buttons.
    g_online = 0;
    ReportDeviceProcedureGaveUp(pane());
    // In this state the five buttons are disabled together, and even an explicit request to enable
    // Delete, sent below, is refused.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(buttonEnabled(i)) << i;
    send(WM_TREE_DELETE_ENABLE, 1);
    EXPECT_FALSE(buttonEnabled(CTreeDeviceForm::kDelete));

    // Online, the frame goes offline, which ends the gave-up state: devices
    // can be added and deleted again.
    g_online = 1;
    send(WM_ONLINE_STATE_CHANGED, 1);
    ReportDeviceProcedureGaveUp(pane());
    // Reporting the failure while online clears both globals: the online flag, and the gave-up
    // state that would otherwise keep the buttons disabled.
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(g_deviceProcedureGaveUp, 0);
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kAdd));
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kDelete));
    EXPECT_FALSE(buttonEnabled(CTreeDeviceForm::kSearch));
}

// Calls the filter directly with prepared key events. A result of true means the event is
// swallowed and the tree does not see it; Down must return false, or the arrow keys would stop
// working in the tree.
TEST_F(DeviceListTest, ThePaneKeepsEscAndEnterFromItsChildren)
{
    addReceiver(ip(10, 0, 0, 2));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QObject* filter = form();
    EXPECT_TRUE(filter->eventFilter(form()->remoteUnitTree(), &enter));
    EXPECT_TRUE(filter->eventFilter(tree(), &escape));
    EXPECT_FALSE(filter->eventFilter(tree(), &down));
}

TEST_F(DeviceListTest, TheRemoteUnitTreeTakesTheFocusFromTheDeviceTreeAndExpandAllOpensEverything)
{
    addReceiver(ip(10, 0, 0, 2));
    addReceiver(ip(10, 0, 0, 11), "", true);
    addBaseUnit(ip(10, 0, 0, 1), ip(10, 0, 0, 11));
    addRemoteUnit(ip(10, 0, 0, 5));
    // This first selection accounts for one of the two sync messages counted below.
    tree()->SetItemSelection(channelItem(ip(10, 0, 0, 2), 0), true);
    QTreeWidget* remote = form()->remoteUnitTree();
    remote->topLevelItem(0)->setSelected(true);

    // The event is delivered directly and handled before sendEvent returns, so the test does not
    // depend on the window system giving the focus.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(remote, &focus);
    EXPECT_EQ(form()->activeTree(), remote);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(statusViewer()->count(WM_SELECTION_SYNC), 2); // the selected channel, then "clear" with no echo
    EXPECT_EQ(statusViewer()->last(WM_SELECTION_SYNC)->wParam, 1u);
    // The buttons now follow the selected remote unit, although the selection in the device tree
    // is empty.
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kDelete));
    EXPECT_TRUE(buttonEnabled(CTreeDeviceForm::kInformation));

    // Expanding makes the device tree the active one again; wParam 1 opens its items and 0 closes
    // them.
    send(WM_TREE_EXPAND_ALL, 1);
    EXPECT_EQ(form()->activeTree(), tree());
    for (QTreeWidgetItem* i = tree()->topLevelItem(0); i; i = tree()->NextItem(i))
        EXPECT_TRUE(i->childCount() == 0 || i->isExpanded()) << i->text(0).toStdString();
    send(WM_TREE_EXPAND_ALL, 0);
    EXPECT_FALSE(deviceItem(ip(10, 0, 0, 1))->isExpanded());
}

// Creates a second pane while the program folder points to an empty directory, and checks that
// missing files cost only the pictures and not the positions in the image list.
TEST_F(DeviceListTest, MissingImageFilesLeaveBlankImagesAtTheirIndexes)
{
    EXPECT_FALSE(form()->images()[CTreeDeviceForm::kImageZq].isNull()); // the shipped skin
    QTemporaryDir empty;
    skin::setProgramFolder(empty.path());
    std::unique_ptr<QWidget> bare(ProgramPaneFactory().CreatePane(pane::DeviceList, frame->dock(pane::DeviceList)));
    skin::setProgramFolder(QString());
    auto* list = dynamic_cast<CTreeDeviceForm*>(bare.get());
    ASSERT_NE(list, nullptr);
    // The list must keep its full length even when no icon loads, because items refer to images by
    // index.
    ASSERT_EQ(list->images().size(), std::size_t(CTreeDeviceForm::kImageCount));
    for (const QIcon& icon : list->images())
        EXPECT_TRUE(icon.isNull());
    addReceiver(ip(10, 0, 0, 11), "", true);
    addBaseUnit(ip(10, 0, 0, 1), ip(10, 0, 0, 11));
    // The message goes to the second pane's own handle, and the item is then looked up in that
    // pane's tree.
    platform::sendMessage(handleOf(list), WM_ZQ_LIST_CHANGED, 0, platform::LParam(net(ip(10, 0, 0, 1))));
    QTreeWidgetItem* slot = list->FindItemByData(net(ip(10, 0, 0, 11)));
    ASSERT_NE(slot, nullptr);
    // Image index 10 is CH2 in slot index 0; the item keeps it although the icon there is blank.
    EXPECT_EQ(CViewTree::ItemImage(slot->child(1)), 10);
}
