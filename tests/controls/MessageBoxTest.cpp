/*
 * Drives the message boxes without anyone at the screen. A ModalSeam::Script sets an answerer for
 * as long as it is in scope; each box opened meanwhile is handed to it, and what it returns
 * becomes the answer of the call. The script also records the text, caption, icon and button
 * labels, while the answerer may copy the look of the dialog into a Seen for checks made after the
 * call. On this rest the tests of button places, keys, icons and error texts. Measuring and
 * fitting are checked by direct calls, without a dialog.
 */
#include "controls/CustomMsgBox.h"
#include "controls/CustomMsgBoxEx.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"
#include "platform/ModalSeam.h"
#include "Printers.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::ModalSeam;

namespace {

// What a box looked like when it was answered. The values are copied, so they can be checked after
// the call has returned and the dialog is out of reach.
struct Seen {
    QSize size;
    QString labelText;
    QString title;
    QPoint labelPos;
    std::map<QString, QRect> buttons; // visible ones by id
    bool hasImage = false;
    QString imagePath;
};

Seen look(QDialog& d)
{
    Seen s;
    s.size = d.size();
    s.title = d.windowTitle();
    // With several labels the last one found would win, so this relies on a box having a single
    // QLabel.
    for (auto* label : d.findChildren<QLabel*>()) {
        s.labelText = label->text();
        s.labelPos = label->pos();
    }
    for (auto* b : d.findChildren<QPushButton*>()) {
        // Asks isHidden and not isVisible, because the dialog may not be on the screen yet. Its
        // buttons are then not visible, but only those hidden on purpose count as hidden.
        if (!b->isHidden())
            s.buttons[b->objectName()] = b->geometry();
    }
    // Another kind of dialog keeps the defaults: no image and an empty path.
    if (auto* box = qobject_cast<MsgBoxBase*>(&d)) {
        s.hasImage = box->hasImage();
        s.imagePath = box->imagePath();
    }
    return s;
}

// Answers the next box by clicking the button with this id.
ModalSeam::Answerer click(const QString& id, Seen* seen = nullptr)
{
    // The id is captured by value because the answerer runs long after click() has returned. The
    // look is taken before the click, while the box is still open.
    return [id, seen](QDialog& d) {
        if (seen)
            *seen = look(d);
        auto* b = d.findChild<QPushButton*>(id);
        EXPECT_TRUE(b && !b->isHidden()) << id.toStdString();
        // An ASSERT can't be used in a function that returns a value, so the check above doesn't
        // stop the answerer and a missing button has to be skipped here.
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        return d.result();
    };
}

// Sends the key to the dialog and not to a button, so the box's own handling has to find the
// answer. No test expects -99, so a key that did nothing shows up as a failure.
ModalSeam::Answerer key(Qt::Key k, Seen* seen = nullptr)
{
    return [k, seen](QDialog& d) {
        if (seen)
            *seen = look(d);
        d.setResult(-99); // proves the key decided
        QTest::keyClick(&d, k);
        return d.result();
    };
}

// Points the skin lookup at a temporary folder for as long as the object lives. The destructor
// sets the program folder back before the member dir is removed, so later tests don't search a
// folder that is gone.
class SkinFolder {
public:
    SkinFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("skin/Main"));
        skin::setProgramFolder(dir.path());
    }
    ~SkinFolder() { skin::setProgramFolder({}); }
    // Saving an image creates no folders, so rel has to lie in one that exists, such as the
    // skin/Main made by the constructor.
    void put(const QString& rel)
    {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(dir.filePath(rel)));
    }
    QTemporaryDir dir;
};

} // namespace

TEST(MessageBox, EmptyTextGivesSmallestBoxWithOneCentredOk)
{
    Seen plain, ex;
    {
        ModalSeam::Script script(click(QStringLiteral("1"), &plain));
        EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Cap"), 0, 0), 1);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Cap"));
        EXPECT_EQ(script.messages()[0].result, 1);
    }
    EXPECT_EQ(plain.size, QSize(231, 112));
    ASSERT_EQ(plain.buttons.size(), 1u);
    // Centred and measured from the bottom edge: (231 - 88) / 2 gives 71 from the left and 112 -
    // 61 gives 51 from the top.
    EXPECT_EQ(plain.buttons[QStringLiteral("1")], QRect((231 - 88) / 2, 112 - 61, 88, 21));
    EXPECT_EQ(plain.labelPos, QPoint(69, 9));
    EXPECT_EQ(plain.title, QStringLiteral("Cap"));

    {
        ModalSeam::Script script(click(QStringLiteral("1564"), &ex));
        // The save box answers 1 here although the button's id is 1564: the result is a code of
        // its own and not the id.
        EXPECT_EQ(ShowSaveMessageBox(QString(), QStringLiteral("Cap"), 0), 1);
    }
    EXPECT_EQ(ex.size, QSize(383, 112));
    ASSERT_EQ(ex.buttons.size(), 1u);
    // The same rule in the wider box: 295 / 2 rounds down to 147.
    EXPECT_EQ(ex.buttons[QStringLiteral("1564")].left(), (383 - 88) / 2);
    EXPECT_EQ(ex.labelPos, QPoint(71, 9));
}

TEST(MessageBox, ButtonSetsPlaceLabelAndAnswer)
{
    struct Case {
        bool save;
        int set;
        QStringList ids;    // visible, left to right
        QStringList labels;
        QString clicked;
        int result;
    };
    // In the save box the button with id 5 answers 0, while Cancel keeps 2 in both boxes. Set 3
    // differs from set 1 only in its labels.
    const Case cases[] = {
        {false, 1, {"1", "2"}, {"OK", "Cancel"}, "2", 2},
        {false, 4, {"1", "2"}, {"Yes", "No"}, "1", 1},
        {false, 0x14, {"1", "2"}, {"Yes", "No"}, "2", 2}, // only bits 0..3 count
        {true, 1, {"1564", "5", "2"}, {"Save", "Don't save", "Cancel"}, "5", 0},
        {true, 3, {"1564", "5", "2"}, {"Yes", "No", "Cancel"}, "2", 2},
        {true, 4, {"1564", "5"}, {"Save", "Don't save"}, "5", 0},
    };
    for (const Case& c : cases) {
        Seen seen;
        QStringList labels;
        // The labels are read inside the answerer, while the dialog and its buttons can still be
        // reached.
        ModalSeam::Script script([&](QDialog& d) {
            seen = look(d);
            for (const QString& id : c.ids)
                labels << d.findChild<QPushButton*>(id)->text();
            return click(c.clicked)(d);
        });
        const QString text = QStringLiteral("A question with a longer text to measure");
        const int r = c.save ? ShowSaveMessageBox(text, QStringLiteral("C"), c.set)
                             : ShowMessageBox(text, QStringLiteral("C"), 32, c.set);
        SCOPED_TRACE(c.set);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(script.messages().back().buttons, c.labels); // as the seam records them
        // Has to come before the loop below: looking up a missing id in the map would quietly add
        // an empty rectangle.
        ASSERT_EQ(seen.buttons.size(), static_cast<size_t>(c.ids.size()));
        const int w = seen.size.width();
        const int mid = (w - 88) / 2;
        const int top = seen.size.height() - 61;
        // Each place is the left edge of a button 88 wide. Two buttons stand 116 apart, which
        // leaves a gap of 28; three stand 97 apart, with gaps of 9. In a box 383 wide mid is 147,
        // so three buttons start at 50, 147 and 244.
        std::vector<int> expected = c.ids.size() == 2 ? std::vector<int>{mid - 58, mid + 58}
                                                     : std::vector<int>{mid - 97, mid, mid + 97};
        for (int i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(seen.buttons[c.ids[i]], QRect(expected[i], top, 88, 21)) << c.ids[i].toStdString();
        }
    }
}

TEST(MessageBox, KeysAndCloseBox)
{
    {   // Esc with only OK shown still cancels.
        Seen seen;
        ModalSeam::Script script(key(Qt::Key_Escape, &seen));
        EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), QString(), 0, 0), 2);
        EXPECT_EQ(seen.buttons.size(), 1u);
    }
    {   // Enter answers the focused button: the first one.
        ModalSeam::Script script(key(Qt::Key_Return));
        EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), QString(), 0, 1), 1);
    }
    {   // Enter with the focus moved to the second button.
        ModalSeam::Script script([](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("2"))->setFocus();
            QTest::keyClick(&d, Qt::Key_Enter);
            return d.result();
        });
        EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), QString(), 0, 4), 2);
    }
    {   // Save box, set 4: Enter on Save gives 1, Esc gives 2, close box gives 2.
        ModalSeam::Script script(key(Qt::Key_Return));
        EXPECT_EQ(ShowSaveMessageBox(QStringLiteral("x"), QString(), 4), 1);
    }
    {
        ModalSeam::Script script(key(Qt::Key_Escape));
        EXPECT_EQ(ShowSaveMessageBox(QStringLiteral("x"), QString(), 4), 2);
    }
    {
        ModalSeam::Script script([](QDialog& d) {
            // QDialog turns a close into a rejection only while it is visible, so the box is shown
            // first. The one script then answers both calls below.
            d.show();
            d.close();
            return d.result();
        });
        EXPECT_EQ(ShowSaveMessageBox(QStringLiteral("x"), QString(), 4), 2);
        EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), QString(), 0, 1), 2);
    }
}

TEST(MessageBox, TextIsPlainAndGrowsTheBox)
{
    Seen one, two, amp, markup;
    {
        ModalSeam::Script s(click(QStringLiteral("1"), &one));
        ShowMessageBox(QStringLiteral("Line"), QString(), 0, 0);
    }
    {
        ModalSeam::Script s(click(QStringLiteral("1"), &two));
        ShowMessageBox(QStringLiteral("Line\nLine"), QString(), 0, 0);
    }
    // The second line repeats the first, so it may add to the height but not to the width.
    EXPECT_GT(two.size.height(), one.size.height());
    EXPECT_EQ(two.size.width(), one.size.width());

    {
        ModalSeam::Script s(click(QStringLiteral("1"), &amp));
        ShowMessageBox(QStringLiteral("Salt & pepper"), QString(), 0, 0);
        EXPECT_EQ(s.messages()[0].text, QStringLiteral("Salt & pepper"));
    }
    EXPECT_EQ(amp.labelText, QStringLiteral("Salt & pepper"));
    {
        // Leaves the buttons alone and returns 1 itself, which is enough to answer the call.
        ModalSeam::Script s([&](QDialog& d) {
            markup = look(d);
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("1409"))->textFormat(), Qt::PlainText);
            EXPECT_EQ(d.property("dezText").toString(), QStringLiteral("<b>Rx</b>"));
            return 1;
        });
        ShowMessageBox(QStringLiteral("<b>Rx</b>"), QString(), 0, 0);
    }
    // A very long line widens the box beyond its minimum, as far as its screen allows.
    Seen wide;
    {
        ModalSeam::Script s(click(QStringLiteral("1"), &wide));
        ShowMessageBox(QString(80, QLatin1Char('W')), QString(), 0, 0);
    }
    const QSize measured = MeasureStringSize(QFont(QStringLiteral("Arial"), 9), QString(80, QLatin1Char('W')));
    EXPECT_GT(wide.size.width(), 231);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // A box is 81 pixels wider than its text, as the first case of the fit test shows with 200 and
    // 281. Two pixels of slack are allowed for measuring again here, and on a narrow screen its
    // width less 4 is the limit instead.
    EXPECT_GE(wide.size.width(), std::min(measured.width() + 81 - 2, screen - 4));
    EXPECT_LE(wide.size.width(), screen);
}

TEST(MessageBox, IconsComeFromTheSkinAndMayBeMissing)
{
    SkinFolder folder;
    folder.put(QStringLiteral("skin/Main/error.png"));
    struct Case { int icon; QString path; bool loaded; };
    // The file for 48 is the one image in the folder. The other known icons still give their path
    // but load nothing, and 240 matches no icon, so even its path is empty. From 0x21 bits 4..7
    // leave 0x20, the same as 32.
    const Case cases[] = {
        {48, QStringLiteral("skin//Main//error.png"), true},
        {16, QStringLiteral("skin//Main//se.png"), false}, // missing file: box still shows
        {32, QStringLiteral("skin//Main//confirmation.png"), false},
        {64, QStringLiteral("skin//Main//info.png"), false},
        {240, QString(), false},
        {0x21, QStringLiteral("skin//Main//confirmation.png"), false}, // only bits 4..7
    };
    for (const Case& c : cases) {
        Seen seen;
        ModalSeam::Script s([&](QDialog& d) {
            seen = look(d);
            d.show();
            // A repaint paints at once, where an update would wait for an event loop that doesn't
            // run here.
            d.repaint(); // painting with or without the image must not fail
            return 1;
        });
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Text"), QString(), c.icon, 0), 1);
        EXPECT_EQ(seen.imagePath, c.path) << c.icon;
        EXPECT_EQ(seen.hasImage, c.loaded) << c.icon;
        // The text keeps its place whether or not there is an image beside it.
        EXPECT_EQ(seen.labelPos, QPoint(69, 9));
        EXPECT_EQ(s.messages()[0].icon, c.icon & 0xF0);
    }
}

TEST(MessageBox, ComErrorText)
{
    struct Case { ComError e; QString text; };
    // The line break at the end of a message is cut off, and an empty source or description still
    // keeps its line, hence the two breaks at the end. Without a message the text comes from the
    // code: 0x80040205 lies 5 above 0x80040200 and becomes IDispatch error #5, while 0xABCD falls
    // to the unknown form.
    const Case cases[] = {
        {{0x1234, QStringLiteral("Bad thing\r\n"), {}, {}}, QStringLiteral("Error Code = 00001234(Bad thing)\n\n")},
        {{0x80004005u, QStringLiteral("Unspecified error"), QStringLiteral("Provider"), QStringLiteral("Locked")},
         QStringLiteral("Error Code = 80004005(Unspecified error)\nProvider\nLocked")},
        {{0x80040205u, {}, {}, {}}, QStringLiteral("Error Code = 80040205(IDispatch error #5)\n\n")},
        {{0x0000ABCDu, {}, {}, {}}, QStringLiteral("Error Code = 0000abcd(Unknown error 0xABCD)\n\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComErrorText(c.e), c.text);

    ModalSeam::Script s([](QDialog&) { return 1; });
    ShowComErrorMessage(cases[0].e);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, cases[0].text);
    EXPECT_EQ(s.messages()[0].caption, QStringLiteral("Dezodazizevedar"));
    EXPECT_EQ(s.messages()[0].icon, 16);
}

TEST(MessageBox, MeasureTruncatesAndCountsLines)
{
    const QFont font(QStringLiteral("Arial"), 9);
    const QSize one = MeasureStringSize(font, QStringLiteral("Ab"));
    const QSize two = MeasureStringSize(font, QStringLiteral("Ab\nAb"));
    EXPECT_GT(one.width(), 0);
    EXPECT_EQ(two.width(), one.width());
    EXPECT_GT(two.height(), one.height());
    EXPECT_EQ(MeasureStringSize(font, QString()), QSize(0, 0));
}

// Within the room its screen leaves, a box keeps its measured size; past it,
// it takes what there is and its text scrolls, the buttons below in view.
TEST(MessageBox, ABoxTooBigForItsScreenTakesWhatThereIsAndScrollsItsText)
{
    constexpr int bar = 15;
    struct Case {
        const char* what;
        // The measured size of the text and the room on the screen go in; box, area and scrolls
        // are what has to come out.
        QSize text, room;
        bool ex;
        QSize box, area;
        bool scrolls;
    };
    // The box is 81 wider and 83 higher than the text area, and the area 6 higher than the text:
    // 200 by 40 gives 200 by 46 and a box of 281 by 129. A text too tall gets 15 for the bar and 4
    // more in width, 219 in all; one too wide gets the bar in height, 40 + 6 + 15 = 61. On the
    // tiny screen the box keeps its smallest size, 231 by 112, although the room is less.
    const Case cases[] = {
        {"fits", {200, 40}, {800, 600}, false, {281, 129}, {200, 46}, false},
        {"fits exactly", {200, 511}, {281, 600}, false, {281, 600}, {200, 517}, false},
        {"too tall", {200, 1800}, {800, 600}, false, {300, 600}, {219, 517}, true},
        {"too tall, three buttons", {200, 1800}, {800, 600}, true, {383, 600}, {219, 517}, true},
        {"too wide", {900, 40}, {800, 600}, false, {800, 144}, {719, 61}, true},
        {"too wide and tall", {900, 1800}, {800, 600}, false, {800, 600}, {719, 517}, true},
        {"a tiny screen", {200, 1800}, {100, 80}, false, {231, 112}, {150, 29}, true},
    };
    for (const Case& c : cases) {
        const msgbox::Fit fit = msgbox::fitBox(c.text, c.ex, c.room, bar);
        EXPECT_EQ(fit.box, c.box) << c.what;
        EXPECT_EQ(fit.textArea, c.area) << c.what;
        EXPECT_EQ(fit.scrolls, c.scrolls) << c.what;
        // The text ends above the buttons, which stay inside the box.
        EXPECT_LE(msgbox::kTextTop + fit.textArea.height() + msgbox::kTextAboveButtons,
                  fit.box.height() - msgbox::kButtonBottomOffset)
            << c.what;
    }
}
