#pragma once
// A text box whose text sits a little lower and inside its frame, and that
// can be limited to the characters allowed in names used as file names.
#include <QLineEdit>

class CCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CCustomEdit(QWidget* parent = nullptr, int id = 0);
    // Moves the text's rectangle: left + l, right + r, top + t, bottom + b.
    void SetMargins(int left, int right, int top, int bottom);
    // Restricted: only letters, digits, Backspace and ! # $ & ( ) + - = [ ] _ @.
    void SetRestricted(bool restricted);
    bool isRestricted() const { return m_restricted; }
    static bool IsAllowedChar(QChar c);

private:
    bool m_restricted = false;
};
