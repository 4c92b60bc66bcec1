#pragma once
// "Other settings": how long the AF peak is held and the unit of RF levels.
// OK writes only the keys whose value changed.
#include <QDialog>
#include <QString>

class CMainFrame;
class QComboBox;

class COptAFPeakHoldSet : public QDialog {
    Q_OBJECT
public:
    // `frame` repaints the RF charts after a unit change; may be null.
    explicit COptAFPeakHoldSet(CMainFrame* frame, QWidget* parent = nullptr);

    QComboBox* peakHoldList() const { return m_peakHold; }
    QComboBox* rfUnitList() const { return m_rfUnit; }

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMainFrame* m_frame;
    QComboBox* m_peakHold = nullptr; // 1595
    QComboBox* m_rfUnit = nullptr;   // 1596
    QString m_configPath;
};
