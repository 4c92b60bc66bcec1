#pragma once
// The main menu's pairing wizard: choose a receiver channel, pair it with
// a detected transmitter, see every pair made, and go on with another.
#include "devconfig/PairingSheet.h"

class CPairingWizard : public PairingSheet {
public:
    explicit CPairingWizard(DeviceFrame& frame, QWidget* parent = nullptr);
    int FinalButtons() const override { return kBack | kFinish; }
    int LastPage() const override { return 4; }
};
