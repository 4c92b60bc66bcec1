// Journeys through the program as its user takes them: the program's own
// frame, panes and services against an emulated system, driven through the
// tool bar and the menus. Each journey saves a screenshot of what it ends on.
#include "ShellFixture.h"
#include "common/Screenshot.h"

#include "app/MainMenuBar.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/StatusViewerWindow.h"
#include "app/XToolBar.h"
#include "controls/ThemeButton.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/NetEmulator.h"
#include "loadsettings/LoadSettings.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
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
#include "rfchart/XListBox.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageFrame.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPageCount.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <map>
#include <tuple>

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

constexpr std::uint32_t kRx[4] = {ipv4(127, 0, 0, 2), ipv4(127, 0, 0, 3), ipv4(127, 0, 0, 4), ipv4(127, 0, 0, 5)};
constexpr std::uint32_t kZq = ipv4(127, 0, 0, 10);
constexpr std::uint32_t kSlot1 = ipv4(127, 0, 0, 11);
constexpr std::uint32_t kSlot2 = ipv4(127, 0, 0, 12);
constexpr std::uint32_t kZav = ipv4(127, 0, 0, 20);
constexpr int kReceivers = 6; // four receivers and the base unit's two portable ones

constexpr int kNameColumn = 16;
constexpr int kGpChColumn = 27;
constexpr int kFrequencyColumn = 28;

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

class JourneyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetProcedureFlags();
        g_nextChannelId = 0;
        g_statusPageCount = kDefaultStatusPageCount;
        g_networkTimeout = 200;
        g_retryCount = 1;
        // The device procedures and the file read's progress run for real; the
        // file dialogs answer `chosen`; message boxes answer `reply`.
        answer = [this](QDialog& d) {
            if (dynamic_cast<DeviceProcessDialog*>(&d) || dynamic_cast<CLoadSettings*>(&d))
                return d.exec();
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                emit files->filesSelected({chosen});
                return int(QDialog::Accepted);
            }
            if (!replies.empty()) {
                const int next = replies.front();
                replies.erase(replies.begin());
                return next;
            }
            return reply;
        };
    }
    void TearDown() override
    {
        g_online = 0;
        frame.reset(); // socket windows close before the emulator stops
        emu.stop();
        ResetProcedureFlags();
        ShellTest::TearDown();
    }

    void startSystem()
    {
        const char* names[4] = {"STAGE-L", "STAGE-R", "DRUMS", "VOCALS"};
        for (int i = 0; i < 4; ++i)
            emu.addReceiver(kRx[i], kModelDezM08C).setName(names[i]);
        emu.addBaseUnit(kZq, {kSlot1, kSlot2, 0});
        emu.addRemoteUnit(kZav);
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
    }
    devsim::ReceiverModel& receiver(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    // A name given on the device itself, while the emulator serves it.
    void renameOnDevice(std::uint32_t host, const char* name)
    {
        devsim::ReceiverModel& model = receiver(host);
        std::lock_guard lock(model.mutex());
        model.setName(name);
    }

    // The program as `make run` starts it: its own panes and services.
    CMainFrame& startProgram()
    {
        installShippedFiles();
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
        frame.reset();
        frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                             std::make_unique<ProgramPaneFactory>());
        EXPECT_TRUE(frame->Create());
        frame->resize(1400, 950);
        frame->show();
        return *frame;
    }

    void click(int button) { QTest::mouseClick(frame->GetToolBar()->button(button), Qt::LeftButton); }
    void menu(int command)
    {
        QAction* action = frame->GetMainMenu()->action(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, kReceivers);
        // Every channel's first statuses are in.
        ASSERT_TRUE(waitFor([&] {
            for (std::uint32_t a : kRx)
                if (emu.frames(a, cmd::Status).size() < 3)
                    return false;
            return true;
        }, 10000));
        QTest::qWait(300);
    }

    StatusViewerWindow& viewer() const { return *dynamic_cast<StatusViewerWindow*>(frame->GetStatusViewer()); }
    CSettingTableForm& propertyList() const
    {
        return *dynamic_cast<CSettingTableForm*>(frame->paneWindow(pane::PropertyList));
    }
    CTreeDeviceForm& deviceList() const { return *dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    CDataManager& data() const { return *frame->GetDataManager(); }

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
                v.address = data().FindReceiverIpByChannel(row->channelId());
                const ReceiverRecord* rx = data().FindReceiver(v.address);
                v.channel = rx ? (rx->channelIds[0] == row->channelId() ? 1 : 2) : 0;
                v.gpCh = row->GetGpChText();
                v.frequency = row->GetFrequencyText();
                v.label = row->label();
                v.name = page->channelLabelText(row->channelId()).trimmed();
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
            const std::uint32_t address = data().FindReceiverIpByChannel(ch->id);
            const ReceiverRecord* rx = data().FindReceiver(address);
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
            const ReceiverRecord* rx = data().FindReceiver(net(host));
            ASSERT_NE(rx, nullptr);
            const std::int32_t ids[2] = {rx->channelIds[0], rx->channelIds[1]};
            for (std::int32_t id : ids)
                platform::sendMessage(viewer().PageRowHandle(1, row++), WM_BIND_CHANNEL, net(host), id);
        }
        viewer().SetPageName(1, QStringLiteral("Band A"));
        viewer().ShowPage(0);
    }

    void openFile()
    {
        menu(CMainFrame::kCmdFileOpen);
        // The read runs from the frame's timer; it is over when the progress window is gone.
        ASSERT_TRUE(waitFor([&] {
            QWidget* progress = frame->SettingChangeProgress();
            return g_receiverCount == kReceivers && !rows().empty() && progress && !progress->isVisible();
        }, 20000));
        QTest::qWait(200);
    }

    devsim::NetEmulator emu;
    QString chosen;
    int reply = 1;
    std::vector<int> replies; // answers of the next message boxes, before `reply`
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
    QTest::qWait(200);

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
        const CQKBForm* row = viewer().FindPage(0)->GetRow(r);
        EXPECT_FALSE(row->muteButton() && row->muteButton()->isVisible()) << "row " << r;
    }

    openFile();
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<RowView> now = rows();
        ASSERT_EQ(now.size(), saved.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Offline a row shows no live level, but the same channel, texts and name.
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
    const ReceiverRecord* rx = data().FindReceiver(net(kRx[1]));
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
        return data().FindChannel(ch2)->channelStatus.group != 0
               && viewer().FindPage(0)->FindRowByChannel(ch2)->GetGpChText() != before;
    }, 5000)) << before.toStdString();
    EXPECT_NE(viewer().FindPage(0)->FindRowByChannel(ch1), nullptr);
    saveScreenshot(*frame, QStringLiteral("journey-device-changes"));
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
    frame->ShowPane(pane::MessageLog);
    goOnline();
    auto* log = dynamic_cast<CMessageFrame*>(frame->paneWindow(pane::MessageLog));
    ASSERT_NE(log, nullptr);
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
// captures: each channel's trace fills, without "no data" alerts.
TEST_F(JourneyTest, TheRfChartRecordsEveryChannelWhileItCaptures)
{
    startSystem();
    startProgram();
    frame->ShowPane(pane::ZuRadavOrevize);
    goOnline();
    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_NE(chart, nullptr);
    CStatusRecoderForm& form = *chart->mainChart();
    CXListBox& list = *form.channelList();
    ASSERT_EQ(list.CountRows(), 2 * kReceivers);

    QTest::mouseClick(chart->button(CStatusRecoderFrame::IdCapture), Qt::LeftButton);
    ASSERT_TRUE(form.captureRunning());
    const auto samples = [&](int row) { return list.SlotData(list.GetRowSlot(row)).Samples().size(); };
    ASSERT_TRUE(waitFor([&] {
        for (int row = 0; row < list.CountRows(); ++row)
            if (samples(row) < 4)
                return false;
        return true;
    }, 15000));
    for (int row = 0; row < list.CountRows(); ++row) {
        int noData = 0;
        for (const SrAlertRecord& a : list.SlotAlerts(list.GetRowSlot(row)).alerts())
            noData += a.code == EventNoDataBeforeUpdate ? 1 : 0;
        EXPECT_EQ(noData, 0) << "row " << row;
    }
    saveScreenshot(*frame, QStringLiteral("journey-rf-chart-capture"));
}
