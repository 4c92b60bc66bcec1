/*
 * Runs a clear channel scan and then loops between the list of results and the transmitter. The
 * entry chosen in the list is first written to the channel record and sent to the receiver; only
 * after a good reply is it offered to the transmitter, and a refusal opens the list again. The
 * shared steps come from ChannelScanDialog.
 */
#include "devconfig/ChannelScanClear.h"

#include "devconfig/ChannelScanClearList.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DeviceRecords.h"
#include "proplist/SendGPCH.h"

CChannelScanClear::CChannelScanClear(DeviceFrame& frame, QWidget* parent)
    : ChannelScanDialog(frame, QStringLiteral("Clear Channel"), 1200, cmd::scan::ClearChannel, parent)
{
    setObjectName(QString::number(kTemplate));
}

void CChannelScanClear::OnOpen()
{
    m_chosen = 0;
    m_preselected = 0;
    ChannelScanDialog::OnOpen();
}

// Reads the values back from the channel record, so it must follow the sendGpCh of kTake. Without
// a record there is nothing to send, and the 1 returned ends the run instead of reopening the
// list.
std::uint8_t CChannelScanClear::SendToTransmitter()
{
    const ChannelRecord* ch = channel();
    if (!ch)
        return 1;
    CSendGPCH send(m_frame, this);
    send.SetAddress(m_address);
    send.SetChannelIndex(std::uint8_t(m_index));
    send.SetBand(ch->currentBand);
    send.SetGroup(ch->channelStatus.group);
    send.SetChannel(ch->channelStatus.channelNumber);
    send.Run();
    return send.GetResult();
}

void CChannelScanClear::OnStep(int step)
{
    if (Finished() || sharedStep(step))
        return;
    switch (step) {
    case kPolled:
        polled(step, kResult, kPollLimit, kFailed);
        return;
    case kResultRead:
        if (!answered(step))
            return;
        if (m_result.count == ScanResult::kCancelledCount)
            Arm(kCancelled, kPollMs);
        else if (m_result.count == 0)
            Arm(kRestoreNone, kPollMs);
        else
            ShowList();
        return;
    case kTake: {
        // The list adds its rows in entry order, so the row chosen is also the index into entries;
        // the clamp keeps it inside the array.
        const int at = std::min(m_chosen, ScanResult::kMaxEntries - 1);
        sendGpCh(m_result.band, m_result.group, m_result.entries[at].channel, kTaken);
        return;
    }
    case kTaken:
        if (!answered(step))
            return;
        // The transfer's own dialog and boxes take the scan dialog's place.
        RunAside([this] {
            if (SendToTransmitter()) {
                Arm(kClose, kPollMs);
                return;
            }
            // If row 2 was refused, row 3 is proposed next; past the last row the list goes back
            // to row 0.
            ++m_preselected;
            ShowList();
        });
        return;
    case kRestored:
    case kRestoredNone:
        if (answered(step))
            Arm(step == kRestoredNone ? kNotDetected : kClose, kPollMs);
        return;
    }
}

void CChannelScanClear::ShowList()
{
    // The list takes the scan dialog's place on the screen.
    RunAside([this] {
        CChannelScanClearList list(m_frame, m_result, this);
        list.SetAddress(m_address);
        list.SetChannelIndex(m_index);
        list.SetPreselectedIndex(m_preselected);
        if (list.Run() == QDialog::Accepted) {
            const int chosen = list.ChosenIndex();
            // OK without a marked row counts as the first entry.
            m_chosen = m_preselected = chosen == kNoChoice ? 0 : chosen;
            Arm(kTake, kPollMs);
        } else {
            Arm(kRestore, kPollMs);
        }
    });
}
