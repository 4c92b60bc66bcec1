/*
 * Builds the wizard from its five pages. Their order is their index: LastPage() counts on
 * CPairing_Sheet5 being 4, and that page jumps back to index 1.
 */
#include "devconfig/PairingWizard.h"

#include "devconfig/Pairing_Sheet1.h"
#include "devconfig/Pairing_Sheet2.h"
#include "devconfig/Pairing_Sheet3.h"
#include "devconfig/Pairing_Sheet4.h"
#include "devconfig/Pairing_Sheet5.h"

CPairingWizard::CPairingWizard(DeviceFrame& frame, QWidget* parent) : PairingSheet(frame, parent)
{
    AddPage(new CPairing_Sheet1(*this));
    AddPage(new CPairing_Sheet2(*this));
    AddPage(new CPairing_Sheet3(*this));
    AddPage(new CPairing_Sheet4(*this));
    AddPage(new CPairing_Sheet5(*this));
}
