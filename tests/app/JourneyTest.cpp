// Journeys through the program as its user takes them: the program's own
// frame, panes and services against an emulated system, driven through the
// tool bar and the menus. Each journey saves a screenshot of what it ends on.
#include "EmulatedSystemFixture.h"
#include "common/Screenshot.h"

#include "app/GpControlSet.h"
#include "app/SimpleStatusViewFrame.h"
#include "app/StatusViewerWindow.h"
#include "app/XToolBar.h"
#include "controls/DarkTheme.h"
#include "controls/TabCtrlEx.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceConnectProc.h"
#include "devices/DeviceInformation.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceTreeMenu.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/ReceiverModel.h"
#include "link/LinkFixture.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "proplist/SettingTableForm.h"
#include "controls/IpAddressEdit.h"
#include "controls/XListCtrl.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageFrame.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/SimpleStatusViewForm.h"
#include "status/StatusConversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

using linktest::net;
using linktest::pumpFor;
using linktest::waitFor;

constexpr int kNameColumn = 16;
constexpr int kGpChColumn = 27;
constexpr int kFrequencyColumn = 28;

// The group-control buttons, "Clear AF Peak hold" last.
constexpr int kGroupButtonIds[] = {1889, 1890, 1891, 1892, 1893, 1894, 1622, 1895, 1897, 1875, 1876, 1620};

// What a user sees of one bound status row: the channel as its receiver and
// channel number, its texts, and the other panes' names for it.
struct RowView {
    int page = 0;
    int row = 0;
    std::uint32_t address = 0;
    int channel = 0;
    QString gpCh, frequency, label, name;
    bool operator==(const RowView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RowView& r)
{
    return os << "page " << r.page << " row " << r.row << ": " << IpAddressEdit::toDotted(ntohl(r.address)).toStdString()
              << " CH" << r.channel << " [" << r.gpCh.toStdString() << "][" << r.frequency.toStdString() << "]["
              << r.label.toStdString() << "][" << r.name.toStdString() << "]";
}

class JourneyTest : public EmulatedSystemTest {
protected:
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, kReceivers);
        // Every channel's first statuses are in, and every pane shows them.
        ASSERT_TRUE(waitFor([&] {
            for (std::uint32_t a : kRx)
                if (polls(a) < 3)
                    return false;
            return everyPaneShowsEveryChannel();
        }, 10000));
    }

    StatusViewerWindow& viewer() const { return *dynamic_cast<StatusViewerWindow*>(frame->GetStatusViewer()); }
    CSettingTableForm& propertyList() const
    {
        return *dynamic_cast<CSettingTableForm*>(frame->paneWindow(pane::PropertyList));
    }
    CTreeDeviceForm& deviceList() const { return *dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    CDataManager& data() const { return *frame->devices().GetDataManager(); }

    std::vector<RowView> rows() const
    {
        std::vector<RowView> out;
        for (int p = 0; p < viewer().pageCount(); ++p) {
            const CQKBBaseForm* page = viewer().FindPage(p);
            for (int r = 0; r < CQKBBaseForm::kRowCount; ++r) {
                const CQKBForm* row = page->GetRow(r);
                if (!row || !row->isBound())
                    continue;
                RowView v;
                v.page = p;
                v.row = r;
                v.address = data().Devices().FindReceiverIpByChannel(row->binding().channelId());
                const ReceiverRecord* rx = data().Devices().FindReceiver(v.address);
                v.channel = rx ? (rx->channelIds[0] == row->binding().channelId() ? 1 : 2) : 0;
                v.gpCh = row->GetGpChText();
                v.frequency = row->GetFrequencyText();
                v.label = row->label().text();
                v.name = page->channelLabelText(row->binding().channelId()).trimmed();
                out.push_back(v);
            }
        }
        return out;
    }
    QStringList pageNames() const
    {
        QStringList names;
        for (int p = 0; p < viewer().pageCount(); ++p)
            names << viewer().GetPageName(p);
        return names;
    }
    // Receiver name, GP/CH and frequency of every property-list row, by its channel.
    std::map<std::pair<std::uint32_t, int>, QStringList> propertyRows() const
    {
        std::map<std::pair<std::uint32_t, int>, QStringList> out;
        CXListCtrl* grid = propertyList().grid();
        for (int r = 0; r < grid->GetItemCount(); ++r) {
            const ChannelRecord* ch = propertyList().GetRowRecord(r);
            if (!ch)
                continue;
            const std::uint32_t address = data().Devices().FindReceiverIpByChannel(ch->id);
            const ReceiverRecord* rx = data().Devices().FindReceiver(address);
            const int channel = rx && rx->channelIds[0] == ch->id ? 1 : 2;
            out[{address, channel}] = {grid->GetCellText(r, kNameColumn), grid->GetCellText(r, kGpChColumn),
                                       grid->GetCellText(r, kFrequencyColumn)};
        }
        return out;
    }
    QString treeLabel(std::uint32_t host) const
    {
        const QTreeWidgetItem* item = deviceList().deviceTree()->FindItemByData(net(host));
        return item ? item->text(0) : QString();
    }

    // Channels of both receivers of the band on Page-1, the page renamed.
    void arrangePageOne()
    {
        viewer().ShowPage(1);
        int row = 0;
        for (std::uint32_t host : {kRx[2], kRx[0]}) {
            const ReceiverRecord* rx = data().Devices().FindReceiver(net(host));
            ASSERT_NE(rx, nullptr);
            const std::int32_t ids[2] = {rx->channelIds[0], rx->channelIds[1]};
            for (std::int32_t id : ids)
                platform::sendMessage(viewer().PageRowHandle(1, row++), WM_BIND_CHANNEL, net(host), id);
        }
        viewer().SetPageName(1, QStringLiteral("Band A"));
        viewer().ShowPage(0);
    }

    // Page-0 holds a row for every channel showing its name, GP/CH and
    // frequency; the property list a row for every channel; the device list
    // the receivers' names.
    bool everyPaneShowsEveryChannel() const
    {
        const std::vector<RowView> now = rows();
        if (std::count_if(now.begin(), now.end(), [](const RowView& r) { return r.page == 0; }) != 2 * kReceivers)
            return false;
        for (const RowView& r : now)
            if (r.name.isEmpty() || r.gpCh.isEmpty() || r.frequency.isEmpty())
                return false;
        return propertyRows().size() == 2 * kReceivers && treeLabel(kRx[0]).contains(QStringLiteral("STAGE-L"));
    }

    CSimpleStatusViewFrame& simpleViewer() const
    {
        return *dynamic_cast<CSimpleStatusViewFrame*>(frame->paneServices().SimpleStatusView());
    }
    // The group-control buttons a user sees in the simple viewer's frame and in the status viewer.
    std::vector<int> shownGroupButtons(bool simple) const
    {
        std::vector<int> ids;
        for (int id : kGroupButtonIds) {
            const QWidget* b = simple ? static_cast<QWidget*>(simpleViewer().groupButton(id)) : viewer().groupButton(id);
            if (b && b->isVisible())
                ids.push_back(id);
        }
        return ids;
    }
    // A preview's layout of the group-control buttons is still to come.
    bool layoutPending() const { return simpleViewer().hasTimer(CSimpleStatusViewFrame::kTimerGroupLayout); }
    // A click on a page's tab of the status viewer.
    void clickPageTab(int page)
    {
        QTabBar* tabs = viewer().tabStrip()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    }

    void openFile()
    {
        menu(CMainFrame::kCmdFileOpen);
        // The read runs from the frame's timer; it is over when the progress window is gone.
        ASSERT_TRUE(waitFor([&] {
            QWidget* progress = frame->SettingChangeProgress();
            return g_receiverCount == kReceivers && progress && !progress->isVisible() && everyPaneShowsEveryChannel();
        }, 20000));
    }
};

} // namespace

// Online, Save As, Offline, New, Open: the status pages come back as they
// were saved, rows in their places, names and GP/CH texts in every pane; so
// they do in a program started afresh, offline and then online.
TEST_F(JourneyTest, ASavedSystemComesBackRowsAndAllAfterNewAndOpen)
{
    startSystem();
    startProgram();
    goOnline();
    arrangePageOne();
    ASSERT_TRUE(waitFor([&] {
        const std::vector<RowView> now = rows();
        return std::count_if(now.begin(), now.end(), [](const RowView& r) { return r.page == 1; }) == 4
               && everyPaneShowsEveryChannel();
    }, 5000));

    const std::vector<RowView> saved = rows();
    const QStringList savedPages = pageNames();
    const auto savedProperties = propertyRows();
    ASSERT_EQ(std::count_if(saved.begin(), saved.end(), [](const RowView& r) { return r.page == 0; }), 2 * kReceivers);
    ASSERT_EQ(std::count_if(saved.begin(), saved.end(), [](const RowView& r) { return r.page == 1; }), 4);
    EXPECT_EQ(treeLabel(kRx[0]).contains(QStringLiteral("STAGE-L")), true) << treeLabel(kRx[0]).toStdString();
    // A configured system shows every channel's name, GP/CH and frequency.
    for (const RowView& r : saved) {
        EXPECT_FALSE(r.name.isEmpty()) << r;
        EXPECT_FALSE(r.gpCh.isEmpty()) << r;
        EXPECT_FALSE(r.frequency.isEmpty()) << r;
    }
    saveScreenshot(*frame, QStringLiteral("journey-file-saved-online"));

    chosen = path("show.rid2");
    menu(CMainFrame::kCmdFileSaveAs);
    ASSERT_TRUE(QFile::exists(chosen));

    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    menu(CMainFrame::kCmdFileNew);
    EXPECT_TRUE(rows().empty());
    for (int r = 0; r < CQKBBaseForm::kRowCount; ++r) {
        CQKBForm* row = viewer().FindPage(0)->GetRow(r);
        EXPECT_FALSE(row->mute().button() && row->mute().button()->isVisible()) << "row " << r;
    }

    openFile();
    // Offline a row shows no live level, but the same channel, texts and name.
    const auto sameView = [](const RowView& a, const RowView& b) {
        return std::tie(a.page, a.row, a.address, a.channel, a.gpCh, a.frequency, a.name)
               == std::tie(b.page, b.row, b.address, b.channel, b.gpCh, b.frequency, b.name);
    };
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        // Late statuses may still be on their way: the panes get a moment to agree.
        waitFor([&] {
            const std::vector<RowView> now = rows();
            return std::equal(now.begin(), now.end(), saved.begin(), saved.end(), sameView)
                   && pageNames() == savedPages && propertyRows() == savedProperties;
        }, 5000);
        const std::vector<RowView> now = rows();
        ASSERT_EQ(now.size(), saved.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].page, saved[i].page);
            EXPECT_EQ(now[i].row, saved[i].row);
            EXPECT_EQ(now[i].address, saved[i].address) << now[i];
            EXPECT_EQ(now[i].channel, saved[i].channel) << now[i];
            EXPECT_EQ(now[i].gpCh, saved[i].gpCh) << now[i];
            EXPECT_EQ(now[i].frequency, saved[i].frequency) << now[i];
            EXPECT_EQ(now[i].name, saved[i].name) << now[i];
        }
        EXPECT_EQ(pageNames(), savedPages);
        EXPECT_EQ(propertyRows(), savedProperties);
        EXPECT_TRUE(treeLabel(kRx[0]).contains(QStringLiteral("STAGE-L"))) << treeLabel(kRx[0]).toStdString();
    };
    same("after New and Open");
    saveScreenshot(*frame, QStringLiteral("journey-file-reopened-offline"));

    // A program started afresh opens the file offline, then goes online.
    startProgram();
    openFile();
    same("fresh start, offline");
    goOnline();
    same("fresh start, online");
    saveScreenshot(*frame, QStringLiteral("journey-file-fresh-online"));
}

// Changes made on the device reach every pane that shows them: a new name,
// and a new group/channel.
TEST_F(JourneyTest, ChangesOnTheDeviceReachEveryPane)
{
    startSystem();
    startProgram();
    goOnline();
    const ReceiverRecord* rx = data().Devices().FindReceiver(net(kRx[1]));
    ASSERT_NE(rx, nullptr);
    const std::int32_t ch1 = rx->channelIds[0];
    const std::int32_t ch2 = rx->channelIds[1];

    renameOnDevice(kRx[1], "MONITOR");
    ASSERT_TRUE(waitFor([&] { return treeLabel(kRx[1]).contains(QStringLiteral("MONITOR")); }, 5000))
        << treeLabel(kRx[1]).toStdString();
    ASSERT_TRUE(waitFor([&] {
        for (const RowView& r : rows())
            if (r.address == net(kRx[1]) && !r.name.contains(QStringLiteral("MONITOR")))
                return false;
        return true;
    }, 5000));
    ASSERT_TRUE(waitFor([&] {
        const auto list = propertyRows();
        const auto a = list.find({net(kRx[1]), 1});
        const auto b = list.find({net(kRx[1]), 2});
        return a != list.end() && b != list.end() && a->second.value(0) == QStringLiteral("MONITOR")
               && b->second.value(0) == QStringLiteral("MONITOR");
    }, 5000)) << "property list: " << propertyRows()[{net(kRx[1]), 2}].join('|').toStdString();

    // A group/channel changed on the receiver: the status rows of both
    // channels are told, and so are the records behind the property list.
    const QString before = viewer().FindPage(0)->FindRowByChannel(ch2)->GetGpChText();
    {
        devsim::ReceiverModel& model = receiver(kRx[1]);
        std::lock_guard lock(model.mutex());
        auto& status = model.channels[1].status;
        status[devsim::layout::status::Group] = std::uint8_t(status[devsim::layout::status::Group] + 1);
    }
    ASSERT_TRUE(waitFor([&] {
        return data().Devices().FindChannel(ch2)->channelStatus.group != 0
               && viewer().FindPage(0)->FindRowByChannel(ch2)->GetGpChText() != before;
    }, 5000)) << before.toStdString();
    EXPECT_NE(viewer().FindPage(0)->FindRowByChannel(ch1), nullptr);
    saveScreenshot(*frame, QStringLiteral("journey-device-changes"));
}

// The simple status viewer closed takes no statuses but those that step its
// level graphs; opened again, it shows at once what its rows show, each time.
TEST_F(JourneyTest, TheSimpleViewerOpenedAgainShowsWhatCameWhileItWasClosed)
{
    startSystem();
    startProgram();
    goOnline();
    const std::int32_t ch1 = data().Devices().FindReceiver(net(kRx[0]))->channelIds[0];
    const CQKBForm* row = viewer().FindPage(0)->FindRowByChannel(ch1);
    ASSERT_NE(row, nullptr);
    devsim::ReceiverModel& model = receiver(kRx[0]);
    {
        std::lock_guard lock(model.mutex());
        model.metersFrozen = true;
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (frame->panes().PaneVisibleFlag(pane::SimpleStatusViewer))
            frame->panes().OnViewPane(pane::SimpleStatusViewer);
        auto* ssv = dynamic_cast<CSimpleStatusViewFrame*>(frame->paneServices().SimpleStatusView());
        ASSERT_NE(ssv, nullptr);
        ASSERT_FALSE(ssv->isVisible());

        // Levels frozen, battery changes until one reaches the row without a
        // graph step, which would have taken it to the closed viewer too.
        const SimpleStatusUpdate& held = ssv->grid().Update(row->rowIndex());
        for (int i = 0; i < 6; ++i) {
            const int before = row->meters().battery();
            int level = 6 * (i % 3);
            if (BatteryToSegments(std::uint8_t(level), 1) == before)
                level = (level + 6) % 18;
            model.setBattery(0, std::uint8_t(level));
            ASSERT_TRUE(waitFor([&] { return row->meters().battery() != before; }, 5000)) << level;
            if (held.battery != row->meters().battery())
                break;
        }
        ASSERT_NE(held.battery, row->meters().battery());

        frame->panes().OnViewPane(pane::SimpleStatusViewer);
        ASSERT_TRUE(ssv->isVisible());
        const SimpleStatusUpdate& shown = ssv->grid().Update(row->rowIndex());
        EXPECT_EQ(shown.channelId, ch1);
        EXPECT_EQ(shown.battery, row->meters().battery());
        EXPECT_EQ(shown.rfA, row->meters().rfA());
        EXPECT_EQ(shown.rfB, row->meters().rfB());
        EXPECT_EQ(shown.af, row->meters().af());
        EXPECT_EQ(shown.indicator, row->meters().indicator());
        EXPECT_EQ(shown.label, row->label().text());
    }
    saveScreenshot(*frame, QStringLiteral("journey-simple-viewer-reopened"));
}

// A load that does not end online leaves every pane offline.
TEST_F(JourneyTest, ALoadThatStaysOfflineTellsEveryPane)
{
    startSystem();
    startProgram();
    goOnline();
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    // One receiver is gone, so the load cannot apply everything: "Are you
    // sure ...": Yes; every later question (go online after all?): No.
    emu.setGone(kRx[3], true);
    replies = {1};
    reply = 0;
    const std::size_t setsBefore = emu.frames(kRx[0]).size();
    menu(CMainFrame::kCommandLoadAllReceivers);
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(g_loadingSettings, 0);
    EXPECT_GT(emu.frames(kRx[0]).size(), setsBefore);
    EXPECT_FALSE(frame->GetToolBar()->button(CXToolBar::kOffline)->isEnabled()
                 && CXToolBar::imageOf(frame->GetToolBar()->button(CXToolBar::kOnline)) == CXToolBar::kImageCurrent);
    saveScreenshot(*frame, QStringLiteral("journey-load-offline"));
}

// The alert viewer names a channel's alerts after its receiver's new name.
TEST_F(JourneyTest, TheAlertViewerRelabelsARenamedReceiversAlerts)
{
    startSystem();
    startProgram();
    frame->panes().ShowPane(pane::MessageLog);
    goOnline();
    auto* log = dynamic_cast<CMessageFrame*>(frame->paneWindow(pane::MessageLog));
    ASSERT_NE(log, nullptr);
    // The user turns the pane's display mode to the alert viewer.
    log->modeCombo()->setFocus();
    QTest::keyClick(log->modeCombo(), Qt::Key_Down);
    ASSERT_EQ(log->mode(), CMessageFrame::UnsolvedProblems);
    ASSERT_TRUE(log->alertViewer()->isVisible());
    EventListCtrl* alerts = log->alertViewer()->list();
    auto shown = [alerts] {
        QStringList texts;
        for (int r = 0; r < alerts->rowCount(); ++r)
            for (int c = 0; c < alerts->columnCount(); ++c)
                texts << alerts->text(r, c);
        return texts.join(QLatin1Char('|'));
    };

    emu.setChannelAlerts({kRx[0]}, 0, 0x01);
    ASSERT_TRUE(waitFor([&] { return shown().contains(QStringLiteral("STAGE-L")); }, 5000)) << shown().toStdString();

    renameOnDevice(kRx[0], "LEAD");
    ASSERT_TRUE(waitFor([&] { return shown().contains(QStringLiteral("LEAD")); }, 5000)) << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("STAGE-L"))) << shown().toStdString();
    saveScreenshot(*frame, QStringLiteral("journey-alert-relabel"));
}

// The RF chart records every channel's status once a second while it
// captures: each channel's trace fills with data, and a "no data" alert
// stands only for a second of its trace that closed without data (a loaded
// machine can delay a status past its second).
TEST_F(JourneyTest, TheRfChartRecordsEveryChannelWhileItCaptures)
{
    startSystem();
    startProgram();
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    goOnline();
    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_NE(chart, nullptr);
    CStatusRecoderForm& form = *chart->view()->mainChart();
    CXListBox& list = *form.channelList();
    ASSERT_EQ(list.CountRows(), 2 * kReceivers);

    QTest::mouseClick(chart->button(CStatusRecoderFrame::IdCapture), Qt::LeftButton);
    ASSERT_TRUE(form.capture().captureRunning());
    // Seconds of a row's trace with data, and those without.
    const auto count = [&](int row, bool withData) {
        const SrSampleRing& ring = list.SlotData(list.GetRowSlot(row)).Samples();
        int n = 0;
        for (int i = 0; i < ring.size(); ++i)
            n += (ring[i].flags != SrNoData) == withData ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(waitFor([&] {
        for (int row = 0; row < list.CountRows(); ++row)
            if (count(row, true) < 4)
                return false;
        return true;
    }, 15000));
    for (int row = 0; row < list.CountRows(); ++row) {
        int noData = 0;
        for (const SrAlertRecord& a : list.SlotAlerts(list.GetRowSlot(row)).alerts())
            noData += a.code == EventNoDataBeforeUpdate ? 1 : 0;
        EXPECT_LE(noData, count(row, false)) << "row " << row;
    }
    saveScreenshot(*frame, QStringLiteral("journey-rf-chart-capture"));
}

// While a device's reconnect runs the recorder takes no samples: the seconds
// of every trace close without data, and recording goes on when it ends. The
// user reconnects a receiver that was lost and is back, from the device
// list's menu; it leaves its first requests unanswered, so the reconnect
// waits out as many time-outs and spans a few seconds.
TEST_F(JourneyTest, TheRfChartTakesNoSamplesWhileADeviceReconnects)
{
    startSystem();
    startProgram();
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    goOnline();
    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_NE(chart, nullptr);
    CStatusRecoderForm& form = *chart->view()->mainChart();
    CXListBox& list = *form.channelList();
    QTest::mouseClick(chart->button(CStatusRecoderFrame::IdCapture), Qt::LeftButton);
    ASSERT_TRUE(form.capture().captureRunning());
    const auto count = [&](int row, bool withData) {
        const SrSampleRing& ring = list.SlotData(list.GetRowSlot(row)).Samples();
        int n = 0;
        for (int i = 0; i < ring.size(); ++i)
            n += (ring[i].flags != SrNoData) == withData ? 1 : 0;
        return n;
    };
    const auto counts = [&](bool withData) {
        std::vector<int> n;
        for (int row = 0; row < list.CountRows(); ++row)
            n.push_back(count(row, withData));
        return n;
    };
    const auto image = [&](std::uint32_t host) {
        return CViewTree::ItemImage(deviceList().deviceTree()->FindItemByData(net(host)));
    };
    ASSERT_TRUE(waitFor([&] { return count(0, true) >= 2; }, 15000));

    emu.setGone(kRx[0], true);
    ASSERT_TRUE(waitFor([&] { return image(kRx[0]) == CTreeDeviceForm::kImageReceiverLost; }, 15000));
    emu.setGone(kRx[0], false);
    // One try short of giving up on the first request.
    const int unanswered = g_retryCount;
    ASSERT_GE(unanswered * g_networkTimeout, 2000);
    emu.find(kRx[0])->injectFault(devsim::ReplyFault::Silent, unanswered);

    std::vector<int> dataBefore, dataAfter, gapsBefore, gapsAfter;
    int reconnectResult = -1;
    const auto answerOthers = answer;
    answer = [&, answerOthers](QDialog& d) {
        if (!dynamic_cast<CDeviceConnectProc*>(&d))
            return answerOthers(d);
        // Paused from here on. A tick that comes late may still close seconds
        // from before the pause: once every row has closed a paused second,
        // all of them are closed.
        gapsBefore = counts(false);
        EXPECT_TRUE(waitFor([&] {
            const std::vector<int> gaps = counts(false);
            for (std::size_t r = 0; r < gaps.size(); ++r)
                if (gaps[r] <= gapsBefore[r])
                    return false;
            return true;
        }, 10000)) << "the paused seconds have no data";
        dataBefore = counts(true);
        reconnectResult = d.exec();
        dataAfter = counts(true);
        gapsAfter = counts(false);
        saveScreenshot(*frame, QStringLiteral("journey-rf-chart-reconnect-pause"));
        return reconnectResult;
    };
    chooseFromDeviceMenu(kRx[0], DeviceTreeMenu::kMenuCommandIds[DeviceTreeMenu::kMenuConnect]);
    answer = answerOthers;
    ASSERT_FALSE(dataAfter.empty()) << "no reconnect ran";
    EXPECT_EQ(reconnectResult, int(QDialog::Accepted));
    EXPECT_TRUE(waitFor([&] { return image(kRx[0]) == CTreeDeviceForm::kImageReceiver; }, 5000));
    for (int row = 0; row < list.CountRows(); ++row) {
        const auto r = std::size_t(row);
        // A second open when the reconnect began may still take its sample.
        EXPECT_LE(dataAfter[r], dataBefore[r] + 1) << "row " << row;
        EXPECT_GE(gapsAfter[r], gapsBefore[r] + 1) << "row " << row;
    }

    const int resumedFrom = count(list.CountRows() - 1, true);
    EXPECT_TRUE(waitFor([&] { return count(list.CountRows() - 1, true) >= resumedFrom + 2; }, 15000));
}

// A receiver that starts answering with random bytes is shown lost after
// its tries and left alone while the others are polled on; a reconnect it
// answers the same way leaves it lost.
TEST_F(JourneyTest, AReceiverAnsweringWithJunkIsShownLostAndStaysLost)
{
    startSystem();
    startProgram();
    goOnline();
    const auto image = [&](std::uint32_t host) {
        return CViewTree::ItemImage(deviceList().deviceTree()->FindItemByData(net(host)));
    };
    const std::uint32_t junky = kRx[1];
    ASSERT_EQ(image(junky), CTreeDeviceForm::kImageReceiver);
    emu.setBehaviourAndClearLog(junky, {.junk = devsim::Junk::RandomBytes});
    ASSERT_TRUE(waitFor([&] { return image(junky) == CTreeDeviceForm::kImageReceiverLost; }, 15000));
    EXPECT_TRUE(frame->devices().GetSocketManager()->FindReceiverSocket(net(junky))->state.linkLost);
    // The poll that may have been on its way, then one connection a try.
    EXPECT_LE(polls(junky), g_retryCount + 2);
    EXPECT_LE(emu.acceptCount(junky), g_retryCount + 2);

    const int given = polls(junky);
    const int others = polls(kRx[0]);
    pumpFor(1500);
    EXPECT_EQ(polls(junky), given) << "no longer polled";
    EXPECT_GT(polls(kRx[0]), others + 10);
    EXPECT_EQ(image(junky), CTreeDeviceForm::kImageReceiverLost);
    EXPECT_EQ(image(kRx[0]), CTreeDeviceForm::kImageReceiver);
    saveScreenshot(*frame, QStringLiteral("journey-junk-receiver-lost"));

    bool reconnected = false;
    const auto answerOthers = answer;
    answer = [&, answerOthers](QDialog& d) {
        reconnected = reconnected || dynamic_cast<CDeviceConnectProc*>(&d);
        return answerOthers(d);
    };
    chooseFromDeviceMenu(junky, DeviceTreeMenu::kMenuCommandIds[DeviceTreeMenu::kMenuConnect]);
    answer = answerOthers;
    EXPECT_TRUE(reconnected) << "no reconnect ran";
    pumpFor(500);
    EXPECT_EQ(image(junky), CTreeDeviceForm::kImageReceiverLost) << "not shown back by what it sends";
    EXPECT_TRUE(frame->devices().GetSocketManager()->FindReceiverSocket(net(junky))->state.linkLost);
    EXPECT_EQ(image(kRx[0]), CTreeDeviceForm::kImageReceiver);
}

// The tool bar's Detail and Simple: the group-control buttons the setting word
// offers show in the main display only, at once and without a resize; boxes
// ticked in the display settings show in the simple main display as a
// preview and stay after OK.
TEST_F(JourneyTest, TheGroupControlButtonsFollowTheMainDisplayAtOnce)
{
    const struct Case {
        const char* name;
        std::vector<int> ticked; // "Group control" boxes of the display settings
        std::vector<int> shown;
    } cases[] = {
        {"default-word", {}, {1620}},
        {"power-save-and-muting", {1812, 1617}, {1889, 1875, 1876, 1620}},
        {"every-box", {1812, 1813, 1814, 1815, 1816, 1817, 1818, 1819, 1616, 1617},
         std::vector<int>(std::begin(kGroupButtonIds), std::end(kGroupButtonIds))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        const QSize size = frame->size();
        EXPECT_EQ(shownGroupButtons(false), std::vector<int>{1620});
        EXPECT_EQ(shownGroupButtons(true), std::vector<int>{});

        click(CXToolBar::kSimple);
        EXPECT_TRUE(waitFor([&] { return shownGroupButtons(true) == std::vector<int>{1620}; }, 2000))
            << "simple: " << ::testing::PrintToString(shownGroupButtons(true));
        if (!c.ticked.empty()) {
            bool previewed = false;
            drivers.push_back([&](QDialog& d) {
                auto& settings = dynamic_cast<CGpControlSet&>(d);
                settings.show();
                QTest::mouseClick(settings.tabButton(CGpControlSet::TabGroupControl), Qt::LeftButton);
                for (int id : c.ticked)
                    QTest::mouseClick(settings.box(id), Qt::LeftButton, {}, QPoint(8, settings.box(id)->height() / 2));
                previewed = waitFor([&] { return shownGroupButtons(true) == c.shown; }, 2000);
                QTest::mouseClick(settings.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
                return settings.result();
            });
            click(CXToolBar::kDisplaySettings);
            EXPECT_TRUE(previewed) << "preview: " << ::testing::PrintToString(shownGroupButtons(true));
            ASSERT_TRUE(waitFor([&] { return !layoutPending(); }, 2000));
            EXPECT_EQ(shownGroupButtons(true), c.shown) << "after OK";
        }
        saveScreenshot(*frame, QStringLiteral("journey-simple-group-buttons-%1").arg(QLatin1String(c.name)));

        click(CXToolBar::kDetail);
        EXPECT_TRUE(waitFor([&] { return shownGroupButtons(true).empty() && shownGroupButtons(false) == c.shown; },
                            2000))
            << "detail: simple " << ::testing::PrintToString(shownGroupButtons(true)) << " status viewer "
            << ::testing::PrintToString(shownGroupButtons(false));
        ASSERT_TRUE(waitFor([&] { return !layoutPending(); }, 2000));
        EXPECT_TRUE(shownGroupButtons(true).empty()) << "a late preview showed them in the docked viewer";

        click(CXToolBar::kSimple);
        EXPECT_TRUE(waitFor([&] { return shownGroupButtons(true) == c.shown; }, 2000))
            << "simple again: " << ::testing::PrintToString(shownGroupButtons(true));
        EXPECT_EQ(frame->size(), size);
        frame.reset(); // before the next start reads the shipped configuration
    }
}

// The page goes along when the main display changes: Simple shows the status
// viewer's page, Detail the page chosen in the simple viewer, and the
// property list shows the rows of that page in both.
TEST_F(JourneyTest, ThePageGoesAlongWhenTheMainDisplayChanges)
{
    startProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const struct Case {
        int detailPage, simplePage;
    } cases[] = {{1, 2}, {3, 0}, {0, 4}};
    const auto listPage = [&] { return propertyList().pageView().pageLabelText(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "detail " << c.detailPage << ", simple " << c.simplePage);
        clickPageTab(c.detailPage);
        ASSERT_EQ(viewer().GetVisiblePageIndex(), c.detailPage);
        ASSERT_EQ(listPage(), viewer().GetPageName(c.detailPage));

        click(CXToolBar::kSimple);
        EXPECT_EQ(simpleViewer().pageList().currentIndex(), c.detailPage);
        EXPECT_EQ(simpleViewer().grid().CurrentPage(), c.detailPage);
        EXPECT_EQ(listPage(), viewer().GetPageName(c.detailPage));

        // Chosen with the arrow keys in the simple viewer's page list.
        QComboBox& pages = simpleViewer().pageList();
        pages.setFocus();
        for (int p = pages.currentIndex(); p != c.simplePage; p += p < c.simplePage ? 1 : -1)
            QTest::keyClick(&pages, p < c.simplePage ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(pages.currentIndex(), c.simplePage);
        EXPECT_EQ(listPage(), viewer().GetPageName(c.simplePage));

        click(CXToolBar::kDetail);
        EXPECT_EQ(viewer().GetVisiblePageIndex(), c.simplePage);
        EXPECT_EQ(viewer().tabStrip()->currentIndex(), c.simplePage);
        EXPECT_EQ(listPage(), viewer().GetPageName(c.simplePage));
    }
    saveScreenshot(*frame, QStringLiteral("journey-page-back-in-detail"));
}

// Device information shows the address box editable offline and greyed out,
// as the model beside it, online.
TEST_F(JourneyTest, TheAddressBoxIsGreyedOutOnlineAsTheModelBeside)
{
    startSystem();
    startProgram();
    goOnline();
    const struct Case {
        int button;
        int online;
        QColor text, base;
    } cases[] = {
        {CXToolBar::kOnline, 1, theme::kDisabledText, theme::kBackground},
        {CXToolBar::kOffline, 0, theme::kText, theme::kEditBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online ? "online" : "offline");
        if (g_online != c.online)
            click(c.button);
        ASSERT_EQ(g_online, c.online);
        bool opened = false;
        drivers.push_back([&](QDialog& d) {
            auto& info = dynamic_cast<CDeviceInformation&>(d);
            info.show();
            opened = true;
            IpAddressEdit* box = info.addressField();
            QWidget* model = info.modelCombo();
            EXPECT_EQ(box->isEnabled(), !c.online);
            EXPECT_EQ(model->isEnabled(), !c.online);
            const QWidget* field = box->fieldEdit(0);
            const QPalette::ColorGroup group = field->isEnabled() ? QPalette::Active : QPalette::Disabled;
            EXPECT_EQ(field->palette().color(group, QPalette::Text), c.text);
            EXPECT_EQ(field->palette().color(group, QPalette::Base), c.base);
            EXPECT_EQ(box->palette().color(group, QPalette::Window), c.base);
            saveScreenshot(info, QStringLiteral("journey-device-information-%1").arg(c.online ? "online" : "offline"));
            return int(QDialog::Rejected);
        });
        chooseFromDeviceMenu(kRx[0], DeviceTreeMenu::kMenuCommandIds[DeviceTreeMenu::kMenuInformation]);
        EXPECT_TRUE(opened);
        drivers.clear();
    }
}
