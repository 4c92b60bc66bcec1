/*
 * Shows the instructions for the operator and runs the scan request for an entry. StartScan turns
 * the outcome into a wizard direction: on to the detected transmitters if there are some,
 * otherwise to the last page, with a scan-off exchange first if the operator cancelled.
 */
#include "devconfig/PairingScanPage.h"

#include "devconfig/PairingCancel.h"
#include "devconfig/PairingListReq.h"
#include "devconfig/PairingSheet.h"
#include "link/LinkTables.h"

PairingScanPage::PairingScanPage(PairingSheet& sheet, int templateId, const int (&ids)[5]) : PairingPage(sheet, templateId)
{
    addText(ids[0], QStringLiteral("Perform either one of the following operations"), 17);
    addText(ids[1], QStringLiteral("on the transmitter to be paired with a receiver channel."), 37);
    addText(ids[2], QStringLiteral("-Turn on the transmitter while holding down the \"-\" button."), 72);
    addText(ids[3], QStringLiteral("-Select \"PAIRING\" in the RF REMOTE menu of the transmitter."), 92);
    addText(ids[4], QStringLiteral("When the operation is done, click \"Next\" to proceed."), 127);
}

int PairingScanPage::StartScan(PairingEntry& entry)
{
    CPairingListReq request(m_sheet.Frame(), &m_sheet);
    request.SetEntry(&entry);
    const int code = request.DoModal();
    // Passed on through the sheet so that the detected page continues this count instead of
    // starting from zero.
    m_sheet.m_pollCount = request.GetPollCount();
    if (code != QDialog::Accepted) {
        CPairingCancel cancel(m_sheet.Frame(), &m_sheet);
        cancel.SetEntry(&entry);
        cancel.SetClosingText(CPairingCancel::kTextCanceled);
        cancel.DoModal();
        m_sheet.GoToLastPage();
        return kStay;
    }
    // Accepted only says that the steps have ended, even after a failure, so the detected count
    // decides.
    if (entry.detectedCount > 0)
        return kGoOn;
    m_sheet.GoToLastPage();
    return kStay;
}
