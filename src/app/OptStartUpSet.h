#pragma once
// "Startup settings": what the program does right after it starts, without a
// file (offline or online) and with a settings file (offline, or load and go
// online). Mode 0 and 1 show one case at start-up, mode 2 both (Option menu).
#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;

class COptStartUpSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModeNoFile = 0;
    static constexpr int kModeWithFile = 1;
    static constexpr int kModeOptions = 2;

    explicit COptStartUpSet(int mode = kModeOptions, QWidget* parent = nullptr);

    int mode() const { return m_mode; }

public slots:
    // Stores and writes all four values.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    void select(QRadioButton* chosen);
    // Moves the focus for the keys the dialog handles itself; false: as usual.
    bool handleTab(QWidget* from);
    bool handleArrow(QWidget* from, bool back);

    int m_mode;
    int m_extra = 0; // wider in region 1 for the longer texts
    QString m_configPath;
    QCheckBox* m_exeFixed;     // 1586
    QRadioButton* m_exeOffline; // 1587
    QRadioButton* m_exeOnline;  // 1588
    QCheckBox* m_vevFixed;     // 1589
    QRadioButton* m_vevOffline; // 1590
    QRadioButton* m_vevLoad;    // 1591
    QRadioButton* m_vevLoadAll; // 1592
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
