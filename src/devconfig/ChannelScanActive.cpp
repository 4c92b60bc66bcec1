#include "devconfig/ChannelScanActive.h"

#include "devconfig/ChannelScanActiveResult.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DeviceRecords.h"

#include <QLabel>
#include <QPushButton>

namespace {
enum Step {
    kStart = 1, kStarted = 2, kStop = 3, kStopped = 4,
    kPoll = 10, kPolled = 11, kResult = 20, kResultRead = 21,
    kTake = 30, kTaken = 31, kRestore = 40, kRestored = 41, kRestoreNone = 50, kRestoredNone = 51,
    kNotDetected = 60, kCancelled = 61, kStartAgain = 70, kStartedAgain = 71,
    kClose = 100, kFailed = 101, kTimeOver = 102,
};
constexpr std::uint32_t kFirstPollMs = 100;
constexpr std::uint32_t kStartDelayMs = 100;
constexpr std::uint32_t kStopDelayMs = 300;
} // namespace

CChannelScanActive::CChannelScanActive(DeviceFrame& frame, QWidget* parent)
    : ChannelScanDialog(frame, QStringLiteral("Active Channel"), 1209, parent)
{
    setObjectName(QString::number(kTemplate));
}

void CChannelScanActive::OnOpen()
{
    if (m_mode == kModeStart) {
        saveValues();
        Arm(kStart, kStartDelayMs);
    } else {
        Arm(kStop, kStopDelayMs);
    }
}

void CChannelScanActive::OnStep(int step)
{
    if (Finished())
        return;
    switch (step) {
    case kStart:
    case kStartAgain:
        sendScan(true, cmd::scan::ActiveChannel, step + 1);
        return;
    case kStarted:
    case kStartedAgain:
        if (waiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
            return;
        }
        m_polls = 0;
        Arm(kPoll, kFirstPollMs);
        return;
    case kStop:
        sendScan(true, cmd::scan::Stop, kStopped);
        return;
    case kStopped:
        if (!ReplyArrived() && m_frame.IsReceiverDisconnected(m_address)) {
            Arm(kFailed, kPollMs);
            return;
        }
        if (waiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
            return;
        }
        m_polls = 0;
        Arm(kPoll, kFirstPollMs);
        return;
    case kPoll:
        sendStatus(kPolled);
        return;
    case kPolled: {
        if (waiting(step))
            return;
        const ChannelRecord* ch = channel();
        if (!ReplyOk() || !ch) {
            Arm(kFailed, kPollMs);
            return;
        }
        if (ch->channelStatus.status2 == kNormalOperation) {
            Arm(m_mode == kModeStop ? kRestore : kResult, kPollMs);
            return;
        }
        if (++m_polls >= kPollLimit) {
            Arm(kTimeOver, kPollMs);
            return;
        }
        Arm(kPoll, kStatusPollMs);
        return;
    }
    case kResult:
        sendScan(false, cmd::scan::ActiveChannel, kResultRead);
        return;
    case kResultRead:
        if (waiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
            return;
        }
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
    case kRestore:
        sendSavedGpCh(kRestored);
        return;
    case kRestoreNone:
        sendSavedGpCh(kRestoredNone);
        return;
    case kTaken:
    case kRestored:
    case kRestoredNone:
        if (waiting(step))
            return;
        if (!ReplyOk())
            Arm(kFailed, kPollMs);
        else if (step == kRestoredNone)
            Arm(kNotDetected, kPollMs);
        else if (step == kRestored && m_mode == kModeStop)
            Arm(kCancelled, kPollMs);
        else
            Arm(kClose, kPollMs);
        return;
    case kNotDetected:
        showEnd(QStringLiteral("Not Detect"));
        return;
    case kCancelled:
        showEnd(QStringLiteral("Canceled"));
        return;
    case kClose:
        Finish(QDialog::Accepted);
        return;
    case kFailed:
        communicationError();
        return;
    case kTimeOver:
        showTimeOver(QStringLiteral("Active Scan Time Over!"));
        return;
    }
}

void CChannelScanActive::ShowResult()
{
    CChannelScanActiveResult result(m_frame, this);
    result.SetAddress(m_address);
    result.SetChannelIndex(m_index);
    result.SetScanResult(m_result);
    const int code = result.Run();
    if (code == QDialog::Accepted && result.ContinueChosen()) {
        m_polls = 0;
        Arm(kStartAgain, kPollMs);
    } else if (code == QDialog::Accepted) {
        Arm(kTake, kPollMs);
    } else {
        Arm(kRestore, kPollMs);
    }
}
