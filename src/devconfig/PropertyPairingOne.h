#pragma once
// What to do on the transmitter; Next makes the pane's channel the only
// entry of the pairing table and starts its scan.
#include "devconfig/PairingScanPage.h"

class CPropertyPairingWizard;

class CPropertyPairingOne : public PairingScanPage {
public:
    static constexpr int kTemplate = 111;
    explicit CPropertyPairingOne(CPropertyPairingWizard& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    CPropertyPairingWizard& m_wizard;
};
