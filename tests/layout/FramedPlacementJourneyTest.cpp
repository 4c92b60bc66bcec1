// Where the main window comes up on a real X server, as the program's entry
// starts it: a window manager frames the window after it is shown, which
// offscreen never shows. Each suite runs on the desktop its name says
// (tests/layout/CMakeLists.txt): openbox that activates no new window under
// a 30-pixel panel, no window manager at all, and a 1024 x 600 netbook
// screen under a panel.
#include "LayoutJourney.h"

#include <QProcess>
#include <QStatusBar>
#include <QStyle>

#include <climits>

namespace {

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

class FramedPlacement : public LayoutJourney {
protected:
    // Started, framed, and placed for good: the placement no longer follows
    // the border, and the window is whole in the work area.
    CMainFrame& startPlaced()
    {
        CMainFrame& f = startApp();
        EXPECT_TRUE(waitFor([&] { return !f.placement().IsFollowing(); }, 15000));
        return f;
    }
    // What a user's mouse does on the desktop, through the X server.
    static bool xdotool(const QStringList& arguments)
    {
        QProcess run;
        run.start(QStringLiteral("xdotool"), arguments);
        return run.waitForFinished(5000) && run.exitCode() == 0;
    }
    // A double-click on the title bar, which the window manager answers.
    static bool doubleClickTitle(const QWidget& w)
    {
        const QRect whole = w.frameGeometry();
        const QPoint at(whole.center().x() - 100, (whole.top() + w.geometry().top()) / 2);
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                        QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }
    static void expectWholeAndUsable(CMainFrame& f, const char* what)
    {
        // Told in the log: where the window manager shows the whole window.
        qInfo("%s: whole window at %s", what, text(f.frameGeometry()).c_str());
        expectWhole(f, what);
        const QSize smallest = QSize(1024, 580).boundedTo(workArea().size());
        EXPECT_GE(f.frameGeometry().width(), smallest.width()) << what << ": " << text(f.frameGeometry());
        EXPECT_GE(f.frameGeometry().height(), smallest.height()) << what << ": " << text(f.frameGeometry());
        const QStatusBar& status = *f.statusBar();
        EXPECT_TRUE(workArea().contains(QRect(status.mapToGlobal(QPoint(0, 0)), status.size())))
            << what << ": the status bar at " << text(QRect(status.mapToGlobal(QPoint(0, 0)), status.size()));
    }
};

// A window manager that activates no new window: the program frames and
// places the whole window below the panel by itself, and the user's move
// right after the start stays.
using UnactivatedDesktop = FramedPlacement;

TEST_F(UnactivatedDesktop, TheFirstStartIsWholeBelowThePanel)
{
    ASSERT_EQ(workArea().top(), 30) << "a panel keeps the top of the screen";
    CMainFrame& f = startPlaced();
    EXPECT_FALSE(f.isActiveWindow());
    EXPECT_FALSE(f.windowHandle()->frameMargins().isNull()) << "framed by the window manager";
    const QRect expected = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                               QSize(1032, 768).boundedTo(workArea().size()), workArea());
    EXPECT_EQ(f.frameGeometry(), expected) << text(f.frameGeometry());
    expectWholeAndUsable(f, "first start");
    saveScreenshot(f, QStringLiteral("x11-placement-first-start-unactivated"));

    CMainFrame& again = exitAndStartApp();
    ASSERT_TRUE(waitFor([&] { return !again.placement().IsFollowing(); }, 15000));
    EXPECT_EQ(again.frameGeometry(), expected) << text(again.frameGeometry());
}

TEST_F(UnactivatedDesktop, AMoveRightAfterTheStartStays)
{
    CMainFrame& f = startApp();
    // The user drags the window away while the program may still be placing it.
    QTest::qWait(300);
    const QRect before = f.frameGeometry();
    ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(f.winId()), QStringLiteral("300"),
                         QStringLiteral("200")}));
    ASSERT_TRUE(waitFor([&] { return f.frameGeometry().topLeft() != before.topLeft(); }, 2000))
        << "the move reached the window";
    const QPoint moved = f.frameGeometry().topLeft();
    ASSERT_TRUE(waitFor([&] { return !f.placement().IsFollowing(); }, 15000));
    // Its placement done, the program has left the window where the user put it.
    EXPECT_EQ(f.frameGeometry().topLeft(), moved) << text(f.frameGeometry());
    qInfo("moved: whole window at %s", text(f.frameGeometry()).c_str());
    EXPECT_GE(f.frameGeometry().x(), 290);

    appMenu(CMainFrame::kCmdExit);
    app.reset();
    const auto stored = storedPlacement();
    ASSERT_TRUE(stored.has_value());
    EXPECT_GE(stored->normal.x(), 290) << text(stored->normal);
}

// Stored on another screen, damaged, or at the integer limits: whole in the
// work area under the window manager, and stored back as placed.
TEST_F(UnactivatedDesktop, AStoredPlacementComesBackWholeBelowThePanel)
{
    const struct {
        const char* what;
        QRect normal;
    } cases[] = {
        {"made on a 1600 x 1000 screen", QRect(0, 0, 1400, 880)},
        {"above the screen", QRect(150, -300, 1024, 600)},
        {"at the left integer limit", QRect(INT_MIN, 100, 1024, 600)},
        {"at the top integer limit", QRect(100, INT_MIN, 1024, 600)},
        {"reaching the right integer limit", QRect(INT_MAX - 1100, 100, 1024, 600)},
        {"reaching the bottom integer limit", QRect(100, INT_MAX - 700, 1024, 600)},
        {"at the edge of the coordinate limit", QRect(32767 - 1024, 32767 - 600, 1024, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storePlacement(c.normal);
        CMainFrame& f = startPlaced();
        expectWholeAndUsable(f, c.what);
        exitAndExpectStored(f.normalGeometry());
    }
}

// Maximized within a second of the start by a double-click on the title bar,
// and restored so: the place the start made, and that is what the quit stores.
TEST_F(UnactivatedDesktop, AMaximizeRightAfterTheStartRestoresToThePlacedSize)
{
    const QRect expected = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                               QSize(1032, 768).boundedTo(workArea().size()), workArea());
    for (const int afterMs : {0, 300}) {
        SCOPED_TRACE(afterMs);
        platform::AppProfile().writeBinary("Settings", "Window Position", QByteArray()); // a first start
        CMainFrame& f = startApp();
        QTest::qWait(afterMs);
        ASSERT_TRUE(doubleClickTitle(f));
        ASSERT_TRUE(waitFor([&] { return f.isMaximized() && f.frameGeometry().width() >= workArea().width(); }, 3000))
            << text(f.frameGeometry());
        ASSERT_TRUE(doubleClickTitle(f));
        ASSERT_TRUE(waitFor([&] { return !f.isMaximized(); }, 3000));
        ASSERT_TRUE(waitFor([&] { return !f.placement().IsFollowing(); }, 15000));
        EXPECT_EQ(f.frameGeometry(), expected) << text(f.frameGeometry());
        exitAndExpectStored(f.normalGeometry());
    }
}

// No window manager: no border ever comes, and a stored placement smaller
// than the minimum track size still gives a usable window.
using BareDesktop = FramedPlacement;

TEST_F(BareDesktop, AStoredPlacementKeepsTheMinimumSize)
{
    for (const QRect normal : {QRect(100, 100, 300, 200), QRect(10, 10, 1, 1), QRect(-500, -500, 300, 200)}) {
        SCOPED_TRACE(text(normal));
        storePlacement(normal);
        CMainFrame& f = startPlaced();
        EXPECT_EQ(f.frameGeometry().size(), QSize(1024, 580)) << text(f.frameGeometry());
        expectWholeAndUsable(f, "stored small");
        appMenu(CMainFrame::kCmdExit);
        app.reset();
    }
    saveScreenshot(startPlaced(), QStringLiteral("x11-placement-no-window-manager"));
}

// A 1024 x 600 netbook screen under a 30-pixel panel: a work area smaller
// than the minimum track size, which the whole window takes.
using NetbookDesktop = FramedPlacement;

TEST_F(NetbookDesktop, TheWholeWindowTakesTheSmallWorkArea)
{
    ASSERT_EQ(workArea(), QRect(0, 30, 1024, 570));
    CMainFrame& f = startPlaced();
    EXPECT_EQ(f.frameGeometry(), workArea()) << text(f.frameGeometry());
    expectWholeAndUsable(f, "first start");
    saveScreenshot(f, QStringLiteral("x11-placement-netbook"));

    appMenu(CMainFrame::kCmdExit);
    app.reset();
    storePlacement(QRect(0, 0, 1400, 880)); // from a larger screen
    CMainFrame& again = startPlaced();
    EXPECT_EQ(again.frameGeometry(), workArea()) << text(again.frameGeometry());
}
