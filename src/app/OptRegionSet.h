#pragma once
// "Region setting": writes a new region to the configuration and asks
// whether to restart now. The running program keeps its region either way.
#include <QDialog>
#include <QString>

class QComboBox;

class COptRegionSet : public QDialog {
    Q_OBJECT
public:
    explicit COptRegionSet(QWidget* parent = nullptr);

    QComboBox* regionList() const { return m_region; }
    // "Japan", "North America", "Europe", "China" for 1 to 4; empty otherwise.
    static QString RegionName(int code);

public slots:
    // Accepted only when a new region was written and a restart was asked for.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* m_region = nullptr; // 1600
    QString m_configPath;
};
