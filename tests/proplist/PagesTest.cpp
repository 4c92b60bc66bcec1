// The list follows the status viewer's pages, mirrors the other panes'
// selection and clears the marks of settings that were not applied.
#include "PropertyListFixture.h"

#include "common/Screenshot.h"
#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "proplist/PropertyListMessages.h"
#include "status/QKBBaseForm.h"
#include "status/StatusViewForm.h"
#include "status/StatusMessages.h"

#include <QFontMetrics>
#include <QTest>
#include <QLabel>
#include <QScrollBar>

#include <cstring>

using namespace proptest;

namespace {

// Adds three status pages to the fixture, so the list can be driven by the messages the status
// viewer and the other panes send. The form finds the pages through the raw pointers in pages,
// while pageForms owns them.
class PagesTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        statusContext.frame = &frame;
        statusContext.pages = &pages;
        for (int i = 0; i < 3; ++i) {
            pageForms.push_back(std::make_unique<CQKBBaseForm>(statusContext, i));
            pages.pages.push_back(pageForms.back().get());
        }
    }
    void TearDown() override
    {
        // The form goes before the pages it reads, and the raw pointers are cleared before the
        // objects they point to are destroyed.
        form.reset();
        pages.pages.clear();
        pageForms.clear();
        PropertyListTest::TearDown();
    }
    void select(int page)
    {
        platform::sendMessage(form->handle(), WM_STATUS_PAGE_SELECTED, platform::WParam(page), 0);
    }
    void sync(int code, int row)
    {
        platform::sendMessage(form->handle(), xlist::WM_SELECTION_SYNC, platform::WParam(code), row);
    }
    StatusContext statusContext;
    std::vector<std::unique_ptr<CQKBBaseForm>> pageForms;
};

} // namespace

TEST_F(PagesTest, SelectedPageListsItsChannelsAtTheirRows)
{
    ReceiverRecord& a = addReceiver(2, kModelDezM07C);
    ReceiverRecord& b = addReceiver(3, kModelDezM07C);
    // pageRows holds the channel's row on each page, and -1 means it is not on that page. All
    // entries are cleared first, so just the places set below count.
    for (ChannelRecord* ch : {&channel(a, 0), &channel(a, 1), &channel(b, 0), &channel(b, 1)})
        std::fill(std::begin(ch->pageRows), std::end(ch->pageRows), -1);
    channel(a, 0).pageRows[0] = 0;
    channel(a, 1).pageRows[0] = 1;
    channel(b, 0).pageRows[0] = 2;
    channel(b, 1).pageRows[0] = 3;
    channel(a, 1).pageRows[1] = 7;
    channel(b, 1).pageRows[1] = 0;
    makeForm();
    select(0);
    for (int r = 0; r < 4; ++r)
        EXPECT_NE(form->GetRowRecord(r), nullptr) << r;

    select(1);
    // On page 1 the channels change places: the second channel of a goes to row 7 and that of b to
    // row 0. Every other row must be empty, including those page 0 had filled.
    EXPECT_EQ(form->model().pageIndex(), 1);
    for (int r = 0; r < kPropertyListRowCount; ++r) {
        const ChannelRecord* expected = r == 7 ? &channel(a, 1) : r == 0 ? &channel(b, 1) : nullptr;
        EXPECT_EQ(form->GetRowRecord(r), expected) << r;
    }
    // Column 0 numbers the rows of the "All tuners" page.
    EXPECT_EQ(text(7, 0), QStringLiteral("2"));
    EXPECT_EQ(text(1, 1), QString());

    // Every pane is told to drop its selection first.
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front().code, kSelClear);

    // No channel has a place on page 2. The rows stay in the list but lose their records and
    // texts, and redrawing must be on again once the page is filled.
    select(2);
    for (int r = 0; r < kPropertyListRowCount; ++r) {
        EXPECT_EQ(form->GetRowRecord(r), nullptr) << r;
        EXPECT_EQ(text(r, 1), QString()) << r;
    }
    EXPECT_EQ(grid().GetItemCount(), kPropertyListRowCount);
    EXPECT_TRUE(grid().updatesEnabled());
}

TEST_F(PagesTest, GaveUpStateBindsNothing)
{
    ReceiverRecord& a = addReceiver(2, kModelDezM07C);
    channel(a, 0).pageRows[0] = 0;
    makeForm();
    // The channel has a place on the page, so it is this flag that keeps the row empty. The flag
    // is reset before the check, so that a failure cannot carry it into other tests.
    g_deviceProcedureGaveUp = 1;
    select(0);
    g_deviceProcedureGaveUp = 0;
    EXPECT_EQ(form->GetRowRecord(0), nullptr);
}

TEST_F(PagesTest, LongPageNameIsCutAndItsToolTipIsWhole)
{
    makeForm();
    const QString name = QStringLiteral("W&WWWWWWWWWWWWWWWWWWWWWWWWWWWW"); // 30 characters
    pageForms[1]->SetPageName(name);
    select(1);
    const QLabel* label = form->findChild<QLabel*>(QString::number(proplist::kIdPageName));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(form->pageView().pageLabelText().endsWith(QStringLiteral("...")));
    // Measured with the label's own font, so the limit of 140 pixels holds whatever font the
    // machine supplies.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(form->pageView().pageLabelText()), 140);
    // The tool tip holds the uncut name, but without its ampersand.
    EXPECT_EQ(form->pageView().pageLabelToolTip(), QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));

    pageForms[2]->SetPageName(QStringLiteral("Drums"));
    // Page 1 is still selected when page 2 is renamed. The message does more than update a name:
    // the list moves to page 2.
    platform::sendMessage(form->handle(), WM_STATUS_PAGE_RENAMED, 2, 0);
    EXPECT_EQ(form->pageView().pageLabelText(), QStringLiteral("Drums"));
    EXPECT_EQ(form->model().pageIndex(), 2);
}

TEST_F(PagesTest, RebuildForTheExportFreezesTheRedrawAndListsEveryChannel)
{
    ReceiverRecord& a = addReceiver(2, kModelDezM07C);
    channel(a, 0).pageRows[0] = 4;
    channel(a, 1).pageRows[0] = 5;
    makeForm();
    // Sets the index in the model without filling the list, so the return to page 0 below can only
    // come from the rebuild.
    form->model().setPageIndex(1);
    platform::sendMessage(form->handle(), WM_REBUILD_PROPERTY_LIST, 0, 0);
    EXPECT_TRUE(form->model().redrawFrozen());
    EXPECT_FALSE(grid().updatesEnabled());
    EXPECT_EQ(form->model().pageIndex(), 0);
    EXPECT_EQ(form->GetRowRecord(4), &channel(a, 0));
    EXPECT_EQ(form->GetRowRecord(5), &channel(a, 1));
    // Nothing turns it back on.
    select(0);
    // An ordinary page change leaves redrawing on, but after the rebuild it must not lift the
    // freeze.
    EXPECT_FALSE(grid().updatesEnabled());
}

TEST_F(PagesTest, SelectionNoticesAndRemovedRows)
{
    ReceiverRecord& a = addReceiver(2, kModelDezM07C);
    makeForm();
    // The rows are bound directly, because selecting a page announces a cleared selection and
    // announced has to stay empty until the click below.
    bind(a, 0, 0);
    bind(a, 1, 1);

    sync(kSelSelect, 1);
    EXPECT_TRUE(grid().IsRowSelected(1));
    sync(kSelDeselect, 0); // not selected: nothing changes
    EXPECT_TRUE(grid().IsRowSelected(1));
    EXPECT_EQ(grid().selection().GetAnchorRow(), 1);
    // Extends the selection to row 0 from the anchor at row 1.
    sync(kSelRangeStep, 0);
    EXPECT_TRUE(grid().IsRowSelected(0));
    sync(kSelDeselect, 1);
    EXPECT_FALSE(grid().IsRowSelected(1));
    // Deselecting the anchor row also drops the anchor, although row 0 was still selected just
    // before.
    EXPECT_EQ(grid().selection().GetAnchorRow(), -1);
    sync(kSelClear, 0);
    EXPECT_EQ(grid().GetSelectedCount(), 0);
    // An unknown code and a row beyond the 82 in the list must both be ignored.
    sync(99, 0);
    sync(kSelSelect, 500);
    // Row 81 is the last one, so the list has to scroll, and scrolling must not select anything.
    sync(kSelScroll, 81);
    EXPECT_GT(grid().verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid().GetSelectedCount(), 0);
    EXPECT_TRUE(announced.empty()) << "rows selected on another pane's behalf are not reported back";

    // A row the operator clicks is announced by its channel: the press (queued),
    // then the row's new state.
    grid().scrollToTop();
    // The list is back at the top after the jump to row 81, so row 1 is in view and its rectangle
    // can be clicked.
    QRect rect;
    grid().GetCellRect(1, 1, &rect);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rect.center());
    // Looks for a notice that matches in all four fields. It finds it anywhere in the list, so the
    // order of the two notices is not checked.
    const auto has = [&](int code, std::int32_t id, bool queued) {
        return std::any_of(announced.begin(), announced.end(), [&](const SelectionNotice& n) {
            return n.from == SelectionNotice::From::PropertyList && n.code == code && n.channelId == id
                   && n.queued == queued;
        });
    };
    EXPECT_TRUE(has(xlist::kSyncPressed, channel(a, 1).id, true));
    EXPECT_TRUE(has(xlist::kSyncRowSelected, channel(a, 1).id, false));
    // Closes an editor the click may have opened before the row under it is emptied.
    grid().CloseInPlaceControls();

    platform::sendMessage(form->handle(), linkmsg::WM_UNREGISTER_LISTENER, 1, 0);
    EXPECT_EQ(form->GetRowRecord(1), nullptr);
    EXPECT_EQ(text(1, 0), QString());
    EXPECT_EQ(text(1, 1), QString());
    // A later refresh for the channel does not bring the row back.
    platform::sendMessage(form->handle(), WM_REFRESH_CHANNEL, platform::WParam(channel(a, 1).id), 0);
    EXPECT_EQ(form->GetRowRecord(1), nullptr);
    // Binding the channel anew is what fills the row again.
    bind(a, 1, 1);
    EXPECT_EQ(form->GetRowRecord(1), &channel(a, 1));
}

TEST_F(PagesTest, ClearIndicationOnlyWhileUnlocked)
{
    ReceiverRecord& a = addReceiver(2, kModelDezM07C);
    BaseUnitRecord& bu = addBaseUnit(9, 3);
    AddDeviceAddress(kAddressReceiver, a.address);
    // The address is added only when no base unit is listed, so a set-up that has already entered
    // one does not get a second entry.
    if (GetDeviceAddressCount(kAddressBaseUnit) == 0)
        AddDeviceAddress(kAddressBaseUnit, bu.address);
    makeForm();
    bind(a, 0, 0);
    // Marks one enabled and one disabled cell as failed and sets the compare marks of both
    // devices. It runs again before the second clearing, so that attempt starts from fresh marks
    // whatever the lock messages did to the cells.
    const auto mark = [&] {
        grid().SetCellColors(0, 29, xlist::kFailedText, xlist::kFailedBack);
        grid().SetCellColors(0, 28, xlist::kFailedText, xlist::kFailedBack); // a disabled cell
        std::memset(a.compareMarks, 1, 13);
        bu.compareMarks = 0x0101;
    };
    mark();
    ASSERT_TRUE(grid().GetCell(0, 29)->failed);

    g_settingLockOn = 1;
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_CHANGED, 0, 0);
    ASSERT_FALSE(form->model().unlocked());
    // While locked, the call must leave both the cell marks and the receiver's compare marks
    // alone.
    form->pageView().OnClearIndication();
    EXPECT_TRUE(grid().GetCell(0, 29)->failed);
    EXPECT_EQ(a.compareMarks[0], 1);

    g_settingLockOn = 0;
    platform::sendMessage(form->handle(), WM_SETTING_LOCK_CHANGED, 0, 0);
    mark();
    const QString before = text(0, 29);
    form->pageView().OnClearIndication();
    // Clearing gives each cell the colours of its own state: column 29 gets the enabled pair and
    // column 28 the disabled pair. The text must not change.
    const XListCellData* on = grid().GetCell(0, 29);
    EXPECT_FALSE(on->failed);
    EXPECT_EQ(on->textColor, xlist::kEnabledText);
    EXPECT_EQ(on->backColor, xlist::kEnabledBack);
    const XListCellData* off = grid().GetCell(0, 28);
    EXPECT_FALSE(off->failed);
    EXPECT_EQ(off->textColor, xlist::kDisabledText);
    EXPECT_EQ(off->backColor, xlist::kDisabledBack);
    EXPECT_EQ(text(0, 29), before);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(a.compareMarks[i], 0) << i;
    EXPECT_EQ(int(bu.compareMarks), 0);
}

// Column 0 by the display setting: the row number, and with labels seven
// blanks and the channel's own label (not its receiver's name).
TEST_F(PagesTest, ColumnZeroShowsTheNumberAndTheChannelLabel)
{
    ReceiverRecord& rx = addReceiver(2, kModelDezM07C);
    // The receiver gets a name of its own, so a column that took its text from there would show
    // "Stage" and fail.
    std::strncpy(rx.receiverBlock.name, "Stage", sizeof rx.receiverBlock.name);
    ChannelRecord& ch = channel(rx, 0);
    // The label lies 6 bytes into the channel's raw block. strncpy fills the rest of the 16 bytes
    // with zeros, so nothing old remains behind the text.
    std::strncpy(reinterpret_cast<char*>(ch.fileBlock) + 6, "Vocal 1", 16);
    makeForm();
    bind(rx, 0, 4);
    const struct {
        int bits;
        QString text;
    } cases[] = {
        {3, QStringLiteral("5       Vocal 1")},
        {2, QStringLiteral("5       Vocal 1")},
        {1, QStringLiteral("5")},
        {0, QStringLiteral("5")},
    };
    for (const auto& c : cases) {
        platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, c.bits);
        EXPECT_EQ(text(4, 0), c.text) << c.bits;
    }
    // The last case left the label off, so it is turned on again for the picture.
    platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 3);
    saveScreenshot(*form, QStringLiteral("proplist-column0-label"));
}
