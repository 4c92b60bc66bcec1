/*
 * Provides the combo and name edit of the panes, built so that a periodic refresh does not disturb
 * the user. Both have a follow() for the refresh: the combo ignores it while its list is open, and
 * the edit keeps its text while it has the focus. The edit holds the committed name apart from the
 * visible text, and the QL helpers translate between sensitivity values and combo rows.
 */
#include "devconfig/PaneControls.h"

#include "devconfig/PaneRequest.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

PaneCombo::PaneCombo(QWidget* parent, int id, const QRect& rect) : QComboBox(parent)
{
    setObjectName(QString::number(id));
    setGeometry(rect);
    setMaxVisibleItems(5);
    setFocusPolicy(Qt::StrongFocus);
}

void PaneCombo::showPopup()
{
    m_dropped = true;
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

void PaneCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Cleared before the callback, so a follow() called from onCloseUp takes effect.
    m_dropped = false;
    if (onCloseUp)
        onCloseUp();
}

void PaneCombo::setItems(const QStringList& texts, const QList<int>& values)
{
    // Refilling would otherwise emit index changes that a listener could take for a choice.
    const QSignalBlocker block(this);
    clear();
    // A text without a value of its own gets its row number as item data.
    for (int i = 0; i < texts.size(); ++i)
        addItem(texts[i], values.value(i, i));
    setCurrentIndex(-1);
}

void PaneCombo::follow(int index)
{
    if (!m_dropped && currentIndex() != index)
        setCurrentIndex(index);
}

// Accepting the event without acting on it also keeps the wheel from reaching the parent widget.
void PaneCombo::wheelEvent(QWheelEvent* e) { e->accept(); }

PaneNameEdit::PaneNameEdit(QWidget* parent, int id, const QRect& rect) : QLineEdit(parent)
{
    setObjectName(QString::number(id));
    setGeometry(rect);
    setMaxLength(16);
    setTextMargins(0, 3, 0, 3);
    // Blank, letters, digits and @ ! # $ & ( ) + - = [ ] _ only.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9 @!#$&()+=\\[\\]_-]*")), this));
}

QString PaneNameEdit::committedName() const
{
    // The validator keeps '<' from being typed, so its presence marks the address placeholder.
    return committed.contains(QLatin1Char('<')) ? QString() : committed;
}

bool PaneNameEdit::follow(const QString& name)
{
    if (name == committed)
        return false;
    // Taken over even while the edit has the focus, so Escape then restores the device's new name.
    committed = name;
    if (!hasFocus())
        setText(name);
    return true;
}

void PaneNameEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (text().contains(QLatin1Char('<')))
        clear();
    // Selecting waits for the event loop, because the mouse press that gave the focus would clear
    // the selection when it places the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void PaneNameEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (text().isEmpty())
        setText(placeholder ? placeholder() : QString());
    else
        setText(committed);
}

void PaneNameEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        committed = text();
        if (onEnter)
            onEnter();
        if (afterKey)
            afterKey();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        setText(committed);
        if (afterKey)
            afterKey();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QWidget* makeCheck(QWidget* parent, int id, const QString& text, int x, int y, int width)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    box->setGeometry(x, y, width, 20);
    return box;
}

void setQlItems(PaneCombo* combo) { combo->setItems({"LOW", "MID", "HIGH"}, {2, 1, 0}); }

// Rows run against the values: 0 is row 2, 1 is row 1, and 2 or another value is row 0.
int qlIndex(int value) { return value == 0 ? 2 : value == 1 ? 1 : 0; }

void showQl(PaneCombo* combo, std::uint8_t& sensitivity)
{
    setQlItems(combo);
    // The reference changes the caller's variable too: a 7 becomes 0 there, and row 2, HIGH, is
    // shown.
    if (sensitivity > 2)
        sensitivity = 0;
    combo->setCurrentIndex(qlIndex(sensitivity));
}

void showNoQl(PaneCombo* combo)
{
    combo->setItems({QStringLiteral("NO FUNCTION")}, {255});
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
}
