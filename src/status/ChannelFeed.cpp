/*
 * Passes a status on, then a label change if names differ, and tells when the sub monitors reach
 * their limit.
 */
#include "status/ChannelFeed.h"

#include "model/DeviceRecords.h"
#include "status/StatusMessages.h"

void ChannelFeed::AnnounceStatus(const ChannelStatusNotice& notice)
{
    emit statusChanged(notice);
    if (notice.namesChanged)
        emit labelChanged(notice.channel.id);
}

bool ChannelFeed::SubMonitorsFull() const { return SubMonitorCount() >= kMaxSubMonitors; }
