/*
 * Asks for the administrator password and reports whether it matched the stored one. Ask() runs
 * the dialog modally; accept() checks each entry and closes the dialog only on a match, so a wrong
 * entry leads to a message and another try, without a limit on the number of tries. The shared
 * prompt object gives the property list the same check through its interface.
 */
#include "app/SettingLockAccess.h"

#include "app/LockKeyFilter.h"
#include "config/LockPassword.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "platform/DialogFrame.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Must not be smaller than the limit in the dialog that sets the password, or a full-length
// password could not be typed here.
constexpr int kMaxPasswordLength = 16;

} // namespace

CSettingLockAccess::CSettingLockAccess(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("105"));
    setWindowTitle(QStringLiteral("Setting lock"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(platform::dialogClientSize(QSize(300, 180)));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);

    auto* prompt = new QLabel(QStringLiteral("Please  enter the administrator Password."), this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setGeometry(16, 26, 250, 15);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("1204"));
    m_password->setGeometry(24, 56, 150, 26);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordLength);
    QPalette edit = m_password->palette();
    edit.setColor(QPalette::Base, theme::kEditBackground);
    m_password->setPalette(edit);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(39, 106, 100, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(150, 106, 100, 26);
    connect(ok, &QPushButton::clicked, this, &CSettingLockAccess::accept);
    connect(cancel, &QPushButton::clicked, this, &CSettingLockAccess::reject);
    new LockKeyFilter(*this, {m_password});
    m_password->setFocus();
}

void CSettingLockAccess::accept()
{
    // Kept before the check, so EnteredPassword() also holds an entry that was refused.
    m_entered = m_password->text().trimmed();
    if (lockPasswordMatches(m_entered)) {
        QDialog::accept();
        return;
    }
    ShowMessageBox(QStringLiteral("Inserted Password is incorrect!\nPlease insert password one more time."),
                   QStringLiteral("Setting lock"), MsgIconInformation, MsgButtonsOk);
    // The box is emptied after the message, ready for a fresh entry.
    m_password->setFocus();
    m_password->clear();
}

bool CSettingLockAccess::Ask(QWidget* parent, QString* typed)
{
    CSettingLockAccess prompt(parent);
    const bool ok = platform::ModalSeam::exec(prompt) == QDialog::Accepted;
    // Filled in on Cancel too, with the last entry tried or nothing if OK was never pressed, so
    // callers must go by the return value.
    if (typed)
        *typed = prompt.EnteredPassword();
    return ok;
}

void CSettingLockAccess::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::fillDialogClient(p, rect());
    // The fill spans x 6 to 287 (6 + 282 - 1) and y 6 to 145, the same corners as the frame drawn
    // next; change both together.
    p.fillRect(QRect(6, 6, 282, 140), theme::kBackground);
    theme::drawFrame3d(p, QRect(QPoint(6, 6), QPoint(287, 145)));
}

SettingLockPrompt& settingLockPrompt()
{
    // Made on the first call and kept until the program ends, so callers may hold the reference.
    static SettingLockPrompt prompt;
    return prompt;
}
