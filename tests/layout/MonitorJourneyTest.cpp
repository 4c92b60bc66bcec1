// The simple status viewer and floating panes on a desk of two monitors, a
// 1280 x 720 one and a 1600 x 1000 one at its right: a maximize on the
// second monitor and its restore through the simple main display, and places
// stored on a monitor that is gone or far larger than any.
#include "LayoutJourney.h"

namespace {

QRect secondMonitor()
{
    return QGuiApplication::screens().at(1)->availableGeometry();
}

void writeKeys(const QString& ini, const char* start, const char* end, const char* maximize)
{
    platform::IniFile::writeString(ini, "General", "SSV_StartPoint", start);
    platform::IniFile::writeString(ini, "General", "SSV_EndPoint", end);
    platform::IniFile::writeString(ini, "General", "SSV_MaximizeSetting", maximize);
}

} // namespace

using MonitorJourney = LayoutJourney;

// Maximized on the second monitor, then Simple and Detail, then Restore:
// back where it floated before the maximize.
TEST_F(MonitorJourney, AViewerMaximizedOnTheSecondMonitorRestoresToItsPlace)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    start();
    floatByCaption(pane::SimpleStatusViewer);
    DockPane& d = dock(pane::SimpleStatusViewer);
    const QRect place = QRect(200, 150, 600, 320).translated(secondMonitor().topLeft());
    d.setGeometry(place);
    QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
    ASSERT_EQ(d.geometry(), secondMonitor());
    simpleAndDetail();
    ASSERT_TRUE(d.isFloating());
    ASSERT_TRUE(simpleViewer().IsMaximizedState());
    QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
    EXPECT_EQ(d.geometry(), place);
    EXPECT_FALSE(simpleViewer().IsMaximizedState());
    EXPECT_TRUE(ini().contains("SSV_StartPoint=(1480,150)")) << ini().toStdString();
}

// Places kept in the keys or a layout file on no monitor, or larger than
// any, come whole onto a monitor's work area, at a start and at Restore.
TEST_F(MonitorJourney, StoredPlacesOnNoMonitorComeWholeOntoOne)
{
    start();
    floatByCaption(pane::SimpleStatusViewer);
    floatByCaption(pane::PropertyList);
    DockPane& list = dock(pane::PropertyList);
    list.setGeometry(5000, 5000, 500, 300); // on a monitor unplugged since
    quit();
    const auto onAMonitor = [](const QWidget& w) {
        const QRect r = w.frameGeometry();
        return platform::workAreaOf(r).contains(r);
    };

    writeKeys(path("DOD_AD.ini"), "(0,0)", "(100000,100000)", "0");
    startAgain();
    DockPane* d = &dock(pane::SimpleStatusViewer);
    EXPECT_TRUE(onAMonitor(*d)) << d->x() << "," << d->y() << " " << d->width() << "x" << d->height();
    EXPECT_TRUE(onAMonitor(dock(pane::PropertyList)));
    EXPECT_EQ(dock(pane::PropertyList).size(), QSize(500, 300));
    quit();
    EXPECT_FALSE(ini().contains("SSV_EndPoint=(100000,100000)")) << ini().toStdString();

    // Maximized, its place before on a monitor that is gone: Restore brings it onto one.
    writeKeys(path("DOD_AD.ini"), "(5000,5000)", "(5600,5320)", "1");
    startAgain();
    d = &dock(pane::SimpleStatusViewer);
    ASSERT_TRUE(simpleViewer().IsMaximizedState());
    QTest::mouseClick(&simpleViewer().maximizeButton(), Qt::LeftButton);
    EXPECT_FALSE(simpleViewer().IsMaximizedState());
    EXPECT_TRUE(onAMonitor(*d)) << d->x() << "," << d->y();
    EXPECT_EQ(d->size(), QSize(600, 320));
}
