// The running program's status viewer as the device tree's drop target.
#include "ShellFixture.h"

#include "app/ProgramPaneFactory.h"
#include "app/StatusViewerWindow.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "model/StatusPageCount.h"

#include <QTest>

namespace {

class StatusViewerWindowTest : public ShellTest {};

TEST_F(StatusViewerWindowTest, TheVisiblePagesRowsTakeTheTreesDrops)
{
    g_statusPageCount = kDefaultStatusPageCount;
    CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
    f.resize(1200, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto* target = dynamic_cast<StatusPageTarget*>(f.GetStatusViewer());
    auto* viewer = dynamic_cast<StatusViewerWindow*>(f.GetStatusViewer());
    ASSERT_TRUE(target && viewer);
    EXPECT_EQ(target->GetPageCount(), kDefaultStatusPageCount);
    EXPECT_EQ(target->GetVisiblePageIndex(), viewer->CStatusViewForm::GetVisiblePageIndex());

    CQKBBaseForm* page = viewer->GetVisiblePage();
    ASSERT_NE(page, nullptr);
    // Every row free: a drop lands where it is asked, an index past the rows
    // wraps to the first free row.
    EXPECT_EQ(target->FindFreeRowAfter(5), 5);
    EXPECT_EQ(target->FindFreeRowAfter(81), 81);
    EXPECT_EQ(target->FindFreeRowAfter(-1), 0);
    for (int row : {0, 40, 81})
        EXPECT_EQ(target->RowHandle(row), page->GetRowWindow(row)) << row;
    EXPECT_EQ(target->RowHandle(82), platform::kNoHandle);

    // The row under a point near the first row's left end (rows are wider than the page).
    QWidget* first = page->GetRow(0);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(page->height(), 30);
    EXPECT_EQ(target->RowAtGlobal(first->mapToGlobal(QPoint(20, 12))), 0);
    EXPECT_EQ(target->RowAtGlobal(QPoint(-10000, -10000)), -1);
}

} // namespace
