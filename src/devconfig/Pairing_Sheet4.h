#pragma once
// The main-menu wizard's detected transmitters.
#include "devconfig/PairingDetectedPage.h"

class CPairing_Sheet4 : public PairingDetectedPage {
public:
    static constexpr int kTemplate = 314;
    explicit CPairing_Sheet4(PairingSheet& sheet);
};
