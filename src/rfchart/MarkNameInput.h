#pragma once
// The name of a new or renamed mark: at most 64 characters that fit in 64
// ANSI bytes. Typed characters outside printable ASCII and the 0xA0..0xDF
// range are dropped, except on a Japanese system, where the characters of
// the JIS X 0208 set and the half-width katakana pass.
#include <QDialog>
#include <QString>

class QLineEdit;

class CMarkNameInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 64;
    static constexpr int kMaxAnsiBytes = 64;
    static constexpr int kIdEdit = 1573;

    explicit CMarkNameInput(QWidget* parent = nullptr);

    void SetTitle(const QString& caption);
    void SetInitialName(const QString& name);
    QString GetMarkName() const { return m_name; }
    QLineEdit* edit() const { return m_edit; }

    // Runs through the modal seam; 1 for OK.
    int run();
    // OK: takes the name.
    void accept() override;

    // The system's default language is Japanese (tests may pretend it is).
    static bool japaneseSystem();
    static void setJapaneseSystemOverride(int japanese); // -1 = ask the locale
    // The character as typed, after the replacements a Japanese system makes;
    // a null QChar when it is dropped.
    static QChar FilterTypedChar(QChar c, bool japanese);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTextEdited(const QString& text);

    QLineEdit* m_edit = nullptr;
    QString m_caption;
    QString m_name;
    QString m_lastAccepted;
};
