/*
 * Builds the property list form for different regions, pane widths and lock settings, and checks
 * its captions, column widths, button places and lock state. Where a test needs a certain region,
 * group value or lock setting, it sets the global before makeForm; a later change reaches the form
 * through a button click or a sent message. The visible column groups are bits of one number,
 * compared with the stored copy after clicks. The lock tests answer the password prompt from the
 * fixture and read the result from the model, the button and the cells.
 */
#include "PropertyListFixture.h"

#include <QPushButton>
#include <QTest>

using namespace proptest;

namespace {

// The object name is the control id in decimal. findChild returns null when no child has that
// name, and callers use the result unchecked, so an id passed here must belong to a button of the
// form.
QPushButton* button(QWidget& form, int id) { return form.findChild<QPushButton*>(QString::number(id)); }

} // namespace

TEST_F(PropertyListTest, HeadersAndTipsFollowTheRegion)
{
    makeForm();
    auto* header = grid().model();
    EXPECT_EQ(grid().GetColumnCount(), 48);
    EXPECT_EQ(header->headerData(19, Qt::Horizontal).toString(), QStringLiteral("Rx ANT ATT-a"));
    EXPECT_EQ(grid().header().toolTip(19), QStringLiteral("[Utility] Rx ANT ATT-a"));
    EXPECT_EQ(grid().header().toolTip(1), QStringLiteral("[Utility] Rx IP Address"));
    EXPECT_EQ(grid().header().toolTip(5), QStringLiteral("[ZQ] ZQ ANT ATT-a"));
    EXPECT_EQ(grid().header().toolTip(47), QStringLiteral("[Remote] RF Remote"));
    // Column 0 has no tip at all, while the other tips checked here put a group name in brackets
    // before the caption.
    EXPECT_EQ(grid().header().toolTip(0), QString());
    EXPECT_EQ(grid().GetItemCount(), 82);
    EXPECT_EQ(grid().GetColumnWidth(9), 110);
    EXPECT_TRUE(button(*form, proplist::kIdZqButton)->isVisibleTo(form.get()));
}

TEST_F(PropertyListTest, RegionThreeKeepsPlainCaptions)
{
    // The captions are written into the program's one table in region 1 only;
    // a fresh process in region 3 starts from the plain ones.
    const auto saved = g_propertyListColumns;
    // An earlier form in this process may already have put the "Rx" caption into the shared table,
    // so the plain one is set by hand before the form is built.
    g_propertyListColumns[19].caption = "ANT ATT-a";
    g_location = 3;
    makeForm();
    EXPECT_EQ(grid().model()->headerData(19, Qt::Horizontal).toString(), QStringLiteral("ANT ATT-a"));
    EXPECT_EQ(grid().header().toolTip(19), QStringLiteral("[Utility] ANT ATT-a"));
    // The table outlives the test, so it is put back for later ones. The checks above are EXPECTs,
    // which do not return early, so a mismatch still reaches this line.
    g_propertyListColumns = saved;
}

TEST_F(PropertyListTest, RegionTwoHidesZqWhateverItsBitAndKeepsTheBit)
{
    g_location = 2;
    // 31 has bit 4 set and 15 has it clear; the ZQ button and columns 2 to 13 must be hidden in
    // both cases.
    for (int groups : {31, 15}) {
        g_propertyListColumnGroups = std::uint8_t(groups);
        makeForm();
        EXPECT_FALSE(button(*form, proplist::kIdZqButton)->isVisibleTo(form.get()));
        for (int c = 2; c <= 13; ++c)
            EXPECT_EQ(grid().GetColumnWidth(c), 0) << c;
        EXPECT_EQ(grid().GetColumnWidth(14), 100);
        EXPECT_EQ(storedGroups(), groups);
        // Another group's change writes bit 4 back as it was.
        button(*form, proplist::kIdRemoteButton)->click();
        // The Remote group is bit 3, value 8: 31 becomes 23 and 15 becomes 7, so bit 4 keeps its
        // value although its group cannot be shown here.
        EXPECT_EQ(storedGroups(), groups & ~8);
        EXPECT_EQ(grid().GetColumnWidth(47), 0);
    }
}

TEST_F(PropertyListTest, TransmitterGroupRestoresWidthsAndStoresTheKey)
{
    makeForm();
    // This must come before the widths are recorded, so that showing the group again has to bring
    // back 150 and not a default width.
    grid().SetColumnWidth(36, 150); // a width the operator dragged
    std::vector<int> before;
    for (int c = 35; c <= 46; ++c)
        before.push_back(grid().GetColumnWidth(c));
    QPushButton* tx = button(*form, proplist::kIdTransmitterButton);
    tx->click();
    // Hiding the group clears bit 2: 31 - 4 = 27. The second click sets it again and gives 31.
    EXPECT_EQ(storedGroups(), 27);
    EXPECT_EQ(g_propertyListColumnGroups, 27);
    for (int c = 35; c <= 46; ++c)
        EXPECT_EQ(grid().GetColumnWidth(c), 0) << c;
    tx->click();
    EXPECT_EQ(storedGroups(), 31);
    for (int c = 35; c <= 46; ++c)
        EXPECT_EQ(grid().GetColumnWidth(c), before[std::size_t(c - 35)]) << c;
}

TEST_F(PropertyListTest, LayoutThresholds)
{
    struct Case {
        // The cases sit on both sides of a limit: in region 1, 878 gives layout 0, 877 and 607
        // give 1, and 606 gives 2. Region 2 changes from 0 to 1 between 862 and 861.
        int region, width, layout;
    } cases[] = {{1, 877, 1}, {1, 878, 0}, {1, 607, 1}, {1, 606, 2}, {2, 862, 0}, {2, 861, 1}, {2, 550, 2}};
    for (const Case& c : cases) {
        g_location = c.region;
        makeForm(c.width);
        EXPECT_EQ(form->layoutKind(), c.layout) << c.region << " " << c.width;
    }
    g_location = 1;
    makeForm(878);
    // The grid keeps 7 pixels free at the left, right and bottom: 41 + 452 = 493 in a form 500
    // high. With the buttons on two lines below, the top moves to 72 and the height shrinks to
    // 421, so the bottom stays at 493.
    EXPECT_EQ(grid().geometry(), QRect(7, 41, 878 - 14, 500 - 48));
    EXPECT_EQ(button(*form, proplist::kIdLockButton)->pos(), QPoint(878 - 235, 8));
    makeForm(877);
    EXPECT_EQ(grid().geometry(), QRect(7, 72, 877 - 14, 500 - 79));
    EXPECT_EQ(button(*form, proplist::kIdUtilityButton)->pos(), QPoint(56 + 216, 12));
}

// Below the lower threshold the buttons keep their three lines while they
// fit; a narrower pane (beside the simple main display) wraps the buttons
// that would pass its edge, so each control stands whole inside the form,
// none over another, and the grid below them all.
TEST_F(PropertyListTest, ANarrowFormKeepsEveryControlInside)
{
    const int ids[] = {proplist::kIdZqButton,     proplist::kIdUtilityButton, proplist::kIdReceiverButton,
                       proplist::kIdTransmitterButton, proplist::kIdRemoteButton, proplist::kIdLockButton,
                       proplist::kIdClearIndication};
    struct Case {
        int region, width;
    } cases[] = {{1, 394}, {1, 370}, {1, 300}, {1, 204}, {2, 338}, {2, 300}, {2, 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "region " << c.region << ", " << c.width << " wide");
        g_location = c.region;
        makeForm(c.width);
        std::vector<QRect> taken;
        for (int id : ids) {
            QPushButton* b = button(*form, id);
            // Region 2 hides the ZQ button, whose geometry then says nothing about the layout.
            // isVisibleTo also works when the form itself has not been shown.
            if (!b->isVisibleTo(form.get()))
                continue;
            EXPECT_TRUE(form->rect().adjusted(7, 0, -7, 0).contains(b->geometry())) << b->text().toStdString();
            for (const QRect& other : taken)
                EXPECT_FALSE(other.intersects(b->geometry())) << b->text().toStdString();
            // QRect::bottom() is the last pixel row inside the button, so being less than the
            // grid's top means the two share no row.
            EXPECT_LT(b->geometry().bottom(), grid().geometry().top()) << b->text().toStdString();
            taken.push_back(b->geometry());
        }
    }
    // Where the three lines fit they are as they always were.
    g_location = 1;
    // 394 is the widest region 1 case above, and here the exact places are checked: the grid
    // starts at 96 and is 397 high, ending at 493 again.
    makeForm(394);
    EXPECT_EQ(button(*form, proplist::kIdRemoteButton)->pos(), QPoint(56 + 263, 40));
    EXPECT_EQ(button(*form, proplist::kIdClearIndication)->pos(), QPoint(155, 64));
    EXPECT_EQ(grid().geometry(), QRect(7, 96, 394 - 14, 500 - 103));
}

TEST_F(PropertyListTest, SettingLockOffLeavesTheButtonDisabledAndRulesInCharge)
{
    g_settingLockOn = 0;
    ReceiverRecord& rx = addReceiver(2, kModelDezM07C);
    makeForm();
    bind(rx, 0, 0);
    QPushButton* lock = button(*form, proplist::kIdLockButton);
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_EQ(lock->text(), QStringLiteral("Lock Settings"));
    // With the lock setting off the model counts as unlocked, so each cell's own rule decides
    // whether it can be edited.
    EXPECT_TRUE(form->model().unlocked());
    EXPECT_TRUE(enabled(0, 19));
    EXPECT_FALSE(enabled(0, 1));  // address: never
    EXPECT_FALSE(enabled(0, 32)); // UNBAL: model 3 only
}

TEST_F(PropertyListTest, SettingLockOnStartsLockedAndThePasswordUnlocks)
{
    g_settingLockOn = 1;
    ReceiverRecord& rx = addReceiver(2, kModelDezM07C);
    makeForm();
    bind(rx, 0, 0);
    QPushButton* lock = button(*form, proplist::kIdLockButton);
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock Settings"));
    // Column 19, editable by its own rule, is among these, so the lock overrides the cell rules.
    for (int c = 1; c < 48; ++c)
        EXPECT_FALSE(enabled(0, c)) << c;
    EXPECT_TRUE(form->lockIconLoaded());

    prompt.answer = false; // wrong or cancelled password: still locked
    lock->click();
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_FALSE(form->model().unlocked());

    prompt.answer = true;
    lock->click();
    EXPECT_EQ(prompt.shown, 2);
    EXPECT_TRUE(form->model().unlocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Lock Settings"));
    EXPECT_TRUE(enabled(0, 19));

    lock->click(); // locking asks nothing
    EXPECT_EQ(prompt.shown, 2);
    EXPECT_FALSE(form->model().unlocked());
    EXPECT_FALSE(enabled(0, 19));
}

TEST_F(PropertyListTest, SettingLockMessages)
{
    g_settingLockOn = 0;
    makeForm();
    QPushButton* lock = button(*form, proplist::kIdLockButton);
    g_settingLockOn = 1;
    // The form was built with the setting off; this message makes it take up the new value, which
    // locks it and enables the button.
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_CHANGED);
    EXPECT_FALSE(form->model().unlocked());
    EXPECT_TRUE(lock->isEnabled());
    prompt.answer = true;
    lock->click();
    // The refresh message is tested by whether it locks the list again, so the list has to be
    // unlocked at this point.
    ASSERT_TRUE(form->model().unlocked());

    paneVisible = false; // shown from the View menu while hidden: nothing
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_REFRESH);
    EXPECT_TRUE(form->model().unlocked());
    paneVisible = true;
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_REFRESH);
    EXPECT_FALSE(form->model().unlocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock Settings"));

    g_settingLockOn = 0;
    // Turning the setting off unlocks the list without a click and disables the button.
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_CHANGED);
    EXPECT_TRUE(form->model().unlocked());
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_EQ(lock->text(), QStringLiteral("Lock Settings"));
}
