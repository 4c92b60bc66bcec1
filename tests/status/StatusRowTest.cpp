// A status row bound to a channel: what it converts and whom it tells.
#include "StatusFixture.h"

#include "controls/ThemeButton.h"
#include "platform/AnsiText.h"

#include <QMenu>

#include <cstring>

using namespace statustest;

namespace {

// Binds single rows to the two channels of one receiver and checks what a status turns into on the
// row and which other panes are told. A test changes the channel record, calls status(row) so that
// the row takes it in, and reads the row's meters and label or the recorded messages. Several
// messages go out only on a difference from the last state, so tests often spend a status or clear
// a recorder first to get a known start. Page 0 matters most: its row feeds the simple viewer, and
// a row on another page copies its meter values.
class StatusRowTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        makePages(4);
        rx = &addReceiver(address);
        ch1 = rx->channelIds[0];
        ch2 = rx->channelIds[1];
        // One bit per channel: 3 means both are present, 1 means channel 2 is absent.
        rx->receiverBlock.channelPresence = 3;
    }
    // This is row 5 of page 0, whatever the name suggests, and the literal 5 in the tests below is
    // its index. Not being 0, it cannot be confused with a default value in a message.
    CQKBForm& row0() { return *page(0).GetRow(5); }
    // Channel 1 on `row`, its transmitter asleep and named "<LEAD>", the
    // name's blink phase on.
    ChannelRecord& bindNamedSleepingTransmitter(CQKBForm& row)
    {
        bind(row, address, ch1);
        ChannelRecord& c = channel(ch1);
        c.transmitterSettings.batteryValid = 0;
        c.transmitterSettings.powerSave = 3;
        c.transmitterStatus.status3 = 1;
        // With status4 back at 0 the row's name flag goes, while the sleep text in the device list
        // stays.
        c.transmitterStatus.status4 = 1;
        // The angle brackets are part of the stored label; the row and the device list show the
        // text without them.
        platform::stringToAnsiField(QStringLiteral("<LEAD>"), c.transmitterStatus.transmitterLabel);
        page(0).setBlinkPhases(false, true);
        return c;
    }

    std::uint32_t address = rxAddress(2);
    ReceiverRecord* rx = nullptr;
    std::int32_t ch1 = -1, ch2 = -1;
};

} // namespace

TEST_F(StatusRowTest, BindingJoinsTheListenersAndTellsEveryPaneAndUnbindingUndoesIt)
{
    // Set before binding, which splits the text at the tilde into the channel label on the left
    // and the frequency on the right.
    shell.gpChLabel = QStringLiteral("GP01/CH02~470.125MHz");
    propertyList.window.clear();
    CQKBForm& row = row0();
    bind(row, address, ch2);

    ASSERT_TRUE(row.isBound());
    EXPECT_EQ(row.binding().channelId(), ch2);
    // The record keeps one row number per page: index 0 is page 0, and the value is the row the
    // channel occupies there, or -1.
    EXPECT_EQ(channel(ch2).pageRows[0], 5);
    EXPECT_EQ(socketOf(address).listeners(), std::vector<platform::Handle>{row.handle()});
    EXPECT_EQ(row.GetGpChText(), QStringLiteral("GP01/CH02"));
    EXPECT_EQ(row.GetFrequencyText(), QStringLiteral("470.125MHz"));
    ASSERT_FALSE(deviceList.stateTexts.empty());
    EXPECT_EQ(deviceList.stateTexts.back().first, ch2);
    const auto bindSlots = pagesStandIn.simpleStatusViewer.of(WM_SSV_BIND_SLOT);
    ASSERT_EQ(bindSlots.size(), 1u);
    EXPECT_EQ(bindSlots[0].update->channelId, ch2);
    // The bind message carries the current meter word at once, while an ordinary status sends -1
    // in its place until the eleventh.
    EXPECT_EQ(bindSlots[0].update->meterWord, channel(ch2).channelStatus.meterWord);
    const auto binds = propertyList.window.of(WM_BIND_CHANNEL);
    ASSERT_EQ(binds.size(), 1u);
    // The property list gets the channel id in wParam and the address in lParam, the reverse of
    // what the viewer window takes for the same message.
    EXPECT_EQ(binds[0].wParam, platform::WParam(ch2));
    EXPECT_EQ(std::uint32_t(binds[0].lParam), address);

    // Online, the list already showing the channel in that row hears nothing more.
    propertyList.rows[5] = &channel(ch2);
    propertyList.window.clear();
    bind(row, address, ch2);
    EXPECT_EQ(propertyList.window.count(WM_BIND_CHANNEL), 0);

    row.Unbind();
    EXPECT_FALSE(row.isBound());
    EXPECT_EQ(channel(ch2).pageRows[0], -1);
    EXPECT_TRUE(socketOf(address).listeners().empty());
    const auto unregistered = propertyList.window.of(linkmsg::WM_UNREGISTER_LISTENER);
    ASSERT_EQ(unregistered.size(), 1u);
    // Unbinding names the row, 5, whereas binding named the channel.
    EXPECT_EQ(unregistered[0].wParam, 5u);
}

TEST_F(StatusRowTest, AnUnknownAddressOrChannelOrAGaveUpProcedureLeavesTheRowFree)
{
    // Three refusals in turn: an address without a receiver, a channel id without a record, and
    // valid values while the gave-up flag is set. A refused bind must leave nothing half done,
    // neither a listener on the socket nor a bind message.
    bind(row0(), rxAddress(99), ch1);
    EXPECT_FALSE(row0().isBound());
    bind(row0(), address, 999);
    EXPECT_FALSE(row0().isBound());
    g_deviceProcedureGaveUp = 1;
    bind(row0(), address, ch1);
    EXPECT_FALSE(row0().isBound());
    EXPECT_TRUE(socketOf(address).listeners().empty());
    EXPECT_EQ(pagesStandIn.simpleStatusViewer.count(WM_SSV_BIND_SLOT), 0);
}

TEST_F(StatusRowTest, EveryStatusReachesTheSimpleViewerWithTheMeterWordOnlyOnEveryEleventh)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    ChannelRecord& c = channel(ch1);
    c.channelStatus.meterWord = 4989;
    c.channelStatus.rfLevelA = 85;
    c.channelStatus.rfLevelB = 79;
    c.channelStatus.afLevel = 0;
    c.transmitterSettings.batteryValid = 1;
    c.transmitterSettings.battery = 0xF5;
    c.transmitterStatus.linkQuality = 60;
    pagesStandIn.simpleStatusViewer.clear();
    // Twenty-two statuses make two rounds of eleven, so the meter word is due on the 11th and the
    // 22nd, indexes 10 and 21. The others send -1 for it.
    for (int i = 0; i < 22; ++i)
        status(row);

    const auto updates = pagesStandIn.simpleStatusViewer.of(WM_SSV_STATUS_UPDATE);
    ASSERT_EQ(updates.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        const bool refresh = i == 10 || i == 21;
        EXPECT_EQ(updates[std::size_t(i)].update->meterWord, refresh ? 4989 : -1) << i;
        EXPECT_EQ(updates[std::size_t(i)].lParam, 5) << "the channel's page-0 row";
    }
    const SimpleStatusUpdate& u = *updates.back().update;
    // The remainder is dropped, not rounded: 85 becomes 8 and 79 becomes 7.
    EXPECT_EQ(u.rfA, 8);
    EXPECT_EQ(u.rfB, 7);
    // A raw AF level of 0 gives 32, so a zero in the record does not mean silence.
    EXPECT_EQ(u.af, 32);
    // The raw value 0xF5 is passed on as -1 even though batteryValid is set.
    EXPECT_EQ(u.battery, -1);
    EXPECT_EQ(u.active, 1);
    EXPECT_EQ(row.meters().linkQuality(), 2);
    EXPECT_EQ(row.meters().meterBars(), 6);
    EXPECT_EQ(row.meters().meterHistory().size(), 3); // binding, then two refreshes
    EXPECT_TRUE(alertViewer.relabelled.empty()) << "no name changed";
}

TEST_F(StatusRowTest, AfIsZeroWhileOfflineDisconnectedOrTheChannelIsAbsent)
{
    CQKBForm& row = row0();
    bind(row, address, ch2);
    // Raw level 0 shows as 32 on a working channel, so the zeros that follow come from the
    // presence and online checks and not from the level.
    channel(ch2).channelStatus.afLevel = 0;
    status(row);
    EXPECT_EQ(row.meters().af(), 32);
    rx->receiverBlock.channelPresence = 1; // CH2 absent
    status(row);
    EXPECT_EQ(row.meters().af(), 0);
    // Presence is restored first, so that being offline is the one remaining reason for the 0.
    rx->receiverBlock.channelPresence = 3;
    frame.online = false;
    status(row);
    EXPECT_EQ(row.meters().af(), 0);
}

TEST_F(StatusRowTest, ATransmitterNameSetsTheNameFlagAndTheTreeTextBlinksWithSleep)
{
    CQKBForm& row = row0();
    ChannelRecord& c = bindNamedSleepingTransmitter(row);
    status(row);
    EXPECT_TRUE(row.label().nameFlag());
    EXPECT_EQ(row.label().text(), QStringLiteral("LEAD"));
    EXPECT_EQ(deviceList.stateTexts.back().second, QStringLiteral("LEAD"));
    // The record stays the same; turning the name phase off is enough to swap the tree text from
    // LEAD to SLEEP.
    page(0).setBlinkPhases(false, false);
    status(row);
    EXPECT_EQ(deviceList.stateTexts.back().second, QStringLiteral("SLEEP"));
    const std::size_t sent = deviceList.stateTexts.size();
    status(row);
    EXPECT_EQ(deviceList.stateTexts.size(), sent) << "SLEEP is not sent twice";

    c.transmitterStatus.status4 = 0;
    status(row);
    EXPECT_FALSE(row.label().nameFlag());
    EXPECT_EQ(deviceList.stateTexts.back().second, QStringLiteral("SLEEP"));
}

// Every status builds the label afresh; the device list hears only of a change.
TEST_F(StatusRowTest, TheTreeHearsOfAStateTextOnlyWhenItChanges)
{
    CQKBForm& row = row0();
    ChannelRecord& c = bindNamedSleepingTransmitter(row);
    status(row);
    ASSERT_EQ(deviceList.stateTexts.back().second, QStringLiteral("LEAD"));
    std::size_t sent = deviceList.stateTexts.size();
    // Record and blink phase stay the same for three statuses, so the text built each time equals
    // the one last sent.
    for (int i = 0; i < 3; ++i)
        status(row);
    EXPECT_EQ(deviceList.stateTexts.size(), sent);

    platform::stringToAnsiField(QStringLiteral("<BASS>"), c.transmitterStatus.transmitterLabel);
    status(row);
    EXPECT_EQ(deviceList.stateTexts.back(), (std::pair<std::int32_t, QString>{ch1, QStringLiteral("BASS")}));
    // Counted again after BASS went out, so that the next status can be shown to send nothing.
    sent = deviceList.stateTexts.size();
    status(row);
    EXPECT_EQ(deviceList.stateTexts.size(), sent);
    EXPECT_EQ(row.label().text(), QStringLiteral("BASS"));
}

TEST_F(StatusRowTest, ThePropertyListHearsOfSettingsOnlyOnlineAndNotWhileBusy)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    ChannelRecord& c = channel(ch1);
    status(row); // the first status differs from the cleared snapshots
    propertyList.window.clear();
    // Five rounds, with levels 10 to 50, change the RF, AF, meter and link readings. None of these
    // is a setting, so the property list must not be told to refresh.
    for (int level = 10; level < 60; level += 10) {
        c.channelStatus.rfLevelA = std::uint8_t(level);
        c.channelStatus.afLevel = std::uint8_t(level / 2);
        c.channelStatus.meterWord = std::uint16_t(4000 + level);
        c.transmitterStatus.linkQuality = std::uint8_t(level);
        status(row);
    }
    EXPECT_EQ(propertyList.window.count(WM_REFRESH_CHANNEL), 0);

    // The first of the two statuses sees the new mode and sends one notice, whose mask names the
    // changed parts; the second finds nothing new.
    c.channelStatus.encryptionMode = 2;
    status(row);
    status(row);
    auto notices = propertyList.window.of(WM_REFRESH_CHANNEL);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, platform::WParam(ch1));
    ASSERT_TRUE(notices[0].mask);
    EXPECT_EQ(notices[0].mask->words[0], kMaskRowSettings | kMaskChannelBlocks);

    // A row marked for a full refresh gets a notice without a mask and with lParam 0, although no
    // setting has changed. Sending it uses up the mark.
    propertyList.fullRefreshRows.insert(5);
    status(row);
    notices = propertyList.window.of(WM_REFRESH_CHANNEL);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].lParam, 0);
    EXPECT_FALSE(notices[1].mask);
    EXPECT_TRUE(propertyList.fullRefreshRows.empty());

    // Scanning starts: a change of its own.
    analyzer.scanning.insert(address);
    status(row);
    EXPECT_EQ(propertyList.window.count(WM_REFRESH_CHANNEL), 3);

    propertyList.window.clear();
    // From here on a changed setting is waiting and row 5 is marked again, so a status would have
    // something to send. The two busy flags, the hidden list and being offline hold it back in
    // turn, and the count stays 0 to the end.
    c.channelStatus.encryptionMode = 3;
    for (auto busy : {&propertyList.cellChangeBusy, &propertyList.multiChangeBusy}) {
        *busy = true;
        propertyList.fullRefreshRows.insert(5);
        status(row);
        *busy = false;
    }
    // Closed, the list is told nothing and shows the rows' values when shown again.
    propertyList.hidden = true;
    status(row);
    propertyList.hidden = false;
    EXPECT_EQ(propertyList.deferredStatuses, 1);
    frame.online = false;
    status(row);
    EXPECT_EQ(propertyList.window.count(WM_REFRESH_CHANNEL), 0);
    EXPECT_EQ(propertyList.fullRefreshRows.count(5), 1u) << "the mark waits for a notice";
}

TEST_F(StatusRowTest, TwoSecondModeHoldsALoudPeakUntilTheNextFullSecond)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    ChannelRecord& c = channel(ch1);
    // The raw peak level runs against loudness: 61 is 1 segment, 40 is 8 and 2 is 30.
    c.channelStatus.status23 = 61; // quiet: 1 segment
    status(row);
    ASSERT_EQ(row.meters().heldPeak(), 1);

    c.channelStatus.status23 = 2; // loud: 30 segments
    status(row);
    EXPECT_EQ(row.meters().heldPeak(), 30) << "raised at once";
    // This is quieter, 8 segments, but shell.second has not moved, so the held 30 outlasts both
    // statuses.
    c.channelStatus.status23 = 40;
    status(row);
    status(row);
    EXPECT_EQ(row.meters().heldPeak(), 30) << "same second";

    shell.second += 1;
    status(row);
    EXPECT_EQ(row.meters().heldPeak(), 8) << "falls to the running peak in the next second";
}

TEST_F(StatusRowTest, HoldModeKeepsTheMaximumUntilItIsCleared)
{
    g_afPeakHold = 1;
    CQKBForm& row = row0();
    bind(row, address, ch1);
    ChannelRecord& c = channel(ch1);
    // The middle level is the loudest, 30 segments. Five seconds pass after each status, so the 30
    // survives because of the mode and not because the clock stood still.
    for (std::uint8_t level : {40, 2, 50}) {
        c.channelStatus.status23 = level;
        status(row);
        shell.second += 5;
    }
    EXPECT_EQ(row.meters().afPeak(), 30);
    // Clearing takes effect at once: the peak drops to 1 without a further status.
    page(0).ClearAfPeaks();
    EXPECT_EQ(row.meters().afPeak(), 1);
}

TEST_F(StatusRowTest, AHiddenPagesRowIgnoresStatusesAndTakesTheAllTunersValuesOnceShown)
{
    CQKBForm& all = row0();
    bind(all, address, ch1);
    CQKBForm& row = *page(3).GetRow(0);
    bind(row, address, ch1);
    // Binding on a hidden page still records the row, here row 0 of page 3; what it leaves out is
    // the message to the property list.
    EXPECT_EQ(channel(ch1).pageRows[3], 0);
    EXPECT_EQ(propertyList.window.count(WM_BIND_CHANNEL), 1) << "only page 0 was visible";

    ChannelRecord& c = channel(ch1);
    c.channelStatus.rfLevelA = 55;
    c.channelStatus.afLevel = 20;
    c.transmitterSettings.batteryValid = 1;
    c.transmitterSettings.battery = 4;
    pagesStandIn.simpleStatusViewer.clear();
    // The page-0 row takes the status first, since the row on page 3 later copies its values from
    // there. While page 3 is hidden, its own row ignores the status and its RF level stays 0.
    status(all);
    status(row);
    EXPECT_EQ(row.meters().rfA(), 0);
    EXPECT_EQ(pagesStandIn.simpleStatusViewer.count(WM_SSV_STATUS_UPDATE), 1) << "only the page-0 row";

    pagesStandIn.visiblePage = 3;
    status(row);
    EXPECT_EQ(row.meters().rfA(), all.meters().rfA());
    EXPECT_EQ(row.meters().af(), all.meters().af());
    EXPECT_EQ(row.meters().battery(), 7);
    EXPECT_EQ(row.meters().meterHistory(), all.meters().meterHistory());
    EXPECT_TRUE(recorder.calls.size() <= 2u) << "the recorder hears only of page-0 rows";

    // Unbinding on a hidden page does not tell the property list.
    pagesStandIn.visiblePage = 0;
    propertyList.window.clear();
    // Unbinding gives up this page's entry alone: pageRows[3] becomes -1 and pageRows[0] stays 5.
    row.Unbind();
    EXPECT_EQ(propertyList.window.count(linkmsg::WM_UNREGISTER_LISTENER), 0);
    EXPECT_EQ(channel(ch1).pageRows[3], -1);
    EXPECT_EQ(channel(ch1).pageRows[0], 5);
}

TEST_F(StatusRowTest, TheRecorderSamplesWhileCapturingAndElseHearsOnlyOfNameChanges)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    status(row);
    EXPECT_TRUE(recorder.calls.empty());
    platform::stringToAnsiField(QStringLiteral("STAGE LEFT"), rx->receiverBlock.name);
    // The first of the two statuses carries the new name to the recorder and the alert viewer. The
    // second finds it unchanged, so one call is expected.
    status(row);
    status(row);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FALSE(recorder.calls[0].sample);
    EXPECT_EQ(alertViewer.relabelled, std::vector<std::int32_t>{ch1}) << "a name change is a label change";
    // While capturing, a status is passed on as a sample even though the name has not changed.
    recorder.capturing = true;
    status(row);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_TRUE(recorder.calls[1].sample);
    EXPECT_EQ(recorder.calls[1].address, address);
}

TEST_F(StatusRowTest, ARowWhoseDeviceWasRemovedTouchesNothingUntilThePageDropsIt)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    // The records are removed without unbinding the row, so it still holds the id of a channel
    // that is gone. It has to cope with that when a status or a paint arrives.
    frame.sockets.RemoveAllReceiverSockets();
    frame.data.Devices().RemoveChannel(ch1);
    frame.data.Devices().RemoveChannel(ch2);
    frame.data.Devices().RemoveReceiver(address);
    pagesStandIn.simpleStatusViewer.clear();
    status(row);
    row.RedrawNow(); // the page paints it: nothing freed is touched
    EXPECT_EQ(pagesStandIn.simpleStatusViewer.count(WM_SSV_STATUS_UPDATE), 0);
    // The row does not unbind itself; it stays bound until DropVanishedChannels() frees it,
    // without a message to the property list.
    EXPECT_TRUE(row.isBound());

    propertyList.window.clear();
    page(0).DropVanishedChannels();
    EXPECT_FALSE(row.isBound());
    EXPECT_EQ(propertyList.window.received.size(), 0u) << "dropped quietly";
}

TEST_F(StatusRowTest, MuteButtonTogglesTheChannelAndTellsThePropertyList)
{
    frame.online = false;
    g_otherDisplaySetting = 1;
    std::memcpy(rx->version, "1.10    ", 8); // a version with AF output control
    // Version and display settings are in place before bind(), because the button is expected to
    // exist as soon as the row is bound.
    page(0).ApplyDisplaySetting(5 | 0x200);
    CQKBForm& row = row0();
    channel(ch1).channelStatus.afOutput = kAfUnmuted;
    bind(row, address, ch1);
    ASSERT_NE(row.mute().button(), nullptr);
    EXPECT_EQ(row.mute().button()->objectName(), QStringLiteral("37012"));
    EXPECT_TRUE(row.mute().button()->isEnabled());
    // The tool tip names the present state and not what a click would do: Unmute while unmuted,
    // Mute while muted.
    EXPECT_EQ(row.mute().button()->GetToolTipText(), QStringLiteral("Unmute"));

    row.mute().button()->click();
    EXPECT_EQ(channel(ch1).channelStatus.afOutput, kAfMuted);
    EXPECT_EQ(row.mute().button()->GetToolTipText(), QStringLiteral("Mute"));
    row.mute().button()->click();
    EXPECT_EQ(channel(ch1).channelStatus.afOutput, kAfUnmuted);
    std::vector<QString> texts;
    // The list may receive other messages as well, so the AF output cells are picked out by
    // column. Two clicks give two texts, in the order of the clicks.
    for (const auto& r : propertyList.window.received)
        if (r.cellColumn == kColumnAfOutput) {
            EXPECT_EQ(r.cellRow, 5);
            texts.push_back(r.cellText);
        }
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("MUTING"), QStringLiteral("UNMUTING")}));

    // With the setting lock on, a newly bound row still gets its button, but disabled.
    g_settingLockOn = 1;
    bind(*page(0).GetRow(6), address, ch2);
    EXPECT_FALSE(page(0).GetRow(6)->mute().button()->isEnabled());
    row.Unbind();
    // The button lasts as long as the binding; an unbound row has none.
    EXPECT_EQ(row.mute().button(), nullptr);
}

TEST_F(StatusRowTest, TheMenuEnablesItsItemsByPageSelectionAndSubMonitors)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    bind(*page(0).GetRow(6), address, ch2);
    // Fills a new menu for each call and lists its items in order as object name and 1 for enabled
    // or 0 for disabled, so one comparison covers presence, order and state.
    const auto items = [&](CQKBForm& r) {
        QMenu menu;
        r.commands().FillContextMenu(menu);
        QStringList out;
        for (const QAction* a : menu.actions())
            out << a->objectName() + (a->isEnabled() ? ":1" : ":0");
        return out;
    };
    EXPECT_EQ(items(row), (QStringList{"38005:0", "38019:1", "39075:1"})) << "no Delete on All tuners";
    // The number of open sub monitors comes from a callback. At kMaxSubMonitors the third item,
    // which adds one, is disabled; nullptr takes the callback away again.
    feed.CountSubMonitorsWith([] { return kMaxSubMonitors; });
    EXPECT_EQ(items(row), (QStringList{"38005:0", "38019:1", "39075:0"}));
    feed.CountSubMonitorsWith(nullptr);
    row.binding().setSelected(true);
    // The second and third items are not offered for several rows at once, so two selected rows
    // turn both off.
    page(0).GetRow(6)->binding().setSelected(true);
    EXPECT_EQ(items(row), (QStringList{"38005:0", "38019:0", "39075:0"}));
    g_deviceProcedureGaveUp = 1;
    EXPECT_EQ(items(row), (QStringList{"38005:0", "38019:0", "39075:0"}));
    // Has to be reset before the bind below, which would be refused while the flag is set.
    g_deviceProcedureGaveUp = 0;

    CQKBForm& other = *page(2).GetRow(0);
    bind(other, address, ch1);
    // The two rows selected on page 0 do not count for page 2, so the second and third items are
    // enabled again. Delete is offered because this is not the All tuners page.
    EXPECT_EQ(items(other), (QStringList{"38005:1", "38019:1", "39075:1"}));
}

TEST_F(StatusRowTest, MenuCommandsOpenThePropertyWindowAndAddASubMonitor)
{
    CQKBForm& row = row0();
    bind(row, address, ch1);
    bind(*page(0).GetRow(6), address, ch2);
    // Stands for the user's pick, so ShowContextMenu() goes on to carry out the command without
    // waiting for input.
    shell.menuChoice = kCmdRowProperty;
    row.commands().ShowContextMenu();
    ASSERT_EQ(shell.propertyWindows.size(), 1u);
    const ReceiverPropertyRequest& r = shell.propertyWindows[0];
    EXPECT_EQ(r.address, address);
    EXPECT_EQ(r.firstPage, kPropertyPageCh1);
    // Both channel ids of the receiver are passed although the row is bound to channel 1; the
    // row's own channel decides which page opens first.
    EXPECT_EQ(r.ch1Id, ch1);
    EXPECT_EQ(r.ch2Id, ch2);
    EXPECT_TRUE(r.peaksGiven);
    EXPECT_EQ(r.title, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(shell.popupOpen, 0) << "forgotten after the menu";

    row.commands().OnCommand(kCmdAddSubMonitor);
    const auto syncs = recorder.view.of(WM_SR_SYNC);
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].wParam, 1u);
    ASSERT_TRUE(syncs[0].subMonitor);
    // The request identifies the row alone: channel and slot are -1 and the address is 0.
    EXPECT_EQ(syncs[0].subMonitor->row, 5);
    EXPECT_EQ(syncs[0].subMonitor->channelId, -1);
    EXPECT_EQ(syncs[0].subMonitor->slot, -1);
    EXPECT_EQ(syncs[0].subMonitor->address, 0);
}
