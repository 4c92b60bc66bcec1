#include "platform/ScreenFit.h"

#include <gtest/gtest.h>

#include <climits>

// Saved rectangles land whole on a screen the user can reach.
TEST(ScreenFit, SavedRectanglesLandOnAVisibleScreen)
{
    const QList<QRect> two{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 1024)};
    const struct {
        QRect saved, expected;
    } cases[] = {
        {QRect(100, 50, 600, 350), QRect(100, 50, 600, 350)},      // on screen: kept
        {QRect(-933, -747, 600, 350), QRect(0, 0, 600, 350)},      // off every screen: the first one
        {QRect(1200, 900, 600, 350), QRect(1000, 650, 600, 350)},  // hanging off the bottom right
        {QRect(2400, 100, 600, 350), QRect(2280, 100, 600, 350)},  // mostly on the second screen
        {QRect(5000, 5000, 600, 350), QRect(1000, 650, 600, 350)}, // a monitor that is gone: pushed onto the first
        {QRect(-50, -20, 2000, 1200), QRect(0, 0, 1600, 1000)},    // larger than the screen: no larger than it
        {QRect(0, 0, 100000, 100000), QRect(0, 0, 1600, 1000)},    // far larger than any screen
        {QRect(1700, -400, 1400, 900), QRect(1600, 0, 1280, 900)}, // wider than the screen it is on, above it
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::fitOnScreens(c.saved, two), c.expected) << c.saved.x() << "," << c.saved.y();
    EXPECT_EQ(platform::fitOnScreens(QRect(-933, -747, 600, 350), {}), QRect(-933, -747, 600, 350));
    EXPECT_EQ(platform::areaOf(QRect(2400, 100, 600, 350), two), two[1]);
    EXPECT_EQ(platform::areaOf(QRect(5000, 5000, 600, 350), two), two[0]);
}

// Rectangles no screen can hold are told apart where stored ones are read;
// fitted, those at the integer limits land inside the area, and damaged ones
// become the area, never invalid or overflowing.
TEST(ScreenFit, RectanglesAtTheLimitsFitIntoTheArea)
{
    const QRect area(0, 30, 1280, 690);
    const struct {
        const char* what;
        QRect rect;
        bool holdable;
        QRect fitted;
    } cases[] = {
        {"a window", QRect(100, 50, 600, 350), true, QRect(100, 50, 600, 350)},
        {"at the coordinate limit", QRect(32767 - 599, -32768, 600, 350), true, QRect(680, 30, 600, 350)},
        {"past the coordinate limit", QRect(32767 - 598, 0, 600, 350), false, QRect(680, 30, 600, 350)},
        {"at the integer minimum", QRect(INT_MIN, 100, 1024, 600), false, QRect(0, 100, 1024, 600)},
        {"reaching the integer maximum", QRect(QPoint(INT_MAX - 100, 100), QPoint(INT_MAX, 700)), false,
         QRect(1179, 100, 101, 601)},
        {"across the integer range", QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)), false, area},
        {"empty", QRect(100, 100, 0, 0), false, area},
        {"inverted", QRect(QPoint(500, 500), QPoint(100, 100)), false, area},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::screenCanHold(c.rect), c.holdable);
        EXPECT_EQ(platform::fitOnScreens(c.rect, {area}), c.fitted);
    }
}
