#include "status/ChannelFeed.h"

#include "model/DeviceRecords.h"

void ChannelFeed::AnnounceStatus(const ChannelStatusNotice& notice)
{
    emit statusChanged(notice);
    if (notice.namesChanged)
        emit labelChanged(notice.channel.id);
}
