/*
 * Keeps the records of the registered devices as vectors of owned pointers and answers address and
 * channel lookups by scanning them from the front. Registering a receiver builds its two channels
 * first, then the receiver that refers to them by id, then its load selection; removal takes the
 * channels before the receiver. Base units refer to their receivers by slot address, so removing a
 * base unit removes those receivers too. Each change to receivers or channels draws a new
 * generation number, by which a holder of a raw record pointer can tell whether it still stands.
 * Two of the lookups also read the program's global address tables.
 */
#include "model/DeviceLists.h"

#include "model/AddressTables.h"
#include "model/DeviceDefinitions.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The returned pointer is borrowed: the list keeps ownership, and the record dies with its
// removal. Entries are dereferenced unchecked, which holds because append() refuses null.
template <class T, class Pred>
T* findFirst(const std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    for (const auto& record : list)
        if (pred(*record))
            return record.get();
    return nullptr;
}

// Removes the first match only and does nothing when there is none. The record is destroyed here,
// so pointers to it must not be used afterwards.
template <class T, class Pred>
void eraseFirst(std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return pred(*r); });
    if (it != list.end())
        list.erase(it);
}

// Growing the vector moves the owning pointers, not the records, so the returned address stays
// good until the record is removed.
template <class T>
T* append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> record)
{
    if (!record)
        return nullptr;
    list.push_back(std::move(record));
    return list.back().get();
}

// One count for every list of the process: no two lists, nor one list at two
// times when records came or went, share a generation.
std::uint64_t nextGeneration()
{
    // The increment comes before the return, so the first number handed out is 1 and a fresh list
    // does not start at 0.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Compares all three slots without looking at slotUsed, so an unused slot that still holds an
// address matches as well.
bool isSlotAddress(const BaseUnitRecord& b, std::uint32_t address)
{
    return b.slotAddresses[0] == address || b.slotAddresses[1] == address || b.slotAddresses[2] == address;
}

} // namespace

// `changed` is kept by reference and must outlive this object: the destructor can still write it
// through ClearBaseUnits() and RemoveChannel().
DeviceLists::DeviceLists(std::uint8_t& changed) : m_changed(changed), m_generation(nextGeneration()) {}

DeviceLists::~DeviceLists()
{
    // Base units with their slot receivers first, as the lists refer to each other.
    ClearBaseUnits();
}

// --- Registration ---

namespace {

bool isReceiverModel(std::uint8_t model)
{
    return model == kModelDezM07C || model == kModelDezM08C || model == kModelDezM08CK || model == kModelDezH07CK;
}

// Blank versions mean "not yet reported"; the zeroed status bytes (band,
// band block, and a portable receiver's alert switches) wait for the
// device's first status reply.
void applyKnownModel(ReceiverRecord& receiver, std::uint8_t model)
{
    // The version is filled to its last byte with blanks, leaving no terminating zero, so it
    // cannot be read as a C string in this state.
    receiver.modelCode = model;
    std::memset(receiver.version, ' ', sizeof receiver.version);
    receiver.receiverBlock.band = 0;
    receiver.receiverBlock.bandBlock = 0;
    if (model == kModelDezH07CK)
        std::memset(receiver.receiverBlock.alertFunctions, 0, 7);
}

} // namespace

// The limit is tested before anything is created, so a refused call leaves `nextChannelId` and the
// lists as they were. The address is not compared with those already registered; with a duplicate,
// FindReceiver() keeps returning the earlier record.
ReceiverRecord* DeviceLists::RegisterReceiver(std::uint32_t address, std::int32_t& nextChannelId, int location,
                                              const char* defaultTypeFile, DeviceDefinitions* definitions,
                                              const NewReceiver& details)
{
    if (int(m_receivers.size()) >= kMaxReceivers)
        return nullptr;
    auto receiver = std::make_unique<ReceiverRecord>();
    receiver->inUse = details.inUse;
    receiver->address = address;
    receiver->housedInBaseUnit = details.housedInBaseUnit;
    const bool knownModel = isReceiverModel(details.modelCode);
    if (knownModel)
        applyKnownModel(*receiver, details.modelCode);
    receiver->connectTime = platform::localTime();
    // Ids are taken in CH1, CH2 order: with nextChannelId at 10 the channels get 10 and 11, and
    // the counter is left at 12.
    for (int ch = 0; ch < 2; ++ch) {
        auto channel = std::make_unique<ChannelRecord>(location);
        channel->id = nextChannelId++;
        receiver->channelIds[ch] = channel->id;
        channel->statusTime = receiver->connectTime;
        // The copy stops one byte short of the field, so a long name is cut and the last byte
        // keeps what the record's initialiser put there. The name must be set before
        // ReadRuvFile(), which picks the file by it.
        if (defaultTypeFile)
            std::strncpy(channel->transmitterType.typeFileName, defaultTypeFile,
                         sizeof channel->transmitterType.typeFileName - 1);
        if (definitions)
            definitions->ReadRuvFile(*channel);
        // Their codec mode is reported per channel, after the type file.
        if (knownModel && !hasUnitBand(details.modelCode)) {
            channel->channelStatus.codecMode = 0;
            channel->channelStatus.band = 0;
        }
        AddChannel(std::move(channel));
    }
    m_changed = 1;
    ReceiverRecord* added = AddReceiver(std::move(receiver));
    AddLoadSelection(address);
    return added;
}

// Gets a load selection like a receiver, but neither sets the changed flag nor moves the
// generation, which covers receivers and channels only.
BaseUnitRecord* DeviceLists::RegisterBaseUnit(std::uint32_t address)
{
    if (int(m_baseUnits.size()) >= kMaxBaseUnits)
        return nullptr;
    auto baseUnit = std::make_unique<BaseUnitRecord>();
    baseUnit->address = address;
    BaseUnitRecord* added = AddBaseUnit(std::move(baseUnit));
    AddLoadSelection(address);
    return added;
}

// Remote units are marked in use at once and, unlike receivers and base units, get no load
// selection.
RemoteUnitRecord* DeviceLists::RegisterRemoteUnit(std::uint32_t address)
{
    if (int(m_remoteUnits.size()) >= kMaxRemoteUnits)
        return nullptr;
    auto remote = std::make_unique<RemoteUnitRecord>();
    remote->inUse = 1;
    remote->address = address;
    return AddRemoteUnit(std::move(remote));
}

// Appends the receiver alone; its channels and load selection are the caller's task, as in
// RegisterReceiver().
ReceiverRecord* DeviceLists::AddReceiver(std::unique_ptr<ReceiverRecord> record)
{
    m_generation = nextGeneration();
    return append(m_receivers, std::move(record));
}

ChannelRecord* DeviceLists::AddChannel(std::unique_ptr<ChannelRecord> record)
{
    m_generation = nextGeneration();
    return append(m_channels, std::move(record));
}

RemoteUnitRecord* DeviceLists::AddRemoteUnit(std::unique_ptr<RemoteUnitRecord> record)
{
    return append(m_remoteUnits, std::move(record));
}

BaseUnitRecord* DeviceLists::AddBaseUnit(std::unique_ptr<BaseUnitRecord> record)
{
    return append(m_baseUnits, std::move(record));
}

// The address is stored signed, so one with the top bit set turns negative: 0xC0A8010A becomes
// -1062731510. Comparisons must cast it back to unsigned, as FindLoadSelection() and
// RemoveReceiver() do.
void DeviceLists::AddLoadSelection(std::uint32_t address)
{
    LoadSelection selection;
    selection.address = std::int32_t(address);
    m_loadSelections.push_back(selection);
}

// Unpacks four flags from one value, lowest byte first: 0x01000100 selects the receiver and the
// CH2 transmitter and clears the other two. An address without a selection is ignored.
void DeviceLists::SetLoadSelection(std::uint32_t address, std::uint32_t value)
{
    if (LoadSelection* s = FindLoadSelection(address)) {
        s->reserved = std::uint8_t(value);
        s->receiverSelected = std::uint8_t(value >> 8);
        s->ch1TransmitterSelected = std::uint8_t(value >> 16);
        s->ch2TransmitterSelected = std::uint8_t(value >> 24);
    }
}

// Selections are stored by value, so unlike the device records they do move: the pointer is good
// only until a selection is next added or removed.
LoadSelection* DeviceLists::FindLoadSelection(std::uint32_t address)
{
    for (LoadSelection& s : m_loadSelections)
        if (std::uint32_t(s.address) == address)
            return &s;
    return nullptr;
}

// --- Lookups ---

ReceiverRecord* DeviceLists::FindReceiver(std::uint32_t address) const
{
    return findFirst(m_receivers, [&](const ReceiverRecord& r) { return r.address == address; });
}

// Returns 0 when no receiver has the channel; FindBaseUnit() turns that 0 into null, so the two
// can be chained.
std::uint32_t DeviceLists::FindReceiverIpByChannel(std::int32_t channelId) const
{
    const ReceiverRecord* r = findFirst(m_receivers, [&](const ReceiverRecord& r) {
        return r.channelIds[0] == channelId || r.channelIds[1] == channelId;
    });
    return r ? r->address : 0;
}

ChannelRecord* DeviceLists::FindChannel(std::int32_t id) const
{
    return findFirst(m_channels, [&](const ChannelRecord& c) { return c.id == id; });
}

RemoteUnitRecord* DeviceLists::FindRemoteUnit(std::uint32_t address) const
{
    return findFirst(m_remoteUnits, [&](const RemoteUnitRecord& r) { return r.address == address; });
}

// Own address only, for callers that must not take a slot address for the base unit itself.
const BaseUnitRecord* DeviceLists::findBaseUnitByOwnAddress(std::uint32_t address) const
{
    return findFirst(m_baseUnits, [&](const BaseUnitRecord& b) { return b.address == address; });
}

bool DeviceLists::IsBaseUnitRegistered(std::uint32_t address) const
{
    return findBaseUnitByOwnAddress(address) != nullptr;
}

// Own and slot addresses are tested in one pass, so an earlier base unit with the address in a
// slot wins over a later one that owns it. Address 0 is refused first, as it would match any slot
// holding 0.
BaseUnitRecord* DeviceLists::FindBaseUnit(std::uint32_t address) const
{
    if (address == 0)
        return nullptr;
    return findFirst(m_baseUnits,
                     [&](const BaseUnitRecord& b) { return b.address == address || isSlotAddress(b, address); });
}

// Gives 0 to 2 whether or not the slot is marked used, and -1 when no base unit or no slot holds
// the address.
int DeviceLists::GetBaseUnitSlot(std::uint32_t address) const
{
    if (const BaseUnitRecord* b = FindBaseUnit(address))
        for (int slot = 0; slot < 3; ++slot)
            if (b->slotAddresses[slot] == address)
                return slot;
    return -1;
}

// Numbers the channels of a base unit 0 to 5, two per slot: CH2 of the receiver in slot 2 gives 2
// * 2 + 1 = 5. Slots not marked used are passed over, so a receiver found only in such a slot
// gives -1.
int DeviceLists::GetBaseUnitChannelPosition(std::int32_t channelId) const
{
    const std::uint32_t address = FindReceiverIpByChannel(channelId);
    const BaseUnitRecord* b = FindBaseUnit(address);
    const ReceiverRecord* r = FindReceiver(address);
    if (!b || !r)
        return -1;
    for (int slot = 0; slot < 3; ++slot)
        if (b->slotUsed[slot] && b->slotAddresses[slot] == address)
            return slot * 2 + (r->channelIds[1] == channelId && r->channelIds[0] != channelId ? 1 : 0);
    return -1;
}

SlotOccupancy DeviceLists::BaseUnitHasReceivers(std::uint32_t address) const
{
    const BaseUnitRecord* b = FindBaseUnit(address);
    if (!b)
        return SlotOccupancy::NoBaseUnit;
    return (b->slotUsed[0] || b->slotUsed[1] || b->slotUsed[2]) ? SlotOccupancy::Occupied : SlotOccupancy::Empty;
}

// The order decides when an address is registered as more than one kind: base unit, then receiver,
// then remote unit. A slot address never counts as a base unit here.
int DeviceLists::GetDeviceType(std::uint32_t address) const
{
    if (IsBaseUnitRegistered(address))
        return kDeviceTypeBaseUnit;
    if (const ReceiverRecord* r = FindReceiver(address))
        return r->modelCode;
    if (IsRemoteUnitRegistered(address))
        return kDeviceTypeRemoteUnit;
    return kDeviceTypeNotRegistered;
}

// Steps through a base unit's receivers: with slots 0 and 2 used, slot 0's address yields slot
// 2's, and slot 2's yields 0 for the end. The 64-bit result keeps -1, for no base unit, apart from
// address 0xFFFFFFFF.
std::int64_t DeviceLists::GetNextSlotReceiver(std::uint32_t address) const
{
    const BaseUnitRecord* b = FindBaseUnit(address);
    if (!b)
        return -1;
    int slot = 0;
    while (slot < 3 && b->slotAddresses[slot] != address)
        ++slot;
    if (slot == 3)
        return 0; // the base unit's own address
    for (int next = slot + 1; next < 3; ++next)
        if (b->slotUsed[next])
            return b->slotAddresses[next];
    return 0;
}

bool DeviceLists::IsAddressInUse(std::uint32_t address, std::uint32_t baseUnitAddress, bool slotTest) const
{
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (g_baseUnitIps[i] == address)
            return true;
    for (int i = 0; i < g_receiverCount; ++i) {
        if (g_receiverIps[i] != address)
            continue;
        // With slotTest, a receiver entry that is one of the given base unit's own slots is no
        // conflict. The scan goes on instead of ending, because a remote unit may still hold the
        // same address.
        if (slotTest) {
            const BaseUnitRecord* b = findBaseUnitByOwnAddress(baseUnitAddress);
            if (b && isSlotAddress(*b, address))
                continue;
        }
        return true;
    }
    for (int i = 0; i < g_remoteUnitCount; ++i)
        if (g_remoteUnitIps[i] == address)
            return true;
    return false;
}

// Goes by the base units in the global address table, not by m_baseUnits, and counts unused slots
// too.
bool DeviceLists::IsBaseUnitSlotAddress(std::uint32_t address) const
{
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const BaseUnitRecord* b = findBaseUnitByOwnAddress(g_baseUnitIps[i]);
        if (!b)
            return false;
        if (isSlotAddress(*b, address))
            return true;
    }
    return false;
}

// --- Removal ---

void DeviceLists::RemoveReceiver(std::uint32_t address)
{
    m_generation = nextGeneration();
    eraseFirst(m_receivers, [&](const ReceiverRecord& r) { return r.address == address; });
    auto it = std::find_if(m_loadSelections.begin(), m_loadSelections.end(),
                           [&](const LoadSelection& s) { return std::uint32_t(s.address) == address; });
    if (it != m_loadSelections.end())
        m_loadSelections.erase(it);
}

// Moves the generation and sets the changed flag even when no channel has the id.
void DeviceLists::RemoveChannel(std::int32_t id)
{
    m_generation = nextGeneration();
    eraseFirst(m_channels, [&](const ChannelRecord& c) { return c.id == id; });
    m_changed = 1;
}

void DeviceLists::RemoveRemoteUnit(std::uint32_t address)
{
    eraseFirst(m_remoteUnits, [&](const RemoteUnitRecord& r) { return r.address == address; });
}

// The channel ids are known only through the receiver, so it must go last. An address without a
// receiver is skipped, which lets callers pass slot addresses unchecked.
void DeviceLists::removeReceiverWithChannels(std::uint32_t address)
{
    const ReceiverRecord* r = FindReceiver(address);
    if (!r)
        return;
    const std::int32_t ids[2] = {r->channelIds[0], r->channelIds[1]};
    RemoveChannel(ids[0]);
    RemoveChannel(ids[1]);
    RemoveReceiver(address);
}

void DeviceLists::RemoveBaseUnit(std::uint32_t address)
{
    const BaseUnitRecord* found = findBaseUnitByOwnAddress(address);
    if (!found)
        return;
    const BaseUnitRecord copy = *found;
    // A nonzero address decides here, not slotUsed, so a receiver still named by an unused slot is
    // removed as well.
    for (int slot = 0; slot < 3; ++slot)
        if (copy.slotAddresses[slot] != 0)
            removeReceiverWithChannels(copy.slotAddresses[slot]);
    eraseFirst(m_baseUnits, [&](const BaseUnitRecord& b) { return b.address == address; });
}

// Drops every load selection, those of base units included, but leaves the channels to
// ClearChannels().
void DeviceLists::ClearReceivers()
{
    m_generation = nextGeneration();
    m_receivers.clear();
    m_loadSelections.clear();
}

void DeviceLists::ClearChannels()
{
    m_generation = nextGeneration();
    m_channels.clear();
}
void DeviceLists::ClearRemoteUnits() { m_remoteUnits.clear(); }

void DeviceLists::ClearBaseUnits()
{
    // Only slots marked used lose their receiver; receivers outside a base unit stay. The loop may
    // run over m_baseUnits because the removals touch only the receiver, channel and load
    // selection lists.
    for (const auto& b : m_baseUnits)
        for (int slot = 0; slot < 3; ++slot)
            if (b->slotUsed[slot])
                removeReceiverWithChannels(b->slotAddresses[slot]);
    m_baseUnits.clear();
}

// --- Base-unit slot changes ---

void DeviceLists::SnapshotBaseUnits()
{
    m_baseUnitSnapshot.clear();
    for (const auto& b : m_baseUnits)
        m_baseUnitSnapshot.push_back(*b);
}

// Walks the current base units, so one removed since the snapshot is not noticed. One added since
// then counts as a change only if it has a used slot.
bool DeviceLists::HaveBaseUnitSlotsChanged() const
{
    for (const auto& b : m_baseUnits) {
        auto copy = std::find_if(m_baseUnitSnapshot.begin(), m_baseUnitSnapshot.end(),
                                 [&](const BaseUnitRecord& s) { return s.address == b->address; });
        if (copy == m_baseUnitSnapshot.end()) {
            if (b->slotUsed[0] || b->slotUsed[1] || b->slotUsed[2])
                return true;
            continue;
        }
        for (int slot = 0; slot < 3; ++slot)
            if (copy->slotUsed[slot] != b->slotUsed[slot] || copy->slotAddresses[slot] != b->slotAddresses[slot])
                return true;
    }
    return false;
}

// Reads the flag in the records themselves and does not depend on SnapshotBaseUnits().
bool DeviceLists::IsAnyBaseUnitChanged() const
{
    return findFirst(m_baseUnits, [](const BaseUnitRecord& b) { return b.slotsChanged != 0; }) != nullptr;
}

// The own-address test runs over all slots first: for base unit 10, slots 20, 10, 20 give 1, while
// 20, 30, 20 with slot 0 used give 2. Requiring the earlier slot to be used keeps two empty slots
// with equal addresses from counting as duplicates.
int FindDuplicateSlot(const BaseUnitRecord& baseUnit)
{
    for (int slot = 0; slot < 3; ++slot)
        if (baseUnit.slotAddresses[slot] == baseUnit.address)
            return slot;
    for (int later = 1; later < 3; ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            if (baseUnit.slotUsed[earlier] && baseUnit.slotAddresses[earlier] == baseUnit.slotAddresses[later])
                return later;
    return -1;
}
