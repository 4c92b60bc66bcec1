/*
 * Fills the pairing table with a single entry built from the wizard's address and channel index,
 * then hands that entry to StartScan. The wizard must have been given both values before Next is
 * pressed.
 */
#include "devconfig/PropertyPairingOne.h"

#include "devconfig/PairingTable.h"
#include "devconfig/PropertyPairingWizard.h"
#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"

#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace {
constexpr int kTextIds[5] = {1221, 1214, 1224, 1223, 1225};
}

CPropertyPairingOne::CPropertyPairingOne(CPropertyPairingWizard& sheet)
    : PairingScanPage(sheet, kTemplate, kTextIds), m_wizard(sheet)
{
    addText(1222, QString(), 56);
}

void CPropertyPairingOne::OnSetActive()
{
    m_sheet.SetWizardButtons(PairingSheet::kNext);
    m_sheet.AbortButton()->setEnabled(true);
    m_sheet.BackButton()->setText(QStringLiteral("< Previous"));
}

int CPropertyPairingOne::OnWizardNext()
{
    // Clearing first removes entries of an earlier run, since the table is global.
    ClearPairingTable();
    PairingEntry& e = g_pairingEntries[0];
    e.address = std::int32_t(m_wizard.Address());
    e.chosen = 1;
    e.channelIndex = std::uint8_t(m_wizard.ChannelIndex());
    // For an unknown receiver the copy is skipped and the scan still starts.
    if (CDataManager* data = m_sheet.Frame().GetDataManager())
        if (const ReceiverRecord* rx = data->Devices().FindReceiver(m_wizard.Address()))
            std::memcpy(e.receiverName, rx->receiverBlock.name, sizeof e.receiverName);
    // The count is set before the scan starts, so the table is complete by then.
    g_pairingEntryCount = 1;
    return StartScan(e);
}
