/*
 * Asks for a page name and closes with OK only when the name is neither empty nor taken. Key
 * presses for the edit field pass eventFilter first, which swallows some characters, while accept
 * checks the whole text and either keeps the dialog open or stores the text for name().
 */
#include "status/NewPageName.h"

#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/XListHelpers.h"
#include "status/StatusLog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

CNewPageName::CNewPageName(const QString& initialName, const QStringList& existing, QWidget* parent)
    : QDialog(parent), m_existing(existing)
{
    setObjectName(QStringLiteral("195"));
    setWindowTitle(QStringLiteral("Page name"));
    setFixedSize(260, 118);
    auto* prompt = new QLabel(QStringLiteral("Please enter the new name."), this);
    prompt->setGeometry(16, 14, 228, 18);
    auto* caption = new QLabel(QStringLiteral("Name:"), this);
    caption->setGeometry(16, 42, 40, 20);
    for (QLabel* label : {prompt, caption})
        label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_edit = new QLineEdit(initialName, this);
    m_edit->setObjectName(QStringLiteral("1555"));
    // An initial name of more than 16 characters is cut to the limit too.
    m_edit->setMaxLength(kMaxNameLength);
    m_edit->setGeometry(60, 40, 184, 22);
    // Paste from a menu would put in text without a key press for eventFilter to see.
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(84, 78, 76, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(168, 78, 76, 26);
    connect(ok, &QPushButton::clicked, this, &CNewPageName::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

// Stored names lose their doubled ampersands before the comparison, so stored R&&D refuses typed
// R&D. Case counts: Stage and stage are two names. After a refusal name() stays as it was.
void CNewPageName::accept()
{
    const QString text = m_edit->text();
    QString refusal;
    if (text.isEmpty())
        refusal = QStringLiteral("The input page name is null.");
    else
        for (const QString& name : m_existing)
            if (RemoveAmpersandPrefixes(name) == text)
                refusal = QStringLiteral("The input page name exist. Please input another name.");
    if (!refusal.isEmpty()) {
        qCDebug(lcStatus, "page name refused: %s", qPrintable(refusal));
        ShowMessageBox(refusal, QStringLiteral("Page name"), MsgIconWarning, MsgButtonsOk);
        m_edit->setFocus();
        return;
    }
    m_name = text;
    QDialog::accept();
}

bool CNewPageName::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys without text or with a control character, such as arrows and Backspace, go on to
        // the field.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            if (key->modifiers() & Qt::ControlModifier)
                return true;
            // For example é is 233 and passes, while ł is 322 and is swallowed.
            for (QChar c : typed)
                if (c.unicode() > 255)
                    return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CNewPageName::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}
