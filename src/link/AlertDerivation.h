#pragma once
// Alert bits of a device and the events their changes raise.
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "model/DeviceRecords.h"

class CDataManager;

// Receiver alert bits.
constexpr int kReceiverAlertBits = 25;
constexpr std::uint32_t kAlertCommLost = 1u << 1;      // receivers
constexpr std::uint32_t kZqAlertCommLost = 1u << 0;    // base units
constexpr int kAlertEndOffset = 17;                    // receiver code of an ended condition
constexpr int kZqAlertEndOffset = 4;
// Remote-unit event codes.
constexpr int kZavEventLost = 1;
constexpr int kZavEventBack = 18;

// Recomputes the receiver's bits (bit 1 is the link's and kept), sends an
// event per changed bit in bit order unless settings are loading, and keeps
// the set as the previous one.
void DeriveReceiverAlerts(LinkState& state, const ReceiverRecord& receiver, const ChannelRecord& ch1,
                          const ChannelRecord& ch2, LinkHost& host);
// The same for a base unit's four bits (bit 0 is the link's and kept).
void DeriveBaseUnitAlerts(LinkState& state, const BaseUnitRecord& baseUnit, LinkHost& host);
// One remote-unit event; sent even while settings are loading.
void ReportZavEvent(const RemoteUnitRecord& remoteUnit, int code, LinkHost& host);
// Raises (lost) or ends (back) the communication alert of the device of
// `state`: receiver bit 1 and base-unit bit 0 through the derivation,
// remote-unit events 1 and 18.
void ReportConnectionAlert(LinkState& state, std::uint8_t kind, bool lost, CDataManager& data, LinkHost& host);
