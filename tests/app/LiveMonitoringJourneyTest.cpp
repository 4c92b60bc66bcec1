// Live monitoring as a new user meets it: the program's own frame, panes and
// services online against an emulated configured system, driven through the
// tool bar, the panes' cells and the property window. The panes that show a
// channel agree after a change made in any of them. Each journey saves a
// screenshot of what it ends on.
#include "DialogDriver.h"
#include "EmulatedSystemFixture.h"
#include "common/Screenshot.h"

#include "app/DockPane.h"
#include "app/GpControlSet.h"
#include "app/MainMenuBar.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/SimpleStatusViewFrame.h"
#include "app/StatusViewerWindow.h"
#include "app/XToolBar.h"
#include "config/DisplaySettings.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditBox.h"
#include "controls/ThemeButton.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditors.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/PropertyGpChSelection.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devconfig/UtilForm.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/NetEmulator.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "loadsettings/LoadSettings.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/SendGPCH.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"
#include "proplist/SettingTableForm.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageFrame.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusPageFrames.h"
#include "model/StatusPageCount.h"
#include "status/SimpleStatusCanvas.h"
#include "status/SimpleStatusViewForm.h"
#include "status/SimpleStatusLayout.h"
#include "status/SimpleStatusViewRuv.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <array>
#include <map>
#include <cstring>

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

constexpr int kNameColumn = 16;
constexpr int kBandUtilityColumn = 18;
constexpr int kBandReceiverColumn = 26;
constexpr int kGpChColumn = 27;
constexpr int kFrequencyColumn = 28;
constexpr int kAfOutputColumn = 34;
constexpr int kTransmitterTypeColumn = 35;
constexpr int kRfRemoteColumn = 47;

class LiveJourneyTest : public EmulatedSystemTest {
protected:
    void TearDown() override
    {
        g_displaySettings = DisplaySettings{};
        EmulatedSystemTest::TearDown();
    }
    // The property list's own step dialogs run too.
    bool runsForReal(QDialog& d) const override
    {
        return EmulatedSystemTest::runsForReal(d) || dynamic_cast<CSetTblSettingChange*>(&d)
               || dynamic_cast<CSendGPCH*>(&d);
    }

    // The program as `make run` starts it, wide enough for the property list.
    CMainFrame& startProgram()
    {
        CMainFrame& f = EmulatedSystemTest::startProgram();
        f.resize(1600, 950);
        return f;
    }
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, kReceivers + m_more);
        ASSERT_TRUE(waitFor([&] {
            for (std::uint32_t a : kRx)
                if (emu.frames(a, cmd::Status).size() < 3)
                    return false;
            return true;
        }, 10000));
        // The panes have taken the first statuses: every property row is named.
        ASSERT_TRUE(waitFor([&] {
            CXListCtrl* grid = propertyList().grid();
            if (grid->GetItemCount() < 2 * (kReceivers + m_more))
                return false;
            for (int r = 0; r < 2 * (kReceivers + m_more); ++r)
                if (grid->GetCellText(r, kNameColumn).isEmpty())
                    return false;
            return true;
        }, 10000));
    }

    // The system and the program started, `panes` shown, then online.
    void startOnlineShowing(std::initializer_list<int> panes)
    {
        startSystem();
        startProgram();
        for (int id : panes)
            frame->panes().ShowPane(id);
        goOnline();
    }

    int m_more = 0; // receivers beyond the fixture's own

    StatusViewerWindow& viewer() const { return *dynamic_cast<StatusViewerWindow*>(frame->GetStatusViewer()); }
    CSettingTableForm& propertyList() const
    {
        return *dynamic_cast<CSettingTableForm*>(frame->paneWindow(pane::PropertyList));
    }
    CDataManager& data() const { return *frame->devices().GetDataManager(); }

    // The property-list row of a receiver's channel (1 or 2), -1 when none.
    int propertyRow(std::uint32_t host, int channel) const
    {
        const ReceiverRecord* rx = data().Devices().FindReceiver(net(host));
        CXListCtrl* grid = propertyList().grid();
        for (int r = 0; rx && r < grid->GetItemCount(); ++r)
            if (const ChannelRecord* ch = propertyList().GetRowRecord(r); ch && ch->id == rx->channelIds[channel - 1])
                return r;
        return -1;
    }
    QString cell(std::uint32_t host, int channel, int column) const
    {
        const int row = propertyRow(host, channel);
        return row < 0 ? QString() : propertyList().grid()->GetCellText(row, column);
    }
    // A click on a property-list cell, brought into view first.
    void clickCell(int row, int column)
    {
        CXListCtrl* grid = propertyList().grid();
        grid->scrollTo(grid->model()->index(row, column));
        QRect rect;
        ASSERT_TRUE(grid->GetCellRect(row, column, &rect));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void typeIntoCell(int row, int column, const QString& text)
    {
        clickCell(row, column);
        CXEditBox* box = propertyList().grid()->editors().shownEditBox();
        ASSERT_NE(box, nullptr) << row << "/" << column;
        box->clear();
        QTest::keyClicks(box, text);
        QPointer<CXEditBox> guard(box);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, 5000));
    }
    const CQKBForm* statusRow(std::uint32_t host, int channel) const
    {
        const ReceiverRecord* rx = data().Devices().FindReceiver(net(host));
        return rx ? viewer().FindPage(0)->FindRowByChannel(rx->channelIds[channel - 1]) : nullptr;
    }
    QString channelLabel(std::uint32_t host, int channel) const
    {
        const ReceiverRecord* rx = data().Devices().FindReceiver(net(host));
        return rx ? viewer().FindPage(0)->channelLabelText(rx->channelIds[channel - 1]).trimmed() : QString();
    }
    CTreeDeviceForm* deviceList() const { return dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    CSimpleStatusViewFrame* simpleViewer() const
    {
        return dynamic_cast<CSimpleStatusViewFrame*>(frame->paneWindow(pane::SimpleStatusViewer));
    }
    QString treeLabel(std::uint32_t host) const
    {
        auto* list = deviceList();
        const QTreeWidgetItem* item = list->deviceTree()->FindItemByData(net(host));
        return item ? item->text(0) : QString();
    }
    std::string deviceName(std::uint32_t host)
    {
        devsim::ReceiverModel& model = receiver(host);
        std::lock_guard lock(model.mutex());
        const auto* name = model.unit.data() + devsim::layout::unit::Name;
        return std::string(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), 16));
    }

    template <class Dialog>
    void driveNext(std::function<void(Dialog&)> steps, bool* opened = nullptr)
    {
        drivers.push_back(DriveDialog<Dialog>(std::move(steps), opened));
    }

    // The GP/CH cell's "..." button: group 01's last channel (no receiver is
    // on it), Assign, OK. Returns the GP/CH and frequency texts chosen.
    std::pair<QString, QString> chooseLastChannelOfGroupOne(int row)
    {
        QString gpCh, frequency;
        bool opened = false;
        driveNext<CSetTblGpChSelection>([&](CSetTblGpChSelection& gpch) {
            gpch.Groups()->setCurrentIndex(0);
            QTreeWidget* channels = gpch.Channels();
            if (channels->topLevelItemCount() < 2)
                return;
            QTreeWidgetItem* item = channels->topLevelItem(channels->topLevelItemCount() - 1);
            channels->setCurrentItem(item);
            const QString text = item->text(0);
            gpCh = gpch.Groups()->currentText() + QLatin1Char('/') + text.left(text.indexOf(QLatin1Char('['))).trimmed();
            frequency = text.mid(text.indexOf(QLatin1Char('[')) + 1).remove(QLatin1Char(']'));
            QTest::mouseClick(gpch.AssignButton(), Qt::LeftButton);
            QTest::mouseClick(gpch.OkButton(), Qt::LeftButton);
        }, &opened);
        clickCell(row, kGpChColumn);
        EXPECT_TRUE(waitFor([&] { return propertyList().grid()->editors().shownButton() != nullptr; }, 5000));
        if (CXButton* button = propertyList().grid()->editors().shownButton())
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return opened && !propertyList().CellChangeBusy(); }, 10000));
        drivers.clear();
        return {gpCh, frequency};
    }
    // Every bound status row on screen is the picture a whole paint of it
    // gives now: rows repaint only what statuses change, so a picture left
    // behind by any other paint shows here.
    void expectRowsOnScreenAsAFreshPaint(const char* when)
    {
        SCOPED_TRACE(when);
        // The statuses taken so far are all painted: no frame waits and the
        // window has synced; nothing runs between that and the two pictures.
        const CQKBBaseForm& page = *viewer().FindPage(0);
        ASSERT_TRUE(waitFor([&] { return !page.hasTimer(StatusPageFrames::kTimerFrame); }, 5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QScreen* screen = frame->screen();
        int compared = 0;
        for (const CQKBForm* row : boundRows()) {
            // The part statuses repaint; the page's scroll bar covers the right end.
            const QRect shown = row->visibleRegion().boundingRect()
                                & QRect(0, 0, StatusRowRepaint::kStatusPaintWidth, CQKBForm::kHeight);
            if (shown.isEmpty())
                continue;
            const QPoint at = row->mapTo(frame.get(), shown.topLeft());
            const QImage onScreen =
                screen->grabWindow(frame->winId(), at.x(), at.y(), shown.width(), shown.height()).toImage();
            // A whole paint of the row where it stands: the page paints it, the mute button over it.
            auto& rowPage = const_cast<CQKBBaseForm&>(page);
            const QImage fresh = rowPage.grab(QRect(row->mapTo(&rowPage, shown.topLeft()), shown.size())).toImage();
            EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), fresh.convertToFormat(QImage::Format_RGB32))
                << "row " << row->rowIndex();
            ++compared;
        }
        EXPECT_EQ(compared, 2 * kReceivers);
    }
    // Statuses flow: every receiver has been polled `count` times more.
    void waitForStatuses(int count = 6)
    {
        std::map<std::uint32_t, int> before;
        for (std::uint32_t a : kRx)
            before[a] = polls(a);
        ASSERT_TRUE(waitFor([&] {
            for (std::uint32_t a : kRx)
                if (polls(a) < before[a] + count)
                    return false;
            return true;
        }, 10000));
    }

    // The display settings with every status-viewer column ticked, as the user does it.
    // Every column but the `unticked` one (a box's id), -1 none.
    void tickEveryStatusColumn(int unticked = -1)
    {
        driveNext<CGpControlSet>([unticked](CGpControlSet& dialog) {
            for (int id : {1987, 1988, 1989, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020,
                           2021}) {
                QCheckBox* box = dialog.box(id);
                ASSERT_NE(box, nullptr) << id;
                if (box->isChecked() != (id != unticked))
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                EXPECT_EQ(box->isChecked(), id != unticked) << id;
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        });
        click(CXToolBar::kDisplaySettings);
        EXPECT_TRUE(drivers.empty()) << "the display settings did not open";
        if (unticked < 0)
            EXPECT_EQ(g_displaySettings.statusViewer(), 0xFFFF);
        else
            EXPECT_NE(g_displaySettings.statusViewer(), 0xFFFF);
    }
    bool yellow(std::uint32_t host, int channel, int column) const
    {
        const int row = propertyRow(host, channel);
        return row >= 0 && propertyList().grid()->GetCell(row, column)->failed != 0;
    }

};

// The must-show of going online: with every status-viewer column ticked in
// the display settings, each row shows its GP/CH, frequency, transmitter
// name and battery; the property list shows each channel's band.
TEST_F(LiveJourneyTest, EveryTickedStatusColumnShowsAValueOnEveryRow)
{
    startSystem();
    startProgram();
    goOnline();

    tickEveryStatusColumn();

    ASSERT_EQ(boundRows().size(), std::size_t(2 * kReceivers));
    const auto filled = [&](const CQKBForm& row) {
        const RowPaintTrace& paint = row.lastPaint();
        return row.displaySetting() == 0xFFFF && !row.GetGpChText().isEmpty() && !row.GetFrequencyText().isEmpty()
               && !row.label().text().isEmpty() && paint.live && paint.battery && paint.batteryBars > 0
               && paint.rfPowerIcon >= 0;
    };
    const bool allFilled = waitFor([&] {
        for (const CQKBForm* row : boundRows())
            if (!filled(*row))
                return false;
        return true;
    }, 10000);
    saveScreenshot(*frame, QStringLiteral("live-status-all-columns"));
    for (const CQKBForm* row : boundRows())
        EXPECT_TRUE(filled(*row)) << "row " << row->rowIndex() << ": [" << row->GetGpChText().toStdString() << "]["
                                  << row->GetFrequencyText().toStdString() << "][" << row->label().text().toStdString()
                                  << "] live " << row->lastPaint().live << " battery " << row->lastPaint().battery
                                  << "/" << row->lastPaint().batteryBars << " power " << row->lastPaint().rfPowerIcon;
    EXPECT_TRUE(allFilled);

    // The band of each channel, as the property list shows it: the unit's
    // band for the older receivers, the channel's own for the others.
    CXListCtrl* grid = propertyList().grid();
    ASSERT_EQ(grid->GetItemCount() >= 2 * kReceivers, true);
    for (int r = 0; r < 2 * kReceivers; ++r) {
        const QString utility = grid->GetCellText(r, kBandUtilityColumn);
        const QString channel = grid->GetCellText(r, kBandReceiverColumn);
        EXPECT_TRUE(utility == QStringLiteral("A1") || channel == QStringLiteral("A1"))
            << r << ": " << utility.toStdString() << " / " << channel.toStdString();
        EXPECT_FALSE(grid->GetCellText(r, kGpChColumn).isEmpty()) << r;
        EXPECT_FALSE(grid->GetCellText(r, kFrequencyColumn).isEmpty()) << r;
        // Every transmitter is linked and reports its type.
        const QString type = grid->GetCellText(r, kTransmitterTypeColumn);
        EXPECT_TRUE(!type.isEmpty() && type != QStringLiteral("Unknown") && type != QStringLiteral("NO DATA"))
            << r << ": " << type.toStdString();
        EXPECT_EQ(grid->GetCellText(r, kRfRemoteColumn), QStringLiteral("ON")) << r;
    }
}

// Rows repaint only the parts a status changed, from cached pictures: after
// levels that rise and fall, a battery and a transmitter link that change
// and come back, every status row on screen is the picture a full paint of
// it gives now.
TEST_F(LiveJourneyTest, StatusRowsOnScreenMatchAFreshPaintAfterChangesComeAndGo)
{
    startSystem();
    startProgram();
    goOnline();
    tickEveryStatusColumn();

    const auto flip = [&](const std::function<void(devsim::ReceiverModel&)>& change) {
        {
            devsim::ReceiverModel& model = receiver(kRx[1]);
            std::lock_guard lock(model.mutex());
            change(model);
        }
        const int before = polls(kRx[1]);
        ASSERT_TRUE(waitFor([&] { return polls(kRx[1]) >= before + 6; }, 5000));
    };
    flip([](devsim::ReceiverModel& m) { m.setBattery(0, 2); });
    flip([](devsim::ReceiverModel& m) { m.setTransmitterLink(1, false); });
    flip([](devsim::ReceiverModel& m) { m.setBattery(0, 8); });
    flip([](devsim::ReceiverModel& m) { m.setTransmitterLink(1, true); });

    expectRowsOnScreenAsAFreshPaint("after changes came and went");
    saveScreenshot(*frame, QStringLiteral("live-status-rows-after-changes"));
}

// A row painted whole for any reason shows, at the next statuses, what a
// whole paint of it shows: offline and online again, a file opened and
// online, a load, another page and back, a column taken away and back, a
// name given on the device.
TEST_F(LiveJourneyTest, StatusRowsOnScreenMatchAFreshPaintAfterEveryWholePaint)
{
    startSystem();
    startProgram();
    goOnline();
    tickEveryStatusColumn();
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("online");

    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    expectRowsOnScreenAsAFreshPaint("offline");
    goOnline();
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("online again");

    chosen = path("show.rid2");
    menu(CMainFrame::kCmdFileSaveAs);
    ASSERT_TRUE(QFile::exists(chosen));
    click(CXToolBar::kOffline);
    menu(CMainFrame::kCmdFileOpen);
    ASSERT_TRUE(waitFor([&] {
        QWidget* progress = frame->SettingChangeProgress();
        return g_receiverCount == kReceivers && progress && !progress->isVisible()
               && boundRows().size() == std::size_t(2 * kReceivers);
    }, 20000));
    expectRowsOnScreenAsAFreshPaint("file opened, offline");
    goOnline();
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("file opened, online");

    click(CXToolBar::kOffline);
    replies = {1}; // "Are you sure ...": Yes
    reply = 0;
    menu(CMainFrame::kCommandLoadAllReceivers);
    ASSERT_EQ(g_loadingSettings, 0);
    ASSERT_EQ(g_online, 1);
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("after a load");

    viewer().ShowPage(1);
    waitForStatuses(2);
    viewer().ShowPage(0);
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("another page and back");

    tickEveryStatusColumn(2013);
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("a column taken away");
    tickEveryStatusColumn();
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("the column back");

    renameOnDevice(kRx[2], "KEYS");
    ASSERT_TRUE(waitFor([&] { return channelLabel(kRx[2], 1).contains(QStringLiteral("KEYS")); }, 5000))
        << channelLabel(kRx[2], 1).toStdString();
    waitForStatuses();
    expectRowsOnScreenAsAFreshPaint("renamed on the device");
    saveScreenshot(*frame, QStringLiteral("live-status-rows-after-whole-paints"));
}

// A status row tells the channel feed, never another pane: its mute button
// reaches the property list's AF output cell, and its "Add to sub monitor"
// command the RF chart, whose view shows a second chart.
TEST_F(LiveJourneyTest, AStatusRowsMuteAndSubMonitorReachTheOtherPanes)
{
    startOnlineShowing({pane::ZuRadavOrevize});
    tickEveryStatusColumn();

    const ReceiverRecord* rx = data().Devices().FindReceiver(net(kRx[0]));
    ASSERT_NE(rx, nullptr);
    const CQKBBaseForm* page = viewer().FindPage(0);
    CQKBForm* row = page->FindRowByChannel(rx->channelIds[0]);
    ASSERT_NE(row, nullptr);
    // The mute buttons are switched on in the display settings' other settings.
    g_otherDisplaySetting |= 1;
    ASSERT_TRUE(waitFor([&] {
        row->Invalidate();
        return row->mute().button() && row->mute().button()->isEnabled();
    }, 10000));
    const QString before = cell(kRx[0], 1, kAfOutputColumn);
    QTest::mouseClick(row->mute().button(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return cell(kRx[0], 1, kAfOutputColumn) != before; }, 10000))
        << "AF output stays " << before.toStdString();

    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->view()->chartCount(), 1);
    QMenu menu;
    row->commands().FillContextMenu(menu);
    QAction* sub = nullptr;
    for (QAction* action : menu.actions())
        if (action->text().startsWith(QStringLiteral("Add to sub monitor")))
            sub = action;
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->isEnabled());
    row->commands().OnCommand(sub->data().toInt());
    EXPECT_EQ(chart->view()->chartCount(), 2);
    saveScreenshot(*frame, QStringLiteral("live-row-mute-and-sub-monitor"));
}

// A simple-viewer panel tells the channel feed too: its mute button reaches
// the property list's AF output cell, and its "Add to sub monitor" command the
// RF chart, whose view shows a second chart; the status rows' menus then
// count that sub monitor from the feed, as the panel's does.
TEST_F(LiveJourneyTest, ASimplePanelsMuteAndSubMonitorReachTheOtherPanes)
{
    startOnlineShowing({pane::ZuRadavOrevize, pane::SimpleStatusViewer});
    auto* simple = simpleViewer();
    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_TRUE(simple && chart);
    // The panels' mute buttons: shown by the display setting, switched on in its other settings.
    g_otherDisplaySetting |= 1;
    g_displaySettings.setSimpleStatusViewer(std::uint16_t(g_displaySettings.simpleStatusViewer() | kSsvMuteButton));
    platform::sendMessage(simple->grid().handle(), WM_DISPLAY_SETTING_RELOAD);

    const CQKBForm* row = statusRow(kRx[0], 1);
    ASSERT_NE(row, nullptr);
    const int slot = simple->grid().SlotOfRow(row->rowIndex());
    ASSERT_GE(slot, 0);
    CSimpleStatusViewRuv& panel = simple->grid().Panel(slot);
    ASSERT_TRUE(waitFor([&] {
        simple->grid().update();
        return panel.MuteButton() && panel.MuteButton()->isEnabled() && panel.MuteButton()->isVisible();
    }, 10000));
    // Clicked where they stand, as the window hands clicks on: the panel's
    // body takes a click through the layer its button stands on (a click
    // with Ctrl turns its selection over); the button mutes.
    SimpleStatusCanvas& canvas = simple->grid().Canvas();
    const auto clickAt = [&](const QPoint& onCanvas, Qt::KeyboardModifiers modifiers) {
        ASSERT_TRUE(canvas.visibleRegion().boundingRect().contains(onCanvas)); // not scrolled away
        QTest::mouseClick(canvas.window()->windowHandle(), Qt::LeftButton, modifiers,
                          canvas.mapTo(canvas.window(), onCanvas));
    };
    simple->grid().ensureWidgetVisible(panel.MuteButton());
    const QRect button = panel.MuteButton()->geometry();
    const QRect inner = panel.Rect().adjusted(2, 2, -2, -2);
    const QPoint body(button.center().x(), button.contains(inner.bottomLeft()) ? inner.top() : inner.bottom());
    // The layer is masked to the buttons: off them the canvas itself stands there.
    EXPECT_EQ(canvas.childAt(body), nullptr);
    EXPECT_EQ(canvas.childAt(button.center()), panel.MuteButton());
    const bool selected = panel.IsSelected();
    clickAt(body, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return panel.IsSelected() != selected; }, 2000));
    const QString before = cell(kRx[0], 1, kAfOutputColumn);
    clickAt(button.center(), Qt::NoModifier);
    EXPECT_TRUE(waitFor([&] { return cell(kRx[0], 1, kAfOutputColumn) != before; }, 10000))
        << "AF output stays " << before.toStdString();
    saveScreenshot(*frame, QStringLiteral("live-simple-panel-mute-clicked"));

    ASSERT_EQ(chart->view()->chartCount(), 1);
    const auto subMonitorItem = [](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text().startsWith(QStringLiteral("Add to sub monitor")))
                return action;
        return nullptr;
    };
    QMenu menu;
    simple->grid().PanelMenu().FillPanelMenu(menu);
    QAction* sub = subMonitorItem(menu);
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->isEnabled());
    simple->grid().PanelMenu().OnPanelCommand(slot, sub->data().toInt());
    EXPECT_EQ(chart->view()->chartCount(), 2);
    EXPECT_EQ(frame->panes().channelFeed().feed().SubMonitorCount(), 1);
    saveScreenshot(panel.Render(), QStringLiteral("live-panel-muted"));
    // The chart's view, tall enough for both charts.
    chart->view()->resize(chart->view()->width(), 2 * CStatusRecoderView::kChartStep);
    chart->view()->LayoutCharts();
    saveScreenshot(*chart->view(), QStringLiteral("live-panel-sub-monitor-chart"));
}

// Panels selected in the simple viewer: the device list, the status viewer
// and the property list select the same channels, and a click on the
// viewer's background clears them all.
TEST_F(LiveJourneyTest, PanelsSelectedInTheSimpleViewerAreSelectedInEveryPane)
{
    startOnlineShowing({pane::SimpleStatusViewer});
    auto* simple = simpleViewer();
    auto* list = deviceList();
    ASSERT_TRUE(simple && list);
    const auto channelId = [&](std::uint32_t host, int channel) {
        return data().Devices().FindReceiver(net(host))->channelIds[channel - 1];
    };
    const auto panelOf = [&](std::uint32_t host, int channel) -> CSimpleStatusViewRuv& {
        return simple->grid().Panel(simple->grid().SlotOfRow(statusRow(host, channel)->rowIndex()));
    };
    // What each pane shows selected of a channel.
    const auto selected = [&](std::uint32_t host, int channel) {
        const QTreeWidgetItem* item = list->FindItemByData(std::uint32_t(channelId(host, channel)));
        return std::array<bool, 4>{panelOf(host, channel).IsSelected(), item && list->deviceTree()->IsSelected(item),
                                   statusRow(host, channel)->binding().isSelected(),
                                   propertyList().grid()->IsRowSelected(propertyRow(host, channel))};
    };
    constexpr std::array<bool, 4> kEvery{true, true, true, true}, kNone{};
    const auto clickPanel = [&](std::uint32_t host, int channel, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(&simple->grid().Canvas(), Qt::LeftButton, modifiers, panelOf(host, channel).Rect().center());
    };

    clickPanel(kRx[0], 1, Qt::NoModifier);
    EXPECT_EQ(selected(kRx[0], 1), kEvery);
    EXPECT_EQ(selected(kRx[1], 2), kNone);
    clickPanel(kRx[1], 2, Qt::ControlModifier);
    EXPECT_EQ(selected(kRx[0], 1), kEvery);
    EXPECT_EQ(selected(kRx[1], 2), kEvery);
    saveScreenshot(*frame, QStringLiteral("live-simple-viewer-selection"));
    // A plain click selects that panel alone, everywhere.
    clickPanel(kRx[1], 2, Qt::NoModifier);
    EXPECT_EQ(selected(kRx[0], 1), kNone);
    EXPECT_EQ(selected(kRx[1], 2), kEvery);
    QTest::mouseClick(simple->grid().viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(selected(kRx[1], 2), kNone);
}

// A channel selected in the status viewer, the device list or the property
// list is selected in every other pane: the simple viewer's panel, the
// status row, the device list's item, the property row and the RF chart's
// channel list; a click on a free status row clears them all.
TEST_F(LiveJourneyTest, AChannelSelectedInAnyListIsSelectedInEveryOtherPane)
{
    startOnlineShowing({pane::SimpleStatusViewer, pane::ZuRadavOrevize});
    auto* simple = simpleViewer();
    auto* list = deviceList();
    auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
    ASSERT_TRUE(simple && list && chart);
    CXListBox& recorder = *chart->view()->mainChart()->channelList();
    const auto channelId = [&](std::uint32_t host, int channel) {
        return std::int32_t(data().Devices().FindReceiver(net(host))->channelIds[channel - 1]);
    };
    // What each pane shows selected of a channel: panel, tree item, status row, property row, chart row.
    const auto selected = [&](std::uint32_t host, int channel) {
        const std::int32_t id = channelId(host, channel);
        const CQKBForm* row = statusRow(host, channel);
        const QTreeWidgetItem* item = list->FindItemByData(std::uint32_t(id));
        const int slot = row ? simple->grid().SlotOfRow(row->rowIndex()) : -1;
        const ChannelRecord* charted = recorder.currentRow() >= 0 ? recorder.GetRowChannel(recorder.currentRow()) : nullptr;
        return std::array<bool, 5>{slot >= 0 && simple->grid().Panel(slot).IsSelected(),
                                   item && list->deviceTree()->IsSelected(item), row && row->binding().isSelected(),
                                   propertyList().grid()->IsRowSelected(propertyRow(host, channel)),
                                   charted && charted->id == id};
    };
    using Seen = std::array<bool, 5>;
    constexpr Seen kEvery{true, true, true, true, true};
    const auto follows = [&](std::uint32_t host, int channel, const Seen& expected) {
        waitFor([&] { return selected(host, channel) == expected; }, 3000);
        return selected(host, channel);
    };
    // The chart keeps its current row when the others drop theirs.
    const auto listed = [&](std::uint32_t host, int channel) {
        const Seen s = selected(host, channel);
        return std::array<bool, 4>{s[0], s[1], s[2], s[3]};
    };
    constexpr std::array<bool, 4> kNowhere{};
    const auto unselected = [&](std::uint32_t host, int channel) {
        waitFor([&] { return listed(host, channel) == kNowhere; }, 3000);
        return listed(host, channel);
    };

    // A status row.
    auto* row = const_cast<CQKBForm*>(statusRow(kRx[0], 1));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(follows(kRx[0], 1, kEvery), kEvery);
    saveScreenshot(*frame, QStringLiteral("live-status-row-selection"));

    // A channel of the device list.
    QTreeWidgetItem* item = list->FindItemByData(std::uint32_t(channelId(kRx[1], 2)));
    ASSERT_NE(item, nullptr);
    list->deviceTree()->expandAll();
    list->deviceTree()->scrollToItem(item);
    const QRect itemRect = list->deviceTree()->visualItemRect(item);
    QTest::mouseClick(list->deviceTree()->viewport(), Qt::LeftButton, {},
                      QPoint(itemRect.left() + 20, itemRect.center().y()));
    EXPECT_EQ(follows(kRx[1], 2, kEvery), kEvery);
    EXPECT_EQ(unselected(kRx[0], 1), kNowhere);
    saveScreenshot(*frame, QStringLiteral("live-device-list-selection"));

    // A property-list row.
    const int propertyRowOfChannel = propertyRow(kRx[2], 1);
    ASSERT_GE(propertyRowOfChannel, 0);
    clickCell(propertyRowOfChannel, 0);
    EXPECT_EQ(follows(kRx[2], 1, kEvery), kEvery);
    EXPECT_EQ(unselected(kRx[1], 2), kNowhere);
    saveScreenshot(*frame, QStringLiteral("live-property-list-selection"));

    // A free status row: the selection goes everywhere.
    CQKBForm* free = viewer().FindPage(0)->GetFirstFreeRow();
    ASSERT_NE(free, nullptr);
    viewer().FindPage(0)->scroller().scrollRowIntoView(free->rowIndex());
    QTest::mouseClick(free, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(unselected(kRx[2], 1), kNowhere);
}

// The docked simple viewer at its largest scale, where a panel is taller
// than the view: a channel chosen in the device list scrolls the viewer to
// its panel's top, where its number and name are.
TEST_F(LiveJourneyTest, TheSimpleViewerShowsAPanelChosenElsewhereFromItsTop)
{
    startOnlineShowing({pane::SimpleStatusViewer});
    auto* simple = simpleViewer();
    auto* list = deviceList();
    ASSERT_TRUE(simple && list);
    simple->scaleSlider().setValue(simple->scaleSlider().maximum());
    QCoreApplication::processEvents();
    CSimpleStatusViewForm& grid = simple->grid();
    list->deviceTree()->expandAll();
    for (std::uint32_t host : {kSlot2, kRx[1], kSlot1}) {
        const std::int32_t id = data().Devices().FindReceiver(net(host))->channelIds[1];
        QTreeWidgetItem* item = list->FindItemByData(std::uint32_t(id));
        ASSERT_NE(item, nullptr);
        list->deviceTree()->scrollToItem(item);
        const QRect itemRect = list->deviceTree()->visualItemRect(item);
        QTest::mouseClick(list->deviceTree()->viewport(), Qt::LeftButton, {},
                          QPoint(itemRect.left() + 20, itemRect.center().y()));
        const CSimpleStatusViewRuv& panel = grid.Panel(grid.SlotOfRow(statusRow(host, 2)->rowIndex()));
        ASSERT_TRUE(waitFor([&] { return panel.IsSelected(); }, 3000)) << std::hex << host;
        QCoreApplication::processEvents();
        ASSERT_GT(panel.Rect().height(), grid.viewport()->height()) << "a panel taller than the view";
        EXPECT_EQ(panel.Rect().top() + grid.Canvas().pos().y(), 0) << std::hex << host << ": its top at the view's top";
    }
    saveScreenshot(*frame->dock(pane::SimpleStatusViewer), QStringLiteral("live-simple-viewer-chosen-panel"));
}

// A receiver renamed on one of its property-list rows: the device, the
// device list, both status rows and both property-list rows take the name,
// and keep it after going offline and online again.
TEST_F(LiveJourneyTest, ARenameOnOnePropertyRowReachesBothRowsAndTheDevice)
{
    startSystem();
    startProgram();
    goOnline();
    const int row1 = propertyRow(kRx[1], 1);
    ASSERT_GE(row1, 0);
    ASSERT_EQ(cell(kRx[1], 2, kNameColumn), QStringLiteral("STAGE-R"));

    // The name another receiver has already: names need not be unique.
    typeIntoCell(row1, kNameColumn, QStringLiteral("STAGE-L"));
    const auto everywhere = [&] {
        return deviceName(kRx[1]) == "STAGE-L" && cell(kRx[1], 1, kNameColumn) == QStringLiteral("STAGE-L")
               && cell(kRx[1], 2, kNameColumn) == QStringLiteral("STAGE-L")
               && treeLabel(kRx[1]).contains(QStringLiteral("STAGE-L"))
               && channelLabel(kRx[1], 1).contains(QStringLiteral("STAGE-L"))
               && channelLabel(kRx[1], 2).contains(QStringLiteral("STAGE-L"));
    };
    const auto shown = [&] {
        return "device [" + deviceName(kRx[1]) + "] rows [" + cell(kRx[1], 1, kNameColumn).toStdString() + "]["
               + cell(kRx[1], 2, kNameColumn).toStdString() + "] tree [" + treeLabel(kRx[1]).toStdString()
               + "] status [" + channelLabel(kRx[1], 1).toStdString() + "][" + channelLabel(kRx[1], 2).toStdString()
               + "]";
    };
    EXPECT_TRUE(waitFor(everywhere, 5000)) << shown();
    saveScreenshot(*frame, QStringLiteral("live-rename-online"));

    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    EXPECT_TRUE(waitFor(everywhere, 2000)) << "offline: " << shown();
    goOnline();
    EXPECT_TRUE(waitFor(everywhere, 5000)) << "online again: " << shown();
    saveScreenshot(*frame, QStringLiteral("live-rename-online-again"));
}

// An edit in a row below the first screenful of the property list, typed
// or chosen from a drop-down: the list stays where the user scrolled it, with
// the edited row in view and current, through the edit and the refresh that
// follows.
TEST_F(LiveJourneyTest, AnEditFarDownThePropertyListKeepsItsRowInViewAndCurrent)
{
    m_more = 16;
    startSystem(m_more);
    const std::uint32_t far = devsim::ipv4(127, 0, 0, std::uint8_t(30 + m_more - 1));
    startProgram();
    goOnline();
    frame->panes().ShowPane(pane::PropertyList);
    CXListCtrl* grid = propertyList().grid();
    const int row = propertyRow(far, 2);
    ASSERT_GE(row, 0);
    // The user's window is the active one: an editor takes the keyboard focus.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    const std::pair<int, std::uint8_t> edits[] = {{kNameColumn, cmd::ReceiverName}, {col::RfPower, cmd::TxRfPower}};
    for (const auto& [column, command] : edits) {
        SCOPED_TRACE(column);
        const std::size_t sent = emu.frames(far, command).size();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index, QAbstractItemView::PositionAtBottom);
        QCoreApplication::processEvents();
        const int scrolled = grid->verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0) << "the list is too short to scroll";
        clickCell(row, column);
        if (CXEditBox* box = grid->editors().shownEditBox()) {
            ASSERT_TRUE(box->hasFocus());
            box->clear();
            QTest::keyClicks(box, QStringLiteral("FAR-DOWN"));
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            CXComboBox* combo = grid->editors().shownComboBox();
            ASSERT_NE(combo, nullptr);
            // The other power of the list.
            QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_TRUE(waitFor([&] {
            return emu.frames(far, command).size() > sent && !propertyList().CellChangeBusy()
                   && !propertyList().edits().ConfirmationPending();
        }, 10000));
        // The statuses that follow refresh the rows; the list stays.
        const int polled = polls(far);
        ASSERT_TRUE(waitFor([&] { return polls(far) >= polled + 6; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
        EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(index)));
        EXPECT_EQ(grid->selection().GetCurrentRow(), row);
    }
    EXPECT_EQ(deviceName(far), "FAR-DOWN");
    saveScreenshot(*frame, QStringLiteral("live-property-edit-far-down"));
}

// A base unit renamed on one of its portable receivers' property rows: the
// device, the device list and the rows of both its slots take the name.
TEST_F(LiveJourneyTest, ABaseUnitRenamedOnAPropertyRowShowsItsNameEverywhere)
{
    startSystem();
    startProgram();
    goOnline();
    const int row = propertyRow(kSlot1, 1);
    ASSERT_GE(row, 0);
    ASSERT_EQ(cell(kSlot2, 2, col::ZqName), QStringLiteral("ZQ10"));
    const auto zqName = [&] {
        auto& zq = *static_cast<devsim::BaseUnitModel*>(emu.find(kZq));
        std::lock_guard lock(zq.mutex());
        const auto* name = reinterpret_cast<const char*>(zq.block.data() + devsim::layout::zq::Name);
        return std::string(name, strnlen(name, 16));
    };

    typeIntoCell(row, col::ZqName, QStringLiteral("RACK-A"));
    const auto everywhere = [&] {
        if (zqName() != "RACK-A" || !treeLabel(kZq).contains(QStringLiteral("RACK-A")))
            return false;
        for (std::uint32_t slot : {kSlot1, kSlot2})
            for (int channel : {1, 2})
                if (cell(slot, channel, col::ZqName) != QStringLiteral("RACK-A"))
                    return false;
        return true;
    };
    EXPECT_TRUE(waitFor(everywhere, 5000))
        << "device [" << zqName() << "] tree [" << treeLabel(kZq).toStdString() << "] rows ["
        << cell(kSlot1, 2, col::ZqName).toStdString() << "][" << cell(kSlot2, 1, col::ZqName).toStdString() << "]";
    frame->panes().ShowPane(pane::PropertyList);
    propertyList().grid()->scrollTo(propertyList().grid()->model()->index(row, col::ZqName));
    saveScreenshot(*frame, QStringLiteral("live-base-unit-renamed"));
}

// A transmitter renamed on its property-list row while offline: its status
// row shows the new name at once, as no status comes to bring it.
TEST_F(LiveJourneyTest, ATransmitterRenamedOfflineShowsItsNewNameOnItsStatusRow)
{
    startSystem();
    startProgram();
    goOnline();
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    const int row = propertyRow(kRx[1], 1);
    ASSERT_GE(row, 0);
    const CQKBForm* status = statusRow(kRx[1], 1);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->label().text(), QStringLiteral("BASS"));

    typeIntoCell(row, col::TransmitterName, QStringLiteral("BASS"));
    EXPECT_EQ(cell(kRx[1], 1, col::TransmitterName), QStringLiteral("BASS"));
    EXPECT_TRUE(waitFor([&] { return status->label().text() == QStringLiteral("BASS"); }, 2000))
        << "status row shows [" << status->label().text().toStdString() << "]";
    saveScreenshot(*frame, QStringLiteral("live-transmitter-renamed-offline"));
}

// A receiver renamed on the device itself, as a second program on the same
// devices would: within 2 s both its status rows paint the new name and the
// alert viewer lists its alerts under it, while the simple status viewer's
// panels of its channels keep showing what their status rows show. A
// transmitter renamed in the property list reaches the simple status viewer
// the same way.
TEST_F(LiveJourneyTest, ARenameOnTheDeviceReachesEveryViewOfTheChannel)
{
    startOnlineShowing({pane::MessageLog, pane::SimpleStatusViewer});
    // The receiver's name column shown.
    tickEveryStatusColumn();
    auto* log = dynamic_cast<CMessageFrame*>(frame->paneWindow(pane::MessageLog));
    auto* simple = simpleViewer();
    ASSERT_TRUE(log && simple);
    log->modeCombo()->setFocus();
    QTest::keyClick(log->modeCombo(), Qt::Key_Down);
    ASSERT_EQ(log->mode(), CMessageFrame::UnsolvedProblems);
    EventListCtrl* alerts = log->alertViewer()->list();
    const auto alertTexts = [alerts] {
        QStringList texts;
        for (int r = 0; r < alerts->rowCount(); ++r)
            texts << alerts->text(r, EventListCtrl::Device);
        return texts.join(QLatin1Char('|'));
    };
    emu.setChannelAlerts({kRx[1]}, 0, 0x01);
    emu.setChannelAlerts({kRx[1]}, 1, 0x01);
    ASSERT_TRUE(waitFor([&] { return alertTexts().count(QStringLiteral("STAGE-R")) >= 2; }, 5000))
        << alertTexts().toStdString();

    const auto painted = [&](int channel) {
        const CQKBForm* row = statusRow(kRx[1], channel);
        return row ? const_cast<CQKBForm*>(row)->painter().shownChannelText().trimmed() : QString();
    };
    const auto panel = [&](int channel) -> const CSimpleStatusViewRuv* {
        const CQKBForm* row = statusRow(kRx[1], channel);
        const int slot = row ? simple->grid().SlotOfRow(row->rowIndex()) : -1;
        return slot >= 0 ? &simple->grid().Panel(slot) : nullptr;
    };
    // The simple viewer's panel shows the channel's label and its status row's label.
    const auto panelAgrees = [&](int channel) {
        const CSimpleStatusViewRuv* p = panel(channel);
        const ChannelRecord* ch = data().Devices().FindChannel(statusRow(kRx[1], channel)->binding().channelId());
        // The default display word shows neither label: an empty text is a label not shown.
        const QString& device = p ? p->painted().deviceLabel : QString();
        const QString& row = p ? p->painted().rowLabel : QString();
        return p && ch && (device.isEmpty() || device == platform::ansiFieldToString(ch->transmitterSettings.transmitterName))
               && (row.isEmpty() || row == statusRow(kRx[1], channel)->label().text());
    };
    ASSERT_TRUE(waitFor([&] { return painted(1) == QStringLiteral("STAGE-R") && painted(2) == QStringLiteral("STAGE-R"); },
                        5000))
        << painted(1).toStdString() << " / " << painted(2).toStdString();

    renameOnDevice(kRx[1], "MONITOR");
    const auto everyView = [&] {
        const QString listed = alertTexts();
        return painted(1) == QStringLiteral("MONITOR") && painted(2) == QStringLiteral("MONITOR")
               && listed.count(QStringLiteral("MONITOR")) >= 2 && !listed.contains(QStringLiteral("STAGE-R"))
               && panelAgrees(1) && panelAgrees(2);
    };
    EXPECT_TRUE(waitFor(everyView, 2000)) << "rows [" << painted(1).toStdString() << "][" << painted(2).toStdString()
                                          << "] alerts [" << alertTexts().toStdString() << "] panels "
                                          << panelAgrees(1) << panelAgrees(2);
    saveScreenshot(*frame, QStringLiteral("live-device-rename"));
    saveScreenshot(*simple, QStringLiteral("live-device-rename-simple-viewer"));

    // Offline, no status brings a name: the rename itself reaches the simple viewer.
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    typeIntoCell(propertyRow(kRx[1], 1), col::TransmitterName, QStringLiteral("BASS"));
    const auto bass = [&] {
        const CSimpleStatusViewRuv* p = panel(1);
        return p && (p->painted().deviceLabel.isEmpty() || p->painted().deviceLabel == QStringLiteral("BASS"))
               && (p->painted().rowLabel.isEmpty() || p->painted().rowLabel == QStringLiteral("BASS"))
               && statusRow(kRx[1], 1)->label().text() == QStringLiteral("BASS");
    };
    EXPECT_TRUE(waitFor(bass, 2000)) << "panel [" << (panel(1) ? panel(1)->painted().deviceLabel.toStdString() : "")
                                     << "][" << (panel(1) ? panel(1)->painted().rowLabel.toStdString() : "") << "]";
    saveScreenshot(*simple, QStringLiteral("live-transmitter-rename-simple-viewer"));
}

// The GP/CH cell's button opens the group/channel choice for the row's
// channel; the choice reaches the device, the status row and both cells.
TEST_F(LiveJourneyTest, TheGpChButtonChoosesAChannelThatReachesEveryPane)
{
    startSystem();
    startProgram();
    goOnline();
    const int row = propertyRow(kRx[2], 1);
    ASSERT_GE(row, 0);
    const QString before = cell(kRx[2], 1, kGpChColumn);
    ASSERT_FALSE(before.isEmpty());

    // "Do you want to synchronize transmitter's GP/CH setting with receiver?":
    // No, the transmitters have no RF remote link.
    replies = {0};
    const auto [chosenGpCh, chosenFrequency] = chooseLastChannelOfGroupOne(row);
    ASSERT_FALSE(chosenGpCh.isEmpty());

    const auto agree = [&] {
        const CQKBForm* status = statusRow(kRx[2], 1);
        return status && status->GetGpChText() == chosenGpCh && status->GetFrequencyText() == chosenFrequency
               && cell(kRx[2], 1, kGpChColumn) == chosenGpCh && cell(kRx[2], 1, kFrequencyColumn) == chosenFrequency;
    };
    EXPECT_TRUE(waitFor(agree, 5000)) << chosenGpCh.toStdString() << " " << chosenFrequency.toStdString() << " list ["
                                      << cell(kRx[2], 1, kGpChColumn).toStdString() << "]["
                                      << cell(kRx[2], 1, kFrequencyColumn).toStdString() << "]";
    EXPECT_FALSE(propertyList().grid()->GetCell(row, kGpChColumn)->failed);
    {
        devsim::ReceiverModel& model = receiver(kRx[2]);
        std::lock_guard lock(model.mutex());
        EXPECT_EQ(model.channels[0].status[devsim::layout::status::Group], 1);
    }
    saveScreenshot(*frame, QStringLiteral("live-gpch-button"));
}

// The GP/CH cell's "..." button: after the last row took a channel, Assign
// rests until a click on that row, wherever on it, offers it again.
TEST_F(LiveJourneyTest, AClickOnTheSelectedRowOffersAssignAgain)
{
    startSystem();
    startProgram();
    goOnline();
    const int row = propertyRow(kRx[2], 1);
    ASSERT_GE(row, 0);
    const int columns[] = {0, 1, 2, 3}; // name, channel, band, GP/CH
    bool opened = false;
    driveNext<CSetTblGpChSelection>([&](CSetTblGpChSelection& gpch) {
        QTreeWidget* table = gpch.Table();
        ASSERT_EQ(table->topLevelItemCount(), 1);
        for (int column : columns) {
            SCOPED_TRACE(column);
            QTest::mouseClick(gpch.AssignButton(), Qt::LeftButton);
            EXPECT_FALSE(table->topLevelItem(0)->text(3).isEmpty());
            EXPECT_FALSE(gpch.AssignButton()->isEnabled()) << "the last row took its channel";
            EXPECT_TRUE(gpch.OkButton()->isEnabled());
            ASSERT_EQ(table->currentItem(), table->topLevelItem(0));
            const QRect cell = table->visualItemRect(table->topLevelItem(0));
            const int x = table->header()->sectionViewportPosition(column) + table->header()->sectionSize(column) / 2;
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
            EXPECT_TRUE(gpch.AssignButton()->isEnabled()) << "a click on the selected row";
            EXPECT_EQ(table->currentItem(), table->topLevelItem(0));
        }
        saveScreenshot(gpch, QStringLiteral("live-gpch-assign-offered-again"));
        QTest::mouseClick(gpch.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    }, &opened);
    clickCell(row, kGpChColumn);
    ASSERT_TRUE(waitFor([&] { return propertyList().grid()->editors().shownButton() != nullptr; }, 5000));
    QTest::mouseClick(propertyList().grid()->editors().shownButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return opened && !propertyList().CellChangeBusy(); }, 10000));
    drivers.clear();
}

// Settings changed offline are loaded onto every device: what the devices
// take reaches them, and what one of them does not take is yellow on the
// property list.
TEST_F(LiveJourneyTest, ALoadSendsTheStoredSettingsAndMarksWhatDidNotTake)
{
    startSystem();
    startProgram();
    goOnline();
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);

    // The stored configuration, changed offline in the property list.
    typeIntoCell(propertyRow(kRx[0], 1), kNameColumn, QStringLiteral("LEAD-VOX"));
    const auto [gpCh0, frequency0] = chooseLastChannelOfGroupOne(propertyRow(kRx[0], 1));
    ASSERT_FALSE(gpCh0.isEmpty());
    ASSERT_EQ(cell(kRx[0], 1, kGpChColumn), gpCh0);

    // Everything taken: the load ends online, nothing yellow.
    replies = {1}; // "Are you sure ...": Yes
    reply = 0;
    menu(CMainFrame::kCommandLoadAllReceivers);
    ASSERT_EQ(g_loadingSettings, 0);
    EXPECT_EQ(g_online, 1);
    EXPECT_EQ(deviceName(kRx[0]), "LEAD-VOX");
    {
        devsim::ReceiverModel& model = receiver(kRx[0]);
        std::lock_guard lock(model.mutex());
        const ChannelRecord* ch
            = data().Devices().FindChannel(data().Devices().FindReceiver(net(kRx[0]))->channelIds[0]);
        EXPECT_EQ(model.channels[0].status[devsim::layout::status::Group], ch->channelStatus.group);
        EXPECT_EQ(model.channelNumber(0), ch->channelStatus.channelNumber);
    }
    CXListCtrl* grid = propertyList().grid();
    for (int r = 0; r < grid->GetItemCount(); ++r)
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            EXPECT_FALSE(grid->GetCell(r, c) && grid->GetCell(r, c)->failed) << r << "/" << c;
    for (const auto& m : script->messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("yellow"))) << m.text.toStdString();

    // The second receiver takes neither its name nor CH2's group/channel.
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    typeIntoCell(propertyRow(kRx[1], 1), kNameColumn, QStringLiteral("BACKING"));
    const auto [gpCh1, frequency1] = chooseLastChannelOfGroupOne(propertyRow(kRx[1], 2));
    ASSERT_FALSE(gpCh1.isEmpty());
    {
        devsim::ReceiverModel& model = receiver(kRx[1]);
        std::lock_guard lock(model.mutex());
        model.unitSetsNotTaken = {cmd::ReceiverName};
        model.channels[1].setsNotTaken = {cmd::GroupChannel};
    }
    // "Are you sure ...": Yes; "... failed to load some setting ...": stay offline.
    replies = {1};
    menu(CMainFrame::kCommandLoadAllReceivers);
    ASSERT_EQ(g_loadingSettings, 0);
    EXPECT_EQ(g_online, 0);
    EXPECT_EQ(deviceName(kRx[0]), "LEAD-VOX");
    EXPECT_EQ(cell(kRx[0], 1, kGpChColumn), gpCh0);
    EXPECT_EQ(cell(kRx[0], 1, kFrequencyColumn), frequency0);
    EXPECT_FALSE(yellow(kRx[0], 1, kNameColumn));
    EXPECT_FALSE(yellow(kRx[0], 1, kGpChColumn));
    EXPECT_TRUE(yellow(kRx[1], 1, kNameColumn));
    EXPECT_TRUE(yellow(kRx[1], 2, kNameColumn));
    EXPECT_TRUE(yellow(kRx[1], 2, kGpChColumn));
    EXPECT_FALSE(yellow(kRx[1], 1, kGpChColumn));
    ASSERT_FALSE(script->messages().empty());
    EXPECT_TRUE(script->messages().back().text.contains(QStringLiteral("They are indicated by yellow on Property List")))
        << script->messages().back().text.toStdString();
    // The property list in front, at its receiver columns.
    frame->panes().ShowPane(pane::PropertyList);
    grid->scrollTo(grid->model()->index(propertyRow(kRx[1], 2), kGpChColumn));
    QCoreApplication::processEvents();
    saveScreenshot(*frame, QStringLiteral("live-load-marks"));
}

// The property window of a receiver, online: a band chosen on the Utility
// page shows on the channel page, and a group/channel chosen there reaches
// the device, the status row and the property list.
TEST_F(LiveJourneyTest, ThePropertyWindowsBandAndGpChReachTheDeviceAndEveryPane)
{
    startSystem();
    startProgram();
    goOnline();
    const ReceiverRecord* rx = data().Devices().FindReceiver(net(kRx[0]));
    ASSERT_NE(rx, nullptr);
    ASSERT_EQ(cell(kRx[0], 1, kBandUtilityColumn), QStringLiteral("A1"));

    // The receiver picked in the device list, then its property button.
    auto* list = deviceList();
    QTreeWidgetItem* item = list->deviceTree()->FindItemByData(net(kRx[0]));
    ASSERT_NE(item, nullptr);
    const QRect itemRect = list->deviceTree()->visualItemRect(item);
    QTest::mouseClick(list->deviceTree()->viewport(), Qt::LeftButton, {},
                      QPoint(itemRect.left() + 20, itemRect.center().y()));

    const QString frequencyBefore = cell(kRx[0], 1, kFrequencyColumn);
    QString bandShown, gpChChosen, frequencyChosen;
    std::uint8_t unitBand = 0;
    driveNext<CQKVProPertyDlg>([&](CQKVProPertyDlg& window) {
        QTest::mouseClick(window.findChild<QAbstractButton*>(QString::number(CQKVProPertyDlg::kPageUtility)),
                          Qt::LeftButton);
        auto* utilityBand = window.utility()->findChild<QComboBox*>(QStringLiteral("50003"));
        ASSERT_NE(utilityBand, nullptr);
        ASSERT_EQ(utilityBand->currentText(), QStringLiteral("A1"));
        utilityBand->setFocus();
        QTest::keyClick(utilityBand, Qt::Key_Down);
        ASSERT_EQ(utilityBand->currentText(), QStringLiteral("A2"));
        // The channel page of this older model has no band of its own
        // ("NO FUNCTION"): its frequency follows the unit's band.
        auto* frequency = window.channelPane(0)->widget()->findChild<QLabel*>(QStringLiteral("50112"));
        ASSERT_NE(frequency, nullptr);
        const bool shown = QTest::qWaitFor([&] {
            devsim::ReceiverModel& model = receiver(kRx[0]);
            std::lock_guard lock(model.mutex());
            unitBand = model.unit[devsim::layout::unit::Band];
            return unitBand == 12 && frequency->text() != frequencyBefore
                   && frequency->text() == cell(kRx[0], 1, kFrequencyColumn);
        }, 5000);
        EXPECT_TRUE(shown) << frequency->text().toStdString() << " list "
                           << cell(kRx[0], 1, kFrequencyColumn).toStdString();
        bandShown = cell(kRx[0], 1, kBandUtilityColumn);

        // The channel page's "..." button: group 01, its last channel.
        QTest::mouseClick(window.findChild<QAbstractButton*>(QString::number(CQKVProPertyDlg::kPageCh1)),
                          Qt::LeftButton);
        driveNext<CPropertyGpChSelection>([&](CPropertyGpChSelection& choice) {
            auto* groups = choice.findChild<QComboBox*>(QStringLiteral("1560"));
            auto* channels = choice.findChild<QTreeWidget*>(QStringLiteral("1562"));
            ASSERT_TRUE(groups && channels && channels->topLevelItemCount() > 1);
            groups->setCurrentIndex(0);
            QTreeWidgetItem* last = channels->topLevelItem(channels->topLevelItemCount() - 1);
            channels->scrollToItem(last);
            QTest::mouseClick(channels->viewport(), Qt::LeftButton, {}, channels->visualItemRect(last).center());
            gpChChosen = groups->currentText() + QLatin1Char('/') + last->text(0);
            frequencyChosen = last->text(1);
            QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        });
        QTest::mouseClick(window.channelPane(0)->widget()->findChild<QPushButton*>(QStringLiteral("1559")),
                          Qt::LeftButton);
        saveScreenshot(window, QStringLiteral("live-property-window"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("1803")), Qt::LeftButton);
    });
    QTest::mouseClick(list->button(CTreeDeviceForm::kProperty), Qt::LeftButton);
    ASSERT_TRUE(drivers.empty()) << "the property window did not open";
    EXPECT_EQ(unitBand, 12);
    EXPECT_EQ(bandShown, QStringLiteral("A2"));
    ASSERT_FALSE(gpChChosen.isEmpty());

    const auto agree = [&] {
        const CQKBForm* status = statusRow(kRx[0], 1);
        return status && status->GetGpChText() == gpChChosen && status->GetFrequencyText() == frequencyChosen
               && cell(kRx[0], 1, kGpChColumn) == gpChChosen && cell(kRx[0], 1, kFrequencyColumn) == frequencyChosen
               && cell(kRx[0], 1, kBandUtilityColumn) == QStringLiteral("A2")
               && cell(kRx[0], 2, kBandUtilityColumn) == QStringLiteral("A2");
    };
    EXPECT_TRUE(waitFor(agree, 5000)) << gpChChosen.toStdString() << " " << frequencyChosen.toStdString() << " row ["
                                      << (statusRow(kRx[0], 1) ? statusRow(kRx[0], 1)->GetGpChText().toStdString() : "")
                                      << "] list [" << cell(kRx[0], 1, kGpChColumn).toStdString() << "]["
                                      << cell(kRx[0], 1, kFrequencyColumn).toStdString() << "]["
                                      << cell(kRx[0], 1, kBandUtilityColumn).toStdString() << "]";
    {
        devsim::ReceiverModel& model = receiver(kRx[0]);
        std::lock_guard lock(model.mutex());
        const ChannelRecord* ch = data().Devices().FindChannel(rx->channelIds[0]);
        EXPECT_EQ(model.channels[0].status[devsim::layout::status::Group], 1);
        EXPECT_EQ(model.channels[0].status[devsim::layout::status::Group], ch->channelStatus.group);
        EXPECT_EQ(model.channelNumber(0), ch->channelStatus.channelNumber);
    }
    saveScreenshot(*frame, QStringLiteral("live-property-window-after"));
}

// The tool bar's mode switch re-applies the property list's cell rules to
// every row at once: no status comes after going offline to do it, so the
// cells of the old mode would stay editable (or locked) until a refill.
TEST_F(LiveJourneyTest, TheToolBarSwitchSetsEveryPropertyCellForTheNewModeAtOnce)
{
    startSystem();
    startProgram();
    goOnline();
    frame->panes().ShowPane(pane::PropertyList);
    QCoreApplication::processEvents();
    CXListCtrl* grid = propertyList().grid();
    ASSERT_GE(grid->GetItemCount(), 2 * kReceivers);

    // Columns editable only offline, and the transmitter's time reset, which
    // only an online transmitter that reports takes.
    const struct {
        int column;
        bool online;
        bool offline;
    } rules[] = {
        {col::ReceiverType, false, true},
        {col::Destination, false, true},
        {col::TransmitterType, false, true},
        {col::Time, true, false},
    };
    const auto rowsNotIn = [&](bool isOnline) {
        std::string wrong;
        for (const auto& rule : rules)
            for (int r = 0; r < 2 * kReceivers; ++r) {
                const XListCellData* c = grid->GetCell(r, rule.column);
                if (!c || (c->enabled != 0) != (isOnline ? rule.online : rule.offline))
                    wrong += " " + std::to_string(r) + "/" + std::to_string(rule.column);
            }
        return wrong;
    };
    // The transmitters report within the first statuses.
    EXPECT_TRUE(waitFor([&] { return rowsNotIn(true).empty(); }, 10000)) << "online:" << rowsNotIn(true);

    // Checked before any event runs: only the switch itself can have set them.
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    EXPECT_EQ(rowsNotIn(false), std::string()) << "right after going offline";
    grid->scrollTo(grid->model()->index(0, col::TransmitterType));
    QCoreApplication::processEvents();
    saveScreenshot(*frame, QStringLiteral("live-offline-cells"));

    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    for (const auto& rule : rules)
        if (rule.offline)
            for (int r = 0; r < 2 * kReceivers; ++r) {
                const XListCellData* c = grid->GetCell(r, rule.column);
                EXPECT_TRUE(c && c->enabled == 0) << "right after going online " << r << "/" << rule.column;
            }
}

// The analyzer pane, opened and closed from the View menu of the running
// program: closed, its idle refresh stops; opened again offline, it is
// current at once (nothing to start) and refreshes on.
TEST_F(LiveJourneyTest, TheAnalyzerPaneRestsWhileClosedAndIsCurrentWhenOpenedAgain)
{
    startSystem();
    startProgram();
    goOnline();
    auto* analyzer = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    // The default layout has it open behind the Message Log: shown to Qt,
    // seen by no one, and resting.
    ASSERT_TRUE(frame->panes().IsPaneOpen(pane::SpectrumAnalyzer));
    ASSERT_TRUE(analyzer->isVisible());
    ASSERT_TRUE(analyzer->visibleRegion().isEmpty());
    EXPECT_TRUE(waitFor([&] { return !analyzer->hasTimer(CSpectrumAnalyzerForm::kIdleTimer); }, 5000));
    // Its tab clicked: on top, and refreshed at once.
    const QString title = frame->panes().dock(pane::SpectrumAnalyzer)->windowTitle();
    QTabBar* tabs = nullptr;
    int tab = -1;
    for (QTabBar* bar : frame->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isVisible() && bar->tabText(i) == title)
                tabs = bar, tab = i;
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    ASSERT_TRUE(waitFor([&] { return !analyzer->visibleRegion().isEmpty(); }, 5000));
    EXPECT_TRUE(analyzer->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
    saveScreenshot(*frame, QStringLiteral("live-analyzer-open"));

    menu(39013);
    ASSERT_TRUE(waitFor([&] { return !analyzer->isVisible(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return !analyzer->hasTimer(CSpectrumAnalyzerForm::kIdleTimer); }, 5000));
    click(CXToolBar::kOffline);
    ASSERT_EQ(g_online, 0);
    EXPECT_FALSE(analyzer->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));

    menu(39013);
    ASSERT_TRUE(waitFor([&] { return !analyzer->visibleRegion().isEmpty(); }, 5000));
    EXPECT_TRUE(analyzer->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
    EXPECT_FALSE(analyzer->CanStartScan());
    EXPECT_FALSE(analyzer->findChild<QPushButton*>(QStringLiteral("1806"))->isEnabled());
    saveScreenshot(*frame, QStringLiteral("live-analyzer-open-again-offline"));
}

} // namespace
