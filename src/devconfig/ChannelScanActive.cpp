/*
 * Drives one active scan as a chain of numbered steps, where each step either sends a request and
 * names the step that waits for its reply, or arms the next step. Starting, polling and restoring
 * come from ChannelScanDialog; the reading of the result and the choice between taking, repeating
 * and dropping it are made here. A repeated scan keeps the values saved when the start run opened,
 * so a later Cancel still goes back to those.
 */
#include "devconfig/ChannelScanActive.h"

#include "devconfig/ChannelScanActiveResult.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"

namespace {
// These must differ from the base class's Step numbers, because sharedStep sees a step first.
enum ActiveStep { kStartAgain = 70, kStartedAgain = 71, kTimeOver = 102 };
} // namespace

CChannelScanActive::CChannelScanActive(DeviceFrame& frame, QWidget* parent)
    : ChannelScanDialog(frame, QStringLiteral("Active Channel"), 1209, cmd::scan::ActiveChannel, parent)
{
    setObjectName(QString::number(kTemplate));
}

void CChannelScanActive::OnStep(int step)
{
    if (Finished() || sharedStep(step))
        return;
    switch (step) {
    case kStartAgain:
        sendScan(true, cmd::scan::ActiveChannel, kStartedAgain);
        return;
    case kStartedAgain:
        scanAcknowledged(step);
        return;
    case kPolled:
        // A stop run skips the result and goes straight to setting back the saved values.
        polled(step, m_mode == kModeStop ? kRestore : kResult, kPollLimit, kTimeOver);
        return;
    case kResultRead:
        if (!answered(step))
            return;
        if (m_result.channel == ScanResult::kNoTransmitter)
            Arm(kRestoreNone, kPollMs);
        else if (m_result.channel == ScanResult::kCancelledChannel)
            Arm(kCancelled, kPollMs);
        else
            ShowResult();
        return;
    case kTake:
        sendGpCh(m_result.band, m_result.group, m_result.channel, kTaken);
        return;
    case kTaken:
    case kRestored:
    case kRestoredNone:
        if (!answered(step))
            return;
        // kTaken closes, and so does kRestored after Cancel in the result dialog; in a stop run
        // kRestored shows "Canceled" instead.
        if (step == kRestoredNone)
            Arm(kNotDetected, kPollMs);
        else if (step == kRestored && m_mode == kModeStop)
            Arm(kCancelled, kPollMs);
        else
            Arm(kClose, kPollMs);
        return;
    case kTimeOver:
        showTimeOver(QStringLiteral("Active Scan Time Over!"));
        return;
    }
}

void CChannelScanActive::ShowResult()
{
    // The result takes the scan dialog's place on the screen.
    RunAside([this] {
        CChannelScanActiveResult result(m_frame, this);
        result.SetAddress(m_address);
        result.SetChannelIndex(m_index);
        result.SetScanResult(m_result);
        const int code = result.Run();
        // OK and Continue both return Accepted, so the continue flag is tested first.
        if (code == QDialog::Accepted && result.ContinueChosen()) {
            m_polls = 0;
            Arm(kStartAgain, kPollMs);
        } else if (code == QDialog::Accepted) {
            Arm(kTake, kPollMs);
        } else {
            Arm(kRestore, kPollMs);
        }
    });
}
