/*
 * Keeps the values of three interferer rows apart from the widgets that show them. The arrays run
 * in the order of Row, and the accessors and handlers take that row number unchecked, so it must
 * be 0 to 2.
 */
#pragma once
// Step 6: how far a usable channel stays from each kind of interferer.
#include "chplan/CPA_Page.h"

#include <array>

class CCustomEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CCPA_Step6 final : public CCPA_Page {
    Q_OBJECT
public:
    enum Row { TvRow = 0, OtherDeviceRow = 1, SpectrumRow = 2 };

    CCPA_Step6(CChannelPlanAdvisor& advisor, QWidget* parent);

    int condition() const { return m_condition; }
    int guard(int row) const { return m_guard[static_cast<size_t>(row)]; }
    bool checked(int row) const { return m_check[static_cast<size_t>(row)] != 0; }
    CCustomEdit& guardEdit(int row) { return *m_edit[static_cast<size_t>(row)]; }
    QCheckBox& checkBox(int row) { return *m_checkBox[static_cast<size_t>(row)]; }
    QSpinBox& spin(int row) { return *m_spin[static_cast<size_t>(row)]; }
    QComboBox& combo() { return *m_combo; }
    // Enabled state of labels 1762, 1769..1771 (guard), 1772..1774 (kHz).
    bool labelEnabled(int id) const;

    // Does nothing unless the advisor's step6Reload is set, and clears that flag when it loads.
    void LoadFromConfiguration();
    void ApplyConditionDefaults(int condition);
    void ApplyEnableStates(int condition);
    void OnConditionChange(int condition);
    void OnInterfererCheck(int row);
    void OnGuardSpin(int row, int delta);
    void OnGuardEditDone(int row);
    // Back to "Standard" with every interferer on (the wizard's Clear).
    void Reset();
    // The page's values into the working header.
    void WriteToHeader();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void setLabel(QLabel* label, bool enabled);
    void showValues();
    // Gives -1 for an object that is not one of the guard edits, which makes eventFilter leave the
    // event to the base class.
    int rowOf(QObject* edit) const;

    // Zero-based, 0 to 3; LoadFromConfiguration gets it as the header's number minus 1.
    int m_condition = 1;
    std::array<int, 3> m_check{1, 1, 1};
    // In kHz, by row. The constructor replaces these start values with the table's guards for
    // m_condition.
    std::array<int, 3> m_guard{250, 500, 125};
    QComboBox* m_combo = nullptr;
    std::array<QCheckBox*, 3> m_checkBox{};
    std::array<CCustomEdit*, 3> m_edit{};
    std::array<QSpinBox*, 3> m_spin{};
    QLabel* m_conditionLabel = nullptr;
    std::array<QLabel*, 3> m_guardLabel{};
    std::array<QLabel*, 3> m_khzLabel{};
    // True while showValues runs; the spin and edit signals are then ignored.
    bool m_showing = false;
};
