#pragma once
// The records of every registered device in registration order: receivers
// with their channels, remote units, base units with their slots, and the
// receivers' load selections. Lookups are linear scans from the head of
// short lists, so the first match wins.
#include "model/DeviceRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class DeviceDefinitions;

// What a registering path knows of a new receiver beyond its address. The
// search knows nothing yet; the registration of a device by the operator or
// by a check sequence knows its model, which marks the version as not yet
// reported and clears the status bytes the first status reply fills.
struct NewReceiver {
    std::uint8_t inUse = 0;
    std::uint8_t modelCode = 0;        // 1, 3, 4 or 6; any other keeps the initialiser's record
    std::uint8_t housedInBaseUnit = 0;
};

// Whether a base unit houses portable receivers.
enum class SlotOccupancy : int { NoBaseUnit = -1, Empty = 0, Occupied = 1 };

class DeviceLists {
public:
    // `changed` is set when a receiver is registered and when a channel is removed.
    explicit DeviceLists(std::uint8_t& changed);
    ~DeviceLists();
    DeviceLists(const DeviceLists&) = delete;
    DeviceLists& operator=(const DeviceLists&) = delete;

    // --- Registration (limits 41 receivers, 14 base units, 9 remote units) ---
    // A receiver record with its CH1 and CH2 channel records of the region
    // (ids from `nextChannelId`, which grows by two) and its load selection,
    // stamped with the local time; the channels get `defaultTypeFile` as
    // their type file, read at once when `definitions` is given. Null when
    // 41 are registered.
    ReceiverRecord* RegisterReceiver(std::uint32_t address, std::int32_t& nextChannelId, int location,
                                     const char* defaultTypeFile, DeviceDefinitions* definitions,
                                     const NewReceiver& details = {});
    BaseUnitRecord* RegisterBaseUnit(std::uint32_t address);
    RemoteUnitRecord* RegisterRemoteUnit(std::uint32_t address);

    // Appending (the lists take ownership; null is ignored).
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
    bool IsRemoteUnitRegistered(std::uint32_t address) const { return FindRemoteUnit(address) != nullptr; }
    bool IsBaseUnitRegistered(std::uint32_t address) const;
    // By own address or any slot address (used or not); null for address 0.
    BaseUnitRecord* FindBaseUnit(std::uint32_t address) const;
    int GetBaseUnitSlot(std::uint32_t address) const;
    int GetBaseUnitChannelPosition(std::int32_t channelId) const;
    // Of the base unit holding the address (own or slot).
    SlotOccupancy BaseUnitHasReceivers(std::uint32_t address) const;
    std::int64_t GetNextSlotReceiver(std::uint32_t address) const;
    // A DeviceTypeCode, or a registered receiver's model code.
    int GetDeviceType(std::uint32_t address) const;
    // Against the program's address tables.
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

    // Moves on whenever a receiver or a channel is added or removed: a record
    // found while it stays the same is still there (records never move). No
    // two lists of the process ever have the same.
    std::uint64_t generation() const { return m_generation; }

    const std::vector<std::unique_ptr<ReceiverRecord>>& Receivers() const { return m_receivers; }
    const std::vector<std::unique_ptr<ChannelRecord>>& Channels() const { return m_channels; }
    const std::vector<std::unique_ptr<RemoteUnitRecord>>& RemoteUnits() const { return m_remoteUnits; }
    const std::vector<std::unique_ptr<BaseUnitRecord>>& BaseUnits() const { return m_baseUnits; }
    const std::vector<LoadSelection>& LoadSelections() const { return m_loadSelections; }

private:
    void removeReceiverWithChannels(std::uint32_t address);
    const BaseUnitRecord* findBaseUnitByOwnAddress(std::uint32_t address) const;

    std::uint8_t& m_changed;
    std::uint64_t m_generation = 0;
    std::vector<std::unique_ptr<ReceiverRecord>> m_receivers;
    std::vector<std::unique_ptr<ChannelRecord>> m_channels;
    std::vector<std::unique_ptr<RemoteUnitRecord>> m_remoteUnits;
    std::vector<std::unique_ptr<BaseUnitRecord>> m_baseUnits;
    std::vector<BaseUnitRecord> m_baseUnitSnapshot;
    std::vector<LoadSelection> m_loadSelections;
};

// First slot holding the base unit's own address, else the first later slot
// repeating an earlier used slot's address; -1.
int FindDuplicateSlot(const BaseUnitRecord& baseUnit);
