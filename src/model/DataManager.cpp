#include "model/DataManager.h"

#include "model/AddressTables.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T, class Pred>
T* findFirst(const std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    for (const auto& record : list)
        if (pred(*record))
            return record.get();
    return nullptr;
}

template <class T, class Pred>
void eraseFirst(std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return pred(*r); });
    if (it != list.end())
        list.erase(it);
}

template <class T>
T* append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> record)
{
    if (!record)
        return nullptr;
    list.push_back(std::move(record));
    return list.back().get();
}

bool isSlotAddress(const BaseUnitRecord& b, std::uint32_t address)
{
    return b.slotAddresses[0] == address || b.slotAddresses[1] == address || b.slotAddresses[2] == address;
}

int asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Compares two ANSI fields of `width` bytes ignoring the case of ASCII letters.
bool equalsIgnoringCase(const char* a, const char* b, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (asciiLower(ca) != asciiLower(cb))
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

} // namespace

CDataManager::CDataManager(const ModelHost& host) : m_host(host) {}

CDataManager::~CDataManager()
{
    // Base units with their slot receivers first, as the lists refer to each other.
    ClearBaseUnits();
    m_baseUnitSnapshot.clear();
    ClearChannels();
    ClearReceivers();
    ClearRemoteUnits();
    m_transmitterTypes.clear();
    m_pendingRequests.clear();
    m_alertEvents.clear();
    m_conflictAddresses.clear();
}

// --- Registration ---

ReceiverRecord* CDataManager::RegisterReceiver(std::uint32_t address, std::int32_t& nextChannelId,
                                               const char* defaultTypeFile, DeviceDefinitions* definitions)
{
    if (int(m_receivers.size()) >= kMaxReceivers)
        return nullptr;
    auto receiver = std::make_unique<ReceiverRecord>();
    receiver->address = address;
    receiver->connectTime = platform::localTime();
    for (int ch = 0; ch < 2; ++ch) {
        auto channel = std::make_unique<ChannelRecord>(m_host.location());
        channel->id = nextChannelId++;
        receiver->channelIds[ch] = channel->id;
        channel->statusTime = receiver->connectTime;
        if (defaultTypeFile)
            std::strncpy(channel->transmitterType.typeFileName, defaultTypeFile,
                         sizeof channel->transmitterType.typeFileName - 1);
        if (definitions)
            definitions->ReadRuvFile(*channel);
        AddChannel(std::move(channel));
    }
    changed = 1;
    ReceiverRecord* added = AddReceiver(std::move(receiver));
    AddLoadSelection(address);
    return added;
}

BaseUnitRecord* CDataManager::RegisterBaseUnit(std::uint32_t address)
{
    if (int(m_baseUnits.size()) >= kMaxBaseUnits)
        return nullptr;
    auto baseUnit = std::make_unique<BaseUnitRecord>();
    baseUnit->address = address;
    BaseUnitRecord* added = AddBaseUnit(std::move(baseUnit));
    AddLoadSelection(address);
    return added;
}

RemoteUnitRecord* CDataManager::RegisterRemoteUnit(std::uint32_t address)
{
    if (int(m_remoteUnits.size()) >= kMaxRemoteUnits)
        return nullptr;
    auto remote = std::make_unique<RemoteUnitRecord>();
    remote->inUse = 1;
    remote->address = address;
    return AddRemoteUnit(std::move(remote));
}

ReceiverRecord* CDataManager::AddReceiver(std::unique_ptr<ReceiverRecord> record)
{
    return append(m_receivers, std::move(record));
}

ChannelRecord* CDataManager::AddChannel(std::unique_ptr<ChannelRecord> record)
{
    return append(m_channels, std::move(record));
}

RemoteUnitRecord* CDataManager::AddRemoteUnit(std::unique_ptr<RemoteUnitRecord> record)
{
    return append(m_remoteUnits, std::move(record));
}

BaseUnitRecord* CDataManager::AddBaseUnit(std::unique_ptr<BaseUnitRecord> record)
{
    return append(m_baseUnits, std::move(record));
}

void CDataManager::AddLoadSelection(std::uint32_t address)
{
    LoadSelection selection;
    selection.address = std::int32_t(address);
    m_loadSelections.push_back(selection);
}

void CDataManager::SetLoadSelection(std::uint32_t address, std::uint32_t value)
{
    if (LoadSelection* s = FindLoadSelection(address)) {
        s->reserved = std::uint8_t(value);
        s->receiverSelected = std::uint8_t(value >> 8);
        s->ch1TransmitterSelected = std::uint8_t(value >> 16);
        s->ch2TransmitterSelected = std::uint8_t(value >> 24);
    }
}

LoadSelection* CDataManager::FindLoadSelection(std::uint32_t address)
{
    for (LoadSelection& s : m_loadSelections)
        if (std::uint32_t(s.address) == address)
            return &s;
    return nullptr;
}

// --- Lookups ---

ReceiverRecord* CDataManager::FindReceiver(std::uint32_t address) const
{
    return findFirst(m_receivers, [&](const ReceiverRecord& r) { return r.address == address; });
}

std::uint32_t CDataManager::FindReceiverIpByChannel(std::int32_t channelId) const
{
    const ReceiverRecord* r = findFirst(m_receivers, [&](const ReceiverRecord& r) {
        return r.channelIds[0] == channelId || r.channelIds[1] == channelId;
    });
    return r ? r->address : 0;
}

ChannelRecord* CDataManager::FindChannel(std::int32_t id) const
{
    return findFirst(m_channels, [&](const ChannelRecord& c) { return c.id == id; });
}

RemoteUnitRecord* CDataManager::FindRemoteUnit(std::uint32_t address) const
{
    return findFirst(m_remoteUnits, [&](const RemoteUnitRecord& r) { return r.address == address; });
}

bool CDataManager::IsRemoteUnitRegistered(std::uint32_t address) const { return FindRemoteUnit(address) != nullptr; }

bool CDataManager::IsBaseUnitRegistered(std::uint32_t address) const
{
    return findFirst(m_baseUnits, [&](const BaseUnitRecord& b) { return b.address == address; }) != nullptr;
}

BaseUnitRecord* CDataManager::FindBaseUnit(std::uint32_t address) const
{
    if (address == 0)
        return nullptr;
    return findFirst(m_baseUnits,
                     [&](const BaseUnitRecord& b) { return b.address == address || isSlotAddress(b, address); });
}

int CDataManager::GetBaseUnitSlot(std::uint32_t address) const
{
    if (const BaseUnitRecord* b = FindBaseUnit(address))
        for (int slot = 0; slot < 3; ++slot)
            if (b->slotAddresses[slot] == address)
                return slot;
    return -1;
}

int CDataManager::GetBaseUnitChannelPosition(std::int32_t channelId) const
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

int CDataManager::BaseUnitHasReceivers(std::uint32_t address) const
{
    const BaseUnitRecord* b = FindBaseUnit(address);
    if (!b)
        return -1;
    return (b->slotUsed[0] || b->slotUsed[1] || b->slotUsed[2]) ? 1 : 0;
}

std::int64_t CDataManager::GetNextSlotReceiver(std::uint32_t address) const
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

int CDataManager::GetDeviceType(std::uint32_t address) const
{
    if (IsBaseUnitRegistered(address))
        return kDeviceTypeBaseUnit;
    if (const ReceiverRecord* r = FindReceiver(address))
        return r->modelCode;
    if (IsRemoteUnitRegistered(address))
        return kDeviceTypeRemoteUnit;
    return kDeviceTypeNotRegistered;
}

bool CDataManager::IsAddressInUse(std::uint32_t address, std::uint32_t baseUnitAddress, bool slotTest) const
{
    for (int i = 0; i < g_baseUnitCount; ++i)
        if (g_baseUnitIps[i] == address)
            return true;
    for (int i = 0; i < g_receiverCount; ++i) {
        if (g_receiverIps[i] != address)
            continue;
        if (slotTest) {
            const BaseUnitRecord* b =
                findFirst(m_baseUnits, [&](const BaseUnitRecord& u) { return u.address == baseUnitAddress; });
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

bool CDataManager::IsBaseUnitSlotAddress(std::uint32_t address) const
{
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const std::uint32_t own = g_baseUnitIps[i];
        const BaseUnitRecord* b = findFirst(m_baseUnits, [&](const BaseUnitRecord& u) { return u.address == own; });
        if (!b)
            return false;
        if (isSlotAddress(*b, address))
            return true;
    }
    return false;
}

// --- Removal ---

void CDataManager::RemoveReceiver(std::uint32_t address)
{
    eraseFirst(m_receivers, [&](const ReceiverRecord& r) { return r.address == address; });
    auto it = std::find_if(m_loadSelections.begin(), m_loadSelections.end(),
                           [&](const LoadSelection& s) { return std::uint32_t(s.address) == address; });
    if (it != m_loadSelections.end())
        m_loadSelections.erase(it);
}

void CDataManager::RemoveChannel(std::int32_t id)
{
    eraseFirst(m_channels, [&](const ChannelRecord& c) { return c.id == id; });
    changed = 1;
}

void CDataManager::RemoveRemoteUnit(std::uint32_t address)
{
    eraseFirst(m_remoteUnits, [&](const RemoteUnitRecord& r) { return r.address == address; });
}

void CDataManager::removeReceiverWithChannels(std::uint32_t address)
{
    const ReceiverRecord* r = FindReceiver(address);
    if (!r)
        return;
    const std::int32_t ids[2] = {r->channelIds[0], r->channelIds[1]};
    RemoveChannel(ids[0]);
    RemoveChannel(ids[1]);
    RemoveReceiver(address);
}

void CDataManager::RemoveBaseUnit(std::uint32_t address)
{
    auto it = std::find_if(m_baseUnits.begin(), m_baseUnits.end(), [&](const auto& b) { return b->address == address; });
    if (it == m_baseUnits.end())
        return;
    const BaseUnitRecord copy = **it;
    for (int slot = 0; slot < 3; ++slot)
        if (copy.slotAddresses[slot] != 0)
            removeReceiverWithChannels(copy.slotAddresses[slot]);
    eraseFirst(m_baseUnits, [&](const BaseUnitRecord& b) { return b.address == address; });
}

void CDataManager::ClearReceivers()
{
    m_receivers.clear();
    m_loadSelections.clear();
}

void CDataManager::ClearChannels() { m_channels.clear(); }
void CDataManager::ClearRemoteUnits() { m_remoteUnits.clear(); }

void CDataManager::ClearBaseUnits()
{
    for (const auto& b : m_baseUnits)
        for (int slot = 0; slot < 3; ++slot)
            if (b->slotUsed[slot])
                removeReceiverWithChannels(b->slotAddresses[slot]);
    m_baseUnits.clear();
}

// --- Base-unit slot changes ---

void CDataManager::SnapshotBaseUnits()
{
    m_baseUnitSnapshot.clear();
    for (const auto& b : m_baseUnits)
        m_baseUnitSnapshot.push_back(*b);
}

bool CDataManager::HaveBaseUnitSlotsChanged() const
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

bool CDataManager::IsAnyBaseUnitChanged() const
{
    return findFirst(m_baseUnits, [](const BaseUnitRecord& b) { return b.slotsChanged != 0; }) != nullptr;
}

// --- Transmitter types ---

void CDataManager::AddTransmitterType(const TransmitterTypeRecord& record)
{
    auto it = std::find_if(m_transmitterTypes.begin(), m_transmitterTypes.end(), [&](const TransmitterTypeRecord& t) {
        return std::strncmp(t.typeName, record.typeName, sizeof t.typeName) > 0;
    });
    m_transmitterTypes.insert(it, record);
}

const TransmitterTypeRecord* CDataManager::FindTransmitterType(const char* typeName) const
{
    char name[260] = {};
    std::strncpy(name, typeName, sizeof name);
    for (const TransmitterTypeRecord& t : m_transmitterTypes)
        if (equalsIgnoringCase(t.typeName, name, sizeof name))
            return &t;
    return nullptr;
}

const TransmitterTypeRecord* CDataManager::FindTransmitterType(const QString& typeName) const
{
    char name[260] = {};
    platform::stringToAnsiField(typeName, name, sizeof name - 1);
    return FindTransmitterType(name);
}

const TransmitterTypeRecord* CDataManager::FindTransmitterTypeByFile(const QString& fileName) const
{
    char name[260] = {};
    platform::stringToAnsiField(fileName, name, sizeof name - 1);
    for (const TransmitterTypeRecord& t : m_transmitterTypes)
        if (equalsIgnoringCase(t.fileName, name, sizeof name))
            return &t;
    return nullptr;
}

const TransmitterTypeRecord* CDataManager::GetTransmitterTypeAt(int position) const
{
    if (position < 0 || position >= int(m_transmitterTypes.size()))
        return nullptr;
    return &m_transmitterTypes[std::size_t(position)];
}

// --- Pending requests ---

void CDataManager::AddPendingRequest(const PendingRequest& request) { m_pendingRequests.push_back(request); }

const PendingRequest* CDataManager::FirstPendingRequest(std::uint32_t address) const
{
    for (const PendingRequest& p : m_pendingRequests)
        if (p.request.address == address)
            return &p;
    return nullptr;
}

int CDataManager::CountPendingRequests(std::uint32_t address) const
{
    return int(std::count_if(m_pendingRequests.begin(), m_pendingRequests.end(),
                             [&](const PendingRequest& p) { return p.request.address == address; }));
}

void CDataManager::RemovePendingRequest(std::uint32_t address)
{
    auto it = std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(),
                           [&](const PendingRequest& p) { return p.request.address == address; });
    if (it != m_pendingRequests.end())
        m_pendingRequests.erase(it);
}

std::vector<PendingRequest> CDataManager::TakePendingRequests(std::uint32_t address)
{
    std::vector<PendingRequest> taken;
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end();) {
        if (it->request.address == address) {
            taken.push_back(*it);
            it = m_pendingRequests.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void CDataManager::ClearPendingRequests() { m_pendingRequests.clear(); }

// --- Conflicting addresses ---

int CDataManager::AddConflictAddress(std::uint32_t address)
{
    auto it = std::find(m_conflictAddresses.begin(), m_conflictAddresses.end(), address);
    if (it != m_conflictAddresses.end())
        return int(it - m_conflictAddresses.begin());
    m_conflictAddresses.push_back(address);
    return int(m_conflictAddresses.size()) - 1;
}

// --- Versions and gates ---

double CDataManager::GetReceiverVersion(std::uint32_t address) const
{
    const ReceiverRecord* r = FindReceiver(address);
    return r ? ParseReceiverVersion(r) : 0;
}

QString CDataManager::GetDeviceVersionText(std::uint32_t address, int kind) const
{
    switch (kind) {
    case kAddressReceiver:
        if (const ReceiverRecord* r = FindReceiver(address))
            return platform::ansiFieldToString(r->version);
        break;
    case kAddressRemoteUnit:
        if (const RemoteUnitRecord* r = FindRemoteUnit(address))
            return platform::ansiFieldToString(r->version);
        break;
    case kAddressBaseUnit:
        if (const BaseUnitRecord* b = FindBaseUnit(address))
            return platform::ansiFieldToString(b->version);
        break;
    default: break;
    }
    return QString();
}

bool CDataManager::IsExtendedStatusReceiver(std::uint32_t address) const
{
    return ::IsExtendedStatusReceiver(FindReceiver(address));
}

bool CDataManager::IsAfOutputSupported(std::uint32_t address) const { return ::IsAfOutputSupported(FindReceiver(address)); }

bool CDataManager::GetMaxCodecMode(std::uint32_t address, int& mode) const
{
    return ::GetMaxCodecModeOf(FindReceiver(address), m_host, mode);
}

bool CDataManager::IsQlAlertSensSupported(std::uint32_t address) const
{
    return ::IsQlAlertSensSupported(FindReceiver(address), m_host);
}

bool CDataManager::IsBaseUnitVersionSupported(std::uint32_t address) const
{
    return ::IsBaseUnitVersionSupported(FindBaseUnit(address), m_host);
}

// --- Free helpers ---

int GetChannelVersionClass(const ChannelRecord& channel)
{
    const char* v = channel.transmitterSettings.transmitterVersion;
    if (std::memcmp(v, "0.04", 4) == 0)
        return 1;
    if (std::memcmp(v, "0.05", 4) == 0)
        return 2;
    return 0;
}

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

bool IsNonEmptyString(const QString& text) { return !text.isEmpty(); }
