#pragma once
// Asks for a channel's encryption password: up to eight digits and capital
// letters. It only collects the text; the caller applies it. The field
// never shows the characters.
#include <QDialog>
#include <QString>

class QLineEdit;

class CSetPwdForm : public QDialog {
public:
    static constexpr int kTemplate = 168;
    static constexpr int kLength = 8;

    explicit CSetPwdForm(QWidget* parent = nullptr);
    ~CSetPwdForm() override;

    void SetTitle(const QString& title) { m_title = title; }
    // The initial text before the run; after OK what was typed, blank-padded to 8.
    void SetPassword(const QString& password) { m_password = password; }
    const QString& GetPassword() const { return m_password; }

    // 1 OK, 2 Cancel.
    int Run();

    QLineEdit* Edit() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void accept() override;
    void reject() override;

private:
    QString m_title;
    QString m_password;
    QLineEdit* m_edit = nullptr;
};
