/*
 * Stops a running scan in two phases: Send issues the stop requests and notes the time, then Poll
 * is called again and again until it returns something other than Pending. They share m_sent,
 * which stays false when every receiver was skipped, so that Poll is then done at once.
 */
#include "spectrum/ScanAbort.h"

#include "link/CommandTable.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "spectrum/ScanReceivers.h"
#include "spectrum/ScanStepLink.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScan, "dez.spectrum", QtWarningMsg)

void ScanAbort::Send(const std::vector<std::uint32_t>& receivers)
{
    m_sent = false;
    for (std::uint32_t a : receivers) {
        if (m_receivers.IsDisconnected(a))
            continue;
        ReceiverRecord* r = m_receivers.receiverOf(a);
        if (!r)
            continue;
        const std::uint8_t channel = m_receivers.lacksChannel1(r) ? 2 : 1;
        const ChannelRecord* ch = m_receivers.channelOf(r, channel);
        std::uint8_t extra[14] = {};
        // The band comes from the receiver's own block on models with a unit band, otherwise from
        // the channel, and is 0 when that channel has no record.
        extra[4] = hasUnitBand(r->modelCode) ? r->receiverBlock.band : ch ? ch->channelStatus.band : 0;
        extra[5] = ch ? ch->channelStatus.group : 0;
        m_link.Send(a, channel, cmd::Scan, true, cmd::scan::Stop, extra);
        m_sent = true;
    }
    m_startedAt = m_link.engine().timerService().now();
}

ScanAbort::Wait ScanAbort::Poll(std::uint32_t current, const std::vector<ScanTargetEntry>& targets, bool failedBefore)
{
    if (!m_sent)
        return Wait::Done;
    const bool overdue = platform::ticksBetween(m_startedAt, m_link.engine().timerService().now()) > m_limitMs;
    const auto reply = m_link.Poll(true, current);
    // Past the limit neither a pending reply nor a running scan holds the wait; a first failure
    // still comes back as Failed.
    if (reply == DeviceStepEngine::Reply::Pending && !overdue)
        return Wait::Pending;
    if (reply == DeviceStepEngine::Reply::Failed && !failedBefore)
        return Wait::Failed;
    if (!overdue && !m_receivers.allScansFinished(targets, 0))
        return Wait::Pending;
    if (overdue)
        qCWarning(lcScan, "a receiver is still scanning %u ms after the abort; restoring", unsigned(m_limitMs));
    return Wait::Done;
}
