/*
 * Builds the wizard by adding its three pages in the order they are numbered.
 */
#include "devconfig/PropertyPairingWizard.h"

#include "devconfig/Pairing_Sheet5.h"
#include "devconfig/PropertyPairingOne.h"
#include "devconfig/PropertyPairingTwo.h"

CPropertyPairingWizard::CPropertyPairingWizard(DeviceFrame& frame, QWidget* parent) : PairingSheet(frame, parent)
{
    // The pages get indexes 0 to 2, so LastPage() must change along with this list.
    AddPage(new CPropertyPairingOne(*this));
    AddPage(new CPropertyPairingTwo(*this));
    AddPage(new CPairing_Sheet5(*this));
}
