/*
 * Checks a themed push button by grabbing its window and reading pixels, and by calling its static
 * layout functions with known rectangles. Most widget tests build a Host, whose plain background
 * shows through wherever the button leaves a pixel unpainted. State is changed through mouse
 * events, enabling and focus, then read back from the button or from the picture it drew. The
 * focus mark is found by comparing grabs with and without focus, so those tests need an active
 * window first.
 */
#include "controls/ThemeButton.h"
#include "controls/ThemeToolTip.h"
#include "Printers.h"
#include "common/FocusMark.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A strip of four 30 x 26 cells, each filled with its own colour and with a
// magenta top-left pixel.
QImage testStrip()
{
    // This format has no alpha channel, so the magenta pixel is what marks a see-through spot.
    QImage strip(120, 26, QImage::Format_RGB32);
    const QRgb cells[4] = {qRgb(0, 0, 200), qRgb(0, 200, 0), qRgb(200, 0, 0), qRgb(90, 90, 90)};
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 30; ++x)
                strip.setPixel(c * 30 + x, y, cells[c]);
        strip.setPixel(c * 30, 0, qRgb(255, 0, 255));
    }
    return strip;
}

// Shows a button at (20, 30) in a window of a known colour, so a pixel (x, y) of the button is
// read at (20 + x, 30 + y) of the window's grab. The window owns the button as its Qt child, so
// the raw pointer lives as long as the Host.
struct Host {
    Host()
    {
        parent.resize(200, 100);
        parent.setAutoFillBackground(true);
        QPalette p = parent.palette();
        p.setColor(QPalette::Window, QColor(10, 20, 30));
        parent.setPalette(p);
        button = new CThemeButton(&parent, 1543, QRect(20, 30, 60, 26));
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QWidget parent;
    CThemeButton* button;
};

} // namespace

TEST(ThemeButton, NineGridOfAStripCell)
{
    // 120 x 26 strip, 60 x 26 button: cells 30 wide, corners 10 x 8.
    const auto parts = CThemeButton::NineGrid(QRect(60, 0, 30, 26), QSize(60, 26));
    ASSERT_EQ(parts.size(), 9u);
    // Each pair is the source in the strip, then the destination on the button, row by row.
    // Corners are copied at 10 x 8; the middle column stretches from 10 to 60 - 2 * 10 = 40, while
    // the middle row keeps 26 - 2 * 8 = 10 because cell and button are equally high.
    const std::pair<QRect, QRect> expected[9] = {
        {QRect(60, 0, 10, 8), QRect(0, 0, 10, 8)},    {QRect(70, 0, 10, 8), QRect(10, 0, 40, 8)},
        {QRect(80, 0, 10, 8), QRect(50, 0, 10, 8)},   {QRect(60, 8, 10, 10), QRect(0, 8, 10, 10)},
        {QRect(70, 8, 10, 10), QRect(10, 8, 40, 10)}, {QRect(80, 8, 10, 10), QRect(50, 8, 10, 10)},
        {QRect(60, 18, 10, 8), QRect(0, 18, 10, 8)},  {QRect(70, 18, 10, 8), QRect(10, 18, 40, 8)},
        {QRect(80, 18, 10, 8), QRect(50, 18, 10, 8)},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(parts[i].first, expected[i].first) << i;
        EXPECT_EQ(parts[i].second, expected[i].second) << i;
    }
    // A button smaller than two corners keeps only the corners.
    EXPECT_EQ(CThemeButton::NineGrid(QRect(0, 0, 30, 26), QSize(20, 16)).size(), 4u);
}

TEST(ThemeButton, StripDrawsTheStateCellAndLeavesMagentaUnpainted)
{
    Host host;
    ASSERT_TRUE(host.button->SetBitmapImage(testStrip()));
    EXPECT_EQ(host.button->backgroundMode(), CThemeButton::Bitmap);
    // The window is grabbed rather than the button, so that the background under the unpainted
    // corner is in the picture.
    const QImage shot = host.parent.grab().toImage();
    EXPECT_EQ(shot.pixel(20, 30), qRgb(10, 20, 30));   // magenta corner: the parent shows
    EXPECT_EQ(shot.pixel(20 + 59, 30 + 25), qRgb(0, 0, 200)); // normal cell elsewhere
    host.button->setEnabled(false);
    const QImage disabled = host.parent.grab().toImage();
    EXPECT_EQ(host.button->state(), CThemeButton::Disabled);
    EXPECT_EQ(disabled.pixel(20 + 59, 30 + 25), qRgb(90, 90, 90));
}

TEST(ThemeButton, MissingBitmapLeavesNoBackground)
{
    Host host;
    EXPECT_FALSE(host.button->SetBitmap(987654));
    EXPECT_EQ(host.button->backgroundMode(), CThemeButton::NoBackground);
    host.button->SetButtonText(QStringLiteral("Still\ndrawn"));
    const QImage shot = host.parent.grab().toImage(); // must not fail
    EXPECT_EQ(shot.pixel(20, 30), qRgb(10, 20, 30));
}

TEST(ThemeButton, CaptionLines)
{
    struct Case { QString caption; QStringList lines; };
    const Case cases[] = {
        {QStringLiteral("Two\nWords"), {QStringLiteral("Two"), QStringLiteral("Words")}},
        {QStringLiteral("Two\\nWords"), {QStringLiteral("Two"), QStringLiteral("Words")}},
        {QStringLiteral("One"), {QStringLiteral("One")}},
        {QStringLiteral("End\n"), {QStringLiteral("End")}},
        {QStringLiteral("a\\nb\nc"), {QStringLiteral("a\\nb"), QStringLiteral("c")}},
        {QString(), {}},
    };
    // A real line break takes precedence: when the caption has one, a typed backslash-n pair stays
    // in its line. A trailing break adds no empty line, and a null caption gives no lines.
    for (const Case& c : cases)
        EXPECT_EQ(CThemeButton::SplitCaption(c.caption), c.lines) << c.caption.toStdString();
    // The number of lines is capped: 60 breaks still give 50.
    EXPECT_EQ(CThemeButton::SplitCaption(QStringLiteral("x\n").repeated(60)).size(), 50);

    // Two lines share the height; a backslash-n pair gives the same bands.
    for (const QString& caption : {QStringLiteral("Two\nWords"), QStringLiteral("Two\\nWords")}) {
        const auto pieces = CThemeButton::LayoutCaption(QRect(0, 0, 60, 26), caption);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].first, QRect(0, 0, 60, 13));
        EXPECT_EQ(pieces[1].first, QRect(0, 13, 60, 13));
        EXPECT_EQ(pieces[1].second, QStringLiteral("Words"));
    }
    // Mixed separators: the line holding a pair is split inside its band.
    const auto mixed = CThemeButton::LayoutCaption(QRect(0, 0, 60, 31), QStringLiteral("a\\nb\nc"));
    // 31 / 2 gives bands of 15 for the two real lines; the first is split again into 15 / 2 = 7
    // for each half. The remainders are dropped, so "c" still starts at 15, not at 14.
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0], std::make_pair(QRect(0, 0, 60, 7), QStringLiteral("a")));
    EXPECT_EQ(mixed[1], std::make_pair(QRect(0, 7, 60, 7), QStringLiteral("b")));
    EXPECT_EQ(mixed[2], std::make_pair(QRect(0, 15, 60, 15), QStringLiteral("c")));
}

TEST(ThemeButton, MouseStatesAndClick)
{
    Host host;
    CThemeButton& b = *host.button;
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    QSignalSpy notes(&b, &CThemeButton::notifyParent);
    const QPoint inside(30, 13);

    QTest::mouseMove(&b, inside);
    EXPECT_TRUE(b.isMouseInside());
    EXPECT_EQ(b.state(), CThemeButton::Hover);
    QTest::mousePress(&b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(b.state(), CThemeButton::Pressed);
    EXPECT_TRUE(b.isButtonDown());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(b.state(), CThemeButton::Hover);
    EXPECT_FALSE(b.isButtonDown());
    EXPECT_EQ(clicks.count(), 1);

    // Each note carries the message number and then the button's id. The numbers are collected in
    // order, because the release must be reported after the press.
    QList<int> messages;
    for (const auto& n : notes) {
        messages << n.at(0).toInt();
        EXPECT_EQ(n.at(1).toInt(), 1543);
    }
    EXPECT_TRUE(messages.contains(WM_THEMEBUTTON_LBUTTONDOWN));
    EXPECT_TRUE(messages.contains(WM_THEMEBUTTON_LBUTTONUP));
    EXPECT_GT(messages.indexOf(WM_THEMEBUTTON_LBUTTONUP), messages.indexOf(WM_THEMEBUTTON_LBUTTONDOWN));

    // Called directly, so the result does not depend on where the pointer really is.
    b.handleLeave();
    EXPECT_EQ(b.state(), CThemeButton::Normal);
    EXPECT_FALSE(b.isMouseInside());
}

TEST(ThemeButton, HoverWithButtonHeldPressesWithoutRepaint)
{
    Host host;
    CThemeButton& b = *host.button;
    // Paints still pending from showing the window are finished first, or they would raise the
    // count taken next.
    QCoreApplication::processEvents();
    const int painted = b.paintCount();
    // A move that names no button as its cause but has the left one held: the pointer comes in
    // with the button already down.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 13), b.mapToGlobal(QPointF(30, 13)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &move);
    EXPECT_TRUE(b.isButtonDown());
    EXPECT_EQ(b.state(), CThemeButton::Pressed);
    QCoreApplication::processEvents();
    EXPECT_EQ(b.paintCount(), painted);
    b.repaint();
    EXPECT_EQ(b.paintCount(), painted + 1);
    EXPECT_EQ(b.state(), CThemeButton::Pressed);
}

TEST(ThemeButton, DisabledAlwaysPaintsDisabled)
{
    Host host;
    CThemeButton& b = *host.button;
    b.setEnabled(false);
    b.repaint();
    EXPECT_EQ(b.state(), CThemeButton::Disabled);
    // Leaving sets an enabled button back to Normal; a disabled one must not follow.
    b.handleLeave();
    b.repaint();
    EXPECT_EQ(b.state(), CThemeButton::Disabled);
    b.setEnabled(true);
    b.repaint();
    EXPECT_EQ(b.state(), CThemeButton::Normal);
}

// The focus mark stands 3 pixels inside the edge where the caption leaves
// room, else clear of the caption: it never touches a pixel of it.
TEST(ThemeButton, TheFocusMarkLeavesTheCaptionWhole)
{
    // Size and font decide how much room the caption leaves; atThreePixels marks the case where
    // the mark fits at its usual distance.
    const struct Case {
        const char* name;
        QString caption;
        QSize size;
        int fontHeight;
        bool bold;
        bool atThreePixels;
    } cases[] = {
        {"short", QStringLiteral("OK"), {60, 26}, 12, false, true},
        {"tab", QStringLiteral("Group control"), {100, 24}, 14, true, false},
        {"wider than the button", QStringLiteral("All unmuting now"), {60, 26}, 12, true, false},
        {"two lines", QStringLiteral("Power\nSave"), {60, 26}, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        CThemeButton& b = *host.button;
        b.resize(c.size);
        b.setFontHeight(c.fontHeight);
        b.setBold(c.bold);
        b.SetButtonText(c.caption);
        host.parent.activateWindow();
        // Keyboard focus is given only in an active window, so without this wait the focused grab
        // could lack the mark.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.parent));
        b.setFocus();
        ASSERT_TRUE(b.hasFocus());
        // Three grabs for two comparisons: focused against unfocused isolates the mark, unfocused
        // against blank isolates the caption. The text is cleared last for that reason.
        const QImage focused = b.grab().toImage();
        b.clearFocus();
        const QImage unfocused = b.grab().toImage();
        b.SetButtonText(QString());
        const QImage blank = b.grab().toImage();

        const FocusMark mark = CompareFocusMark(focused, unfocused, blank);
        EXPECT_FALSE(mark.caption.isEmpty());
        EXPECT_GT(mark.pixels, 0) << "no focus mark";
        EXPECT_EQ(mark.nearCaption, 0) << "caption " << ::testing::PrintToString(mark.caption);
        if (c.atThreePixels) {
            // Grows to the bounding box of the pixels that focus changed; for a 60 x 26 button it
            // must be QRect(3, 3, 54, 20).
            QRect drawn;
            for (int y = 0; y < focused.height(); ++y)
                for (int x = 0; x < focused.width(); ++x)
                    if (focused.pixel(x, y) != unfocused.pixel(x, y))
                        drawn |= QRect(x, y, 1, 1);
            EXPECT_EQ(drawn, QRect(3, 3, c.size.width() - 6, c.size.height() - 6));
        }
    }
}

// The focus mark stands out from the face it is drawn on: a caption colour
// that does keeps its mark, one lost on the face gives way to a light or a
// dark ink. Pictures without caption keep the default caption colour.
TEST(ThemeButton, TheFocusMarkStandsOutFromItsFace)
{
    // One colour over the whole strip gives the four state cells the same face, so the case
    // depends on the mark's ink alone.
    const auto plain = [](QRgb colour) {
        QImage strip(120, 26, QImage::Format_RGB32);
        strip.fill(colour);
        return strip;
    };
    const struct Case {
        const char* name;
        QImage strip; // none: the coloured face
        QColor text;  // invalid: the default
        QString caption;
        bool keepsTextColour;
    } cases[] = {
        {"coloured face", {}, {}, QStringLiteral("OK"), true},
        {"dark picture", plain(qRgb(50, 50, 50)), {}, QString(), false},
        {"light picture, light text", plain(qRgb(200, 200, 200)), QColor(213, 213, 213), QString(), false},
        {"dark tab, light text", plain(qRgb(44, 44, 44)), QColor(181, 181, 181), QStringLiteral("1"), true},
        {"blue picture, light text", plain(qRgb(0, 100, 180)), QColor(213, 213, 213), QStringLiteral("ON"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        CThemeButton& b = *host.button;
        if (!c.strip.isNull()) {
            ASSERT_TRUE(b.SetBitmapImage(c.strip));
        }
        if (c.text.isValid())
            b.SetTextColors(c.text, c.text, c.text, c.text);
        b.SetButtonText(c.caption);
        host.parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.parent));
        b.setFocus();
        const QImage focused = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
        b.clearFocus();
        const QImage unfocused = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const MarkOnFace mark = CompareMarkWithFace(focused, unfocused, b.textColor(CThemeButton::Normal));
        EXPECT_GT(mark.pixels, 20) << "no focus mark";
        EXPECT_EQ(mark.faint, 0) << "mark pixels lost on the face";
        if (c.keepsTextColour) {
            EXPECT_EQ(mark.inInk, mark.pixels) << "the caption's colour kept";
        }
    }
}

TEST(ThemeButton, TextColoursTakeMagentaAsNormal)
{
    CThemeButton b;
    EXPECT_EQ(b.textColor(0), QColor(8, 3, 69));
    EXPECT_EQ(b.textColor(3), QColor(128, 128, 128));
    // Magenta for states 1 and 2 means "as state 0", so both read back (213, 213, 213); state 3
    // has a colour of its own.
    b.SetTextColors(QColor(213, 213, 213), QColor(255, 0, 255), QColor(255, 0, 255), QColor(108, 108, 108));
    EXPECT_EQ(b.textColor(1), QColor(213, 213, 213));
    EXPECT_EQ(b.textColor(2), QColor(213, 213, 213));
    EXPECT_EQ(b.textColor(3), QColor(108, 108, 108));
}

TEST(ThemeButton, ToolTipKeepsTextAndBreaksAtPairs)
{
    Host host;
    CThemeButton& b = *host.button;
    // The tip object exists only once a text has been set.
    EXPECT_EQ(b.themeToolTip(), nullptr);
    b.SetToolTipText(QStringLiteral("Unmute\\nall <b>channels</b>"));
    ASSERT_NE(b.themeToolTip(), nullptr);
    // The text is kept as given; only the displayed form turns the pair into a line break.
    EXPECT_EQ(b.GetToolTipText(), QStringLiteral("Unmute\\nall <b>channels</b>"));
    EXPECT_EQ(b.themeToolTip()->displayText(), QStringLiteral("Unmute\nall <b>channels</b>"));
    const QFontMetrics fm(QToolTip::font());
    // The width is that of the longer line, with the tags measured as plain characters.
    EXPECT_EQ(b.themeToolTip()->maxTipWidth(), fm.horizontalAdvance(QStringLiteral("all <b>channels</b>")));
    EXPECT_EQ(b.themeToolTip()->toolRect(), QRect(0, 0, 60, 26));
    b.resize(80, 30);
    EXPECT_EQ(b.themeToolTip()->toolRect(), QRect(0, 0, 80, 30));
    EXPECT_EQ(b.GetToolTipText(), QStringLiteral("Unmute\\nall <b>channels</b>"));
    // Showing it must not read the text as markup.
    b.themeToolTip()->show(b.mapToGlobal(QPoint(5, 5)));
    // Whether a tip window appears depends on the platform, so the markup check applies only when
    // one does.
    if (QToolTip::isVisible()) {
        EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;")));
    }
    // QToolTip is shared by the whole application; a tip left open would reach into later tests.
    QToolTip::hideText();
}
