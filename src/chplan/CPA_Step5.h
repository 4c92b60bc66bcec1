#pragma once
// Step 5: which receiver scans each selected band, the scan conditions, and
// the scan itself ("Start scan") whose peaks enter the availability map.
#include "chplan/CPA_Page.h"
#include "model/CpaRecords.h"

#include <vector>

class CCustomEdit;
class DeviceFrame;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CCPA_Step5 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step5(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent);

    void RefreshReceiverList(bool keep, bool reset);
    // Index into `candidates` (positions in the parameter database's receiver list).
    int ChooseDefaultReceiver(const std::vector<int>& candidates);
    // A receiver chosen in a row's box (value: its address, 0 "Do not scan").
    void OnReceiverChoice(int row, quint32 value);
    void OnStartScan();
    void OnClearScan();
    void ClearScanResults();
    void OnThresholdSpin(int delta);
    void OnRepeatCountUpdate();
    void OnRepeatCountKillFocus();
    void OnThresholdUpdate();
    void OnThresholdKillFocus();
    void OnIntervalChange(int index);
    // The page's values into the working configuration (the header refresh reads them).
    void ReadBack();
    // The working configuration's values onto the page.
    void ShowValues();

    QTableWidget& list() { return *m_list; }
    QComboBox* receiverBox(int row) const;
    QPushButton& startButton() { return *m_start; }
    CCustomEdit& thresholdEdit() { return *m_thresholdEdit; }
    CCustomEdit& repeatEdit() { return *m_repeatEdit; }
    QComboBox& intervalBox() { return *m_interval; }
    QCheckBox& sleepBox() { return *m_sleep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dbm() const;
    int selectedInterval() const;
    bool bandScannable(const TargetBandRow& band, int interval) const;
    std::vector<int> candidatesOf(const TargetBandRow& band);
    void afterInput(); // step 8 invalidated, values read back, peak count, map or graph
    // Asks before the scan result goes; on yes it is cleared.
    bool confirmClearScan();
    void showThreshold();

    DeviceFrame* m_frame;
    QTableWidget* m_list = nullptr;
    CCustomEdit* m_repeatEdit = nullptr;
    QSpinBox* m_repeatSpin = nullptr;
    QComboBox* m_interval = nullptr;
    CCustomEdit* m_thresholdEdit = nullptr;
    QSpinBox* m_thresholdSpin = nullptr;
    QCheckBox* m_sleep = nullptr;
    QLabel* m_unit = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_clear = nullptr;
    bool m_showing = false;
};
