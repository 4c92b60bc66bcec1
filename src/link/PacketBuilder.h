#pragma once
// Builds the request frame of a device request from the request and the
// device records: a set carries no value, the builder takes it from the
// records (and clears the rfPower bits the device must not get).
#include "link/DevicePacket.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "model/DataManager.h"

class PacketBuilder {
public:
    PacketBuilder(CDataManager& data, LinkState& state, LinkHost& host)
        : m_data(data), m_state(state), m_host(host) {}

    // The frame without its checksum is `build(...).body()`; `encode()` adds it.
    DevicePacket build(const DeviceRequest& request);

private:
    void buildReceiver(const DeviceRequest& r, DevicePacket& p);
    void buildBaseUnit(const DeviceRequest& r, DevicePacket& p);
    void buildScan(const DeviceRequest& r, DevicePacket& p, const ReceiverRecord* rx, const ChannelRecord* ch);

    CDataManager& m_data;
    LinkState& m_state;
    LinkHost& m_host;
};
