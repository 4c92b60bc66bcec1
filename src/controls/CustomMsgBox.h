/*
 * A caller constructs the box, calls setup() and takes the answer from the dialog's result, 1 or
 * 2.
 */
#pragma once
// The one- or two-button message box behind ShowMessageBox.
#include "controls/MsgBoxBase.h"

class CCustomMsgBox : public MsgBoxBase {
    Q_OBJECT
public:
    explicit CCustomMsgBox(QWidget* owner = nullptr);
    // Meant for one call per box: "Yes" and "No" are not turned back here.
    void setup(const QString& text, const QString& caption, int iconStyle, int buttonSet);
    QPushButton* button1() const { return m_button1; }
    QPushButton* button2() const { return m_button2; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_button1;
    QPushButton* m_button2;
};
