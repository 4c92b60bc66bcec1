// The status viewer's pages and tabs: adding, naming, renaming and deleting
// pages, the tab menu, the page count message, and the layout figures.
#include "StatusViewFixture.h"

#include "controls/ThemeButton.h"
#include "status/NewPageName.h"
#include "model/StatusPageCount.h"
#include "status/StatusRowLayout.h"
#include "status/StatusViewLayout.h"

#include <QTabBar>

using namespace statustest;

namespace {
// Compared as a whole string against both refusals below, the add call's and the count message's,
// so a change to the wording in the viewer must be made here too.
const QString kLimitText = QStringLiteral("Can not add a new page since exceed maximum page limitation.");
} // namespace

TEST_F(StatusViewTest, SevenPagesThenThePlusTab)
{
    // The page count includes "All tuners" at index 0, so seven pages give eight tabs and the "+"
    // tab sits at index 7.
    EXPECT_EQ(tabTexts(), QStringList({"All tuners", "Page-1", "Page-2", "Page-3", "Page-4", "Page-5", "Page-6", "+"}));
    EXPECT_EQ(g_statusPageCount, 7);
    EXPECT_EQ(viewer->GetVisiblePageIndex(), 0);
    EXPECT_TRUE(viewer->IsAllTunersPageVisible());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(viewPage(i).pageIndex(), i);
    // The "+" tab has no page behind it. FindPage is called directly because the fixture's
    // viewPage dereferences the result.
    EXPECT_EQ(viewer->FindPage(7), nullptr);
    EXPECT_TRUE(viewer->hasTimer(CStatusViewForm::kTimerBlink500));
    EXPECT_TRUE(viewer->hasTimer(CStatusViewForm::kTimerBlink1000));
}

TEST_F(StatusViewTest, ChoosingATabShowsItsPageAndTellsThePanes)
{
    tabs().setCurrentIndex(3);
    EXPECT_EQ(viewer->GetVisiblePageIndex(), 3);
    EXPECT_FALSE(viewPage(0).isVisible());
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(propertyList.window.count(WM_STATUS_PAGE_SELECTED), 1);
    EXPECT_EQ(propertyList.window.of(WM_STATUS_PAGE_SELECTED)[0].wParam, 3u);
    EXPECT_EQ(deviceList.resends, 1);
}

TEST_F(StatusViewTest, ThePlusTabAsksForANameAndCancelKeepsThePreviousTab)
{
    // Starting from tab 2 instead of tab 0 tells a return to the previous tab apart from a fall
    // back to the first one.
    tabs().setCurrentIndex(2);
    {
        // With no names to type, the answerer rejects the dialog without clicking OK. The block
        // ends this script before the next one is created.
        platform::ModalSeam::Script script(typeNames({}));
        tabs().setCurrentIndex(7);
        EXPECT_EQ(script.dialogCount(), 1);
    }
    EXPECT_EQ(tabs().currentIndex(), 2);
    EXPECT_EQ(viewer->GetVisiblePageIndex(), 2);
    EXPECT_EQ(g_statusPageCount, 7);
    EXPECT_EQ(tabs().count(), 8);

    platform::ModalSeam::Script script(typeNames({"Stage"}));
    tabs().setCurrentIndex(7);
    // The new page goes in before the "+" tab, which moves from index 7 to 8. mid(6) skips the
    // first six tabs, which stay as they were.
    EXPECT_EQ(tabTexts().mid(6), QStringList({"Page-6", "Stage", "+"}));
    EXPECT_EQ(g_statusPageCount, 8);
    EXPECT_EQ(viewer->GetVisiblePageIndex(), 7);
    EXPECT_EQ(viewPage(7).GetRow(0)->pageIndex(), 7);
    EXPECT_EQ(pagesStandIn.simpleStatusViewer.count(WM_SSV_PAGE_COMMAND), 0) << "the viewer's own partner is told";
    EXPECT_EQ(shell.simpleStatusViewer.of(WM_SSV_PAGE_COMMAND).back().wParam, platform::WParam(kSsvPageAdded));
}

TEST_F(StatusViewTest, TheEighteenthPageIsRefused)
{
    platform::ModalSeam::Script script(typeNames({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(viewer->AddPage(), 0);
    // 7 pages at the start plus 10 added make 17; the "+" tab brings the tab count to 18.
    EXPECT_EQ(g_statusPageCount, 17);
    EXPECT_EQ(viewer->AddPage(), -1);
    EXPECT_EQ(g_statusPageCount, 17);
    EXPECT_EQ(tabs().count(), 18);
    ASSERT_FALSE(script.messages().empty());
    // The list also holds the duplicate-name messages from the loop above, so the limit text is
    // looked for in the last entry.
    EXPECT_EQ(script.messages().back().text, kLimitText);
    EXPECT_EQ(script.messages().back().caption, QStringLiteral("Status Viewer"));

    // Setting the count above 17 is refused the same way and changes nothing.
    EXPECT_EQ(platform::sendMessage(viewer->handle(), WM_ADD_STATUS_PAGE, 18), -1);
    EXPECT_EQ(script.messages().back().text, kLimitText);
    EXPECT_EQ(viewer->pageCount(), 17);
}

TEST_F(StatusViewTest, EmptyAndDuplicateNamesAreRefusedAndTheDialogStaysOpen)
{
    // One dialog receives all three names: the first two are refused while it stays open, and
    // "A&B" closes it.
    platform::ModalSeam::Script script(typeNames({"", "Page-3", "A&B"}));
    ASSERT_EQ(viewer->AddPage(), 0);
    // Exactly two messages also shows that the third name raised none.
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("The input page name is null."));
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("The input page name exist. Please input another name."));
    for (const auto& m : script.messages())
        EXPECT_EQ(m.caption, QStringLiteral("Page name"));
    // Stored with the "&" doubled, so the tab shows A&B.
    EXPECT_EQ(viewer->GetPageName(7), QStringLiteral("A&&B"));
    // In Qt tab text a single "&" marks the next character as a shortcut and is not drawn; "&&"
    // draws one "&". tabText returns the stored form, not the drawn one.
    EXPECT_EQ(tabs().tabText(7), QStringLiteral("A&&B"));
}

TEST_F(StatusViewTest, RenamingOffersTheNameAsTypedAndRefusesItAsExisting)
{
    {
        // Page 7 gets a name with an "&" in it. The rename below acts on this page without any tab
        // being chosen in between.
        platform::ModalSeam::Script script(typeNames({"A&B"}));
        ASSERT_EQ(viewer->AddPage(), 0);
    }
    QString offered;
    std::vector<QString> refusals;
    // The lambda is entered again while it runs: clicking OK on a refused name opens a message
    // box, which the same script answers before click returns. Message boxes are told apart by
    // their dezText property. It captures the locals by reference, so they are declared before the
    // script and outlive it.
    platform::ModalSeam::Script script([&](QDialog& d) -> int {
        if (d.property("dezText").isValid()) {
            refusals.push_back(d.property("dezText").toString());
            return 1;
        }
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("1555"));
        // Read before anything is typed, to catch what the dialog itself filled in: the name with
        // its "&&" turned back into "&".
        offered = edit->text();
        // The search for existing names includes the page's own, so even an unchanged name counts
        // as a duplicate.
        d.findChild<QPushButton*>(QStringLiteral("1"))->click();   // unchanged: refused
        edit->setText(QStringLiteral("Drums & Bass"));
        d.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return d.result();
    });
    viewer->OnTabMenuCommand(kCmdRenamePage);
    EXPECT_EQ(offered, QStringLiteral("A&B"));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], QStringLiteral("The input page name exist. Please input another name."));
    EXPECT_EQ(viewer->GetPageName(7), QStringLiteral("Drums && Bass"));
    EXPECT_EQ(tabs().tabText(7), QStringLiteral("Drums && Bass"));
    EXPECT_EQ(propertyList.window.of(WM_STATUS_PAGE_RENAMED).back().wParam, 7u);
}

TEST_F(StatusViewTest, DeletingPageThreeRenumbersTheLaterPagesAndTheirChannelsKeepTheirRows)
{
    ReceiverRecord& a = addReceiver(rxAddress(1));
    ReceiverRecord& b = addReceiver(rxAddress(2));
    // Page 3 holds a's CH1; page 4 holds b's two channels on rows 5 and 9.
    bind(*viewPage(3).GetRow(0), rxAddress(1), a.channelIds[0]);
    // These positions trace the renumbering: the first channel of b is on page 4 row 5 and page 6
    // row 2, the second on page 4 row 9. After page 3 goes, they must be found under pages 3 and 5
    // with the same rows.
    bind(*viewPage(4).GetRow(5), rxAddress(2), b.channelIds[0]);
    bind(*viewPage(4).GetRow(9), rxAddress(2), b.channelIds[1]);
    bind(*viewPage(6).GetRow(2), rxAddress(2), b.channelIds[0]);
    // Taken before the deletion, so the later address comparison proves that the page object
    // itself moved to index 3 and was not rebuilt there.
    CQKBBaseForm* oldPage4 = &viewPage(4);

    // The menu command deletes the page being shown, so page 3 has to be chosen first.
    tabs().setCurrentIndex(3);
    platform::ModalSeam::Script script([](QDialog&) { return 1; }); // "Yes"
    viewer->OnTabMenuCommand(kCmdDeletePage);

    EXPECT_EQ(g_statusPageCount, 6);
    // The indexes close up but the names stay: "Page-4" is now at index 3.
    EXPECT_EQ(tabTexts(), QStringList({"All tuners", "Page-1", "Page-2", "Page-4", "Page-5", "Page-6", "+"}));
    EXPECT_EQ(&viewPage(3), oldPage4);
    EXPECT_EQ(viewPage(3).GetRow(5)->pageIndex(), 3);
    // pageRows is indexed by page and holds the row, or -1 for none. Entry 4 (row 5) moves to 3,
    // entry 6 (row 2) moves to 5, and the vacated entry 6 becomes -1.
    EXPECT_EQ(channel(b.channelIds[0]).pageRows[3], 5);
    EXPECT_EQ(channel(b.channelIds[1]).pageRows[3], 9);
    EXPECT_EQ(channel(b.channelIds[0]).pageRows[5], 2);
    EXPECT_EQ(channel(b.channelIds[0]).pageRows[6], -1);
    // The channel of a was on the deleted page alone; its entry 3 is overwritten by the -1 that
    // stood in entry 4.
    EXPECT_EQ(channel(a.channelIds[0]).pageRows[3], -1);
    EXPECT_EQ(viewPage(3).FindRowByChannel(b.channelIds[1]), viewPage(3).GetRow(9));
    EXPECT_EQ(viewer->GetVisiblePageIndex(), 0);
    EXPECT_EQ(tabs().currentIndex(), 0);
    const auto deleted = shell.simpleStatusViewer.of(WM_SSV_PAGE_COMMAND);
    // Guards the size() - 2 index below. The order matters: the deletion with its page index comes
    // first, then the second command as the last one.
    ASSERT_GE(deleted.size(), 2u);
    EXPECT_EQ(deleted[deleted.size() - 2].wParam, platform::WParam(kSsvPageDeleted));
    EXPECT_EQ(deleted[deleted.size() - 2].lParam, 3);
    EXPECT_EQ(deleted.back().wParam, platform::WParam(kSsvPageDeleteAsked));
}

TEST_F(StatusViewTest, DeletingWithSeventeenPagesWritesNothingPastTheLastRowPosition)
{
    ReceiverRecord& a = addReceiver(rxAddress(1));
    ASSERT_EQ(viewer->SetPageCount(17), 0);
    EXPECT_EQ(tabs().count(), 18);
    ChannelRecord& ch = channel(a.channelIds[0]);
    bind(*viewPage(16).GetRow(4), rxAddress(1), a.channelIds[0]);
    // A marker in the field behind pageRows: a shift or a -1 written one entry too far would
    // change it.
    const std::uint8_t bandAfter = ch.currentBand = 0x5A;

    tabs().setCurrentIndex(10);
    viewer->DeletePage(10);
    // Index 16 is the last page of 17. Deleting page 10 moves its row 4 down to entry 15 and
    // leaves -1 in entry 16.
    EXPECT_EQ(ch.pageRows[15], 4);
    EXPECT_EQ(ch.pageRows[16], -1);
    EXPECT_EQ(ch.currentBand, bandAfter) << "the field after the row positions is untouched";
    EXPECT_EQ(g_statusPageCount, 16);
}

// A page holds only its channels until it is first shown; its rows then show
// what the all-tuners rows show, trend included, without waiting for a status.
TEST_F(StatusViewTest, APageMakesItsRowsWhenFirstShownAndShowsTheCurrentStatusAtOnce)
{
    ReceiverRecord& a = addReceiver(rxAddress(1));
    const std::int32_t ch1 = a.channelIds[0], ch2 = a.channelIds[1];
    bind(*viewPage(0).GetFirstFreeRow(), rxAddress(1), ch1);
    CQKBForm& allRow = *viewPage(0).FindRowByChannel(ch1);
    channel(ch1).channelStatus.meterWord = 4540;
    for (int i = 0; i < 3 * (StatusRowMeters::kMeterRefreshCount + 1); ++i)
        status(allRow);
    // A history with entries in it keeps the later comparison with page 2 from passing on two
    // empty lists.
    ASSERT_EQ(allRow.meters().meterHistory().size(), 4);

    CQKBBaseForm& two = viewPage(2);
    CQKBBaseForm& three = viewPage(3);
    // Binding through rows() records the channel and its position without making the row widgets,
    // as the made() check below confirms.
    two.rows().Bind(4, rxAddress(1), ch1);
    two.rows().Bind(4, rxAddress(1), ch2); // the row is taken
    three.rows().Bind(0, rxAddress(1), ch2);
    // The first channel keeps row 4. The second bind to that row is dropped and leaves no position
    // behind, so ch2 stays at -1 on page 2.
    EXPECT_EQ(channel(ch1).pageRows[2], 4);
    EXPECT_EQ(channel(ch2).pageRows[2], -1);
    EXPECT_EQ(channel(ch2).pageRows[3], 0);
    // Applied while page 2 has no rows yet; the rows made later must still come up with this
    // setting.
    viewer->ApplyDisplaySetting(0xFFFF);
    EXPECT_GT(two.nameColumnWidth(), kMinNameColumnWidth) << "measured from the waiting channels";
    EXPECT_FALSE(two.rows().made());

    tabs().setCurrentIndex(2);
    ASSERT_TRUE(two.rows().made());
    const CQKBForm& row = *two.GetRow(4);
    ASSERT_TRUE(row.isBound());
    EXPECT_EQ(row.binding().channelId(), ch1);
    EXPECT_EQ(row.displaySetting(), 0xFFFF);
    // No status is sent after page 2 is shown, so its row can only have this history by taking it
    // over.
    EXPECT_EQ(row.meters().meterHistory(), allRow.meters().meterHistory());
    EXPECT_FALSE(two.GetRow(5)->isBound());

    // Unbinding every row frees the positions of a page that never made its rows.
    viewer->UnbindAllRows();
    EXPECT_EQ(channel(ch2).pageRows[3], -1);
    EXPECT_FALSE(three.rows().made());
}

TEST_F(StatusViewTest, PageZeroIsNeverDeleted)
{
    // Any question is answered with yes, so a cancelled confirmation cannot be what keeps page 0.
    platform::ModalSeam::Script script([](QDialog&) { return 1; });
    static const platform::MessageId tabClose = platform::registerMessage(kTabCtrlExCloseMessageName);
    // Page 0 is the one shown, and the deletion is tried by four routes: the close handler, the
    // registered close message, the tab strip's own close and a direct call.
    viewer->OnCloseTab();
    platform::sendMessage(viewer->handle(), tabClose, 0);
    tabs().CloseCurrentTab();
    viewer->DeletePage(0);
    EXPECT_EQ(viewer->pageCount(), 7);
    EXPECT_EQ(tabs().count(), 8);
    EXPECT_NE(viewer->FindPage(0), nullptr);

    // The tab menu offers neither deleting nor renaming it.
    shell.menuChoice = kCmdDeletePage;
    viewer->ShowTabMenu();
    // Each entry is a command id and its enabled flag. The delete choice set above has no effect
    // on the page count, since its item is disabled.
    EXPECT_EQ(shell.menuItemsEnabled, QStringList({"60010:1", "60011:0", "60012:0"}));
    EXPECT_EQ(viewer->pageCount(), 7);
}

TEST_F(StatusViewTest, SettingThePageCountResetsTheFirstSevenNames)
{
    {
        platform::ModalSeam::Script script(typeNames({"Extra"}));
        ASSERT_EQ(viewer->AddPage(), 0);
    }
    // The message carries the wanted total, not a number to add: with eight pages open, 7 drops
    // "Extra".
    platform::sendMessage(viewer->handle(), WM_ADD_STATUS_PAGE, 7);
    EXPECT_EQ(tabTexts(), QStringList({"All tuners", "Page-1", "Page-2", "Page-3", "Page-4", "Page-5", "Page-6", "+"}));
    EXPECT_EQ(g_statusPageCount, 7);
    EXPECT_EQ(shell.simpleStatusViewer.of(WM_SSV_PAGE_COMMAND).back().wParam, platform::WParam(kSsvPagesReset));
}

TEST(StatusLayoutTest, RowColumnsFollowTheDisplayWord)
{
    // Word 5: the row number, then the label right after the separator.
    EXPECT_EQ(StatusRowLeft(5, 80), 25);
    const StatusRowLayout five = ComputeStatusRowLayout(5, 25);
    EXPECT_EQ(five.separator, 25 + 12);
    EXPECT_EQ(five.label, 25 + 18);
    EXPECT_EQ(five.muteButton, 25 + 132);

    // Every column, from X = 0.
    const StatusRowLayout all = ComputeStatusRowLayout(0xFFFF, 0);
    const int got[] = {all.gpCh, all.frequency, all.rfIndicator, all.rfMeter, all.rfBars, all.ql, all.trend,
                       all.trendNewest, all.separator, all.label, all.muteButton, all.afColumn, all.afBars,
                       all.peakLamp, all.battery, all.batteryBarsRight, all.rfPower, all.link, all.sync};
    // Paired with the list above by position, so both must keep the same order; std::equal with
    // both ends also fails on different lengths. The mute button at 447 less the label at 333
    // gives the 114 used below.
    const int want[] = {12, 107, 188, 208, 219, 267, 287, 317, 327, 333, 447, 470, 472, 633, 684, 710, 719, 748, 784};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want), std::end(want)));

    // Without the label column, what follows moves left by 114.
    EXPECT_EQ(ComputeStatusRowLayout(0xFFFF & ~kColLabel, 0).afColumn, 470 - 114);
    // The name column: at least 30, the text plus 13, at most 150.
    EXPECT_EQ(NameColumnWidth(0), 30);
    // 16 + 13 = 29 is raised to the minimum of 30, and 17 + 13 = 30 meets it exactly. 400 + 13 is
    // cut to 150.
    EXPECT_EQ(NameColumnWidth(16), 30);
    EXPECT_EQ(NameColumnWidth(17), 30);
    EXPECT_EQ(NameColumnWidth(60), 73);
    EXPECT_EQ(NameColumnWidth(400), 150);
    // Word 3 counts the name column: 73 + 25 = 98. Word 5 above lacks that bit, so its width of 80
    // is ignored and the row starts at 25.
    EXPECT_EQ(StatusRowLeft(3, 73), 98);
}

TEST(StatusLayoutTest, ButtonsTabStripAndPageArea)
{
    EXPECT_EQ(ComputeStatusViewLayout(600, 400, 1024).buttonsPerRow, 4);
    const StatusViewLayout byDefault = ComputeStatusViewLayout(1000, 600, 1024);
    EXPECT_EQ(byDefault.rows, 1);
    // Each button row takes 30 below a margin of 4: one row gives 34, and the three rows below
    // give 94.
    EXPECT_EQ(byDefault.tabTop, 34);
    EXPECT_EQ(byDefault.clearPeak, QRect(1000 - 128, 4, 123, 26));
    EXPECT_TRUE(byDefault.allMuting.isEmpty());
    EXPECT_EQ(byDefault.tabStrip, QRect(10, 34, 984, 22));
    // The page starts 11 below the tab strip (34 + 22 + 11 = 67) and ends 10 above the bottom
    // edge, with 7 free on either side.
    EXPECT_EQ(byDefault.visiblePage, QRect(7, 67, 986, 600 - 77));

    // Every button at 600 wide: nine setting buttons and "+1", four per row: three rows.
    const StatusViewLayout full = ComputeStatusViewLayout(600, 400, 0x07FF);
    EXPECT_EQ(full.settingButtons, 9);
    // Ten buttons at four per row need a third, partly filled row.
    EXPECT_EQ(full.rows, 3);
    EXPECT_EQ(full.tabTop, 94);
    // Index 5 falls in the second row, so its top is 4 + 30 = 34.
    EXPECT_EQ(full.settingButtonRects[5], QRect(134 + 105, 34, 100, 26));
    EXPECT_EQ(full.allMuting.x(), 600 - 128 - 210);

    // No button at all: no row.
    EXPECT_EQ(ComputeStatusViewLayout(1000, 600, 0).rows, 0);
}

TEST_F(StatusViewTest, TheViewerLaysOutItsButtonsByTheGroupControlWord)
{
    viewer->resize(600, 400);
    // 0x0201 sets bits 0 and 9, which show button 1889 and the all-muting button. Bit 1 and bit 10
    // (1024, the clear-peak button in the layout test) are off, so those two buttons are hidden.
    platform::sendMessage(viewer->handle(), WM_GROUP_CONTROL_SETTING_PREVIEW, 0, 0x0201);
    EXPECT_TRUE(viewer->groupButton(1889)->isVisibleTo(viewer.get()));
    EXPECT_FALSE(viewer->groupButton(1890)->isVisibleTo(viewer.get()));
    EXPECT_TRUE(viewer->groupButton(kIdAllMuting)->isVisibleTo(viewer.get()));
    EXPECT_FALSE(viewer->groupButton(kIdClearAfPeakHold)->isVisibleTo(viewer.get()));
    EXPECT_EQ(viewer->tabStrip()->geometry(), viewer->layout().tabStrip);
    viewer->groupButton(1889)->click();
    // Comparing the whole vector shows that one click passes on the button's id exactly once.
    EXPECT_EQ(groupControl.commands, std::vector<int>{1889});
}
