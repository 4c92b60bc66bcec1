#pragma once
// A row's copies of a channel's records, to tell the property list only what
// changed. The fast-moving levels are left out of the comparison, so level
// changes alone never reach it.
#include "model/DeviceRecords.h"
#include "status/StatusRecords.h"

class StatusSnapshots {
public:
    void clear();
    // Compares and takes the receiver's and the channel's blocks; sets the
    // mask's bits of what differed. True when anything did.
    bool Compare(const ReceiverRecord& receiver, const ChannelRecord& channel, StatusChangeMask& mask);

private:
    ReceiverBlock m_receiver{};
    ChannelStatusBlock m_status{};
    TransmitterStatusBlock m_transmitter{};
    TransmitterSettingsBlock m_settings{};
    TransmitterTypeBlock m_type{};
};
