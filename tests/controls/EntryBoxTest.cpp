/*
 * Drives the entry widgets with simulated keys, pastes and focus events, then compares the text,
 * selection or size they end up with. Tests that can raise a message box put a ModalSeam::Script
 * in place first and read the recorded messages back from it. Each test builds its own widgets,
 * but the clipboard and the keyboard focus are shared by the whole application. Tests that depend
 * on real focus or visibility therefore set the clipboard or wait for their window first.
 */
#include "controls/CustomEdit.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/DspOptComboBox.h"
#include "controls/EditFreq.h"
#include "controls/IpAddressEdit.h"
#include "platform/ModalSeam.h"
#include "Printers.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using platform::ModalSeam;

namespace {
const QString kNotNumber = QStringLiteral("To allow only numbers and decimal point.");
const QString kDecimals = QStringLiteral("Three digits of the decimal point are allowed.");

// Reduces the recorded messages to their texts, in order, so that one comparison checks both
// wording and count.
QStringList texts(const ModalSeam::Script& s)
{
    QStringList out;
    for (const auto& m : s.messages())
        out << m.text;
    return out;
}

// Types each key into whichever field has the focus.
void typeFocused(const QString& keys)
{
    for (QChar c : keys) {
        // Looked up again for each key, because a key can move the focus on to another field.
        QWidget* focus = QApplication::focusWidget();
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, c.toLatin1());
    }
}

QStringList items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}
} // namespace

TEST(CustomEdit, RestrictedRefusesOtherCharacters)
{
    CCustomEdit edit;
    edit.SetRestricted(true);
    QTest::keyClicks(&edit, QStringLiteral("a b"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    // Typed after the "ab" already there. The percent sign and everything after the Z are dropped,
    // the rest is kept.
    QTest::keyClicks(&edit, QStringLiteral("%[]_@!#$&()+-=9Z/\\.:*?\"<>|"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab[]_@!#$&()+-=9Z"));
    // Backspace has to get through the character filter as well; here it removes the Z.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("ab[]_@!#$&()+-=9"));
    // Pasted text is held to the same set.
    edit.clear();
    // One refused character rejects the whole paste: the box stays empty rather than taking "xy".
    QGuiApplication::clipboard()->setText(QStringLiteral("x/y"));
    edit.paste();
    EXPECT_EQ(edit.text(), QString());

    CCustomEdit free;
    QTest::keyClicks(&free, QStringLiteral("a %"));
    EXPECT_EQ(free.text(), QStringLiteral("a %"));
    EXPECT_EQ(free.textMargins(), QMargins(1, 3, 1, -3));
}

TEST(EditFreq, TypingIsCheckedAndExplained)
{
    // A cursor of -1 leaves the caret where setText puts it, at the end. An empty message list
    // means the typing must raise no box.
    struct Case { QString start; QString typed; QString after; QStringList messages; int cursor = -1; };
    const Case cases[] = {
        {{}, QStringLiteral("5x"), QStringLiteral("5"), {kNotNumber}},
        {QStringLiteral("470.125"), QStringLiteral("7"), QStringLiteral("470.125"), {kDecimals}},
        {QStringLiteral("470."), QStringLiteral("."), QStringLiteral("470."), {kDecimals}},
        {QStringLiteral("47.01"), QStringLiteral("."), QStringLiteral("47.0.1"), {}, 4},
        {{}, QStringLiteral("470.25"), QStringLiteral("470.25"), {}},
        {{}, QStringLiteral("-1"), QStringLiteral("1"), {kNotNumber}},
    };
    for (const Case& c : cases) {
        CEditFreq edit;
        edit.setText(c.start);
        if (c.cursor >= 0)
            edit.setCursorPosition(c.cursor);
        // Must exist before the keys are sent, since the boxes open during typing. A new script
        // per case keeps the messages of one case out of the next.
        ModalSeam::Script script([](QDialog&) { return 1; });
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(texts(script), c.messages) << c.typed.toStdString();
        for (const auto& m : script.messages()) {
            EXPECT_EQ(m.caption, QStringLiteral("Input Freauency"));
            EXPECT_EQ(m.icon, 16);
        }
        // After a refusal the caret must stand at the end of the text that was kept.
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(edit.cursorPosition(), edit.text().size());
        }
    }
}

TEST(EditFreq, PastingTwoLettersEmptiesTheBox)
{
    CEditFreq edit;
    ModalSeam::Script script([](QDialog&) { return 1; });
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    // The two letters arrive as one change, so one message is expected, not two.
    edit.paste();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(texts(script), QStringList{kNotNumber});
}

TEST(EditFreq, FocusLossPadsToThreeDecimals)
{
    struct Case { QString in, out; };
    const Case cases[] = {
        {QStringLiteral("470"), QStringLiteral("470.000")}, {QStringLiteral("470.1"), QStringLiteral("470.100")},
        {QStringLiteral("470."), QStringLiteral("470.000")}, {QString(), QString()},
        {QStringLiteral("470.125"), QStringLiteral("470.125")},
    };
    QWidget host;
    auto* edit = new CEditFreq(&host, 1200);
    auto* other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    for (const Case& c : cases) {
        // The static helper and the widget are held to the same table; empty input stays empty
        // instead of becoming "000".
        EXPECT_EQ(CEditFreq::Pad(c.in), c.out);
        edit->setText(c.in);
        edit->setFocus();
        // Sent by hand, so the padding is tested without relying on the window system to move the
        // focus. sendEvent returns after the event is handled, and the event can live on the
        // stack.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        EXPECT_EQ(edit->text(), c.out);
    }
}

TEST(EditFreq, EnterAndEscStayInTheBox)
{
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // With a default button, a Return that escaped the box would click OK and accept the dialog.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* edit = new CEditFreq(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Visibility is what catches Escape: a rejected dialog also has result 0, but it is hidden.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST(DspOptComboBox, DisplayEntryShowsOnlyWhileClosed)
{
    QWidget host;
    auto* combo = new CDspOptComboBox(&host, 1208);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Empty text adds nothing, which is why the next string also gets index 0.
    EXPECT_EQ(combo->AddString(QString()), 0);
    EXPECT_EQ(combo->AddString(QStringLiteral("10 mW")), 0);
    // The text in parentheses becomes the display entry, which stays last: "50 mW" takes index 1
    // and pushes it to 2.
    EXPECT_EQ(combo->AddString(QStringLiteral("(25 mW)")), 1);
    EXPECT_EQ(combo->AddString(QStringLiteral("50 mW")), 1); // before the display entry
    EXPECT_EQ(items(*combo), (QStringList{"10 mW", "50 mW", "(25 mW)"}));

    combo->SelectItem(-1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("(25 mW)"));

    // Opening removes the display entry. It was the current one, so the index falls to -1, and
    // closing brings back both entry and selection.
    combo->showPopup();
    EXPECT_EQ(items(*combo), (QStringList{"10 mW", "50 mW"}));
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->hidePopup();
    EXPECT_EQ(items(*combo), (QStringList{"10 mW", "50 mW", "(25 mW)"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("(25 mW)"));

    // A real choice stays chosen after the list closes.
    combo->SelectItem(1);
    combo->showPopup();
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->hidePopup();
    EXPECT_EQ(combo->currentText(), QStringLiteral("50 mW"));

    // Replaces the text and data of the display entry in place; the real choice, "50 mW", stays
    // selected.
    combo->SetDisplayText(QStringLiteral("(5 mW)"), 77);
    EXPECT_EQ(items(*combo), (QStringList{"10 mW", "50 mW", "(5 mW)"}));
    EXPECT_EQ(combo->itemData(2).toInt(), 77);
    EXPECT_EQ(combo->currentText(), QStringLiteral("50 mW"));
}

TEST(DspOptComboBox, SelectDisplayWhenAbsentAddsIt)
{
    CDspOptComboBox combo;
    combo.AddString(QStringLiteral("A"));
    combo.SelectItem(-1); // no display text yet: nothing to select
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.isDisplayPresent());
    combo.showPopup();
    combo.hidePopup(); // adds the (empty) display entry and selects it
    EXPECT_TRUE(combo.isDisplayPresent());
}

TEST(ListCtrl, HideHorizontalScrollBarAndScrollRepaint)
{
    QWidget host;
    auto* list = new CCustomXTListCtrl(&host, 1700);
    list->setColumnCount(1);
    for (int i = 0; i < 100; ++i)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Row %1").arg(i)}));
    list->resize(200, 100);
    host.resize(300, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    HideHorizontalScrollBar(list);
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // The list grows by the bar's height plus 2, and the mask shows only the top 102 pixels. With
    // a 16 pixel bar the height is 118 and the lowest 16 are cut off.
    EXPECT_EQ(list->size(), QSize(200, 100 + bar + 2));
    EXPECT_EQ(list->mask(), QRegion(0, 0, 200, 102));
    list->verticalScrollBar()->setValue(5);
    EXPECT_EQ(list->scrollRepaints(), 1);
    // A null list must be accepted; only a crash could fail this line.
    HideHorizontalScrollBar(nullptr);
}

TEST(IpAddressEdit, FieldsAddressAndTyping)
{
    QWidget host;
    auto* ip = new IpAddressEdit(&host, 1059);
    ip->setGeometry(89, 20, 210, 26);
    host.show();
    host.activateWindow();
    // focusWidget() is null until the window is active, and typeFocused needs it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // Starts at 1 so that the check for 0 proves a blank control still writes its result.
    uint32_t a = 1;
    EXPECT_EQ(ip->GetAddress(a), 0);
    EXPECT_EQ(a, 0u);
    EXPECT_TRUE(ip->IsBlank());

    // The first field is the highest byte: C0 is 192, A8 is 168, 00 is 0 and 0A is 10.
    ip->SetAddress(0xC0A8000Au);
    EXPECT_EQ(ip->GetAddress(a), 4);
    EXPECT_EQ(a, 0xC0A8000Au);
    EXPECT_EQ(ip->fieldEdit(3)->text(), QStringLiteral("10"));
    EXPECT_EQ(IpAddressEdit::toDotted(a), QStringLiteral("192.168.0.10"));

    ip->ClearAddress();
    ip->SetFieldFocus(0);
    // The point ends a field before its third digit. A typed 0 counts as filled, while an
    // untouched field reads -1.
    typeFocused(QStringLiteral("10.0"));
    EXPECT_EQ(ip->field(0), 10);
    EXPECT_EQ(ip->field(1), 0);
    EXPECT_EQ(ip->filledFieldCount(), 2);
    EXPECT_EQ(ip->field(2), -1);

    // Three digits move on; letters are refused; values clamp to 255.
    ip->ClearAddress();
    ip->SetFieldFocus(0);
    // The 7 moves the focus to field 1, where x is refused; 001 then reads as 1 and moves on to
    // field 2.
    typeFocused(QStringLiteral("127x001"));
    EXPECT_EQ(ip->field(0), 127);
    EXPECT_EQ(ip->field(1), 1);
    EXPECT_EQ(QApplication::focusWidget(), ip->fieldEdit(2));
    QTest::keyClick(ip->fieldEdit(2), Qt::Key_Backspace); // empty field: back to the previous one
    EXPECT_EQ(QApplication::focusWidget(), ip->fieldEdit(1));
    ip->fieldEdit(2)->setText(QString());
    ip->SetFieldFocus(2);
    QTest::keyClicks(ip->fieldEdit(2), QStringLiteral("999"));
    EXPECT_EQ(ip->field(2), 255);

    ip->setField(0, 0);
    ip->setField(3, 255);
    EXPECT_EQ(ip->address() >> 24, 0u);
    // Giving the first field the focus must leave its value as it was set.
    ip->setField(0, 223);
    ip->SetFieldFocus(0);
    EXPECT_EQ(ip->field(0), 223);
    EXPECT_EQ(ip->field(3), 255);
}
