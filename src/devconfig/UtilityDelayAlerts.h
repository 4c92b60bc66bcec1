#pragma once
// The Utility page's delay adjust radios, its system delay texts of both
// channels and its eight alert checks: made on the page, filled from the
// receiver's record and changed on the device through the page.
#include <QString>

#include <array>

class CUtilForm;
class QCheckBox;
class QLabel;
class QObject;
class QRadioButton;

class UtilityDelayAlerts {
public:
    // The rows of the delay values; the page paints their headings on them.
    static constexpr int kDelayLabelHeight = 16;

    explicit UtilityDelayAlerts(CUtilForm& form);
    // The delay texts, made after the page's other controls.
    void CreateDelayLabels();

    // A portable receiver's page is `shift` pixels shorter above these rows.
    void Place(int shift);
    // The radios, the delay texts and the checks from the record.
    void Show();
    void UpdateDelayTexts();
    void Enable(bool enabled, bool extended, bool codecAlert);
    // The codec-mode alert exists for receivers with codec modes only.
    void ShowCodecAlert(bool shown);
    void HideAlerts();
    // Tab on this control leaves the page.
    bool IsLastControl(const QObject* watched) const;

private:
    void onDelayAdjust(int value);
    void onAlert(int flag);

    CUtilForm& m_form;
    QRadioButton* m_delayOn = nullptr;
    QRadioButton* m_delayOff = nullptr;
    std::array<QCheckBox*, 8> m_alerts{};
    std::array<QLabel*, 4> m_delayLabels{};
    std::array<QString, 4> m_delayTexts;
};
