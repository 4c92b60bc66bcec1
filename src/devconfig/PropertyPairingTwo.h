#pragma once
// The channel pane wizard's detected transmitters.
#include "devconfig/PairingDetectedPage.h"

class CPropertyPairingTwo : public PairingDetectedPage {
public:
    static constexpr int kTemplate = 112;
    explicit CPropertyPairingTwo(PairingSheet& sheet);
};
