// The GP/CH selection of several channels against the emulator: what each
// answer to the question sends, the transmitter's mismatch and the way back
// to the choice, the assign and clear buttons, and offline writing.
#include "ReceiverDialogFixture.h"
#include "common/Screenshot.h"

#include "controls/ThemeButton.h"
#include "devsim/Layout.h"
#include "model/ChannelPlanTree.h"
#include "model/DeviceRecords.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace dlgtest;
namespace L = devsim::layout;

namespace {

// Operates the selection dialog through its own buttons inside a running event loop and compares
// the receiver's log, the stored records and the result per key. SetUp() finds a usable band in
// the loaded plan, and prepare() puts it into the receiver record and the emulated device so that
// they agree. Within a run a channel is picked, assigned to the current row and confirmed with OK,
// which sends S32 and G16; a Yes with the link up adds the transfer, S88 to S90. A mismatch leads
// back to the choice in the same run, so those tests wait with once() before they go on.
const std::uint32_t kRx = ipv4(127, 0, 0, 3);
const QString kQuestion = QStringLiteral("Do you want to synchronize transmitter's GP/CH setting with receiver?");
const QString kUnmatch =
    QStringLiteral("Because the unmatching error occurred, return to the GP/CH setting stage again.");

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Runs `action` once `ready` holds (polled from the event loop).
void once(QObject* owner, std::function<bool()> ready, std::function<void()> action)
{
    // Owned by the dialog, so a wait that is not fulfilled ends with the dialog instead of firing
    // later on dangling references.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, ready, action] {
        if (!ready())
            return;
        // Stopped before the action runs: the action may open a nested event loop, in which
        // another tick would start it a second time.
        timer->stop();
        // Deleted later, because this code runs inside the timer's own signal.
        timer->deleteLater();
        action();
    });
    timer->start(5);
}

} // namespace

class SeveralGpChTest : public ReceiverDialogTest {
protected:
    // -1 means that no fitting band was found; SetUp() fails the test in that case.
    int destination = -1, band = -1, bandBlock = -1;
    // Counts the question boxes, so a test can tell not asked from asked twice.
    int questions = 0;

    void SetUp() override
    {
        // Runs first, since the plan is read from the frame and the base script is replaced
        // further down.
        ReceiverDialogTest::SetUp();
        // A band of the loaded plan with at least three channels in its first group.
        ChannelPlanTree& plan = frame->data.ChannelPlan();
        for (const ChannelPlanRegion& r : plan.regions) {
            const int region = plan.FindRegionIndex(r.destinationCode);
            for (const ChannelPlanBandBlock& bb : r.bandBlocks)
                for (const ChannelPlanBand& b : bb.bands) {
                    // The band is fetched again by its indexes, and the groups are read from that
                    // node.
                    const ChannelPlanBand& node = plan.GetBandNode(plan.FindBandIndex(region, b.bandCode), region);
                    // Once a band is chosen the rest are passed over, so the first match stays.
                    // Three channels leave a second one free after a mismatch has marked the
                    // first.
                    if (destination >= 0 || node.groups.empty() || node.groups[0].channels.size() < 3)
                        continue;
                    destination = r.destinationCode;
                    band = b.bandCode;
                    bandBlock = bb.bandBlockCode;
                }
        }
        ASSERT_GE(destination, 0);
        // Replaces the fixture's dialog script. The selection and its progress dialog run for
        // real, while message boxes are answered without being shown.
        script.emplace([this](QDialog& d) {
            if (dynamic_cast<CSetTblSettingChange*>(&d) || dynamic_cast<ReceiverStepDialog*>(&d)) {
                // Posted with no delay, so the hook starts once exec() is processing events and
                // the dialog can take clicks.
                if (whileRunning && dynamic_cast<ReceiverStepDialog*>(&d))
                    QTimer::singleShot(0, &d, [this, &d] { whileRunning(d); });
                return d.exec();
            }
            // Questions get the test's answer; other messages are closed with 1, so setting answer
            // to 2 does not affect them.
            if (d.property("dezIcon").toInt() == MsgIconQuestion) {
                ++questions;
                return answer;
            }
            return 1;
        });
    }
    // Needs a registered receiver, as the lookup is dereferenced at once. Call it before
    // AddChannel(), so the dialog gets a record that already has the band.
    ReceiverRecord& prepare(std::uint32_t host)
    {
        ReceiverRecord& rx = *frame->data.Devices().FindReceiver(net(host));
        rx.destinationCode = std::uint8_t(destination);
        rx.receiverBlock.band = std::uint8_t(band);
        rx.receiverBlock.bandBlock = std::uint8_t(bandBlock);
        // The emulated receiver agrees, so that its status reads change nothing.
        if (devsim::ReceiverModel* dev = static_cast<devsim::ReceiverModel*>(emu.find(host))) {
            std::lock_guard lock(dev->mutex());
            dev->unit[L::unit::Band] = std::uint8_t(band);
            dev->unit[L::unit::BandBlock] = std::uint8_t(bandBlock);
        }
        for (int i = 0; i < 2; ++i)
            frame->data.Devices().FindChannel(std::int32_t(rx.channelIds[i]))->channelStatus.band = std::uint8_t(band);
        return rx;
    }
    ChannelRecord& channelOf(std::uint32_t host, int index)
    {
        return *frame->data.Devices().FindChannel(channelId(host, index));
    }
    // Uses the channel index as the key as well, so GetResult(0) and GetResult(1) belong to
    // channels 1 and 2.
    void addBoth(CSetTblGpChSelection& d, std::uint32_t host)
    {
        ReceiverRecord& rx = prepare(host);
        d.AddChannel(rx, 0, channelOf(host, 0));
        d.AddChannel(rx, 1, channelOf(host, 1));
    }
    // Reads the channel number stored with a row of the list, so the tests need not know the
    // plan's numbers.
    static int chosenChannel(CSetTblGpChSelection& d, int item)
    {
        return d.Channels()->topLevelItem(item)->data(0, Qt::UserRole).toInt();
    }
    devsim::ReceiverModel& transferScript(std::uint32_t host, devsim::ReceiverModel::TransferScript s)
    {
        devsim::ReceiverModel& rx = receiverAt(host);
        std::lock_guard lock(rx.mutex());
        rx.channels[0].gpChTransfer = s;
        return rx;
    }
};

TEST_F(SeveralGpChTest, AnsweredNoSetsTheReceiverOnly)
{
    connected(kRx).setTransmitterLink(0, true);
    CSetTblGpChSelection d(*frame);
    ReceiverRecord& rx = prepare(kRx);
    // The key 5 differs from the channel index on purpose, which shows that the result is looked
    // up by key.
    d.AddChannel(rx, 5, channelOf(kRx, 0));
    answer = 2;
    int expected = -1;
    whileRunning = [&](QDialog&) {
        // OK stays disabled until the entry has a group and channel.
        EXPECT_FALSE(d.OkButton()->isEnabled());
        // Read before the assignment, to be compared with what the receiver holds at the end.
        expected = chosenChannel(d, 0);
        click(d.AssignButton());
        EXPECT_TRUE(d.OkButton()->isEnabled());
        EXPECT_FALSE(d.Table()->topLevelItem(0)->text(3).isEmpty());
        saveScreenshot(d, QStringLiteral("dez-gpch-selection"));
        click(d.OkButton());
    };
    EXPECT_EQ(d.Run(), 1);
    EXPECT_EQ(questions, 1);
    // Answered No, the run stops after the status read; no S90 is sent for a transfer that was not
    // started.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16"}));
    EXPECT_EQ(d.GetResult(5), 1);
    EXPECT_EQ(d.GetResult(4), 0);
    devsim::ReceiverModel& dev = receiverAt(kRx);
    std::lock_guard lock(dev.mutex());
    EXPECT_EQ(dev.channelNumber(0), expected);
}

TEST_F(SeveralGpChTest, YesWithTheLinkDownEndsWithoutTransfer)
{
    // No transmitter link is set, so Yes leads no further than the status read.
    connected(kRx);
    CSetTblGpChSelection d(*frame);
    d.AddChannel(prepare(kRx), 0, channelOf(kRx, 0));
    whileRunning = [&](QDialog&) {
        click(d.AssignButton());
        click(d.OkButton());
    };
    EXPECT_EQ(d.Run(), 1);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16"}));
    // The requests equal those of the No answer, but here the transfer was wanted and could not be
    // made, so the result is 0.
    EXPECT_EQ(d.GetResult(0), 0);
    // The entry counts as done although its result is 0: done means dealt with, not successful.
    EXPECT_EQ(d.Entries()[0].done, 1);
}

// A group mismatch: S90 ends the transfer, the message sends the operator
// back with the frequency marked; assign passes over the marked channel and
// the next OK asks again.
TEST_F(SeveralGpChTest, MismatchReturnsToTheChoice)
{
    connected(kRx).setTransmitterLink(0, true);
    // One busy poll, then 3, the group mismatch.
    transferScript(kRx, {1, 3, 0});
    CSetTblGpChSelection d(*frame);
    d.AddChannel(prepare(kRx), 0, channelOf(kRx, 0));
    int second = -1;
    bool markedFirst = false;
    whileRunning = [&](QDialog&) {
        click(d.AssignButton());
        click(d.OkButton());
        // Waits for the message and for the progress dialog to be gone; while that is still open,
        // the clicks would not reach the selection.
        once(&d, [&] { return !shown().empty() && shown().back().text == kUnmatch && !d.ProgressDialog().isVisible(); },
             [&] {
                 // The refused choice has been taken out of the row, which therefore needs a new
                 // one before OK.
                 EXPECT_TRUE(d.Table()->topLevelItem(0)->text(3).isEmpty());
                 markedFirst = CSetTblGpChSelection::IsMarked(*d.Channels(), 0);
                 EXPECT_EQ(d.UsedFrequencies().size(), 1);
                 // The marked first channel is passed over.
                 d.Channels()->setCurrentItem(d.Channels()->topLevelItem(0));
                 // Row and channel are both set back to the first, so the next assignment has to
                 // step over the marked channel by itself.
                 d.Table()->setCurrentItem(d.Table()->topLevelItem(0));
                 second = chosenChannel(d, 1);
                 // The second attempt succeeds on its first poll. The log is emptied next, so the
                 // comparison after the run covers this attempt alone.
                 transferScript(kRx, {0, 1, 0});
                 emu.clearLog(kRx);
                 click(d.AssignButton());
                 click(d.OkButton());
             });
    };
    EXPECT_EQ(d.Run(), 1);
    EXPECT_TRUE(markedFirst);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S88/1", "G89/1", "S90/1"}));
    // The success of the second attempt replaces the result of the failed one.
    EXPECT_EQ(d.GetResult(0), 1);
    devsim::ReceiverModel& dev = receiverAt(kRx);
    std::lock_guard lock(dev.mutex());
    // The receiver holds the second channel of the list, which shows that the marked one was
    // skipped and not assigned again.
    EXPECT_EQ(dev.channelNumber(0), second);
}

TEST_F(SeveralGpChTest, FirstTransferSeesTheUnmatchRequests)
{
    connected(kRx).setTransmitterLink(0, true);
    transferScript(kRx, {1, 3, 0});
    CSetTblGpChSelection d(*frame);
    d.AddChannel(prepare(kRx), 0, channelOf(kRx, 0));
    whileRunning = [&](QDialog&) {
        click(d.AssignButton());
        click(d.OkButton());
        // Leaves with Cancel after the message, so the log keeps the requests of the failed
        // attempt.
        once(&d, [&] { return !shown().empty() && shown().back().text == kUnmatch; }, [&] { click(d.findChild<QPushButton*>("2")); });
    };
    EXPECT_EQ(d.Run(), 2);
    // One busy reply and the mismatch make two polls, and S90 ends the transfer before the
    // operator is sent back.
    EXPECT_EQ(requestsOf(emu, kRx), (Requests{"S32/1", "G16", "S88/1", "G89/1", "G89/1", "S90/1"}));
    EXPECT_EQ(shown().back().caption, "GP/CH");
    EXPECT_EQ(shown().back().icon, MsgIconError);
    EXPECT_EQ(d.GetResult(0), 0); // a failure was reported: Cancel keeps it
}

TEST_F(SeveralGpChTest, OfflineWritesEveryEntryAndClearDisablesOk)
{
    // Registered but not connected, so OK writes to the records instead of sending.
    addReceiver(kRx, kModelDezM08CK);
    CSetTblGpChSelection d(*frame);
    addBoth(d, kRx);
    std::vector<int> expected;
    whileRunning = [&](QDialog&) {
        // The two numbers are noted first; each assignment moves on to the next row and channel,
        // so the rows should receive them in this order.
        expected = {chosenChannel(d, 0), chosenChannel(d, 1)};
        click(d.AssignButton());
        click(d.AssignButton());
        EXPECT_FALSE(d.AssignButton()->isEnabled()); // past the last row
        // Clearing the first row disables OK although the second has a GP/CH.
        d.Table()->setCurrentItem(d.Table()->topLevelItem(0));
        click(d.ClearButton());
        EXPECT_FALSE(d.OkButton()->isEnabled());
        // The first row and the first channel are chosen again, so that the cleared row gets its
        // old number back and the expected order still holds.
        d.Table()->setCurrentItem(d.Table()->topLevelItem(0));
        d.Channels()->setCurrentItem(d.Channels()->topLevelItem(0));
        click(d.AssignButton());
        click(d.OkButton());
    };
    EXPECT_EQ(d.Run(), 1);
    // Without a connection there is no transmitter to synchronize, so the question is left out.
    EXPECT_EQ(questions, 0);
    for (int i = 0; i < 2; ++i) {
        const ChannelRecord& ch = channelOf(kRx, i);
        EXPECT_EQ(ch.channelStatus.channelNumber, expected[std::size_t(i)]);
        // Entries keep the order in which they were added, so here index, channel and key are the
        // same number.
        EXPECT_EQ(ch.channelStatus.group, d.Entries()[std::size_t(i)].group);
        EXPECT_EQ(d.GetResult(i), 1);
    }
    EXPECT_EQ(d.GetResult(9), 0);
}
