/*
 * Answers version and feature questions by device address: each method looks the record up in
 * m_lists and passes it to a free function or reads its version text. The rest forwards
 * group-control building and classifies transmitter versions.
 */
#include "model/DataManager.h"

#include "model/AddressTables.h"
#include "model/FirmwareGates.h"
#include "model/GroupControlRequest.h"
#include "platform/AnsiText.h"

#include <cstring>

// Members are built in declaration order, so changed, m_lists and m_types must stay declared ahead
// of the members that are built from them.
CDataManager::CDataManager(const ModelHost& host)
    : m_host(host), m_channelPlan(host), m_lists(changed), m_transmitters(host, m_lists, m_types)
{
}

CDataManager::~CDataManager() = default;

void CDataManager::BuildGroupControlRequest(GroupControlRequest& request, int pageSlot, int column,
                                            const GroupControlGrid& grid) const
{
    ::BuildGroupControlRequest(request, m_lists.Channels(), pageSlot, column, grid);
}

// --- Versions and gates ---

double CDataManager::GetReceiverVersion(std::uint32_t address) const
{
    // An address with no receiver record gives version 0.
    const ReceiverRecord* r = m_lists.FindReceiver(address);
    return r ? ParseReceiverVersion(r) : 0;
}

QString CDataManager::GetDeviceVersionText(std::uint32_t address, int kind) const
{
    switch (kind) {
    case kAddressReceiver:
        if (const ReceiverRecord* r = m_lists.FindReceiver(address))
            return platform::ansiFieldToString(r->version);
        break;
    case kAddressRemoteUnit:
        if (const RemoteUnitRecord* r = m_lists.FindRemoteUnit(address))
            return platform::ansiFieldToString(r->version);
        break;
    case kAddressBaseUnit:
        if (const BaseUnitRecord* b = m_lists.FindBaseUnit(address))
            return platform::ansiFieldToString(b->version);
        break;
    default: break;
    }
    return QString();
}

bool CDataManager::IsExtendedStatusReceiver(std::uint32_t address) const
{
    // The leading :: picks the free function over this member of the same name. An unregistered
    // address reaches it as a null record, as in the gates below.
    return ::IsExtendedStatusReceiver(m_lists.FindReceiver(address));
}

bool CDataManager::IsAfOutputSupported(std::uint32_t address) const
{
    return ::IsAfOutputSupported(m_lists.FindReceiver(address));
}

bool CDataManager::GetMaxCodecMode(std::uint32_t address, int& mode) const
{
    return ::GetMaxCodecModeOf(m_lists.FindReceiver(address), m_host, mode);
}

bool CDataManager::IsQlAlertSensSupported(std::uint32_t address) const
{
    return ::IsQlAlertSensSupported(m_lists.FindReceiver(address), m_host);
}

bool CDataManager::IsBaseUnitVersionSupported(std::uint32_t address) const
{
    return ::IsBaseUnitVersionSupported(m_lists.FindBaseUnit(address), m_host);
}

// --- Free helpers ---

int GetChannelVersionClass(const ChannelRecord& channel)
{
    const char* v = channel.transmitterSettings.transmitterVersion;
    // Four bytes are compared and no terminator is needed, so a text such as "0.041" also counts
    // as "0.04".
    if (std::memcmp(v, "0.04", 4) == 0)
        return 1;
    if (std::memcmp(v, "0.05", 4) == 0)
        return 2;
    return 0;
}

bool IsNonEmptyString(const QString& text) { return !text.isEmpty(); }
