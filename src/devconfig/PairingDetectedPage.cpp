/*
 * Lists the transmitters the scan has found and keeps polling the receiver while the operator
 * chooses one. OnSetActive fills the list from the chosen table entry and starts the engine, whose
 * two steps alternate between sending a list request and waiting for its reply. A changed count
 * re-enters OnSetActive to redraw the list. Next, Abort, the poll limit and an ended scan each
 * stop the poll before any dialog opens.
 */
#include "devconfig/PairingDetectedPage.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingCancel.h"
#include "devconfig/PairingListReq.h"
#include "devconfig/PairingSelect.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/PairingTable.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {
enum Step { kRead = 0, kReadDone = 1 };
constexpr std::uint32_t kStepMs = 10;
} // namespace

PairingDetectedPage::PairingDetectedPage(PairingSheet& sheet, int templateId, const int (&ids)[2], int listId,
                                         bool coloured)
    : PairingPage(sheet, templateId)
{
    addText(ids[0], QStringLiteral("The following transmitters are detected."), 17);
    addText(ids[1], QStringLiteral("Select the transmitter to be paired with the receiver channel."), 37);
    m_list = addList(listId, 20, coloured);
    m_list->setColumnWidth(0, 470);
}

PairingDetectedPage::~PairingDetectedPage() = default;

// Null when no entry was marked chosen at the last activation, or when the remembered index no
// longer lies inside the table.
PairingEntry* PairingDetectedPage::chosenEntry() const
{
    if (m_entryIndex < 0 || m_entryIndex >= g_pairingEntryCount)
        return nullptr;
    return &g_pairingEntries[m_entryIndex];
}

void PairingDetectedPage::OnSetActive()
{
    m_entryIndex = -1;
    // The first entry marked chosen wins; later ones are not looked at.
    for (int i = 0; i < g_pairingEntryCount; ++i)
        if (g_pairingEntries[i].chosen) {
            m_entryIndex = i;
            break;
        }
    PairingEntry* entry = chosenEntry();
    m_list->clear();
    // The list holds 8 rows at most, the same bound OnWizardNext checks: a detectedCount of 11
    // still shows 8.
    const int count = entry ? std::min<int>(entry->detectedCount, 8) : 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QStringLiteral(" ") + platform::ansiFieldToString(entry->detectedNames[i]));
    }
    if (m_list->topLevelItemCount() > 0 && m_list->selectedItems().isEmpty()) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    // Next stays off while nothing is listed: a select must name a transmitter.
    m_sheet.SetWizardButtons(m_list->topLevelItemCount() > 0 ? PairingSheet::kNext : 0);
    m_sheet.AbortButton()->setEnabled(true);
    // A first activation carries on from the reads the scan request has used: after 12 empty ones,
    // the 18th reply here reaches the limit of 30. A refresh must skip this, or the count would
    // fall back to the sheet's value with each new transmitter.
    if (!m_refresh) {
        m_shownCount = entry ? entry->detectedCount : 0;
        m_pollCount = m_sheet.m_pollCount;
    }
    m_refresh = false;
    if (!entry)
        return;
    m_stopped = false;
    m_engine = std::make_unique<DeviceStepEngine>([this](int step) { onStep(step); });
    m_engine->Arm(kRead, kStepMs);
}

// Sets the flag as well as stopping the engine, so that a step which still arrives is dropped at
// the top of onStep.
void PairingDetectedPage::stopPoll()
{
    m_stopped = true;
    if (m_engine)
        m_engine->Stop();
}

void PairingDetectedPage::onStep(int step)
{
    PairingEntry* entry = chosenEntry();
    if (m_stopped || !entry)
        return;
    DeviceFrame& frame = m_sheet.Frame();
    if (step == kRead) {
        CMMSocket* socket = frame.GetSocketManager()
                                ? frame.GetSocketManager()->FindReceiverSocket(std::uint32_t(entry->address))
                                : nullptr;
        // The table counts channels from 0 and the request from 1, so channelIndex 0 goes out as
        // 1. Without a socket the request is still handed to the engine, with kNoHandle.
        m_engine->Send(socket ? socket->handle() : platform::kNoHandle, std::uint32_t(entry->address), kKindReceiver,
                       std::uint8_t(entry->channelIndex + 1), false, cmd::PairingList);
        m_engine->Arm(kReadDone, kStepMs);
        return;
    }
    // Only a pending reply waits for another 10 ms. Any other outcome falls through, so a read
    // counts towards the limit whatever its result.
    if (m_engine->Poll() == DeviceStepEngine::Reply::Pending) {
        m_engine->Arm(kReadDone, kStepMs);
        return;
    }
    CDataManager* data = frame.GetDataManager();
    const ReceiverRecord* rx = data ? data->Devices().FindReceiver(std::uint32_t(entry->address)) : nullptr;
    const ChannelRecord* ch
        = rx && entry->channelIndex < 2 ? data->Devices().FindChannel(rx->channelIds[entry->channelIndex]) : nullptr;
    // A receiver or channel that can no longer be found is treated like a scan that has gone off:
    // there is nothing left to poll.
    if (!ch || ch->transmitterStatus.rfRemoteState == rfremote::kOff) {
        stopPoll();
        ShowMessageBox(QStringLiteral("The pairing process failed."), QStringLiteral("Pairing Wizard"), MsgIconError,
                       MsgButtonsOk);
        m_sheet.GoToLastPage();
        return;
    }
    // At the limit the list request runs in end-only mode, which reads no list but switches the
    // scan off and reports the pairing as failed. Once its scan-off reply is in, the entry's state
    // changes from timed out to idle.
    if (++m_pollCount >= CPairingListReq::kListPollLimit) {
        stopPoll();
        entry->state = pairing::kScanTimedOut;
        CPairingListReq end(frame, &m_sheet);
        end.SetEntry(entry);
        end.SetEndOnly(true);
        end.DoModal();
        m_sheet.GoToLastPage();
        return;
    }
    // The count is stored here because a refresh skips that assignment in OnSetActive. If it
    // stayed at 2 while 3 are detected, every later read would redraw the list again.
    if (entry->detectedCount != m_shownCount) {
        m_shownCount = entry->detectedCount;
        m_sheet.SetWizardButtons(0);
        m_refresh = true;
        OnSetActive();
        return;
    }
    m_engine->Arm(kRead, CPairingListReq::kListPollMs);
}

void PairingDetectedPage::cancelScan(PairingEntry& entry)
{
    CPairingCancel cancel(m_sheet.Frame(), &m_sheet);
    cancel.SetEntry(&entry);
    cancel.SetClosingText(CPairingCancel::kTextCanceled);
    cancel.DoModal();
}

// Returns kStay even after a successful select, because the page has then already jumped to the
// last page itself.
int PairingDetectedPage::OnWizardNext()
{
    stopPoll();
    PairingEntry* entry = chosenEntry();
    QTreeWidgetItem* item = m_list->currentItem();
    const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
    if (!entry || row < 0 || row >= 8)
        return kStay;
    // Rows count from 0 and the chosen number from 1: the third row is stored as 3. Number and
    // name have to be in the entry before the select dialog runs on it.
    entry->chosenNumber = std::uint8_t(row + 1);
    std::memcpy(entry->chosenName, entry->detectedNames[row], sizeof entry->chosenName);
    CPairingSelect select(m_sheet.Frame(), &m_sheet);
    select.SetEntry(entry);
    // Accepted also covers runs that failed, which have shown their own message. Only Cancel
    // leaves the scan to be ended here.
    if (select.DoModal() != QDialog::Accepted)
        cancelScan(*entry);
    m_sheet.GoToLastPage();
    return kStay;
}

// Returns false so that Abort does not close the wizard; the operator lands on the last page once
// the scan-off exchange is over.
bool PairingDetectedPage::OnQueryCancel()
{
    stopPoll();
    if (PairingEntry* entry = chosenEntry())
        cancelScan(*entry);
    m_sheet.GoToLastPage();
    return false;
}
