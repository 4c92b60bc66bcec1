// What the user selected stays selected, and the keyboard focus stays where
// the user left it: the program's own frame online against an emulated
// system, a status row's menu closed, a window closed, a confirmed edit.
// The window manager's part (activating the main window again once a box or
// window is gone) is played by the test, as the offscreen screen has none.
#include "EmulatedSystemFixture.h"
#include "common/Screenshot.h"

#include "app/StatusViewerWindow.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "app/XToolBar.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrl.h"
#include "controls/XListEditors.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/ReceiverModel.h"
#include "link/LinkFixture.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/SetTblSettingChange.h"
#include "proplist/SettingTableForm.h"
#include "rfchart/StatusRecoderForm.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::pumpFor;
using linktest::waitFor;

QString describe(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName()
             : QStringLiteral("none");
}

class FocusJourneyTest : public EmulatedSystemTest {
protected:
    void SetUp() override
    {
        EmulatedSystemTest::SetUp();
        // Every widget that gets the keyboard focus, in order.
        m_spy = QObject::connect(qApp, &QApplication::focusChanged,
                                 [this](QWidget*, QWidget* now) { m_focused.push_back(now); });
    }
    void TearDown() override
    {
        QObject::disconnect(m_spy);
        EmulatedSystemTest::TearDown();
    }
    // The progress window of a property-list change runs as the user sees it.
    bool runsForReal(QDialog& d) const override
    {
        return EmulatedSystemTest::runsForReal(d) || dynamic_cast<CSetTblSettingChange*>(&d);
    }

    // A full system as a user met it: 41 receivers (15 of them portable, in
    // 14 base units) and 9 remote units, so every status row shows a channel.
    void startFullSystem()
    {
        for (int i = 0; i < 13; ++i) {
            const std::uint32_t portable = ipv4(127, 0, 0, std::uint8_t(80 + i));
            emu.addBaseUnit(ipv4(127, 0, 0, std::uint8_t(60 + i)), {portable, 0, 0});
            if (auto* rx = dynamic_cast<devsim::ReceiverModel*>(emu.find(portable)))
                rx->linkAllTransmitters();
        }
        for (int i = 0; i < 8; ++i)
            emu.addRemoteUnit(ipv4(127, 0, 0, std::uint8_t(100 + i)));
        startSystem(kMaxReceivers - kReceivers - 13);
    }
    // The program started and online with every channel on a row, its
    // window the active one again once the connect window is gone.
    void startOnline(std::size_t channels)
    {
        startProgram();
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_TRUE(waitFor([&] { return boundRows().size() == channels; }, 20000)) << boundRows().size();
        activateFrame();
    }
    // As a window manager does once a box or window is gone: asked again
    // until it holds, as an earlier request may still come in after it.
    static bool makeActive(QWidget& w)
    {
        return waitFor([&] {
            if (QApplication::activeWindow() != &w)
                w.activateWindow();
            return QApplication::activeWindow() == &w;
        }, 5000);
    }
    void activateFrame() { ASSERT_TRUE(makeActive(*frame)); }

    StatusViewerWindow& viewer() const { return *dynamic_cast<StatusViewerWindow*>(frame->GetStatusViewer()); }
    CQKBBaseForm& allTuners() const { return *viewer().FindPage(0); }
    CSettingTableForm& propertyList() const
    {
        return *dynamic_cast<CSettingTableForm*>(frame->paneWindow(pane::PropertyList));
    }
    CTreeDeviceForm& deviceList() const { return *dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    CXListBox* chartList() const
    {
        auto* chart = dynamic_cast<CStatusRecoderFrame*>(frame->paneWindow(pane::ZuRadavOrevize));
        return chart ? chart->view()->mainChart()->channelList() : nullptr;
    }

    // What each pane holds selected: status rows, device-list item data, property rows.
    struct Held {
        std::vector<int> statusRows;
        std::vector<std::uint32_t> deviceItems;
        std::vector<int> propertyRows;
        bool operator==(const Held&) const = default;
    };
    Held held() const
    {
        Held h;
        for (int r = 0; r < CQKBBaseForm::kRowCount; ++r)
            if (allTuners().selection().IsRowSelected(r))
                h.statusRows.push_back(r);
        const CViewTree* tree = deviceList().deviceTree();
        for (const QTreeWidgetItem* item = tree->GetFirstSelectedItem(); item; item = tree->GetNextSelectedItem(item))
            h.deviceItems.push_back(CViewTree::ItemData(item));
        const CXListCtrl* grid = propertyList().grid();
        for (int r = 0; r < grid->GetItemCount(); ++r)
            if (grid->IsRowSelected(r))
                h.propertyRows.push_back(r);
        return h;
    }
    // The row's channel, alone, in the three panes: waited for, then held on
    // while the posted notices of the panes come in.
    ::testing::AssertionResult holdsAlone(const CQKBForm& row)
    {
        const Held alone{{row.rowIndex()}, {std::uint32_t(row.binding().channelId())}, {row.rowIndex()}};
        waitFor([&] { return held() == alone; }, 3000);
        pumpFor(300);
        const Held now = held();
        if (now == alone)
            return ::testing::AssertionSuccess();
        const auto list = [](const auto& v) {
            std::string s;
            for (auto x : v)
                s += " " + std::to_string(x);
            return s;
        };
        return ::testing::AssertionFailure() << "status rows [" << list(now.statusRows) << " ] device items ["
                                             << list(now.deviceItems) << " ] property rows [" << list(now.propertyRows)
                                             << " ], not row " << row.rowIndex() << " alone";
    }

    void clickRow(CQKBForm& row) { QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(60, 12)); }
    // A right click on the row opens its menu; `inMenu` acts in it once it is up.
    void rightClickRow(CQKBForm& row, std::function<void(QMenu&)> inMenu)
    {
        bool opened = false;
        QTimer::singleShot(50, frame.get(), [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                inMenu(*menu);
            }
        });
        QTest::mouseClick(&row, Qt::RightButton, {}, QPoint(60, 12));
        EXPECT_TRUE(opened) << "the row's menu did not open";
    }
    static void choose(QMenu& menu, int command)
    {
        for (QAction* action : menu.actions())
            if (action->data().toInt() == command) {
                ASSERT_TRUE(action->isEnabled());
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no item " << command;
        menu.close();
    }

    bool everFocused(const QWidget* w) const
    {
        return std::find(m_focused.begin(), m_focused.end(), w) != m_focused.end();
    }

    std::vector<QPointer<QWidget>> m_focused;
    QMetaObject::Connection m_spy;
};

enum class MenuEnd { Escape, PropertyWindowClosed };

class RowMenuJourneyTest : public FocusJourneyTest, public ::testing::WithParamInterface<MenuEnd> {};

// Row 3 clicked, then its menu closed, again and again: with the RF chart's
// pane in view as the program arranges it, and with that pane closed. The
// status viewer, the device list and the property list hold row 3's channel
// alone each time; the focus is back on row 3 and never went to the chart's
// channel list.
TEST_P(RowMenuJourneyTest, AClosedRowMenuLeavesTheClickedChannelSelectedAlone)
{
    startFullSystem();
    startOnline(2 * kMaxReceivers);
    ASSERT_TRUE(allTuners().GetRow(CQKBBaseForm::kRowCount - 1)->isBound()) << "the last row shows a channel";
    frame->panes().ShowPane(pane::PropertyList);
    CQKBForm& row = *allTuners().GetRow(2);
    ASSERT_TRUE(row.isBound());

    const auto closeMenu = [&] {
        if (GetParam() == MenuEnd::Escape) {
            rightClickRow(row, [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
            // The offscreen screen may leave no window active once a menu is gone.
            activateFrame();
            return;
        }
        bool shown = false;
        drivers.push_back([&](QDialog& d) {
            EXPECT_NE(dynamic_cast<CQKVProPertyDlg*>(&d), nullptr) << d.windowTitle().toStdString();
            QTimer::singleShot(0, &d, [&] {
                shown = makeActive(d);
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1803")), Qt::LeftButton); // Close
            });
            return d.exec();
        });
        rightClickRow(row, [](QMenu& menu) { choose(menu, kCmdRowProperty); });
        EXPECT_TRUE(shown) << "the property window was not the active window";
        EXPECT_TRUE(drivers.empty()) << "the property window did not open";
        drivers.clear();
        activateFrame();
    };

    for (const bool chartInView : {true, false}) {
        SCOPED_TRACE(chartInView ? "the RF chart's pane in view" : "the RF chart's pane closed");
        if (chartInView) {
            frame->panes().ShowPane(pane::ZuRadavOrevize);
            ASSERT_NE(chartList(), nullptr);
            ASSERT_FALSE(chartList()->visibleRegion().isEmpty()) << "the chart's list in view";
        } else {
            frame->panes().ClosePane(pane::ZuRadavOrevize);
        }
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            clickRow(row);
            ASSERT_TRUE(holdsAlone(row)) << "clicked";
            closeMenu();
            EXPECT_TRUE(holdsAlone(row)) << "menu closed";
            EXPECT_EQ(QApplication::focusWidget(), &row) << describe(QApplication::focusWidget()).toStdString();
        }
        if (chartInView)
            saveScreenshot(*frame, GetParam() == MenuEnd::Escape ? QStringLiteral("row-menu-escaped-chart-in-view")
                                                                 : QStringLiteral("row-property-closed-chart-in-view"));
    }
    EXPECT_FALSE(everFocused(chartList())) << "the focus went to the RF chart's channel list";
}

INSTANTIATE_TEST_SUITE_P(Ends, RowMenuJourneyTest, ::testing::Values(MenuEnd::Escape, MenuEnd::PropertyWindowClosed),
                         [](const auto& info) {
                             return std::string(info.param == MenuEnd::Escape ? "Escape" : "PropertyWindowClosed");
                         });

// A portable receiver's codec mode changed in the property list and the
// question confirmed: once its progress window is gone, the keyboard focus
// is on the edited cell again, never on "Clear AF Peak hold".
TEST_F(FocusJourneyTest, AConfirmedCodecModeEditLeavesTheFocusOnTheEditedCell)
{
    startSystem();
    startOnline(2 * kReceivers);
    frame->resize(1600, 950);
    frame->panes().ShowPane(pane::PropertyList);
    CXListCtrl* grid = propertyList().grid();
    const ReceiverRecord* rx = frame->devices().GetDataManager()->Devices().FindReceiver(net(kSlot1));
    ASSERT_NE(rx, nullptr);
    int row = -1;
    ASSERT_TRUE(waitFor([&] {
        for (int r = 0; r < grid->GetItemCount(); ++r)
            if (const ChannelRecord* ch = propertyList().GetRowRecord(r); ch && ch->id == rx->channelIds[0])
                row = r;
        return row >= 0 && grid->IsCellEnabled(col::CodecMode, row);
    }, 10000)) << "an enabled codec mode cell";

    // The question shown as the user sees it, and answered Yes.
    bool asked = false;
    const auto others = answer;
    answer = [&](QDialog& d) {
        if (!d.property("dezText").toString().contains(QStringLiteral("codec mode")))
            return others(d);
        asked = true;
        QTimer::singleShot(0, &d, [&d] {
            EXPECT_TRUE(makeActive(d));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        });
        return d.exec();
    };
    grid->scrollTo(grid->model()->index(row, col::CodecMode));
    QRect rect;
    ASSERT_TRUE(grid->GetCellRect(row, col::CodecMode, &rect));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    CXComboBox* combo = grid->editors().shownComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
    const std::size_t sent = emu.frames(kSlot1, cmd::CodecMode).size();
    QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(waitFor([&] { return !propertyList().CellChangeBusy() && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_GT(emu.frames(kSlot1, cmd::CodecMode).size(), sent) << "the change reached the receiver";
    activateFrame();
    pumpFor(200);

    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, grid) << describe(focus).toStdString();
    EXPECT_NE(focus, viewer().findChild<QWidget*>(QStringLiteral("1620"))) << "on Clear AF Peak hold";
    EXPECT_EQ(grid->selection().GetCurrentRow(), row);
    EXPECT_EQ(grid->selection().GetCurrentColumn(), int(col::CodecMode));
    saveScreenshot(*frame, QStringLiteral("codec-mode-confirmed-focus"));
}

// The spectrum analyzer's "Scan parameter..." window, opened with a click on
// its button and closed with Escape: the focus is back on that button, not on
// "Sleep transmitters while scanning", which a Space would tick.
TEST_F(FocusJourneyTest, TheScanParametersWindowClosedGivesTheFocusBackToItsButton)
{
    startSystem();
    startOnline(2 * kReceivers);
    CSpectrumAnalyzerForm& form = analyzer();
    auto* button = form.findChild<QPushButton*>(QStringLiteral("1852"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    CSAScanParameter& dialog = form.scanParameterDialog();
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(makeActive(dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible() && button->isEnabled(); }, 2000));
    activateFrame();
    EXPECT_EQ(QApplication::focusWidget(), button) << describe(QApplication::focusWidget()).toStdString();
    saveScreenshot(*frame, QStringLiteral("scan-parameters-closed-focus"));
}

// In the channel plan adviser, a plan saved with "Save as" and read back
// with "Load": once the load's question and file boxes are gone, the focus is
// on "Load", not on "Next >", where an Enter would move to the next step.
TEST_F(FocusJourneyTest, AnAdviserPlanLoadedLeavesTheFocusOnLoad)
{
    startSystem();
    startOnline(2 * kReceivers);
    chosen = path("plan.cpa");
    QString focusAfterSave, focusAfterLoad;
    drivers.push_back([&](QDialog& d) {
        EXPECT_NE(dynamic_cast<CChannelPlanAdvisor*>(&d), nullptr) << d.windowTitle().toStdString();
        QTimer::singleShot(0, &d, [&] {
            const auto press = [&](const char* id) {
                auto* button = d.findChild<QPushButton*>(QString::fromLatin1(id));
                ASSERT_NE(button, nullptr) << id;
                QTest::mouseClick(button, Qt::LeftButton);
                // The boxes are gone: the wizard is the active window again.
                ASSERT_TRUE(makeActive(d));
            };
            ASSERT_TRUE(makeActive(d));
            press("1724"); // Save as
            focusAfterSave = describe(QApplication::focusWidget());
            press("1725"); // Load, its question answered Yes
            focusAfterLoad = describe(QApplication::focusWidget());
            d.done(QDialog::Rejected);
        });
        return d.exec();
    });
    menu(CMainFrame::kCmdChannelPlanAdviser);
    EXPECT_TRUE(drivers.empty()) << "the adviser did not open";
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(focusAfterSave.toStdString(), "QPushButton/1724");
    EXPECT_EQ(focusAfterLoad.toStdString(), "QPushButton/1725");
}

} // namespace
