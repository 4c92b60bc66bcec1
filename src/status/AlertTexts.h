#pragma once
// The texts of alert codes and program events, and the labels and times the
// alert viewer, the message log and its files show them with.
#include "platform/Clock.h"

#include <QString>
#include <cstdint>

struct AlertEvent;
class CDataManager;

// Receiver (and remote-unit) alerts: 0-16 raise, 17-33 release code - 17.
QString ReceiverAlertText(int code);
// Base units: 0-3 raise; the releases 4-7 and every other code have none.
QString BaseUnitAlertText(int code);
// What the log lists for a receiver or remote-unit code: raises only.
QString AlertMessageText(int code);
// The events the RF chart recorder marks.
QString EventMessageText(int code);
// The base-unit table for a registered base unit's own address, else the receiver table.
QString AlertEventText(const CDataManager& data, const AlertEvent& event);

// The event's name trimmed, or "<a.b.c.d>" when that leaves nothing.
QString alertDeviceName(const AlertEvent& event);
// The name followed by "[CH-n]" for a channel event.
QString alertDeviceLabel(const AlertEvent& event);
// "<a.b.c.d>" of a network-order address.
QString bracketedAddress(std::uint32_t address);

// "YYYY/MM/DD  hh:mm:ss" as the lists show it.
QString listDateTimeText(const platform::SystemTime& time);
