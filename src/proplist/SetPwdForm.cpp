/*
 * Shows a small modal dialog that takes a password of at most eight characters and hands it back
 * padded with blanks. The text set beforehand is copied into the field on show, and accept copies
 * the field back, so m_password changes only on OK. Typing passes two barriers: the event filter
 * drops unwanted keys before the field sees them, and the validator capitalises and checks the
 * resulting text.
 */
#include "proplist/SetPwdForm.h"

#include "controls/DarkTheme.h"
#include "proplist/ReceiverStepDialog.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

namespace {

const QString kCaption = QStringLiteral("Encryption - ");
const QString kTextStyle = QStringLiteral("color: rgb(215,215,215); background: transparent;");

// Turns letters into capitals and takes digits and capitals only.
class PasswordValidator : public QValidator {
public:
    using QValidator::QValidator;
    // QValidator may rewrite its input, and the line edit takes over the changed text. So ab1
    // becomes AB1 and is accepted, while a-1 is refused. Empty text is acceptable too.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        for (const QChar c : input)
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
                return Invalid;
        return Acceptable;
    }
};

// Small letters pass here, unlike in the validator, because the filter sees the key before the
// text is capitalised.
bool isPasswordCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

CSetPwdForm::CSetPwdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(kCaption);
    setFixedSize(300, 180);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    // A negative id leaves the label without an object name.
    auto text = [this](int id, const QString& s, const QRect& r) {
        auto* label = new QLabel(s, this);
        if (id >= 0)
            label->setObjectName(QString::number(id));
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(r);
        label->setStyleSheet(kTextStyle);
        return label;
    };
    text(1320, QStringLiteral("Please enter Password."), QRect(16, 26, 250, 15));
    text(-1, QStringLiteral("Password:"), QRect(16, 59, 70, 15));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1321"));
    m_edit->setGeometry(94, 56, 150, 26);
    m_edit->setMaxLength(kLength);
    // A secret: never shown, copied, dragged or offered a menu.
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setDragEnabled(false);
    m_edit->setAcceptDrops(false);
    m_edit->setValidator(new PasswordValidator(m_edit));
    m_edit->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: rgb(22,22,22);"));
    // The filter gets each event of the field before the field itself does; returning true there
    // swallows it.
    m_edit->installEventFilter(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(39, 106, 100, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSetPwdForm::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(150, 106, 100, 26);
    connect(cancel, &QPushButton::clicked, this, &CSetPwdForm::reject);
}

CSetPwdForm::~CSetPwdForm() = default;

int CSetPwdForm::Run()
{
    // Centred on the owner or the screen.
    const QRect area = parentWidget() ? parentWidget()->window()->geometry()
                                      : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                                       : QRect(0, 0, width(), height()));
    // The dialog's top left corner is the centre less half its size: for an owner of 1000 by 800
    // at 0,0 the centre is 499,399 and the dialog goes to 349,309.
    move(area.center() - QPoint(width() / 2, height() / 2));
    return platform::ModalSeam::exec(*this);
}

void CSetPwdForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(m_title);
    m_edit->setText(m_password.left(kLength));
    m_edit->setFocus();
}

bool CSetPwdForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Ctrl (copy, paste, undo...) does nothing here; Shift only with a letter.
    if (mods & Qt::ControlModifier)
        return true;
    // This also swallows Shift with the arrow keys, so no text can be selected that way.
    if ((mods & Qt::ShiftModifier) && !(key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z))
        return true;
    const QString typed = key->text();
    // Only single printable characters are judged. Backspace, Tab, Enter and the arrows have
    // control text or none, and pass on to the field.
    if (typed.size() == 1 && typed[0].isPrint() && !isPasswordCharacter(typed[0]))
        return true;
    return false;
}

void CSetPwdForm::accept()
{
    // The result has exactly eight characters: AB12 gets four blanks appended, and an empty field
    // gives eight blanks.
    m_password = m_edit->text().leftJustified(kLength, u' ', true);
    done(1);
}

void CSetPwdForm::reject()
{
    // Escape and closing the window also arrive here through QDialog, so they return 2 as well,
    // not Qt's usual 0, and m_password keeps its earlier value.
    done(2);
}

void CSetPwdForm::paintEvent(QPaintEvent*)
{
    PaintDialogPanel(*this, QRect(6, 6, 283, 141));
}
