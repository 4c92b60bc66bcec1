#include "devconfig/ChannelScanClear.h"

#include "devconfig/ChannelScanClearList.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DeviceRecords.h"
#include "proplist/SendGPCH.h"

namespace {
enum Step {
    kStart = 1, kStarted = 2, kStop = 3, kStopped = 4,
    kPoll = 10, kPolled = 11, kList = 20, kListRead = 21,
    kTake = 30, kTaken = 31, kRestore = 40, kRestored = 41, kRestoreNone = 50, kRestoredNone = 51,
    kNotDetected = 60, kCancelled = 61, kClose = 100, kFailed = 101,
};
constexpr std::uint32_t kFirstPollMs = 100;
constexpr std::uint32_t kStartDelayMs = 100;
constexpr std::uint32_t kStopDelayMs = 300;
} // namespace

CChannelScanClear::CChannelScanClear(DeviceFrame& frame, QWidget* parent)
    : ChannelScanDialog(frame, QStringLiteral("Clear Channel"), 1200, parent)
{
    setObjectName(QString::number(kTemplate));
}

void CChannelScanClear::OnOpen()
{
    m_chosen = 0;
    m_preselected = 0;
    // A reply the start run still waited for died with its engine, so the
    // stop goes out at once.
    if (m_mode == kModeStart) {
        saveValues();
        Arm(kStart, kStartDelayMs);
    } else {
        Arm(kStop, kStopDelayMs);
    }
}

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
    if (Finished())
        return;
    switch (step) {
    case kStart:
        sendScan(true, cmd::scan::ClearChannel, kStarted);
        return;
    case kStop:
        sendScan(true, cmd::scan::Stop, kStopped);
        return;
    case kStarted:
    case kStopped:
        if (step == kStopped && !ReplyArrived() && m_frame.IsReceiverDisconnected(m_address)) {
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
            Arm(kList, kPollMs);
            return;
        }
        if (++m_polls >= kPollLimit) {
            Arm(kFailed, kPollMs);
            return;
        }
        Arm(kPoll, kStatusPollMs);
        return;
    }
    case kList:
        sendScan(false, cmd::scan::ClearChannel, kListRead);
        return;
    case kListRead:
        if (waiting(step))
            return;
        if (!ReplyOk())
            Arm(kFailed, kPollMs);
        else if (m_result.count == ScanResult::kCancelledCount)
            Arm(kCancelled, kPollMs);
        else if (m_result.count == 0)
            Arm(kRestoreNone, kPollMs);
        else
            ShowList();
        return;
    case kTake: {
        const int at = std::min(m_chosen, ScanResult::kMaxEntries - 1);
        sendGpCh(m_result.band, m_result.group, m_result.entries[at].channel, kTaken);
        return;
    }
    case kTaken:
        if (waiting(step))
            return;
        if (!ReplyOk()) {
            Arm(kFailed, kPollMs);
            return;
        }
        if (SendToTransmitter()) {
            Arm(kClose, kPollMs);
            return;
        }
        ++m_preselected;
        ShowList();
        return;
    case kRestore:
        sendSavedGpCh(kRestored);
        return;
    case kRestoreNone:
        sendSavedGpCh(kRestoredNone);
        return;
    case kRestored:
    case kRestoredNone:
        if (waiting(step))
            return;
        if (!ReplyOk())
            Arm(kFailed, kPollMs);
        else
            Arm(step == kRestoredNone ? kNotDetected : kClose, kPollMs);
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
    }
}

void CChannelScanClear::ShowList()
{
    CChannelScanClearList list(m_frame, m_result, this);
    list.SetAddress(m_address);
    list.SetChannelIndex(m_index);
    list.SetPreselectedIndex(m_preselected);
    if (list.Run() == QDialog::Accepted) {
        const int chosen = list.ChosenIndex();
        m_chosen = m_preselected = chosen == kNoChoice ? 0 : chosen;
        Arm(kTake, kPollMs);
    } else {
        Arm(kRestore, kPollMs);
    }
}
