#pragma once
// The display settings dialog of a chart: a modeless live preview. Every
// change goes to the owning chart at once; "Close" tells it to keep them.
#include "platform/MessageTarget.h"
#include "rfchart/DisplayOptions.h"

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class CSRDisplaySetting : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 555;

    CSRDisplaySetting(platform::Handle owner, QWidget* parent);

    void Init(int mode, std::uint32_t word0, std::uint32_t word1, std::uint32_t word2);
    DisplayOptions ReadOptions() const;
    void UpdateEnabling();

    // What the dialog last reported.
    const DisplayOptions& reported() const { return m_copy; }

    // Each time it opens: whole, centred over the chart's window.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void report(int code, int byte, int value);
    void reportBit(int code, int byte, int bit, bool on);
    void onRadioClicked();
    void close();
    void readRadioValues();

    platform::Handle m_owner;
    DisplayOptions m_copy;
    int m_view = 0;
    int m_diversity = 1;
    int m_curveSet = 0;
    QRadioButton* m_overview = nullptr;
    QRadioButton* m_hiddenDiversity = nullptr;
    QRadioButton* m_detail = nullptr;
    QRadioButton* m_individualMax = nullptr;
    QRadioButton* m_individualMin = nullptr;
    QCheckBox* m_overviewBoxes[3] = {};
    QCheckBox* m_maxBoxes[3] = {};
    QCheckBox* m_minBoxes[3] = {};
    QComboBox* m_ql = nullptr;
    QComboBox* m_time = nullptr;
    QComboBox* m_alert = nullptr;
    QComboBox* m_markList = nullptr;
    QCheckBox* m_markHoldRow = nullptr;
    QCheckBox* m_legends = nullptr;
    QPushButton* m_close = nullptr;
};
