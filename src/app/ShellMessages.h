#pragma once
// Window messages the shell sends to its panes and receives.
#include "platform/MessageTarget.h"

#include <QString>

inline constexpr platform::MessageId WM_RECORDER_DEVICES_ADDED = platform::WM_USER + 1020;
inline constexpr platform::MessageId WM_RECORDER_DEVICES_CONNECTED = platform::WM_USER + 1022;
inline constexpr platform::MessageId WM_RECORDER_CLEAR_ALL = platform::WM_USER + 1023;
inline constexpr platform::MessageId WM_ONLINE_STATE_CHANGED = platform::WM_USER + 2100;
inline constexpr platform::MessageId WM_REBUILD_DEVICE_TREE = platform::WM_USER + 2200;
inline constexpr platform::MessageId WM_REDRAW_STATUS = platform::WM_USER + 2900;
inline constexpr platform::MessageId WM_RESTART_MONITORING = platform::WM_USER + 4600;
inline constexpr platform::MessageId WM_SETTING_LOCK_REFRESH = platform::WM_USER + 5010;
inline constexpr platform::MessageId WM_GROUP_CONTROL_SETTING_RELOAD = platform::WM_USER + 5400;
inline constexpr platform::MessageId WM_GROUP_CONTROL_SETTING_PREVIEW = platform::WM_USER + 5410;
inline constexpr platform::MessageId WM_DISPLAY_SETTING_RELOAD = platform::WM_USER + 5500;
inline constexpr platform::MessageId WM_DISPLAY_SETTING_PREVIEW = platform::WM_USER + 5510;
inline constexpr platform::MessageId WM_SSV_PAGE_COMMAND = platform::WM_USER + 7570;
inline constexpr platform::MessageId WM_SEARCH_DEVICES = platform::WM_APP + 15;

// Registered messages (numbers handed out by name).
platform::MessageId wmXListCtrlCloseControl();  // "WM_XLISTCTRL_CLOSE_CONTROL"
platform::MessageId wmMultiChangeProgress();    // "WM_MULTI_CHANGE_PROGRESS"

// The progress record of WM_MULTI_CHANGE_PROGRESS.
struct MultiChangeProgress : platform::MessagePayload {
    int percent = 0;
    std::uint8_t finished = 0;
    QString title;
    QString deviceName;
    QString item;
};
