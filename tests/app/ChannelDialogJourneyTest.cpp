// Journeys through a receiver channel's dialogs on the program's own frame
// against an emulated system: pairing a transmitter with the Device menu's
// wizard, and the active channel scan of the property window. Each saves
// screenshots of what the user meets.
#include "ShellFixture.h"
#include "common/DeviceListClicks.h"
#include "common/LabelGrid.h"
#include "common/Screenshot.h"

#include "app/MainMenuBar.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/XToolBar.h"
#include "controls/MessageBox.h"
#include "controls/ThemeButton.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/ChannelScanActiveResult.h"
#include "devconfig/ChannelScanClearList.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/PairingTable.h"
#include "devconfig/PlanChannelText.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "devsim/NetEmulator.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "proplist/ReceiverStepDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

constexpr std::uint32_t kStageL = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kStageR = ipv4(127, 0, 0, 3);
const QString kFailed = QStringLiteral("The pairing process failed.");

class ChannelDialogJourneyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetProcedureFlags();
        g_nextChannelId = 0;
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        ClearPairingTable();
        // Device procedures and step dialogs run for real; a dialog with a
        // driver gets it once it shows; message boxes answer OK. A box that
        // comes while a step dialog is still on the screen is noted.
        answer = [this](QDialog& d) {
            if (dynamic_cast<DeviceProcessDialog*>(&d))
                return d.exec();
            if (!isStepDialog(&d))
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (isStepDialog(w) && w->isVisible())
                        boxesOverAStepDialog << d.windowTitle() + QStringLiteral(" over ") + w->windowTitle();
            for (auto& [matches, drive] : drivers)
                if (matches(d)) {
                    QTimer::singleShot(0, &d, [&d, drive = drive] { drive(d); });
                    return d.exec();
                }
            if (dynamic_cast<ReceiverStepDialog*>(&d))
                return d.exec();
            return 1;
        };
    }
    void TearDown() override
    {
        g_online = 0;
        frame.reset(); // socket windows close before the emulator stops
        emu.stop();
        ClearPairingTable();
        ResetProcedureFlags();
        ShellTest::TearDown();
    }

    static bool isStepDialog(QWidget* w)
    {
        return dynamic_cast<ReceiverStepDialog*>(w) || dynamic_cast<DeviceProcessDialog*>(w);
    }

    template <class Dialog>
    void onDialog(std::function<void(Dialog&)> drive)
    {
        drivers.emplace_back([](QDialog& d) { return dynamic_cast<Dialog*>(&d) != nullptr; },
                             [drive](QDialog& d) { drive(dynamic_cast<Dialog&>(d)); });
    }

    void startSystem()
    {
        emu.addReceiver(kStageL, kModelDezM08C).setName("STAGE-L");
        emu.addReceiver(kStageR, kModelDezM08C).setName("STAGE-R");
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
    }
    devsim::ReceiverModel& receiver(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    // The device list's Property on STAGE-L, its CH1 page, "Clear Channel
    // Scan"; the property window closes once the scan's dialogs are done.
    void clearChannelScanOfStageLChannel1()
    {
        onDialog<CQKVProPertyDlg>([&](CQKVProPertyDlg& w) {
            click(w.findChild<QPushButton*>(QString::number(CQKVProPertyDlg::kPageCh1)));
            click(w.channelPane(0)->widget()->findChild<QPushButton*>(QStringLiteral("50103")));
            click(w.findChild<QPushButton*>(QStringLiteral("1803"))); // Close
        });
        clickPropertyButtonOf(*frame, net(kStageL));
    }

    // The program as `make run` starts it, online with the emulated system.
    void startOnline()
    {
        installShippedFiles();
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
        frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                             std::make_unique<ProgramPaneFactory>());
        ASSERT_TRUE(frame->Create());
        frame->resize(1400, 950);
        frame->show();
        QTest::mouseClick(frame->GetToolBar()->button(CXToolBar::kOnline), Qt::LeftButton);
        ASSERT_EQ(g_online, 1);
        ASSERT_EQ(g_receiverCount, 2);
        ASSERT_TRUE(waitFor([&] {
            return emu.frames(kStageL, cmd::Status).size() >= 3 && emu.frames(kStageR, cmd::Status).size() >= 3;
        }, 10000));
        QTest::qWait(300);
    }
    CDataManager& data() const { return *frame->devices().GetDataManager(); }
    ChannelRecord& channel(std::uint32_t host, int index) const
    {
        return *data().Devices().FindChannel(data().Devices().FindReceiver(net(host))->channelIds[index]);
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& m : script->messages())
            out << m.text;
        return out;
    }

    static void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static void clickRow(QTreeWidget* list, int row)
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    static QStringList rows(QTreeWidget* list, int column)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    // The frame as the user sees it, with dialogs open over it.
    QImage withDialogs(std::initializer_list<QWidget*> dialogs) const
    {
        QPixmap shot = frame->grab();
        QPainter p(&shot);
        for (QWidget* d : dialogs)
            if (d)
                p.drawPixmap(d->geometry().topLeft() - frame->geometry().topLeft(), d->grab());
        return shot.toImage();
    }
    static QTreeWidget* list(QWidget& w, int id) { return w.findChild<QTreeWidget*>(QString::number(id)); }

    // Device menu > Pairing wizard, channel `row` of the channel page,
    // through the operation page to the scan; `afterScan` goes on from there.
    void runPairingWizard(int row, std::function<void(PairingSheet&)> afterScan)
    {
        onDialog<PairingSheet>([this, row, afterScan](PairingSheet& s) {
            click(s.NextButton());
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.WizardButtons() == (PairingSheet::kBack | PairingSheet::kNext); }, 3000));
            clickRow(list(s, 1202), row);
            click(s.NextButton());
            ASSERT_EQ(s.ActiveIndex(), 2);
            click(s.NextButton()); // the scan runs until it ends
            afterScan(s);
            if (s.isVisible())
                click(s.FinishButton());
        });
        // While it scans, the user sees the scan dialog over the wizard.
        onDialog<ReceiverStepDialog>([this](ReceiverStepDialog& d) {
            auto* text = d.findChild<QLabel*>(QStringLiteral("30015"));
            if (!text || scanSeen)
                return;
            QTimer::singleShot(500, &d, [this, &d, text] {
                if (!d.isVisible())
                    return;
                scanText = text->text();
                scanCancelShown = d.findChild<QPushButton*>(QStringLiteral("2"))->isVisible();
                scanSeen = true;
                saveScreenshot(withDialogs({d.parentWidget(), &d}), QStringLiteral("journey-pairing-scanning"));
            });
        });
        QAction* action = frame->GetMainMenu()->action(CMainFrame::kCmdPairingWizard);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    devsim::NetEmulator emu;
    std::vector<std::pair<std::function<bool(QDialog&)>, std::function<void(QDialog&)>>> drivers;
    QString scanText;
    bool scanCancelShown = false;
    bool scanSeen = false;
    QStringList boxesOverAStepDialog;
};

} // namespace

// The channel's transmitter, put into pairing mode, answers the scan; the
// user picks it and the last page lists the pair with its name.
TEST_F(ChannelDialogJourneyTest, PairingWizardPairsATransmitterAndListsThePair)
{
    startSystem();
    startOnline();
    QStringList detected, pairs, pairNames;
    QString heading;
    runPairingWizard(0, [&](PairingSheet& s) {
        ASSERT_EQ(s.ActiveIndex(), 3) << "the detected transmitters";
        detected = rows(list(s, 30019), 0);
        saveScreenshot(s, QStringLiteral("journey-pairing-detected"));
        clickRow(list(s, 30019), 0);
        click(s.NextButton()); // the select runs
        ASSERT_EQ(s.ActiveIndex(), 4);
        pairs = rows(list(s, 30017), 1);
        pairNames = rows(list(s, 30017), 2);
        heading = s.findChild<QLabel*>(QStringLiteral("30018"))->text();
        saveScreenshot(s, QStringLiteral("journey-pairing-established"));
    });
    EXPECT_TRUE(scanSeen);
    EXPECT_EQ(scanText, "Scanning...");
    EXPECT_TRUE(scanCancelShown) << "the scan can be cancelled";
    EXPECT_EQ(detected, QStringList{" TX2-1"});
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_TRUE(pairs[0].startsWith("STAGE-L [CH1][")) << pairs[0].toStdString();
    EXPECT_EQ(pairNames, QStringList{"TX2-1"});
    EXPECT_EQ(heading, "The following pairs are established.");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(g_pairingEntries[0].state, pairing::kPaired);
    // The receiver reports the transmitter linked again.
    EXPECT_TRUE(waitFor([&] { return IsTransmitterLinkUp(channel(kStageL, 0)); }, 3000));
}

// No transmitter answers the scan: after its polls the scan is switched
// off, the user is told it failed, and no pair is listed as established.
TEST_F(ChannelDialogJourneyTest, PairingWizardWithNoTransmitterAnsweringListsNoPair)
{
    startSystem();
    {
        devsim::ReceiverModel& rx = receiver(kStageR);
        std::lock_guard lock(rx.mutex());
        rx.channels[1].pairingNames.clear();
    }
    startOnline();
    QStringList pairs, pairNames;
    QString heading;
    runPairingWizard(3, [&](PairingSheet& s) {
        ASSERT_EQ(s.ActiveIndex(), 4);
        EXPECT_EQ(s.WizardButtons(), PairingSheet::kBack | PairingSheet::kFinish);
        heading = s.findChild<QLabel*>(QStringLiteral("30018"))->text();
        pairs = rows(list(s, 30017), 1);
        pairNames = rows(list(s, 30017), 2);
        saveScreenshot(s, QStringLiteral("journey-pairing-failed"));
    });
    EXPECT_TRUE(scanSeen);
    EXPECT_EQ(scanText, "Scanning...");
    EXPECT_EQ(messages(), QStringList{kFailed});
    EXPECT_TRUE(boxesOverAStepDialog.isEmpty()) << "the failure alone on the screen: "
                                                << boxesOverAStepDialog.join('|').toStdString();
    EXPECT_EQ(heading, "No pair was established.");
    EXPECT_EQ(pairs, QStringList{QString()}) << "one empty row";
    EXPECT_EQ(pairNames, QStringList{QString()});
    EXPECT_EQ(emu.frames(kStageR, cmd::PairingList).size(), 30u);
    std::vector<int> remote;
    for (const auto& f : emu.frames(kStageR, cmd::RfRemote))
        remote.push_back(f.bytes[kPacketHeaderSize]);
    EXPECT_EQ(remote, (std::vector<int>{2, 0})) << "the scan is switched off";
}

// Property window, CH1, "Active Channel Scan": the scan finds the channel's
// transmitter and the result names its channel, frequency and name.
TEST_F(ChannelDialogJourneyTest, ActiveChannelScanShowsTheChannelFoundAndTheTransmitter)
{
    startSystem();
    startOnline();
    const ChannelRecord& ch = channel(kStageL, 0);
    const int group = ch.channelStatus.group;
    const int number = ch.channelStatus.channelNumber;
    QString result;
    bool resultWhole = false;
    onDialog<CChannelScanActiveResult>([&](CChannelScanActiveResult& d) {
        QWidget* text = d.findChild<QWidget*>(QStringLiteral("1211"));
        result = labelGridText(*text);
        resultWhole = labelGridWhole(*text);
        saveScreenshot(d, QStringLiteral("journey-active-scan-result"));
        click(d.findChild<QPushButton*>(QStringLiteral("1"))); // take the channel
    });
    onDialog<CQKVProPertyDlg>([&](CQKVProPertyDlg& w) {
        click(w.findChild<QPushButton*>(QString::number(CQKVProPertyDlg::kPageCh1)));
        QWidget* pane = w.channelPane(0)->widget();
        click(pane->findChild<QPushButton*>(QStringLiteral("50104")));
        saveScreenshot(w, QStringLiteral("journey-active-scan-property-window"));
        click(w.findChild<QPushButton*>(QStringLiteral("1803"))); // Close
    });
    clickPropertyButtonOf(*frame, net(kStageL));

    ASSERT_FALSE(result.isEmpty()) << "the result dialog was shown";
    const ReceiverRecord& rx = *data().Devices().FindReceiver(net(kStageL));
    const ChannelPlanChannel* planned =
        findPlanChannel(data().ChannelPlan(), rx.destinationCode, devsim::plan::kBand, group, number);
    ASSERT_NE(planned, nullptr);
    const QString expected = QStringLiteral("CHANNEL\t%1\nFREQUENCY\t%2MHz\nTX NAME\tTX2-1")
                                 .arg(planned->channelName, QString::asprintf("%.3f", double(planned->frequency)));
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(resultWhole) << "every heading and value whole, the values in one column";
    EXPECT_TRUE(boxesOverAStepDialog.isEmpty()) << "the result alone on the screen: "
                                                << boxesOverAStepDialog.join('|').toStdString();
    EXPECT_EQ(channel(kStageL, 0).channelStatus.group, group) << "the channel found is kept";
    EXPECT_EQ(channel(kStageL, 0).channelStatus.channelNumber, number);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Property window, CH1, "Clear Channel Scan": the list of clear channels
// takes the scan dialog's place; Cancel leaves the channel where it was.
TEST_F(ChannelDialogJourneyTest, ClearChannelScanListsTheClearChannelsAlone)
{
    startSystem();
    startOnline();
    const ChannelRecord& ch = channel(kStageL, 0);
    const int group = ch.channelStatus.group;
    const int number = ch.channelStatus.channelNumber;
    QStringList listed;
    onDialog<CChannelScanClearList>([&](CChannelScanClearList& d) {
        listed = rows(list(d, 1207), 1);
        saveScreenshot(d, QStringLiteral("journey-clear-scan-list"));
        click(d.findChild<QPushButton*>(QStringLiteral("2"))); // Cancel
    });
    clearChannelScanOfStageLChannel1();

    ASSERT_FALSE(listed.isEmpty()) << "the list was shown";
    EXPECT_TRUE(listed.front().startsWith(QStringLiteral("No. 1 : "))) << listed.front().toStdString();
    EXPECT_TRUE(boxesOverAStepDialog.isEmpty()) << "the list alone on the screen: "
                                                << boxesOverAStepDialog.join('|').toStdString();
    EXPECT_EQ(channel(kStageL, 0).channelStatus.group, group) << "the channel in use is set back";
    EXPECT_EQ(channel(kStageL, 0).channelStatus.channelNumber, number);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Property window, CH1, "Clear Channel Scan", the first clear channel
// chosen: the Group/Channel setting sends it to the linked transmitter,
// asking first and telling how it went, each box alone on the screen.
TEST_F(ChannelDialogJourneyTest, ClearChannelScanSendsTheChosenChannelWithEachBoxAlone)
{
    emu.addReceiver(kStageL, kModelDezM08C).setName("STAGE-L");
    receiver(kStageL).linkAllTransmitters();
    emu.addReceiver(kStageR, kModelDezM08C).setName("STAGE-R");
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;
    startOnline();
    onDialog<CChannelScanClearList>([&](CChannelScanClearList& d) {
        clickRow(list(d, 1207), 0);
        click(d.findChild<QPushButton*>(QStringLiteral("1"))); // OK
    });
    clearChannelScanOfStageLChannel1();

    EXPECT_EQ(messages(), (QStringList{
                              QStringLiteral("Do you want to send the Group/Channel setting of the receiver to the "
                                             "transmitter?"),
                              QStringLiteral("It succeeded in the setting of Group/Channel to Transmitter."),
                          }));
    EXPECT_TRUE(boxesOverAStepDialog.isEmpty()) << "each box alone on the screen: "
                                                << boxesOverAStepDialog.join('|').toStdString();
    EXPECT_EQ(emu.frames(kStageL, cmd::TxSendGroupChannel).size(), 1u) << "Yes sent the setting on";
}
