#pragma once
// What to do on the transmitter; Next starts the scan of the chosen channel.
#include "devconfig/PairingScanPage.h"

class CPairing_Sheet3 : public PairingScanPage {
public:
    static constexpr int kTemplate = 313;
    explicit CPairing_Sheet3(PairingSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
};
