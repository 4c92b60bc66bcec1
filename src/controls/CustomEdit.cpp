/*
 * Implements a line edit with shifted text and an optional character filter. SetRestricted()
 * installs a validator that puts each character to IsAllowedChar(), so one refused character
 * invalidates the whole input.
 */
#include "controls/CustomEdit.h"

#include <QValidator>

namespace {

// Refuses typed and pasted text that holds any other character.
class RestrictedValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar c : input) {
            if (!CCustomEdit::IsAllowedChar(c))
                return Invalid;
        }
        // Empty input also ends here, so a restricted box can be cleared.
        return Acceptable;
    }
};

} // namespace

CCustomEdit::CCustomEdit(QWidget* parent, int id)
    : QLineEdit(parent)
{
    if (id)
        setObjectName(QString::number(id));
    // Every owner uses these.
    SetMargins(1, -1, 3, 3);
}

// The constructor's (1, -1, 3, 3) gives margins of 1, 3, 1 and -3: the text moves down 3 pixels
// without losing height.
void CCustomEdit::SetMargins(int left, int right, int top, int bottom)
{
    // Qt's margins shrink the rectangle from each side.
    setTextMargins(left, top, -right, -bottom);
}

void CCustomEdit::SetRestricted(bool restricted)
{
    m_restricted = restricted;
    if (restricted)
        setValidator(new RestrictedValidator(this));
    else
        setValidator(nullptr);
}

bool CCustomEdit::IsAllowedChar(QChar c)
{
    // Only ASCII letters and digits pass; accented letters, spaces and dots are refused.
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    switch (u) {
    case '!': case '#': case '$': case '&': case '(': case ')': case '+': case '-':
    case '=': case '[': case ']': case '_': case '@':
        return true;
    default:
        return false;
    }
}
