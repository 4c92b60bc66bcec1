/*
 * Checks the look the controls share: palette, style and font, the frame round the focused
 * control, the images found through the skin folder, and a gallery in which the controls are built
 * and painted together. The theme is set on the whole application and the program folder is shared
 * too, so what one test leaves behind reaches the next. Tests that need the theme therefore apply
 * it themselves, and those that set a folder end by setting it back to empty. The test of the
 * built images counts on that, as it sets none of its own.
 */
#include "controls/CustomEdit.h"
#include "common/FocusMark.h"
#include "common/HostileFiles.h"
#include "common/Screenshot.h"
#include "controls/CustomMsgBox.h"
#include "controls/CustomMsgBoxEx.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/DarkTheme.h"
#include "controls/DspOptComboBox.h"
#include "controls/EditFreq.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"
#include "controls/SortHeaderView.h"
#include "controls/TabCtrlEx.h"
#include "controls/ThemeButton.h"
#include "Printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFontInfo>
#include <QLabel>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

TEST(DarkTheme, PaletteStyleAndFont)
{
    theme::applyDarkTheme(*qApp);
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Window), QColor(37, 37, 37));
    EXPECT_EQ(p.color(QPalette::Base), QColor(22, 22, 22));
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(215, 215, 215));
    EXPECT_EQ(p.color(QPalette::Text), QColor(215, 215, 215));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QToolTip")));
    // With a style sheet set, Qt puts a style of its own around the application's, and the cast
    // below would fail. The sheet stays off afterwards, until the theme is applied again.
    qApp->setStyleSheet(QString()); // uncovers the style under the sheet
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    // Disabled texts are grey, never drawn twice.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_EtchDisabledText), 0);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Light), theme::kFrameLight);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Arial"));
    // Resolved to an installed face (the metric-compatible one where Arial is absent).
    EXPECT_FALSE(QFontInfo(QApplication::font()).family().isEmpty());
}

// Moved to with Tab, a check box and a radio button frame their label in a
// colour that stands out from the dark face.
TEST(DarkTheme, TheKeyboardsFocusFrameStandsOutFromTheFace)
{
    theme::applyDarkTheme(*qApp);
    QWidget host;
    host.resize(220, 120);
    auto* first = new QPushButton(QStringLiteral("OK"), &host);
    first->setGeometry(10, 10, 80, 26);
    auto* check = new QCheckBox(QStringLiteral("Clear the graph"), &host);
    check->setGeometry(10, 46, 160, 22);
    auto* radio = new QRadioButton(QStringLiteral("Interval"), &host);
    radio->setGeometry(10, 76, 160, 22);
    host.show();
    host.activateWindow();
    // A widget has the focus only in the active window, so nothing below holds before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{check, radio}) {
        SCOPED_TRACE(b->text().toStdString());
        // Two pixels wider on each side, so a frame drawn at the very edge of the control is still
        // in the picture.
        const QRect around = b->geometry().adjusted(-2, -2, 2, 2);
        first->setFocus();
        // Real Tab presses are needed: Qt notes that the keyboard moved the focus, and styles may
        // draw the frame only then. Calling setFocus on the control would not do.
        QTest::keyClick(first, Qt::Key_Tab);
        // Ends at the first button as well, so a control that Tab can't reach fails the check
        // below and doesn't keep the loop running forever.
        while (QApplication::focusWidget() != b && QApplication::focusWidget() != first)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(b->hasFocus());
        const QImage tabbed = host.grab(around).toImage();
        first->setFocus();
        const MarkOnFace mark = CompareMarkWithFace(tabbed, host.grab(around).toImage());
        // Pixels that differ but hardly stand out are taken off first, so a faint frame doesn't
        // pass by its length alone.
        EXPECT_GE(mark.pixels - mark.faint, 60) << "a frame round the label";
    }
}

TEST(Skin, PathsNormaliseSeparators)
{
    // Nothing has to exist in this folder. The paths are only put together, with doubled slashes,
    // backslashes and a leading separator all brought to single slashes, and loading from there
    // gives a null image.
    skin::setProgramFolder(QStringLiteral("/opt/dez"));
    EXPECT_EQ(skin::path(QStringLiteral("skin//Main//se.png")), QStringLiteral("/opt/dez/skin/Main/se.png"));
    EXPECT_EQ(skin::path(QStringLiteral("\\skin//sort_allow_icon//sort_up.png")),
              QStringLiteral("/opt/dez/skin/sort_allow_icon/sort_up.png"));
    EXPECT_TRUE(skin::load(QStringLiteral("skin//Main//se.png")).isNull());
    skin::setProgramFolder({});
}

// The images the build draws beside the program.
TEST(Skin, BuiltImagesAreThere)
{
    for (const char* icon : {"se", "confirmation", "error", "info"}) {
        const QImage image = skin::load(QStringLiteral("skin//Main//%1.png").arg(QLatin1String(icon)));
        ASSERT_FALSE(image.isNull()) << icon;
        EXPECT_EQ(image.size(), QSize(32, 32));
    }
    EXPECT_FALSE(skin::load(QStringLiteral("skin//sort_allow_icon//sort_up.png")).isNull());
    EXPECT_FALSE(skin::load(QStringLiteral("skin//sort_allow_icon//sort_down.png")).isNull());
    for (int id : {141, 142, 214, 215, 223, 224, 225, 271, 272, 273, 274, 275, 276, 281, 282, 283}) {
        const QImage strip = skin::loadBitmap(id);
        ASSERT_FALSE(strip.isNull()) << id;
        // A strip holds four pictures of equal width side by side. Number 214 is 168 wide, which
        // makes four of 42, the width of the button that uses it in the gallery.
        EXPECT_EQ(strip.width() % 4, 0) << id;
        EXPECT_EQ(strip.pixel(0, 0), qRgb(255, 0, 255)) << id << ": corners are transparent";
        CThemeButton button;
        EXPECT_TRUE(button.SetBitmap(id)) << id;
    }
    EXPECT_EQ(skin::loadBitmap(214).size(), QSize(168, 34));
}

TEST(Skin, APipeOrAHugeImageIsNoImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("skin/Main")));
    skin::setProgramFolder(dir.path());
    QFile png(skin::path(QStringLiteral("skin//Main//se.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    QImage(32, 32, QImage::Format_RGB32).save(&png, "PNG");
    png.close();
    // The good image has to load first. This shows that the path is right, so the null images
    // below are due to what was put in its place.
    EXPECT_FALSE(skin::load(QStringLiteral("skin//Main//se.png")).isNull());
    expectHostileFilesRefused(skin::path(QStringLiteral("skin//Main//se.png")), QByteArray("\x89PNG\r\n\x1a\n"),
                              [] { EXPECT_TRUE(skin::load(QStringLiteral("skin//Main//se.png")).isNull()); });
    skin::setProgramFolder({});
}

// Every control under the dark look: built, shown and painted. With
// DEZ_SCREENSHOT_DIR set the pictures are saved there to look at.
TEST(Gallery, EveryControlPaintsInTheDarkLook)
{
    theme::applyDarkTheme(*qApp);
    // Grabbing a widget makes it paint itself into a pixmap, so a control that fails while
    // painting is found here even when no pictures are saved.
    auto keep = [&](QWidget& w, const QString& name) {
        const QPixmap pixmap = w.grab();
        EXPECT_FALSE(pixmap.isNull()) << name.toStdString();
        saveScreenshot(pixmap.toImage(), name);
    };

    CCustomMsgBox box;
    // The ampersand, the angle brackets and the line break are in the text on purpose, to be
    // painted as plain characters on two lines.
    box.setup(QStringLiteral("Delete selected Omit IP Address OK?\nR&D <rack>"), QStringLiteral("Omit IP address list"), 32, 1);
    box.show();
    keep(box, QStringLiteral("msgbox"));
    EXPECT_TRUE(box.hasImage());
    CCustomMsgBoxEx save;
    save.setup(QStringLiteral("Do you want to save the settings?"), QStringLiteral("Dezodazizevedar"), 1);
    save.show();
    keep(save, QStringLiteral("msgbox_ex"));

    QWidget panel;
    panel.resize(520, 330);
    panel.setAutoFillBackground(true);
    struct B { int id; int bitmap; QRect rect; QString text; bool enabled; };
    // A bitmap of 0 means that none is set, so the last button shows its plain face. One button is
    // disabled, to have that state painted as well.
    const B buttons[] = {
        {39100, 141, {10, 10, 100, 24}, QStringLiteral("Display"), true},
        {39101, 142, {113, 10, 100, 24}, QStringLiteral("Group control"), true},
        {37010, 223, {216, 10, 90, 26}, QStringLiteral("Offline"), true},
        {37011, 224, {309, 10, 90, 26}, QStringLiteral("Online"), true},
        {1140, 225, {402, 10, 100, 26}, QStringLiteral("Mark\\nall"), false},
        {1543, 214, {10, 50, 42, 34}, QString(), true},
        {1012, 215, {60, 50, 42, 34}, QString(), true},
        {37012, 274, {110, 55, 22, 21}, QString(), true},
        {1143, 283, {140, 52, 28, 26}, QString(), true},
        {1144, 282, {170, 52, 28, 26}, QString(), true},
        {1142, 281, {200, 52, 28, 26}, QString(), true},
        {1, 0, {240, 52, 100, 26}, QStringLiteral("Face"), true},
    };
    for (const B& b : buttons) {
        // The panel is the parent of the controls made here and deletes them when it goes out of
        // scope, so none is deleted by hand.
        auto* button = new CThemeButton(&panel, b.id, b.rect);
        if (b.bitmap)
            button->SetBitmap(b.bitmap);
        button->SetButtonText(b.text);
        button->SetTextColors(QColor(213, 213, 213), QColor(255, 0, 255), QColor(255, 0, 255), QColor(108, 108, 108));
        button->setFontHeight(14);
        button->setBold(true);
        button->setEnabled(b.enabled);
    }
    auto* edit = new CCustomEdit(&panel, 1301);
    edit->setGeometry(10, 100, 150, 26);
    edit->SetRestricted(true);
    edit->setText(QStringLiteral("PLAN_01"));
    auto* freq = new CEditFreq(&panel, 1302);
    freq->setGeometry(170, 100, 100, 26);
    freq->setText(QStringLiteral("470.125"));
    auto* combo = new CDspOptComboBox(&panel, 1208);
    combo->setGeometry(280, 100, 150, 26);
    combo->AddString(QStringLiteral("10 mW"));
    combo->AddString(QStringLiteral("50 mW"));
    combo->SetDisplayText(QStringLiteral("(25 mW)"));
    // Index -1 picks neither of the two entries, and the display text set above is not among them
    // either.
    combo->SelectItem(-1);
    auto* ip = new IpAddressEdit(&panel, 1059);
    ip->setGeometry(10, 140, 210, 26);
    ip->SetAddress(0xC0A8000Au);
    auto* list = new CCustomXTListCtrl(&panel, 1700);
    list->setGeometry(230, 140, 280, 110);
    auto* header = new SortHeaderView(Qt::Horizontal, list);
    list->setHeader(header);
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Channel")});
    // Twenty rows don't fit into 110 pixels, so the list is painted with more rows than it can
    // show.
    for (int i = 0; i < 20; ++i)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i + 1), QStringLiteral("CH %1").arg(i)}));
    list->setSortingEnabled(true);
    // An ascending sort on the second column has the header use its upward arrow, and the last
    // check shows that this image was found.
    header->setSortIndicator(1, Qt::AscendingOrder);
    auto* tabs = new CTabCtrlEx(&panel);
    tabs->setGeometry(10, 180, 210, 140);
    tabs->addTab(new QLabel(QStringLiteral("add")), QStringLiteral("+"));
    tabs->addTab(new QLabel(QStringLiteral("page")), QStringLiteral("All tuners"));
    tabs->addTab(new QLabel(QStringLiteral("page")), QStringLiteral("Page-1"));
    tabs->setCurrentIndex(1);
    panel.show();
    // The panel has to be on the screen before it is grabbed, so that its children have been laid
    // out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    keep(panel, QStringLiteral("controls"));
    EXPECT_TRUE(header->theme().ascendingImage().width() > 0);
}
