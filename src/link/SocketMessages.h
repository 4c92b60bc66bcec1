#pragma once
// The link's messages under the names the windows use (numbers in LinkResult.h).
#include "link/LinkResult.h"
#include "platform/MessageTarget.h"

namespace linkmsg {
using platform::MessageId;
constexpr MessageId WM_DEVICE_REQUEST = DeviceRequest;          // wParam requester (0 none), payload DeviceRequest
constexpr MessageId WM_DEVICE_REPLY = DeviceReply;              // wParam command (0 for a failed 37), lParam LinkResult
constexpr MessageId WM_SPECTRUM_DATA = SpectrumData;
constexpr MessageId WM_POLL_RECEIVER = PollReceiver;            // wParam 1 start, 0 stop
constexpr MessageId WM_CHANNEL_STATUS_CHANGED = ChannelStatusChanged;
constexpr MessageId WM_ZQ_STATUS_CHANGED = ZqStatusChanged;     // wParam base-unit address
constexpr MessageId WM_REGISTER_LISTENER = RegisterListener;    // wParam listener handle
constexpr MessageId WM_UNREGISTER_LISTENER = UnregisterListener;
constexpr MessageId WM_ALERT_EVENT = AlertEvent;                // wParam kind, payload AlertEvent
constexpr MessageId WM_SOCKET_STOP = SocketStop;
constexpr MessageId WM_SOCKET_CLOSE = SocketClose;
constexpr MessageId WM_POLL_ZAV = PollZav;
constexpr MessageId WM_DEVICE_LIST_CHANGED = DeviceListChanged;
constexpr MessageId WM_RECEIVER_CONNECTION = ReceiverConnection; // wParam 1 lost / 0 back, lParam address
constexpr MessageId WM_ZAV_CONNECTION = ZavConnection;
constexpr MessageId WM_ZQ_CONNECTION = ZqConnection;
constexpr MessageId WM_CHANNEL_CONNECTION = ChannelConnection;   // wParam 0 present / 1 absent, lParam channel id
constexpr MessageId WM_GPCH_CHANGED = GpChChanged;
constexpr MessageId WM_SET_PROPERTY_WINDOW = SetPropertyWindow;  // wParam property window (0 none)
constexpr MessageId WM_TRANSMITTER_TYPE_CHANGED = TransmitterTypeChanged;
constexpr MessageId WM_POLL_ZQ = PollZq;
} // namespace linkmsg
