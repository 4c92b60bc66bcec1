/*
 * Marks the table entry of the chosen row and passes it to StartScan(), whose result tells the
 * sheet whether to go on.
 */
#include "devconfig/Pairing_Sheet3.h"

#include "devconfig/PairingSheet.h"
#include "devconfig/PairingTable.h"

#include <QPushButton>

namespace {
constexpr int kTextIds[5] = {1093, 1094, 1226, 1227, 1229};
}

CPairing_Sheet3::CPairing_Sheet3(PairingSheet& sheet) : PairingScanPage(sheet, kTemplate, kTextIds) {}

void CPairing_Sheet3::OnSetActive()
{
    m_sheet.SetWizardButtons(PairingSheet::kBack | PairingSheet::kNext);
    m_sheet.AbortButton()->setEnabled(true);
    m_sheet.BackButton()->setText(QStringLiteral("< Previous"));
}

int CPairing_Sheet3::OnWizardNext()
{
    const int n = m_sheet.m_chosenRow;
    // Rows 1 to the entry count stand for entries 0 to count - 1; row 0 means none was chosen.
    if (n < 1 || n > g_pairingEntryCount)
        return kStay;
    for (int i = 0; i < n - 1; ++i)
        g_pairingEntries[i].chosen = 0;
    g_pairingEntries[n - 1].chosen = 1;
    return StartScan(g_pairingEntries[n - 1]);
}

int CPairing_Sheet3::OnWizardBack()
{
    // Next stays disabled until the channel page has filled its list.
    m_sheet.SetWizardButtons(PairingSheet::kBack);
    return kGoOn;
}
