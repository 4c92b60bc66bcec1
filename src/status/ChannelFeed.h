#pragma once
// The one feed of channel events. A channel's status is announced once, by
// the all-tuners row that turns it into display values; a channel's label
// change is announced by whatever renamed it (the device, the property list,
// the property window, a load). The panes that show channels subscribe where
// the program is wired; none forwards to another or reads another's text.
#include "status/StatusRecords.h"

#include <QObject>

#include <cstdint>

struct ChannelRecord;
struct ReceiverRecord;

// One status of a channel as the status viewer shows it. Valid only while
// it is announced: subscribers copy what they keep.
struct ChannelStatusNotice {
    const ReceiverRecord& receiver;
    const ChannelRecord& channel;
    std::uint32_t address = 0;
    // The channel's row on the all-tuners page.
    int page0Row = -1;
    // The receiver's or the transmitter's name differs from the last status.
    bool namesChanged = false;
    // The converted values; meterWord -1 unless this status steps the meter bars.
    const SimpleStatusUpdate& values;
};

class ChannelFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A channel's row was bound: its values as the row starts showing them.
    void AnnounceBound(const ChannelStatusNotice& notice) { emit channelBound(notice); }
    // A new status; a change of names is a label change too.
    void AnnounceStatus(const ChannelStatusNotice& notice);
    void AnnounceLabel(std::int32_t channelId) { emit labelChanged(channelId); }

signals:
    void channelBound(const ChannelStatusNotice& notice);
    void statusChanged(const ChannelStatusNotice& notice);
    void labelChanged(std::int32_t channelId);
};
