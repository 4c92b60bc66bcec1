#pragma once
// "Setting lock": switches the lock on or off and sets the administrator
// password. The stored password cannot be shown, so both boxes open empty;
// with the lock on and both left empty, OK keeps the stored password.
#include <QDialog>
#include <QSize>
#include <QString>

class CMainFrame;
class QCheckBox;
class QLineEdit;

class CSettingLock : public QDialog {
    Q_OBJECT
public:
    // `frame` is told of a changed lock state; may be null.
    explicit CSettingLock(CMainFrame* frame, QWidget* parent = nullptr);

    // A window of 312 x 212 with its frame: the face inside it, so that no
    // band is left below the panel.
    static constexpr QSize kFaceSize{306, 184};

    QCheckBox* lockBox() const { return m_lock; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmationBox() const { return m_confirmation; }

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onLockClicked();

    CMainFrame* m_frame;
    QString m_configPath;
    QCheckBox* m_lock = nullptr;          // 1000
    QLineEdit* m_password = nullptr;      // 1003
    QLineEdit* m_confirmation = nullptr;  // 1201
    int m_lockAtOpening = 0;
};
