#pragma once
// The setting lock's password prompt: it closes with OK only on the stored
// password, so asking it is the one password check of the program (the lock
// command, the property list and the property windows all ask it).
#include "proplist/PropertyListContext.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class CSettingLockAccess : public QDialog {
    Q_OBJECT
public:
    explicit CSettingLockAccess(QWidget* parent = nullptr);

    // What was typed, without surrounding blanks.
    QString EnteredPassword() const { return m_entered; }
    QLineEdit* passwordBox() const { return m_password; }

    // Runs the prompt modally; true after the right password. `typed` gets the entry.
    static bool Ask(QWidget* parent, QString* typed = nullptr);

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_entered;
    QLineEdit* m_password = nullptr; // 1204
};

// The prompt as the property list asks it.
class SettingLockPrompt final : public SettingLockAccess {
public:
    bool RunSettingLockAccess(QWidget* parent) override { return CSettingLockAccess::Ask(parent); }
};
SettingLockPrompt& settingLockPrompt();
