/*
 * Answers a scan's questions about its receivers from the frame's current records, which are
 * looked up anew on each call. Lookups go from address to receiver to channel and give null when
 * the data manager is missing. The later steps accept that null, so the calls can be chained
 * without checks in between.
 */
#include "spectrum/ScanReceivers.h"

#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

namespace {
constexpr std::uint8_t kRemoteLinked = 1;
constexpr std::uint8_t kPresenceChannel1 = 0x01;
constexpr std::uint8_t kPresenceChannel2 = 0x02;
} // namespace

bool ScanReceivers::IsOnline() const { return m_frame.IsOnline(); }

bool ScanReceivers::IsDisconnected(std::uint32_t address) const { return m_frame.IsReceiverDisconnected(address); }

ReceiverRecord* ScanReceivers::receiverOf(std::uint32_t address) const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->Devices().FindReceiver(address) : nullptr;
}

ChannelRecord* ScanReceivers::channelOf(const ReceiverRecord* rx, int channel) const
{
    CDataManager* data = m_frame.GetDataManager();
    // Channels count from 1 but channelIds from 0, so this range check also keeps the index below
    // at 0 or 1.
    if (!rx || !data || channel < 1 || channel > 2)
        return nullptr;
    return data->Devices().FindChannel(rx->channelIds[channel - 1]);
}

bool ScanReceivers::lacksChannel1(const ReceiverRecord* rx) const
{
    // Only this model can lack its first channel; other models and a null receiver give false,
    // which leaves the callers on channel 1.
    return rx && rx->modelCode == kModelDezH07CK && !(rx->receiverBlock.channelPresence & kPresenceChannel1);
}

ChannelRecord* ScanReceivers::scannedChannel(const ScanTargetEntry& entry) const
{
    const ReceiverRecord* rx = receiverOf(entry.address);
    return channelOf(rx, lacksChannel1(rx) ? 2 : 1);
}

std::uint8_t ScanReceivers::requestChannel(const ScanTargetEntry& entry) const
{
    const ReceiverRecord* rx = receiverOf(entry.address);
    // The entry's own channel counts for this model only; other models and an unknown receiver get
    // channel 1.
    return rx && rx->modelCode == kModelDezH07CK ? entry.receiverChannel : 1;
}

bool ScanReceivers::transmitterReady(const ChannelRecord* channel)
{
    // Besides the link, the low four bits of status0 must be 0: 0x30 passes, 0x31 does not.
    return channel && channel->transmitterStatus.rfRemoteState == kRemoteLinked
           && (channel->transmitterStatus.status0 & 0x0F) == 0;
}

bool ScanReceivers::isLost(const ScanTargetEntry& entry, bool checkPresence) const
{
    if (m_frame.IsReceiverDisconnected(entry.address))
        return true;
    if (!checkPresence)
        return false;
    const ReceiverRecord* rx = receiverOf(entry.address);
    // Without a record, or on another model, presence cannot mark the receiver as lost; only the
    // disconnect test above can.
    if (!rx || rx->modelCode != kModelDezH07CK)
        return false;
    const std::uint8_t bit = entry.receiverChannel == 2 ? kPresenceChannel2 : kPresenceChannel1;
    return !(rx->receiverBlock.channelPresence & bit);
}

bool ScanReceivers::allScansFinished(const std::vector<ScanTargetEntry>& targets, std::size_t from) const
{
    for (std::size_t i = from; i < targets.size(); ++i) {
        const ScanTargetEntry& e = targets[i];
        // Unreachable receivers and entries without a channel record are passed over, so they
        // cannot hold up the wait. An empty range counts as finished.
        if (m_frame.IsReceiverDisconnected(e.address))
            continue;
        const ChannelRecord* ch = scannedChannel(e);
        if (ch && ch->channelStatus.status2 == kScanStateRunning)
            return false;
    }
    return true;
}
