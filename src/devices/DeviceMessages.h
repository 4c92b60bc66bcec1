#pragma once
// Numbered messages of the device list and the device procedures, and the
// record an address change carries.
#include "link/SocketMessages.h"
#include "platform/MessageTarget.h"

#include <cstdint>

// WM_DEVICE_LIST_CHANGED (link/SocketMessages.h) wParam: what happened to
// the receiver of lParam (or of the AddressChange payload).
enum DeviceListChange : int {
    kDeviceListAdded = 0,
    kDeviceListRemove = 1,
    kDeviceListUpdated = 2, // payload AddressChange
};

// Status viewer: page 0 is built again from the registered receivers.
inline constexpr platform::MessageId WM_REBUILD_ALL_TUNERS = platform::WM_USER + 110;
// Status rows: bind a channel (wParam receiver address, lParam channel-record id).
inline constexpr platform::MessageId WM_BIND_CHANNEL = platform::WM_USER + 100;
// RF chart recorder: devices were removed from the device list.
inline constexpr platform::MessageId WM_RECORDER_DEVICE_REMOVED = platform::WM_USER + 1021;
// Device list: a remote unit or base unit was registered (wParam 0) or is to
// be removed (1); lParam its address.
inline constexpr platform::MessageId WM_ZAV_LIST_CHANGED = platform::WM_USER + 2400;
inline constexpr platform::MessageId WM_ZQ_LIST_CHANGED = platform::WM_USER + 2410;
// Device list: a channel became the active one in the tree.
inline constexpr platform::MessageId WM_CHANNEL_ACTIVATED = platform::WM_USER + 2705;
// Device list buttons and tree.
inline constexpr platform::MessageId WM_TREE_DELETE_ENABLE = platform::WM_USER + 4700;
inline constexpr platform::MessageId WM_TREE_DEVICE_BUTTONS_ENABLE = platform::WM_USER + 4710;
inline constexpr platform::MessageId WM_TREE_EXPAND_ALL = platform::WM_USER + 4800;
// Simple status viewer: a drag from the device tree starts or ends.
inline constexpr platform::MessageId WM_SSV_DRAG_STATE = platform::WM_USER + 7590;
// Device list: a device procedure gave up and took the program offline.
inline constexpr platform::MessageId WM_DEVICE_BUSY = platform::WM_USER + 9000;

// A registered receiver's address changed (WM_DEVICE_LIST_CHANGED, kDeviceListUpdated).
struct AddressChange : platform::MessagePayload {
    AddressChange(std::uint32_t from, std::uint32_t to) : oldAddress(from), newAddress(to) {}
    std::uint32_t oldAddress = 0; // network order
    std::uint32_t newAddress = 0;
};
