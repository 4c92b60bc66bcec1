/*
 * Builds a fixed-size about box from child labels and an OK button, and remembers whether Shift
 * was down when it closed. The version label is kept in a member because the double-click handler
 * later compares and rewrites its text. The OK button goes through accept(), which samples the
 * keyboard, while acceptWith() takes the modifiers from its caller.
 */
#include "app/AboutDlg.h"

#include "app/ShellGlobals.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About Dezodazizevedar"));
    setFixedSize(405, 155);
    setStyleSheet(QStringLiteral("CAboutDlg{background:rgb(37,37,37);} QLabel{color:rgb(215,215,215);background:transparent;}"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1420"));
    icon->setGeometry(22, 22, 48, 48);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    auto* product = new QLabel(QString::fromLatin1(kProductName), this);
    product->setObjectName(QStringLiteral("product"));
    product->setGeometry(82, 22, 300, 22);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setWeight(QFont::Weight(600));
    product->setFont(f);

    m_version = new QLabel(QString::fromLatin1(kVersionText), this);
    m_version->setObjectName(QStringLiteral("1405"));
    m_version->setGeometry(82, 44, 300, 18);
    // Plain text keeps the tabs placed before the build stamp; rich text would collapse them.
    m_version->setTextFormat(Qt::PlainText);

    auto* notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("1419"));
    notice->setGeometry(82, 62, 300, 18);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(298, 96, 90, 21);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

// The text comparison is the once-only guard: with the stamp appended, the label no longer equals
// kVersionText, so another double click leaves it alone.
void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Exactly Ctrl with the left button shows the build stamp, once.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton
        && event->modifiers() == Qt::ControlModifier && m_version->text() == QLatin1String(kVersionText))
        m_version->setText(QString::fromLatin1(kVersionText) + QStringLiteral("\t\t\t ") + formatBuildStamp());
    QDialog::mouseDoubleClickEvent(event);
}

void CAboutDlg::accept()
{
    // Read before the base call, which hides the dialog and emits its signals, so a handler asking
    // shiftOnOk() gets this value.
    m_shiftOnOk = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    QDialog::accept();
}

void CAboutDlg::acceptWith(Qt::KeyboardModifiers modifiers)
{
    QDialog::accept();
    m_shiftOnOk = modifiers.testFlag(Qt::ShiftModifier);
}
