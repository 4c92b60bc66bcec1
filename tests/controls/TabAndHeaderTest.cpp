/*
 * Drives a tab strip, a sortable tree header and a buffered paint context through Qt widgets and
 * compares what they show and report. The tab tests fill the strip with one shared helper and
 * install a dialog script before closing a tab, because the script answers the question and
 * records the message texts checked afterwards. The header tests check the sort image's position
 * as plain arithmetic, then paint a real view. The paint test records the region the context
 * reports during a paint event.
 */
#include "controls/BufferDC.h"
#include "controls/QVLxtHeaderCtrlTheme.h"
#include "controls/SortHeaderView.h"
#include "controls/TabCtrlEx.h"
#include "platform/ModalSeam.h"
#include "Printers.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using platform::ModalSeam;

namespace {

// "+" and n pages, like the status viewer's strip.
void fill(CTabCtrlEx& tabs, int pages)
{
    // The "+" tab is added first, so on an empty strip it has index 0 and the pages start at 1:
    // fill(tabs, 3) gives four tabs.
    tabs.addTab(new QLabel(QStringLiteral("+")), QStringLiteral("+"));
    for (int i = 0; i < pages; ++i)
        tabs.addTab(new QLabel, i == 0 ? QStringLiteral("All tuners") : QStringLiteral("Page-%1").arg(i));
}

} // namespace

TEST(TabCtrlEx, LastPageIsRefusedAfterTheQuestion)
{
    CTabCtrlEx tabs;
    fill(tabs, 1);
    tabs.setCurrentIndex(1);
    QSignalSpy closed(&tabs, &CTabCtrlEx::tabClosed);
    // Returning 1 answers Yes, so the close gets past the question and reaches the refusal, which
    // is the second message.
    ModalSeam::Script script([](QDialog&) { return 1; });
    tabs.OnCloseTab();
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Are you sure want to delete this page?"));
    EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Status Viewer"));
    EXPECT_EQ(script.messages()[0].icon, 48);
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("Cannot remove last page."));
    EXPECT_EQ(script.messages()[1].icon, 48);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(closed.count(), 0);
}

TEST(TabCtrlEx, NoKeepsThePage)
{
    CTabCtrlEx tabs;
    fill(tabs, 3);
    tabs.setCurrentIndex(2);
    ModalSeam::Script script([](QDialog& d) {
        // "No" on the Yes/No question.
        auto* no = d.findChild<QPushButton*>(QStringLiteral("2"));
        // The click sets the dialog's own result, which the script then hands back instead of a
        // fixed number.
        QTest::mouseClick(no, Qt::LeftButton);
        return d.result();
    });
    tabs.OnCloseTab();
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(tabs.count(), 4);
}

TEST(TabCtrlEx, RemovalSelectsTheTabBeforeAndNotifies)
{
    struct Case { int current; int selectedAfter; };
    // With four tabs the tab before the closed one is selected: 2 gives 1, 3 gives 2. Index 0 has
    // none before it, so the selection stays at 0.
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{3, 2}}) {
        CTabCtrlEx tabs;
        fill(tabs, 3);
        tabs.setCurrentIndex(c.current);
        // Page and text are taken before the close, since the same index means another tab
        // afterwards.
        QPointer<QWidget> page = tabs.widget(c.current);
        const QString removedText = tabs.tabText(c.current);
        QSignalSpy closed(&tabs, &CTabCtrlEx::tabClosed);
        ModalSeam::Script script([](QDialog&) { return 1; });
        tabs.OnCloseTab();
        EXPECT_EQ(tabs.count(), 3);
        EXPECT_EQ(tabs.currentIndex(), c.selectedAfter);
        ASSERT_EQ(closed.count(), 1);
        EXPECT_EQ(closed.at(0).at(0).toInt(), c.current);
        for (int i = 0; i < tabs.count(); ++i)
            EXPECT_NE(tabs.tabText(i), removedText);
        // No event loop runs here, so a page released with deleteLater() would still exist;
        // delivering the posted deletions lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(page.isNull()) << "the page's window is destroyed";
    }
}

TEST(TabCtrlEx, CloseWithoutQuestionAndKeys)
{
    CTabCtrlEx tabs;
    fill(tabs, 2);
    tabs.setCurrentIndex(2);
    {
        ModalSeam::Script script([](QDialog&) { return 1; });
        tabs.CloseCurrentTab();
        EXPECT_TRUE(script.messages().empty());
        EXPECT_EQ(tabs.count(), 2);
        // The first close left "+" and one page, so this one is refused.
        tabs.CloseCurrentTab();
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, QStringLiteral("Cannot remove last page."));
    }
    // Appends a second "+" and page to the two tabs left, giving four; index 3 used below is the
    // last page.
    fill(tabs, 1);
    tabs.resize(400, 200);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    tabs.setCurrentIndex(1);
    tabs.tabBar()->setFocus();
    QTest::keyClick(tabs.tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(&tabs, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(&tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(tabs.tabBar(), Qt::Key_Return);
    EXPECT_EQ(tabs.currentIndex(), 1);
    // Fixed width: every tab as wide as the widest; long texts are cut.
    tabs.setTabText(3, QString(100, QLatin1Char('x')));
    const int w = tabs.tabBar()->tabRect(0).width();
    for (int i = 1; i < tabs.count(); ++i)
        EXPECT_EQ(tabs.tabBar()->tabRect(i).width(), w);
    EXPECT_LT(w, QFontMetrics(tabs.font()).horizontalAdvance(QString(100, QLatin1Char('x'))));
    tabs.grab(); // paints every tab
}

TEST(HeaderTheme, SortImagePlacement)
{
    const QRect text(20, 2, 40, 20);
    // The text ends at 20 + 40 = 60 and the image stands 10 further right; vertically it is
    // centred, (20 - 6) / 2 = 7 below the top. The flag moves it one pixel right and down.
    EXPECT_EQ(CQVLxtHeaderCtrlTheme::sortImagePos(text, QSize(9, 6), false), QPoint(70, 2 + 7));
    EXPECT_EQ(CQVLxtHeaderCtrlTheme::sortImagePos(text, QSize(9, 6), true), QPoint(71, 2 + 8));
    EXPECT_EQ(CQVLxtHeaderCtrlTheme::sortImagePos(QRect(5, 0, -30, 20), QSize(9, 6), false), std::nullopt);
}

TEST(HeaderTheme, HeaderDrawsWithAndWithoutImages)
{
    QImage up(9, 6, QImage::Format_ARGB32);
    up.fill(Qt::white);
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Message")});
    QTreeView view;
    auto* header = new SortHeaderView(Qt::Horizontal, &view);
    view.setHeader(header);
    view.setModel(&model);
    view.resize(300, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    header->setSortIndicator(1, Qt::DescendingOrder);
    header->setTheme(CQVLxtHeaderCtrlTheme(up, QImage())); // descending image missing: nothing drawn
    view.grab();
    // Now the ascending image is wanted, which the theme does have.
    header->setSortIndicator(0, Qt::AscendingOrder);
    view.grab();
    const QRect textRect = header->sectionTextRect(0);
    EXPECT_GT(textRect.width(), 0);
    EXPECT_LE(textRect.right(), header->sectionSize(0));
    // The default theme from a folder without images loads nothing.
    CQVLxtHeaderCtrlTheme missing;
    (void)missing;
}

TEST(BufferDC, ClipsToTheInvalidPart)
{
    struct Probe : QWidget {
        QRegion seen;
        void paintEvent(QPaintEvent* e) override
        {
            CBufferDC dc(this, e);
            dc.fillRect(dc.clientRect(), Qt::black);
            seen = dc.invalidRegion();
            EXPECT_EQ(dc.clientRect(), rect());
        }
    } probe;
    probe.resize(100, 50);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    // repaint() paints at once, so seen then holds this small region and no longer the one from
    // the first full paint.
    probe.repaint(QRect(10, 10, 20, 5));
    EXPECT_EQ(probe.seen, QRegion(10, 10, 20, 5));
}
