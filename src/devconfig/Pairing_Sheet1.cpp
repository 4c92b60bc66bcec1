/*
 * Shows the introduction, with Next enabled and Back and Abort disabled.
 */
#include "devconfig/Pairing_Sheet1.h"

#include "devconfig/PairingSheet.h"

#include <QPushButton>

CPairing_Sheet1::CPairing_Sheet1(PairingSheet& sheet) : PairingPage(sheet, kTemplate)
{
    addText(1121, QStringLiteral("Do this procedure to allow the receiver to control"), 17);
    addText(1230, QStringLiteral("the transmitter by using the RF remote control function."), 36);
    addText(1231, QStringLiteral("Click \"Next\" to proceed."), 74);
}

void CPairing_Sheet1::OnSetActive()
{
    m_sheet.BackButton()->setText(QStringLiteral("< Previous"));
    m_sheet.SetWizardButtons(PairingSheet::kNext);
    m_sheet.AbortButton()->setEnabled(false);
}

int CPairing_Sheet1::OnWizardNext()
{
    // Next stays disabled from here until Fill() of CPairing_Sheet2 has listed the channels, so it
    // cannot be pressed on an empty list.
    m_sheet.SetWizardButtons(PairingSheet::kBack);
    return kGoOn;
}
