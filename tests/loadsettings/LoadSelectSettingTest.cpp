// The load-selection tree: what it shows, the OK button following the
// boxes, and what OK and Cancel write.
#include "link/LinkFixture.h"

#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadSelectSetting.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

namespace {

using devsim::ipv4;
using linktest::net;

// Two fixed receivers and one portable receiver in slot 1 of a base unit. Registration order gives
// rx1, rx2 and portable the indexes 0, 1 and 2, which the tests use with byReceiverIndex.
class LoadSelectSettingTest : public ::testing::Test {
protected:
    CDataManager data;
    LoadCheckTable checks;
    std::int32_t nextChannelId = 0;
    const std::uint32_t rx1 = net(ipv4(127, 0, 0, 2)), rx2 = net(ipv4(127, 0, 0, 3));
    const std::uint32_t portable = net(ipv4(127, 0, 0, 20)), zq = net(ipv4(127, 0, 0, 9));

    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        for (std::uint32_t a : {rx1, rx2, portable}) {
            data.RegisterReceiver(a, nextChannelId);
            AddDeviceAddress(kAddressReceiver, a);
        }
        std::strcpy(data.Devices().FindReceiver(rx1)->receiverBlock.name, "STAGE L");
        // A portable receiver is tied to its base unit from both sides: this flag on the receiver,
        // and the slot address with its used mark on the base unit below.
        data.Devices().FindReceiver(portable)->housedInBaseUnit = 1;
        std::strcpy(data.Devices().FindReceiver(portable)->receiverBlock.name, "PORTABLE");
        BaseUnitRecord* b = data.Devices().RegisterBaseUnit(zq);
        // Blanks rather than an empty name, so the tree test also covers a name of spaces falling
        // back to the address.
        std::memcpy(b->baseUnitBlock.name, "   ", 3);
        b->slotAddresses[1] = portable;
        b->slotUsed[1] = 1;
        AddDeviceAddress(kAddressBaseUnit, zq);
    }
    void TearDown() override { ClearDeviceAddresses(); }

    // Clicks the check box itself, since a click elsewhere on the row would select without
    // toggling. The item must be visible, so callers show the dialog and expand the tree first.
    static void clickBox(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        // The rectangle is in viewport coordinates, which is why the click below goes to the
        // viewport and not to the tree.
        option.rect = tree->visualItemRect(item);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Lists parents before their children, in the order the tree shows them.
    static std::vector<QTreeWidgetItem*> allItems(QTreeWidget* tree)
    {
        std::vector<QTreeWidgetItem*> out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out.push_back(*it);
        return out;
    }
};

TEST_F(LoadSelectSettingTest, PortableReceiversShowOnlyUnderTheirBaseUnitAndNamesFallBackToTheAddress)
{
    CLoadSelectSetting dialog(data, checks);
    QTreeWidget* tree = dialog.tree();
    // Two fixed receivers and the base unit make three; the portable receiver is registered too
    // but gets no top-level row.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "STAGE L");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "<127.0.0.3>");
    QTreeWidgetItem* base = tree->topLevelItem(2);
    EXPECT_EQ(base->text(0), "<127.0.0.9>");
    ASSERT_EQ(base->childCount(), 1);
    EXPECT_EQ(base->child(0)->text(0), "PORTABLE");
    EXPECT_EQ(base->child(0)->childCount(), 2);
    // A new device starts with everything chosen.
    for (QTreeWidgetItem* item : allItems(tree))
        EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
}

TEST_F(LoadSelectSettingTest, OkFollowsTheBoxesAndWritesTheChoice)
{
    CLoadSelectSetting dialog(data, checks);
    dialog.show();
    QTreeWidget* tree = dialog.tree();
    tree->expandAll();
    QPushButton* ok = dialog.findChild<QPushButton*>("1");
    // Everything starts checked and gets one click, parents first. All boxes can end cleared only
    // if a parent's click leaves its children alone; otherwise a child's own click would check it
    // again.
    for (QTreeWidgetItem* item : allItems(tree))
        clickBox(tree, item);
    for (QTreeWidgetItem* item : allItems(tree))
        ASSERT_EQ(item->checkState(0), Qt::Unchecked) << item->text(0).toStdString();
    // Polled because the button may follow the boxes with a delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ok->isEnabled(); }, 2000));

    // A lone transmitter: CH2 of the second fixed receiver.
    QTreeWidgetItem* lone = tree->topLevelItem(1)->child(1);
    clickBox(tree, lone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 2000));
    EXPECT_EQ(tree->currentItem(), lone);
    // And the portable receiver alone under a cleared base unit.
    clickBox(tree, tree->topLevelItem(2)->child(0));

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto triple = [](const ReceiverLoadChecks& c) { return std::vector<int>{c.receiver, c.ch1, c.ch2}; };
    // The second fixed receiver has only CH2 set, so its triple is 0, 0, 1, both in the list of
    // fixed receivers and under its receiver index 1.
    EXPECT_EQ(triple(checks.receivers[0]), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(triple(checks.receivers[1]), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(triple(checks.byReceiverIndex[1]), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(checks.baseUnits[0].baseUnit, 0);
    // The portable receiver is the base unit's first child in the tree, yet its checks are stored
    // under slot 1, the slot it occupies. The unit's own flag stays 0.
    EXPECT_EQ(triple(checks.baseUnits[0].slotChecks[1]), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(triple(checks.byReceiverIndex[2]), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(int(data.Devices().FindBaseUnit(zq)->loadSelected), 0);
    // The choice is also kept per device address in the data manager, apart from the check table.
    const LoadSelection* s = data.Devices().FindLoadSelection(rx2);
    EXPECT_EQ(std::vector<int>({s->reserved, s->receiverSelected, s->ch1TransmitterSelected, s->ch2TransmitterSelected}),
              (std::vector<int>{0, 0, 0, 1}));

    // The next dialog opens with that choice.
    CLoadSelectSetting again(data, checks);
    EXPECT_EQ(again.tree()->topLevelItem(1)->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(again.tree()->topLevelItem(1)->checkState(0), Qt::Unchecked);
}

TEST_F(LoadSelectSettingTest, CancelWritesNothing)
{
    CLoadSelectSetting dialog(data, checks);
    dialog.tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The table still holds its initial 0 although boxes start checked, so neither opening the
    // dialog nor changing a box writes to it. The stored selection below likewise keeps its 1
    // after the box was cleared.
    EXPECT_EQ(checks.receivers[0].receiver, 0);
    EXPECT_EQ(data.Devices().FindLoadSelection(rx1)->receiverSelected, 1);
}

// With valid settings the name is shown, or NO DATA when it is empty, even at power save 3.
// Without them the name is ignored: power save 2 and 3 give SLEEP, 0 and 1 give NO DATA.
TEST_F(LoadSelectSettingTest, TransmitterLabelFollowsTheSettingsAndPowerSave)
{
    struct Case {
        std::uint8_t valid, powerSave;
        const char* name;
        const char* label;
    } cases[] = {
        {1, 1, "MIC 7", "MIC 7"}, {1, 3, "", "NO DATA"}, {0, 0, "MIC", "NO DATA"}, {0, 1, "MIC", "NO DATA"},
        {0, 2, "MIC", "SLEEP"},   {0, 3, "MIC", "SLEEP"},
    };
    for (const Case& c : cases) {
        ChannelRecord ch;
        ch.transmitterSettings.batteryValid = c.valid;
        ch.transmitterSettings.powerSave = c.powerSave;
        std::memset(ch.transmitterSettings.transmitterName, 0, 16);
        std::strcpy(ch.transmitterSettings.transmitterName, c.name);
        EXPECT_EQ(CLoadSelectSetting::GetTransmitterLabel(ch), c.label) << c.name << int(c.powerSave);
    }
}

// Classes count down from a start value as boxes are chosen: 6 for a fixed receiver and 18 for a
// base unit slot. The first argument picks the kind, 0 for fixed and 2 for a base unit.
TEST(LoadCheckTableTest, SelectionClassesAnswerTheSequencesQuestions)
{
    LoadCheckTable t;
    t.receivers[3] = {1, 0, 0};          // receiver only: class 3
    t.baseUnits[2].baseUnit = 1;
    t.baseUnits[2].slotChecks[1] = {0, 1, 1}; // 18 - 6 - 0 - 1 - 1 = 10
    EXPECT_EQ(GetSelectionClass(t, 0, 3, 0), 3);
    // Receiver 4 was never touched and keeps the full 6, while choosing receiver 3 took 3 off.
    EXPECT_EQ(GetSelectionClass(t, 0, 4, 0), 6);
    EXPECT_EQ(GetSelectionClass(t, 2, 2, 1), 10);
    // Slot 0 has no checks, so only the base unit's 6 comes off: 18 - 6 = 12. Unit 5 has nothing
    // chosen and stays at 18.
    EXPECT_EQ(GetSelectionClass(t, 2, 2, 0), 12);
    EXPECT_EQ(GetSelectionClass(t, 2, 5, 0), 18);
    // Answers are codes, not booleans. For AnyChosen, class 3 gives 0, class 10 gives 1, and the
    // untouched classes 6 and 18 give 2. For PortableTransmitterChosen, slot 1 with both
    // transmitters gives 7 and the empty slot 0 gives 8.
    struct Q {
        int kind, index, question, slot, answer;
    } qs[] = {
        {0, 3, AnyChosen, 0, 0},        {0, 4, AnyChosen, 0, 2},          {2, 2, AnyChosen, 1, 1},
        {2, 5, AnyChosen, 0, 2},        {0, 3, TransmitterChosen, 0, 8},  {0, 4, TransmitterChosen, 0, 7},
        {2, 2, PortableReceiverChosen, 1, 8}, {2, 2, PortableTransmitterChosen, 1, 7},
        {2, 2, PortableTransmitterChosen, 0, 8}, {2, 2, PortableReceiverOnly, 0, 8},
        {2, 5, PortableReceiverChosen, 0, 9},
    };
    for (const Q& q : qs)
        EXPECT_EQ(MatchSelection(t, q.kind, q.index, q.question, q.slot), q.answer)
            << q.kind << " " << q.index << " " << q.question << " " << q.slot;
}

} // namespace
