// The group/channel selection offline and online against the emulator:
// what OK writes, the lists it offers, and the next channel proposed after
// a transmitter mismatch.
#include "ExchangeFixture.h"
#include "common/Screenshot.h"

#include "controls/DspOptComboBox.h"
#include "devconfig/PropertyGpChSelection.h"
#include "model/ChannelPlanRecommendation.h"
#include "model/ChannelPlanTree.h"
#include "model/DeviceRecords.h"

#include <QTest>
#include <QTreeWidget>

using namespace xtest;

namespace {

// Every group recommended but one.
struct AllButOneGroup : ChannelPlanRecommendation {
    // While both are -1, only a query for group -1 of band -1 is refused, so a test has to set the
    // two before the stub leaves out a group of the plan.
    int band = -1, group = -1;
    bool IsRecommendedDestination(int) const override { return true; }
    bool IsRecommendedBandBlock(int) const override { return true; }
    bool IsRecommendedBand(int) const override { return true; }
    // A group is refused only when band and group both match. With band 3 and group 1 left out,
    // group 1 of band 4 is still recommended.
    bool IsRecommendedGroup(int b, int g) const override { return b != band || g != group; }
    // A channel follows its group, so the channels of the left out group lose their recommendation
    // too.
    bool IsRecommendedChannel(int b, int g, int) const override { return IsRecommendedGroup(b, g); }
};

} // namespace

// Expected rows and values come from the plan found in SetUp rather than from literals, so the
// tests do not depend on one particular plan. Each test starts with channel 0 of one receiver on
// the first channel of the band's first group.
class GpChSelectionTest : public ExchangeTest {
protected:
    // The destination also serves as the found flag of the search in SetUp: it stays -1 until a
    // band fits.
    int destination = -1, band = -1;
    // Group indexes in plan order; groups[i] belongs to channels[i], and the dialog tests expect
    // the same order in its lists.
    std::vector<int> groups;
    std::vector<std::vector<int>> channels; // per group

    void SetUp() override
    {
        ExchangeTest::SetUp();
        // A band of the loaded plan with at least two groups of three channels,
        // found the way the dialog looks it up.
        ChannelPlanTree& plan = frame->data.ChannelPlan();
        for (const ChannelPlanRegion& r : plan.regions) {
            const int region = plan.FindRegionIndex(r.destinationCode);
            for (const ChannelPlanBandBlock& bb : r.bandBlocks)
                for (const ChannelPlanBand& b : bb.bands) {
                    // This leaves only the innermost loop. The remaining band blocks of the region
                    // each stop here at their first band, and the check after them ends the
                    // search.
                    if (destination >= 0)
                        break;
                    // Lookups work with indexes, while the destination and band kept for the tests
                    // are codes; the two must not be mixed.
                    const int bandIndex = plan.FindBandIndex(region, b.bandCode);
                    const ChannelPlanBand& node = plan.GetBandNode(bandIndex, region);
                    std::vector<int> gs;
                    std::vector<std::vector<int>> cs;
                    for (const ChannelPlanGroup& g : node.groups) {
                        gs.push_back(g.groupIndex);
                        cs.emplace_back();
                        for (const auto& c : plan.GetGroupNode(bandIndex, region, g.groupIndex).channels)
                            cs.back().push_back(c.second.channelIndex);
                    }
                    // Two groups are needed because a test switches to combo entry 1, three
                    // channels because it picks row 2. A band whose first two groups have 5 and 2
                    // channels is passed over. The group count is tested first, so cs[1] is not
                    // read when there is only one group.
                    if (gs.size() < 2 || cs[0].size() < 3 || cs[1].size() < 3)
                        continue;
                    destination = r.destinationCode;
                    band = b.bandCode;
                    groups = gs;
                    channels = cs;
                }
            if (destination >= 0)
                break;
        }
        // Without a fitting band the vectors are empty, and reading groups[0] below would be out
        // of range; the assertion leaves SetUp before that.
        ASSERT_GE(destination, 0);
        addReceiver(kRx, kModelDezM08CK);
        ReceiverRecord& rx = *frame->data.Devices().FindReceiver(net(kRx));
        rx.destinationCode = std::uint8_t(destination);
        ChannelRecord& ch = channel(0);
        ch.channelStatus.band = std::uint8_t(band);
        ch.currentBand = std::uint8_t(band);
        ch.channelStatus.group = std::uint8_t(groups[0]);
        ch.channelStatus.channelNumber = std::uint16_t(channels[0][0]);
    }
    void TearDown() override
    {
        // The recommendation is a local of the test body and is gone by the time this runs, so the
        // plan has to let go of its address before the rest of the tear-down.
        frame->data.ChannelPlan().SetRecommendation(nullptr);
        ExchangeTest::TearDown();
    }
    // Group and channel are read from the record at each call, so a dialog made after an accepted
    // one starts from what that one wrote.
    std::unique_ptr<CPropertyGpChSelection> make()
    {
        auto d = std::make_unique<CPropertyGpChSelection>(*frame);
        const ChannelRecord& ch = channel(0);
        d->SetDestinationCode(destination);
        d->SetAddress(net(kRx));
        d->SetChannelIndex(0);
        d->SetBand(band);
        d->SetGroup(ch.channelStatus.group);
        d->SetChannel(ch.channelStatus.channelNumber);
        return d;
    }
    static QTreeWidget* list(QWidget& d) { return d.findChild<QTreeWidget*>(QStringLiteral("1562")); }
    static CDspOptComboBox* combo(QWidget& d) { return d.findChild<CDspOptComboBox*>(QStringLiteral("1560")); }
    static int selectedRow(QWidget& d)
    {
        QTreeWidget* l = list(d);
        // Qt keeps the current item and the selection apart. A row counts only when it is both;
        // otherwise the result is -1.
        return l->currentItem() && l->currentItem()->isSelected() ? l->indexOfTopLevelItem(l->currentItem()) : -1;
    }
    static void chooseRow(QWidget& d, int row)
    {
        QTreeWidget* l = list(d);
        l->setCurrentItem(l->topLevelItem(row));
        l->topLevelItem(row)->setSelected(true);
    }
};

// Offline: OK writes group and channel (not the band); a group change
// selects the new group's first channel; Cancel changes nothing.
TEST_F(GpChSelectionTest, OfflineOkAndCancel)
{
    ChannelRecord& ch = channel(0);
    int rows = -1;
    // The fixture calls this from a zero timer inside the dialog's event loop. It has to end with
    // a button click, or DoModal would not return.
    whileRunning = [&](QDialog& d) {
        rows = list(d)->topLevelItemCount();
        EXPECT_EQ(selectedRow(d), 0);
        EXPECT_EQ(combo(d)->currentData().toInt(), groups[0]);
        saveScreenshot(d, QStringLiteral("dez-gpch-selection"));
        chooseRow(d, 2);
        click(d, 1);
    };
    auto first = make();
    EXPECT_EQ(first->DoModal(), QDialog::Accepted);
    EXPECT_EQ(rows, int(channels[0].size()));
    EXPECT_EQ(ch.channelStatus.group, groups[0]);
    EXPECT_EQ(ch.channelStatus.channelNumber, channels[0][2]);
    EXPECT_EQ(ch.channelStatus.band, band);

    whileRunning = [&](QDialog& d) {
        CDspOptComboBox* c = combo(d);
        c->setCurrentIndex(1);
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
        // test emits it to make the dialog react to the new group.
        emit c->activated(1);
        EXPECT_EQ(selectedRow(d), 0);
        EXPECT_EQ(list(d)->topLevelItem(0)->data(0, Qt::UserRole).toInt(), channels[1][0]);
        click(d, 2);
    };
    auto second = make();
    EXPECT_EQ(second->DoModal(), QDialog::Rejected);
    // The dialog itself did take the new group, which shows that Cancel dropped a real change and
    // not that nothing was chosen.
    EXPECT_EQ(second->ChosenGroup(), groups[1]);
    EXPECT_EQ(ch.channelStatus.group, groups[0]) << "unchanged";
    EXPECT_EQ(ch.channelStatus.channelNumber, channels[0][2]);
    EXPECT_TRUE(emu.frames(kRx).empty());
}

TEST_F(GpChSelectionTest, GroupOutsideTheRecommendedSetIsTheDisplayEntry)
{
    AllButOneGroup recommendation;
    // The group left out is the one SetUp gave to the channel, so the dialog opens on a group it
    // would not offer.
    recommendation.band = band;
    recommendation.group = groups[0];
    frame->data.ChannelPlan().SetRecommendation(&recommendation);
    QString shownGroup;
    int entries = -1;
    QString firstChannel;
    whileRunning = [&](QDialog& d) {
        shownGroup = combo(d)->currentText();
        entries = combo(d)->count();
        firstChannel = list(d)->topLevelItem(0)->text(1);
        click(d, 2);
    };
    auto d = make();
    d->DoModal();
    EXPECT_TRUE(shownGroup.startsWith('(') && shownGroup.endsWith(')')) << shownGroup.toStdString();
    // With 6 groups in the band, 5 are recommended and the display entry makes 6 again, so the
    // count equals the full number of groups.
    EXPECT_EQ(entries, int(groups.size())) << "the others, and the display entry";
    EXPECT_TRUE(firstChannel.startsWith('(') && firstChannel.endsWith("MHz)")) << firstChannel.toStdString();
}

// Online: the transmitter does not take the channel; the dialog stays open
// with the next row proposed, the last wrapping to the first.
TEST_F(GpChSelectionTest, OnlineMismatchProposesTheNextChannel)
{
    goOnline();
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(false);
    devsim::ReceiverModel& device = receiverAt(kRx);
    device.setTransmitterLink(0, true);
    {
        // The lock is held for this block only. It has to be free again before the dialog runs, as
        // the emulator works on the same channel while it answers.
        std::lock_guard lock(device.mutex());
        auto& c = device.channels[0];
        // The device starts with the same band, group and channel as the program's record, so the
        // two differ only through what the dialog sends.
        c.status[devsim::layout::status::Band] = std::uint8_t(band);
        c.status[devsim::layout::status::Group] = std::uint8_t(groups[0]);
        writeBe16(&c.status[devsim::layout::status::ChannelNumber], std::uint16_t(channels[0][0]));
        c.gpChTransfer = {0, 4, 0}; // channel unmatch
    }
    // Choosing the last row forces the wrap: with 8 channels row 7 is sent and row 0 has to be
    // proposed.
    const int last = int(channels[0].size()) - 1;
    int proposed = -1;
    whileRunning = [&](QDialog& d) {
        if (!dynamic_cast<CPropertyGpChSelection*>(&d))
            return;
        once([this] { return !emu.frames(kRx, cmd::Status).empty(); }, [&d, last] {
            chooseRow(d, last);
            click(d, 1);
        });
        // All three conditions are needed: the command has gone out, OK can be pressed again, and
        // the selection has left the row just sent. The request alone would be seen before the
        // dialog has handled the outcome.
        once([this, &d, last] { return !emu.frames(kRx, cmd::TxCommand90).empty() && d.findChild<QPushButton*>(QStringLiteral("1"))->isEnabled()
                                  && selectedRow(d) != last; },
             [&d, &proposed] {
                 QTest::qWait(200); // a few more status reads change nothing
                 proposed = selectedRow(d);
                 click(d, 2);
             });
    };
    auto d = make();
    EXPECT_EQ(d->DoModal(), QDialog::Rejected);
    EXPECT_EQ(proposed, 0);
    EXPECT_EQ(d->DesiredChannel(), channels[0][0]);
    EXPECT_EQ(texts().back(), "The channel setting of the receiver and the transmitter is unmatch.");
    const auto sets = payloadsOf(cmd::GroupChannel);
    // One request only: the proposed channel is selected in the list but not sent, since OK is not
    // pressed again.
    ASSERT_EQ(sets.size(), 1u);
    // Byte 3 of the payload is the low byte of the channel. For channel 300 (0x12C) it would be
    // 0x2C, or 44.
    EXPECT_EQ(sets[0][3], channels[0][last] & 0xFF);
}

TEST_F(GpChSelectionTest, LostReceiverEndsWithTheCommunicationError)
{
    goOnline();
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(true);
    auto d = make();
    // No whileRunning is set and nothing is clicked, so the dialog has to close by itself.
    EXPECT_EQ(d->DoModal(), QDialog::Rejected);
    ASSERT_EQ(texts(), std::vector<QString>{"The communication error occurred."});
    EXPECT_EQ(shown()[0].caption, "Group/Channel Setting");
}
