// The simple status viewer's frame in the running program: header, group
// buttons, window settings and the scale kept in the configuration file.
#include "ShellFixture.h"
#include "common/Screenshot.h"

#include "app/ProgramPaneFactory.h"
#include "app/SimpleStatusViewFrame.h"
#include "controls/ThemeButton.h"
#include "platform/IniFile.h"
#include "status/SimpleStatusViewForm.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewLayout.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

TEST(SimpleGroupLayoutTest, RowCapacities)
{
    // Nine group bits plus the muting and peak bits: the fullest set of buttons, so the width
    // alone decides how many fit in a row.
    const std::uint16_t all = 0x1FF | kGroupAllMuteBit | kGroupClearPeakBit;
    for (int w : {600, 650, 704}) {
        const SimpleGroupLayout l = ComputeSimpleGroupLayout(w, all);
        ASSERT_TRUE(l.laidOut) << w;
        EXPECT_EQ(l.firstRow, 1) << w;
        EXPECT_EQ(l.settingButtons[0].topLeft(), QPoint(134, 4));
        EXPECT_EQ(l.settingButtons[1].y(), 34) << w; // the second goes to the next row
    }
    // 704 and 705 are the two sides of a step: one more pixel lets the first row hold a second
    // setting button.
    EXPECT_EQ(ComputeSimpleGroupLayout(705, all).firstRow, 2);
    // Later rows hold nothing below 239 pixels: nothing is laid out again.
    EXPECT_FALSE(ComputeSimpleGroupLayout(238, all).laidOut);
    EXPECT_TRUE(ComputeSimpleGroupLayout(239, all).laidOut);
    // Below 391 the first row's capacity counts as 1.
    EXPECT_EQ(ComputeSimpleGroupLayout(300, all).firstRow, 1);
    // Only the muting and peak buttons: two rows, buttons at the right end.
    const SimpleGroupLayout l = ComputeSimpleGroupLayout(1000, kGroupAllMuteBit | kGroupClearPeakBit);
    EXPECT_EQ(l.rows, 2);
    // Buttons are placed from the right edge: 1000 - 128 = 872, and a width of 123 leaves 5 pixels
    // free. The unmuting button starts at 767 and ends at 867, again 5 pixels before its
    // neighbour.
    EXPECT_EQ(l.clearPeak, QRect(1000 - 128, 34, 123, 26));
    EXPECT_EQ(l.allUnmuting, QRect(1000 - 105 - 128, 34, 100, 26));
}

TEST(SimpleGroupLayoutTest, FloatingRectangleKeys)
{
    EXPECT_TRUE(SimpleStatusRectToKeys(QRect(10, 20, 400, 300)).start.isEmpty());
    EXPECT_TRUE(SimpleStatusRectToKeys(QRect(10, 20, 400, 300)).end.isEmpty());
    // Same origin and width as the accepted rectangle below, so here it is the height of 227 that
    // gives empty keys.
    EXPECT_TRUE(SimpleStatusRectToKeys(QRect(10, 20, 800, 227)).start.isEmpty());
    const SimpleStatusRectKeys k = SimpleStatusRectToKeys(QRect(10, 20, 800, 600));
    EXPECT_EQ(k.start, QStringLiteral("(10,20)"));
    // The end point is origin plus size, 10 + 800 and 20 + 600. QRect::right() and bottom() would
    // give 809 and 619.
    EXPECT_EQ(k.end, QStringLiteral("(810,620)"));
}

namespace {

class SimpleStatusViewFrameTest : public ShellTest {
protected:
    CSimpleStatusViewFrame& makeViewer()
    {
        g_statusPageCount = kDefaultStatusPageCount;
        g_startupExeFixed = 1;
        CMainFrame& f = makeFrame(true, std::make_unique<ProgramPaneFactory>());
        setConfigFilePath(path("DOD_AD.ini"));
        f.resize(1200, 900);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        auto* ssv = dynamic_cast<CSimpleStatusViewFrame*>(f.paneServices().SimpleStatusView());
        EXPECT_NE(ssv, nullptr);
        return *ssv;
    }
    QString ini(const char* key) const
    {
        // The fallback text tells a missing key from one that is present but empty.
        return platform::IniFile::readString(path("DOD_AD.ini"), QStringLiteral("General"), QString::fromLatin1(key),
                                   QStringLiteral("<none>"));
    }
};

} // namespace

TEST_F(SimpleStatusViewFrameTest, TheProgramUsesTheRealViewer)
{
    CSimpleStatusViewFrame& ssv = makeViewer();
    EXPECT_EQ(ssv.FormHandle(), ssv.grid().handle());
    EXPECT_EQ(ssv.pageList().count(), kDefaultStatusPageCount);
    EXPECT_EQ(ssv.pageList().itemText(0), frame->paneServices().GetStatusPageName(0));
    EXPECT_EQ(ssv.scaleSlider().toolTip(), QStringLiteral("Small"));
    // Moving the slider is the only step here; tooltip and grid scale must both follow from its
    // value change.
    ssv.scaleSlider().setValue(2);
    EXPECT_EQ(ssv.scaleSlider().toolTip(), QStringLiteral("Large"));
    EXPECT_EQ(ssv.grid().Scale(), 2);
    EXPECT_EQ(ssv.maximizeButton().GetToolTipText(), QStringLiteral("Maximize"));
}

TEST_F(SimpleStatusViewFrameTest, DetailDisplayKeepsTheGroupButtonsHidden)
{
    CSimpleStatusViewFrame& ssv = makeViewer();
    // The first half relies on the detail display being selected; there the preview must leave all
    // four buttons hidden.
    ASSERT_EQ(g_mainDisplay, 0);
    ssv.PreviewGroupControl(0x1FF);
    for (int id : {1889, 1890, 1875, 1620})
        EXPECT_FALSE(ssv.groupButton(id)->isVisible()) << id;
    // In the simple main display the preview applies.
    g_mainDisplay = 1;
    ssv.resize(1000, 400);
    ssv.show();
    ssv.PreviewGroupControl(0x1FF);
    // isVisibleTo() asks only about the button and its parents up to the viewer, not about the
    // windows around it. The wait allows up to two seconds for the layout to happen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ssv.groupButton(1889)->isVisibleTo(&ssv); }, 2000));
    saveScreenshot(ssv, QStringLiteral("simple-frame"));
    // This global outlives the frame, so it is put back for the tests that follow.
    g_mainDisplay = 0;
}

TEST_F(SimpleStatusViewFrameTest, TheWheelOverThePageListChangesNothing)
{
    CSimpleStatusViewFrame& ssv = makeViewer();
    QComboBox& list = ssv.pageList();
    list.setFocus();
    const int before = list.currentIndex();
    // An angle of -120 is one notch down, which an ordinary combo box would take as a step to the
    // next entry. The list has the focus, so ignoring the wheel merely while unfocused would not
    // be enough to pass.
    QWheelEvent wheel(QPointF(5, 5), list.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &wheel);
    EXPECT_EQ(list.currentIndex(), before);
    EXPECT_EQ(ssv.grid().CurrentPage(), 0);
}

TEST_F(SimpleStatusViewFrameTest, SmallFloatingRectangleIsNotKeptAndTheScaleIsWrittenBack)
{
    CSimpleStatusViewFrame& ssv = makeViewer();
    ssv.StoreRect(QRect(100, 100, 400, 300));
    ssv.SaveWindowSettings();
    EXPECT_EQ(ini("SSV_StartPoint"), QString());
    EXPECT_EQ(ini("SSV_EndPoint"), QString());
    ssv.scaleSlider().setValue(1);
    // Destroying the frame must leave the scale in the file, so the key is read only afterwards.
    // The viewer reference is dead from here on.
    frame.reset();
    EXPECT_EQ(ini("ScaleSettingForSimpleStatusViewer"), QStringLiteral("1"));
}

TEST_F(SimpleStatusViewFrameTest, TheSettingLockLeavesOnlyClearPeakHold)
{
    CSimpleStatusViewFrame& ssv = makeViewer();
    g_settingLockOn = 1;
    // Setting the global does not touch the buttons by itself; the viewer has to be told after
    // each change, when locking and when unlocking.
    frame->paneServices().SimpleStatusView()->UpdateGroupControlState(); // as the lock dialog tells it
    EXPECT_FALSE(ssv.groupButton(1889)->isEnabled());
    EXPECT_FALSE(ssv.groupButton(1875)->isEnabled());
    EXPECT_TRUE(ssv.groupButton(1620)->isEnabled());
    g_settingLockOn = 0;
    frame->paneServices().SimpleStatusView()->UpdateGroupControlState();
    EXPECT_TRUE(ssv.groupButton(1889)->isEnabled());
}
