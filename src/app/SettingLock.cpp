/*
 * Runs the dialog that turns the setting lock on or off and stores its password. Clicking the
 * check box changes the global lock flag at once; accept() then confirms it in the configuration
 * file, while reject() puts back the value remembered at opening. accept() goes in a fixed order:
 * compare the two boxes, store the password, write the flag, and tell the panes if the state
 * differs from the one at opening.
 */
#include "app/SettingLock.h"

#include "app/LockKeyFilter.h"
#include "app/MainFrame.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "config/LockPassword.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SaveFailure.h"
#include "platform/Paths.h"
#include "status/StatusViewForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kMaxPasswordLength = 16;
const QColor kEditBrush{49, 49, 49};

// The control id becomes the object name, so the box can be found by its number.
QLineEdit* passwordEdit(QWidget* parent, int id, const QRect& at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setGeometry(at);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kMaxPasswordLength);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kEditBrush);
    e->setPalette(p);
    return e;
}

} // namespace

// Without a parent the frame takes that part; the frame itself is used again only when accept()
// has panes to inform.
CSettingLock::CSettingLock(CMainFrame* frame, QWidget* parent)
    : QDialog(parent ? parent : frame), m_frame(frame)
{
    setObjectName(QStringLiteral("103"));
    setWindowTitle(QStringLiteral("Setting lock"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(kFaceSize);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    m_configPath = configFilePathIn(platform::programFolder());

    m_lock = new QCheckBox(QStringLiteral("Setting lock"), this);
    m_lock->setObjectName(QStringLiteral("1000"));
    m_lock->setGeometry(20, 21, 90, 20);
    auto* passwordLabel = new QLabel(QStringLiteral("Administrator Password"), this);
    passwordLabel->setObjectName(QStringLiteral("1417"));
    passwordLabel->setGeometry(20, 57, 140, 20);
    m_password = passwordEdit(this, 1003, QRect(160, 53, 125, 26));
    auto* confirmLabel = new QLabel(QStringLiteral("Confirm Password"), this);
    confirmLabel->setObjectName(QStringLiteral("1418"));
    confirmLabel->setGeometry(20, 91, 110, 20);
    m_confirmation = passwordEdit(this, 1201, QRect(160, 87, 125, 26));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1567"));
    ok->setGeometry(60, 139, 100, 26);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("1568"));
    cancel->setGeometry(166, 139, 100, 26);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CSettingLock::accept);
    connect(cancel, &QPushButton::clicked, this, &CSettingLock::reject);
    connect(m_lock, &QCheckBox::clicked, this, &CSettingLock::onLockClicked);

    // Kept for two uses: reject() restores it, and accept() compares against it to see whether the
    // panes need telling.
    m_lockAtOpening = g_settingLockOn;
    // setChecked() does not emit clicked(), so onLockClicked() does not run here and the two boxes
    // are enabled by hand below.
    m_lock->setChecked(g_settingLockOn != 0);
    m_password->setEnabled(m_lock->isChecked());
    m_confirmation->setEnabled(m_lock->isChecked());

    new LockKeyFilter(*this, {m_password, m_confirmation});
    // After the shared rules: Enter runs OK from the confirmation box and nothing elsewhere.
    installEventFilter(this);
    // Runs after all the controls are made, since a child created later would not be watched. Qt
    // calls the filter installed last first, so this dialog sees a key before filters installed
    // earlier on the same object.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // With the focus on OK, a plain Enter straight after opening clicks it through eventFilter().
    ok->setFocus();
}

// The flag changes before OK is pressed, so code that reads it while the dialog is open already
// sees the new state.
void CSettingLock::onLockClicked()
{
    m_password->setEnabled(m_lock->isChecked());
    m_confirmation->setEnabled(m_lock->isChecked());
    g_settingLockOn = m_lock->isChecked() ? 1 : 0;
}

bool CSettingLock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // With Ctrl or Shift held the shared rules decide.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            // A focused push button is the default one; the check box takes no Enter.
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->click();
            else if (watched != m_lock)
                accept();
            // Ends the key here, also when nothing was done with it; otherwise QDialog's own Enter
            // handling could act on the same press.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QDialog::eventFilter(watched, event);
}

void CSettingLock::accept()
{
    // Blanks are trimmed before the cut to 16 characters, and the prompt trims its entry too, so
    // surrounding blanks never count.
    const QString password = m_password->text().trimmed().left(kMaxPasswordLength);
    const QString confirmation = m_confirmation->text().trimmed().left(kMaxPasswordLength);
    const bool locked = m_lock->isChecked();
    // The boxes are compared only with the lock on. A mismatch clears just the confirmation and
    // keeps the dialog open.
    if (locked && password != confirmation) {
        m_confirmation->clear();
        ShowMessageBox(QStringLiteral("Two Password is different!\nPlease insert password one more time."),
                       QStringLiteral("Setting lock"), MsgIconInformation, MsgButtonsOk);
        m_confirmation->setFocus();
        return;
    }
    // Memory and file take the same value; the stored one cannot be shown, so
    // two empty boxes with the lock on keep it.
    // A password that could not be stored leaves the lock as it was.
    QString error;
    // With the lock on, "abc" twice is stored and two empty boxes skip the call. With the lock off
    // the confirmation text is always passed on, even when empty. A failure returns before the
    // flag is written to the file.
    if (!(locked && confirmation.isEmpty()) && !storeLockPassword(confirmation, m_configPath, &error)) {
        ShowSaveFailure(error);
        return;
    }
    g_settingLockOn = locked ? 1 : 0;
    WriteIniKeys(m_configPath, {{QString::fromLatin1(ConfigKey::General), QString::fromLatin1(ConfigKey::Lock),
                                 QString::number(g_settingLockOn)}});
    // Compared with the state at opening because the clicks have already moved the flag. A new
    // password alone sends no messages, and neither does clicking the box on and off again.
    if (g_settingLockOn != m_lockAtOpening && m_frame) {
        platform::sendMessage(m_frame->paneServices().GetPropertyListWnd(), WM_SETTING_LOCK_CHANGED);
        platform::sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_UPDATE_GROUP_CONTROL_STATE);
        if (SimpleStatusViewPane* ssv = m_frame->paneServices().SimpleStatusView())
            ssv->UpdateGroupControlState();
        if (g_online == 0)
            platform::sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    }
    QDialog::accept();
}

void CSettingLock::reject()
{
    // Takes back what onLockClicked() wrote. The file needs no undoing, as only accept() writes
    // it.
    g_settingLockOn = m_lockAtOpening;
    QDialog::reject();
}

void CSettingLock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}
