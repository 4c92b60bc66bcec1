// Where the main window comes up, as the program's entry starts it: whole in
// the work area of its screen at a first start, from a placement stored on
// another screen or damaged, after a quit while maximized, and at View >
// Default Size and Layout from a maximized window. Built for a 1280 x 720
// screen and for a 1366 x 768 notebook screen.
#include "LayoutJourney.h"

#include <QStatusBar>
#include <QStyle>

namespace {

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

using PlacementJourney = LayoutJourney;

// The first start: the created size, its frame and title bar included, no
// larger than the work area and inside it, and so again after a quit.
TEST_F(PlacementJourney, TheFirstStartIsWholeOnTheScreen)
{
    CMainFrame& f = startApp();
    const QRect whole = f.frameGeometry();
    EXPECT_EQ(whole.size(), QSize(1032, 768).boundedTo(workArea().size()));
    expectWhole(f, "first start");
    // The bottom tab row and the status bar are on the screen.
    const QStatusBar& status = *f.statusBar();
    EXPECT_TRUE(workArea().contains(QRect(status.mapToGlobal(QPoint(0, 0)), status.size())));
    saveScreenshot(f, QStringLiteral("placement-first-start"));

    CMainFrame& again = exitAndStartApp();
    EXPECT_EQ(again.frameGeometry(), whole);
}

// A stored placement that does not fit the screen comes back whole in its
// work area, and the quit stores what was placed.
TEST_F(PlacementJourney, AStoredPlacementComesBackWholeOnTheScreen)
{
    const QRect area = workArea();
    const struct {
        const char* what;
        QRect normal;
    } cases[] = {
        {"made on a 1600 x 1000 screen", QRect(0, 0, 1400, 880)},
        {"above the screen", QRect(150, -300, 1024, 600)},
        {"far larger than any screen", QRect(0, 0, 100000, 100000)},
        {"partly off the screen", QRect(area.right() - 500, area.bottom() - 300, 1030, 620)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storePlacement(c.normal);
        CMainFrame& f = startApp();
        expectWhole(f, c.what);
        const QRect placed = f.normalGeometry();
        const QSize whole = c.normal.size().grownBy(f.windowHandle()->frameMargins());
        if (whole.boundedTo(area.size()) == whole) {
            EXPECT_EQ(placed.size(), c.normal.size()) << "a size that fits is kept";
        }
        exitAndExpectStored(placed);
    }
    saveScreenshot(startApp(), QStringLiteral("placement-from-a-larger-screen"));
}

// A window left at its smallest, then maximized and quit, comes back
// maximized and restores to that size.
TEST_F(PlacementJourney, AQuitWhileMaximizedKeepsTheNormalSize)
{
    CMainFrame& f = startApp();
    // The minimum track size is the whole window's.
    const QSize smallest = QSize(1024, 580).shrunkBy(f.windowHandle()->frameMargins());
    f.resize(smallest);
    ASSERT_EQ(f.size(), smallest);
    f.showMaximized();
    ASSERT_TRUE(waitFor([&] { return f.isMaximized(); }, 2000));

    CMainFrame& again = exitAndStartApp();
    ASSERT_TRUE(waitFor([&] { return again.isMaximized(); }, 2000));
    again.showNormal();
    ASSERT_TRUE(waitFor([&] { return !again.isMaximized() && again.size() == smallest; }, 2000))
        << again.width() << " x " << again.height();
    expectWhole(again, "restored");
}

// View > Default Size and Layout from a maximized window: the default size
// of the normal window, its border included, centred on the work area; and
// so after a quit and a start.
TEST_F(PlacementJourney, DefaultSizeAndLayoutFromAMaximizedWindow)
{
    CMainFrame& f = startApp();
    f.showMaximized();
    ASSERT_TRUE(waitFor([&] { return f.isMaximized(); }, 2000));
    appMenu(CMainFrame::kCmdDefaultSizeAndLayout);
    const QRect expected = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                               QSize(1024, 768).boundedTo(workArea().size()), workArea());
    ASSERT_TRUE(waitFor([&] { return !f.isMaximized() && f.frameGeometry() == expected; }, 2000))
        << f.frameGeometry().x() << "," << f.frameGeometry().y() << " " << f.frameGeometry().width() << "x"
        << f.frameGeometry().height();
    saveScreenshot(f, QStringLiteral("placement-default-size-from-maximized"));
    CMainFrame& again = exitAndStartApp();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.frameGeometry(), expected);
}

// The simple status viewer's keys hold a place smaller than the pane near
// the bottom of the screen: the pane grows to its minimum inside the work
// area rather than below it.
TEST_F(PlacementJourney, ASmallViewerPlaceNearTheBottomComesUpWhole)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    quit();
    const QRect area = workArea();
    const struct {
        const char* what;
        QPoint start, end; // right and bottom exclusive, as the keys hold them
    } cases[] = {
        {"at the bottom", QPoint(100, area.bottom() - 67), QPoint(800, area.bottom() + 1)},
        {"at the bottom right", QPoint(area.right() - 100, area.bottom() - 20), QPoint(area.right() + 1, area.bottom() + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, p] : {std::pair{"SSV_StartPoint", c.start}, std::pair{"SSV_EndPoint", c.end}})
            platform::IniFile::writeString(path("DOD_AD.ini"), "General", key,
                                           QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()));
        platform::IniFile::writeString(path("DOD_AD.ini"), "General", "SSV_MaximizeSetting", "0");
        startAgain();
        DockPane& d = dock(pane::SimpleStatusViewer);
        ASSERT_TRUE(d.isFloating());
        EXPECT_GE(d.width(), d.minimumSizeHint().width());
        EXPECT_GE(d.height(), d.minimumSizeHint().height());
        expectWhole(d, c.what);
        saveScreenshot(*frame, QStringLiteral("placement-small-viewer-place-%1").arg(&c - cases));
        quit();
    }
}
