#pragma once
// The input rules of the setting-lock dialogs: with Shift held only the
// capitals A to Z get through, with Ctrl held nothing does (no shortcuts, no
// pasting), and the password boxes take only letters and digits.
#include <QObject>
#include <vector>

class QDialog;
class QLineEdit;

class LockKeyFilter : public QObject {
public:
    // Installs itself on `dialog` and every child widget.
    LockKeyFilter(QDialog& dialog, std::vector<QLineEdit*> passwordBoxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPasswordBox(QObject* watched) const;
    std::vector<QLineEdit*> m_boxes;
};
