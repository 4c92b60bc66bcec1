// The active and the clear channel scan against the emulator: the requests
// of each path, the values set back, the texts shown, the poll limits.
#include "ExchangeFixture.h"
#include "common/LabelGrid.h"
#include "common/Screenshot.h"

#include "config/Config.h"
#include "devconfig/ChannelScanActive.h"
#include "devconfig/ChannelScanActiveResult.h"
#include "devconfig/ChannelScanClear.h"
#include "devconfig/ChannelScanClearList.h"
#include "model/DeviceRecords.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

using namespace xtest;

namespace {

const QString kCommunicationError = QStringLiteral("The communication error occurred.");

} // namespace

class ChannelScanTest : public ExchangeTest {
protected:
    devsim::ReceiverModel* device = nullptr;

    void SetUp() override
    {
        ExchangeTest::SetUp();
        device = &connected(kRx);
        std::lock_guard lock(device->mutex());
        for (auto& c : device->channels)
            c.scanPolls = 0;
        // The values in use before the scan, on the device and in the record.
        namespace S = devsim::layout::status;
        std::uint8_t* status = ch0().status.data();
        status[S::Band] = device->unit[devsim::layout::unit::Band] = 1;
        status[S::Group] = 1;
        writeBe16(&status[S::ChannelNumber], 1);
        ChannelRecord& ch = channel(0);
        ch.currentBand = 1;
        ch.channelStatus.group = 1;
        ch.channelStatus.channelNumber = 1;
    }
    devsim::ReceiverModel::Channel& ch0() { return device->channels[0]; }
    // The channel's group and channel number in the emulator's status and in
    // the record alike, so the link's status polls keep them.
    void useGpCh(int group, int number)
    {
        {
            std::lock_guard lock(device->mutex());
            std::uint8_t* status = ch0().status.data();
            status[devsim::layout::status::Group] = std::uint8_t(group);
            status[devsim::layout::status::ChannelNumber] = std::uint8_t(number >> 8);
            status[devsim::layout::status::ChannelNumber + 1] = std::uint8_t(number);
        }
        // A status reply already on its way still carries the old values.
        linktest::pumpFor(g_networkTimeout);
        channel(0).channelStatus.group = std::uint8_t(group);
        channel(0).channelStatus.channelNumber = std::uint16_t(number);
    }
    template <class Dialog>
    int runStart(Dialog& d)
    {
        d.SetAddress(net(kRx));
        d.SetChannelIndex(0);
        d.SetMode(ChannelScanDialog::kModeStart);
        return d.DoModal();
    }
    // The end text shown: grabbed, then OK closes the dialog.
    void closeOnEnd(int textId, QString* text, const QString& shot = {})
    {
        whileRunning = [this, textId, text, shot](QDialog& d) {
            if (!dynamic_cast<ChannelScanDialog*>(&d))
                return;
            once([&d] { return d.findChild<QPushButton*>(QStringLiteral("1"))->isVisible(); },
                 [&d, textId, text, shot] {
                     *text = textOf(d, textId);
                     if (!shot.isEmpty())
                         saveScreenshot(d, shot);
                     click(d, 1);
                 });
        };
    }
    // The SET 32 payloads without the band (the link takes it from the status): group, channel word.
    std::vector<std::vector<int>> gpChSets()
    {
        std::vector<std::vector<int>> out;
        for (auto p : payloadsOf(cmd::GroupChannel))
            out.emplace_back(p.begin() + 1, p.end());
        return out;
    }
};

TEST_F(ChannelScanTest, ActiveResultTakenSetsTheChannelFound)
{
    {
        std::lock_guard lock(device->mutex());
        ch0().activeScanResult = 7;
    }
    QString shownText;
    answerDialog = [&](QDialog& d) {
        if (dynamic_cast<CChannelScanActiveResult*>(&d)) {
            shownText = labelGridText(*d.findChild<QWidget*>(QStringLiteral("1211")));
            saveScreenshot(d, QStringLiteral("dez-active-result"));
            return 1;
        }
        return -1;
    };
    CChannelScanActive dialog(*frame);
    EXPECT_EQ(runStart(dialog), QDialog::Accepted);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16", "G37/1", "S32/1"}));
    const auto scans = payloadsOf(cmd::Scan);
    EXPECT_EQ(std::vector<int>(scans[0].begin(), scans[0].begin() + 2), (std::vector<int>{2, 2}));
    EXPECT_EQ(scans[1], (std::vector<int>{2}));
    EXPECT_EQ(gpChSets(), (std::vector<std::vector<int>>{{1, 0, 7}}));
    EXPECT_EQ(channel(0).channelStatus.channelNumber, 7);
    EXPECT_TRUE(shownText.contains(QStringLiteral("TX NAME\t"))) << shownText.toStdString();
    EXPECT_TRUE(shown().empty());
}

// Nothing detected, Cancel in the result dialog, Continue: the values set
// back (or the scan again) and what the dialog shows.
TEST_F(ChannelScanTest, ActiveNotDetectedCancelledAndContinued)
{
    {
        std::lock_guard lock(device->mutex());
        ch0().activeScanResult = 0xFFFF;
    }
    channel(0).channelStatus.channelNumber = 3;
    QString text;
    closeOnEnd(1209, &text, QStringLiteral("dez-active-not-detect"));
    CChannelScanActive first(*frame);
    EXPECT_EQ(runStart(first), QDialog::Accepted);
    EXPECT_EQ(text, "Not Detect");
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16", "G37/1", "S32/1"}));
    EXPECT_EQ(gpChSets(), (std::vector<std::vector<int>>{{1, 0, 3}}));

    emu.clearLog(kRx);
    {
        std::lock_guard lock(device->mutex());
        ch0().activeScanResult = 9;
    }
    std::vector<int> answers{3, 2}; // Continue, then Cancel
    answerDialog = [&](QDialog& d) {
        if (!dynamic_cast<CChannelScanActiveResult*>(&d))
            return -1;
        const int button = answers.front();
        answers.erase(answers.begin());
        click(d, button);
        return d.result();
    };
    CChannelScanActive second(*frame);
    EXPECT_EQ(runStart(second), QDialog::Accepted);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16", "G37/1", "S37/1", "G16", "G37/1", "S32/1"}));
    EXPECT_EQ(gpChSets(), (std::vector<std::vector<int>>{{1, 0, 3}})) << "the saved values";
    EXPECT_EQ(second.PollCount(), 0);
}

// Cancel while the receiver scans: IDCANCEL; the stop run stops the scan
// with the band copy and group, waits for normal operation, sets the saved
// values back and shows "Canceled".
TEST_F(ChannelScanTest, CancelledScansAreStopped)
{
    for (int active = 1; active >= 0; --active) {
        SCOPED_TRACE(active ? "active" : "clear");
        emu.clearLog(kRx);
        {
            std::lock_guard lock(device->mutex());
            ch0().scanPolls = 1000;
        }
        device->setChannelBand(0, 5); // the status gives the record its band copy
        useGpCh(6, 11);
        std::unique_ptr<ChannelScanDialog> dialog;
        if (active)
            dialog = std::make_unique<CChannelScanActive>(*frame);
        else
            dialog = std::make_unique<CChannelScanClear>(*frame);
        whileRunning = [this](QDialog& d) {
            once([this] { return !emu.frames(kRx, cmd::Status).empty(); }, [&d] { click(d, 2); });
        };
        EXPECT_EQ(runStart(*dialog), QDialog::Rejected);
        // Meanwhile the channel moved on; the stop carries what the record holds.
        useGpCh(7, 11);
        QString text;
        closeOnEnd(active ? 1209 : 1200, &text, active ? QStringLiteral("dez-active-canceled") : QString());
        dialog->SetMode(ChannelScanDialog::kModeStop);
        EXPECT_EQ(dialog->DoModal(), QDialog::Accepted);
        EXPECT_EQ(text, "Canceled");
        const Requests all = requestsOf(emu, kRx);
        const Requests tail(all.end() - 3, all.end());
        // The clear scan reads the list (cancelled); the active one sets the saved values back.
        EXPECT_EQ(tail, active ? (Requests{"S37/1", "G16", "S32/1"}) : (Requests{"S37/1", "G16", "G37/1"}));
        EXPECT_EQ(payloadsOf(cmd::Scan)[0][0], active ? 2 : 1);
        EXPECT_EQ(payloadsOf(cmd::Scan).back() == std::vector<int>{1}, !active);
        const auto scans = payloadsOf(cmd::Scan);
        EXPECT_EQ(scans[active ? scans.size() - 1 : scans.size() - 2], (std::vector<int>{4, 0, 5, 7}));
        if (active) {
            EXPECT_EQ(gpChSets().back(), (std::vector<int>{6, 0, 11})) << "saved group and channel";
        }
        EXPECT_TRUE(shown().empty());
    }
}

TEST_F(ChannelScanTest, FailedStatusReadEndsWithTheCommunicationError)
{
    device->injectCommandFault(cmd::Status, devsim::ReplyFault::Refuse);
    CChannelScanActive dialog(*frame);
    EXPECT_EQ(runStart(dialog), QDialog::Accepted);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16"}));
    ASSERT_EQ(texts(), std::vector<QString>{kCommunicationError});
    EXPECT_EQ(shown()[0].caption, "Active Channel");
    EXPECT_EQ(shown()[0].icon, MsgIconError);
}

// 240 status polls one second apart, then the time-over text; Escape then
// still cancels (the scan goes on in the device).
TEST_F(ChannelScanTest, ActiveScanTimesOutAfter240Polls)
{
    {
        std::lock_guard lock(device->mutex());
        ch0().scanPolls = 100000;
    }
    CChannelScanActive dialog(*frame);
    driveOnClock(dialog);
    whileRunning = [this](QDialog& d) {
        once([&d] { return d.findChild<QPushButton*>(QStringLiteral("1"))->isVisible(); }, [&d] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&d, &esc);
        });
    };
    const std::uint32_t start = clock.now();
    EXPECT_EQ(runStart(dialog), QDialog::Rejected);
    stopDriving();
    EXPECT_EQ(textOf(dialog, 1209), "Active Scan Time Over!");
    EXPECT_EQ(int(emu.frames(kRx, cmd::Status).size()), CChannelScanActive::kPollLimit);
    EXPECT_GE(clock.now() - start, std::uint32_t(CChannelScanActive::kPollLimit - 1) * ChannelScanDialog::kStatusPollMs);
    EXPECT_TRUE(emu.frames(kRx, cmd::GroupChannel).empty()) << "nothing set back";
}

TEST_F(ChannelScanTest, ClearScanGivesUpAfter60Polls)
{
    {
        std::lock_guard lock(device->mutex());
        ch0().scanPolls = 100000;
    }
    CChannelScanClear dialog(*frame);
    driveOnClock(dialog);
    EXPECT_EQ(runStart(dialog), QDialog::Accepted);
    stopDriving();
    EXPECT_EQ(int(emu.frames(kRx, cmd::Status).size()), CChannelScanClear::kPollLimit);
    ASSERT_EQ(texts(), std::vector<QString>{kCommunicationError});
    EXPECT_EQ(shown()[0].caption, "Clear Channel");
}

// The list: lowest level first in dBuV or dBm; OK without a selection takes
// the first entry; a transmitter that rejects the channel brings the list
// back with the next entry proposed, the last wrapping to the first; Cancel
// sets the saved values back.
TEST_F(ChannelScanTest, ClearListChoicesRejectionsAndCancel)
{
    {
        std::lock_guard lock(device->mutex());
        ch0().clearScanChannels = {5, 9, 12};
    }
    g_rfLevelUnit = 1;
    struct Shown {
        int preselected;
        QStringList rows;
    };
    std::vector<Shown> lists;
    // Row to choose for each showing; -1 none; -2 Cancel.
    std::vector<int> choices{-1};
    answerDialog = [&](QDialog& d) {
        if (!dynamic_cast<CChannelScanClearList*>(&d))
            return -1;
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("1207"));
        Shown s{list->indexOfTopLevelItem(list->currentItem()), {}};
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            s.rows << list->topLevelItem(i)->text(1);
        lists.push_back(s);
        if (lists.size() == 1)
            saveScreenshot(d, QStringLiteral("dez-clear-list"));
        const int choice = choices.at(lists.size() - 1);
        if (choice == -2)
            return 0;
        list->clearSelection();
        if (choice >= 0) {
            list->setCurrentItem(list->topLevelItem(choice));
            list->topLevelItem(choice)->setSelected(true);
        }
        click(d, 1);
        return d.result();
    };
    CChannelScanClear first(*frame);
    EXPECT_EQ(runStart(first), QDialog::Accepted);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].preselected, 0);
    ASSERT_EQ(lists[0].rows.size(), 3);
    EXPECT_TRUE(lists[0].rows[0].startsWith("No. 1 : -93dBm / ")) << lists[0].rows[0].toStdString();
    EXPECT_TRUE(lists[0].rows[2].startsWith("No. 3 : -89dBm / "));
    EXPECT_TRUE(lists[0].rows[0].endsWith("MHz"));
    EXPECT_EQ(gpChSets().front(), (std::vector<int>{1, 0, 5})) << "the first entry";
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16", "G37/1", "S32/1", "S32/1", "G16", "S90/1"}));

    // The transmitter rejects every channel.
    g_rfLevelUnit = 0;
    emu.clearLog(kRx);
    lists.clear();
    choices = {1, 2, 0, -2};
    device->setTransmitterLink(0, true);
    {
        std::lock_guard lock(device->mutex());
        ch0().gpChTransfer = {0, 3, 0};
    }
    channel(0).channelStatus.channelNumber = 4;
    CChannelScanClear second(*frame);
    EXPECT_EQ(runStart(second), QDialog::Accepted);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_TRUE(lists[0].rows[0].startsWith("No. 1 : 20dBuVemf / "));
    std::vector<int> preselected;
    for (const Shown& s : lists)
        preselected.push_back(s.preselected);
    EXPECT_EQ(preselected, (std::vector<int>{0, 2, 0, 1}));
    std::vector<int> channels;
    for (const auto& p : gpChSets())
        channels.push_back(p[2]);
    // Each choice is set twice (the scan, then the transfer); Cancel restores 4.
    EXPECT_EQ(channels, (std::vector<int>{9, 9, 12, 12, 5, 5, 4}));
    EXPECT_EQ(channel(0).channelStatus.channelNumber, 4);
}

TEST_F(ChannelScanTest, EmptyClearListRestoresAndShowsNotDetect)
{
    {
        std::lock_guard lock(device->mutex());
        device->clearScanCount = 0;
    }
    QString text;
    closeOnEnd(1200, &text);
    CChannelScanClear dialog(*frame);
    EXPECT_EQ(runStart(dialog), QDialog::Accepted);
    EXPECT_EQ(text, "Not Detect");
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S37/1", "G16", "G37/1", "S32/1"}));
}
