/*
 * Tests a channel plan display that can be limited to recommended entries, and the dialog that
 * switches it. A DisplayFixture writes a small plan and a target-band table to databases, loads
 * both and connects the setting to the tree and two notice targets. Recommended rows go into
 * RebuildRecommendedSets, and the sets it builds decide what the filters, the frequency text and
 * the tree's lookups let through while the setting is on. The global g_cpaConfig holds the
 * committed channel list, without which switching on is refused, and the display mode. Notices are
 * sent during a call or posted, so posted ones are counted after the event loop has run.
 */
#include "ChpDbFixture.h"

#include "app/OptGpChDisplaySet.h"
#include "model/GpChDisplaySetting.h"
#include "model/CpaConfig.h"
#include "platform/MessageTarget.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace chpfixture;

namespace {

// Takes the place of a window that listens for format changes. Other messages are answered with 0
// and not counted, so the numbers in the tests stand for this notice alone.
struct Pane : QObject, platform::MessageTarget {
    int notices = 0;
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id == WM_CHANNEL_NAME_FORMAT_CHANGED)
            ++notices;
        return 0;
    }
};

// Fills the three fields the sets are made from; the casts cut band and group to 8 bits, so
// arguments have to stay below 256.
CpaFormatRow rec(int band, int group, int channel)
{
    CpaFormatRow r;
    r.bandCode = static_cast<quint8>(band);
    r.groupIndex = static_cast<quint8>(group);
    r.channelIndex = static_cast<qint16>(channel);
    return r;
}

// Destinations 1 (bands 1, 2 in blocks 1, 2) and 2 (band 1 in block 1).
struct DisplayFixture {
    FixtureDb db;
    ChannelPlanTree tree;
    GpChDisplaySetting set;
    // Declared after set because members are constructed in declaration order and the dialog is
    // handed set.
    COptGpChDisplaySet dialog{set};
    Pane status, property;

    DisplayFixture()
    {
        // The configuration is global and outlives a fixture. NoPlanKeepsItOff needs the channel
        // list to be empty here, whatever ran before.
        ResetCpaConfiguration(1);
        // One call describes one whole branch of the tree, with group and channel fixed. The
        // frequency tells the band: band 1 gives 470.0 + 1 = 471.0, which the channel filter is
        // checked against later.
        auto r = [](int code, int bb, int band, int bandIndex) {
            PlanRow p;
            p.simukeName = QStringLiteral("D%1").arg(code);
            p.simukeCode = code;
            p.simukeIndex = code;
            p.bandBlockName = QStringLiteral("BB%1").arg(bb);
            p.bandBlockCode = bb;
            p.bandBlockIndex = bb;
            p.bandName = QStringLiteral("B%1").arg(band);
            p.bandCode = band;
            p.bandIndex = bandIndex;
            p.groupIndex = 1;
            p.groupName = QStringLiteral("01");
            p.channelName = QStringLiteral("01");
            p.frequency = 470.0 + band;
            return p;
        };
        // Destination 2 gets band 1 under block 3, so a recommended band 1 leads to blocks 1 and
        // 3.
        db.createChp(QStringLiteral("chp.mdb"), {r(1, 1, 1, 0), r(1, 2, 2, 0), r(2, 3, 1, 0)});
        platform::DatabaseConnection c;
        c.open(db.path(QStringLiteral("chp.mdb")));
        tree.LoadChannelPlan(c);
        // The rows below bind region, destination, band and band index in this order: {1, 3, 1, 5}
        // is destination 3 for band 1 under index 5.
        db.exec(QStringLiteral("t.mdb"), kCreateTargetBand);
        // Band 1 under index 0 (destinations 2, 1), again under index 5 (3):
        // the first BAND_INDEX wins; band 4 of region 2 is not read.
        for (const QVariantList& v : {QVariantList{1, 2, 1, 0}, QVariantList{1, 1, 1, 0}, QVariantList{1, 7, 9, 1},
                                      QVariantList{1, 3, 1, 5}, QVariantList{2, 1, 4, 0},
                                      QVariantList{1, 8, 2, 3}, QVariantList{1, 9, 6, 2}})
            db.exec(QStringLiteral("t.mdb"), QStringLiteral("INSERT INTO TARGET_BAND VALUES (?,?,?,?,'x',470,0,500,0)"),
                    v);
        set.setChannelPlan(&tree);
        set.setNoticeTargets(status.handle(), property.handle());
        set.LoadTargetBands(db.folder(), QStringLiteral("/t.mdb"), 1);
    }
    // One default entry is enough to count as a committed plan, which SetEnabled(1) requires.
    void commitPlan() { g_cpaConfig.channels.resize(1); }
    // Delivers posted notices to the panes; a sent notice has arrived without it.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

TEST(GpChDisplaySet, TargetBandMapFirstIndexWins)
{
    DisplayFixture f;
    const auto& map = f.set.targetBandMap();
    // The table lists destination 2 before 1, but the result is in ascending order.
    EXPECT_EQ(map.value(1), (std::vector<quint8>{1, 2}));
    EXPECT_EQ(map.value(9), std::vector<quint8>{7});
    EXPECT_EQ(map.value(2), std::vector<quint8>{8});
    EXPECT_EQ(map.value(6), std::vector<quint8>{9});
    EXPECT_FALSE(map.contains(4));
}

// Follows one setting through building, filtering and switching off. The steps build on each
// other, as the notice count runs on from 1 to 2 to 4.
TEST(GpChDisplaySet, SetsFiltersAndNotices)
{
    DisplayFixture f;
    const CpaFormatRow a = rec(1, 1, 0), b = rec(2, 3, 7), c = rec(5, 1, 1);
    f.commitPlan();
    f.set.RebuildRecommendedSets({&a, &b, &c});
    // Counted without settle, which shows that a rebuild sends its notice within the call.
    EXPECT_EQ(f.status.notices, 1);
    EXPECT_EQ(f.property.notices, 1);
    EXPECT_EQ(f.set.bandSet(), (std::set<int>{1, 2, 5}));
    // A group key is band * 1000 + group, a channel key band * 1000000 + group * 10000 + channel
    // index. Band 2, group 3, channel 7 gives 2003 and 2030007.
    EXPECT_EQ(f.set.groupSet(), (std::set<int>{1001, 2003, 5001}));
    EXPECT_EQ(f.set.channelSet(), (std::set<int>{1010000, 2030007, 5010001}));
    // Band 1 -> destinations 1, 2 with blocks 1 and 3; band 2 -> destination
    // 8, carried by no region: the first region's band map gives block 2.
    // Band 5 is not a target band: no destination, no block.
    EXPECT_EQ(f.set.destinationSet(), (std::set<int>{1, 2, 8}));
    EXPECT_EQ(f.set.bandBlockSet(), (std::set<int>{1, 2, 3}));

    // The same list again: nothing, no notice.
    f.set.RebuildRecommendedSets({&a, &b, &c});
    EXPECT_EQ(f.status.notices, 1);

    // Off: everything passes, no parentheses.
    ChannelPlanChannel ch;
    // In band 1, group 1 this index makes key 1010004, which is not in the channel set, so the
    // text gets parentheses once the setting is on.
    ch.channelIndex = 4;
    ch.frequency = 470.025f;
    // 9, 9, 9 is in none of the sets and passes just because the setting is off.
    EXPECT_TRUE(f.set.IsRecommendedChannel(9, 9, 9));
    EXPECT_EQ(f.set.FormatFrequency(ch, 1, 1), QStringLiteral("470.025MHz"));
    EXPECT_EQ(f.set.FilterBands(f.tree.regions[0].bandBlocks[0].bands).size(), 1u);

    f.set.SetEnabled(1);
    // The mode in the configuration follows the switch: 2 while on, 1 while off.
    EXPECT_EQ(g_cpaConfig.displayMode, 2);
    f.settle();
    EXPECT_EQ(f.status.notices, 2); // posted
    EXPECT_EQ(f.set.FormatFrequency(ch, 1, 1), QStringLiteral("(470.025MHz)"));
    // Index 0 makes key 1010000, which is recommended, so the parentheses go away.
    ch.channelIndex = 0;
    EXPECT_EQ(f.set.FormatFrequency(ch, 1, 1), QStringLiteral("470.025MHz"));
    // The table has destination 3 for band 1 under index 5, which lost to index 0.
    EXPECT_FALSE(f.set.IsRecommendedDestination(3));
    EXPECT_TRUE(f.set.IsRecommendedBandBlock(3));

    const auto blocks = f.set.FilterBandBlocks(f.tree.regions[0].bandBlocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].code, 2);
    const auto groups = f.set.FilterGroups(f.tree.regions[0].bandBlocks[0].bands[0].groups, 1);
    ASSERT_EQ(groups.size(), 1u);
    // The second argument is the band the group key is made with: the same group passes as 1001
    // but not as 2001.
    EXPECT_TRUE(f.set.FilterGroups(f.tree.regions[0].bandBlocks[0].bands[0].groups, 2).empty());
    const auto channels = f.set.FilterChannels(f.tree.regions[0].bandBlocks[0].bands[0].groups[0].channels, 1, 1);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_FLOAT_EQ(channels[0].frequency, 471.0f);

    // The tree's lookups follow the setting.
    f.tree.SetRecommendation(&f.set);
    EXPECT_EQ(f.tree.GetBandCodeFiltered(1, 0, 0), 1);

    // The list becoming empty switches off (posted) and rebuilds (sent).
    f.set.RebuildRecommendedSets({});
    EXPECT_EQ(f.set.enabled(), 0);
    EXPECT_EQ(g_cpaConfig.displayMode, 1);
    EXPECT_TRUE(f.set.bandSet().empty());
    f.settle();
    // One notice posted by switching off and one sent by the rebuild raise the count from 2 to 4.
    EXPECT_EQ(f.status.notices, 4);
}

// A refused switch is silent: state, mode and notice count stay as they were, even after posted
// messages are delivered.
TEST(GpChDisplaySet, NoPlanKeepsItOff)
{
    DisplayFixture f;
    f.set.SetEnabled(1);
    EXPECT_EQ(f.set.enabled(), 0);
    EXPECT_EQ(g_cpaConfig.displayMode, 1);
    f.settle();
    EXPECT_EQ(f.status.notices, 0);

    // The dialog without a plan: only OK and Cancel usable; OK leaves it off.
    int answered = 0;
    // Answers the modal dialog in place of a user. The counter is checked afterwards because the
    // expectations in here would go unnoticed if no dialog opened.
    platform::ModalSeam::Script script([&](QDialog& d) {
        ++answered;
        // Controls are found by object name. 1974 is the choice that switches on, 1973 the one
        // that is checked while the setting is off.
        EXPECT_FALSE(d.findChild<QRadioButton*>(QStringLiteral("1974"))->isEnabled());
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("1971"))->isEnabled());
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("1973"))->isChecked());
        d.accept();
        return d.result();
    });
    f.dialog.runDialog();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(f.set.enabled(), 0);
}

TEST(GpChDisplaySet, DialogSwitchesOn)
{
    DisplayFixture f;
    f.commitPlan();
    platform::ModalSeam::Script script([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("GP/CH display setting"));
        EXPECT_EQ(d.size(), QSize(518, 197));
        d.findChild<QRadioButton*>(QStringLiteral("1974"))->setChecked(true);
        // The choice takes effect through this button, which ends the dialog as accepted.
        d.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return d.result();
    });
    EXPECT_EQ(f.dialog.runDialog(), QDialog::Accepted);
    EXPECT_EQ(f.set.enabled(), 1);
    EXPECT_EQ(g_cpaConfig.displayMode, 2);
    // Mode 2 and the committed channel would otherwise stay in the global configuration for tests
    // that do not use DisplayFixture.
    ResetCpaConfiguration(1);
}
