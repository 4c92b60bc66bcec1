// Group control: what each button and popup entry asks of the property list,
// and the setting lock's hold on the buttons.
#include "ShellFixture.h"

#include "app/FrameGroupControl.h"
#include "app/ProgramPaneFactory.h"
#include "app/StatusViewerWindow.h"
#include "config/Config.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

namespace {

// Needs no frame or fixture: the ids are looked up through free functions.
TEST(GroupControlEntries, CommandsNameColumnValueAndLabel)
{
    struct Case {
        int id;
        int column, value;
        const char* label;
    };
    // Value alone does not identify an entry. 39023, 39024 and 39025 all give column 40 and value
    // 0, and only the labels P3ATT, M3ATT and 0dB tell them apart, so all three parts are
    // compared.
    const Case cases[] = {
        {1875, 34, 0, "MUTING"},   {1876, 34, 0, "UNMUTING"}, {1622, 43, 0, ""},
        {39064, 37, 0, "SLEEP"},   {39067, 38, 0, "High 50mW"}, {39020, 39, 0, "LINE"},
        {39023, 40, 0, "P3ATT"},   {39024, 40, 0, "M3ATT"},    {39025, 40, 0, "0dB"},
        {39041, 40, 48, "48dB"},   {39048, 41, 0, "OFF"},      {39049, 41, 4, "20Hz"},
        {39062, 41, 18, "90Hz"},   {39069, 41, 44, "220Hz"},   {39045, 44, 0, "1kHz"},
        {39047, 45, 0, "LOCK"},    {39043, 42, 0, "ON"},
    };
    for (const Case& c : cases) {
        const GroupControlEntry e = GroupControlEntryOf(c.id);
        EXPECT_EQ(e.column, c.column) << c.id;
        EXPECT_EQ(e.value, c.value) << c.id;
        EXPECT_EQ(e.label, QString::fromLatin1(c.label)) << c.id;
    }
    // 1889 is the id of a button, not of an entry, and the lookup answers it with column -1.
    EXPECT_EQ(GroupControlEntryOf(1889).column, -1);

    // The LCF menu lists the steps in frequency order, 90 Hz between 80 and 100.
    std::unique_ptr<QMenu> lcf{MakeGroupControlMenu(1893)};
    ASSERT_TRUE(lcf);
    QStringList texts;
    for (QAction* a : lcf->actions())
        texts << a->text();
    // mid(7, 3) takes indexes 7 to 9, which puts 90Hz at index 8, the action whose id is read
    // next.
    EXPECT_EQ(texts.mid(7, 3), (QStringList{"80Hz", "90Hz", "100Hz"}));
    EXPECT_EQ(lcf->actions()[8]->data().toInt(), 39062);
    // 1622 is an entry itself, with column 43 in the table above, so it has no menu to open.
    EXPECT_EQ(MakeGroupControlMenu(1622), nullptr);
}

// The empty subclass gives these tests their own suite name while keeping the shell fixture.
class GroupControlTest : public ShellTest {};

TEST_F(GroupControlTest, TheSettingLockDisablesEveryButtonButClearAfPeakHold)
{
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    auto* viewer = dynamic_cast<StatusViewerWindow*>(f.GetStatusViewer());
    ASSERT_NE(viewer, nullptr);
    // The flag is set before the message goes out, because the buttons are checked straight after
    // the send, with no wait.
    g_settingLockOn = 1;
    platform::sendMessage(viewer->handle(), WM_UPDATE_GROUP_CONTROL_STATE, 0, 0);
    for (int id : {1889, 1890, 1891, 1892, 1893, 1894, 1622, 1895, 1897, 1875, 1876}) {
        // Each button's object name is its id in decimal, so 1889 is found as "1889".
        auto* b = viewer->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->isEnabled()) << id;
    }
    EXPECT_TRUE(viewer->findChild<QAbstractButton*>(QStringLiteral("1620"))->isEnabled());
    g_settingLockOn = 0;
    platform::sendMessage(viewer->handle(), WM_UPDATE_GROUP_CONTROL_STATE, 0, 0);
    EXPECT_TRUE(viewer->findChild<QAbstractButton*>(QStringLiteral("1875"))->isEnabled());
}

} // namespace
