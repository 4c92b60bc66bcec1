#pragma once
// Results of an exchange with a device, and the link's window messages.

// What a requester receives in WM_DEVICE_REPLY's lParam. 2 and 6 stay
// inside the link: a rejected payload reaches the requester as done.
enum LinkResult : int {
    kLinkDone = 0,
    kLinkReceiveFailed = 1,
    kLinkConnectRejected = 2,   // internal
    kLinkRefused = 3,
    kLinkFailed = 4,            // also the requester's "pending" preset
    kLinkTimeout = 5,
    kLinkPayloadRejected = 6,   // internal
};

// The result a requester is told for an internal one.
constexpr int requesterResult(int internal) { return internal == kLinkPayloadRejected ? kLinkDone : internal; }

// Message numbers of the link (WM_USER + n), all sent synchronously.
namespace linkmsg {
constexpr unsigned kUser = 0x400;
constexpr unsigned DeviceRequest = kUser + 300;
constexpr unsigned DeviceReply = kUser + 500;
constexpr unsigned SpectrumData = kUser + 510;
constexpr unsigned PollReceiver = kUser + 600;
constexpr unsigned ChannelStatusChanged = kUser + 900;
constexpr unsigned ZqStatusChanged = kUser + 910;
constexpr unsigned RegisterListener = kUser + 1000;
constexpr unsigned UnregisterListener = kUser + 1010;
constexpr unsigned AlertEvent = kUser + 1100;
constexpr unsigned SocketStop = kUser + 1400;
constexpr unsigned SocketClose = kUser + 1410;
constexpr unsigned PollZav = kUser + 2000;
constexpr unsigned DeviceListChanged = kUser + 2300;
constexpr unsigned ReceiverConnection = kUser + 2500;
constexpr unsigned ZavConnection = kUser + 2600;
constexpr unsigned ZqConnection = kUser + 2610;
constexpr unsigned ChannelConnection = kUser + 2620;
constexpr unsigned GpChChanged = kUser + 2710;
constexpr unsigned SetPropertyWindow = kUser + 3200;
constexpr unsigned TransmitterTypeChanged = kUser + 3500;
constexpr unsigned PollZq = kUser + 6000;
} // namespace linkmsg
