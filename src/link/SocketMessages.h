#pragma once
// Numbers of the messages a socket window handles and sends (WM_USER + n).
// All are sent synchronously; records travel as owned payloads.
#include "platform/MessageTarget.h"

namespace linkmsg {
using platform::MessageId;
using platform::WM_USER;
constexpr MessageId WM_DEVICE_REQUEST = WM_USER + 300;          // wParam requester (0 none), payload DeviceRequest
constexpr MessageId WM_DEVICE_REPLY = WM_USER + 500;            // wParam command (0 for a failed 37), lParam LinkResult
constexpr MessageId WM_POLL_RECEIVER = WM_USER + 600;           // wParam 1 start, 0 stop
constexpr MessageId WM_CHANNEL_STATUS_CHANGED = WM_USER + 900;
constexpr MessageId WM_ZQ_STATUS_CHANGED = WM_USER + 910;       // wParam base-unit address
constexpr MessageId WM_REGISTER_LISTENER = WM_USER + 1000;      // wParam listener handle
constexpr MessageId WM_UNREGISTER_LISTENER = WM_USER + 1010;
constexpr MessageId WM_ALERT_EVENT = WM_USER + 1100;            // wParam kind, payload AlertEvent
constexpr MessageId WM_SOCKET_STOP = WM_USER + 1400;
constexpr MessageId WM_SOCKET_CLOSE = WM_USER + 1410;
constexpr MessageId WM_POLL_ZAV = WM_USER + 2000;
constexpr MessageId WM_RECEIVER_CONNECTION = WM_USER + 2500;    // wParam 1 lost / 0 back, lParam address
constexpr MessageId WM_ZAV_CONNECTION = WM_USER + 2600;
constexpr MessageId WM_ZQ_CONNECTION = WM_USER + 2610;
constexpr MessageId WM_SET_PROPERTY_WINDOW = WM_USER + 3200;    // wParam property window (0 none)
constexpr MessageId WM_TRANSMITTER_TYPE_CHANGED = WM_USER + 3500;
constexpr MessageId WM_POLL_ZQ = WM_USER + 6000;
} // namespace linkmsg
