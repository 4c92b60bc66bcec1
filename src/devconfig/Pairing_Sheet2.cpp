/*
 * Lists the receiver channels and hands the chosen row on to the later pages. The first activation
 * builds the global pairing table; every activation clears the list and refills it from the table
 * after a short timer, so a pair made in between shows up on return. Rows and table entries have
 * the same order, which lets the row number serve as table position.
 */
#include "devconfig/Pairing_Sheet2.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/PairingTable.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

CPairing_Sheet2::CPairing_Sheet2(PairingSheet& sheet) : PairingPage(sheet, kTemplate)
{
    addText(1092, QStringLiteral("Select the receiver channel to be paired with a transmitter."), 17);
    m_list = addChannelList(1202, 19);
    m_fill.setSingleShot(true);
    connect(&m_fill, &QTimer::timeout, this, [this] { Fill(); });
}

// Once per wizard run: the channels of the receivers whose connection is not lost.
void CPairing_Sheet2::BuildTable()
{
    ClearPairingTable();
    DeviceFrame& frame = m_sheet.Frame();
    CDataManager* data = frame.GetDataManager();
    CMSocketManager* sockets = frame.GetSocketManager();
    if (!data || !sockets)
        return;
    // A receiver takes two entries or none: at 80 entries the last pair still fits, at 82 the loop
    // ends.
    for (int i = 0; i < g_receiverCount && g_pairingEntryCount + 2 <= kPairingEntryMax; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        const CMMSocket* socket = sockets->FindReceiverSocket(address);
        const ReceiverRecord* rx = data->Devices().FindReceiver(address);
        // A skipped receiver leaves no gap, so an entry's position does not follow from the
        // receiver's index.
        if (!socket || socket->state.linkLost || !rx)
            continue;
        for (std::uint8_t index = 0; index < 2; ++index) {
            PairingEntry& e = g_pairingEntries[g_pairingEntryCount++];
            e = PairingEntry{};
            e.address = std::int32_t(address);
            e.channelIndex = index;
            std::memcpy(e.receiverName, rx->receiverBlock.name, sizeof e.receiverName);
        }
    }
}

void CPairing_Sheet2::OnSetActive()
{
    // Building the table again would erase the states and transmitter names of pairs made earlier
    // in this run.
    if (!m_built) {
        m_built = true;
        BuildTable();
    }
    m_list->clear();
    m_fill.start(kFillDelayMs);
}

void CPairing_Sheet2::Fill()
{
    for (const PairingEntry& e : PairingEntriesInUse()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(1, ChannelLabel(e, false));
        if (e.state == pairing::kPaired)
            item->setText(2, platform::ansiFieldToString(e.chosenName));
    }
    // The list was cleared before, so the first row is preselected and Next works without a click.
    if (m_list->topLevelItemCount() > 0 && m_list->selectedItems().isEmpty()) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    m_sheet.SetWizardButtons(PairingSheet::kBack | PairingSheet::kNext);
    m_sheet.AbortButton()->setEnabled(true);
    m_sheet.BackButton()->setText(QStringLiteral("< Previous"));
}

int CPairing_Sheet2::OnWizardNext()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        ShowMessageBox(QStringLiteral("None is selected"), QStringLiteral("Pairing Wizard"), MsgIconInformation,
                       MsgButtonsOk);
        return kStay;
    }
    // Stored 1-based, because 0 stands for no choice: the top row gives 1.
    m_sheet.m_chosenRow = m_list->indexOfTopLevelItem(item) + 1;
    return kGoOn;
}

int CPairing_Sheet2::OnWizardBack()
{
    // A timer still running would call Fill() on the hidden page and enable Back and Abort on the
    // introduction.
    m_fill.stop();
    return kGoOn;
}
