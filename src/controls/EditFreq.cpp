/*
 * Checks a frequency text on every change and pads it when the focus leaves. A change first goes
 * through firstCheck, which removes one offending character and shows a message, then through
 * secondCheck, which empties the box if the text is still wrong. The order matters: run the other
 * way round, a single wrong key would wipe the whole entry. Both replace the text themselves and
 * so re-enter onTextChanged, where m_guard keeps firstCheck from running again.
 */
#include "controls/EditFreq.h"

#include "controls/MessageBox.h"

#include <QKeyEvent>

CEditFreq::CEditFreq(QWidget* parent, int id)
    : QLineEdit(parent)
{
    if (id)
        setObjectName(QString::number(id));
    // Top 4 and bottom -4 shift the text down by four pixels without changing the height it has.
    setTextMargins(1, 4, 1, -4);
    connect(this, &QLineEdit::textChanged, this, &CEditFreq::onTextChanged);
}

CEditFreq::Fault CEditFreq::Check(const QString& text, QString* repaired)
{
    if (repaired)
        *repaired = text;
    // Scans from the end, so the last wrong character is the one removed: "4a7b" is repaired to
    // "4a7".
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (!c.isDigit() && c != QLatin1Char('.')) {
            if (repaired)
                repaired->remove(i, 1);
            return Fault::NotANumber;
        }
    }
    // Only the first point and the last character are looked at.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return Fault::None;
    const bool secondPointAtEnd = text.endsWith(QLatin1Char('.')) && text.size() - 1 != dot;
    // The point and three decimals make 4: "470.123" gives 7 - 3 = 4 and passes, "470.1234" gives
    // 5 and loses its last digit.
    if (secondPointAtEnd || text.size() - dot > 4) {
        if (repaired)
            repaired->chop(1);
        return Fault::TooManyDecimals;
    }
    return Fault::None;
}

QString CEditFreq::Pad(const QString& text)
{
    if (text.isEmpty())
        return text;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text + QStringLiteral(".000");
    QString padded = text;
    while (padded.size() - dot - 1 < 3)
        padded += QLatin1Char('0');
    return padded;
}

void CEditFreq::keyPressEvent(QKeyEvent* event)
{
    // Neither closes the dialog nor presses its default button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CEditFreq::onTextChanged()
{
    firstCheck();
    secondCheck();
}

void CEditFreq::firstCheck()
{
    if (m_guard || text().isEmpty())
        return;
    m_guard = true;
    QString repaired;
    const Fault fault = Check(text(), &repaired);
    if (fault != Fault::None) {
        // This runs onTextChanged again before it returns; for "4a7" the nested secondCheck still
        // finds the "a" and empties the box.
        setText(repaired);
        setCursorPosition(static_cast<int>(text().size()));
        ShowMessageBox(fault == Fault::NotANumber ? QStringLiteral("To allow only numbers and decimal point.")
                                                  : QStringLiteral("Three digits of the decimal point are allowed."),
                       QStringLiteral("Input Freauency"), MsgIconError, MsgButtonsOk);
    }
    m_guard = false;
}

void CEditFreq::secondCheck()
{
    // Runs whatever the guard says: it empties a box that still holds a
    // wrong character (several pasted at once).
    if (text().isEmpty())
        return;
    m_guard = true;
    if (Check(text()) != Fault::None)
        setText(QString());
    m_guard = false;
}

void CEditFreq::focusOutEvent(QFocusEvent* event)
{
    // The base class may emit editingFinished here, so a slot connected to it can see the text
    // before it is padded.
    QLineEdit::focusOutEvent(event);
    if (m_guard || text().isEmpty())
        return;
    const QString padded = Pad(text());
    if (padded != text())
        setText(padded);
}
