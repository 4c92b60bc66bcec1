/*
 * Declares the wizard's page 0, which sets the buttons on entry and on Next.
 */
#pragma once
// The pairing wizard's introduction.
#include "devconfig/PairingPage.h"

class CPairing_Sheet1 : public PairingPage {
public:
    static constexpr int kTemplate = 311;
    explicit CPairing_Sheet1(PairingSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
};
