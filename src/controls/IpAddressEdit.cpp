/*
 * Builds an IPv4 address entry from four line edits with dots between them and converts it to and
 * from a 32-bit value with the first field in the highest byte. Typing goes through onEdited,
 * which caps the number and moves on when a field is full, while eventFilter handles the keys that
 * cross from one field to another. Reads go through field and writes through setField, so both
 * keep to 0 to 255 and treat an empty field as -1. User edits and calls from code alike emit
 * addressChanged.
 */
#include "controls/IpAddressEdit.h"

#include "controls/DarkTheme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

IpAddressEdit::IpAddressEdit(QWidget* parent, int id)
    : QFrame(parent)
{
    if (id)
        setObjectName(QString::number(id));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    // Disabled, it greys out as the program's other edit fields do.
    QPalette pal = palette();
    // The frame and the dots take the Window and WindowText roles, the line edits Base and Text,
    // so both pairs are set to look like one field.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Window, theme::kEditBackground);
        pal.setColor(g, QPalette::Base, theme::kEditBackground);
        pal.setColor(g, QPalette::Text, theme::kText);
        pal.setColor(g, QPalette::WindowText, theme::kText);
    }
    pal.setColor(QPalette::Disabled, QPalette::Window, theme::kBackground);
    pal.setColor(QPalette::Disabled, QPalette::Base, theme::kBackground);
    pal.setColor(QPalette::Disabled, QPalette::Text, theme::kDisabledText);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, theme::kDisabledText);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(3);
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        edit->setPalette(pal);
        edit->installEventFilter(this);
        // textEdited comes from user input only, so values set by code neither move the focus nor
        // re-enter onEdited.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { onEdited(i); });
        connect(edit, &QLineEdit::textChanged, this, &IpAddressEdit::addressChanged);
        m_fields[i] = edit;
        layout->addWidget(edit, 1);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setPalette(pal);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
    }
    // Focus given to the whole control goes to the first field.
    setFocusProxy(m_fields[0]);
}

QLineEdit* IpAddressEdit::fieldEdit(int index) const
{
    return index >= 0 && index < 4 ? m_fields[index] : nullptr;
}

int IpAddressEdit::field(int index) const
{
    const QLineEdit* edit = fieldEdit(index);
    // -1 tells an empty field from one that holds 0; filledFieldCount relies on it.
    if (!edit || edit->text().isEmpty())
        return -1;
    return std::min(edit->text().toInt(), 255);
}

void IpAddressEdit::setField(int index, int value)
{
    if (QLineEdit* edit = fieldEdit(index))
        edit->setText(value < 0 ? QString() : QString::number(std::clamp(value, 0, 255)));
}

int IpAddressEdit::filledFieldCount() const
{
    int filled = 0;
    for (int i = 0; i < 4; ++i)
        filled += field(i) >= 0 ? 1 : 0;
    return filled;
}

uint32_t IpAddressEdit::address() const
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint32_t>(std::max(field(i), 0));
    return value;
}

int IpAddressEdit::GetAddress(uint32_t& out) const
{
    out = address();
    return filledFieldCount();
}

// Fields are written one by one, so addressChanged can fire up to four times, with a mix of old
// and new fields in between. A value of 0 shows four zeros, unlike ClearAddress, which leaves the
// fields empty.
void IpAddressEdit::SetAddress(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        setField(i, static_cast<int>((value >> (24 - 8 * i)) & 0xFF));
}

void IpAddressEdit::ClearAddress()
{
    for (QLineEdit* edit : m_fields)
        edit->clear();
}

void IpAddressEdit::SetFieldFocus(int index)
{
    if (QLineEdit* edit = fieldEdit(index)) {
        edit->setFocus();
        edit->selectAll();
    }
}

QString IpAddressEdit::toDotted(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

int IpAddressEdit::indexOf(QObject* edit) const
{
    for (int i = 0; i < 4; ++i) {
        if (m_fields[i] == edit)
            return i;
    }
    return -1;
}

void IpAddressEdit::onEdited(int index)
{
    QLineEdit* edit = m_fields[index];
    // Typing 300 becomes 255; setText leaves the cursor at the end, so the step to the next field
    // below still follows.
    if (edit->text().toInt() > 255)
        edit->setText(QStringLiteral("255"));
    // A full field moves on to the next one.
    if (edit->text().size() == 3 && edit->cursorPosition() == 3 && index < 3)
        SetFieldFocus(index + 1);
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* edit = m_fields[index];
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        // After "192" the focus has already moved on, and the next field is either empty or fully
        // selected. A point typed out of habit then does nothing instead of skipping that field.
        if (index < 3 && !edit->text().isEmpty() && !edit->hasSelectedText())
            SetFieldFocus(index + 1);
        return true;
    case Qt::Key_Backspace:
        // Only moves to the end of the previous field; the next Backspace deletes there. A
        // selection is left to the line edit to delete.
        if (index > 0 && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
            QLineEdit* prev = m_fields[index - 1];
            prev->setFocus();
            prev->setCursorPosition(static_cast<int>(prev->text().size()));
            return true;
        }
        break;
    case Qt::Key_Left:
        // With Shift or Ctrl held the key stays with the line edit, so selecting text doesn't jump
        // between fields.
        if (index > 0 && edit->cursorPosition() == 0 && key->modifiers() == Qt::NoModifier) {
            QLineEdit* prev = m_fields[index - 1];
            prev->setFocus();
            prev->setCursorPosition(static_cast<int>(prev->text().size()));
            return true;
        }
        break;
    case Qt::Key_Right:
        // In an empty field the cursor is at the start and the end at once, so both arrow keys
        // pass straight through it.
        if (index < 3 && edit->cursorPosition() == edit->text().size() && key->modifiers() == Qt::NoModifier) {
            QLineEdit* next = m_fields[index + 1];
            next->setFocus();
            next->setCursorPosition(0);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
