/*
 * Runs the exchange that switches an entry's pairing scan off: after a short delay it sends the
 * off state, polls for the reply and hands it to the base class, which sets the entry idle and
 * shows the closing message. A lost receiver or a failed reply ends in the communication error
 * instead.
 */
#include "devconfig/PairingCancel.h"

#include "devconfig/PairingTable.h"
#include "devices/DeviceFrame.h"
#include "link/LinkTables.h"

#include <QPushButton>

namespace {
enum Step { kScanOff = 0, kScanOffDone = 1, kFailed = 2 };
constexpr std::uint32_t kStartDelayMs = 300;
} // namespace

CPairingCancel::CPairingCancel(DeviceFrame& frame, QWidget* parent) : PairingExchangeDialog(frame, kTemplate, 1565, parent)
{
}

void CPairingCancel::OnOpen()
{
    m_ok->setEnabled(false);
    m_button2->setEnabled(false);
    showWaiting();
    Arm(kScanOff, kStartDelayMs);
}

void CPairingCancel::OnStep(int step)
{
    if (Finished())
        return;
    switch (step) {
    case kScanOff:
        sendRfRemote(rfremote::kOff, kScanOffDone);
        return;
    case kScanOffDone:
        // Offline every receiver reports lost, so the wait ends there too.
        if (!ReplyArrived() && m_frame.IsReceiverDisconnected(std::uint32_t(m_entry->address))) {
            Arm(kFailed, kPollMs);
            return;
        }
        // With the default closing text the comparison is false, and the operator reads that the
        // pairing was canceled.
        scanOffReplied(step, m_closing == kTextFailed, kFailed);
        return;
    case kFailed:
        communicationError();
        return;
    }
}
