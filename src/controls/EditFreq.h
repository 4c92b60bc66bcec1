#pragma once
// Frequency entry in MHz: digits and one decimal point with at most three
// decimals; a refused character is explained; padded to three decimals
// when the box loses the focus.
#include <QLineEdit>

class CEditFreq : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditFreq(QWidget* parent = nullptr, int id = 0);

    enum class Fault { None, NotANumber, TooManyDecimals };
    // What the checks find in a text, and the text with the offending
    // character removed.
    static Fault Check(const QString& text, QString* repaired = nullptr);
    // 470 -> 470.000, 470.1 -> 470.100; empty stays empty.
    static QString Pad(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged();
    void firstCheck();
    void secondCheck();
    bool m_guard = false;
};
