#pragma once
// Step 4: frequencies of other wireless devices, one at a time or as a
// range at equal intervals.
#include "chplan/CPA_Page.h"

#include <array>

class CEditFreq;
class CXListCtrlChPlan;
class QPushButton;
class QRadioButton;

class CCPA_Step4 final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_Step4(CChannelPlanAdvisor& advisor, QWidget* parent);
    ~CCPA_Step4() override;

    CXListCtrlChPlan& list() { return *m_list; }
    CEditFreq& singleEdit() { return *m_single; }
    CEditFreq& fromEdit() { return *m_from; }
    CEditFreq& toEdit() { return *m_to; }
    CEditFreq& intervalEdit() { return *m_interval; }
    int mode() const { return m_mode; }

    void ResetList(bool clearEdits);
    void OnSingleMode();
    void OnMultiMode();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    // 0 valid, 1 off the 25 kHz grid, 2 outside the bands, 3 in a TV channel
    // that cannot be selected.
    int ValidateFrequency(qint64 kHz) const;
    void AddSingleFrequency();
    void AddFrequencyRange();

private:
    struct RowRecord {
        quint16 position = 0;
    };
    void setMode(int mode);
    void selectOnly(int row);
    int insertRow(const QString& text, quint16 position);
    void afterChange();
    bool spans1000() const;
    void gridError(CEditFreq* focus);

    CXListCtrlChPlan* m_list = nullptr;
    int m_mode = 0;
    QRadioButton* m_singleRadio = nullptr;
    QRadioButton* m_multiRadio = nullptr;
    CEditFreq* m_single = nullptr;
    CEditFreq* m_from = nullptr;
    CEditFreq* m_to = nullptr;
    CEditFreq* m_interval = nullptr;
    std::array<QLabel*, 7> m_labels{};
};
