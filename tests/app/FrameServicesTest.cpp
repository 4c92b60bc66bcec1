// What the frame offers the other windows: the later subsystems' panes
// (through their stand-ins where they have no window yet), pane rectangles, the open popup menu, folders,
// GP/CH labels, a receiver's default band and the state of the registered
// devices' transmitters.
#include "ShellFixture.h"

#include "app/DockPane.h"
#include "app/OptGpChDisplaySet.h"
#include "model/GpChDisplaySetting.h"
#include "app/ProgramLinkHost.h"
#include "chplan/CpaGpChText.h"
#include "chplan/RecommendedSummary.h"
#include "model/CpaPresetDatabase.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/XListFrameServices.h"
#include "devices/ProcedureFlags.h"
#include "link/MSocketManager.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "model/SettingListHeadings.h"
#include "platform/AnsiText.h"
#include "platform/IniFile.h"
#include "controls/XListCtrl.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "proplist/SettingTableForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageForm.h"
#include "status/MessageFrame.h"
#include "model/StatusPageCount.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidgetItem>

#include <arpa/inet.h>
#include <cstring>

namespace {

// A frame on the shipped region-1 files.
class FrameServicesTest : public ShellTest {
protected:
    // The order counts: the shipped files are put in place before the INI file is read, and both
    // the configuration and g_startupExeFixed are set before makeFrame(), so that the frame is
    // built on them.
    CMainFrame& shippedFrame()
    {
        installShippedFiles();
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        return makeFrame();
    }
    // Gives null both when the frame has no window for the pane and when that window is of another
    // class, so a test checks the result before it uses it.
    template <class T>
    T* pane(int paneId) const
    {
        return dynamic_cast<T*>(frame->paneWindow(paneId));
    }
};

// Owns a receiver's records outside any data manager.
struct LooseReceiver {
    ReceiverRecord receiver;
    ChannelRecord ch1, ch2;
    // The model code is set after InitReceiverRecord() so that the initialisation cannot overwrite
    // it. Nothing here ties ch1 and ch2 to the receiver through its channel ids, so a test hands
    // over all three records.
    explicit LooseReceiver(std::uint8_t model)
    {
        InitReceiverRecord(receiver);
        receiver.modelCode = model;
    }
};

} // namespace

// Walks through the frame's pane services one after another on a single frame. The globals and row
// bindings it changes on the way are put back before the next step relies on them.
TEST_F(FrameServicesTest, TheLaterSubsystemsPanesAreReachedThroughTheFrame)
{
    CMainFrame& f = makeFrame();
    auto* viewer = dynamic_cast<PlaceholderStatusViewer*>(f.GetStatusViewer());
    auto* list = pane<CSettingTableForm>(pane::PropertyList);
    auto* log = pane<CMessageFrame>(pane::MessageLog);
    auto* analyzer = pane<PlaceholderSpectrumAnalyzer>(pane::SpectrumAnalyzer);
    ASSERT_TRUE(viewer && list && log && analyzer);

    // Status page names, as far as g_statusPageCount reaches.
    g_statusPageCount = kDefaultStatusPageCount;
    // Page 0 has a name of its own and page 6 is named by its number. With the default count 6 is
    // still a page and 7 is the first index past the end; an index outside the range gives an
    // empty string, not an error.
    EXPECT_EQ(f.paneServices().GetStatusPageName(0), QStringLiteral("All tuners"));
    EXPECT_EQ(f.paneServices().GetStatusPageName(6), QStringLiteral("Page-6"));
    EXPECT_EQ(f.paneServices().GetStatusPageName(7), QString());
    EXPECT_EQ(f.paneServices().GetStatusPageName(-1), QString());
    // With three pages the last valid index is 2, so 3 now gives an empty name. The count is a
    // global read at each call, which is why it is set back right after.
    g_statusPageCount = 3;
    EXPECT_EQ(f.paneServices().GetStatusPageName(3), QString());
    g_statusPageCount = kDefaultStatusPageCount;

    // Property-list rows: the channels the grid's rows hold, none above 81.
    std::vector<ChannelRecord> rows(2);
    // The model is given plain pointers into the local vector, at the first row and at the last
    // one allowed.
    list->model().bindRow(0, &rows[0]);
    list->model().bindRow(81, &rows[1]);
    EXPECT_EQ(f.paneServices().GetPropertyListRowRecord(0), &rows[0]);
    EXPECT_EQ(f.paneServices().GetPropertyListRowRecord(81), &rows[1]);
    // An unbound row inside the range and a row outside it give the same answer, null, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(f.paneServices().GetPropertyListRowRecord(1), nullptr);
    EXPECT_EQ(f.paneServices().GetPropertyListRowRecord(82), nullptr);
    EXPECT_EQ(f.paneServices().GetPropertyListRowRecord(-1), nullptr);
    EXPECT_EQ(f.paneServices().GetStatusPropertyList(), list);
    // The property list outlives the local records, so both rows are unbound before the vector
    // goes away; otherwise the grid would be left with dangling pointers.
    list->model().bindRow(0, nullptr);
    list->model().bindRow(81, nullptr);

    // The grid's edit box reaches the property list through the frame.
    XListFrameServices::setPropertyListEditText(QStringLiteral("-12"));
    EXPECT_EQ(list->edits().EditedText(), QStringLiteral("-12"));

    EXPECT_EQ(f.paneServices().GetEventMessageText(1), QStringLiteral("Communication time-out occurred."));
    // A minute before midnight: the folder is named by the date passed in, as yyyyMMdd, and not by
    // the time of the call.
    const QDateTime day(QDate(2026, 1, 1), QTime(23, 59));
    const QString folder = f.paneServices().GetMessageLogDayFolder(day);
    EXPECT_EQ(folder, platform::documentsFolder() + QStringLiteral("/Dezodazizevedar/MSG_LOG/20260101"));
    // Asking for the day folder also has effects: the directory is made on disk, and the auto-save
    // settings take it as their default folder.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(g_autoSaveSettings.defaultFolder, folder);
    EXPECT_EQ(f.devices().GetMessageLogWnd(), log->MessageLogHandle());
    EXPECT_EQ(f.paneServices().GetAlertViewerWnd(), log->AlertViewerHandle());
    EXPECT_NE(f.paneServices().GetAlertViewerWnd(), f.devices().GetMessageLogWnd());
    // The link's alerts reach both: the log lists it, the viewer queues it.
    AlertEvent lost;
    lost.address = htonl(0x7F000009);
    lost.eventCode = 1;
    // The alert goes in through the link's host interface, the way the link itself reports one, so
    // this covers the whole path to the log and the queue.
    f.devices().GetSocketManager()->host().alertEvent(kKindRemoteUnit, lost);
    EXPECT_EQ(log->messageForm()->list()->text(0, EventListCtrl::Device), QStringLiteral("<127.0.0.9>"));
    EXPECT_EQ(f.devices().GetDataManager()->Queues().AlertEvents().size(), 1u);

    EXPECT_FALSE(f.paneServices().IsScanParameterVisible());
    analyzer->scanParameterVisible = true;
    EXPECT_TRUE(f.paneServices().IsScanParameterVisible());
    EXPECT_TRUE(f.devices().GetSocketManager()->host().isScanParameterVisible());

    // A time reset reaches the status viewer as an ordinary group control: column 43, value 0,
    // with the group's name as its label.
    f.paneServices().GroupTimeReset(QStringLiteral("Vocal"));
    ASSERT_EQ(viewer->groupControls.size(), 1u);
    EXPECT_EQ(viewer->groupControls[0].column, 43);
    EXPECT_EQ(viewer->groupControls[0].value, 0);
    EXPECT_EQ(viewer->groupControls[0].label, QStringLiteral("Vocal"));
}

TEST_F(FrameServicesTest, PaneRectanglesAndTheSimpleStatusViewersPlace)
{
    CMainFrame& f = makeFrame();
    f.show();
    QRect r;
    f.panes().ShowPane(pane::PropertyList);
    // The sizes and positions compared below are those of a window on screen, so the test waits
    // until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.paneServices().GetPaneRect(pane::PropertyList, r));
    EXPECT_EQ(r.size(), f.dock(pane::PropertyList)->size());
    // The rectangle is in screen coordinates, not relative to the main window, hence
    // mapToGlobal().
    EXPECT_EQ(r.topLeft(), f.dock(pane::PropertyList)->mapToGlobal(QPoint(0, 0)));
    f.panes().ClosePane(pane::PropertyList);
    // For a closed pane the call returns false, and the rectangle is then not to be used.
    EXPECT_FALSE(f.paneServices().GetPaneRect(pane::PropertyList, r));
    EXPECT_FALSE(f.paneServices().IsPropertyListPaneVisible());

    DockPane* ssv = f.dock(pane::SimpleStatusViewer);
    f.panes().ShowPane(pane::SimpleStatusViewer);
    // The pane has to float first: the geometry of a docked pane is decided by the main window's
    // layout.
    ssv->setFloating(true);
    f.paneServices().MoveSimpleStatusViewPane(100, 120, 600, 420); // right and bottom exclusive
    // Width 600 - 100 = 500 and height 420 - 120 = 300. QRect takes a size here, so no one is
    // added or taken off for the exclusive edges.
    EXPECT_EQ(ssv->geometry(), QRect(100, 120, 500, 300));
    ASSERT_TRUE(f.paneServices().GetPaneRect(pane::SimpleStatusViewer, r));
    EXPECT_EQ(r, QRect(100, 120, 500, 300)); // a move to it leaves the pane where it is
    f.paneServices().FitSimpleStatusViewToMonitor();
    // The screen is the one under the pane's centre, and the pane fills its whole geometry, not
    // just the part left free by task bars.
    EXPECT_EQ(ssv->geometry(), QGuiApplication::screenAt(ssv->geometry().center())->geometry());
}

TEST_F(FrameServicesTest, AnOpenPopupMenuIsClosedOnceAndItsOwnerTold)
{
    CMainFrame& f = makeFrame();
    PlaceholderPane* owner = form(pane::DeviceList);
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    // popup() returns at once, where exec() would block until the menu closed and the frame could
    // not be asked to close it.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    f.statusShell().SetOpenPopupMenu(&menu, owner->handle());
    // Closing hides the menu and sends WM_CANCELMODE to the owner's handle given with it. The
    // frame then drops the menu, so a second call sends nothing and the count stays 1.
    f.statusShell().CloseOpenPopupMenu();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(owner->count(platform::WM_CANCELMODE), 1);
    f.statusShell().CloseOpenPopupMenu(); // forgotten
    EXPECT_EQ(owner->count(platform::WM_CANCELMODE), 1);
}

TEST_F(FrameServicesTest, TheSettingFileFolderIsMadeUnderTheDocuments)
{
    CMainFrame& f = makeFrame();
    const QString expected = dir.filePath(QStringLiteral("docs/Dezodazizevedar/Setting_File"));
    // Checked first, so that the folder found afterwards can only have been made by the call.
    ASSERT_FALSE(QDir(expected).exists());
    EXPECT_EQ(f.folders().EnsureSettingFileFolder(), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(f.folders().GetSettingFileFolder(), expected);
    // The message-log link moved it elsewhere; the next use takes it back.
    f.folders().SetSettingFileFolder(dir.filePath(QStringLiteral("elsewhere")));
    // The stored folder is not trusted here: the call works the path out from the documents folder
    // again and returns that, whatever was set before.
    EXPECT_EQ(f.folders().EnsureSettingFileFolder(), expected);
}

TEST_F(FrameServicesTest, GpChLabelsOnTheShippedRegionOnePlan)
{
    CMainFrame& f = shippedFrame();
    // The header and delimiter are set here so that the expected labels do not hang on what the
    // configuration holds.
    g_channelNameHeader = QStringLiteral("CH");
    g_channelNameDelimiter = QStringLiteral(":");
    ChannelPlanTree& tree = *f.GetChannelPlan();
    ASSERT_GT(tree.regionCount, 0);
    const ChannelPlanRegion& region = tree.regions[0];
    ASSERT_FALSE(region.bandBlocks.empty());
    const ChannelPlanBand& band = region.bandBlocks[0].bands.at(0);
    const ChannelPlanGroup& group = band.groups.at(0);
    ASSERT_GE(group.channels.size(), 2u);
    const ChannelPlanChannel& first = group.channels[0].second;
    const ChannelPlanChannel& second = group.channels[1].second;
    // Builds the expected two halves of a label. For group "G1", channel "2" and a frequency of
    // 470.125, a non-zero chNameDispType gives "G1/CH2:" and "470.125MHz"; with zero the first
    // half is "G1/2".
    auto text = [&](const ChannelPlanChannel& c) {
        const QString name = c.chNameDispType ? QStringLiteral("CH") + c.channelName + QStringLiteral(":")
                                              : c.channelName;
        return std::pair(c.groupName + QStringLiteral("/") + name, QString::asprintf("%.3fMHz", double(c.frequency)));
    };
    const int code = region.destinationCode;
    const auto [firstName, firstMhz] = text(first);
    EXPECT_EQ(f.channelPlan().FormatGpChLabel(code, band.bandCode, group.groupIndex, first.channelIndex),
              firstName + QStringLiteral("~") + firstMhz);
    // An unknown channel or group gives an empty label. 999 and 250 are indices the plan is
    // expected not to have.
    EXPECT_EQ(f.channelPlan().FormatGpChLabel(code, band.bandCode, group.groupIndex, 999), QString());
    EXPECT_EQ(f.channelPlan().FormatGpChLabel(code, band.bandCode, 250, first.channelIndex), QString());

    // Only the adviser's recommended channels: the others in parentheses.
    ResetCpaConfiguration(g_location);
    g_cpaConfig.channels.resize(1);
    CpaFormatRow recommended;
    // The row is filled only with the band, group and channel, which are enough to tell a
    // recommended channel from the others.
    recommended.bandCode = quint8(band.bandCode);
    recommended.groupIndex = quint8(group.groupIndex);
    recommended.channelIndex = qint16(first.channelIndex);
    f.channelPlan().GetGpChDisplaySet()->RebuildRecommendedSets({&recommended});
    f.channelPlan().GetGpChDisplaySet()->SetEnabled(1);
    const auto [secondName, secondMhz] = text(second);
    EXPECT_EQ(f.channelPlan().FormatGpChLabel(code, band.bandCode, group.groupIndex, first.channelIndex),
              firstName + QStringLiteral("~") + firstMhz);
    // Each half gets its own pair of parentheses, with the "~" between them:
    // "(G1/CH2:)~(470.125MHz)".
    EXPECT_EQ(f.channelPlan().FormatGpChLabel(code, band.bandCode, group.groupIndex, second.channelIndex),
              QStringLiteral("(") + secondName + QStringLiteral(")~(") + secondMhz + QStringLiteral(")"));
    // The plan configuration is a global, so it is emptied again for the tests that follow.
    ResetCpaConfiguration(g_location);
}

TEST_F(FrameServicesTest, TheRecommendedSummaryListsTheDisplaySettingsChannels)
{
    CMainFrame& f = shippedFrame();
    ResetCpaConfiguration(g_location);
    g_cpaConfig.channels.resize(1); // a committed plan enables the summary button
    const CpaPresetDatabase& presets = *f.channelPlan().GetCpaPresetDatabase();
    ASSERT_FALSE(presets.rowsByFrequency.empty());
    const CpaFormatRow& row = presets.rowsByFrequency.begin()->second;
    f.channelPlan().GetGpChDisplaySet()->RebuildRecommendedSets({&row});
    QStringList shown;
    // This handler runs twice, nested. The display settings dialog comes first, and the click on
    // its button opens the summary, which calls the handler again to read its rows. click()
    // returns only after that, so the texts are collected before the outer dialog is rejected.
    platform::ModalSeam::Script seam{[&](QDialog& d) {
        if (auto* summary = qobject_cast<CRecommendedSummary*>(&d)) {
            for (int i = 0; i < summary->list().topLevelItemCount(); ++i)
                for (int c = 0; c < 3; ++c)
                    shown << summary->list().topLevelItem(i)->text(c);
            return int(QDialog::Accepted);
        }
        d.findChild<QPushButton*>(QStringLiteral("1971"))->click();
        return int(QDialog::Rejected);
    }};
    f.channelPlan().GpChDisplayDialog()->runDialog();
    EXPECT_EQ(seam.dialogCount(), 2);
    // Comparing the whole list also proves that there is exactly one row: its number, the band
    // name and the GP/CH text.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1"), row.bandName, CpaGpChText(presets, row)}));
    ResetCpaConfiguration(g_location);
}

TEST_F(FrameServicesTest, AReceiverIsPutOnItsRegionsDefaultBand)
{
    CMainFrame& f = shippedFrame();
    ChannelPlanTree& tree = *f.GetChannelPlan();
    struct Case {
        std::uint8_t model;
        int bandIndex;            // older region-1 receivers start on band index 4
        std::uint8_t antDcOutput; // none on a portable receiver
    };
    for (const Case& c : {Case{kModelDezM07C, 4, 1}, Case{kModelDezM08CK, 0, 1}, Case{kModelDezH07CK, 0, 255}}) {
        SCOPED_TRACE(int(c.model));
        LooseReceiver r(c.model);
        // The starting values are picked so that a reset field, a kept field and a half-kept byte
        // can be told apart afterwards.
        r.ch1.transmitterSettings.inputLevel = 0x23;
        r.ch1.transmitterSettings.phantomSwitch = 0x51;
        r.ch1.transmitterSettings.rfPower = 0x0C00; // no level: the region's default
        r.ch2.transmitterSettings.rfPower = 0x1005; // a level: kept
        r.ch1.channelStatus.encryptionMode = 2;
        f.channelPlan().ResetReceiverBand(r.receiver, r.ch1, r.ch2);

        // The expected codes are looked up in the plan by the receiver's type, so the test holds
        // for whatever bands the shipped files define.
        const int code = tree.GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(c.model));
        const int band = tree.GetBandCodeFiltered(code, c.bandIndex, 0);
        // A negative code would mean that the region has no band at this index, and the
        // comparisons below would be pointless.
        ASSERT_GE(band, 0);
        int group = 0, channel = 0;
        tree.GetDefaultGroupChannel(code, band, group, channel);
        EXPECT_EQ(r.receiver.destinationCode, code);
        EXPECT_EQ(r.receiver.receiverBlock.band, band);
        EXPECT_EQ(r.receiver.receiverBlock.antDcOutput, c.antDcOutput);
        // Models for which hasUnitBand() holds carry 255 as band block, and as band in the channel
        // status. The real band is still found in the receiver block, currentBand and
        // transmitterType.
        EXPECT_EQ(r.receiver.receiverBlock.bandBlock,
                  hasUnitBand(c.model) ? 255 : tree.GetBandBlockCodeOfBand(code, band));
        for (const ChannelRecord* ch : {&r.ch1, &r.ch2}) {
            EXPECT_EQ(ch->currentBand, band);
            EXPECT_EQ(ch->transmitterType.band, band);
            EXPECT_EQ(ch->channelStatus.band, hasUnitBand(c.model) ? 255 : band);
            EXPECT_EQ(ch->channelStatus.group, group);
            EXPECT_EQ(+ch->channelStatus.channelNumber, channel); // packed: read, not bound
            EXPECT_EQ(ch->channelStatus.encryptionMode, 1);
            // The length is given because the password is compared as a fixed field of eight
            // spaces, without relying on a terminator.
            EXPECT_EQ(std::string(ch->channelStatus.encryptionPassword, 8), "        ");
            EXPECT_EQ(ch->transmitterSettings.powerSave, 1);
            EXPECT_EQ(ch->transmitterSettings.att, 0);
            EXPECT_EQ(ch->transmitterSettings.lcf, 0);
        }
        // Only the high half of these bytes is reset: 0x23 becomes 0x13 and 0x51 becomes 0x01,
        // each keeping its low digit.
        EXPECT_EQ(r.ch1.transmitterSettings.inputLevel, 0x13);
        EXPECT_EQ(r.ch1.transmitterSettings.phantomSwitch, 0x01);
        // The default is merged into the word, so the bits already there stay: 0x0C00 | 0x400A is
        // 0x4C0A. The second channel's 0x1005 is left whole.
        EXPECT_EQ(+r.ch1.transmitterSettings.rfPower, 0x0C00 | 0x400A);
        EXPECT_EQ(+r.ch2.transmitterSettings.rfPower, 0x1005);
    }
}

TEST_F(FrameServicesTest, IndefiniteTransmittersAndKnownDestinations)
{
    CMainFrame& f = shippedFrame();
    CDataManager& data = *f.devices().GetDataManager();
    const std::uint32_t a = htonl(0x0A000001), b = htonl(0x0A000002);
    for (std::uint32_t address : {a, b}) {
        // A receiver has to be known in two places: its records in the data manager, and its
        // address in the device address table.
        ASSERT_NE(data.RegisterReceiver(address, g_nextChannelId), nullptr);
        AddDeviceAddress(kAddressReceiver, address);
    }
    // Returns a reference into the live record, so an assignment through it changes what the frame
    // sees. The lookups are not checked for null, so the address must be registered first.
    auto settings = [&](std::uint32_t address, int channel) -> TransmitterSettingsBlock& {
        return data.Devices()
            .FindChannel(data.Devices().FindReceiver(address)->channelIds[channel])
            ->transmitterSettings;
    };
    struct Case {
        std::uint8_t batteryValid;
        std::uint8_t powerSave;
        bool indefinite;
    };
    // A batteryValid of 1 is never indefinite here. With 0 the power save value decides: 3 is not,
    // 1 is. With 2 it is indefinite even at power save 3.
    const Case cases[] = {{1, 1, false}, {0, 3, false}, {0, 1, true}, {2, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.batteryValid) << "/" << int(c.powerSave));
        // Puts all four channels back to a valid battery, so that a case does not inherit the one
        // before it.
        for (std::uint32_t address : {a, b})
            for (int ch : {0, 1})
                settings(address, ch).batteryValid = 1;
        // One channel is enough, the last one looked at too.
        settings(b, 1).batteryValid = c.batteryValid;
        settings(b, 1).powerSave = c.powerSave;
        EXPECT_EQ(f.devices().HasIndefiniteTransmitter(), c.indefinite);
    }
    // A receiver that is not in the table does not count.
    g_receiverCount = 1;
    // The last case left the second receiver's channel indefinite. With a count of 1 only the
    // first receiver is in the table, so the answer turns false although the record is unchanged.
    EXPECT_FALSE(f.devices().HasIndefiniteTransmitter());

    EXPECT_TRUE(f.devices().IsKnownDestinationCode(std::uint8_t(f.GetChannelPlan()->regions.at(0).destinationCode)));
    EXPECT_FALSE(f.devices().IsKnownDestinationCode(0xEE));
}

TEST_F(FrameServicesTest, TheLinkSeesTheProcedureFlags)
{
    CMainFrame& f = makeFrame();
    LinkHost& host = f.devices().GetSocketManager()->host();
    EXPECT_FALSE(host.flags().devicesConnected);
    g_devicesConnected = g_deviceProcessRunning = g_reconnectRunning = g_versionInfoRunning = 1;
    g_onlineProcRunning = 1;
    // flags() is asked again after the globals are set, since the copy it returns does not follow
    // later changes.
    const LinkFlags flags = host.flags();
    EXPECT_TRUE(flags.devicesConnected && flags.deviceProcessRunning && flags.reconnectRunning
                && flags.versionInfoRunning && flags.onlineProcRunning);
    // The flags are globals and would otherwise still read as running procedures in the next test.
    ResetProcedureFlags();
}

TEST_F(FrameServicesTest, TheSettingListHeadingsMakeOneAnsiLine)
{
    QBuffer file;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    qsizetype length = 0;
    for (std::string_view heading : kSettingListHeadings) {
        ASSERT_TRUE(platform::WriteAnsiString(file, QString::fromLatin1(heading.data(), qsizetype(heading.size()))));
        // The sum of the heading lengths is the expected file size: one byte a character, with no
        // length prefix, terminator or added separator. The commas and the closing line break are
        // thus part of the headings themselves.
        length += qsizetype(heading.size());
    }
    EXPECT_EQ(file.data().size(), length);
    EXPECT_TRUE(file.data().startsWith("IP Address,ZQ IP Address,Base Unit Type,"));
    EXPECT_TRUE(file.data().endsWith(",Power SW State,RF Remote\r\n"));
    // Just one line feed, the one at the end, so the headings stay on a single line.
    EXPECT_EQ(file.data().count('\n'), 1);
}
