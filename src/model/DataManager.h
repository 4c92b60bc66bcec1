#pragma once
// The in-memory model of everything registered. One instance, owned by the
// main frame; it does no input or output and knows no windows. Lookups are
// linear scans from the head of short lists, so the first match wins.
#include "model/ChannelPlanTree.h"
#include "model/DeviceRecords.h"
#include "model/ModelHost.h"

#include <QString>

#include <deque>
#include <map>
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
    // A receiver record with its CH1 and CH2 channel records (ids from
    // `nextChannelId`, which grows by two) and its load selection, stamped with
    // the local time; the channels get `defaultTypeFile` as their type file,
    // read at once when `definitions` is given. Null when 41 are registered.
    ReceiverRecord* RegisterReceiver(std::uint32_t address, std::int32_t& nextChannelId,
                                     const char* defaultTypeFile = nullptr, DeviceDefinitions* definitions = nullptr);
    // A base unit (InitBaseUnitRecord) with its load selection; null when 14 are registered.
    BaseUnitRecord* RegisterBaseUnit(std::uint32_t address);
    // A remote unit (inUse 1); null when 9 are registered.
    RemoteUnitRecord* RegisterRemoteUnit(std::uint32_t address);

    // Appending (the manager takes ownership; null is ignored).
    ReceiverRecord* AddReceiver(std::unique_ptr<ReceiverRecord> record);
    ChannelRecord* AddChannel(std::unique_ptr<ChannelRecord> record);
    RemoteUnitRecord* AddRemoteUnit(std::unique_ptr<RemoteUnitRecord> record);
    BaseUnitRecord* AddBaseUnit(std::unique_ptr<BaseUnitRecord> record);
    void AddLoadSelection(std::uint32_t address);
    void SetLoadSelection(std::uint32_t address, std::uint32_t value);
    LoadSelection* FindLoadSelection(std::uint32_t address);

    // --- Lookups ---
    ReceiverRecord* FindReceiver(std::uint32_t address) const;
    std::uint32_t FindReceiverIpByChannel(std::int32_t channelId) const;
    ChannelRecord* FindChannel(std::int32_t id) const;
    RemoteUnitRecord* FindRemoteUnit(std::uint32_t address) const;
    bool IsRemoteUnitRegistered(std::uint32_t address) const;
    bool IsBaseUnitRegistered(std::uint32_t address) const;
    // By own address or any slot address (used or not); null for address 0.
    BaseUnitRecord* FindBaseUnit(std::uint32_t address) const;
    int GetBaseUnitSlot(std::uint32_t address) const;
    int GetBaseUnitChannelPosition(std::int32_t channelId) const;
    int BaseUnitHasReceivers(std::uint32_t address) const;
    std::int64_t GetNextSlotReceiver(std::uint32_t address) const;
    // A DeviceTypeCode, or a registered receiver's model code.
    int GetDeviceType(std::uint32_t address) const;
    bool IsAddressInUse(std::uint32_t address, std::uint32_t baseUnitAddress, bool slotTest) const;
    bool IsBaseUnitSlotAddress(std::uint32_t address) const;

    // --- Removal ---
    void RemoveReceiver(std::uint32_t address);
    void RemoveChannel(std::int32_t id);
    void RemoveRemoteUnit(std::uint32_t address);
    void RemoveBaseUnit(std::uint32_t address);
    void ClearReceivers();
    void ClearChannels();
    void ClearRemoteUnits();
    void ClearBaseUnits();

    // --- Base-unit slot changes ---
    void SnapshotBaseUnits();
    bool HaveBaseUnitSlotsChanged() const;
    bool IsAnyBaseUnitChanged() const;

    // --- Transmitter types (sorted case-sensitively, found ignoring case) ---
    void AddTransmitterType(const TransmitterTypeRecord& record);
    const TransmitterTypeRecord* FindTransmitterType(const char* typeName) const;
    const TransmitterTypeRecord* FindTransmitterType(const QString& typeName) const;
    const TransmitterTypeRecord* FindTransmitterTypeByFile(const QString& fileName) const;
    const TransmitterTypeRecord* GetTransmitterTypeAt(int position) const;
    int TransmitterTypeCount() const { return int(m_transmitterTypes.size()); }

    // --- Pending requests (one queue; each socket window serves its own address, oldest first) ---
    void AddPendingRequest(const PendingRequest& request);
    const PendingRequest* FirstPendingRequest(std::uint32_t address) const;
    int CountPendingRequests(std::uint32_t address) const;
    void RemovePendingRequest(std::uint32_t address);
    // Removes and returns every queued request of one device, oldest first.
    std::vector<PendingRequest> TakePendingRequests(std::uint32_t address);
    void ClearPendingRequests();

    // --- Alert events (the alert viewer's queue) ---
    std::deque<AlertEvent>& AlertEvents() { return m_alertEvents; }

    // --- Conflicting addresses ---
    int AddConflictAddress(std::uint32_t address);
    void ClearConflictAddresses() { m_conflictAddresses.clear(); }
    void GetConflictAddresses(std::vector<std::uint32_t>& out) const { out = m_conflictAddresses; }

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
    int IsTransmitterItemNoData(const ChannelRecord& channel, int column) const;
    void UpdateTransmitterNoDataBits(ChannelRecord& channel) const;
    // Region-1 default list for the RUV-F07K and ZOV-32K; at most 3 entries.
    bool GetDefaultRfPowerTable(int transmitterModel, int band, RfPowerTable& out) const;
    // The channel's RF power list, at most 3 entries whatever the type file holds.
    void ApplyRfPowerTable(ChannelRecord& channel, RfPowerTable& out) const;
    void SetDefaultRfPowerTable(const std::string& fileName, const RfPowerTable& table);
    const RfPowerTable* FindDefaultRfPowerTable(const std::string& fileName) const;

    // --- Channel plan (loaded from the region's channel-plan database) ---
    ChannelPlanTree& ChannelPlan() { return m_channelPlan; }
    const ChannelPlanTree& ChannelPlan() const { return m_channelPlan; }

    // --- Group control ---
    void BuildGroupControlRequest(GroupControlRequest& request, int pageSlot, int column,
                                  const GroupControlGrid& grid) const;

    // Lists in registration order.
    const std::vector<std::unique_ptr<ReceiverRecord>>& Receivers() const { return m_receivers; }
    const std::vector<std::unique_ptr<ChannelRecord>>& Channels() const { return m_channels; }
    const std::vector<std::unique_ptr<RemoteUnitRecord>>& RemoteUnits() const { return m_remoteUnits; }
    const std::vector<std::unique_ptr<BaseUnitRecord>>& BaseUnits() const { return m_baseUnits; }
    const std::vector<LoadSelection>& LoadSelections() const { return m_loadSelections; }

private:
    const ModelHost& m_host;
    ChannelPlanTree m_channelPlan;
    void removeReceiverWithChannels(std::uint32_t address);

    std::vector<std::unique_ptr<ReceiverRecord>> m_receivers;
    std::vector<std::unique_ptr<ChannelRecord>> m_channels;
    std::vector<std::unique_ptr<RemoteUnitRecord>> m_remoteUnits;
    std::vector<std::unique_ptr<BaseUnitRecord>> m_baseUnits;
    std::vector<BaseUnitRecord> m_baseUnitSnapshot;
    std::vector<TransmitterTypeRecord> m_transmitterTypes;
    std::deque<PendingRequest> m_pendingRequests;
    std::deque<AlertEvent> m_alertEvents;
    std::vector<LoadSelection> m_loadSelections;
    std::vector<std::uint32_t> m_conflictAddresses;
    std::map<std::string, RfPowerTable> m_defaultRfPowerTables;
};

// 0 for a transmitter version "0.01".."0.03" or any other text, 1 for "0.04", 2 for "0.05".
int GetChannelVersionClass(const ChannelRecord& channel);
// First slot holding the base unit's own address, else the first later slot
// repeating an earlier used slot's address; -1.
int FindDuplicateSlot(const BaseUnitRecord& baseUnit);
bool IsNonEmptyString(const QString& text);
