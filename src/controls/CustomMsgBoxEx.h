#pragma once
// The three-way save question behind ShowSaveMessageBox.
#include "controls/MsgBoxBase.h"

class CCustomMsgBoxEx : public MsgBoxBase {
    Q_OBJECT
public:
    explicit CCustomMsgBoxEx(QWidget* owner = nullptr);
    void setup(const QString& text, const QString& caption, int buttonSet);
    // 1 save, 0 don't save, 2 cancel (also when closed any other way).
    int resultCode() const { return m_resultCode; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(int code);
    QPushButton* m_save;
    QPushButton* m_dontSave;
    QPushButton* m_cancel;
    int m_resultCode = 2;
};
