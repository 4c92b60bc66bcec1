#pragma once
// About box: product, version and, on Ctrl+double click, the build stamp.
#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QLabel* versionLabel() const { return m_version; }
    // Whether Shift was held when the dialog ended with OK.
    bool shiftOnOk() const { return m_shiftOnOk; }
    // Ends with OK as if pressed with these keys held.
    void acceptWith(Qt::KeyboardModifiers modifiers);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void accept() override;

private:
    QLabel* m_version = nullptr;
    bool m_shiftOnOk = false;
};
