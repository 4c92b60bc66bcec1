#pragma once
// The in-memory model of everything registered. One instance, owned by the
// main frame; it does no input or output and knows no windows. It hands
// each concern to a class of its own: the device records (DeviceLists),
// the queues of requests and alerts (DeviceQueues), the transmitter types
// (TransmitterTypeList) and the paired transmitters' items and RF power
// lists (PairedTransmitters); the firmware gates answer by address here.
#include "model/ChannelPlanTree.h"
#include "model/DeviceLists.h"
#include "model/DeviceQueues.h"
#include "model/DeviceRecords.h"
#include "model/ModelHost.h"
#include "model/PairedTransmitters.h"
#include "model/TransmitterTypeList.h"

#include <QString>

#include <cstdint>

class DeviceDefinitions;
class GroupControlGrid;
struct GroupControlRequest;

class CDataManager {
public:
    // The host answers what the model asks of the program; it outlives the manager.
    explicit CDataManager(const ModelHost& host = ModelHost::standalone());
    virtual ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    const ModelHost& host() const { return m_host; }

    // Each concern is handed out whole; callers ask it directly.
    DeviceLists& Devices() { return m_lists; }
    const DeviceLists& Devices() const { return m_lists; }
    DeviceQueues& Queues() { return m_queues; }
    const DeviceQueues& Queues() const { return m_queues; }
    TransmitterTypeList& TransmitterTypes() { return m_types; }
    const TransmitterTypeList& TransmitterTypes() const { return m_types; }
    const PairedTransmitters& Transmitters() const { return m_transmitters; }

    // Set after construction, when the search registers a device and when a channel is removed.
    std::uint8_t changed = 1;

    // A receiver record with its CH1 and CH2 channel records of the host's
    // region (ids from `nextChannelId`, which grows by two) and its load
    // selection, stamped with the local time; the channels get
    // `defaultTypeFile` as their type file, read at once when `definitions`
    // is given; `details` as the registering path knows them. Null when 41
    // are registered.
    ReceiverRecord* RegisterReceiver(std::uint32_t address, std::int32_t& nextChannelId,
                                     const char* defaultTypeFile = nullptr, DeviceDefinitions* definitions = nullptr,
                                     const NewReceiver& details = {})
    {
        return m_lists.RegisterReceiver(address, nextChannelId, m_host.location(), defaultTypeFile, definitions,
                                        details);
    }

    // --- Versions and firmware gates by address ---
    double GetReceiverVersion(std::uint32_t address) const;
    // Of a DeviceAddressKind: receiver (8 chars), remote unit (4), base unit (8); empty otherwise or unregistered.
    QString GetDeviceVersionText(std::uint32_t address, int kind) const;
    bool IsExtendedStatusReceiver(std::uint32_t address) const;
    bool IsAfOutputSupported(std::uint32_t address) const;
    bool GetMaxCodecMode(std::uint32_t address, int& mode) const;
    bool IsQlAlertSensSupported(std::uint32_t address) const;
    bool IsBaseUnitVersionSupported(std::uint32_t address) const;

    // --- Channel plan (loaded from the region's channel-plan database) ---
    ChannelPlanTree& ChannelPlan() { return m_channelPlan; }
    const ChannelPlanTree& ChannelPlan() const { return m_channelPlan; }

    // --- Group control ---
    void BuildGroupControlRequest(GroupControlRequest& request, int pageSlot, int column,
                                  const GroupControlGrid& grid) const;

private:
    const ModelHost& m_host;
    ChannelPlanTree m_channelPlan;
    DeviceLists m_lists;
    DeviceQueues m_queues;
    TransmitterTypeList m_types;
    PairedTransmitters m_transmitters;
};

// 0 for a transmitter version "0.01".."0.03" or any other text, 1 for "0.04", 2 for "0.05".
int GetChannelVersionClass(const ChannelRecord& channel);
bool IsNonEmptyString(const QString& text);
