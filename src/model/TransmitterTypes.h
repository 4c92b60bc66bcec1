#pragma once
// Type names of the transmitters paired with receiver channels, from the
// online transmitter table (indexed by the transmitter model code a device reports).
#include "model/DeviceRecords.h"

#include <QString>

#include <vector>

class CDataManager;
class DeviceDefinitions;

// Empty while no table was read. The first entry's count is the number of entries.
extern std::vector<OnlineTransmitterTypeEntry> g_onlineTransmitterTypes;

// Name of type code `index`, or "Unknown" outside the table.
QString OnlineTransmitterTypeName(int index);
bool HasOnlineTransmitterType(int index);

// The type name the windows show for the channel's transmitter.
QString TransmitterTypeName(const ChannelRecord& channel, const CDataManager& manager);
// Brings the channel's type up to date with the name its transmitter reports;
// returns that name ("Unknown", and nothing changed, outside the table).
QString ResolveTransmitterType(ChannelRecord& channel, const CDataManager& manager, DeviceDefinitions& definitions);
