// The encryption password form typed at with real keys: what the field
// takes, what OK and Cancel hand back, and that the text is never shown.
#include "platform/DebugOutput.h"
#include "common/Screenshot.h"
#include "platform/ModalSeam.h"
#include "proplist/SetPwdForm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Types into the password form through its real key handling and records both what the field holds
// and what it displays. runForm() opens the form under a modal script, lets the test type, reads
// the field, clicks a button and then asks the form for the password. The field is read before the
// click and the password after it, because OK pads the text to eight characters. The last test
// also gathers the log and debug output of a run and searches it for the password.
struct Outcome {
    int code = -1;
    QString password;
    QString fieldText;
    QString fieldShows;
    QString caption;
};

// Runs the form: `type` acts on the shown field, then button `button` is clicked.
Outcome runForm(const QString& initial, const std::function<void(QLineEdit&)>& type, const char* button = "1")
{
    CSetPwdForm form;
    form.SetTitle(QStringLiteral("Password"));
    form.SetPassword(initial);
    Outcome out;
    // The script is called in place of the form's own modal loop, so it has to show the form
    // itself and its return value becomes the code of Run().
    platform::ModalSeam::Script script([&](QDialog& d) {
        d.show();
        QLineEdit& edit = *d.findChild<QLineEdit*>(QStringLiteral("1321"));
        type(edit);
        out.fieldText = edit.text();
        // text() gives the real content, displayText() what the field paints; comparing the two
        // shows whether the input is masked.
        out.fieldShows = edit.displayText();
        out.caption = d.windowTitle();
        saveScreenshot(d, QStringLiteral("dez-password-form"));
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        // The click is handled before mouseClick() returns, so the form has already been closed
        // with its code.
        return d.result();
    });
    out.code = form.Run();
    out.password = form.GetPassword();
    return out;
}

} // namespace

TEST(SetPwdForm, TakesDigitsAndCapitalsOnly)
{
    // Gives Ctrl+V something to paste. Both letters would be accepted if typed, so a working paste
    // would show as "AXY" instead of "A".
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    struct Case {
        const char* what;
        std::function<void(QLineEdit&)> type;
        QString field;
    };
    const Case cases[] = {
        {"lower case becomes capitals", [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("ab12")); }, "AB12"},
        {"shift with a letter", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Q, Qt::ShiftModifier); }, "Q"},
        {"shift+1, ctrl+v, minus, underscore, blank do nothing",
         [](QLineEdit& e) {
             QTest::keyClicks(&e, QStringLiteral("A"));
             // Shift+1 can arrive as the exclamation key or as the digit key with Shift held. Both
             // are sent, and neither may leave a character or the digit behind.
             QTest::keyClick(&e, Qt::Key_Exclam, Qt::ShiftModifier);
             QTest::keyClick(&e, Qt::Key_1, Qt::ShiftModifier);
             QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
             QTest::keyClicks(&e, QStringLiteral("-_ "));
         },
         "A"},
        {"backspace", [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("AB")); QTest::keyClick(&e, Qt::Key_Backspace); }, "A"},
        {"no ninth character", [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("abcdefghi")); }, "ABCDEFGH"},
    };
    // A new form per case, so no text carries over from one to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = runForm(QString(), c.type);
        EXPECT_EQ(o.fieldText, c.field);
        EXPECT_EQ(o.code, 1);
        // The password is filled with blanks on the right to eight characters: "Q" comes back
        // followed by seven blanks, while "ABCDEFGH" is full and stays as it is.
        EXPECT_EQ(o.password, c.field.leftJustified(8, u' '));
        EXPECT_EQ(o.caption, "Password");
    }
}

TEST(SetPwdForm, OkPadsCancelKeepsTheCallersText)
{
    const Outcome empty = runForm(QString(), [](QLineEdit&) {});
    // An empty field is accepted by OK and becomes eight blanks; the form does not insist on a
    // password.
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.password, QStringLiteral("        "));

    // The typing does change the field, so getting the old text back shows that Cancel discards
    // the edit.
    const Outcome cancelled = runForm(QStringLiteral("SECRET12"), [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("zz")); }, "2");
    EXPECT_EQ(cancelled.code, 2);
    EXPECT_EQ(cancelled.password, "SECRET12");
}

namespace {
// Global because a Qt message handler is a plain function and cannot carry captured state.
QStringList g_logged;
// Stores the text without passing it on, so messages logged during the run go nowhere else.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_logged << text;
}
} // namespace

TEST(SetPwdForm, NeverShowsThePassword)
{
    // Every category on: nothing of the password may reach any output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // The old handler is kept to be put back after the run; the handler is process-wide and would
    // otherwise swallow the messages of later tests.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    // Gathers the debug lines separately from Qt's messages; both are searched at the end.
    platform::DebugCapture debug;

    const Outcome o = runForm(QStringLiteral("AB12"), [](QLineEdit& e) {
        QTest::keyClick(&e, Qt::Key_End); // the field opens with its text selected
        QTest::keyClicks(&e, QStringLiteral("c"));
    });
    EXPECT_EQ(o.fieldText, "AB12C") << "the caller's text is kept for editing";
    EXPECT_EQ(o.password, "AB12C   ");
    EXPECT_FALSE(o.fieldShows.contains(QStringLiteral("AB12")));
    EXPECT_FALSE(o.fieldShows.contains(u'C'));
    // One mask character for each of "AB12C": the length can be seen, the content cannot.
    EXPECT_EQ(o.fieldShows.size(), 5);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Searches for the four starting characters, which would also find the edited "AB12C" and its
    // padded form.
    for (const QString& line : debug.lines() + g_logged)
        EXPECT_FALSE(line.contains(QStringLiteral("AB12"))) << line.toStdString();
}
