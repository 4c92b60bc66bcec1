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

#include <deque>
#include <memory>
#include <string>
#include <vector>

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

    // Set after construction, when the search registers a device and when a channel is removed.
    std::uint8_t changed = 1;

    // --- Registration (limits 41 receivers, 14 base units, 9 remote units) ---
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
    // A base unit (InitBaseUnitRecord) with its load selection; null when 14 are registered.
    BaseUnitRecord* RegisterBaseUnit(std::uint32_t address) { return m_lists.RegisterBaseUnit(address); }
    // A remote unit (inUse 1); null when 9 are registered.
    RemoteUnitRecord* RegisterRemoteUnit(std::uint32_t address) { return m_lists.RegisterRemoteUnit(address); }

    // Appending (the manager takes ownership; null is ignored).
    ReceiverRecord* AddReceiver(std::unique_ptr<ReceiverRecord> record) { return m_lists.AddReceiver(std::move(record)); }
    ChannelRecord* AddChannel(std::unique_ptr<ChannelRecord> record) { return m_lists.AddChannel(std::move(record)); }
    RemoteUnitRecord* AddRemoteUnit(std::unique_ptr<RemoteUnitRecord> record)
    {
        return m_lists.AddRemoteUnit(std::move(record));
    }
    BaseUnitRecord* AddBaseUnit(std::unique_ptr<BaseUnitRecord> record) { return m_lists.AddBaseUnit(std::move(record)); }
    void AddLoadSelection(std::uint32_t address) { m_lists.AddLoadSelection(address); }
    void SetLoadSelection(std::uint32_t address, std::uint32_t value) { m_lists.SetLoadSelection(address, value); }
    LoadSelection* FindLoadSelection(std::uint32_t address) { return m_lists.FindLoadSelection(address); }

    // --- Lookups ---
    ReceiverRecord* FindReceiver(std::uint32_t address) const { return m_lists.FindReceiver(address); }
    std::uint32_t FindReceiverIpByChannel(std::int32_t channelId) const
    {
        return m_lists.FindReceiverIpByChannel(channelId);
    }
    ChannelRecord* FindChannel(std::int32_t id) const { return m_lists.FindChannel(id); }
    RemoteUnitRecord* FindRemoteUnit(std::uint32_t address) const { return m_lists.FindRemoteUnit(address); }
    bool IsRemoteUnitRegistered(std::uint32_t address) const { return m_lists.IsRemoteUnitRegistered(address); }
    bool IsBaseUnitRegistered(std::uint32_t address) const { return m_lists.IsBaseUnitRegistered(address); }
    // By own address or any slot address (used or not); null for address 0.
    BaseUnitRecord* FindBaseUnit(std::uint32_t address) const { return m_lists.FindBaseUnit(address); }
    int GetBaseUnitSlot(std::uint32_t address) const { return m_lists.GetBaseUnitSlot(address); }
    int GetBaseUnitChannelPosition(std::int32_t channelId) const
    {
        return m_lists.GetBaseUnitChannelPosition(channelId);
    }
    SlotOccupancy BaseUnitHasReceivers(std::uint32_t address) const { return m_lists.BaseUnitHasReceivers(address); }
    std::int64_t GetNextSlotReceiver(std::uint32_t address) const { return m_lists.GetNextSlotReceiver(address); }
    // A DeviceTypeCode, or a registered receiver's model code.
    int GetDeviceType(std::uint32_t address) const { return m_lists.GetDeviceType(address); }
    bool IsAddressInUse(std::uint32_t address, std::uint32_t baseUnitAddress, bool slotTest) const
    {
        return m_lists.IsAddressInUse(address, baseUnitAddress, slotTest);
    }
    bool IsBaseUnitSlotAddress(std::uint32_t address) const { return m_lists.IsBaseUnitSlotAddress(address); }

    // --- Removal ---
    void RemoveReceiver(std::uint32_t address) { m_lists.RemoveReceiver(address); }
    void RemoveChannel(std::int32_t id) { m_lists.RemoveChannel(id); }
    void RemoveRemoteUnit(std::uint32_t address) { m_lists.RemoveRemoteUnit(address); }
    void RemoveBaseUnit(std::uint32_t address) { m_lists.RemoveBaseUnit(address); }
    void ClearReceivers() { m_lists.ClearReceivers(); }
    void ClearChannels() { m_lists.ClearChannels(); }
    void ClearRemoteUnits() { m_lists.ClearRemoteUnits(); }
    void ClearBaseUnits() { m_lists.ClearBaseUnits(); }

    // --- Base-unit slot changes ---
    void SnapshotBaseUnits() { m_lists.SnapshotBaseUnits(); }
    bool HaveBaseUnitSlotsChanged() const { return m_lists.HaveBaseUnitSlotsChanged(); }
    bool IsAnyBaseUnitChanged() const { return m_lists.IsAnyBaseUnitChanged(); }

    // --- Transmitter types (sorted case-sensitively, found ignoring case) ---
    void AddTransmitterType(const TransmitterTypeRecord& record) { m_types.AddTransmitterType(record); }
    const TransmitterTypeRecord* FindTransmitterType(const char* typeName) const
    {
        return m_types.FindTransmitterType(typeName);
    }
    const TransmitterTypeRecord* FindTransmitterType(const QString& typeName) const
    {
        return m_types.FindTransmitterType(typeName);
    }
    const TransmitterTypeRecord* FindTransmitterTypeByFile(const QString& fileName) const
    {
        return m_types.FindTransmitterTypeByFile(fileName);
    }
    const TransmitterTypeRecord* GetTransmitterTypeAt(int position) const
    {
        return m_types.GetTransmitterTypeAt(position);
    }
    int TransmitterTypeCount() const { return m_types.TransmitterTypeCount(); }

    // --- Pending requests (one queue; each socket window serves its own address, oldest first) ---
    void AddPendingRequest(const PendingRequest& request) { m_queues.AddPendingRequest(request); }
    const PendingRequest* FirstPendingRequest(std::uint32_t address) const
    {
        return m_queues.FirstPendingRequest(address);
    }
    int CountPendingRequests(std::uint32_t address) const { return m_queues.CountPendingRequests(address); }
    void RemovePendingRequest(std::uint32_t address) { m_queues.RemovePendingRequest(address); }
    // Removes and returns every queued request of one device, oldest first.
    std::vector<PendingRequest> TakePendingRequests(std::uint32_t address)
    {
        return m_queues.TakePendingRequests(address);
    }
    void ClearPendingRequests() { m_queues.ClearPendingRequests(); }

    // --- Alert events (the alert viewer's queue) ---
    std::deque<AlertEvent>& AlertEvents() { return m_queues.AlertEvents(); }

    // --- Conflicting addresses ---
    int AddConflictAddress(std::uint32_t address) { return m_queues.AddConflictAddress(address); }
    void ClearConflictAddresses() { m_queues.ClearConflictAddresses(); }
    void GetConflictAddresses(std::vector<std::uint32_t>& out) const { out = m_queues.ConflictAddresses(); }

    // --- Versions and firmware gates by address ---
    double GetReceiverVersion(std::uint32_t address) const;
    // Of a DeviceAddressKind: receiver (8 chars), remote unit (4), base unit (8); empty otherwise or unregistered.
    QString GetDeviceVersionText(std::uint32_t address, int kind) const;
    bool IsExtendedStatusReceiver(std::uint32_t address) const;
    bool IsAfOutputSupported(std::uint32_t address) const;
    bool GetMaxCodecMode(std::uint32_t address, int& mode) const;
    bool IsQlAlertSensSupported(std::uint32_t address) const;
    bool IsBaseUnitVersionSupported(std::uint32_t address) const;

    // --- Transmitter no-data bits and RF power tables ---
    bool IsTransmitterItemNoData(const ChannelRecord& channel, int column) const
    {
        return m_transmitters.IsTransmitterItemNoData(channel, column);
    }
    void UpdateTransmitterNoDataBits(ChannelRecord& channel) const { m_transmitters.UpdateTransmitterNoDataBits(channel); }
    // Region-1 default list for the RUV-F07K and ZOV-32K; at most 3 entries.
    bool GetDefaultRfPowerTable(int transmitterModel, int band, RfPowerTable& out) const
    {
        return m_transmitters.GetDefaultRfPowerTable(transmitterModel, band, out);
    }
    // The channel's RF power list, at most 3 entries whatever the type file holds.
    void ApplyRfPowerTable(ChannelRecord& channel, RfPowerTable& out) const
    {
        m_transmitters.ApplyRfPowerTable(channel, out);
    }
    void SetDefaultRfPowerTable(const std::string& fileName, const RfPowerTable& table)
    {
        m_types.SetDefaultRfPowerTable(fileName, table);
    }
    const RfPowerTable* FindDefaultRfPowerTable(const std::string& fileName) const
    {
        return m_types.FindDefaultRfPowerTable(fileName);
    }

    // --- Channel plan (loaded from the region's channel-plan database) ---
    ChannelPlanTree& ChannelPlan() { return m_channelPlan; }
    const ChannelPlanTree& ChannelPlan() const { return m_channelPlan; }

    // --- Group control ---
    void BuildGroupControlRequest(GroupControlRequest& request, int pageSlot, int column,
                                  const GroupControlGrid& grid) const;

    // Lists in registration order.
    const std::vector<std::unique_ptr<ReceiverRecord>>& Receivers() const { return m_lists.Receivers(); }
    const std::vector<std::unique_ptr<ChannelRecord>>& Channels() const { return m_lists.Channels(); }
    const std::vector<std::unique_ptr<RemoteUnitRecord>>& RemoteUnits() const { return m_lists.RemoteUnits(); }
    const std::vector<std::unique_ptr<BaseUnitRecord>>& BaseUnits() const { return m_lists.BaseUnits(); }
    const std::vector<LoadSelection>& LoadSelections() const { return m_lists.LoadSelections(); }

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
