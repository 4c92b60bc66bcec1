// What the program brings back of the user's arrangement: panes docked,
// tabbed, floating and closed after a quit and a start and after the simple
// main display and back, the simple status viewer's floating place and
// maximized state, the status viewer's room, and View > Default Size and
// Layout, in the program's own frame on a screen of 1280 x 720.
#include "LayoutJourney.h"

// The floating simple status viewer comes back where the user left it, after
// a round trip through the simple main display with the pane as a tab, and
// after one with the pane floating.
TEST_F(LayoutJourney, TheFloatingSimpleViewerComesBackWhereItWasLeft)
{
    start();

    // As a tab: the switch stores no place for a pane that does not float.
    simpleAndDetail();
    floatByCaption(pane::SimpleStatusViewer);
    const QRect first(300, 180, 640, 330);
    dock(pane::SimpleStatusViewer).setGeometry(first); // moved and sized by the window manager
    exitAndStart();
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isFloating());
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), first);
    EXPECT_TRUE(ini().contains("SSV_StartPoint=(300,180)")) << ini().toStdString();
    EXPECT_TRUE(ini().contains("SSV_EndPoint=(940,510)")) << ini().toStdString();

    // Floating through the round trip, then moved again before the quit.
    simpleAndDetail();
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), first);
    const QRect second(120, 260, 520, 300);
    dock(pane::SimpleStatusViewer).setGeometry(second);
    exitAndStart();
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), second);
    saveScreenshot(*frame, QStringLiteral("layout-floating-simple-viewer-back"));
}

// A maximized simple status viewer that is moved, sized or dragged away is
// no longer maximized at once, and the next start keeps it so.
TEST_F(LayoutJourney, AMaximizedViewerMovedOrSizedAwayIsNoLongerMaximized)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    DockPane& d = dock(pane::SimpleStatusViewer);
    d.setGeometry(200, 150, 600, 320);
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    const auto maximize = [&]() -> CThemeButton& { return simpleViewer().maximizeButton(); };
    const auto maximizeIt = [&] {
        QTest::mouseClick(&maximize(), Qt::LeftButton);
        ASSERT_EQ(d.geometry(), monitor);
        ASSERT_TRUE(simpleViewer().IsMaximizedState());
        ASSERT_EQ(g_ssvMaximize, 1);
    };
    const auto expectNotMaximized = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(simpleViewer().IsMaximizedState());
        EXPECT_EQ(maximize().themeToolTip()->text(), QStringLiteral("Maximize"));
        EXPECT_EQ(g_ssvMaximize, 0);
    };

    maximizeIt();
    d.move(d.pos() + QPoint(60, 40));
    expectNotMaximized("moved");
    maximizeIt();
    const QSize sized(700, 400);
    d.resize(sized);
    expectNotMaximized("sized");
    maximizeIt();
    // Dragged by its caption: the frame's own drag gives back the size it had.
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(300, 6));
    const QPoint to = d.mapToGlobal(QPoint(310, 6));
    QMouseEvent drag(QEvent::MouseMove, QPointF(frame->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drag);
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, frame->mapFromGlobal(to));
    expectNotMaximized("dragged");
    EXPECT_EQ(d.size(), sized);
    const QRect left = d.geometry();

    exitAndStart();
    expectNotMaximized("after a quit and a start");
    EXPECT_TRUE(ini().contains("SSV_MaximizeSetting=0"));
    // At the monitor's top, where a window frame may push it down a little.
    EXPECT_EQ(dock(pane::SimpleStatusViewer).size(), left.size());
    EXPECT_NEAR(dock(pane::SimpleStatusViewer).x(), left.x(), 2);
}

// Arrangements made with the mouse come back after a quit and a start, and
// after the simple main display and back: tab groups at either side, panes
// moved to another area, floating and closed.
TEST_F(LayoutJourney, LayoutsMadeWithTheMouseComeBack)
{
    start();
    // The Message Log on the Device List: a tab group at the left.
    dragByCaption(pane::MessageLog, centreOf(pane::DeviceList));
    // The Spectrum Analyzer to the frame's right edge, the RF Chart Grapher on it.
    const QWidget& client = *frame->GetChildView();
    dragByCaption(pane::SpectrumAnalyzer, client.mapToGlobal(QPoint(client.width() - 8, client.height() / 2)));
    dragByCaption(pane::ZuRadavOrevize, centreOf(pane::SpectrumAnalyzer));
    floatByCaption(pane::PropertyList);
    dock(pane::PropertyList).setGeometry(420, 200, 500, 300);
    closeByButton(pane::ReDodevEduvadad);
    const auto made = arrangement();
    ASSERT_EQ(made.at(pane::MessageLog).area, Qt::LeftDockWidgetArea);
    ASSERT_EQ(made.at(pane::MessageLog).tabMates, std::set<int>{pane::DeviceList});
    ASSERT_EQ(made.at(pane::ZuRadavOrevize).area, Qt::RightDockWidgetArea);
    ASSERT_EQ(made.at(pane::ZuRadavOrevize).tabMates, std::set<int>{pane::SpectrumAnalyzer});
    saveScreenshot(*frame, QStringLiteral("layout-made-with-the-mouse"));

    exitAndStart();
    expectArrangement(made, "after a quit and a start");
    simpleAndDetail();
    expectArrangement(made, "after the simple main display");
    // The detail main display comes back as it was, whatever was closed in the simple one.
    click(CXToolBar::kSimple);
    closeByButton(pane::DeviceList);
    click(CXToolBar::kDetail);
    expectArrangement(made, "after a pane was closed in the simple main display");
}

// A closed simple status viewer stays closed through the simple main display
// and back, and after a quit and a start.
TEST_F(LayoutJourney, AClosedSimpleViewerStaysClosed)
{
    start();
    closeByButton(pane::SimpleStatusViewer);
    const auto closed = arrangement();
    simpleAndDetail();
    expectArrangement(closed, "after the simple main display");
    EXPECT_FALSE(frame->panes().PaneVisibleFlag(pane::SimpleStatusViewer));
    exitAndStart();
    expectArrangement(closed, "after a quit and a start");
    // View > Simple Status Viewer opens it where it was.
    menu(39072); // View > Simple Status Viewer
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isVisible());
    EXPECT_EQ(frame->dockWidgetArea(&dock(pane::SimpleStatusViewer)), Qt::BottomDockWidgetArea);
}

// The status viewer hidden and shown again gets back the room it had, now
// and after a quit and a start.
TEST_F(LayoutJourney, TheStatusViewerShownAgainHasItsRoom)
{
    start();
    const QWidget& client = *frame->GetChildView();
    const QSize room = client.size();
    ASSERT_GT(room.height(), 200);
    menu(38014); // View > Status Viewer
    ASSERT_TRUE(client.isHidden());
    // The window is sized meanwhile (by the user or the window manager): the
    // docks fill it.
    frame->resize(frame->size() + QSize(0, 40));
    settle();
    frame->resize(frame->size() - QSize(0, 40));
    settle();
    menu(38014);
    ASSERT_TRUE(waitFor([&] { return client.isVisible() && client.size() == room; }, 2000))
        << client.width() << " x " << client.height();
    exitAndStart();
    ASSERT_TRUE(waitFor([&] { return frame->GetChildView()->size() == room; }, 2000))
        << frame->GetChildView()->width() << " x " << frame->GetChildView()->height();
}

// View > Default Size and Layout puts every pane where a first start puts it,
// whatever the user did, with the first start's sizes, and the whole window,
// its frame included, at the default size in the middle of the screen.
TEST_F(LayoutJourney, DefaultSizeAndLayoutPutsEveryPaneAsAtAFirstStart)
{
    start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect window(128, 0, 1024, 720); // 1024 x 768 at most, on the 1280 x 720 screen
    frame->resize(window.size().shrunkBy(frame->windowHandle()->frameMargins()));
    const QWidget& client = *frame->GetChildView();
    ASSERT_TRUE(waitFor([&] { return client.width() > 0 && frame->size() == window.size().shrunkBy(frame->windowHandle()->frameMargins()); }, 2000));
    const auto firstStart = arrangement();
    const auto sizes = [&] {
        return std::vector<QSize>{client.size(), dock(pane::DeviceList).size(), dock(pane::MessageLog).size()};
    };
    const auto firstSizes = sizes();

    // Floated, closed, moved, maximized and resized.
    floatByCaption(pane::PropertyList);
    closeByButton(pane::SpectrumAnalyzer);
    dragByCaption(pane::ZuRadavOrevize, client.mapToGlobal(QPoint(client.width() - 8, client.height() / 2)));
    floatByCaption(pane::SimpleStatusViewer);
    QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
    ASSERT_EQ(g_ssvMaximize, 1);
    // The bottom docks made tall with the separator above them.
    const QPoint separator = frame->mapFromGlobal(client.mapToGlobal(QPoint(client.width() / 2, client.height() + 2)));
    QTest::mousePress(frame.get(), Qt::LeftButton, {}, separator);
    QTest::mouseMove(frame.get(), separator - QPoint(0, 100));
    // The frame moves the separator on its next turn of the event loop.
    ASSERT_TRUE(waitFor([&] { return client.height() < firstSizes[0].height() - 50; }, 2000)) << client.height();
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, separator - QPoint(0, 100));
    frame->setGeometry(40, 30, 1100, 600);
    click(CXToolBar::kSimple);

    menu(CMainFrame::kCmdDefaultSizeAndLayout);
    ASSERT_TRUE(waitFor([&] { return sizes() == firstSizes; }, 2000))
        << client.height() << " " << dock(pane::DeviceList).width() << " " << dock(pane::MessageLog).height();
    expectArrangement(firstStart, "after Default Size and Layout");
    EXPECT_EQ(frame->frameGeometry(), window);
    EXPECT_TRUE(screen.contains(frame->frameGeometry()));
    EXPECT_EQ(g_mainDisplay, 0);
    EXPECT_FALSE(simpleViewer().IsMaximizedState());
    EXPECT_EQ(g_ssvMaximize, 0);
    EXPECT_TRUE(ini().contains("SSV_MaximizeSetting=0"));
    saveScreenshot(*frame, QStringLiteral("layout-default-size-and-layout"));
}

// A maximized simple status viewer that is docked and floated again goes
// back where it was before the maximize, and offers Maximize there.
TEST_F(LayoutJourney, AMaximizedViewerDockedAndFloatedAgainGoesBackToItsPlace)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    DockPane& d = dock(pane::SimpleStatusViewer);
    const QRect place(200, 150, 600, 320);
    d.setGeometry(place);
    const QRect monitor = QGuiApplication::primaryScreen()->availableGeometry();
    CThemeButton& maximize = simpleViewer().maximizeButton();
    const auto dockAndFloat = [&](const char* how, const std::function<void()>& dockIt) {
        SCOPED_TRACE(how);
        QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
        ASSERT_EQ(d.geometry(), monitor);
        dockIt();
        ASSERT_TRUE(waitFor([&] { return !d.isFloating(); }, 2000));
        EXPECT_FALSE(simpleViewer().IsMaximizedState());
        settle();
        QTest::mouseClick(floatButton(pane::SimpleStatusViewer), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return d.isFloating(); }, 2000));
        EXPECT_EQ(d.geometry(), place);
        EXPECT_FALSE(simpleViewer().IsMaximizedState());
        EXPECT_EQ(simpleViewer().maximizeButton().themeToolTip()->text(), QStringLiteral("Maximize"));
        EXPECT_EQ(g_ssvMaximize, 0);
    };
    dockAndFloat("the float button", [&] { QTest::mouseClick(floatButton(pane::SimpleStatusViewer), Qt::LeftButton); });
    dockAndFloat("docked again", [&] { d.setFloating(false); }); // as the window manager's title does
    // Maximize and Restore go on from there.
    QTest::mouseClick(&maximize, Qt::LeftButton);
    ASSERT_EQ(d.geometry(), monitor);
    QTest::mouseClick(&maximize, Qt::LeftButton);
    EXPECT_EQ(d.geometry(), place);
    EXPECT_TRUE(ini().contains("SSV_StartPoint=(200,150)")) << ini().toStdString();
    EXPECT_TRUE(ini().contains("SSV_EndPoint=(800,470)")) << ini().toStdString();
}

// A floating simple status viewer moved and closed comes back, after a quit
// and a start, opened where it was left, not where it floated before.
TEST_F(LayoutJourney, AClosedFloatingViewerOpensWhereItWasLastLeft)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    dock(pane::SimpleStatusViewer).setGeometry(300, 180, 640, 330);
    exitAndStart();
    const QRect moved(120, 260, 520, 300);
    dock(pane::SimpleStatusViewer).setGeometry(moved);
    closeByButton(pane::SimpleStatusViewer);
    exitAndStart();
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isHidden());
    menu(39072); // View > Simple Status Viewer
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isVisible());
    EXPECT_TRUE(dock(pane::SimpleStatusViewer).isFloating());
    EXPECT_EQ(dock(pane::SimpleStatusViewer).geometry(), moved);
    EXPECT_TRUE(ini().contains("SSV_StartPoint=(120,260)")) << ini().toStdString();
}

// The status viewer hidden at a quit is shown at the next start with the
// rows it had before it was hidden.
TEST_F(LayoutJourney, TheStatusViewerHiddenAtAQuitComesBackWithItsRoom)
{
    start();
    const QSize room = frame->GetChildView()->size();
    ASSERT_GT(room.height(), 200);
    menu(38014); // View > Status Viewer
    ASSERT_TRUE(frame->GetChildView()->isHidden());
    exitAndStart();
    EXPECT_TRUE(frame->panes().PaneVisibleFlag(pane::StatusViewer));
    ASSERT_TRUE(waitFor([&] { return frame->GetChildView()->isVisible() && frame->GetChildView()->size() == room; }, 2000))
        << frame->GetChildView()->width() << " x " << frame->GetChildView()->height();
    saveScreenshot(*frame, QStringLiteral("layout-status-viewer-hidden-at-the-quit"));
}

// The simple main display beside a pane docked at the side, in a frame of
// Default Size and Layout's width, shows its page list, scale slider and
// group-control buttons whole, and the pane its own buttons.
TEST_F(LayoutJourney, TheSimpleMainDisplayBesideASideDockShowsItsControlsWhole)
{
    start();
    const QWidget& client = *frame->GetChildView();
    dragByCaption(pane::PropertyList, client.mapToGlobal(QPoint(client.width() - 8, client.height() / 2)));
    ASSERT_EQ(frame->dockWidgetArea(&dock(pane::PropertyList)), Qt::RightDockWidgetArea);
    frame->resize(QSize(1024, 640).shrunkBy(frame->windowHandle()->frameMargins()));
    settle();
    click(CXToolBar::kSimple);
    QWidget& display = simpleViewer();
    const auto whole = [&](const char* id) {
        const QWidget* w = display.findChild<QWidget*>(QString::fromLatin1(id));
        return w && w->isVisible() && display.rect().contains(w->geometry());
    };
    const auto inFrame = [&](const QWidget& w) {
        return frame->rect().contains(QRect(w.mapTo(frame.get(), QPoint(0, 0)), w.size()));
    };
    ASSERT_TRUE(waitFor([&] {
        return client.rect().contains(display.geometry()) && inFrame(client) && inFrame(dock(pane::PropertyList))
               && inFrame(dock(pane::DeviceList)) && whole("2001") && whole("2002") && whole("1620");
    }, 2000)) << display.width() << " wide in a client area of " << client.width();
    EXPECT_GE(display.width(), display.minimumWidth());
    // The pane beside it keeps its own buttons in it, Remote the last.
    QWidget& list = *frame->paneWindow(pane::PropertyList);
    for (QAbstractButton* b : list.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->isVisibleTo(&list)) {
            EXPECT_TRUE(list.rect().contains(b->geometry()))
                << b->text().toStdString() << " at " << b->x() << " in a pane " << list.width() << " wide";
        }
    }
    saveScreenshot(*frame, QStringLiteral("layout-simple-display-beside-a-side-dock"));
}
