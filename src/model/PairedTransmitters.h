#pragma once
// What the program shows of the transmitter paired with a channel: which of
// its twelve items have no data, and its RF power list (region 1 gives two
// transmitter models a default list by band).
#include "model/DeviceRecords.h"

class DeviceLists;
class ModelHost;
class TransmitterTypeList;

class PairedTransmitters {
public:
    PairedTransmitters(const ModelHost& host, const DeviceLists& lists, const TransmitterTypeList& types);

    bool IsTransmitterItemNoData(const ChannelRecord& channel, int column) const;
    void UpdateTransmitterNoDataBits(ChannelRecord& channel) const;
    // Region-1 default list for the RUV-F07K and ZOV-32K; at most 3 entries.
    bool GetDefaultRfPowerTable(int transmitterModel, int band, RfPowerTable& out) const;
    // The channel's RF power list, at most 3 entries whatever the type file holds.
    void ApplyRfPowerTable(ChannelRecord& channel, RfPowerTable& out) const;

private:
    const ModelHost& m_host;
    const DeviceLists& m_lists;
    const TransmitterTypeList& m_types;
};
